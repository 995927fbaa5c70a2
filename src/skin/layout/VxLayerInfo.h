#pragma once
// What the root `layer` of a layout says about its window: size, title,
// frame skin and the window styles derived from its switches.

#include <windows.h>

#include <functional>
#include <string>

class TiXmlElement;

struct VxLayerSwitches {
    bool bAppWindow = false;
    bool bLayered = false;
    bool bChild = false;
    bool bResize = false;
    bool bNoBorder = false;
};

class VxLayerInfo {
public:
    static constexpr DWORD kInitialStyle = WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX;
    static constexpr DWORD kInitialExStyle = WS_EX_CONTROLPARENT;

    // Scales width and height of a DPI-aware layer (ScaleIfEnabled).
    using Scale = std::function<int(int)>;

    // Reads every attribute of `layer`; absent or non-numeric integers keep
    // their defaults.
    void Read(const TiXmlElement* layer, const Scale& scale = Scale());
    // Window style and extended style for the switches.
    static void DeriveStyles(const VxLayerSwitches& switches, DWORD* pdwStyle, DWORD* pdwExStyle);

    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nMinWidth = 0;
    int m_nMinHeight = 0;
    bool m_bDpiAware = false;
    std::wstring m_strTitle;
    std::string m_strFrame;
    DWORD m_dwStyle = kInitialStyle;
    DWORD m_dwExStyle = kInitialExStyle;
    bool m_bChild = false;
    bool m_bLayered = false;
    bool m_bResizable = false;
    bool m_bHoldSize = false;
    bool m_bMovable = true;
    // Elements that Enter (without a focused element) and Escape click; the
    // dialog manager's IDOK and IDCANCEL unless the layout names others.
    int m_nDefaultId = IDOK;
    int m_nCancelId = IDCANCEL;
};
