#pragma once
// The stream interface named by the PNG pool's header; nothing implements it here.
#include <windows.h>
struct IStream;
