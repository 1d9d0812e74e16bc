#pragma once

#include <QDialog>

class QLabel;
class QListWidget;

namespace controls {
class OskaButton;
}

namespace mainwindow {

class IconManager;

// `Frm_icon`: the icons of data/ico/, adding an icon file and deleting one no category uses. Closing it
// mirrors the folder into the database.
class Frm_icon final : public QDialog
{
    Q_OBJECT

public:
    Frm_icon(IconManager& icons, QWidget* parent = nullptr);

    void Load_Lang();
    // `Show_Icon` on its own list.
    void refresh();

protected:
    void done(int result) override;

private:
    void addIcon();
    void deleteIcon();
    void preview();

    IconManager& m_icons;
    QListWidget* m_list;
    QLabel* m_preview;
    controls::OskaButton* m_add;
    controls::OskaButton* m_delete;
};

} // namespace mainwindow
