/*
 * Adds an `extendtext` appended after the percentage and stores a `posimg_left` value; everything
 * else goes to the plain progress bar.
 */
#include "skin/controls/CVxProgressEx.h"

#include <cwchar>

#include "base/StringConv.h"

HRESULT CVxProgressEx::SetAttribute(std::string_view name, std::string_view value, bool bLoading) {
    if (name == "extendtext") {
        // The markup text is UTF-8 and is kept as a wide string.
        m_strExtendText = torva::Utf8ToWide(value);
    } else if (name == "posimg_left") {
        m_nPosImgLeft = torva::LeadingInt(value);
    } else {
        return CVxProgress::SetAttribute(name, value, bLoading);
    }
    return S_OK;
}

// "25%" followed by the extra text, so both painted copies of the text carry it.
std::wstring CVxProgressEx::PercentText(double fraction) const {
    return CVxProgress::PercentText(fraction) + m_strExtendText;
}
