#pragma once

#include "platform/base/Result.h"
#include "platform/helpc/HelpError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace helpc {

// An HTML Help project of one topic: the project (.hhp), contents (.hhc) and index (.hhk) files.
// The compiler takes file names as they stand in these files and fails on absolute or non-ASCII ones,
// so `stem` and `files` are short relative ASCII names; the title may be anything.
struct HelpProject
{
    QString title;     // the window's title begins with it: the name the user gave the help file
    QString stem;      // base name of the .hhp, .hhc, .hhk and of the compiled file
    QStringList files; // the topic first, then what it shows (pictures), relative to the project's folder

    QString productName = QStringLiteral("Ravelo");
    QString webHost = QStringLiteral("www.example.com");
    QString webAddress = QStringLiteral("http://www.example.com/");
    QString authorCredit = QStringLiteral("the Ravelo team");

    // Simplified Chinese (PRC): the compiler and the viewers read the project's texts in GB18030.
    static constexpr int Language = 0x0804;

    QString topic() const { return files.value(0); }
    QString projectFile() const { return stem + QStringLiteral(".hhp"); }
    QString contentsFile() const { return stem + QStringLiteral(".hhc"); }
    QString indexFile() const { return stem + QStringLiteral(".hhk"); }
    QString compiledFile() const { return stem + QStringLiteral(".chm"); }
};

// The texts of the three files, one line each joined by CR LF, and their writing in GB18030.
class HelpProjectWriter
{
public:
    static QStringList projectLines(const HelpProject& project);
    static QStringList contentsLines(const HelpProject& project);
    static QStringList indexLines(const HelpProject& project);

    // Writes the three files into `folder`, replacing files of those names.
    static base::Result<void, HelpError> write(const HelpProject& project, const QString& folder);
};

} // namespace helpc
