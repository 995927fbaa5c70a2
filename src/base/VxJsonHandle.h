#pragma once
// A reference to one value of a JSON tree together with the container that
// holds it, so that member access can replace the value in place.

#include <cstddef>
#include <cstdint>
#include <string>

namespace VxJson {

class Value;

// Kind codes of the values; 0 stands for an empty handle.
enum Kind : int {
    kKindNone = 0,
    kKindNull = 1,
    kKindObject = 2,
    kKindBool = 3,
    kKindString = 4,
    kKindLong = 5,
    kKindArray = 7,
};

class Handle {
public:
    Handle() = default;
    Handle(Value* container, Value* value) : m_pContainer(container), m_pValue(value) {}

    Value* Container() const { return m_pContainer; }
    Value* Get() const { return m_pValue; }
    bool IsEmpty() const { return m_pValue == nullptr; }

    // Member `name` of the object referenced here, created as null when missing.
    // A value of another kind that sits in a container is first replaced there
    // by an empty object; a value without container gives an empty handle.
    Handle Member(const std::wstring& name);
    Handle operator[](const std::wstring& name) { return Member(name); }

    // Reading; a handle of another kind reads as the empty default.
    int KindCode() const;
    std::wstring GetString() const;
    int32_t GetLong() const;
    bool GetBool() const;
    size_t Count() const;             // items of an array or members of an object
    Handle Item(size_t index) const;  // array item; empty when out of range

protected:
    Value* m_pContainer = nullptr;
    Value* m_pValue = nullptr;
};

}  // namespace VxJson
