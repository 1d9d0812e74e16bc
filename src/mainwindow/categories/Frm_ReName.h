#pragma once

#include "store/Ids.h"
#include "store/NodeKey.h"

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

// `Frm_ReName`: gives the root, a big class or a small class a new name and icon. The current icon is
// preset as the new one; it closes only when the store took the change.
class Frm_ReName final : public QDialog
{
    Q_OBJECT

public:
    Frm_ReName(CategoryOperations& operations, QWidget* parent = nullptr);

    // What is renamed: the root, or the category with that id (its real name, not the node's caption).
    void renameRoot(const QString& oldName, const QString& icon);
    void renameClass(store::ClassId id, const QString& oldName, const QString& icon);
    void renameSmallClass(store::SmallClassId id, const QString& oldName, const QString& icon);
    void setNewName(const QString& name);

    QString newIcon() const { return m_newIcon; }

    void Load_Lang();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseIcon(const QString& name);
    void submit();

    CategoryOperations& m_operations;
    store::NodeKind m_kind = store::NodeKind::Root;
    bool m_target = false;
    store::ClassId m_classId;
    store::SmallClassId m_smallClassId;
    QString m_currentIcon;
    QString m_newIcon;
    bool m_activated = false;
    QGroupBox* m_frame;
    QLabel* m_old;
    QLabel* m_new;
    QLineEdit* m_oldName;
    QLineEdit* m_newName;
    QLabel* m_picture;
    QLabel* m_newPicture;
    QListWidget* m_icons;
    controls::OskaButton* m_ok;
    controls::OskaButton* m_cancel;
};

} // namespace mainwindow
