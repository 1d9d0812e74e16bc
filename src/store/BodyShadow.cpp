/*
 * Turns a stored rich-text body, given as text or as UTF-8, into the plain text that search uses.
 */
#include "store/BodyShadow.h"

#include "platform/rtf/PlainText.h"

namespace store {

QString bodyPlainText(const QString& body)
{
    return rtf::PlainText(body);
}

QString bodyPlainText(QByteArrayView utf8)
{
    return rtf::PlainText(utf8);
}

} // namespace store
