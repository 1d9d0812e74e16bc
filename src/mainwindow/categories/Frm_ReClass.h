#pragma once

#include "mainwindow/categories/CategoryOperations.h"
#include "store/Ids.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;

namespace controls {
class OskaButton;
}

namespace mainwindow {

// `Frm_ReClass`: files a small class, with its documents, under another big class; a same-named small class
// there takes the documents in. Opened from a drop on the tree it leaves the tree to its caller and tells
// it what happened (`result()`); otherwise it rebuilds the tree itself.
class Frm_ReClass final : public QDialog
{
    Q_OBJECT

public:
    Frm_ReClass(CategoryOperations& operations, QWidget* parent = nullptr);

    // The small class to move (its real name) and the big class it is in now.
    void setSmallClass(store::SmallClassId id, const QString& name, store::ClassId currentClass,
                       const QString& currentClassName);
    // The drop's mode: the target chosen already, the tree left alone.
    void setDropTarget(store::ClassId target);

    const CategoryOperations::MoveResult& result() const { return m_result; }
    std::optional<store::ClassId> target() const;

    void Load_Lang();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void placeFields();

    CategoryOperations& m_operations;
    store::SmallClassId m_smallClass;
    store::ClassId m_currentClass;
    bool m_dropMode = false;
    CategoryOperations::MoveResult m_result;
    QGroupBox* m_frame;
    QLabel* m_caption;
    QLabel* m_class;
    QLabel* m_newClass;
    QComboBox* m_targets;
    QPlainTextEdit* m_tips;
    controls::OskaButton* m_ok;
};

} // namespace mainwindow
