#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace controls {

enum class FileDialogMode {
    OpenExisting,     // one file that must exist
    OpenAny,          // one file name, which need not exist yet
    OpenExistingMany, // several existing files
    Save,             // one file name, overwriting asks first
    Folder            // one folder
};

struct FileDialogRequest
{
    FileDialogMode mode = FileDialogMode::OpenExisting;
    QString title;
    QString folder;   // where the dialog starts; empty: the dialog's own choice
    QString fileName; // name offered at the start
    QString filter;   // Qt form: "Text (*.txt);;All (*)"; empty: no filter
    QString selectedFilter;
};

struct FontChoice
{
    QFont font;
    QColor color = Qt::black;
};

// Every common dialog of the program goes through the current provider, so a test can
// answer file, font, colour and printer dialogs without a modal loop. std::nullopt and
// false mean the person cancelled.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;
    // Full paths, in the order the dialog gives them; a folder comes without a closing separator.
    virtual std::optional<QStringList> chooseFiles(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<FontChoice> chooseFont(QWidget* parent, const QFont& initial, const QString& title) = 0;
    // `customColors` are the colours offered in the custom-colour panel for this call only; the dialog opens at
    // `initial` when it is valid.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QList<QColor>& customColors,
                                              const QColor& initial = QColor()) = 0;
    // Both work on `printer` itself and change it only when confirmed.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer) = 0;
    virtual bool printSetup(QWidget* parent, QPrinter& printer) = 0;
};

DialogProvider& dialogProvider();
// Installs `replacement` (nullptr: the real dialogs) and returns the one it replaced.
DialogProvider* setDialogProvider(DialogProvider* replacement);

} // namespace controls
