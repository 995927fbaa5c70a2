#pragma once
// The reason a window gives the system for holding a shutdown or log-off
// back (Vista and later; found at run time). Tests watch the calls instead.

#include <windows.h>

namespace shutdownblock {

using CreateFn = BOOL(WINAPI*)(HWND, LPCWSTR);
using DestroyFn = BOOL(WINAPI*)(HWND);

// True when the system took the reason.
bool Create(HWND window, const wchar_t* reason);
bool Destroy(HWND window);

// Null restores the system's functions.
void SetForTest(CreateFn create, DestroyFn destroy);

}  // namespace shutdownblock
