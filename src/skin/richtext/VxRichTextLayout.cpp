/*
 * Walks the markup tree depth-first, keeping a current point (m_nX, m_nY) and a current format.
 * Text is split into runs that fit the rest of the line, links and images are placed whole, and
 * offsets move the point. Formatting elements change m_format for their children only. Lines are a
 * fixed nLineSpacing apart. Run resets all state, so one layout object can be run again.
 */
#include "skin/richtext/VxRichTextLayout.h"

#include <algorithm>

#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxScaleMath.h"

namespace {

std::string LowerName(const TiXmlElement& element) {
    return torva::ToLowerAscii(std::string_view(element.Value() ? element.Value() : ""));
}

std::string_view Attr(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

// Gathers every descendant text node in document order, so formatting elements inside a link add
// their text to its label but no formatting.
void CollectText(const TiXmlNode& node, std::string& out) {
    for (const TiXmlNode* child = node.FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText()) {
            out += text->Value();
        } else if (child->ToElement() != nullptr) {
            CollectText(*child, out);
        }
    }
}

}  // namespace

VxRichTextLayout::VxRichTextLayout(const VxRichLayoutParams& params, IVxRichMeasure& measure)
    : m_params(params), m_measure(measure), m_format{params.wDefaultFont, kVxNoColor, 't'} {}

VxRichLayoutResult VxRichTextLayout::Run(const TiXmlElement& markup) {
    m_result = VxRichLayoutResult{};
    m_format = Format{m_params.wDefaultFont, kVxNoColor, 't'};
    m_nX = m_params.nStartX;
    m_nY = m_params.rcText.top;
    m_result.nRight = m_nX;
    Children(markup);
    return std::move(m_result);
}

void VxRichTextLayout::Children(const TiXmlNode& parent) {
    for (const TiXmlNode* child = parent.FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if (const TiXmlText* text = child->ToText()) {
            Text(torva::Utf8ToWide(text->Value()));
        } else if (const TiXmlElement* element = child->ToElement()) {
            Element(*element);
        }
    }
}

// Names are compared in lower case, so <BR> and <br> both break the line.
void VxRichTextLayout::Element(const TiXmlElement& element) {
    const std::string name = LowerName(element);
    if (name == "br") {
        NewLine();
        return;
    }
    if (name == "a") {
        Link(element);
        return;
    }
    if (name == "o") {
        // The offset attribute is read as hexadecimal.
        Offset(static_cast<long long>(VxParseHex(Attr(element, "offset"))));
        return;
    }
    // With images off, img falls through to the formatting branch, matches none of its names, and
    // only its children are laid out.
    if (name == "img" && m_params.bImages) {
        Image(element);
        return;
    }
    // Formatting elements change the format of their content only.
    const Format saved = m_format;
    if (name == "b") {
        m_format.wFont |= 0x0004;
    } else if (name == "i") {
        m_format.wFont |= 0x0001;
    } else if (name == "u") {
        m_format.wFont |= 0x0002;
    } else if (name == "s") {
        // Example: font 0x0105 inside <s size="3"> becomes 0x0305. The low byte, which holds the
        // b, i and u bits, is kept, and only the high byte is replaced by the step.
        const WORD step = static_cast<WORD>(VxParseHex(Attr(element, "size")) & 0xFF);
        m_format.wFont = static_cast<WORD>((m_format.wFont & 0x00FF) | (step << 8));
    } else if (name == "g") {
        const std::string_view align = Attr(element, "align");
        // Any other align value, an empty one included, keeps the inherited alignment.
        if (align == "t" || align == "c" || align == "b")
            m_format.cAlign = align[0];
    } else if (name == "c") {
        m_format.crText = VxParseColor(Attr(element, "color"));
    }
    Children(element);
    m_format = saved;
}

void VxRichTextLayout::Text(const std::wstring& text) {
    const int left = m_params.rcText.left;
    const int right = m_params.rcText.right;
    std::wstring_view rest(text);
    while (!rest.empty()) {
        // With the GDI measure, a width left that is zero or negative, as after an offset past the
        // edge, counts as nothing fitting.
        int count = m_measure.Fit(m_format.wFont, rest, right - m_nX);
        if (count <= 0) {
            // Nothing fits after earlier content: the next line; at a line's
            // start one character is taken however wide it is.
            if (m_nX > left) {
                NewLine();
                continue;
            }
            count = 1;
        }
        const std::wstring_view piece = rest.substr(0, static_cast<size_t>(count));
        const SIZE size = m_measure.Measure(m_format.wFont, piece);
        VxRichRun run;
        run.strText.assign(piece);
        const int top = AlignedTop(size.cy);
        run.rc = RECT{m_nX, top, m_nX + size.cx, top + size.cy};
        run.wFont = m_format.wFont;
        run.crText = m_format.crText;
        m_result.runs.push_back(std::move(run));
        Extend(m_nX + size.cx);
        rest.remove_prefix(piece.size());
        // Only a text's last piece is followed by nSpacing; a piece cut off at the edge ends the
        // line. Example: right 100, x 60, "abcdef" at 10 px a character: Fit gives 4, "abcd" ends
        // at 100, and "ef" starts the next line.
        if (rest.empty()) {
            m_nX += size.cx + m_params.nSpacing;
        } else {
            NewLine();
        }
    }
}

void VxRichTextLayout::Link(const TiXmlElement& element) {
    std::string utf8;
    CollectText(element, utf8);
    VxRichLink link;
    link.strText = torva::Utf8ToWide(utf8);
    link.wFont = m_params.wLinkFont != 0 ? m_params.wLinkFont : m_format.wFont;
    const SIZE size = m_measure.Measure(link.wFont, link.strText);
    // A link is one unit: when it does not fit the rest of the line it starts the next.
    if (m_nX + size.cx > m_params.rcText.right && m_nX > m_params.rcText.left)
        NewLine();
    const int top = AlignedTop(size.cy);
    link.rc = RECT{m_nX, top, m_nX + size.cx, top + size.cy};
    link.nId = VxParseInt(Attr(element, "id"));
    if (element.Attribute("color") != nullptr)
        link.crColor = VxParseColor(Attr(element, "color"));
    if (element.Attribute("hover_color") != nullptr) {
        link.crHover = VxParseColor(Attr(element, "hover_color"));
    }
    m_result.links.push_back(std::move(link));
    Extend(m_nX + size.cx);
    m_nX += size.cx + m_params.nSpacing;
}

void VxRichTextLayout::Image(const TiXmlElement& element) {
    const UINT src = static_cast<UINT>(VxParseInt(Attr(element, "src")));
    const SIZE size = m_measure.ImageSize(src);
    // An id without a PNG, or with an empty image, adds nothing and leaves the point where it was.
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (m_nX + size.cx > m_params.rcText.right && m_nX > m_params.rcText.left)
        NewLine();
    const int top = AlignedTop(size.cy);
    m_result.images.push_back(VxRichImage{src, RECT{m_nX, top, m_nX + size.cx, top + size.cy}});
    Extend(m_nX + size.cx);
    m_nX += size.cx + m_params.nSpacing;
}

void VxRichTextLayout::Offset(long long offset) {
    const long long left = m_params.rcText.left;
    const long long right = m_params.rcText.right;
    long long x = m_nX + offset;
    long long y = m_nY;
    // Whatever passes the right edge continues from the left of the next
    // line: the lines passed are counted, not walked (a large offset in a
    // narrow control passes billions).
    if (x > right && right > left) {
        // right > left keeps width positive for the division. Example: left 0, right 100, x 90
        // plus offset 250 is 340; lines is (340 - 100 + 99) / 100 = 3, so x becomes 40 and y moves
        // down three line spacings.
        const long long width = right - left;
        const long long lines = (x - right + width - 1) / width;
        x -= lines * width;
        y += lines * m_params.nLineSpacing;
    }
    // x and y are summed in long long, so adding a large offset to m_nX cannot overflow int before
    // the conversion back.
    m_nX = VxSaturateCoord(x);
    m_nY = VxSaturateCoord(y);
}

void VxRichTextLayout::NewLine() {
    m_nX = m_params.rcText.left;
    m_nY += m_params.nLineSpacing;
}

int VxRichTextLayout::AlignedTop(int height) const {
    // Example: line spacing 20 and an item 12 high: centred, it starts 4 below the line's top;
    // aligned to the bottom, 8 below. An item taller than the spacing starts above m_nY.
    switch (m_format.cAlign) {
        case 'c':
            return m_nY + (m_params.nLineSpacing - height) / 2;
        case 'b':
            return m_nY + m_params.nLineSpacing - height;
        default:
            return m_nY;
    }
}

void VxRichTextLayout::Extend(int right) {
    // Run starts nRight at the start x, so nRight never reports less than that.
    m_result.nRight = std::max(m_result.nRight, right);
}
