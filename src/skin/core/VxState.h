#pragma once
// State bits of an element, by value. They change only through ChangeState.

#include <windows.h>

namespace VxState {
constexpr DWORD kHover = 0x1;
constexpr DWORD kPushed = 0x2;
// Check boxes, radio buttons and grouped image buttons.
constexpr DWORD kChecked = 0x4;
// Own bit only; an element is visible when no ancestor has it either.
constexpr DWORD kInvisible = 0x8;
// Own bit only; an element is disabled when it or any ancestor has it.
constexpr DWORD kDisabled = 0x10;
}  // namespace VxState
