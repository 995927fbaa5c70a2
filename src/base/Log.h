#pragma once
// The install log: callers format and queue a line; a writer thread appends
// queued lines to the file, so nobody waits for the disk.

#include <string>

// Starts the logger on `path`; 1 on success (also when already started), 0 on failure.
int LogStart(const std::wstring& path);

// printf-style line in the ANSI code page; returns the characters formatted, or
// 0 when nothing was queued (logger not started or switched off from outside).
int LogLine(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(gnu_printf, 1, 2)))
#endif
    ;

// The file the log goes to (empty before the first start): the path given to
// LogStart, or the same name in the process's protected folder when that path
// was not safe to write.
std::wstring LogPath();

// Stops the writer thread after it has written what is queued.
void LogStop();
