#pragma once
// Results of the packet downloads. Carried unchanged into step reports.

namespace download {

constexpr int kOk = 0;                  // the file is complete
constexpr int kBadArguments = 51;       // DownloadFile: empty url or path
constexpr int kFileMissing = 53;        // DownloadFile: transfer ended well, yet no file
constexpr int kTransferFailed = 250;    // DownloadFile: transfer failed, the file was deleted
constexpr int kNoTransferHandle = 255;  // DownloadResumable: no libcurl handle
constexpr int kInvalidJob = 256;        // url, path or transfer handle missing
constexpr int kProbeFailed = 257;       // header probe failed or returned no headers
constexpr int kCreateFailed = 258;      // DownloadResumable: target file not created
constexpr int kIncomplete = 259;        // DownloadResumable: no slice completed the file
constexpr int kNoContentLength = 260;   // headers without a usable Content-Length

// HTTP statuses a finished transfer may end with.
constexpr long kHttpOk = 200;
constexpr long kHttpPartialContent = 206;

}  // namespace download
