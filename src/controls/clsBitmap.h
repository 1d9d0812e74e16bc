#pragma once

#include "controls/BitmapTypes.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <optional>

class QWidget;

namespace controls {

// An off-screen drawing surface with an area and a background colour, and the drawing, blending,
// turning and screen helpers that work on it. The surface is a 32-bit RGB image; other images
// ("device contexts" of the members) are passed as QImage pointers, null standing for none.
// Positions and sizes are pixels unless a member takes a Measurement; twips are 15 to the pixel.
class clsBitmap
{
public:
    clsBitmap();

    // --- Surface, area and pictures -------------------------------------------------------------

    // A new surface filled with `colour` whose area ends at `width`, `height` (the size while Left
    // and Top are 0); `colour` becomes the background colour.
    void SetBitmap(int height, int width, ColourValue colour = ButtonFaceColour);
    // The image file becomes the surface at its own size; the ending .bmp, .ico or .cur picks the
    // type, otherwise `type` does. On failure the object is unchanged.
    BitmapResult LoadBitmap(const QString& fileName, ImageType type = Image_Bitmap);
    // A new surface of the given size (negative: the area's) with the old picture copied from
    // (Left, Top), or stretched into it.
    void ReSize(int width = -1, int height = -1, bool stretch = false);
    void SizeToBitmap(const QImage* bitmap = nullptr, bool stretch = false);
    void Cls();
    // A negative height means AreaBottom and a negative width AreaRight (not the area's size).
    void Paint(QImage* dest, int destX = 0, int destY = 0, int height = -1, int width = -1, int sourceX = 0,
               int sourceY = 0, quint32 paintMode = SRCCOPY) const;
    void PaintFrom(const QImage* source, int srcWidth = -1, int srcHeight = -1, int srcLeft = 0, int srcTop = 0,
                   int destLeft = 0, int destTop = 0, int destWidth = -1, int destHeight = -1,
                   quint32 paintMode = SRCCOPY);
    // Writes the surface as a Windows bitmap file; ".bmp" is appended unless the name ends so.
    BitmapResult Save(const QString& fileName) const;
    static QString SupportedFormats() { return QStringLiteral("*.bmp"); }
    // A new surface of the picture's size, filled with the button face and the picture drawn on it.
    void PictureTohDc(const QPixmap& picture);

    ColourValue BackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(ColourValue colour);
    QImage* hdc() { return &m_surface; }
    const QImage* hdc() const { return &m_surface; }
    int Width() const { return m_areaRight - m_left; }
    void setWidth(int width) { ReSize(width, -1, false); }
    int Height() const { return m_areaBottom - m_top; }
    void setHeight(int height) { ReSize(-1, height, false); }
    int Left() const { return m_left; }
    void setLeft(int left);
    int Top() const { return m_top; }
    void setTop(int top);
    QPixmap Picture() const;
    void setPicture(const QPixmap& picture);
    QIcon Icon() const;

    // --- Blending and colours --------------------------------------------------------------------

    // Stores the colour adjustment that halftone stretches would use; values out of range are
    // replaced by their defaults.
    void AdjustColour(int negative = 0, int illuminant = 6, int redGamma = 10000, int greenGamma = 10000,
                      int blueGamma = 10000, int roundToBlackAt = 0, int roundToWhiteFrom = 10000, int contrast = 0,
                      int brightness = 0, int colourfulness = 0, int redGreenTint = 0);
    ColourAdjustment colourAdjustment() const { return m_adjustment; }
    // A surface once in halftone mode keeps it.
    void SetStretchMode(int mode = Stretch_ColourOnColour);
    int stretchMode() const { return m_stretchMode; }
    // Picture 2 over picture 1 at a constant opacity, into the surface. Fails for an amount whose
    // product with 255 lies outside 0 to 255, before anything is drawn.
    BitmapResult WinBlend(const QImage* pic1, const QImage* pic2, int destX = 0, int destY = 0, int width = -1,
                          int height = -1, int pic1X = 0, int pic1Y = 0, int pic2X = 0, int pic2Y = 0,
                          float blendAmount = 0.5f, Measurement measurement = Measurement_Pixels);
    // Pixel by pixel into `dest`: 0 or less gives source 1, 1 or more source 2. With a mask, pure white
    // mask pixels take source 2 and all others source 1.
    void BFAlphaBlend(QImage* dest, const QImage* src1, const QImage* src2, int destX, int destY, int width, int height,
                      int src1X, int src1Y, int src2X, int src2Y, float blendAmount = 0.5f,
                      const QImage* mask = nullptr, Measurement measurement = Measurement_Pixels);
    // The foreground texture where the mask is black, the background where it is white; -32768 as a
    // position stands for Left or Top, as a mask size for the area's.
    void MergeBitmaps(const QImage* textureBack, const QImage* textureFore, const QImage* mask, int destX = -32768,
                      int destY = -32768, int textureBackX = -32768, int textureBackY = -32768,
                      int textureForeX = -32768, int textureForeY = -32768, int maskX = -32768, int maskY = -32768,
                      int maskWidth = -32768, int maskHeight = -32768, Measurement measurement = Measurement_Pixels);
    // Lines from the start colour to the finish colour. A line width of 0 draws one-pixel lines, as
    // a pen of width 0 does; a zero extent or an unknown direction fails before anything is drawn.
    BitmapResult Gradient(ColourValue startColour, ColourValue finishColour, int left, int top, int width, int height,
                          GradientDirection direction = Gradient_TopToBottom, quint8 lineWidth = 1);
    static ColourValue FromRGB(quint8 red, quint8 green, quint8 blue);
    // Outputs that are not wanted may be null; they are left unchanged for a value that is no colour.
    static void GetRGB(ColourValue colour, int* red = nullptr, int* green = nullptr, int* blue = nullptr);
    static ColourValue GetSystemColour(ColourValue index);

    // --- Mirroring and turning -------------------------------------------------------------------

    void FlipBitmap(int destX, int destY, int width, int height, const QImage* source, int sourceX, int sourceY,
                    FlipOrientation orientation = Flip_Horizontal, Measurement measurement = Measurement_Pixels);
    void RotateBitmap(const QImage* source, RotateDirection rotate, int destX, int destY, int sourceX, int sourceY,
                      int width, int height, Measurement measurement = Measurement_Pixels);

    // --- Drawing and text ------------------------------------------------------------------------

    // Top before left, height before width. `target` null means the surface.
    void DrawRect(ColourValue colour = BackgroundMarker, int top = 0, int left = 0, int height = -1, int width = -1,
                  Measurement measurement = Measurement_Pixels, int style = Brush_Solid, int pattern = 8,
                  QImage* target = nullptr);
    void DrawRoundRect(ColourValue colour, int left, int top, int right, int bottom, int edgeRadius,
                       Measurement measurement = Measurement_Pixels, int style = Brush_Solid, int pattern = 8,
                       QImage* target = nullptr);
    void Invert(int x = -32768, int y = -32768, int width = -1, int height = -1);
    void DrawLine(int x1, int y1, int x2, int y2, ColourValue colour = 0, int width = 1,
                  Measurement measurement = Measurement_Pixels);
    // One polygon through the points of the two lists, alternate filling; lists of different lengths
    // draw nothing.
    void DrawPoly(const QList<int>& xs, const QList<int>& ys, ColourValue fillColour = 0, ColourValue borderColour = 0,
                  int borderWidth = 1, Measurement measurement = Measurement_Pixels);
    // An ellipse about the centre; the width's axis lies level at the default tilt of 90 degrees.
    // A width that leaves no outline (0 or less) fails and draws nothing.
    BitmapResult DrawEllipse(int centerX, int centerY, int height, int width, int tiltAngle = 90,
                             ColourValue colour = 0, int thickness = 1, bool isHollow = true,
                             Measurement measurement = Measurement_Pixels);
    void DrawString(const QString& text, int top, int left, int height, int width, const QFont& format,
                    ColourValue colour = 0, TextAlignment alignment = Align_Centre, int angle = 0,
                    Measurement measurement = Measurement_Pixels);
    static int GetTextHeight(const QFont& format);
    // The point size at which `text` fits the box; sets the font's size to 8. No font gives 0.
    static int GetFontPointSize(QFont* details, const QString& text = QStringLiteral("W"), int height = 0,
                                int width = 0, Measurement measurement = Measurement_Pixels);
    static int GetAngle(int x1, int y1, int x2, int y2);
    static float Slope(int x1, int y1, int x2, int y2);

    // --- Screen, window, keyboard and cursor -------------------------------------------------------

    void FlashWindow(QWidget* window, int times = 6, int intervalTicks = 400, bool invert = true);
    // No notification-area window to animate towards here: the window is only hidden or shown.
    void TitleToTray(QWidget* window);
    void TrayToTitle(QWidget* window);
    // One window at a time has its painting suspended, as the platform allows.
    void LockWindow(QWidget* window);
    void UnLockWindow();
    static quint32 GetTick();
    bool IsFormActive(const QWidget* window) const;
    QWidget* GetActivehWnd() const;
    void HideMouse();
    void ShowMouse();
    int GetKeyCode(int keyState = 1);
    void Pause(int ticks, bool sleep = false);
    void GetScreenRes(int& width, int& height) const;
    bool MouseKeyPressed(int virtualKey);
    BitmapResult GetScreenShot(int screenX = 0, int screenY = 0, int destWidth = -1, int destHeight = -1, int destX = 0,
                               int destY = 0, Measurement measurement = Measurement_Pixels);
    BitmapResult GetWindowSnapShot(QWidget* window);
    void SetBmpToMenu(QWidget* window, int topPos, int subPos1, int subPos2 = -1, int subPos3 = -1,
                      const QImage* image = nullptr);
    void MousePosition(int& x, int& y) const;

private:
    static QImage createSurface(int width, int height, const QColor& fill);
    void adoptSurface(QImage surface, std::optional<QColor> hatchBackground);
    QColor resolvedColour(ColourValue colour) const;
    static void fillRect(QImage& target, const QRect& rect, const QColor& colour, int style, int pattern,
                         std::optional<QColor> hatchBackground);
    bool smoothStretch() const { return m_stretchMode == Stretch_Halftone; }

    QImage m_surface;
    int m_left = 0;
    int m_top = 0;
    int m_areaRight = 0;
    int m_areaBottom = 0;
    ColourValue m_backgroundColour = 0;
    int m_stretchMode = Stretch_BlackOnWhite;
    ColourAdjustment m_adjustment;
    // Hatched brushes paint their gaps in this colour until text drawing makes the background
    // transparent.
    std::optional<QColor> m_hatchBackground;
};

} // namespace controls
