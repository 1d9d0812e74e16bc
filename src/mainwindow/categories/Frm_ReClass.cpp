/*
 * Moves a small class to another big class. The constructor lists every big class in a combo with
 * none chosen, and setSmallClass names the small class and records its current class.
 * setDropTarget, used for a drop on the tree, preselects a target and makes the move keep the
 * tree. apply checks the choice, calls CategoryOperations::moveSmallClass, keeps its result and
 * closes only when the small class was moved.
 */
#include "mainwindow/categories/Frm_ReClass.h"

#include "app/core/LanguageStrings.h"
#include "controls/OskaButton.h"
#include "controls/Prompter.h"
#include "mainwindow/categories/DialogGeometry.h"
#include "store/Library.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace mainwindow {

Frm_ReClass::Frm_ReClass(CategoryOperations& operations, QWidget* parent)
    : QDialog(parent)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("Frm_ReClass"));
    const DialogScale scale(*this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(scale.size(3855, 2565));

    m_frame = new QGroupBox(this);
    m_frame->setObjectName(QStringLiteral("Fra_modify_class"));
    m_frame->setGeometry(scale.rect(240, 240, 3375, 2055));
    m_caption = new QLabel(m_frame);
    m_caption->setObjectName(QStringLiteral("Lab_caption"));
    // Captions are only placed here; their sizes come from adjustSize once the texts are set, and
    // placeFields fits the fields beside them.
    m_caption->move(scale.rect(120, 360, 0, 0).topLeft());
    m_class = new QLabel(m_frame);
    m_class->setObjectName(QStringLiteral("Lab_class"));
    m_class->move(scale.rect(840, 360, 0, 0).topLeft());
    m_newClass = new QLabel(m_frame);
    m_newClass->setObjectName(QStringLiteral("Lab_newclass"));
    m_newClass->move(scale.rect(120, 840, 0, 0).topLeft());
    m_targets = new QComboBox(m_frame);
    m_targets->setObjectName(QStringLiteral("Comb_class"));
    m_targets->setGeometry(scale.rect(840, 840, 975, 300));
    // The filter lets Enter in the combo run apply.
    m_targets->installEventFilter(this);
    m_tips = new QPlainTextEdit(m_frame);
    m_tips->setObjectName(QStringLiteral("Txt_Tips"));
    m_tips->setGeometry(scale.rect(120, 1320, 3135, 615));
    // Read-only and disabled, the tips are shown as text only and take no focus.
    m_tips->setReadOnly(true);
    m_tips->setEnabled(false);
    m_ok = new controls::OskaButton(m_frame);
    m_ok->setObjectName(QStringLiteral("Cmd_OK"));
    m_ok->setGeometry(scale.rect(2040, 360, 1095, 855));
    connect(m_ok, &controls::OskaButton::Click, this, &Frm_ReClass::apply);

    Load_Lang();

    // Every big class, the current one included, in the order of their ids; none chosen yet.
    auto lists = m_operations.library().buildClassNameLists();
    // When the store cannot build the lists, the combo stays empty and apply can only report that
    // no class was chosen.
    if (lists) {
        QList<store::ClassId> ids = lists->classes.keys();
        std::sort(ids.begin(), ids.end());
        // Each item carries its id's value as data, which target reads back with toLongLong.
        for (store::ClassId id : ids)
            m_targets->addItem(lists->classes.value(id), id.value());
    }
    // With no item current, target gives nothing until the user picks one.
    m_targets->setCurrentIndex(-1);
    // The list opens as wide as its longest name, though the box itself is narrow.
    int widest = 0;
    for (int i = 0; i < m_targets->count(); ++i)
        widest = std::max(widest, m_targets->fontMetrics().horizontalAdvance(m_targets->itemText(i)));
    // Only the drop-down view widens: a 200-pixel name opens a list at least 224 pixels wide.
    m_targets->view()->setMinimumWidth(widest + 24);
}

void Frm_ReClass::Load_Lang()
{
    setWindowTitle(app::LS(Str::Cap_Frm_ReClass));
    m_frame->setTitle(app::LS(Str::Cap_Frm_ReClass_Fra_modify_class));
    m_caption->setText(app::LS(Str::Cap_Frm_ReClass_Lab_caption));
    m_caption->adjustSize();
    m_newClass->setText(app::LS(Str::Cap_Frm_ReClass_Lab_newclass));
    m_newClass->setBuddy(m_targets);
    m_newClass->adjustSize();
    // Fields move only once both captions' sizes are known, so placeFields follows both adjustSize
    // calls.
    placeFields();
    m_tips->setPlainText(app::LS(Str::Cap_Frm_ReClass_Txt_Tips));
    m_ok->setCaption(app::LS(Str::Cap_Frm_ReClass_Cmd_OK));
}

void Frm_ReClass::setSmallClass(store::SmallClassId id, const QString& name, store::ClassId currentClass,
                                const QString& currentClassName)
{
    m_smallClass = id;
    m_currentClass = currentClass;
    m_class->setText(name);
    m_class->adjustSize();
    // The small class's name changes the label's width, so the fields are placed again.
    placeFields();
}

void Frm_ReClass::setDropTarget(store::ClassId target)
{
    // Drop mode makes apply ask moveSmallClass to keep the tree and change only the moved node.
    m_dropMode = true;
    // findData gives -1 when the target is not listed, which leaves nothing chosen.
    m_targets->setCurrentIndex(m_targets->findData(target.value()));
}

void Frm_ReClass::placeFields()
{
    // The name and the target list start after the wider caption and end before the Apply button.
    const int left = std::max(m_caption->geometry().right(), m_newClass->geometry().right()) + 6;
    const int right = m_ok->x() - 6;
    // Fields never move left of their laid-out place, only right past a wide caption; the name is
    // cut at the room left before the button.
    m_class->move(std::max(m_class->x(), left), m_class->y());
    m_class->resize(std::min(m_class->sizeHint().width(), right - m_class->x()), m_class->sizeHint().height());
    // The combo fills the room from that left edge to 6 pixels before the button.
    m_targets->setGeometry(std::max(m_targets->x(), left), m_targets->y(), right - std::max(m_targets->x(), left),
                           m_targets->height());
}

std::optional<store::ClassId> Frm_ReClass::target() const
{
    if (m_targets->currentIndex() < 0)
        return std::nullopt;
    return store::ClassId(m_targets->currentData().toLongLong());
}

void Frm_ReClass::apply()
{
    const std::optional<store::ClassId> chosen = target();
    // The current class is refused before the empty check; an empty choice cannot equal it.
    if (chosen && *chosen == m_currentClass) {
        controls::msgBox(this, app::LS(Str::Msg_SameNewClass), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         appTitle());
        return;
    }
    if (!chosen) {
        controls::msgBox(this, app::LS(Str::Msg_ClassNameEmpty), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, appTitle());
        m_targets->setFocus();
        return;
    }
    // The result is kept in m_result; a failed move leaves the dialog open for another choice.
    m_result = m_operations.moveSmallClass(this, m_smallClass, *chosen, m_dropMode);
    if (!m_result.moved)
        return;
    accept();
}

bool Frm_ReClass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_targets && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            apply();
            // Consumed here, so the key goes no further than apply.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mainwindow
