#pragma once

namespace documents {

// The pictures of pasted or dropped content that did not come in, counted where each stood, by why.
struct PicturesLeftOut
{
    int notFetched = 0;   // named by an address that is no file of this computer: nothing is fetched on a paste
    int unreadable = 0;   // not a picture that can be read, one the check refuses, or a file that may not be read
    int noRoom = 0;       // past the room the document's other pictures leave
    bool dropped = false; // brought by a drop rather than a paste

    int total() const { return notFetched + unreadable + noRoom; }
    bool operator==(const PicturesLeftOut&) const = default;
};

} // namespace documents
