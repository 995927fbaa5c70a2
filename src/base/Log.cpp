/*
 * Thin free functions that forward each logging call to the KLogger singleton; LogLine packs its
 * variadic arguments into a va_list for it.
 */
#include "base/Log.h"

#include <cstdarg>

#include "base/KLogger.h"

int LogStart(const std::wstring& path) {
    return KLogger::Instance().Start(path);
}

int LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = KLogger::Instance().Line(format, args);
    va_end(args);
    return result;
}

std::wstring LogPath() {
    return KLogger::Instance().Path();
}

void LogStop() {
    KLogger::Instance().Stop();
}
