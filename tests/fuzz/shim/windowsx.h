/*
 * Extracts signed x and y coordinates from a message's lparam.
 */
#pragma once
// Message-parameter helpers.
#include <windows.h>
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
