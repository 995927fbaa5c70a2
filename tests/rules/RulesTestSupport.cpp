/*
 * Implements the rules tests' helpers: readers for build-generated and source-tree files, a hex
 * decoder, a scratch registry key for each process, and a fake clock. SetFakeNow stores the time
 * in a file-level variable and installs FakeNow through torva::SetClockForTest, so clock reads
 * return that value until UseSystemClock removes the hook.
 */
#include "RulesTestSupport.h"

#include "common/TestEnv.h"
#include "base/Clock.h"
#include "base/UniqueAny.h"

namespace rulestest {

namespace {
int64_t g_fakeNow = 0;
int64_t FakeNow() {
    return g_fakeNow;
}
}  // namespace

std::string ReadGenerated(const std::string& name) {
    return testenv::ReadFileBytes(testenv::BinaryPath("tests/rules/generated/" + name));
}

std::string ReadSource(const std::string& relative) {
    return testenv::ReadFileBytes(testenv::SourcePath(relative));
}

// Decodes two hex digits per byte and drops an odd trailing digit, so "0a1" gives the single byte
// 0x0a. A pair that does not start with a hex digit makes std::stoi throw.
std::string FromHex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The process id in the path keeps keys of parallel test processes apart; any leftover tree is
// deleted before the key is created.
ScratchRegKey::ScratchRegKey(const std::wstring& name, HKEY root)
    : m_hRoot(root),
      m_strPath(L"Software\\TorvaTest\\" + name + L"-" + std::to_wstring(::GetCurrentProcessId())) {
    ::RegDeleteTreeW(m_hRoot, m_strPath.c_str());
    HKEY key = nullptr;
    if (::RegCreateKeyExW(m_hRoot, m_strPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) == ERROR_SUCCESS)
        ::RegCloseKey(key);
}

ScratchRegKey::~ScratchRegKey() {
    ::RegDeleteTreeW(m_hRoot, m_strPath.c_str());
}

bool ScratchRegKey::SetString(const wchar_t* name, const std::wstring& value, DWORD type) {
    // The byte size counts the terminating null character.
    return ::RegSetKeyValueW(m_hRoot, m_strPath.c_str(), name, type, value.c_str(),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

bool ScratchRegKey::SetDword(const wchar_t* name, DWORD value) {
    return ::RegSetKeyValueW(m_hRoot, m_strPath.c_str(), name, REG_DWORD, &value, sizeof(value)) ==
           ERROR_SUCCESS;
}

bool ScratchRegKey::SetBinary(const wchar_t* name, const std::string& bytes) {
    return ::RegSetKeyValueW(m_hRoot, m_strPath.c_str(), name, REG_BINARY, bytes.data(),
                             static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

void SetFakeNow(int64_t seconds) {
    g_fakeNow = seconds;
    torva::SetClockForTest(&FakeNow);
}

void UseSystemClock() {
    torva::SetClockForTest(nullptr);
}

}  // namespace rulestest
