#pragma once
// Shared helpers of the rules tests and the benchmark.

#include <windows.h>

#include <cstdint>
#include <string>

#include "rules/ICheckLeaf.h"

namespace rulestest {

// A file made by the build in tests/rules/generated (signed configurations).
std::string ReadGenerated(const std::string& name);
// A file of the source tree.
std::string ReadSource(const std::string& relative);

std::string FromHex(const std::string& hex);

// A leaf with a fixed answer that counts its runs.
class CountingLeaf : public ICheckLeaf {
public:
    CountingLeaf(int32_t id, bool answer, int* calls)
        : ICheckLeaf(id), m_bAnswer(answer), m_pCalls(calls) {}
    int32_t Check() override {
        if (m_pCalls)
            ++*m_pCalls;
        return m_bAnswer ? 1 : 0;
    }

private:
    bool m_bAnswer;
    int* m_pCalls;
};

// A per-process scratch key under HKCU\Software\TorvaTest, removed on destruction.
class ScratchRegKey {
public:
    explicit ScratchRegKey(const std::wstring& name, HKEY root = HKEY_CURRENT_USER);
    ~ScratchRegKey();
    ScratchRegKey(const ScratchRegKey&) = delete;
    ScratchRegKey& operator=(const ScratchRegKey&) = delete;

    const std::wstring& Path() const { return m_strPath; }
    HKEY Root() const { return m_hRoot; }
    bool SetString(const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ);
    bool SetDword(const wchar_t* name, DWORD value);
    bool SetBinary(const wchar_t* name, const std::string& bytes);

private:
    HKEY m_hRoot;
    std::wstring m_strPath;
};

// A settable clock for torva::SetClockForTest.
void SetFakeNow(int64_t seconds);
void UseSystemClock();

}  // namespace rulestest
