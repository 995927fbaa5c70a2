/*
 * Declares just enough of the Gdiplus namespace for the skin code to compile and run: mode enums,
 * point and rectangle value types, and Image, Bitmap and Graphics classes. Image carries only the
 * width and height it was built with, and Bitmap reuses that constructor, turning its signed sizes
 * into UINT and dropping stride, format and pixels. Graphics can be built on a device context or
 * on an image but keeps neither. FromFile answers null, so the only pictures are ones constructed
 * in code.
 */
#pragma once
// The few GDI+ types the skins name. A picture is a fake of a given size: the
// skins' parse and draw arithmetic runs on its width and height, and every
// draw call is a no-op that succeeds.
#include <windows.h>

namespace Gdiplus {
enum Status { Ok = 0, GenericError = 1, InvalidParameter = 2 };
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };
enum RotateFlipType { RotateNoneFlipNone = 0 };
enum InterpolationMode {
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBicubic = 7
};
enum PixelOffsetMode { PixelOffsetModeHalf = 4 };
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeHighQuality = 2 };
enum WrapMode { WrapModeTile = 0, WrapModeTileFlipXY = 3 };
typedef INT PixelFormat;
#define PixelFormat32bppPARGB 0x000E200B

struct Point {
    Point() = default;
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X = 0, Y = 0;
};
// Origin plus width and height, unlike RECT's two corners.
struct Rect {
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
    INT X = 0, Y = 0, Width = 0, Height = 0;
};
struct RectF {
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    REAL X = 0, Y = 0, Width = 0, Height = 0;
};
// Left uninitialized; the stubs that take it never read it.
struct ColorMatrix {
    REAL m[5][5];
};
class ImageAttributes {
public:
    Status SetWrapMode(WrapMode) { return Ok; }
    Status SetColorMatrix(const ColorMatrix*) { return Ok; }
};
class GraphicsPath {
public:
    Status AddPie(REAL, REAL, REAL, REAL, REAL, REAL) { return Ok; }
    Status AddRectangle(const RectF&) { return Ok; }
};

class Image {
public:
    Image(UINT width, UINT height) : m_width(width), m_height(height) {}
    virtual ~Image() = default;
    static Image* FromFile(const WCHAR*) { return nullptr; }
    UINT GetWidth() const { return m_width; }
    UINT GetHeight() const { return m_height; }
    Status GetLastStatus() const { return Ok; }
    Status RotateFlip(RotateFlipType) { return Ok; }

private:
    UINT m_width;
    UINT m_height;
};
class Bitmap : public Image {
public:
    using Image::Image;
    // A negative width or height becomes a very large UINT through the cast.
    Bitmap(INT width, INT height, INT, PixelFormat, BYTE*)
        : Image(static_cast<UINT>(width), static_cast<UINT>(height)) {}
};

class Graphics {
public:
    explicit Graphics(HDC) {}
    explicit Graphics(Image*) {}
    Status GetLastStatus() const { return Ok; }
    Status SetInterpolationMode(InterpolationMode) { return Ok; }
    Status SetPixelOffsetMode(PixelOffsetMode) { return Ok; }
    Status SetCompositingMode(CompositingMode) { return Ok; }
    Status SetSmoothingMode(SmoothingMode) { return Ok; }
    Status SetClip(const GraphicsPath*) { return Ok; }
    // Takes any argument list, so every DrawImage overload the skins call compiles and answers Ok.
    template <typename... Args>
    Status DrawImage(Image*, Args...) {
        return Ok;
    }
};
}  // namespace Gdiplus
