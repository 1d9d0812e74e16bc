#pragma once

#include "platform/base/Result.h"

#include <QtGlobal>

namespace controls {

// A colour as red + 256 x green + 65536 x blue. Negative values are not colours: the background
// marker, or a system colour number counted up from it.
using ColourValue = qint32;

inline constexpr ColourValue BackgroundMarker = ColourValue(0x80000000u);
inline constexpr ColourValue systemColourValue(int number)
{
    return ColourValue(0x80000000u + quint32(number));
}
inline constexpr ColourValue ButtonFaceColour = systemColourValue(15);

// Ternary raster-operation codes, as the copy members take them.
inline constexpr quint32 SRCCOPY = 0x00CC0020;
inline constexpr quint32 SRCPAINT = 0x00EE0086;
inline constexpr quint32 SRCAND = 0x008800C6;
inline constexpr quint32 SRCINVERT = 0x00660046;
inline constexpr quint32 SRCERASE = 0x00440328;
inline constexpr quint32 NOTSRCCOPY = 0x00330008;
inline constexpr quint32 NOTSRCERASE = 0x001100A6;
inline constexpr quint32 MERGEPAINT = 0x00BB0226;
inline constexpr quint32 DSTINVERT = 0x00550009;
inline constexpr quint32 BLACKNESS = 0x00000042;
inline constexpr quint32 WHITENESS = 0x00FF0062;
inline constexpr quint32 PATCOPY = 0x00F00021;

enum Measurement : int { Measurement_Twips = 0, Measurement_Pixels = 1 };

enum ImageType : int { Image_Bitmap = 0, Image_Icon = 1, Image_Cursor = 2 };

enum GradientDirection : int { Gradient_TopToBottom = 0, Gradient_LeftToRight = 1 };

enum FlipOrientation : int { Flip_Horizontal = 0, Flip_Vertical = 1 };

enum RotateDirection : int { Rotate_Clockwise = 0, Rotate_Anticlockwise = 1, Rotate_HalfTurn = 2 };

enum TextAlignment : int { Align_Left = 1, Align_Centre = 2, Align_Right = 3 };

// Brush styles and hatches of DrawRect and DrawRoundRect.
enum BrushStyle : int { Brush_Solid = 0, Brush_Hollow = 1, Brush_Hatched = 2 };

enum StretchMode : int {
    Stretch_BlackOnWhite = 1,
    Stretch_WhiteOnBlack = 2,
    Stretch_ColourOnColour = 3,
    Stretch_Halftone = 4
};

// What AdjustColour keeps for the surface, after its range checks.
struct ColourAdjustment
{
    int flags = 0;
    int illuminant = 6;
    int redGamma = 10000;
    int greenGamma = 10000;
    int blueGamma = 10000;
    int referenceBlack = 0;
    int referenceWhite = 10000;
    int contrast = 0;
    int brightness = 0;
    int colourfulness = 0;
    int redGreenTint = 0;

    friend bool operator==(const ColourAdjustment&, const ColourAdjustment&) = default;
};

enum class BitmapError {
    InvalidArgument, // a size, amount or extent the member cannot work with; nothing was drawn
    LoadFailed,      // the file could not be read as an image of the asked type
    WriteFailed,     // the file could not be written
    Refused,         // the platform refused a screen or window capture
};

using BitmapResult = base::Result<void, BitmapError>;

} // namespace controls
