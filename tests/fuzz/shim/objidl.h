#pragma once
// The stream interface named by the image cache's header; nothing implements it here.
#include <windows.h>
struct IStream;
