#pragma once
// Every XML document of the skin framework is parsed through here. TinyXML's
// UTF-8 reader takes a lead byte's whole sequence length at once, so a text
// that ends inside a multi-byte sequence makes it step over the terminating
// NUL and read on past the buffer (found by the fuzz targets). A few NULs
// after the text stop it inside memory of ours.

#include <tinyxml.h>

#include <string>
#include <string_view>

inline void VxParseXml(TiXmlDocument& document, std::string_view text) {
    std::string padded;
    padded.reserve(text.size() + 4);
    padded.assign(text);
    padded.append(4, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
}
