#pragma once
// Display scale of the process: read once from the optional settings file
// "<exe dir>\ressrc\chs\dpisetting.ini" and the screen DPI, then applied to
// positions, sizes, fonts and images of DPI-aware layouts.

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Settings of section "basesetting"; every key has its default when the file
// or the key is missing.
struct VxDpiConfig {
    int nDebug = 0;
    int nDebugDpi = 96;
    int nMode = 2;
    int nSwitch = 0;
    std::wstring strSupportProcess;
    std::wstring strSupportRate = L"1.0|1.2|1.5";
};

// What the settings need from the system, replaceable in tests.
struct VxDpiSystem {
    // True when user32.dll exports `name`.
    std::function<bool(const char* name)> HasUser32Export;
    // Makes the process DPI-aware (per-monitor v2, else system-aware).
    std::function<void()> MakeProcessAware;
    // True when a window of class `className` exists.
    std::function<bool(const wchar_t* className)> HiddenWindowExists;
    // Creates the hidden DPI window of class `className`; `perMonitor` sets the
    // thread's awareness to per-monitor v2 around the creation.
    std::function<void(const wchar_t* className, bool perMonitor)> CreateHiddenWindow;
    // DPI of the hidden window of class `className` (96 without one).
    std::function<int(const wchar_t* className, int mode)> MeasureWindowDpi;

    static VxDpiSystem Real();
    // The first top-level window of `className` that belongs to process `processId`.
    static HWND FindProcessWindow(const wchar_t* className, DWORD processId);
};

class VxDpiSettings {
public:
    // Reads the settings file next to the executable over the build's defaults.
    VxDpiSettings();
    // Tests: explicit settings and system seam.
    VxDpiSettings(const VxDpiConfig& config, VxDpiSystem system);

    // The process-wide settings; the first call runs the initialisation.
    static VxDpiSettings& Instance();
    // Replaces the process-wide settings (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxDpiSettings> settings);

    // Runs once: makes the process DPI-aware as configured and creates the
    // hidden window that is asked for the DPI. Instance() calls it.
    void Initialise();

    bool IsScalingEnabled();
    float GetScale();
    int GetDpi();
    // trunc(scale * v) when scaling is enabled, else v.
    int ScaleIfEnabled(int v);
    // trunc(v / scale) when scaling is enabled, else v.
    int ScaleDown(int v);
    // trunc(scale * v) when `scale` is true (whether scaling is enabled or not).
    int ScaleFontHeight(int v, bool scale);

    // A DPI-specific file for PNG image `id` under "<exe dir>\ressrc\chs\dpiimg":
    // its bytes and the scale it was drawn for. False: use the embedded image.
    // Without a file, the image drawn for the rate and embedded as resource
    // type "PNG<rate x 100>" ("PNG150") with the same id.
    bool FindScaledImage(UINT id, std::string& bytes, float& imageScale);
    static std::wstring EmbeddedImageType(float rate);
    static bool HasEmbeddedImage(UINT id, float rate);
    static bool LoadEmbeddedImage(UINT id, float rate, std::string& bytes);

    bool IsSupportedProcess() const;
    const VxDpiConfig& GetConfig() const { return m_config; }
    const std::vector<double>& GetSupportRates();
    // "<exe base name>_hiddenDpiAwarenessWindow".
    std::wstring HiddenWindowClassName() const;

    // Path of the settings file beside the executable; empty when the
    // executable's directory is unknown.
    static std::wstring SettingsFilePath();
    // Reads the settings file; one that is missing, unreadable or larger than
    // a few MiB counts as absent (every key its default).
    static VxDpiConfig ReadConfig(const std::wstring& iniPath);
    // The same over other defaults (the build's, VxDpiSettings()).
    static VxDpiConfig ReadConfig(const std::wstring& iniPath, const VxDpiConfig& defaults);
    // The build's deployment defaults: scaling on with the rates drawn for.
    static VxDpiConfig DeployedDefaults();
    // The keys of section "basesetting" in the file's text, held to sane ranges;
    // keys the text lacks keep `defaults`.
    static VxDpiConfig ParseConfig(std::wstring_view text);
    static VxDpiConfig ParseConfig(std::wstring_view text, const VxDpiConfig& defaults);
    // Debug DPI inside 24 .. 480, texts at most 260 characters.
    static VxDpiConfig Sanitise(const VxDpiConfig& config);
    // Splits "1.0|1.2|1.5" on '|', skipping empty pieces; non-numbers read as
    // 0 and rates are held to 0 .. 5.
    static std::vector<double> ParseRates(const std::wstring& text);
    // Scale chosen from `rates` for `dpi` (1.0 when none fits or the fit is below 1.0).
    static float ChooseScale(const std::vector<double>& rates, int dpi);

private:
    void InitialiseOnce();

    VxDpiConfig m_config;
    VxDpiSystem m_system;
    // Initialisation runs once; a thread that comes second waits until it is done.
    std::once_flag m_initOnce;
    // Guards the values below, each computed on first use from any thread.
    std::recursive_mutex m_valuesMutex;
    int m_nScalingEnabled = -1;  // -1 until computed
    int m_nDpi = 0;              // 0 until measured
    bool m_bDpiKnown = false;
    bool m_bRatesParsed = false;
    std::vector<double> m_rates;
    bool m_bScaleKnown = false;
    float m_fScale = 1.0f;
};
