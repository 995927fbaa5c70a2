#pragma once
// A parsed JSON document over wide text: the root value and the first error.

#include <cstddef>
#include <memory>
#include <string>

#include "base/VxJsonContainers.h"
#include "base/VxJsonError.h"
#include "base/VxJsonHandle.h"
#include "base/VxJsonScalars.h"
#include "base/VxJsonValue.h"

namespace VxJson {

class Document : public Handle {
public:
    Document() = default;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Reads a root value, trying bool, integer, string, array and object in that
    // order; 1 when one was read (text after it is not examined), else 0 with
    // the error record filled and no root.
    int Parse(const std::wstring& text);
    int Parse(const wchar_t* text, size_t length);

    // Member of the root object, created as null when missing; a document
    // without root first gets an empty object as root.
    Handle Member(const std::wstring& name);
    Handle operator[](const std::wstring& name) { return Member(name); }

    Value* Root() const { return m_pRoot.get(); }
    const Error& GetError() const { return m_error; }
    void Clear();

private:
    void SetRoot(std::unique_ptr<Value> root);

    std::unique_ptr<Value> m_pRoot;
    Error m_error;
};

}  // namespace VxJson
