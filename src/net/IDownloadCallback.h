#pragma once
// Progress sink of downloads.

class IDownloadCallback {
public:
    virtual ~IDownloadCallback() = default;
    // totalBytes: size of the file (0 when unknown); fraction: 0..1 of the running
    // transfer; reserved: always 0. Answer 0 to go on, anything else to abort.
    virtual int OnProgress(int totalBytes, double fraction, int reserved) = 0;
};
