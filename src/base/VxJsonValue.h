#pragma once
// Base of every JSON value: knows its container, its kind and its place there.

#include <cstddef>
#include <string>

#include "base/VxJsonHandle.h"

namespace VxJson {

class Reader;

class Value : public Handle {
public:
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    virtual ~Value() = default;

    // Reads one value of this kind at the reader's position; 1 when read, else 0.
    virtual int Parse(Reader& reader) = 0;

    int KindCode() const { return m_nKind; }

    // Place in the container: index in an array or member name in an object.
    size_t Index() const { return m_nIndex; }
    const std::wstring& Name() const { return m_strName; }
    void SetPlace(Value* container, size_t index, const std::wstring& name);

protected:
    explicit Value(int kind) : m_nKind(kind) { m_pValue = this; }

private:
    int m_nKind;
    size_t m_nIndex = 0;
    std::wstring m_strName;
};

}  // namespace VxJson
