#pragma once
// Root of everything the skin framework loads from XML: elements, styles and
// skins. Every attribute goes through the virtual SetAttribute, each class
// handling its own names and passing the rest to its base.

#include <windows.h>

#include <string_view>

class TiXmlElement;

class CVxObject {
public:
    CVxObject() = default;
    CVxObject(const CVxObject&) = delete;
    CVxObject& operator=(const CVxObject&) = delete;
    virtual ~CVxObject() = default;

    // True when name equals this object's element name (case-sensitive).
    virtual bool HasElementName(std::string_view name) const;
    // The XML element name of the kind, for example "text" or "png".
    virtual const char* GetElementName() const = 0;
    // Applies every attribute of the element in document order (loading flag
    // true), then OnAttributesLoaded. Elements extend this with their text and
    // children.
    virtual bool Load(const TiXmlElement* element);
    virtual void OnAttributesLoaded();
    // S_OK or S_FALSE when the name was taken, E_FAIL for a name nobody
    // handles or a rejected value. The root declines every name.
    virtual HRESULT SetAttribute(std::string_view name, std::string_view value, bool bLoading);

protected:
    // Attributes only, without OnAttributesLoaded: for subclasses whose Load
    // does more between the attributes and the end of loading.
    void LoadAttributes(const TiXmlElement* element);
};
