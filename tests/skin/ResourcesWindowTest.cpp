// Resources on a real display: the hidden DPI window of a supported process,
// and the program's Chinese texts drawn with the pool's fonts on screen.
// Screenshot: <build>/artifacts/skin_resources/chinese_text.png.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "SkinTreeSupport.h"
#include "common/TestEnv.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"

namespace {

// The window's place on screen; grab copies exactly this rectangle back from the screen.
constexpr int kLeft = 60;
constexpr int kTop = 60;
constexpr int kWidth = 520;
constexpr int kHeight = 150;

struct Line {
    int stringId;
    WORD font;
};
const Line kLines[] = {
    {1001, 0x0004}, {20017, 0x0600}, {20022, 0x0000}, {20040, 0x0000}, {30011, 0x0200}};

// On each WM_PAINT it fills the window white and draws every line in its pool font, drawing a
// missing string as empty text.
LRESULT CALLBACK PaintTexts(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT all{0, 0, kWidth, kHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0x33, 0x37, 0x3D));
    // Selecting the default font first keeps the DC's original font, which is put back before
    // EndPaint.
    HGDIOBJ oldFont = ::SelectObject(dc, VxFontPool::Instance().GetDefaultFont());
    int y = 6;
    for (const Line& line : kLines) {
        ::SelectObject(dc, VxFontPool::Instance().GetFont(line.font, false));
        const wchar_t* text = VxString::Instance().GetString(line.stringId);
        RECT rc{8, y, kWidth - 8, y + 28};
        ::DrawTextW(dc, text ? text : L"", -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        y += 28;
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd, &ps);
    return 0;
}

// Each directory is created if missing; the failure when it already exists is ignored.
std::wstring ArtifactPath(const std::wstring& name) {
    const std::wstring dir = testenv::BinaryPath("artifacts");
    ::CreateDirectoryW(dir.c_str(), nullptr);
    ::CreateDirectoryW((dir + L"\\skin_resources").c_str(), nullptr);
    return dir + L"\\skin_resources\\" + name;
}

// A character drawn alone: missing glyphs all draw the same box.
std::vector<COLORREF> DrawAlone(wchar_t character, HFONT font) {
    // White 40x40 canvas with the glyph at (4,4). GdiFlush finishes the pending GDI drawing before
    // the pixels are read.
    skintree::Canvas canvas(40, 40);
    canvas.Clear(RGB(255, 255, 255));
    HGDIOBJ old = ::SelectObject(canvas.Dc(), font);
    ::SetBkMode(canvas.Dc(), TRANSPARENT);
    ::TextOutW(canvas.Dc(), 4, 4, &character, 1);
    ::SelectObject(canvas.Dc(), old);
    ::GdiFlush();
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) pixels.push_back(canvas.At(x, y));
    return pixels;
}

TEST(ResourcesOnDisplay, SupportedProcessGetsItsHiddenDpiWindow) {
    // The executable's name, "dpiwindow", is in the semicolon-separated list of supported
    // processes, so Initialise creates a hidden window whose class is that name plus the suffix.
    skintest::ScopedOwnExe exe(L"dpiwindow");
    VxDpiConfig config;
    config.strSupportProcess = L"setup;dpiwindow";
    VxDpiSettings settings(config, VxDpiSystem::Real());
    settings.Initialise();
    HWND window = ::FindWindowW(L"dpiwindow_hiddenDpiAwarenessWindow", nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(::IsWindowVisible(window));
    // The settings report 96 DPI, scale 1 and scaling off.
    EXPECT_EQ(96, settings.GetDpi());
    EXPECT_FLOAT_EQ(1.0f, settings.GetScale());
    EXPECT_FALSE(settings.IsScalingEnabled());
}

TEST(ResourcesOnDisplay, ChineseTextsDrawAsGlyphs) {
    // As at start-up: strings, then the default font from string 0.
    VxString::SetInstance(nullptr);
    VxFontPool::SetInstance(nullptr);
    ASSERT_TRUE(VxString::Instance().LoadStrings());
    const wchar_t* face = VxString::Instance().GetString(0);
    ASSERT_NE(nullptr, face);
    VxFontPool::Instance().SetDefaultFont(face, -12);

    // Two different characters in the same font must differ pixel by pixel; identical pixels mean
    // both drew the same missing-glyph box.
    const std::vector<COLORREF> agree =
        DrawAlone(L'好', VxFontPool::Instance().GetFont(0x0600, false));
    const std::vector<COLORREF> of =
        DrawAlone(L'的', VxFontPool::Instance().GetFont(0x0600, false));
    EXPECT_NE(agree, of) << "two characters drew alike: the face has no Chinese glyphs";

    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintTexts;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinResourcesTextWindow";
    ::RegisterClassW(&wc);
    // A topmost popup keeps other windows from covering the area copied from the screen.
    HWND hwnd =
        ::CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, kLeft, kTop,
                          kWidth, kHeight, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);
    ::UpdateWindow(hwnd);
    // Pumping messages lets WM_PAINT run before the screen is read.
    ASSERT_TRUE(skintree::PumpUntilIdle());

    skintree::Canvas shot(kWidth, kHeight);
    const auto grab = [&] {
        HDC screen = ::GetDC(nullptr);
        ::BitBlt(shot.Dc(), 0, 0, kWidth, kHeight, screen, kLeft, kTop, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
    };
    // Until the last line painted has reached the screen.
    skintree::PumpUntil([&] {
        grab();
        // Band of the last line, 118..146: more than 40 non-white pixels means it has reached the
        // screen.
        return shot.CountNot(RECT{8, 6 + 28 * 4, kWidth - 8, 6 + 28 * 5}, RGB(255, 255, 255)) > 40;
    });
    ::DestroyWindow(hwnd);
    EXPECT_TRUE(shot.SavePng(ArtifactPath(L"chinese_text.png")));

    // Every line left ink on the white window.
    for (int line = 0; line < 5; ++line) {
        // Line n covers rows 6 + 28n to 6 + 28(n + 1), matching PaintTexts.
        RECT rc{8, 6 + 28 * line, kWidth - 8, 6 + 28 * (line + 1)};
        EXPECT_GT(shot.CountNot(rc, RGB(255, 255, 255)), 40) << "line " << line;
    }
    VxString::SetInstance(nullptr);
    VxFontPool::SetInstance(nullptr);
}

}  // namespace
