#pragma once

#include "platform/base/Result.h"

namespace ribbon {

// Why a building call or a theme load was refused; the ribbon itself never shows a message.
enum class RibbonError {
    TableFull,     // the table already holds its capacity of entries
    NoImageList,   // a picture was asked for before the host gave its image list
    NoSuchPicture, // the picture number is not an item of the host's image list
    ThemePictureMissing,
};

using RibbonResult = base::Result<void, RibbonError>;

} // namespace ribbon
