#pragma once

namespace rtf {

// What a read of a body had to leave out first.
enum class ReadShortfall {
    None,
    CutShort,      // the text ends before its groups are closed, or its data runs past the end
    NestedTooDeep, // groups nested past the depth limit were skipped
    TableTooLarge, // fonts or colours past the table limits were ignored
    Pictures,      // pictures that could not be shown were left out
};

} // namespace rtf
