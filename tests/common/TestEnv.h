#pragma once
// Paths and small helpers shared by the test executables.

#include <string>

namespace testenv {

// A Linux path as Wine sees it (drive Z:).
std::wstring ToWinePath(const std::string& unixPath);
// Files of the source tree and of the build folder, as Windows paths.
std::wstring SourcePath(const std::string& relative);
std::wstring BinaryPath(const std::string& relative);
// A fresh, empty folder under the temporary folder, removed by RemoveTree.
std::wstring MakeScratchDir(const std::wstring& name);
void RemoveTree(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// One HTTP request to a local service (control endpoints of tools/); returns
// the status, 0 when the transfer failed.
long HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                 std::string* response = nullptr);

}  // namespace testenv
