#pragma once
// Lays out rich-text markup (child elements of a rich-text control: br, b,
// i, u, s, g, c, a, o, img and text) inside a text rectangle: text wraps at
// character boundaries, links stay whole, offsets wrap onto later lines.
// The result says what to draw where; drawing is the element's business.

#include <windows.h>

#include <string>
#include <vector>

#include "skin/richtext/IVxRichMeasure.h"
#include "skin/core/VxAttrValue.h"

class TiXmlElement;
class TiXmlNode;

// A piece of text on one line.
struct VxRichRun {
    std::wstring strText;
    RECT rc = {};  // where it is drawn (top-left) and its measured size
    WORD wFont = 0;
    COLORREF crText = kVxNoColor;  // none: the element's text colour
};

struct VxRichImage {
    UINT nSrc = 0;
    RECT rc = {};
};

struct VxRichLink {
    RECT rc = {};
    int nId = 0;
    std::wstring strText;
    WORD wFont = 0;
    COLORREF crColor = kVxNoColor;  // own `color`; none: the link style's
    COLORREF crHover = kVxNoColor;  // own `hover_color`; none: the link style's
};

struct VxRichLayoutParams {
    RECT rcText = {};
    // Where the first line starts (the text rectangle's left unless centred).
    int nStartX = 0;
    int nSpacing = 0;
    int nLineSpacing = 20;
    WORD wDefaultFont = 0;
    // Font of links; 0 lays links out in the font of their place.
    WORD wLinkFont = 0;
    // Only the extended control shows inline images.
    bool bImages = false;
};

struct VxRichLayoutResult {
    std::vector<VxRichRun> runs;
    std::vector<VxRichImage> images;
    std::vector<VxRichLink> links;
    // Rightmost edge of anything laid out (the start x when nothing was).
    int nRight = 0;
};

class VxRichTextLayout {
public:
    VxRichTextLayout(const VxRichLayoutParams& params, IVxRichMeasure& measure);

    // Lays out the children of `markup` (the control's element).
    VxRichLayoutResult Run(const TiXmlElement& markup);

private:
    struct Format {
        WORD wFont;
        COLORREF crText;
        char cAlign;  // 't', 'c' or 'b'
    };

    void Children(const TiXmlNode& parent);
    void Element(const TiXmlElement& element);
    void Text(const std::wstring& text);
    void Link(const TiXmlElement& element);
    void Image(const TiXmlElement& element);
    void Offset(long long offset);
    void NewLine();
    // Top of an item `height` high on the current line, after vertical alignment.
    int AlignedTop(int height) const;
    void Extend(int right);

    VxRichLayoutParams m_params;
    IVxRichMeasure& m_measure;
    Format m_format;
    int m_nX = 0;
    int m_nY = 0;
    VxRichLayoutResult m_result;
};
