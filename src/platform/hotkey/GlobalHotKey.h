#pragma once

#include "platform/hotkey/HotKeyChoice.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <vector>

namespace hotkey {

using HotKeyResult = base::Result<void, HotKeyError>;

// One program-wide hot key. Under X11 it is a passive grab of the combination on the root window (also with
// Caps Lock and Num Lock on), so it is seen whichever program has the focus. Needs a QGuiApplication.
class GlobalHotKey final : public QObject, private QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject* parent = nullptr);
    ~GlobalHotKey() override;

    // Drops the current key first, then grabs the new one; a "none" choice only drops. Without X11 it only
    // writes a log line and reports Unavailable; a combination held by another program is Refused and leaves
    // no key registered.
    HotKeyResult registerHotKey(const HotKeyChoice& choice);
    void unregisterHotKey();
    bool isRegistered() const { return !m_grabbed.empty(); }

Q_SIGNALS:
    void activated();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    struct Grab
    {
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };
    std::vector<Grab> m_grabbed;
    std::uint32_t m_root = 0;
};

} // namespace hotkey
