#pragma once

namespace pictures {

// Qt's readers refuse a picture past an allocation limit of their own, one setting for the whole program (128 MB
// as it starts, which a 50-megapixel photo passes), and tell some kinds (XBM) only by decoding them whole. Were it
// raised by the first large picture read, a picture refused before would be taken after. Each of our readings sets
// it while it reads, to the memory of a document's pictures, and puts back what was there: our own limits, asked
// first, decide, and Qt's stays a second guard that no earlier reading has moved.
class QtReadingLimit
{
public:
    QtReadingLimit();
    ~QtReadingLimit();
    QtReadingLimit(const QtReadingLimit&) = delete;
    QtReadingLimit& operator=(const QtReadingLimit&) = delete;

private:
    int m_before;
};

} // namespace pictures
