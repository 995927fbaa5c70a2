/*
 * Gives the root object its default behaviour: loading applies each XML attribute through the
 * virtual SetAttribute and then calls OnAttributesLoaded, and the base SetAttribute declines every
 * name.
 */
#include "skin/core/CVxObject.h"

#include <tinyxml.h>

bool CVxObject::HasElementName(std::string_view name) const {
    const char* own = GetElementName();
    // A null element name never matches.
    return own != nullptr && name == own;
}

bool CVxObject::Load(const TiXmlElement* element) {
    // A null element loads nothing and reports failure.
    if (element == nullptr)
        return false;
    LoadAttributes(element);
    OnAttributesLoaded();
    return true;
}

void CVxObject::OnAttributesLoaded() {}

HRESULT CVxObject::SetAttribute(std::string_view, std::string_view, bool) {
    return E_FAIL;
}

void CVxObject::LoadAttributes(const TiXmlElement* element) {
    for (const TiXmlAttribute* attr = element->FirstAttribute(); attr != nullptr;
         attr = attr->Next()) {
        SetAttribute(attr->Name(), attr->Value(), true);
    }
}
