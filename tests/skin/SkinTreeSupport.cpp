/*
 * Helpers of the element-tree tests: ScopedTables replaces the style, string and font-pool
 * singletons for a test's lifetime, and the pump functions drain this thread's message queue,
 * PumpUntilIdle stopping once it stays quiet. MakeLayout loads a layout through one static creator
 * that adds linear layouts. Canvas wraps a top-down 32-bit DIB selected into a memory DC and reads
 * its pixels back after flushing GDI. SaveBitmapPng writes a bitmap through the GDI+ PNG encoder,
 * and Canvas::SavePng goes through it.
 */
#include "SkinTreeSupport.h"

#include <algorithm>

// GDI+ headers expect these two in the global namespace.
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include "skin/element/CVxDialog.h"
#include "skin/element/VxLinearLayout.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxString.h"
#include "skin/style/VxStyleTable.h"

namespace skintree {

ScopedTables::ScopedTables(const std::string& styles, const std::string& strings,
                           const std::wstring& face) {
    auto styleTable = std::make_unique<VxStyleTable>();
    styleTable->LoadDocuments({styles});
    VxStyleTable::SetInstance(std::move(styleTable));
    auto stringTable = std::make_unique<VxString>();
    stringTable->LoadDocuments({strings});
    VxString::SetInstance(std::move(stringTable));
    auto pool = std::make_unique<VxFontPool>();
    // An empty face leaves the pool's own default font in place.
    if (!face.empty())
        pool->SetDefaultFont(face, -12);
    VxFontPool::SetInstance(std::move(pool));
}

ScopedTables::~ScopedTables() {
    VxStyleTable::SetInstance(nullptr);
    VxString::SetInstance(nullptr);
    VxFontPool::SetInstance(nullptr);
}

std::unique_ptr<CVxWindow> TestCreator::CreateControl(std::string_view name) {
    if (name == "linearlayout")
        return std::make_unique<VxWin::VxLinearLayout>();
    return nullptr;
}

void PumpOnce() {
    MSG msg;
    // Removes messages for every window of this thread until the queue is empty, so messages
    // posted while dispatching are handled in the same round.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntilIdle(DWORD ms) {
    // Timers repeat while a window lives: not work left over.
    constexpr DWORD kBusy = QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE;
    int idleRounds = 0;
    return PumpUntil(
        [&] {
            // The high word of GetQueueStatus lists the kinds of message now queued; any busy kind
            // resets the count, so after busy, quiet, quiet the third check returns true.
            idleRounds = (HIWORD(::GetQueueStatus(QS_ALLINPUT)) & kBusy) == 0 ? idleRounds + 1 : 0;
            return idleRounds >= 2;
        },
        ms);
}

std::unique_ptr<VxLayout> MakeLayout(const std::string& xml) {
    // One creator, built on first use, serves every layout; a failed load returns null.
    static TestCreator s_creator;
    auto layout = std::make_unique<VxLayout>();
    if (!layout->Load(xml, &s_creator))
        return nullptr;
    return layout;
}

CVxWindow* Find(const VxLayout& layout, UINT id) {
    return layout.FindElementById(id);
}

Canvas::Canvas(int width, int height) : m_nWidth(width), m_nHeight(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top and a pixel sits at y * width
    // + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pBits = static_cast<DWORD*>(bits);
    m_hdc = ::CreateCompatibleDC(nullptr);
    // The bitmap that came with the DC is kept so the destructor can select it back before
    // deleting this one.
    m_hOld = ::SelectObject(m_hdc, m_hBitmap);
    ::SetBkMode(m_hdc, TRANSPARENT);
}

Canvas::~Canvas() {
    ::SelectObject(m_hdc, m_hOld);
    ::DeleteDC(m_hdc);
    ::DeleteObject(m_hBitmap);
}

void Canvas::Clear(COLORREF cr) {
    // DIB pixels are 0xAARRGGBB while COLORREF is 0x00BBGGRR, so the channels swap: RGB(255, 0,
    // 0), which is 0x000000FF, is stored as 0x00FF0000.
    const DWORD pixel = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    std::fill(m_pBits, m_pBits + m_nWidth * m_nHeight, pixel);
}

// GDI may batch drawing calls; flushing first makes them visible in the bits before the channels
// are swapped back.
COLORREF Canvas::At(int x, int y) const {
    ::GdiFlush();
    const DWORD pixel = m_pBits[y * m_nWidth + x];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

BYTE Canvas::AlphaAt(int x, int y) const {
    ::GdiFlush();
    return static_cast<BYTE>(m_pBits[y * m_nWidth + x] >> 24);
}

int Canvas::CountNot(const RECT& rc, COLORREF background) const {
    int count = 0;
    // rc is not clipped to the canvas; it must lie inside it.
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) count += At(x, y) != background ? 1 : 0;
    }
    return count;
}

int Canvas::Count(const RECT& rc, COLORREF cr) const {
    int count = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) count += At(x, y) == cr ? 1 : 0;
    }
    return count;
}

bool Canvas::SavePng(const std::wstring& path) const {
    ::GdiFlush();
    return SaveBitmapPng(m_hBitmap, path);
}

bool SaveBitmapPng(HBITMAP hBitmap, const std::wstring& path) {
    if (!VxImageCache::Instance().IsGdiplusStarted())
        return false;
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    const CLSID* png = nullptr;
    for (UINT i = 0; i < count; ++i) {
        // There is no break, so the last encoder with the PNG MIME type is used.
        if (std::wstring(encoders[i].MimeType) == L"image/png")
            png = &encoders[i].Clsid;
    }
    if (png == nullptr)
        return false;
    // Saved opaque: GDI leaves alpha 0 in the pixels it draws.
    Gdiplus::Bitmap bitmap(hBitmap, nullptr);
    return bitmap.Save(path.c_str(), png, nullptr) == Gdiplus::Ok;
}

}  // namespace skintree
