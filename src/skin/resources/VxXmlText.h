#pragma once
// The one loader of the skin framework's XML documents (layouts, skins,
// styles, the string table): resource copies, parsing, the root's name.
//
// Parsing goes through VxParseXml. TinyXML's UTF-8 reader takes a lead byte's
// whole sequence length at once, so a text that ends inside a multi-byte
// sequence makes it step over the terminating NUL and read on past the buffer
// (found by the fuzz targets). A few NULs after the text stop it inside
// memory of ours.

#include <windows.h>

#include <tinyxml.h>

#include <string>
#include <string_view>
#include <vector>

#include "skin/resources/VxResourceLoader.h"

inline void VxParseXml(TiXmlDocument& document, std::string_view text) {
    std::string padded;
    padded.reserve(text.size() + 4);
    padded.assign(text);
    padded.append(4, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
}

// Parses `text` into `document`: its root element when it parses and the
// root is named `rootName` (case-sensitive), else null.
inline const TiXmlElement* VxXmlRoot(TiXmlDocument& document, std::string_view text,
                                     std::string_view rootName) {
    VxParseXml(document, text);
    if (document.Error())
        return nullptr;
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr || rootName != root->Value())
        return nullptr;
    return root;
}

// Every copy of "xml" resource `id`, first source first: the tables read them
// all, the first definition of a name winning.
inline std::vector<std::string> VxXmlResources(UINT id) {
    std::vector<std::string> documents;
    VxResourceLoader::Instance().LoadAllResources(L"xml", id, documents);
    return documents;
}

// Calls read(root) for each document, in order, whose root is `rootName`;
// documents that do not parse or have another root are skipped. True when
// at least one was read.
template <typename Read>
bool VxReadXmlDocuments(const std::vector<std::string>& documents, std::string_view rootName,
                        Read read) {
    bool bRead = false;
    for (const std::string& text : documents) {
        TiXmlDocument document;
        if (const TiXmlElement* root = VxXmlRoot(document, text, rootName)) {
            read(*root);
            bRead = true;
        }
    }
    return bRead;
}
