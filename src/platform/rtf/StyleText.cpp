#include "platform/rtf/StyleText.h"

namespace rtf {

QString styleForQt(QStringView css, qsizetype* searched)
{
    QString out;
    out.reserve(css.size() + 64);
    qsizetype looked = 0;
    // Where the next comment's end is, found once for all the openings before it: none past the last.
    qsizetype close = 0;
    for (qsizetype i = 0; i < css.size(); ++i) {
        if (css[i] != u'<') {
            out += css[i];
            continue;
        }
        if (!css.sliced(i).startsWith(u"<!--")) {
            out += QLatin1String("\\00003c");
            continue;
        }
        if (close >= 0 && close < i + 4) {
            close = css.indexOf(u"-->", i + 4);
            looked += (close >= 0 ? close + 3 : css.size()) - (i + 4);
        }
        if (close >= 0) {
            out += css.sliced(i, close + 3 - i);
            i = close + 2;
        } else {
            i += 3;
        }
    }
    if (searched)
        *searched = looked;
    return out;
}

} // namespace rtf
