/*
 * Builds a window's three sections from a layout document whose root is `layer`, and places them.
 * Load reads the layer settings with DPI scaling, then loads the header, footer and body into
 * separate CVxDialog trees. It overrides each section's `pos`: the header at the top with its own
 * height, the footer at the bottom, the body over the whole client area. Arrange hands the client
 * rectangle to VxWindowLayout with one placing callback per section. Drawing, hit testing and id
 * lookup walk header, body and footer in that order, skipping absent sections.
 */
#include "skin/host/VxLayout.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

#include "base/StringConv.h"
#include "skin/core/VxState.h"
#include "skin/layout/VxWindowLayout.h"
#include "skin/resources/VxDpiSettings.h"
#include "skin/resources/VxResourceLoader.h"
#include "skin/resources/VxXmlText.h"

namespace {

// The section's own `height` as an integer (0 when absent or not a number).
int SectionHeight(const TiXmlElement* section) {
    int height = 0;
    // A missing or non-numeric value, such as "full", gives 0.
    if (section->QueryIntAttribute("height", &height) != TIXML_SUCCESS)
        height = 0;
    return height;
}

// FormatPos("0,-%d,-0,-0", 40) gives "0,-40,-0,-0"; 64 characters hold any single int with these
// formats.
std::string FormatPos(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// An absent section gets a default-constructed Offer. Otherwise the callback places the section
// and returns the rectangle it actually took.
VxWindowLayout::Offer OfferTo(CVxDialog* section) {
    if (section == nullptr)
        return VxWindowLayout::Offer();
    return [section](int x, int y, int cx, int cy) {
        section->PlaceAt(x, y, cx, cy);
        return section->GetRect();
    };
}

}  // namespace

void VxLayout::Clear() {
    m_pHeader.reset();
    m_pBody.reset();
    m_pFooter.reset();
    m_layer = VxLayerInfo();
    m_bHeaderFills = false;
    m_bLoaded = false;
}

std::unique_ptr<CVxDialog> VxLayout::LoadSection(const TiXmlElement* section,
                                                 IVxControlCreator* creator) {
    // DPI awareness and the control creator are set before Load builds the section.
    auto container = std::make_unique<CVxDialog>();
    container->SetDpiAware(m_layer.m_bDpiAware);
    container->SetControlCreator(creator);
    // A section that fails to load is dropped; the layout goes on without it, and Load still
    // answers true.
    if (!container->Load(section))
        return nullptr;
    return container;
}

bool VxLayout::Load(std::string_view document, IVxControlCreator* creator) {
    // Clearing first means a failed parse leaves an empty layout.
    Clear();
    TiXmlDocument xml;
    const TiXmlElement* root = VxXmlRoot(xml, document, "layer");
    if (root == nullptr)
        return false;

    m_layer.Read(root, [](int v) { return VxDpiSettings::Instance().ScaleIfEnabled(v); });

    bool bHeaderFull = false;
    if (const TiXmlElement* header = root->FirstChildElement("header")) {
        m_pHeader = LoadSection(header, creator);
        if (m_pHeader) {
            // A height of 60 gives "0,0,-0,60". A height of "full" gives "0,0,-0,0" here, and the
            // check below may replace it.
            m_pHeader->SetAttribute("pos", FormatPos("0,0,-0,%d", SectionHeight(header)), true);
            const char* height = header->Attribute("height");
            bHeaderFull =
                height != nullptr && torva::EqualsNoCase(std::string_view(height), "full");
        }
    }
    if (const TiXmlElement* footer = root->FirstChildElement("footer")) {
        m_pFooter = LoadSection(footer, creator);
        if (m_pFooter) {
            m_pFooter->SetAttribute("pos", FormatPos("0,-%d,-0,-0", SectionHeight(footer)), true);
        }
    }
    if (const TiXmlElement* body = root->FirstChildElement("body")) {
        m_pBody = LoadSection(body, creator);
        if (m_pBody)
            m_pBody->SetAttribute("pos", "0,0,-0,-0", true);
    }
    // The header fills the client area, and HeaderFillsWindow answers true, only when it is the
    // sole loaded section and its height is "full".
    if (!m_pBody && !m_pFooter && m_pHeader && bHeaderFull) {
        m_pHeader->SetAttribute("pos", "0,0,-0,-0", true);
        m_bHeaderFills = true;
    }
    // Set even when no section loaded.
    m_bLoaded = true;
    return true;
}

bool VxLayout::LoadFromResource(unsigned id, IVxControlCreator* creator) {
    std::string data;
    // A missing resource clears the layout, as a failed parse does.
    if (!VxResourceLoader::Instance().LoadResourceData(L"xml", id, data)) {
        Clear();
        return false;
    }
    return Load(data, creator);
}

void VxLayout::SetContainerWindow(HWND hwnd) {
    for (CVxDialog* section : {Header(), Body(), Footer()}) {
        if (section != nullptr)
            section->SetContainerWindow(hwnd);
    }
}

void VxLayout::Arrange(const RECT& rcClient) {
    // Header, body and footer are offered in that order, each null-safe through OfferTo.
    VxWindowLayout::Arrange(rcClient, OfferTo(Header()), OfferTo(Body()), OfferTo(Footer()));
}

void VxLayout::Draw(HDC hdc, HRGN hrgnUpdate) {
    for (CVxDialog* section : {Header(), Body(), Footer()}) {
        if (section != nullptr)
            section->Draw(hdc, hrgnUpdate);
    }
}

VxHandle VxLayout::HitTest(int x, int y) const {
    for (CVxDialog* section : {Header(), Body(), Footer()}) {
        // Invisible sections are skipped, and where sections overlap the header wins over the body
        // and the body over the footer.
        if (section == nullptr || (section->GetState() & VxState::kInvisible))
            continue;
        if (const VxHandle hit = section->HitTest(x, y))
            return hit;
    }
    return 0;
}

CVxWindow* VxLayout::FindElementById(UINT id) const {
    for (CVxDialog* section : {Header(), Body(), Footer()}) {
        if (section == nullptr)
            continue;
        // The first match in header, body, footer order is returned.
        if (CVxWindow* found = section->FindChildById(id))
            return found;
    }
    return nullptr;
}
