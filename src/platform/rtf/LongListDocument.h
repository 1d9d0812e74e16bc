#pragma once

#include <QTextDocument>

namespace rtf {

// A text document whose lists take in and give up blocks in time that grows with the blocks moved, so that
// bullets on or off over a long list, and their undo and redo, stay quick. Where the running Qt is not the
// one this program was built against, its lists behave as Qt's own (see ListMembers.h).
class LongListDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit LongListDocument(QObject* parent = nullptr);

protected:
    QTextObject* createObject(const QTextFormat& format) override;
};

} // namespace rtf
