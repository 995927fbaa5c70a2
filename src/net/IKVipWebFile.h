#pragma once
// The local file a download writes into.

#include <cstddef>

class IKVipWebFile {
public:
    virtual ~IKVipWebFile() = default;
    // Creates the missing folders and a new empty file; 0 or the system error.
    virtual int Open() = 0;
    virtual int Seek(long long offset) = 0;
    // Writes at the current position; 0 or the system error.
    virtual int Write(const void* bytes, size_t count) = 0;
    // Cuts the file at the current position and closes it; always 0.
    virtual int Close() = 0;
    // Passes the running transfer's fraction to the progress callback; its answer.
    virtual int Progress(double fraction) = 0;
};
