/*
 * Supplies the real toolkit dialogs behind the DialogProvider interface and keeps a process-wide
 * pointer to whichever provider is current. Each method builds its dialog on the stack, runs it
 * modally with exec(), and turns a cancel into std::nullopt or false. The pointer starts at the
 * built-in provider, and setDialogProvider swaps it, so callers reach every dialog through
 * dialogProvider() and never hold a provider themselves.
 */
#include "controls/DialogProvider.h"

#include "controls/FileDialogColumns.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>

namespace controls {

namespace {

class QtDialogProvider final : public DialogProvider
{
public:
    std::optional<QStringList> chooseFiles(QWidget* parent, const FileDialogRequest& request) override
    {
        QFileDialog dialog(parent, request.title, request.folder);
        // The proxy is parented to the dialog, so it is destroyed with it when chooseFiles
        // returns.
        dialog.setProxyModel(new FileDialogColumns(&dialog));
        // Size, kind and date as wide as what they show, in either language: the name takes the rest.
        if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
            // The loop starts at 1, so column 0 keeps the mode the header gave it. If no child
            // named "treeView" exists, every column keeps its default mode.
            for (int column = 1; column < details->header()->count(); ++column)
                details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        // Save uses AnyFile so that a name which does not exist yet can be typed. Folder mode
        // hides files as well as limiting the choice to directories.
        switch (request.mode) {
        case FileDialogMode::OpenExisting: dialog.setFileMode(QFileDialog::ExistingFile); break;
        case FileDialogMode::OpenAny: dialog.setFileMode(QFileDialog::AnyFile); break;
        case FileDialogMode::OpenExistingMany: dialog.setFileMode(QFileDialog::ExistingFiles); break;
        case FileDialogMode::Save:
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            break;
        case FileDialogMode::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        // A folder request ignores any filter. selectedFilter is applied only together with a
        // filter and has to match one of its entries to take effect.
        if (request.mode != FileDialogMode::Folder && !request.filter.isEmpty()) {
            dialog.setNameFilter(request.filter);
            if (!request.selectedFilter.isEmpty())
                dialog.selectNameFilter(request.selectedFilter);
        }
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QStringList chosen = dialog.selectedFiles();
        // An accepted dialog that returns no path is treated like a cancel, so a returned list
        // always has at least one entry.
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen;
    }

    std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& initial, const QString& title) override
    {
        bool accepted = false;
        const QFont font = QFontDialog::getFont(&accepted, initial, parent, title);
        if (!accepted)
            return std::nullopt;
        // The toolkit's font dialog has no colour choice: the colour stays the one it opened with.
        return FontChoice{font, Qt::black};
    }

    std::optional<QColor> chooseColor(QWidget* parent, const QList<QColor>& customColors,
                                      const QColor& initial) override
    {
        // The custom colours are shared by every colour dialog of the process: lend them for this call only.
        QList<QColor> kept;
        // The loop runs over the process's slot count, so colours past that count are ignored.
        // Slots beyond customColors.size() keep their present colour, and each slot's old colour
        // is saved first.
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            kept << QColorDialog::customColor(i);
            if (i < customColors.size())
                QColorDialog::setCustomColor(i, customColors.at(i));
        }
        QColorDialog dialog(parent);
        if (initial.isValid())
            dialog.setCurrentColor(initial);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The colour is read before the slots are restored; the restore does not touch it.
        const QColor chosen = dialog.selectedColor();
        // Every saved slot is written back, including any the person edited in the dialog.
        for (int i = 0; i < kept.size(); ++i)
            QColorDialog::setCustomColor(i, kept.at(i));
        if (!accepted || !chosen.isValid())
            return std::nullopt;
        return chosen;
    }

    bool pageSetup(QWidget* parent, QPrinter& printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool printSetup(QWidget* parent, QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

// This is the fallback provider. Because setDialogProvider maps nullptr back to it, g_current is
// never null.
QtDialogProvider g_dialogs;
DialogProvider* g_current = &g_dialogs;

} // namespace

DialogProvider& dialogProvider()
{
    return *g_current;
}

DialogProvider* setDialogProvider(DialogProvider* replacement)
{
    DialogProvider* previous = g_current;
    // For example, setDialogProvider(&fake) returns &g_dialogs, and a later
    // setDialogProvider(previous) puts the real dialogs back.
    g_current = replacement ? replacement : &g_dialogs;
    return previous;
}

} // namespace controls
