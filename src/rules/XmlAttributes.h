#pragma once
// Attribute reading shared by the configuration's element readers: text as
// the bytes of the document, integers in the manner of atoi.

#include <cstdint>
#include <string>

class TiXmlElement;

// The attribute's bytes; the empty string when it is absent.
std::string AttributeText(const TiXmlElement& element, const char* name);
// True when the attribute is present; `value` then holds its bytes.
bool AttributeText(const TiXmlElement& element, const char* name, std::string& value);
// Leading decimal number of the attribute; 0 when absent or not numeric.
int32_t AttributeInt(const TiXmlElement& element, const char* name);
