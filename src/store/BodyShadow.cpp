#include "store/BodyShadow.h"

#include "platform/rtf/PlainText.h"

namespace store {

QString bodyPlainText(const QString& body)
{
    return rtf::PlainText(body);
}

} // namespace store
