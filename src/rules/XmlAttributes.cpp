/*
 * Thin readers over TinyXML's Attribute lookup. The one-argument forms give an empty string or 0
 * for an absent attribute, so absence cannot be told apart from an empty or zero value through
 * them. The two-argument form leaves value unchanged when the attribute is absent.
 */
#include "rules/XmlAttributes.h"

#include <tinyxml.h>

#include "base/StringConv.h"

std::string AttributeText(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? std::string(text) : std::string();
}

bool AttributeText(const TiXmlElement& element, const char* name, std::string& value) {
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    value = text;
    return true;
}

int32_t AttributeInt(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text ? torva::LeadingInt(std::string_view(text)) : 0;
}
