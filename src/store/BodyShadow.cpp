#include "BodyShadow.h"

#include "PlainText.h"

namespace store {

QString bodyPlainText(const QString& body)
{
    return rtf::PlainText(body);
}

} // namespace store
