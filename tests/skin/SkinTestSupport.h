#pragma once
// Shared pieces of the skin resource tests: a stand-in executable location
// and a recording fake of the system calls behind the DPI settings.

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "skin/resources/VxDpiSettings.h"

namespace skintest {

// While alive the program believes it is "<scratch dir>\<name>.exe".
class ScopedOwnExe {
public:
    explicit ScopedOwnExe(const std::wstring& name);
    ~ScopedOwnExe();
    ScopedOwnExe(const ScopedOwnExe&) = delete;
    ScopedOwnExe& operator=(const ScopedOwnExe&) = delete;
    const std::wstring& Dir() const { return m_strDir; }
    const std::wstring& Name() const { return m_strName; }

private:
    std::wstring m_strDir;
    std::wstring m_strName;
};

struct FakeDpiSystem {
    std::set<std::string> exports;
    bool windowExists = false;
    int dpi = 96;
    int makeAwareCalls = 0;
    std::vector<std::pair<std::wstring, bool>> created;  // class name, per-monitor

    VxDpiSystem Make();
};

// Settings that pose a screen of `dpi` through the debug keys, for process `name`.
VxDpiConfig DebugDpiConfig(int dpi, const std::wstring& name,
                           const std::wstring& rates = L"1.0|1.2|1.5");

// Installs process-wide DPI settings with that scale (fake system); removed on destruction.
class ScopedDpi {
public:
    ScopedDpi(int dpi, const std::wstring& name, const std::wstring& rates = L"1.0|1.2|1.5");
    ~ScopedDpi();
    ScopedDpi(const ScopedDpi&) = delete;
    ScopedDpi& operator=(const ScopedDpi&) = delete;

private:
    FakeDpiSystem m_fake;
};

}  // namespace skintest
