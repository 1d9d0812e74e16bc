#pragma once

#include "ribbon/HostWindow.h"
#include "ribbon/ImageList.h"
#include "ribbon/RibbonTheme.h"
#include "ribbon/TavoRibbon.h"
#include "ribbon/TextMeasurer.h"
#include "ribbon/ThemePictureTable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QWidget>

#include <memory>

namespace ribbontest {

using ribbon::El;

// Every shown character 90 twips (6 px) wide, every line 195 twips (13 px) high.
class FixedTextMeasurer final : public ribbon::TextMeasurer
{
public:
    static constexpr double CharWidth = 90;
    static constexpr double LineHeight = 195;

    // Width is the longest line's character count times 90, and height is the line count times
    // 195, with a minimum of one line so an empty list still has a height. Example: {"New",
    // "file"} gives 4 × 90 = 360 by 2 × 195 = 390 twips. The text role is ignored.
    QSizeF measure(const QStringList& lines, ribbon::TextRole) const override
    {
        qsizetype widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, line.size());
        return QSizeF(widest * CharWidth, std::max<qsizetype>(1, lines.size()) * LineHeight);
    }
};

// One solid colour per theme picture and set, at the picture's own size. Ids listed in `missing` fail.
class SolidThemePictures final : public ribbon::ThemePictureSource
{
public:
    // The set is 1 for BLUE, 2 for SILVER and 0 for any other format, giving green 40, 100 or 160.
    // Example: id 7 in BLUE gives (7, 100, 35), so both the id and the set can be told apart by
    // colour.
    static QRgb colourOf(int id, const QString& format)
    {
        const int set = format == QLatin1String("BLUE") ? 1 : format == QLatin1String("SILVER") ? 2 : 0;
        return qRgb(id, 40 + set * 60, (id * 5) % 256);
    }

    // A test adds ids here to make LoadResPicture fail for them with ThemePictureMissing.
    QSet<int> missing;

    // An id with no entry in the theme picture table fails the same way as a listed one, before
    // any image is made. Otherwise the size comes from the table entry.
    base::Result<QImage, ribbon::RibbonError> LoadResPicture(int id, const QString& format) const override
    {
        const ribbon::ThemePictureEntry* entry = ribbon::themePictureEntry(id);
        if (!entry || missing.contains(id))
            return base::Failure<ribbon::RibbonError>{ribbon::RibbonError::ThemePictureMissing, QStringLiteral("none")};
        QImage image(entry->width, entry->height, QImage::Format_RGB32);
        image.fill(colourOf(id, format));
        return image;
    }
};

// Host picture n: 16 x 16 pixels (240 twips) of its own colour.
inline QRgb hostColour(int number)
{
    // Red falls and blue rises with the number, so pictures 1 to 20 all differ. Example: picture 3
    // is (247, 200, 13).
    return qRgb(250 - number, 200, 10 + number);
}

// Picture n is at list position n - 1, since the numbering starts at 1.
inline std::shared_ptr<const ribbon::ImageList> solidImageList(int count = 20)
{
    QList<QImage> pictures;
    for (int n = 1; n <= count; ++n) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(hostColour(n));
        pictures.append(image);
    }
    return std::make_shared<ribbon::ImageList>(pictures);
}

// Close and system-move requests are only counted so tests can check them. The movable flag
// chooses what canMoveItself reports.
class FakeHostWindow final : public ribbon::HostWindow
{
public:
    QPoint pos{100, 100};
    State windowState = State::Normal;
    bool movable = true;
    int systemMoves = 0;
    int closes = 0;

    QPoint position() const override { return pos; }
    void move(QPoint position) override { pos = position; }
    State state() const override { return windowState; }
    void setState(State state) override { windowState = state; }
    void close() override { ++closes; }
    bool canMoveItself() const override { return movable; }
    void startSystemMove() override { ++systemMoves; }
};

// A ribbon on a container `width` pixels wide, measured and pictured by the fakes above.
struct Rig
{
    std::unique_ptr<QWidget> container;
    ribbon::TavoRibbon* ribbon = nullptr;
    std::shared_ptr<SolidThemePictures> pictures = std::make_shared<SolidThemePictures>();
    std::shared_ptr<FakeHostWindow> host = std::make_shared<FakeHostWindow>();

    // The container defaults to 1200 by 400 pixels. A test may pass another measurer to change how
    // text is sized.
    explicit Rig(int width = 1200,
                 std::shared_ptr<const ribbon::TextMeasurer> measurer = std::make_shared<FixedTextMeasurer>())
        : container(std::make_unique<QWidget>())
    {
        container->resize(width, 400);
        // The ribbon gets the container as its parent widget, so destroying the container also
        // destroys the ribbon and the raw pointer needs no delete.
        ribbon = new ribbon::TavoRibbon(container.get(), {std::move(measurer), pictures, host});
        ribbon->setImageList(solidImageList());
        // ReSize runs last, after the measurer, pictures, host and image list are all in place.
        ribbon->ReSize();
    }

    // These let tests write rig->AddTab(...) and *rig as though the Rig were the ribbon itself.
    ribbon::TavoRibbon& operator*() { return *ribbon; }
    ribbon::TavoRibbon* operator->() { return ribbon; }

    // The index picks among several elements that share one name, such as the nth button's hit
    // area.
    const ribbon::Element& at(El name, int index = 0) const { return ribbon->elements().at(name, index); }
    bool shown(El name, int index = 0) const { return ribbon->elements().isVisible(name, index); }
};

// The centre of an element in the widget's pixels.
inline QPointF centreOf(const ribbon::TavoRibbon& ribbon, El name, int index = 0)
{
    const ribbon::Element& element = ribbon.elements().at(name, index);
    // Example: an element with left 1500 and width 300 has its centre at (1500 + 150) / 15 = 110
    // pixels.
    return QPointF((element.left + element.width / 2) / 15.0, (element.top + element.height / 2) / 15.0);
}

inline void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
                  Qt::MouseButtons buttons = Qt::NoButton)
{
    // The global position is mapped from the widget. The event is delivered at once through
    // sendEvent, not queued, so its effects can be checked on the next line.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void moveTo(QWidget* widget, QPointF pos, Qt::MouseButtons held = Qt::NoButton)
{
    // The held buttons let a test drag with a button down.
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, held);
}

inline void press(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    // The pressed button is also in the held set during the press. After a release no button is
    // held.
    mouse(widget, QEvent::MouseButtonPress, pos, button, button);
}

inline void release(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void click(QWidget* widget, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A move comes first so the ribbon sees the pointer over the point before the press, as with a
    // real mouse.
    moveTo(widget, pos);
    press(widget, pos, button);
    release(widget, pos, button);
}

} // namespace ribbontest

// These declarations let El and HostWindow::State be stored in QVariant, for example as columns of
// data-driven tests.
Q_DECLARE_METATYPE(ribbon::El)
Q_DECLARE_METATYPE(ribbon::HostWindow::State)
