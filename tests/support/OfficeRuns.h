#pragma once

#include <QHash>
#include <QList>
#include <QString>

// A stretch of text as the office suite reads it from a file, with the text properties it gives it: the attributes'
// local names, "font-weight" for Latin text and "font-weight-asian" for East Asian text, their values as written.
struct OfficeRun
{
    QString text;
    QHash<QString, QString> properties;
};

using OfficeParagraph = QList<OfficeRun>;

// The paragraphs of `file` as soffice reads it, with `importFilter` ("" for its own choice), each as its runs. A
// run's properties are its span's over its paragraph's. Empty when soffice cannot read it; `scratch` takes its
// profile and the flat file it writes.
QList<OfficeParagraph> officeParagraphs(const QString& file, const QString& scratch, const QString& importFilter = {});
