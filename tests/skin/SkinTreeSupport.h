#pragma once
// Shared pieces of the element-tree and layout tests: process-wide tables
// replaced for a test, a creation callback for the kinds the tests use, a
// layout built from text, and a 32-bit memory canvas with pixel access.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/TestEnv.h"
#include "skin/element/CVxWindow.h"
#include "skin/element/IVxControlCreator.h"
#include "skin/host/VxLayout.h"

namespace skintree {

// Style classes, strings and a font pool of this test; the process-wide
// instances come back fresh after it.
class ScopedTables {
public:
    // face: default face of the font pool ("宋体" when empty, no YaHei correction).
    explicit ScopedTables(const std::string& styles = "<style/>",
                          const std::string& strings = "<string/>", const std::wstring& face = L"");
    ~ScopedTables();
    ScopedTables(const ScopedTables&) = delete;
    ScopedTables& operator=(const ScopedTables&) = delete;
};

// Knows "linearlayout", the one container the tree adds to the built-ins.
class TestCreator : public IVxControlCreator {
public:
    std::unique_ptr<CVxWindow> CreateControl(std::string_view name) override;
};

// Handles the messages queued for this thread, once round.
void PumpOnce();
// Handles this thread's messages until `done` holds (checked after each
// round); false when it did not within `ms` (scaled by TORVA_TIME_SCALE).
template <typename Condition>
bool PumpUntil(Condition done, DWORD ms = 3000) {
    return testenv::WaitUntil(
        [&] {
            PumpOnce();
            return done();
        },
        ms, 10);
}
// Handles this thread's messages until its queue holds no input, posted
// message or paint after two rounds in a row (Wine reads pending X events
// into the queue when asked); false when that did not come within `ms`.
bool PumpUntilIdle(DWORD ms = 3000);

// A layout from text; failures are reported by the test.
std::unique_ptr<VxLayout> MakeLayout(const std::string& xml);

// The element of that id in the layout (asserting it exists is the caller's job).
CVxWindow* Find(const VxLayout& layout, UINT id);

// A top-down 32-bit DIB selected into a memory DC.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_hdc; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // Fills everything with the colour (alpha 0).
    void Clear(COLORREF cr);
    // Colour of one pixel, without alpha.
    COLORREF At(int x, int y) const;
    BYTE AlphaAt(int x, int y) const;
    // Pixels in rc whose colour differs from `background`.
    int CountNot(const RECT& rc, COLORREF background) const;
    // Pixels in rc of exactly that colour.
    int Count(const RECT& rc, COLORREF cr) const;
    // Saves the canvas as a PNG file (GDI+ must be running).
    bool SavePng(const std::wstring& path) const;

private:
    int m_nWidth;
    int m_nHeight;
    HDC m_hdc = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
};

// Saves a 32-bit bitmap as PNG through GDI+.
bool SaveBitmapPng(HBITMAP hBitmap, const std::wstring& path);

}  // namespace skintree
