/*
 * Reads the root layer element into VxLayerInfo. Integer attributes keep their defaults when
 * absent or not numeric, and switches count as on when they are nonzero integers. Window styles
 * come from the switches through DeriveStyles. A child layer ignores holdsize, resize, noborder
 * and nomove, and loses the layered style.
 */
#include "skin/layout/VxLayerInfo.h"

#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxString.h"

namespace {

// Absent or not a number: the default stays.
void ReadInt(const TiXmlElement* element, const char* name, int* pnValue) {
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        *pnValue = value;
}

// Absent gives false; any nonzero number, such as "2", gives true.
bool ReadSwitch(const TiXmlElement* element, const char* name) {
    int value = 0;
    ReadInt(element, name, &value);
    return value != 0;
}

}  // namespace

void VxLayerInfo::DeriveStyles(const VxLayerSwitches& switches, DWORD* pdwStyle,
                               DWORD* pdwExStyle) {
    DWORD style = kInitialStyle;
    DWORD exStyle = kInitialExStyle;
    if (switches.bAppWindow)
        exStyle |= WS_EX_APPWINDOW;
    if (switches.bLayered)
        exStyle |= WS_EX_LAYERED;
    if (switches.bChild) {
        // A child window cannot be layered here, so a layered switch is dropped for it.
        exStyle &= ~static_cast<DWORD>(WS_EX_LAYERED);
        // WS_MAXIMIZEBOX stays: a child window reads it as WS_TABSTOP.
        style &= ~static_cast<DWORD>(WS_POPUP | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                     WS_SYSMENU);
        style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    } else {
        if (switches.bResize) {
            style |= WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME;
        } else {
            // A fixed-size window loses its maximise box but keeps or gains a minimise box.
            style = (style & ~static_cast<DWORD>(WS_MAXIMIZEBOX)) | WS_MINIMIZEBOX;
        }
        if (switches.bNoBorder) {
            // A borderless window becomes a topmost tool window; otherwise it gets edge styles.
            exStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        } else {
            exStyle |= WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
        }
    }
    *pdwStyle = style;
    *pdwExStyle = exStyle;
}

void VxLayerInfo::Read(const TiXmlElement* layer, const Scale& scale) {
    *this = VxLayerInfo();
    if (const char* frame = layer->Attribute("frame"))
        m_strFrame = frame;
    if (const char* title = layer->Attribute("title"))
        m_strTitle = VxString::Instance().Substitute(torva::Utf8ToWide(title));
    ReadInt(layer, "defaultid", &m_nDefaultId);
    ReadInt(layer, "cancelid", &m_nCancelId);
    ReadInt(layer, "width", &m_nWidth);
    ReadInt(layer, "height", &m_nHeight);
    m_bDpiAware = ReadSwitch(layer, "dpiaware");
    // Width and height are scaled only when the layer is DPI-aware and a scale is given. The
    // minimum sizes, read after this, are never scaled.
    if (m_bDpiAware && scale) {
        m_nWidth = scale(m_nWidth);
        m_nHeight = scale(m_nHeight);
    }
    ReadInt(layer, "min_width", &m_nMinWidth);
    ReadInt(layer, "min_height", &m_nMinHeight);

    VxLayerSwitches switches;
    switches.bAppWindow = ReadSwitch(layer, "appwin");
    switches.bLayered = ReadSwitch(layer, "layered");
    switches.bChild = ReadSwitch(layer, "child");
    if (!switches.bChild) {
        m_bHoldSize = ReadSwitch(layer, "holdsize");
        switches.bResize = ReadSwitch(layer, "resize");
        switches.bNoBorder = ReadSwitch(layer, "noborder");
        m_bMovable = !ReadSwitch(layer, "nomove");
    }
    DeriveStyles(switches, &m_dwStyle, &m_dwExStyle);
    m_bChild = switches.bChild;
    // Taken from the derived style rather than the switch, so a child layer with layered="1" still
    // ends up not layered.
    m_bLayered = (m_dwExStyle & WS_EX_LAYERED) != 0;
    m_bResizable = switches.bResize;
}
