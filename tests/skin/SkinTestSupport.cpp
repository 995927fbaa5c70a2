/*
 * ScopedOwnExe makes the program's own executable path point at "<name>.exe" inside a fresh
 * scratch folder, and on destruction sets the path to empty and removes the folder.
 * FakeDpiSystem::Make builds a VxDpiSystem whose callbacks answer from and record into the fake's
 * fields, and ScopedDpi installs process-wide DPI settings made from a debug config and its own
 * fake, removing them when it goes.
 */
#include "SkinTestSupport.h"

#include "base/ModulePath.h"
#include "common/TestEnv.h"

namespace skintest {

ScopedOwnExe::ScopedOwnExe(const std::wstring& name)
    : m_strDir(testenv::MakeScratchDir(L"skin_" + name)), m_strName(name) {
    torva::SetOwnExePathForTest(m_strDir + L"\\" + name + L".exe");
}

ScopedOwnExe::~ScopedOwnExe() {
    torva::SetOwnExePathForTest(L"");
    testenv::RemoveTree(m_strDir);
}

VxDpiSystem FakeDpiSystem::Make() {
    VxDpiSystem system;
    // Every callback captures this, so the fake must outlive the returned system; ScopedDpi's
    // destructor clears the settings before its fake member is destroyed.
    system.HasUser32Export = [this](const char* name) { return exports.count(name) != 0; };
    system.MakeProcessAware = [this] { ++makeAwareCalls; };
    system.HiddenWindowExists = [this](const wchar_t*) { return windowExists; };
    system.CreateHiddenWindow = [this](const wchar_t* className, bool perMonitor) {
        created.emplace_back(className, perMonitor);
    };
    system.MeasureWindowDpi = [this](const wchar_t*, int) { return dpi; };
    return system;
}

VxDpiConfig DebugDpiConfig(int dpi, const std::wstring& name, const std::wstring& rates) {
    VxDpiConfig config;
    config.nDebug = 1;
    config.nDebugDpi = dpi;
    config.strSupportProcess = L"other.exe;" + name + L".exe";
    config.strSupportRate = rates;
    return config;
}

ScopedDpi::ScopedDpi(int dpi, const std::wstring& name, const std::wstring& rates) {
    VxDpiSettings::SetInstance(
        std::make_unique<VxDpiSettings>(DebugDpiConfig(dpi, name, rates), m_fake.Make()));
}

ScopedDpi::~ScopedDpi() {
    VxDpiSettings::SetInstance(nullptr);
}

}  // namespace skintest
