#pragma once

#include "platform/base/Result.h"

#include <QImage>
#include <QPoint>

#include <functional>

namespace documents {

// The screens as they were when the capture began: one picture of the whole virtual desktop, and where its
// top-left pixel lies in global coordinates.
struct FrozenDesktop
{
    QImage image;
    QPoint origin;
};

enum class GrabError {
    Unsupported, // the platform does not let programs read the screen (Wayland, offscreen)
    Failed       // it should have, but a screen gave no picture
};

using DesktopGrab = base::Result<FrozenDesktop, GrabError>;
using DesktopGrabber = std::function<DesktopGrab()>;

// Grabs every screen into one picture. Only the X11 platform reads the real screen: elsewhere Qt hands back
// its own windows or nothing, which would capture the wrong thing, so those are refused.
DesktopGrab grabDesktop();

} // namespace documents
