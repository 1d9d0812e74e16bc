#include "platform/pictures/QtReadingLimit.h"

#include "platform/pictures/PictureLimits.h"

#include <QImageReader>

namespace pictures {

QtReadingLimit::QtReadingLimit()
    : m_before(QImageReader::allocationLimit())
{
    // Qt counts every pixel at four bytes or more; the largest picture our limits allow fits.
    QImageReader::setAllocationLimit(int(limits::MaxDocumentPictureBytes >> 20));
}

QtReadingLimit::~QtReadingLimit()
{
    QImageReader::setAllocationLimit(m_before);
}

} // namespace pictures
