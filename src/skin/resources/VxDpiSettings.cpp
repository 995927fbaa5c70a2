/*
 * Holds the process-wide DPI state: a config read from the settings file over the deployed
 * defaults, a VxDpiSystem of hooks for the Windows calls, and values computed lazily. Instance
 * creates the one object under a mutex and then runs Initialise once. Initialise may make the
 * process DPI-aware and create this program's hidden window. GetDpi later asks that window, or
 * uses the debug DPI. GetScale combines the DPI with the rate list, and the Scale functions and
 * FindScaledImage apply it. The cached values sit behind a recursive mutex because GetScale calls
 * GetSupportRates and GetDpi while holding it.
 */
#include "skin/resources/VxDpiSettings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>

#include "base/DeploySettings.h"
#include "base/ModulePath.h"
#include "base/StringConv.h"
#include "base/SystemLibrary.h"
#include "base/UniqueAny.h"
#include "skin/resources/VxResourceLoader.h"
#include "skin/resources/VxScaleMath.h"

namespace {

// Guards the slot returned by Slot() in both Instance and SetInstance.
std::mutex g_slotMutex;
const DPI_AWARENESS_CONTEXT kPerMonitorV2 = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4);

// A function-local static, so it exists at its first use; it is only read or replaced under
// g_slotMutex.
std::unique_ptr<VxDpiSettings>& Slot() {
    static std::unique_ptr<VxDpiSettings> settings;
    return settings;
}

// Files beside the executable come from wherever the download landed: one
// larger than this is taken for absent rather than read into memory.
constexpr LONGLONG kMaxBesideFileBytes = 4 * 1024 * 1024;
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads in a loop because ReadFile may return fewer bytes than asked. A zero-byte read before the
// expected size, as when the file shrank, fails. On every failure after the open, bytes is left
// empty.
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    torva::unique_hfile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        size.QuadPart > kMaxBesideFileBytes)
        return false;
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        // The remaining count fits a DWORD because the size is capped at 4 MiB.
        if (!::ReadFile(file.get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read,
                        nullptr) ||
            read == 0) {
            bytes.clear();
            return false;
        }
        done += read;
    }
    // A file that grew since its size was taken is not read past the cap.
    char extra = 0;
    DWORD read = 0;
    if (::ReadFile(file.get(), &extra, 1, &read, nullptr) && read != 0) {
        bytes.clear();
        return false;
    }
    return true;
}

// The settings file as wide text: UTF-16 or UTF-8 by their byte-order marks,
// the ANSI code page otherwise, as the profile functions read it.
std::wstring DecodeSettingsText(const std::string& bytes) {
    // UTF-16 little-endian: each pair of bytes after the mark forms one character, low byte first.
    // An odd trailing byte is dropped, so 5 bytes give 1 character.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
        }
        return text;
    }
    UINT codePage = CP_ACP;
    size_t skip = 0;
    // A UTF-8 mark selects UTF-8 and is skipped. Without it the whole buffer is decoded in the
    // ANSI code page.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        codePage = CP_UTF8;
        skip = 3;
    }
    const int length = static_cast<int>(bytes.size() - skip);
    if (length <= 0)
        return {};
    // The first call only counts the characters needed; the second fills the buffer sized from
    // that count.
    const int count = ::MultiByteToWideChar(codePage, 0, bytes.data() + skip, length, nullptr, 0);
    if (count <= 0)
        return {};
    std::wstring text(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data() + skip, length, &text[0], count);
    return text;
}

bool IsPng(const std::string& bytes) {
    // More bytes than the signature are required, so a file holding only the signature is
    // rejected.
    return bytes.size() > sizeof(kPngSignature) &&
           std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A directory with the file's name does not count.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "<dir>\<rate>\<program>\<id>_<rate>.png"
std::wstring ScaledImagePath(const std::wstring& dir, double rate, const std::wstring& program,
                             UINT id) {
    const std::wstring rateText = torva::OneDecimalText(rate);
    return dir + L'\\' + rateText + L'\\' + program + L'\\' +
           torva::DecimalText(static_cast<int>(id)) + L'_' + rateText + L".png";
}

}  // namespace

// The real constructor: the file's keys over the build's defaults, with the real system calls.
VxDpiSettings::VxDpiSettings()
    : VxDpiSettings(ReadConfig(SettingsFilePath(), DeployedDefaults()), VxDpiSystem::Real()) {}

// The config is sanitised here too, so early returns of ReadConfig and configs passed directly are
// clamped all the same.
VxDpiSettings::VxDpiSettings(const VxDpiConfig& config, VxDpiSystem system)
    : m_config(Sanitise(config)), m_system(std::move(system)) {}

VxDpiSettings& VxDpiSettings::Instance() {
    VxDpiSettings* settings = nullptr;
    {
        // Created once even when two threads ask first at the same time.
        std::lock_guard<std::mutex> lock(g_slotMutex);
        auto& slot = Slot();
        if (!slot)
            slot = std::make_unique<VxDpiSettings>();
        settings = slot.get();
    }
    // Initialise runs after the slot lock is released; its call_once still makes the work run once
    // per object.
    settings->Initialise();
    return *settings;
}

void VxDpiSettings::SetInstance(std::unique_ptr<VxDpiSettings> settings) {
    // `old` is declared before the lock, so it is destroyed after the lock is released, and the
    // replaced object's destructor runs outside g_slotMutex.
    std::unique_ptr<VxDpiSettings> old;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(Slot());
    Slot() = std::move(settings);
}

std::wstring VxDpiSettings::SettingsFilePath() {
    const std::wstring dir = torva::GetOwnDirectory();
    // An empty path makes ReadConfig return its defaults.
    if (dir.empty())
        return {};
    return dir + L"\\ressrc\\chs\\dpisetting.ini";
}

VxDpiConfig VxDpiSettings::DeployedDefaults() {
    const deploy::DpiDefaults deployed = deploy::DpiSettingsDefaults();
    // nDebug and nDebugDpi keep VxDpiConfig's own defaults of 0 and 96.
    VxDpiConfig config;
    config.nSwitch = deployed.nSwitch;
    config.nMode = deployed.nMode;
    config.strSupportProcess = deployed.strSupportProcess;
    config.strSupportRate = deployed.strSupportRate;
    return config;
}

VxDpiConfig VxDpiSettings::ReadConfig(const std::wstring& ini) {
    return ReadConfig(ini, VxDpiConfig());
}

VxDpiConfig VxDpiSettings::ReadConfig(const std::wstring& ini, const VxDpiConfig& defaults) {
    if (ini.empty())
        return defaults;
    std::string bytes;
    // Missing, unreadable or oversized: every key takes its default.
    if (!ReadWholeFile(ini, bytes))
        return defaults;
    return ParseConfig(DecodeSettingsText(bytes), defaults);
}

bool VxDpiSettings::IsSupportedProcess() const {
    // Matching is a substring search of the list, so any separator between names works. An empty
    // executable name matches only "*", and an empty list matches nothing.
    const std::wstring name = torva::GetOwnName();
    // "*" alone: every executable (a name that carries a channel varies).
    if (m_config.strSupportProcess == L"*")
        return true;
    return !name.empty() && m_config.strSupportProcess.find(name) != std::wstring::npos;
}

std::wstring VxDpiSettings::HiddenWindowClassName() const {
    // The class name is tied to the executable's name, and FindProcessWindow also filters by
    // process id, so each process finds its own window.
    return torva::GetOwnName() + L"_hiddenDpiAwarenessWindow";
}

void VxDpiSettings::Initialise() {
    std::call_once(m_initOnce, [this] { InitialiseOnce(); });
}

// An unsupported process gets no awareness change and no window. Process-wide awareness (mode 1)
// is set before the window is created, so the window is created under it. An existing window of
// the class in this process is reused rather than created twice.
void VxDpiSettings::InitialiseOnce() {
    if (!IsSupportedProcess())
        return;
    if (m_config.nMode == 1 && IsScalingEnabled() && m_system.MakeProcessAware)
        m_system.MakeProcessAware();
    const std::wstring className = HiddenWindowClassName();
    if (m_system.HiddenWindowExists && m_system.HiddenWindowExists(className.c_str()))
        return;
    if (m_system.CreateHiddenWindow)
        m_system.CreateHiddenWindow(className.c_str(), IsScalingEnabled() && m_config.nMode == 2);
}

// Cached as -1, 0 or 1. With nSwitch 0, only nDebug can enable scaling. Mode 2 on a system whose
// user32 lacks SetThreadDpiAwarenessContext stays disabled unless nDebug is set.
bool VxDpiSettings::IsScalingEnabled() {
    std::lock_guard<std::recursive_mutex> lock(m_valuesMutex);
    if (m_nScalingEnabled >= 0)
        return m_nScalingEnabled != 0;
    bool enabled = false;
    if (m_config.nSwitch != 0 && m_system.HasUser32Export) {
        if (m_config.nMode == 1)
            enabled = m_system.HasUser32Export("SetProcessDpiAwarenessContext") ||
                      m_system.HasUser32Export("SetProcessDPIAware");
        else if (m_config.nMode == 2)
            enabled = m_system.HasUser32Export("SetThreadDpiAwarenessContext");
    }
    if (!enabled)
        enabled = m_config.nDebug != 0;
    m_nScalingEnabled = enabled ? 1 : 0;
    return enabled;
}

int VxDpiSettings::GetDpi() {
    std::lock_guard<std::recursive_mutex> lock(m_valuesMutex);
    // The DPI is measured once and then kept for the object's life.
    if (m_bDpiKnown)
        return m_nDpi;
    if (m_config.nDebug != 0) {
        m_nDpi = IsSupportedProcess() ? m_config.nDebugDpi : 96;
    } else {
        const std::wstring className = HiddenWindowClassName();
        // Without a measuring hook, 96 is used.
        m_nDpi = m_system.MeasureWindowDpi
                     ? m_system.MeasureWindowDpi(className.c_str(), m_config.nMode)
                     : 96;
    }
    m_bDpiKnown = true;
    return m_nDpi;
}

const std::vector<double>& VxDpiSettings::GetSupportRates() {
    std::lock_guard<std::recursive_mutex> lock(m_valuesMutex);
    if (!m_bRatesParsed) {
        m_rates = ParseRates(m_config.strSupportRate);
        m_bRatesParsed = true;
    }
    return m_rates;
}

float VxDpiSettings::GetScale() {
    std::lock_guard<std::recursive_mutex> lock(m_valuesMutex);
    if (!m_bScaleKnown) {
        // With the default rates and a measured 144 DPI, the scale is 1.5.
        m_fScale = ChooseScale(GetSupportRates(), GetDpi());
        m_bScaleKnown = true;
    }
    return m_fScale;
}

int VxDpiSettings::ScaleIfEnabled(int v) {
    if (!IsScalingEnabled())
        return v;
    // For example, scale 1.5 and v = 11 give 16.
    return VxScaleTrunc(GetScale(), v);
}

int VxDpiSettings::ScaleDown(int v) {
    if (!IsScalingEnabled())
        return v;
    // Divided in long double. For example, scale 1.5 and v = 16 give 10.
    return VxSaturateCoord(v / static_cast<long double>(GetScale()));
}

int VxDpiSettings::ScaleFontHeight(int v, bool scale) {
    // Does not consult IsScalingEnabled; the caller decides through `scale`.
    if (!scale)
        return v;
    return VxScaleTrunc(GetScale(), v);
}

bool VxDpiSettings::FindScaledImage(UINT id, std::string& bytes, float& imageScale) {
    bytes.clear();
    const float s = GetScale();
    // At scale 1.0 no scaled image is looked for.
    if (s == 1.0f)
        return false;
    const std::wstring exeDir = torva::GetOwnDirectory();
    const std::wstring dir = exeDir.empty() ? std::wstring() : exeDir + L"\\ressrc\\chs\\dpiimg";
    const std::wstring program = torva::GetOwnName();
    // A file beside the executable wins over the drawing embedded for the rate.
    const auto fileOf = [&](float rate) {
        return dir.empty() ? std::wstring() : ScaledImagePath(dir, rate, program, id);
    };
    const auto exists = [&](float rate) {
        const std::wstring file = fileOf(rate);
        return (!file.empty() && FileExists(file)) || HasEmbeddedImage(id, rate);
    };
    const auto read = [&](float rate) {
        const std::wstring file = fileOf(rate);
        if (!file.empty() && FileExists(file))
            return ReadWholeFile(file, bytes);
        return LoadEmbeddedImage(id, rate, bytes);
    };

    // An image for the exact scale is used first. The file for a rate wins over its embedded
    // resource, both in exists and in read.
    if (exists(s)) {
        // Only PNG: the decoder behind would read other formats too, metafiles included.
        if (!read(s) || !IsPng(bytes)) {
            bytes.clear();
            return false;
        }
        imageScale = s;
        return true;
    }

    // The nearest other rate above 1.0 that has an image; on a tie the larger one.
    bool found = false;
    float best = 0.0f;
    for (double rate : GetSupportRates()) {
        const float h = static_cast<float>(rate);
        // The rate list is doubles while the scale is a float, so each rate is compared as a
        // float. ChooseScale returned the same double cast the same way, so the current scale's
        // own entry is equal and skipped.
        if (h == s || h <= 1.0f || !exists(h))
            continue;
        const float distance = std::fabs(h - s);
        const float bestDistance = std::fabs(best - s);
        if (!found || distance < bestDistance || (distance == bestDistance && h > best)) {
            best = h;
            found = true;
        }
    }
    // Only when that image is closer to the screen than the unscaled one.
    if (!found || std::fabs(s - 1.0f) < std::fabs(best - s))
        return false;
    if (!read(best) || !IsPng(bytes)) {
        bytes.clear();
        return false;
    }
    imageScale = best;
    return true;
}

std::wstring VxDpiSettings::EmbeddedImageType(float rate) {
    // Rounding keeps float error out of the name: 1.2f * 100 is just under 120, so a plain cast
    // would give 119, while lround gives 120 and the type "PNG120".
    return L"PNG" + torva::DecimalText(static_cast<int>(std::lround(rate * 100.0f)));
}

bool VxDpiSettings::HasEmbeddedImage(UINT id, float rate) {
    HMODULE self = ::GetModuleHandleW(nullptr);
    // Resource ids are 16 bits; the higher bits of id are dropped.
    return ::FindResourceW(self, MAKEINTRESOURCEW(id & 0xFFFF), EmbeddedImageType(rate).c_str()) !=
           nullptr;
}

bool VxDpiSettings::LoadEmbeddedImage(UINT id, float rate, std::string& bytes) {
    return VxResourceLoader::Instance().LoadResourceData(EmbeddedImageType(rate).c_str(), id,
                                                         bytes);
}

HWND VxDpiSystem::FindProcessWindow(const wchar_t* className, DWORD processId) {
    HWND window = nullptr;
    // Each call continues the enumeration of top-level windows of the class after the previous
    // match, and returns the first one owned by the process.
    while ((window = ::FindWindowExW(nullptr, window, className, nullptr)) != nullptr) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

VxDpiSystem VxDpiSystem::Real() {
    VxDpiSystem system;
    // Each call loads user32 through LoadSystemLibrary and looks the export up again.
    system.HasUser32Export = [](const char* name) {
        torva::unique_hmodule user32 = torva::LoadSystemLibrary(L"user32.dll");
        return torva::GetProc<FARPROC>(user32.get(), name) != nullptr;
    };
    system.MakeProcessAware = [] {
        torva::unique_hmodule user32 = torva::LoadSystemLibrary(L"user32.dll");
        using ContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
        using AwareFn = BOOL(WINAPI*)();
        // SetProcessDpiAwarenessContext is preferred. SetProcessDPIAware, which gives system-wide
        // awareness, is the fallback. Neither result is checked.
        if (auto setContext =
                torva::GetProc<ContextFn>(user32.get(), "SetProcessDpiAwarenessContext"))
            setContext(kPerMonitorV2);
        else if (auto setAware = torva::GetProc<AwareFn>(user32.get(), "SetProcessDPIAware"))
            setAware();
    };
    system.HiddenWindowExists = [](const wchar_t* className) {
        return FindProcessWindow(className, ::GetCurrentProcessId()) != nullptr;
    };
    system.CreateHiddenWindow = [](const wchar_t* className, bool perMonitor) {
        // Never shown; it lives until the process ends, only to be asked for its DPI.
        static torva::unique_hwnd s_window;
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = className;
        ::RegisterClassExW(&wc);
        torva::unique_hmodule user32 = torva::LoadSystemLibrary(L"user32.dll");
        using ThreadFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
        auto setThread =
            perMonitor ? torva::GetProc<ThreadFn>(user32.get(), "SetThreadDpiAwarenessContext")
                       : nullptr;
        // A window takes the DPI awareness of the thread that creates it. The thread is switched
        // to per-monitor v2 only for the creation and then restored.
        DPI_AWARENESS_CONTEXT previous = setThread ? setThread(kPerMonitorV2) : nullptr;
        // A zero-size popup with the desktop as parent and without WS_VISIBLE, so it never
        // appears.
        s_window.reset(::CreateWindowExW(0, className, L"", WS_POPUPWINDOW, CW_USEDEFAULT, 0, 0, 0,
                                         ::GetDesktopWindow(), nullptr, instance, nullptr));
        if (setThread && previous)
            setThread(previous);
    };
    system.MeasureWindowDpi = [](const wchar_t* className, int mode) {
        // Another program could make a window of that class and pose a DPI.
        HWND window = FindProcessWindow(className, ::GetCurrentProcessId());
        if (!window)
            return 96;
        torva::unique_hmodule user32 = torva::LoadSystemLibrary(L"user32.dll");
        using DpiFn = UINT(WINAPI*)(HWND);
        // GetDpiForWindow is used when user32 exports it. Otherwise mode 1 reads LOGPIXELSX from
        // the window's DC, and any other mode falls back to 96.
        if (auto getDpi = torva::GetProc<DpiFn>(user32.get(), "GetDpiForWindow"))
            return static_cast<int>(getDpi(window));
        if (mode != 1)
            return 96;
        HDC dc = ::GetDC(window);
        // The DC is released when the scope ends, after GetDeviceCaps has produced the return
        // value.
        auto release = torva::scope_exit([&] { ::ReleaseDC(window, dc); });
        return ::GetDeviceCaps(dc, LOGPIXELSX);
    };
    return system;
}
