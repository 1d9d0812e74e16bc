#include "BodyShadow.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QVector>

namespace store {

namespace {

// Groups whose text is never shown: tables, metadata, pictures and fields' instructions.
bool isHiddenDestination(const QString& word)
{
    static const char* const hidden[] = {"fonttbl",   "colortbl",  "stylesheet", "info",         "pict",
                                         "object",    "header",    "footer",     "listtable",    "listoverridetable",
                                         "fldinst",   "themedata", "datastore",  "latentstyles", "rsidtbl",
                                         "generator", "xmlnstbl",  "mmathPr",    "filetbl",      "revtbl"};
    for (const char* name : hidden) {
        if (word == QLatin1String(name))
            return true;
    }
    return false;
}

class RtfStripper
{
public:
    explicit RtfStripper(const QString& rtf)
        : m_rtf(rtf)
    {
    }

    QString run()
    {
        const int n = m_rtf.size();
        int skipDepth = -1; // depth at which a hidden group started, -1 when none
        int depth = 0;
        bool groupStart = false;
        QVector<int> ucStack{1};
        int pendingFallback = 0;
        for (int i = 0; i < n;) {
            const QChar c = m_rtf.at(i);
            if (c == QLatin1Char('{')) {
                flushBytes();
                ++depth;
                ucStack.append(ucStack.last());
                groupStart = true;
                ++i;
                continue;
            }
            if (c == QLatin1Char('}')) {
                flushBytes();
                if (skipDepth == depth)
                    skipDepth = -1;
                --depth;
                if (ucStack.size() > 1)
                    ucStack.removeLast();
                groupStart = false;
                pendingFallback = 0;
                ++i;
                continue;
            }
            const bool wasGroupStart = groupStart;
            groupStart = false;
            if (c == QLatin1Char('\\') && i + 1 < n) {
                const QChar next = m_rtf.at(i + 1);
                if (next.isLetter() && next.unicode() < 128) {
                    int j = i + 1;
                    while (j < n && m_rtf.at(j).unicode() < 128 && m_rtf.at(j).isLetter())
                        ++j;
                    const QString word = m_rtf.mid(i + 1, j - i - 1);
                    int k = j;
                    if (k < n && m_rtf.at(k) == QLatin1Char('-'))
                        ++k;
                    while (k < n && m_rtf.at(k).isDigit())
                        ++k;
                    const bool hasParam = k > j;
                    const int param = hasParam ? m_rtf.mid(j, k - j).toInt() : 0;
                    if (k < n && m_rtf.at(k) == QLatin1Char(' '))
                        ++k;
                    i = k;
                    if (skipDepth >= 0)
                        continue;
                    if (wasGroupStart && isHiddenDestination(word)) {
                        flushBytes();
                        skipDepth = depth;
                        continue;
                    }
                    if (word == QLatin1String("ansicpg"))
                        m_codePage = param;
                    if (word == QLatin1String("uc") && hasParam) {
                        ucStack.last() = param;
                    } else if (word == QLatin1String("u") && hasParam) {
                        flushBytes();
                        m_out.append(QChar(ushort(param < 0 ? param + 65536 : param)));
                        pendingFallback = ucStack.last();
                    } else if (word == QLatin1String("par") || word == QLatin1String("line") ||
                               word == QLatin1String("row")) {
                        flushBytes();
                        m_out.append(QLatin1Char('\n'));
                    } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
                        flushBytes();
                        m_out.append(QLatin1Char('\t'));
                    }
                    continue;
                }
                if (next == QLatin1Char('*') && wasGroupStart) {
                    skipDepth = skipDepth >= 0 ? skipDepth : depth;
                    i += 2;
                    continue;
                }
                if (next == QLatin1Char('\'') && i + 3 < n) {
                    bool ok = false;
                    const int byte = m_rtf.mid(i + 2, 2).toInt(&ok, 16);
                    i += 4;
                    if (skipDepth >= 0)
                        continue;
                    if (pendingFallback > 0) {
                        --pendingFallback;
                        continue;
                    }
                    if (ok)
                        m_bytes.append(char(byte));
                    continue;
                }
                i += 2;
                if (skipDepth >= 0)
                    continue;
                if (pendingFallback > 0) {
                    --pendingFallback;
                    continue;
                }
                flushBytes();
                if (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}'))
                    m_out.append(next);
                else if (next == QLatin1Char('~'))
                    m_out.append(QLatin1Char(' '));
                else if (next == QLatin1Char('_'))
                    m_out.append(QLatin1Char('-'));
                else if (next == QLatin1Char('\n') || next == QLatin1Char('\r'))
                    m_out.append(QLatin1Char('\n'));
                continue;
            }
            ++i;
            if (skipDepth >= 0 || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                continue;
            if (pendingFallback > 0) {
                --pendingFallback;
                continue;
            }
            flushBytes();
            m_out.append(c);
        }
        flushBytes();
        return m_out;
    }

private:
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        if (m_codePage == 936) {
            QStringDecoder decoder("GBK");
            if (decoder.isValid()) {
                m_out.append(decoder.decode(m_bytes));
                m_bytes.clear();
                return;
            }
        }
        m_out.append(QString::fromLatin1(m_bytes));
        m_bytes.clear();
    }

    const QString& m_rtf;
    QString m_out;
    QByteArray m_bytes;
    int m_codePage = 0;
};

} // namespace

QString bodyPlainText(const QString& body)
{
    if (!body.startsWith(QLatin1String("{\\rtf")))
        return body;
    return RtfStripper(body).run();
}

} // namespace store
