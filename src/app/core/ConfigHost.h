#pragma once

#include <QColor>
#include <QString>

namespace app {

enum class HotKeyOutcome {
    Registered,
    Cleared,     // "None" chosen: no key is registered
    Unavailable, // no X11 here: the key does nothing (logged by the hot-key layer)
    Refused,     // another program holds the combination
    Invalid,     // a combination the hot-key layer does not take (a bare letter)
};

// What the settings dialog changes in the main window when the settings are applied. The main window
// implements it; the dialog opened at start without a main window gets NoConfigHost.
class ConfigHost
{
public:
    virtual ~ConfigHost() = default;
    // The editor's background (Txt_Content).
    virtual void setEditorBackColour(const QColor& colour) = 0;
    virtual void SetTreeBackColour(const QColor& colour) = 0;
    // A file name in data/img/; an empty name or a missing file leaves the picture as it is.
    virtual void setListPic(const QString& fileName) = 0;
    // The page-size label Lbl_EveryPage.
    virtual void setPageSizeCaption(const QString& caption) = 0;
    // Drops the key registered before, then registers this one (shiftIndex 0..3, key 'A'..'Z' or 0).
    virtual HotKeyOutcome registerHotKey(int shiftIndex, int key) = 0;
    // GetClassInfo again.
    virtual void refillCategoryTree() = 0;
    // UserName and RootIcon read again from the owner row.
    virtual void ownerChanged(const QString& userName, const QString& rootIcon) = 0;
};

class NoConfigHost final : public ConfigHost
{
public:
    void setEditorBackColour(const QColor&) override {}
    void SetTreeBackColour(const QColor&) override {}
    void setListPic(const QString&) override {}
    void setPageSizeCaption(const QString&) override {}
    HotKeyOutcome registerHotKey(int, int) override { return HotKeyOutcome::Unavailable; }
    void refillCategoryTree() override {}
    void ownerChanged(const QString&, const QString&) override {}
};

} // namespace app
