#include "PacketInstall.h"

#include <cwchar>
#include <cstdlib>

#include "PacketResources.h"
#include "base/DeploySettings.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace {

constexpr wchar_t kProductExe[] = L"torvapdf.exe";
constexpr wchar_t kUninstallerExe[] = L"uninst.exe";
constexpr wchar_t kLogFile[] = L"packet_log.txt";

// An empty folder stays empty; a forward slash counts as an ending separator too.
std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

void CreateFolderTree(const std::wstring& folder) {
    // The search starts at index 3, after a drive root such as "C:\": for "C:\a\b" it makes "C:\a"
    // and then "C:\a\b", and results for levels that already exist are ignored.
    for (size_t pos = folder.find(L'\\', 3); pos != std::wstring::npos;
         pos = folder.find(L'\\', pos + 1))
        ::CreateDirectoryW(folder.substr(0, pos).c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
}

// Appending opens or creates the file and adds to its end; otherwise the file is truncated. A
// short write counts as failure.
bool WriteBytes(const std::wstring& path, const void* data, DWORD size, bool append) {
    torva::unique_hfile file(::CreateFileW(
        path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return ::WriteFile(file.get(), data, size, &written, nullptr) && written == size;
}

// Both the product and the uninstaller are written from this one resource; a missing resource, a
// failed lock or a zero size returns false.
bool ExtractProduct(HMODULE self, const std::wstring& target) {
    HRSRC found = ::FindResourceW(self, MAKEINTRESOURCEW(IDR_STANDIN_PRODUCT), RT_RCDATA);
    if (!found)
        return false;
    HGLOBAL loaded = ::LoadResource(self, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(self, found);
    return data && size && WriteBytes(target, data, size, false);
}

bool RegisterProduct(const std::wstring& key, const std::wstring& uninstaller) {
    torva::unique_hkey entry;
    if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          entry.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD bytes = static_cast<DWORD>((uninstaller.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(entry.get(), L"UninstallString", 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(uninstaller.c_str()),
                            bytes) == ERROR_SUCCESS;
}

}  // namespace

// Only the first occurrence counts. `/installpath:"C:\p q\" /x` gives `C:\p q\`; `/result:3 /x`
// gives "3"; without a closing quote or space the value runs to the end, and a switch at the very
// end gives an empty value and still returns true.
bool FindSwitchValue(const std::wstring& params, const std::wstring& name, std::wstring& value) {
    const std::wstring key = L"/" + name + L":";
    const size_t at = params.find(key);
    if (at == std::wstring::npos)
        return false;
    size_t start = at + key.size();
    wchar_t end = L' ';
    if (start < params.size() && params[start] == L'"') {
        end = L'"';
        ++start;
    }
    const size_t stop = params.find(end, start);
    value = params.substr(start, stop == std::wstring::npos ? std::wstring::npos : stop - start);
    return true;
}

PacketRequest ParsePacketParams(const std::wstring& params) {
    PacketRequest request;
    FindSwitchValue(params, L"installpath", request.strInstallPath);
    if (!FindSwitchValue(params, L"uninstkey", request.strUninstallKey))
        request.strUninstallKey = deploy::GetText(deploy::Text::UninstallKey);
    // "/noregister" is matched anywhere in the string, with or without a value after it.
    request.bRegister = params.find(L"/noregister") == std::wstring::npos;
    std::wstring result;
    if (FindSwitchValue(params, L"result", result))
        request.nResult = torva::LeadingInt(result);
    FindSwitchValue(params, L"waitwhile", request.strWaitWhile);
    return request;
}

int RunPacketInstall(HMODULE self, const wchar_t* kind, const std::wstring& params) {
    const PacketRequest request = ParsePacketParams(params);
    // Without an install path nothing is created or logged.
    if (request.strInstallPath.empty())
        return -1;
    const std::wstring folder = WithSlash(request.strInstallPath);
    CreateFolderTree(folder.substr(0, folder.size() - 1));

    // A test holds the packet's run (a packet that takes its time) with a file.
    if (!request.strWaitWhile.empty()) {
        // The unsigned difference of GetTickCount values stays right across the counter's
        // wraparound; the file is polled every 50 ms for at most two minutes.
        constexpr DWORD kWaitLimitMs = 120000;
        const DWORD start = ::GetTickCount();
        while (::GetFileAttributesW(request.strWaitWhile.c_str()) != INVALID_FILE_ATTRIBUTES &&
               ::GetTickCount() - start < kWaitLimitMs)
            ::Sleep(50);
    }

    // What arrived, exactly, one line per run, so that tests can read it back.
    const std::string line = torva::WideToUtf8(std::wstring(kind) + L": " + params) + "\r\n";
    // The line is written before any install step, so a run that fails later is still recorded; a
    // failed log write does not stop the install.
    WriteBytes(folder + kLogFile, line.data(), static_cast<DWORD>(line.size()), true);

    if (!ExtractProduct(self, folder + kProductExe))
        return -1;
    if (!ExtractProduct(self, folder + kUninstallerExe))
        return -1;
    if (request.bRegister && !RegisterProduct(request.strUninstallKey, folder + kUninstallerExe))
        return -1;
    // nResult is 0 unless "/result:" asked for another value.
    return request.nResult;
}
