/*
 * A fixed-size dialog, laid out in twips, that merges another library file into the open database.
 * Browse refuses the open database's own file. Compare and Test first run the owner check, then
 * show both category trees or run the database test, and a passed Test enables Add In. Add In
 * repeats the checks, asks the main window's merge check, and starts the merge on a JobRunner. The
 * job's lines and counts go through a ReportFeed to the log list and counter, and the result comes
 * back through a shared MergeOutcome read in importFinished. `ImportDialogState::OwnSchema`,
 * shared with the caller, chooses the readers for this program's schema or the foreign one.
 */
#include "exchange/dialogs/Frm_DataBaseAddIn.h"

#include "app/core/LanguageStrings.h"
#include "controls/LabelButton.h"
#include "controls/LongJobDialog.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "controls/Prompter.h"
#include "exchange/dialogs/FormPlaces.h"
#include "exchange/dialogs/LogRowDelegate.h"
#include "exchange/engine/ReportFeed.h"
#include "store/CopyRows.h"
#include "store/DataBaseTest.h"
#include "store/JobRunner.h"
#include "store/Library.h"
#include "store/OwnerCheck.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>

namespace exchange {

using app::LS;

namespace {

// "[05]Novels": the id with at least two digits, then the name.
QString compareNodeText(qint64 id, const QString& name)
{
    // The id is padded with zeros to at least two digits and is never cut: 5 gives "[05]", 123
    // gives "[123]".
    return QStringLiteral("[%1]").arg(id, 2, 10, QLatin1Char('0')) + name;
}

// Clicks on a label, which has no signal of its own for them.
class ClickFilter final : public QObject
{
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent)
        , m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a left-button release counts as a click. Presses and every other event go on to the
        // base filter.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_onClick();
            // Returning true consumes the release, so the label itself does not see it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

// The box at the end of an import: "all imported" only when nothing was left out; what was changed to fit or
// left out is counted, and the list names it.
QString doneMessage(const MergeSummary& summary)
{
    // With 40 copied and 2 skipped, the count text is filled with 40 and then 2; with none skipped
    // the plain done text is used. Each following line is added only when its count is above zero.
    QString message = summary.documentsSkipped == 0
                          ? LS(Str::Msg_ImportRecordsDone)
                          : LS(Str::Msg_ImportSkippedCount).arg(summary.documentsCopied).arg(summary.documentsSkipped);
    if (summary.skippedWithOtherTitle > 0)
        message += QLatin1Char('\n') + LS(Str::Msg_ImportSkippedTitles).arg(summary.skippedWithOtherTitle);
    if (summary.attachmentsLeftOut > 0)
        message += QLatin1Char('\n') + LS(Str::Msg_ImportAttachmentsLeftOut).arg(summary.attachmentsLeftOut);
    if (summary.documentsFitted > 0)
        message += QLatin1Char('\n') + LS(Str::Msg_ImportFittedCount).arg(summary.documentsFitted);
    return message;
}

} // namespace

// The runner and feed are children of the dialog. All controls are built first and connected
// after, and Load_Lang runs last because it refits controls that must already exist.
Frm_DataBaseAddIn::Frm_DataBaseAddIn(const ExchangeContext& context, ImportDialogState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_context(context)
    , m_state(state)
    , m_runner(new store::JobRunner(this))
    , m_feed(new ReportFeed(this))
{
    setObjectName(QStringLiteral("Frm_DataBaseAddIn"));
    setFixedSize(twipsRect(0, 0, 5955, 4710).size());

    m_fraAim = new QGroupBox(this);
    m_fraAim->setObjectName(QStringLiteral("Fra_Aim"));
    m_fraAim->setGeometry(twipsRect(120, 120, 5505, 4245));
    m_labTo = new QLabel(m_fraAim);
    m_labTo->setObjectName(QStringLiteral("Lab_to"));
    m_labTo->setGeometry(twipsRect(120, 300, 840, 240));
    m_txtAimDataBase = new QLineEdit(m_fraAim);
    m_txtAimDataBase->setObjectName(QStringLiteral("Txt_AimDataBase"));
    m_txtAimDataBase->setGeometry(twipsRect(960, 240, 3765, 300));
    m_cmdBrowse = new controls::OskaButton(m_fraAim);
    m_cmdBrowse->setObjectName(QStringLiteral("Cmd_Browse"));
    m_cmdBrowse->setGeometry(twipsRect(4800, 210, 555, 345));
    m_lstState = new QListWidget(m_fraAim);
    m_lstState->setObjectName(QStringLiteral("Lst_State"));
    m_lstState->setGeometry(twipsRect(120, 570, 5265, 3090));
    QPalette list = m_lstState->palette();
    list.setColor(QPalette::Base, bgrColor(0x00E0E0E0));
    list.setColor(QPalette::Text, bgrColor(0x00800000));
    m_lstState->setPalette(list);
    new LogRowDelegate(m_lstState);
    m_cmdCompare = new controls::OskaButton(m_fraAim);
    m_cmdCompare->setObjectName(QStringLiteral("Cmd_Compare"));
    m_cmdCompare->setGeometry(twipsRect(1440, 3750, 795, 375));
    m_cmdTest = new controls::OskaButton(m_fraAim);
    m_cmdTest->setObjectName(QStringLiteral("Cmd_Test"));
    m_cmdTest->setGeometry(twipsRect(2280, 3750, 1035, 375));
    m_cmdAddIn = new controls::OskaButton(m_fraAim);
    m_cmdAddIn->setObjectName(QStringLiteral("Cmd_AddIn"));
    m_cmdAddIn->setGeometry(twipsRect(3360, 3750, 1035, 375));
    m_cmdCancel = new controls::OskaButton(m_fraAim);
    m_cmdCancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    m_cmdCancel->setGeometry(twipsRect(4470, 3750, 915, 375));
    // These three stay disabled until Browse accepts a file that is not the open database.
    m_cmdCompare->setEnabled(false);
    m_cmdTest->setEnabled(false);
    m_cmdAddIn->setEnabled(false);

    m_labCount = new QLabel(this);
    m_labCount->setObjectName(QStringLiteral("Lab_count"));
    m_labCount->setGeometry(twipsRect(240, 4440, 690, 240));
    m_lblSucceedRecord = new QLabel(QStringLiteral("0"), this);
    m_lblSucceedRecord->setObjectName(QStringLiteral("Lbl_SucceedRecord"));
    m_lblSucceedRecord->setGeometry(twipsRect(930, 4440, 1500, 240));
    QPalette count = m_lblSucceedRecord->palette();
    count.setColor(QPalette::WindowText, bgrColor(0x000000C0));
    m_lblSucceedRecord->setPalette(count);

    // The comparison covers the import frame while it is shown.
    m_fraCompare = new QGroupBox(this);
    m_fraCompare->setObjectName(QStringLiteral("Fra_Compare"));
    m_fraCompare->setGeometry(twipsRect(120, 120, 5625, 4605));
    m_fraCompare->setStyleSheet(QStringLiteral("QGroupBox#Fra_Compare { color: #FF0000; }"));
    // The filled background lets the comparison frame hide the import frame's controls beneath it
    // instead of letting them show through.
    m_fraCompare->setAutoFillBackground(true);
    auto* label3 = new QLabel(m_fraCompare);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(twipsRect(150, 240, 2600, 240));
    auto* label4 = new QLabel(m_fraCompare);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setGeometry(twipsRect(2820, 240, 2400, 240));
    m_trvNowClass = new QTreeWidget(m_fraCompare);
    m_trvNowClass->setObjectName(QStringLiteral("Trv_NowClass"));
    m_trvNowClass->setGeometry(twipsRect(90, 480, 2625, 3915));
    m_trvUpdateClass = new QTreeWidget(m_fraCompare);
    m_trvUpdateClass->setObjectName(QStringLiteral("Trv_UpdateClass"));
    m_trvUpdateClass->setGeometry(twipsRect(2790, 480, 2625, 3915));
    for (QTreeWidget* tree : {m_trvNowClass, m_trvUpdateClass}) {
        tree->setHeaderHidden(true);
        scrollSideways(tree);
    }
    m_lblClose = new QLabel(QStringLiteral("×"), m_fraCompare);
    m_lblClose->setObjectName(QStringLiteral("Lbl_Close"));
    m_lblClose->setGeometry(twipsRect(5220, 120, 300, 300));
    m_lblClose->setCursor(Qt::PointingHandCursor);
    controls::markAsButton(m_lblClose);
    QFont closeFont(QStringLiteral("宋体"), 12, QFont::Bold);
    m_lblClose->setFont(closeFont);
    m_lblClose->setStyleSheet(QStringLiteral("color: #FF0000;"));
    m_lblClose->installEventFilter(new ClickFilter(m_lblClose, [this] { Lbl_Close_Click(); }));
    // Hidden at first; Cmd_Compare_Click shows it and the close label hides it again.
    m_fraCompare->hide();

    connect(m_cmdBrowse, &controls::OskaButton::Click, this, &Frm_DataBaseAddIn::Cmd_Browse_Click);
    connect(m_cmdTest, &controls::OskaButton::Click, this, &Frm_DataBaseAddIn::Cmd_Test_Click);
    connect(m_cmdCompare, &controls::OskaButton::Click, this, &Frm_DataBaseAddIn::Cmd_Compare_Click);
    connect(m_cmdAddIn, &controls::OskaButton::Click, this, &Frm_DataBaseAddIn::Cmd_AddIn_Click);
    connect(m_cmdCancel, &controls::OskaButton::Click, this, &Frm_DataBaseAddIn::close);
    // A passed test holds for the file it tested only.
    connect(m_txtAimDataBase, &QLineEdit::textChanged, this, [this] { m_cmdAddIn->setEnabled(false); });
    // importFinished runs when the job ends, however it ends. The feed's batches go to the log
    // list and the success counter.
    connect(m_runner, &store::JobRunner::finished, this, &Frm_DataBaseAddIn::importFinished);
    connect(m_feed, &ReportFeed::linesAdded, this, &Frm_DataBaseAddIn::addLines);
    connect(m_feed, &ReportFeed::countChanged, this,
            [this](qint64 copied) { m_lblSucceedRecord->setText(QString::number(copied)); });
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this,
            &Frm_DataBaseAddIn::Load_Lang);
    // Connected above to languageChanged as well, so every text and fitted width is redone when
    // the language changes.
    Load_Lang();
}

Frm_DataBaseAddIn::~Frm_DataBaseAddIn()
{
    // A job still running (its owner window went) is stopped and waited for before anything it reports to goes.
    delete m_runner;
}

void Frm_DataBaseAddIn::Load_Lang()
{
    setWindowTitle(LS(Str::Cap_Frm_DataBaseAddIn));
    m_fraAim->setTitle(LS(Str::Cap_Frm_DataBaseAddIn_Fra_Aim));
    m_labTo->setText(LS(Str::Cap_Frm_DataBaseAddIn_Lab_to));
    m_labTo->setBuddy(m_txtAimDataBase);
    m_lstState->setAccessibleName(LS(Str::Str_ImportLog));
    m_fraCompare->setTitle(LS(Str::Cap_Frm_DataBaseAddIn_Fra_Compare));
    // These two labels are not kept as members and are found by object name. Renaming "Label3" or
    // "Label4" where they are built would make findChild return null here.
    m_fraCompare->findChild<QLabel*>(QStringLiteral("Label3"))->setText(LS(Str::Cap_Frm_DataBaseAddIn_Label3));
    m_fraCompare->findChild<QLabel*>(QStringLiteral("Label4"))->setText(LS(Str::Cap_Frm_DataBaseAddIn_Label4));
    m_lblClose->setToolTip(LS(Str::Tip_Frm_DataBaseAddIn_Lbl_Close));
    m_lblClose->setAccessibleName(LS(Str::Cap_Frm_Config_Cmd_Cancel));
    m_trvNowClass->setAccessibleName(LS(Str::Str_OriginalDataBase));
    m_trvUpdateClass->setAccessibleName(LS(Str::Str_UpdateDataBase));
    m_cmdBrowse->setCaption(LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Browse));
    m_labCount->setText(LS(Str::Cap_Frm_DataBaseAddIn_Lab_count));
    m_cmdCompare->setCaption(LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Compare));
    m_cmdTest->setCaption(LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Test));
    m_cmdAddIn->setCaption(LS(Str::Cap_Frm_DataBaseAddIn_Cmd_AddIn));
    m_cmdCancel->setCaption(LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Cancel));
    // The widths the labels would need are not used; these labels keep their places even when the
    // smallest font does not fit.
    fitLabelToWidth(m_labTo, base::twipsToPixels(840) - 2);
    fitLabelToWidth(m_labCount, base::twipsToPixels(690) - 4);
    // Captions longer than their button's place in twips widen the button to the left; the path box gives way
    // to Browse.
    const int browseLeft = fitButtonLeftward(m_cmdBrowse, twipsRect(4800, 210, 555, 345));
    const QRect path = twipsRect(960, 240, 3765, 300);
    // The path box ends 4 pixels left of Browse and is never wider than its twips width. For a
    // path left of 64, a width of 251 and a Browse left of 300, the width is min(251, 300 - 4 -
    // 64) = 232.
    m_txtAimDataBase->setGeometry(path.left(), path.top(), std::min(path.width(), browseLeft - 4 - path.left()),
                                  path.height());
    fitButtonLeftward(m_cmdCompare, twipsRect(1440, 3750, 795, 375));
    fitButtonLeftward(m_cmdTest, twipsRect(2280, 3750, 1035, 375));
    fitButtonLeftward(m_cmdAddIn, twipsRect(3360, 3750, 1035, 375));
    fitButtonLeftward(m_cmdCancel, twipsRect(4470, 3750, 915, 375));
    update();
}

// The runner alone tells whether a merge is under way; closing and Escape both ask here.
bool Frm_DataBaseAddIn::isImporting() const
{
    return m_runner->isRunning();
}

void Frm_DataBaseAddIn::closeEvent(QCloseEvent* event)
{
    // Half way through a merge the window stays: Cancel in the progress dialog stops it.
    if (isImporting()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frm_DataBaseAddIn::reject()
{
    // Escape and reject() do nothing while a merge runs, just as closeEvent keeps the title-bar
    // close from working.
    if (!isImporting())
        QDialog::reject();
}

void Frm_DataBaseAddIn::addLine(const QString& line)
{
    addLines({line});
}

void Frm_DataBaseAddIn::addLines(const QStringList& lines)
{
    // Scrolling after each batch keeps the newest report line in view.
    m_lstState->addItems(lines);
    m_lstState->scrollToBottom();
}

void Frm_DataBaseAddIn::Cmd_Browse_Click()
{
    const QString path = controls::OpenFileDialog(this, LS(Str::Dlg_SelectDataBase));
    // An empty path means the file dialog was cancelled: the box and the buttons stay as they
    // were.
    if (path.isEmpty())
        return;
    // Setting the text fires textChanged, which disables Add In. Any newly chosen file therefore
    // needs its own passed Test.
    m_txtAimDataBase->setText(path);
    if (isSameDatabaseFile(path, m_context.dataBaseName)) {
        controls::msgBox(this, LS(Str::Msg_SourceIsCurrent), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         m_context.appTitle);
        m_txtAimDataBase->clear();
        m_txtAimDataBase->setFocus();
        return;
    }
    // Add In is not enabled here; only Cmd_Test_Click's passed test enables it.
    m_cmdTest->setEnabled(true);
    m_cmdCompare->setEnabled(true);
}

bool Frm_DataBaseAddIn::ownerCheck()
{
    const auto same = store::IsSameOwner(m_context.dataBaseName, m_txtAimDataBase->text());
    // When the check itself fails, its error box comes first. The owner-check box below follows as
    // well, and the result is false.
    if (!same)
        controls::msgBox(this, LS(Str::Msg_ErrorOccurs) + QStringLiteral(": ") + same.errorText(),
                         controls::MsgButtons::Ok, controls::MsgIcon::Critical, m_context.appTitle);
    // True only when the check ran and found the same owner; a check that ran and found another
    // owner shows only the owner box.
    if (same && same.value())
        return true;
    controls::msgBox(this, LS(Str::Msg_OwnerCheckFailed), controls::MsgButtons::Ok, controls::MsgIcon::Critical,
                     m_context.appTitle);
    return false;
}

void Frm_DataBaseAddIn::Cmd_Test_Click()
{
    // A failed check hides Add In rather than disabling it; a later passed check shows it again.
    if (!ownerCheck()) {
        m_cmdAddIn->hide();
        return;
    }
    m_cmdAddIn->show();
    const store::DataBaseTestResult tested = store::TestDataBaseReport(m_txtAimDataBase->text());
    // The report lines use the test texts from mergeOptions, in the current language.
    for (const QString& line : store::DataBaseTestReportLines(tested, mergeOptions().texts.test))
        addLine(line);
    // Only DataBase_Invalid fails the test; every other kind enables Add In.
    if (tested.kind == store::DataBase_Invalid) {
        controls::msgBox(this, LS(Str::Msg_TestFailed), controls::MsgButtons::Ok, controls::MsgIcon::Question,
                         m_context.appTitle);
        m_cmdAddIn->setEnabled(false);
    } else {
        controls::msgBox(this, LS(Str::Msg_TestPassed), controls::MsgButtons::Ok, controls::MsgIcon::Information);
        m_cmdAddIn->setEnabled(true);
    }
}

void Frm_DataBaseAddIn::Cmd_Compare_Click()
{
    // Compare itself stays visible, so the check can be tried again after another file is chosen.
    if (!ownerCheck()) {
        m_cmdTest->hide();
        m_cmdAddIn->hide();
        return;
    }
    m_cmdTest->show();
    m_cmdAddIn->show();
    m_fraCompare->show();
    // Raised so that it covers the import frame; it stays until the close label is clicked.
    m_fraCompare->raise();
    GetUpdateClassInfo(m_trvNowClass, m_trvUpdateClass, m_txtAimDataBase->text());
}

void Frm_DataBaseAddIn::Lbl_Close_Click()
{
    m_fraCompare->hide();
}

void Frm_DataBaseAddIn::GetUpdateClassInfo(QTreeWidget* Trv, QTreeWidget* Trv1, const QString& sFileName)
{
    // Both trees are emptied first, so a source that fails to open leaves its tree empty rather
    // than showing an older file's categories.
    Trv->clear();
    Trv1->clear();
    // Adds the categories to a tree under its root; false when a small class has no big class to go under.
    const auto fill = [](QTreeWidgetItem* root, const QList<store::ClassInfo>& classes,
                         const QList<store::SmallClassInfo>& smallClasses, QString* failure) {
        // Keyed by class id. A second class with the same id replaces the first in this hash, so
        // its small classes go under the later node.
        QHash<store::ClassId, QTreeWidgetItem*> classNodes;
        for (const store::ClassInfo& info : classes) {
            auto* node = new QTreeWidgetItem(root, {compareNodeText(info.Class_ID.value(), info.Class_Name)});
            node->setData(0, Qt::UserRole, store::classNodeKey(info.Class_ID));
            classNodes.insert(info.Class_ID, node);
        }
        for (const store::SmallClassInfo& info : smallClasses) {
            // QHash::value gives nullptr for an id no class has.
            QTreeWidgetItem* parent = classNodes.value(info.Class_ID);
            if (!parent) {
                // Only the source tree passes `failure`. There the first orphan stops the fill and
                // the small classes after it are left out of the tree.
                if (failure) {
                    *failure = LS(Str::Msg_ImportClassMissing).arg(info.Class_ID.value()).arg(info.SmallClass_Name);
                    return false;
                }
                // The open database's tree shows such a small class under its root, so that it is seen.
                parent = root;
            }
            auto* node =
                new QTreeWidgetItem(parent, {compareNodeText(info.SmallClass_ID.value(), info.SmallClass_Name)});
            node->setData(0, Qt::UserRole, store::smallClassNodeKey(info.SmallClass_ID));
        }
        return true;
    };

    // The open database's root is made before opening it, so that tree shows its root even when
    // the file cannot be read.
    auto* currentRoot = new QTreeWidgetItem(Trv, {LS(Str::Str_OriginalDataBase)});
    currentRoot->setData(0, Qt::UserRole, store::rootNodeKey());
    {
        store::Library current;
        if (current.open(m_context.dataBaseName, store::Library::OpenMode::ReadOnly)) {
            const auto classes = store::readClassRows(current);
            // Small classes are read only when the class rows were read and are not empty. valueOr
            // then turns any failed read into an empty list.
            const auto smallClasses =
                classes && !classes->isEmpty()
                    ? store::readSmallClassRows(current)
                    : store::StoreResult<QList<store::SmallClassInfo>>(QList<store::SmallClassInfo>());
            fill(currentRoot, classes.valueOr({}), smallClasses.valueOr({}), nullptr);
        }
    }

    store::Library source;
    if (!source.open(sFileName, store::Library::OpenMode::ReadOnly))
        return;
    // OwnSchema 1 reads the source with this program's schema, and 0 with the foreign one.
    auto classes = m_state.OwnSchema == 1 ? store::readClassRows(source) : store::readForeignClassRows(source);
    // A foreign read that finds its table missing is retried with this program's schema. OwnSchema
    // is set to 1 in the shared state, so later compares in the run use these readers directly.
    if (!classes && m_state.OwnSchema == 0 && classes.kind() == store::StoreErrorKind::MissingTable) {
        classes = store::readClassRows(source);
        m_state.OwnSchema = 1;
    }
    // Any other failure returns before the source root is made, leaving the source tree empty.
    if (!classes)
        return;
    auto* sourceRoot = new QTreeWidgetItem(Trv1, {LS(Str::Str_UpdateDataBase)});
    sourceRoot->setData(0, Qt::UserRole, QStringLiteral("UpDate_"));
    QList<store::SmallClassInfo> smallClasses;
    if (!classes->isEmpty()) {
        auto read =
            m_state.OwnSchema == 1 ? store::readSmallClassRows(source) : store::readForeignSmallClassRows(source);
        QString failure;
        // When the small classes cannot be read, the classes are still shown alone and the read's
        // error text is reported instead.
        if (read) {
            fill(sourceRoot, classes.value(), read.value(), &failure);
        } else {
            fill(sourceRoot, classes.value(), {}, nullptr);
            failure = read.errorText();
        }
        // A box appears only when an orphan small class or a read error set `failure`; its title
        // is the error text.
        if (!failure.isEmpty())
            controls::msgBox(this, failure, controls::MsgButtons::Ok, controls::MsgIcon::Information,
                             LS(Str::Msg_ErrorOccurs));
    }
}

MergeOptions Frm_DataBaseAddIn::mergeOptions() const
{
    // Every text is looked up on the window's thread when the options are built; the job receives
    // only finished strings.
    MergeOptions options;
    options.sourcePath = m_txtAimDataBase->text();
    options.iconFolder = m_context.iconFolder;
    options.classIcon = m_context.classIcon;
    options.smallClassIcon = m_context.smallClassIcon;
    MergeTexts& t = options.texts;
    t.Msg_OpeningDataBase = LS(Str::Msg_OpeningDataBase);
    t.Msg_CreatingClassTable = LS(Str::Msg_CreatingClassTable);
    t.Msg_CreatingSmallClassTable = LS(Str::Msg_CreatingSmallClassTable);
    t.Msg_TableCreated = LS(Str::Msg_TableCreated);
    t.Msg_AddingNewClasses = LS(Str::Msg_AddingNewClasses);
    t.Msg_NewClassArrow = LS(Str::Msg_NewClassArrow);
    t.Msg_AddingNewSmallClasses = LS(Str::Msg_AddingNewSmallClasses);
    t.Msg_NewSmallClassArrow = LS(Str::Msg_NewSmallClassArrow);
    t.Msg_ImportOpening = LS(Str::Msg_ImportOpening);
    t.Msg_ImportBegin = LS(Str::Msg_ImportBegin);
    t.Msg_ImportAllDone = LS(Str::Msg_ImportAllDone);
    t.Msg_ImportSkippedDocument = LS(Str::Msg_ImportSkippedDocument);
    t.Msg_ImportSkippedCount = LS(Str::Msg_ImportSkippedCount);
    t.Msg_ImportTitleShortened = LS(Str::Msg_ImportTitleShortened);
    t.Msg_ImportTitleReplaced = LS(Str::Msg_ImportTitleReplaced);
    t.Msg_ImportTitleNotText = LS(Str::Msg_ImportTitleNotText);
    t.Msg_ImportKeysShortened = LS(Str::Msg_ImportKeysShortened);
    t.Msg_ImportKeysReplaced = LS(Str::Msg_ImportKeysReplaced);
    t.Msg_ImportAttachmentLeftOut = LS(Str::Msg_ImportAttachmentLeftOut);
    t.Msg_ImportDocumentFailed = LS(Str::Msg_ImportDocumentFailed);
    t.Msg_ImportAttachmentFailed = LS(Str::Msg_ImportAttachmentFailed);
    t.Msg_MergeForeignSchema = LS(Str::Msg_MergeForeignSchema);
    t.unnamedCategory = LS(Str::Str_UnnamedCategory);
    t.renamedCategory = LS(Str::Msg_CategoryRenamed);
    t.test.Msg_TestingDataBase = LS(Str::Msg_TestingDataBase);
    t.test.Msg_DataBaseInfo = LS(Str::Msg_DataBaseInfo);
    t.test.Msg_RecordTotal = LS(Str::Msg_RecordTotal);
    t.test.Msg_OtherRecords = LS(Str::Msg_OtherRecords);
    t.test.Str_ItemsUnit = LS(Str::Str_ItemsUnit);
    t.test.Msg_ErrorOccurs = LS(Str::Msg_ErrorOccurs);
    t.test.Msg_ErrorNumber = LS(Str::Msg_ErrorNumber);
    t.test.Msg_ErrorDescription = LS(Str::Msg_ErrorDescription);
    return options;
}

void Frm_DataBaseAddIn::Cmd_AddIn_Click()
{
    // A second click while a merge runs starts nothing.
    if (isImporting())
        return;
    // Compared at the moment of the import, whatever path the box holds by now.
    if (isSameDatabaseFile(m_txtAimDataBase->text(), m_context.dataBaseName)) {
        controls::msgBox(this, LS(Str::Msg_SourceIsCurrent), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         m_context.appTitle);
        return;
    }
    if (!ownerCheck())
        return;
    // With no merge check set, the import goes on.
    if (m_mayMerge && !m_mayMerge())
        return;
    // Starting an import sets the shared OwnSchema to 1, as the state's comment says.
    m_state.OwnSchema = 1;

    // A fresh outcome is shared with the job for this run. The count shown now is kept so that a
    // failed run can put it back.
    m_outcome = std::make_shared<MergeOutcome>();
    m_countBefore = m_lblSucceedRecord->text();
    // The job reports from its own thread; its lines and counts reach the window in batches. The feed outlives the
    // job: the window cannot close while the job runs, and its destructor waits for it.
    MergeEvents events;
    ReportFeed* feed = m_feed;
    // The lambdas capture the feed alone, not the dialog, and the feed only batches what reaches
    // it.
    events.line = [feed](const QString& line) { feed->addLine(line); };
    events.documentsCopied = [feed](qint64 copied) { feed->setCount(copied); };
    // If the runner does not start, the controls stay enabled and no progress dialog appears.
    if (!m_runner->start(m_context.dataBaseName, mergeJob(mergeOptions(), events, m_outcome)))
        return;
    // Cancel is disabled with the rest; during the merge only the progress dialog's Cancel stops
    // it.
    for (QWidget* control : std::initializer_list<QWidget*>{m_txtAimDataBase, m_cmdBrowse, m_cmdCompare, m_cmdTest,
                                                            m_cmdAddIn, m_cmdCancel})
        control->setEnabled(false);
    m_progress = new controls::LongJobDialog(LS(Str::Msg_ImportBegin), LS(Str::Cap_Frm_DataBaseAddIn_Cmd_Cancel), this);
    connect(m_runner, &store::JobRunner::progressed, m_progress, &controls::LongJobDialog::setProgress);
    // Cancelling the progress dialog asks the runner to cancel; the job still ends through
    // importFinished.
    connect(m_progress, &QProgressDialog::canceled, m_runner, &store::JobRunner::cancel);
}

void Frm_DataBaseAddIn::importFinished()
{
    // deleteLater leaves the deletion to the event loop instead of doing it inside this slot.
    if (m_progress) {
        m_progress->finish();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // Add In is left out of this list; each outcome below enables it itself.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_txtAimDataBase, m_cmdBrowse, m_cmdCompare, m_cmdTest, m_cmdCancel})
        control->setEnabled(true);
    // The lines the job reported before it ended come first.
    m_feed->flush();

    const std::optional<ExchangeResult<MergeSummary>> result = m_outcome ? m_outcome->result : std::nullopt;
    m_outcome.reset();
    if (result && result->ok()) {
        const MergeSummary& summary = result->value();
        // The counter is set from the summary, so it shows the final total whatever batches came
        // before.
        m_lblSucceedRecord->setText(QString::number(summary.documentsCopied));
        m_cmdAddIn->setEnabled(true);
        controls::msgBox(this, doneMessage(summary));
        // Only a successful merge tells the main window to reload.
        Q_EMIT imported();
        return;
    }
    // Nothing was imported: the count goes back to the last run's.
    m_lblSucceedRecord->setText(m_countBefore);
    m_cmdAddIn->setEnabled(true);
    const ExchangeError failure = result ? result->error() : fromStore(m_runner->result().error());
    // A cancelled merge gets an information box and no error lines in the log.
    if (failure.kind == ExchangeErrorKind::Cancelled) {
        controls::msgBox(this, LS(Str::Msg_JobCancelled), controls::MsgButtons::Ok, controls::MsgIcon::Information,
                         m_context.appTitle);
        return;
    }
    if (failure.kind == ExchangeErrorKind::SourceInvalid) {
        controls::msgBox(this, LS(Str::Msg_ImportFailed), controls::MsgButtons::Ok, controls::MsgIcon::Question);
        return;
    }
    // Any other failure is written to the log as three lines and also shown in a critical box.
    addLine(LS(Str::Msg_ErrorOccurs));
    addLine(LS(Str::Msg_ErrorNumber) + QString::number(failure.code));
    addLine(LS(Str::Msg_ErrorDescription) + failure.text);
    controls::msgBox(this, LS(Str::Msg_ErrorOccurs) + QStringLiteral(": ") + failure.text, controls::MsgButtons::Ok,
                     controls::MsgIcon::Critical, m_context.appTitle);
}

} // namespace exchange
