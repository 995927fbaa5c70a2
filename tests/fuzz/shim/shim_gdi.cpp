// Bodies of the shim's window and drawing calls: there is no device and no
// window. Device contexts and GDI objects are tokens, except DIB sections,
// which are real zeroed memory so that code writing pixels is checked.
#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <set>

namespace {

// Turns a fixed number into a non-null handle that is never freed.
HGDIOBJ Token(uintptr_t value) {
    return reinterpret_cast<HGDIOBJ>(value);
}

// Live DIB sections: the handle is the pixel memory itself. Never destroyed:
// bitmaps of process-wide tables are deleted at exit after this file's statics.
std::set<void*>& Sections() {
    static auto* sections = new std::set<void*>();
    return *sections;
}

// Larger bitmaps fail, as CreateDIBSection does when memory runs short.
constexpr long long kMaxSectionPixels = 4LL * 1024 * 1024;

}  // namespace

// Backs a critical section with a recursive mutex, since a Win32 critical section may be
// re-entered by the thread holding it. Initialize must come before Enter and Leave, and Delete
// frees the mutex and nulls pImpl.
void InitializeCriticalSection(CRITICAL_SECTION* cs) {
    cs->pImpl = new std::recursive_mutex();
}
void EnterCriticalSection(CRITICAL_SECTION* cs) {
    static_cast<std::recursive_mutex*>(cs->pImpl)->lock();
}
void LeaveCriticalSection(CRITICAL_SECTION* cs) {
    static_cast<std::recursive_mutex*>(cs->pImpl)->unlock();
}
void DeleteCriticalSection(CRITICAL_SECTION* cs) {
    delete static_cast<std::recursive_mutex*>(cs->pImpl);
    cs->pImpl = nullptr;
}

BOOL CloseHandle(HANDLE) {
    return TRUE;
}
LONG RegCloseKey(HKEY) {
    return 0;
}
BOOL FreeLibrary(HMODULE) {
    return TRUE;
}
BOOL UnmapViewOfFile(const void*) {
    return TRUE;
}
// Frees memory only for handles that CreateDIBSection recorded. Any other non-null handle reports
// success without effect, and null reports failure.
BOOL DeleteObject(HGDIOBJ h) {
    auto found = Sections().find(h);
    if (found != Sections().end()) {
        std::free(*found);
        Sections().erase(found);
    }
    return h != nullptr;
}
BOOL DestroyIcon(HICON) {
    return TRUE;
}
BOOL DestroyWindow(HWND) {
    return TRUE;
}
HLOCAL LocalFree(HLOCAL) {
    return nullptr;
}
BOOL DeleteDC(HDC) {
    return TRUE;
}

// Every selection answers the same token as the previous object, so selecting it back later
// changes nothing.
HGDIOBJ SelectObject(HDC, HGDIOBJ) {
    return Token(0x100);
}
int SaveDC(HDC) {
    return 1;
}
BOOL RestoreDC(HDC, int) {
    return TRUE;
}
COLORREF SetTextColor(HDC, COLORREF) {
    return 0;
}
COLORREF GetTextColor(HDC) {
    return 0;
}
COLORREF SetBkColor(HDC, COLORREF) {
    return 0xFFFFFF;
}
int SetBkMode(HDC, int) {
    return OPAQUE;
}
int IntersectClipRect(HDC, int, int, int, int) {
    return 2;
}
int ExcludeClipRect(HDC, int, int, int, int) {
    return 2;
}
HGDIOBJ GetCurrentObject(HDC, UINT) {
    return Token(0x100);
}
// Answers only a query sized for LOGFONTW, with a zeroed font whose height is -12. Any other size,
// such as a BITMAP query, gets 0 and leaves out untouched.
int GetObjectW(HANDLE, int size, void* out) {
    if (out != nullptr && size == static_cast<int>(sizeof(LOGFONTW))) {
        LOGFONTW lf = {};
        lf.lfHeight = -12;
        std::memcpy(out, &lf, sizeof(lf));
        return size;
    }
    return 0;
}
// Each stock index gets its own token: NULL_BRUSH (5) gives 0x205.
HGDIOBJ GetStockObject(int i) {
    return Token(0x200 + static_cast<uintptr_t>(i));
}
HFONT CreateFontIndirectW(const LOGFONTW*) {
    return reinterpret_cast<HFONT>(0x300);
}
// With DT_CALCRECT the rectangle is resized to 7 pixels per character and 16 high, so length 5
// from left 10 gives right 45. A negative length, the Win32 form for a terminated string, is
// measured as zero characters.
int DrawTextW(HDC, LPCWSTR, int length, RECT* rc, UINT format) {
    if (length < 0)
        length = 0;
    if (format & DT_CALCRECT) {
        rc->right = rc->left + 7 * length;
        rc->bottom = rc->top + 16;
    }
    return 16;
}
BOOL RectInRegion(HRGN, const RECT*) {
    return TRUE;
}
HDC GetDC(HWND) {
    return reinterpret_cast<HDC>(0x400);
}
int ReleaseDC(HWND, HDC) {
    return 1;
}
HDC CreateCompatibleDC(HDC) {
    return reinterpret_cast<HDC>(0x401);
}
HBRUSH CreateSolidBrush(COLORREF) {
    return reinterpret_cast<HBRUSH>(0x500);
}
int FillRect(HDC, const RECT*, HBRUSH) {
    return 1;
}
DWORD GetSysColor(int) {
    return 0x808080;
}
// Zeroes the paint structure, so rcPaint is empty, and hands out a token device context.
HDC BeginPaint(HWND, PAINTSTRUCT* ps) {
    *ps = PAINTSTRUCT{};
    ps->hdc = reinterpret_cast<HDC>(0x402);
    return ps->hdc;
}
BOOL EndPaint(HWND, const PAINTSTRUCT*) {
    return TRUE;
}
// Rejects a non-positive width, a zero height and anything over kMaxSectionPixels pixels; the sign
// of the height, which picks row order, is ignored. 2048 x 2048 is exactly the limit and is
// allowed, while 2049 x 2048 fails. The memory is 4 zeroed bytes per pixel whatever biBitCount
// asks for, and the handle is that memory, which is how DeleteObject finds it.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    *bits = nullptr;
    const long long width = info->bmiHeader.biWidth;
    const long long height = std::llabs(info->bmiHeader.biHeight);
    if (width <= 0 || height <= 0 || width * height > kMaxSectionPixels)
        return nullptr;
    void* memory = std::calloc(static_cast<size_t>(width * height), 4);
    if (memory == nullptr)
        return nullptr;
    Sections().insert(memory);
    *bits = memory;
    return static_cast<HBITMAP>(memory);
}
HPEN CreatePen(int, int, COLORREF) {
    return reinterpret_cast<HPEN>(0x600);
}
BOOL GdiAlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) {
    return TRUE;
}
BOOL GdiTransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) {
    return TRUE;
}
BOOL MoveToEx(HDC, int, int, POINT*) {
    return TRUE;
}
BOOL LineTo(HDC, int, int) {
    return TRUE;
}
BOOL RoundRect(HDC, int, int, int, int, int, int) {
    return TRUE;
}
int SetStretchBltMode(HDC, int) {
    return COLORONCOLOR;
}
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) {
    return TRUE;
}
// Every image load answers null.
HANDLE LoadImageW(HINSTANCE, LPCWSTR, UINT, int, int, UINT) {
    return nullptr;
}

// No window exists, so sent messages answer 0 and posted ones fail.
LRESULT SendMessageW(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
BOOL PostMessageW(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}
int GetDlgCtrlID(HWND) {
    return 0;
}
// Every window handle is reported invalid.
BOOL IsWindow(HWND) {
    return FALSE;
}
BOOL ShowWindow(HWND, int) {
    return FALSE;
}
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) {
    return FALSE;
}
BOOL InvalidateRect(HWND, const RECT*, BOOL) {
    return FALSE;
}
// Answers an empty client rectangle together with failure.
BOOL GetClientRect(HWND, RECT* rc) {
    SetRectEmpty(rc);
    return FALSE;
}
HCURSOR SetCursor(HCURSOR) {
    return nullptr;
}
HCURSOR LoadCursorW(HINSTANCE, LPCWSTR) {
    return nullptr;
}
HMODULE GetModuleHandleW(LPCWSTR) {
    return nullptr;
}
HWND GetDlgItem(HWND, int) {
    return nullptr;
}
BOOL IsWindowVisible(HWND) {
    return FALSE;
}
LONG_PTR GetWindowLongPtrW(HWND, int) {
    return 0;
}
int MapWindowPoints(HWND, HWND, POINT*, UINT) {
    return 0;
}
// No file exists for any path.
DWORD GetFileAttributesW(LPCWSTR) {
    return INVALID_FILE_ATTRIBUTES;
}
// Every profile lookup falls back to the caller's default.
UINT GetPrivateProfileIntW(LPCWSTR, LPCWSTR, int fallback, LPCWSTR) {
    return static_cast<UINT>(fallback);
}
