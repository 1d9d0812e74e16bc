/*
 * A dialog that exports ticked categories of the open database to a new file. fillTree builds a
 * checkable tree from the library's category rows, and CheckedIndex keeps the ticks of parents,
 * children and the root in step, guarded by `m_ticking`. Cmd_Export_Click turns the keys of every
 * ticked node but the first into a selection and starts an export job on a JobRunner. The job's
 * lines and counts reach the log list and counter through a ReportFeed, and exportFinished reads
 * the shared ExportOutcome. The path box starts with the configured export file, and Browse
 * changes only its folder.
 */
#include "exchange/dialogs/Frm_DataExport.h"

#include "app/core/LanguageStrings.h"
#include "controls/LongJobDialog.h"
#include "controls/OskaButton.h"
#include "controls/Pickers.h"
#include "controls/Prompter.h"
#include "controls/TreeWidgetAccessible.h"
#include "exchange/dialogs/FormPlaces.h"
#include "exchange/dialogs/LogRowDelegate.h"
#include "exchange/engine/ReportFeed.h"
#include "platform/base/FileNames.h"
#include "platform/pictures/PictureFile.h"
#include "platform/pictures/PictureLimits.h"
#include "store/CategoryTree.h"
#include "store/JobRunner.h"
#include "store/Library.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>

namespace exchange {

using app::LS;

namespace {

bool isTicked(const QTreeWidgetItem* node)
{
    // A partly checked node counts as not ticked.
    return node->checkState(0) == Qt::Checked;
}

// In twips: the frame starts this much higher and is this much taller, so its bottom at 6240 + 645
// stays where it was.
constexpr int kTitleRoom = 75;

void setTicked(QTreeWidgetItem* node, bool ticked)
{
    // Only full ticks or none are ever set; nodes never become partly checked from here.
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

ExportTexts exportTexts()
{
    // Each text is looked up in the current language when an export starts.
    ExportTexts t;
    t.Msg_CreatingDataBase = LS(Str::Msg_CreatingDataBase);
    t.Msg_DataBaseCreatedAt = LS(Str::Msg_DataBaseCreatedAt);
    t.Msg_CreateDataBaseFailed = LS(Str::Msg_CreateDataBaseFailed);
    t.Msg_ExportBegin = LS(Str::Msg_ExportBegin);
    t.Msg_ExportDocumentsDone = LS(Str::Msg_ExportDocumentsDone);
    t.Msg_ExportClassesBegin = LS(Str::Msg_ExportClassesBegin);
    t.Msg_ExportClassesDone = LS(Str::Msg_ExportClassesDone);
    t.Msg_ExportSmallClassesBegin = LS(Str::Msg_ExportSmallClassesBegin);
    t.Msg_ExportSmallClassesWait = LS(Str::Msg_ExportSmallClassesWait);
    t.Msg_ExportSmallClassesDone = LS(Str::Msg_ExportSmallClassesDone);
    t.Msg_ExportUsersBegin = LS(Str::Msg_ExportUsersBegin);
    t.Msg_ExportUsersDone = LS(Str::Msg_ExportUsersDone);
    t.Msg_ExportFilesBegin = LS(Str::Msg_ExportFilesBegin);
    t.Msg_ExportFilesDone = LS(Str::Msg_ExportFilesDone);
    return t;
}

} // namespace

Frm_DataExport::Frm_DataExport(const ExchangeContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_context(context)
    , m_runner(new store::JobRunner(this))
    , m_feed(new ReportFeed(this))
{
    setObjectName(QStringLiteral("Frm_DataExport"));
    // The class tree's rows tell their ticks.
    controls::TreeWidgetAccessible::install();
    setFixedSize(twipsRect(0, 0, 7845, 7290).size());

    m_trvExport = new QTreeWidget(this);
    m_trvExport->setObjectName(QStringLiteral("Trv_Export"));
    m_trvExport->setGeometry(twipsRect(30, 120, 3405, 6015));
    m_trvExport->setHeaderHidden(true);
    // The tree's one column grows with its longest text, so deep or long category names scroll
    // sideways.
    scrollSideways(m_trvExport);
    m_lstState = new QListWidget(this);
    m_lstState->setObjectName(QStringLiteral("Lst_State"));
    m_lstState->setGeometry(twipsRect(3480, 120, 4185, 5970));
    QPalette list = m_lstState->palette();
    list.setColor(QPalette::Base, bgrColor(0x00E0E0E0));
    list.setColor(QPalette::Text, bgrColor(0x00EEA86F));
    m_lstState->setPalette(list);
    new LogRowDelegate(m_lstState);

    m_fraExport = new QGroupBox(this);
    m_fraExport->setObjectName(QStringLiteral("Fra_Export"));
    // The frame's title takes more room above its border than the form gave it: the frame starts a little
    // higher and its controls a little lower, so that the title is not covered.
    m_fraExport->setGeometry(twipsRect(360, 6240 - kTitleRoom, 7335, 645 + kTitleRoom));
    m_fraExport->setStyleSheet(QStringLiteral("QGroupBox#Fra_Export { color: #C00000; }"));
    m_labSaveDic = new QLabel(m_fraExport);
    m_labSaveDic->setObjectName(QStringLiteral("Lab_save_dic"));
    m_labSaveDic->setGeometry(twipsRect(120, 270 + kTitleRoom, 840, 240));
    m_txtExportPath = new QLineEdit(m_fraExport);
    m_txtExportPath->setObjectName(QStringLiteral("Txt_ExportPath"));
    m_txtExportPath->setGeometry(twipsRect(960, 225 + kTitleRoom, 3615, 300));
    m_cmdBrowse = new controls::OskaButton(m_fraExport);
    m_cmdBrowse->setObjectName(QStringLiteral("Cmd_Browse"));
    m_cmdBrowse->setGeometry(twipsRect(4680, 200 + kTitleRoom, 855, 375));
    m_cmdExport = new controls::OskaButton(m_fraExport);
    m_cmdExport->setObjectName(QStringLiteral("Cmd_Export"));
    m_cmdExport->setGeometry(twipsRect(5600, 200 + kTitleRoom, 855, 375));
    m_cmdCancel = new controls::OskaButton(m_fraExport);
    m_cmdCancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    m_cmdCancel->setGeometry(twipsRect(6480, 195 + kTitleRoom, 855, 375));

    m_picState = new QFrame(this);
    m_picState->setObjectName(QStringLiteral("Pic_State"));
    m_picState->setGeometry(twipsRect(360, 6960, 7335, 315));
    m_picState->setFrameShape(QFrame::StyledPanel);
    m_labOutNum = new QLabel(m_picState);
    m_labOutNum->setObjectName(QStringLiteral("Lab_out_num"));
    m_labOutNum->setGeometry(twipsRect(90, 60, 780, 210));
    m_lblExportNum = new QLabel(QStringLiteral("0"), m_picState);
    m_lblExportNum->setObjectName(QStringLiteral("Lbl_ExportNum"));
    m_lblExportNum->setGeometry(twipsRect(870, 60, 1800, 210));
    QPalette count = m_lblExportNum->palette();
    count.setColor(QPalette::WindowText, bgrColor(0x000000FF));
    m_lblExportNum->setPalette(count);

    // setCheckState and setIcon in fillTree also raise itemChanged; fillTree sets `m_ticking` for
    // that time as well.
    connect(m_trvExport, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) {
        // Ticks set from here raise no further change of their own.
        if (!m_ticking)
            CheckedIndex(node);
    });
    connect(m_cmdBrowse, &controls::OskaButton::Click, this, &Frm_DataExport::Cmd_Browse_Click);
    connect(m_cmdExport, &controls::OskaButton::Click, this, &Frm_DataExport::Cmd_Export_Click);
    connect(m_cmdCancel, &controls::OskaButton::Click, this, &Frm_DataExport::close);
    connect(m_runner, &store::JobRunner::finished, this, &Frm_DataExport::exportFinished);
    connect(m_feed, &ReportFeed::linesAdded, this, &Frm_DataExport::addLines);
    connect(m_feed, &ReportFeed::countChanged, this,
            [this](qint64 count) { m_lblExportNum->setText(QString::number(count)); });
    connect(&app::LanguageStrings::instance(), &app::LanguageStrings::languageChanged, this,
            &Frm_DataExport::Load_Lang);

    Load_Lang();
    fillTree();
    // Load_Lang never touches the box's text, so a language change keeps a path the user typed.
    m_txtExportPath->setText(m_context.exportName);
}

Frm_DataExport::~Frm_DataExport()
{
    // A job still running (its owner window went) is stopped and waited for before anything it reports to goes.
    delete m_runner;
}

void Frm_DataExport::Load_Lang()
{
    setWindowTitle(LS(Str::Cap_Frm_DataExport));
    m_labSaveDic->setText(LS(Str::Cap_Frm_DataExport_Lab_save_dic));
    m_labOutNum->setText(LS(Str::Cap_Frm_DataExport_Lab_out_num));
    m_labSaveDic->setBuddy(m_txtExportPath);
    m_txtExportPath->setToolTip(LS(Str::Tip_Frm_DataExport_Txt_ExportPath));
    m_trvExport->setAccessibleName(LS(Str::Str_ExportClasses));
    m_lstState->setAccessibleName(LS(Str::Cap_Frm_DataExport_Lab_out_num));
    m_cmdBrowse->setCaption(LS(Str::Cap_Frm_DataExport_Cmd_Browse));
    m_cmdExport->setCaption(LS(Str::Cap_Frm_DataExport_Cmd_Export));
    m_cmdCancel->setCaption(LS(Str::Cap_Frm_DataExport_Cmd_Cancel));
    // The frame names the configured file, and that it is changed in the settings. A long path is shortened
    // in its middle to fit the frame; the tooltip keeps the whole text.
    const QString title = LS(Str::Str_CurrentFileName) + m_context.exportName + LS(Str::Str_ChangeInSettings);
    m_fraExport->setToolTip(title);
    // The title is elided from the frame's current width and the tooltip keeps the whole text.
    m_fraExport->setTitle(m_fraExport->fontMetrics().elidedText(title, Qt::ElideMiddle, m_fraExport->width() - 24));
    // The path box gives way to a label that even the smallest font does not fit.
    const QRect label = twipsRect(120, 270 + kTitleRoom, 840, 240);
    // For a label left of 8 with a place 56 wide, a text needing 70 makes fitLabelToWidth return
    // 71, so labelRight is 8 + 71 + 2 = 81.
    const int labelRight = label.left() + fitLabelToWidth(m_labSaveDic, label.width() - 2) + 2;
    const QRect path = twipsRect(960, 225 + kTitleRoom, 3615, 300);
    const int pathLeft = std::max(path.left(), labelRight);
    // The path box starts at max(its own left, labelRight) and keeps its right edge, so it narrows
    // by as much as the label grew.
    m_txtExportPath->setGeometry(pathLeft, path.top(), path.right() + 1 - pathLeft, path.height());
    fitLabelToWidth(m_labOutNum, base::twipsToPixels(780));
    update();
}

void Frm_DataExport::fillTree()
{
    // `m_ticking` stays set through the whole fill, so none of the ticks and icons set here reach
    // CheckedIndex.
    m_ticking = true;
    m_trvExport->clear();
    m_nodes.clear();
    store::CategoryTreeOptions options;
    options.userName = m_context.userName;
    options.rootIcon = m_context.rootIcon;
    options.iconFolder = m_context.iconFolder;
    store::CategoryTree tree;
    {
        store::Library library;
        // A file that does not open leaves the tree empty. CheckedIndex then returns early and
        // Export asks for a class.
        if (library.open(m_context.dataBaseName, store::Library::OpenMode::ReadOnly))
            tree = library.getClassInfo(options);
    }
    QHash<QString, QIcon> icons;
    QHash<QString, QTreeWidgetItem*> byKey;
    for (const store::CategoryNode& node : std::as_const(tree.nodes)) {
        // A parent key not seen yet gives nullptr and the node goes to the top level. Each parent
        // therefore has to come before its children in `tree.nodes`.
        QTreeWidgetItem* parent = byKey.value(node.parentKey);
        auto* item = parent ? new QTreeWidgetItem(parent, {node.text}) : new QTreeWidgetItem(m_trvExport, {node.text});
        item->setData(0, Qt::UserRole, node.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        // Only bare file names are looked up in the icon folder; a name with folder parts gets no
        // icon.
        if (!node.icon.isEmpty() && base::isBareFileName(node.icon)) {
            auto icon = icons.constFind(node.icon);
            if (icon == icons.cend()) {
                // Icons come back from a library's rows: each is read within the limits of an icon.
                const pictures::Decoded picture = pictures::PictureFile::decode(
                    QDir(m_context.iconFolder).filePath(node.icon), pictures::limits::MaxIconBytes);
                // Each file name is decoded once per fill; a file that fails to decode is cached
                // as an empty icon and not read again.
                icon = icons.insert(node.icon, picture ? QIcon(QPixmap::fromImage(*picture)) : QIcon());
            }
            item->setIcon(0, *icon);
        }
        byKey.insert(node.key, item);
        // CheckedIndex and Cmd_Export_Click take the first entry of `m_nodes` as the root.
        m_nodes.append(item);
    }
    m_trvExport->expandAll();
    m_ticking = false;
}

void Frm_DataExport::tickByChildren(QTreeWidgetItem* parent)
{
    if (!parent)
        return;
    // The parent is ticked when at least one child is; the loop stops at the first ticked child.
    // Only this one level is updated.
    bool any = false;
    for (int i = 0; i < parent->childCount() && !any; ++i)
        any = isTicked(parent->child(i));
    setTicked(parent, any);
}

void Frm_DataExport::tickChildren(QTreeWidgetItem* node)
{
    tickByChildren(node->parent());
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        // A child already in the node's state is skipped together with its subtree.
        if (isTicked(child) == isTicked(node))
            continue;
        setTicked(child, isTicked(node));
        if (child->childCount() > 0)
            tickChildren(child);
    }
}

void Frm_DataExport::CheckedIndex(QTreeWidgetItem* Node)
{
    if (!Node || m_nodes.isEmpty())
        return;
    m_ticking = true;
    QTreeWidgetItem* root = m_nodes.first();
    // Ticking or unticking the root gives every node the root's state.
    if (Node == root) {
        for (QTreeWidgetItem* node : std::as_const(m_nodes))
            setTicked(node, isTicked(root));
    } else if (Node->childCount() > 0) {
        tickChildren(Node);
    } else {
        // For a leaf, its parent follows its siblings, and the root is ticked when any other node
        // is. Ticking one leaf under an unticked class therefore ticks that class and the root.
        tickByChildren(Node->parent());
        bool any = false;
        // Starting at 1 leaves the root itself out of the count.
        for (qsizetype i = 1; i < m_nodes.size() && !any; ++i)
            any = isTicked(m_nodes[i]);
        setTicked(root, any);
    }
    m_ticking = false;
}

void Frm_DataExport::Cmd_Browse_Click()
{
    const QString folder = controls::BrowseForFolder(this, LS(Str::Dlg_SelectExportFolder));
    // An empty folder means the folder dialog was cancelled.
    if (folder.isEmpty())
        return;
    // Only the folder changes; the configured export file's name is kept.
    m_txtExportPath->setText(folder + base::fileNameOfPath(m_context.exportName));
}

bool Frm_DataExport::isExporting() const
{
    return m_runner->isRunning();
}

void Frm_DataExport::closeEvent(QCloseEvent* event)
{
    // Half way through an export the window stays: Cancel in the progress dialog stops it.
    if (isExporting()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Frm_DataExport::reject()
{
    if (!isExporting())
        QDialog::reject();
}

void Frm_DataExport::addLines(const QStringList& lines)
{
    m_lstState->addItems(lines);
    m_lstState->scrollToBottom();
}

void Frm_DataExport::Cmd_Export_Click()
{
    if (isExporting())
        return;
    QStringList keys;
    // Index 1 skips the root; every other ticked node, at any depth, gives its key.
    for (qsizetype i = 1; i < m_nodes.size(); ++i) {
        if (isTicked(m_nodes[i]))
            keys << m_nodes[i]->data(0, Qt::UserRole).toString();
    }
    if (keys.isEmpty()) {
        controls::msgBox(this, LS(Str::Msg_SelectClass));
        return;
    }
    const auto selection = exportSelection(keys);
    // A selection the keys cannot be turned into is reported with its error text, and nothing
    // starts.
    if (!selection) {
        controls::msgBox(this, LS(Str::Msg_ExportError) + selection.errorText(), controls::MsgButtons::Ok,
                         controls::MsgIcon::Information, m_context.appTitle);
        return;
    }
    ExportOptions options;
    // The target is the box's text as it stands, typed or browsed.
    options.targetPath = m_txtExportPath->text();
    options.selection = selection.value();
    options.texts = exportTexts();
    // The job reports from its own thread; its lines and counts reach the window in batches. The feed outlives the
    // job: the window cannot close while the job runs, and its destructor waits for it.
    ReportFeed* feed = m_feed;
    ExportEvents events;
    events.line = [feed](const QString& line) { feed->addLine(line); };
    events.count = [feed](qint64 count) { feed->setCount(count); };
    m_outcome = std::make_shared<ExportOutcome>();
    // The count shown now is kept, so that a failed export can put it back.
    m_countBefore = m_lblExportNum->text();
    // If the runner does not start, every control stays enabled and no progress dialog appears.
    if (!m_runner->start(m_context.dataBaseName, exportJob(options, events, m_outcome)))
        return;
    // The tree is disabled too, so the ticks cannot change while the job runs.
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_trvExport, m_txtExportPath, m_cmdBrowse, m_cmdExport, m_cmdCancel})
        control->setEnabled(false);
    m_progress = new controls::LongJobDialog(LS(Str::Msg_ExportBegin), LS(Str::Cap_Frm_DataExport_Cmd_Cancel), this);
    connect(m_runner, &store::JobRunner::progressed, m_progress, &controls::LongJobDialog::setProgress);
    // Cancelling the progress dialog asks the runner to cancel; the end still comes through
    // exportFinished.
    connect(m_progress, &QProgressDialog::canceled, m_runner, &store::JobRunner::cancel);
}

void Frm_DataExport::exportFinished()
{
    if (m_progress) {
        m_progress->finish();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_trvExport, m_txtExportPath, m_cmdBrowse, m_cmdExport, m_cmdCancel})
        control->setEnabled(true);
    // The lines the job reported before it ended come first.
    m_feed->flush();

    const std::optional<ExchangeResult<QString>> result = m_outcome ? m_outcome->result : std::nullopt;
    m_outcome.reset();
    if (result && result->ok()) {
        // On success the box names the file the job reports as written.
        controls::msgBox(this, LS(Str::Msg_ExportAllDone) + QStringLiteral("\r\n") + LS(Str::Msg_FileSavedAt) +
                                   result->value());
        return;
    }
    // Nothing was written: the count goes back to the last export's.
    m_lblExportNum->setText(m_countBefore);
    const ExchangeError failure = result ? result->error() : fromStore(m_runner->result().error());
    // A cancelled export shows no box; only the count has gone back.
    if (failure.kind == ExchangeErrorKind::Cancelled)
        return;
    controls::msgBox(this, LS(Str::Msg_ExportError) + failure.text, controls::MsgButtons::Ok,
                     controls::MsgIcon::Information, m_context.appTitle);
}

} // namespace exchange
