/*
 * Provides the Win32 vocabulary for a Linux build: fixed-width integer typedefs that keep Windows
 * sizes, distinct handle types, message, style and flag constants, and the RECT family. Rectangle
 * arithmetic is done inline here. Drawing, window, synchronization and text conversion calls are
 * only declared, and their bodies live in shim_gdi.cpp and shim.cpp. Among the flags, only
 * DT_CALCRECT changes what a stub call does.
 */
#pragma once
// The few Win32 types, constants and calls that the skin framework's parsers
// use, for building them natively on Linux under libFuzzer. Not a Windows
// header: only what the fuzzed files need, with plain portable bodies.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#define WINAPI
#define CALLBACK
// Win32 truth values; BOOL is an int, so any non-zero value tests true.
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD, LONG and ULONG are fixed at 32 bits as on Windows, instead of following the host's long.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
// Message parameters are pointer-sized, so either one can carry a pointer.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef wchar_t WCHAR;
typedef char CHAR;
typedef const wchar_t* LPCWSTR;
typedef wchar_t* LPWSTR;
typedef const char* LPCSTR;
// HANDLE and HGDIOBJ are untyped pointers, so any handle converts to them. The other handles point
// to distinct incomplete structs, so passing one kind where another is expected does not compile.
typedef void* HANDLE;
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
typedef struct HFONT__* HFONT;
typedef void* HGDIOBJ;
typedef struct HRGN__* HRGN;
typedef struct HBITMAP__* HBITMAP;
typedef struct HBRUSH__* HBRUSH;
typedef struct HINSTANCE__* HINSTANCE;
// A module handle is an instance handle, as in Win32.
typedef HINSTANCE HMODULE;
typedef struct HKEY__* HKEY;
typedef intptr_t(WINAPI* FARPROC)();

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
// Success is a sign test. E_FAIL cast to a 32-bit HRESULT is negative, so FAILED(E_FAIL) holds,
// while S_FALSE (1) still counts as success.
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// Red goes in the low byte, then green, then blue: RGB(1, 2, 3) is 0x030201, and GetRValue takes
// back 1.
#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
// DWORD_PTR is declared just below; a macro is expanded only where it is used, so this order
// works.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
typedef uintptr_t DWORD_PTR;
// The id is cut to 16 bits and carried as a pointer value, so 32512 becomes the pointer value
// 0x7F00.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))

// The shim's conversions decode UTF-8 only for CP_UTF8 and map any other code page byte for byte.
#define CP_ACP 0
#define CP_UTF8 65001

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// The one flag the DrawTextW stub reads; with it set, the rectangle is resized instead of drawn.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_MODIFYSTRING 0x00010000

// Cursor ids as resource-style pointers; LoadCursorW answers null for every one of them.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)

// Right and bottom are exclusive, as PtInRect shows.
struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};
typedef RECT* LPRECT;

// A half-open test: with {0, 0, 10, 10}, (0, 0) is inside and (10, 5) is not.
inline BOOL PtInRect(const RECT* rc, POINT pt) {
    return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}
// Moves both edges on each axis, so the size is kept.
inline BOOL OffsetRect(RECT* rc, int dx, int dy) {
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}
// Positive amounts grow both sides and negative ones shrink them. Shrinking past the centre leaves
// an inverted rectangle, which IsRectEmpty counts as empty.
inline BOOL InflateRect(RECT* rc, int dx, int dy) {
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}
// An exact field comparison, so two empty rectangles at different places are unequal.
inline BOOL EqualRect(const RECT* a, const RECT* b) {
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- The element tree, the layout loader and the skins ----
// Types, constants and calls that the layout and skin XML loaders reach (or
// that headers on their path name). Drawing and window calls are stubs in
// shim_gdi.cpp answering plausible values: no device, no window, no picture.

typedef struct HICON__* HICON;
// A cursor is an icon handle, as in Win32.
typedef HICON HCURSOR;
typedef struct HPEN__* HPEN;
typedef void* HLOCAL;
typedef void* HGLOBAL;
typedef DWORD REGSAM;
typedef long long INT64;
typedef uint64_t UINT64;
typedef float REAL;
typedef struct DPI_AWARENESS_CONTEXT__* DPI_AWARENESS_CONTEXT;
// All bits set; HGDI_ERROR below has the same value.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define LF_FACESIZE 32

// pImpl owns a recursive mutex between InitializeCriticalSection and DeleteCriticalSection, and is
// null after Delete.
struct CRITICAL_SECTION {
    void* pImpl;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
// The GetObjectW stub fills only lfHeight, so the face name stays zeroed.
struct LOGFONTW {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
        lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
// BeginPaint in the shim returns this zeroed except for hdc.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore, fIncUpdate;
    BYTE rgbReserved[32];
};
struct TRIVERTEX {
    LONG x, y;
    WORD Red, Green, Blue, Alpha;
};
struct GRADIENT_RECT {
    ULONG UpperLeft, LowerRight;
};
struct BITMAP {
    LONG bmType, bmWidth, bmHeight, bmWidthBytes;
    WORD bmPlanes, bmBitsPixel;
    void* bmBits;
};
// The sign of biHeight picks row order; the CreateDIBSection stub uses only its magnitude and
// ignores biBitCount.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth, biHeight;
    WORD biPlanes, biBitCount;
    DWORD biCompression, biSizeImage;
    LONG biXPelsPerMeter, biYPelsPerMeter;
    DWORD biClrUsed, biClrImportant;
};
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
// Passed by value; GdiAlphaBlend in the shim ignores it.
struct BLENDFUNCTION {
    BYTE BlendOp, BlendFlags, SourceConstantAlpha, AlphaFormat;
};
struct TRACKMOUSEEVENT {
    DWORD cbSize, dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
// WS_TABSTOP and WS_MAXIMIZEBOX share one bit, as in Win32, so a test for either one matches both.
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000

#define IDOK 1
#define IDCANCEL 2

// Message numbers only: no window receives them, and SendMessageW answers 0 to every one.
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_KEYDOWN 0x0100
#define WM_CHAR 0x0102
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSELEAVE 0x02A3
#define WM_USER 0x0400
#define MK_LBUTTON 0x0001
#define WHEEL_DELTA 120

#define SW_HIDE 0
#define SW_SHOW 5
#define SW_SHOWNA 8
#define SW_SHOWNOACTIVATE 4
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// Negative indices for GetWindowLongPtrW, whose stub answers 0 for all of them.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

#define TRANSPARENT 1
#define OPAQUE 2
#define PS_SOLID 0
#define NULL_BRUSH 5
#define NULL_PEN 8
#define OBJ_FONT 6
#define DIB_RGB_COLORS 0
#define BI_RGB 0L
#define SRCCOPY 0x00CC0020
#define HALFTONE 4
#define COLORONCOLOR 3
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
#define GRADIENT_FILL_RECT_H 0x00000000
#define GRADIENT_FILL_RECT_V 0x00000001
#define DFC_BUTTON 4
#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_CHECKED 0x0400
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_HOT 0x1000
#define DFCS_TRANSPARENT 0x0800
// The same value as INVALID_HANDLE_VALUE.
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)
#define IMAGE_BITMAP 0
#define LR_CREATEDIBSECTION 0x00002000
#define LR_LOADFROMFILE 0x00000010
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define SWP_FRAMECHANGED 0x0020
#define SWP_NOREDRAW 0x0008
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_WINDOWEDGE 0x00000100L
#define FW_NORMAL 400
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define CLEARTYPE_QUALITY 5
#define ANTIALIASED_QUALITY 4
#define DEFAULT_QUALITY 0
#define COLOR_WINDOW 5
#define COLOR_BTNFACE 15
#define COLOR_GRAYTEXT 17
#define COLOR_WINDOWTEXT 8

// Stores the four edges as given, without putting them in order.
inline BOOL SetRect(RECT* rc, int l, int t, int r, int b) {
    rc->left = l;
    rc->top = t;
    rc->right = r;
    rc->bottom = b;
    return TRUE;
}
inline BOOL SetRectEmpty(RECT* rc) {
    return SetRect(rc, 0, 0, 0, 0);
}
// A zero or negative width or height counts as empty, so inverted rectangles are empty too.
inline BOOL IsRectEmpty(const RECT* rc) {
    return rc->right <= rc->left || rc->bottom <= rc->top;
}
// Builds the result in a local first, so out may be a or b. {0, 0, 10, 10} with {5, 5, 20, 20}
// gives {5, 5, 10, 10}; rectangles that only touch give an empty result, with out zeroed and FALSE
// returned.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    RECT r = {a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
              a->right < b->right ? a->right : b->right,
              a->bottom < b->bottom ? a->bottom : b->bottom};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}
// An empty input is ignored, and when both are empty out takes b. Otherwise out is the bounding
// box: {0, 0, 2, 2} with {5, 5, 6, 6} gives {0, 0, 6, 6}. The result is TRUE in every case.
inline BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
    if (IsRectEmpty(a)) {
        *out = *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = {a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right,
                a->bottom > b->bottom ? a->bottom : b->bottom};
    }
    return TRUE;
}
// Multiplies in 64 bits, so the product cannot overflow, then divides with truncation toward zero:
// MulDiv(7, 3, 2) is 21 / 2 = 10 and MulDiv(-7, 3, 2) is -10. A zero divisor answers -1.
inline int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    return static_cast<int>((static_cast<long long>(a) * b) / c);
}

// Owners named by base/UniqueAny.h (never called on the parse path).
BOOL CloseHandle(HANDLE h);
LONG RegCloseKey(HKEY h);
BOOL FreeLibrary(HMODULE h);
BOOL UnmapViewOfFile(const void* p);
BOOL DeleteObject(HGDIOBJ h);
BOOL DestroyIcon(HICON h);
BOOL DestroyWindow(HWND h);
HLOCAL LocalFree(HLOCAL h);
BOOL DeleteDC(HDC hdc);

// Device contexts, fonts and text: no device, text measured as 7 x 16 per character.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// SaveDC always answers 1 and RestoreDC always succeeds, with no state kept between them.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
COLORREF SetTextColor(HDC hdc, COLORREF cr);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF cr);
int SetBkMode(HDC hdc, int mode);
int IntersectClipRect(HDC hdc, int l, int t, int r, int b);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
int GetObjectW(HANDLE h, int size, void* out);
HGDIOBJ GetStockObject(int i);
HFONT CreateFontIndirectW(const LOGFONTW* lf);
int DrawTextW(HDC hdc, LPCWSTR text, int length, RECT* rc, UINT format);
BOOL RectInRegion(HRGN hrgn, const RECT* rc);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HDC CreateCompatibleDC(HDC hdc);
HBRUSH CreateSolidBrush(COLORREF cr);
int FillRect(HDC hdc, const RECT* rc, HBRUSH br);
DWORD GetSysColor(int index);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Gives real zeroed memory, capped at kMaxSectionPixels in shim_gdi.cpp; the returned bitmap
// handle doubles as the pixel pointer.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HPEN CreatePen(int style, int width, COLORREF cr);
int ExcludeClipRect(HDC hdc, int l, int t, int r, int b);
BOOL GdiAlphaBlend(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                   BLENDFUNCTION blend);
BOOL GdiTransparentBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs,
                       int cys, UINT transparent);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
BOOL LineTo(HDC hdc, int x, int y);
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h);
int SetStretchBltMode(HDC hdc, int mode);
BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                DWORD rop);
// Always answers null in the shim.
HANDLE LoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int cx, int cy, UINT flags);

// Windows: none exist; messages are answered with 0.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
// Posting always fails, so nothing is queued.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
int GetDlgCtrlID(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase);
// Empties rc and answers FALSE.
BOOL GetClientRect(HWND hwnd, RECT* rc);
HCURSOR SetCursor(HCURSOR c);
HCURSOR LoadCursorW(HINSTANCE inst, LPCWSTR name);
HMODULE GetModuleHandleW(LPCWSTR name);
HWND GetDlgItem(HWND hwnd, int id);
// Files: none beside the executable.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
// Answers INVALID_FILE_ATTRIBUTES for every path.
DWORD GetFileAttributesW(LPCWSTR path);
// Answers fallback for every section and key.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, int fallback, LPCWSTR path);
BOOL IsWindowVisible(HWND hwnd);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// No shim call fills one.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x, y, cx, cy;
    UINT flags;
};

// UTF-8 (and the "ANSI" page, read as Latin-1) to wchar_t and back.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int length, wchar_t* out,
                        int outLength);
// Returns the byte count; when a given buffer is too small it writes what fits and answers 0.
int WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* text, int length, char* out,
                        int outLength, const char* defaultChar, BOOL* usedDefault);

// The system C library's wide formatter: at most count characters, no
// terminator when the text fills them, -1 when it does not fit.
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
