#pragma once

#include "store/Ids.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace controls {
class OskaButton;
}

namespace mainwindow {

class CategoryOperations;

// `Frm_AddClass`: adds a big class, or a small class under a given big class, with a name and an icon
// (the root's icon unless another is picked). It closes only when the store took the new category.
class Frm_AddClass final : public QDialog
{
    Q_OBJECT

public:
    Frm_AddClass(CategoryOperations& operations, QWidget* parent = nullptr);

    // The form's tag "Class".
    void addBigClass();
    // The form's tag "SmallClass": the parent big class, and the frame's caption naming it.
    void addSmallClass(store::ClassId parentClass, const QString& parentName);

    QString chosenIcon() const { return m_icon; }

    void Load_Lang();

private:
    enum class Mode { None, BigClass, SmallClass };

    void chooseIcon(const QString& name);
    void save();

    CategoryOperations& m_operations;
    Mode m_mode = Mode::None;
    store::ClassId m_parentClass;
    QString m_icon;
    QGroupBox* m_frame;
    QLabel* m_label;
    QLineEdit* m_name;
    QLabel* m_picture;
    QListWidget* m_icons;
    controls::OskaButton* m_ok;
    controls::OskaButton* m_cancel;
};

} // namespace mainwindow
