#include "base/VxJsonDocument.h"

#include <new>
#include <utility>

#include "base/VxJsonReader.h"

namespace VxJson {
namespace {

using RootFactory = std::unique_ptr<Value> (*)();

template <typename T>
std::unique_ptr<Value> MakeValue() {
    return std::unique_ptr<Value>(new T);
}

// The order decides what an ambiguous text becomes: "true" is a bool root,
// "123abc" an integer root.
const RootFactory kRootKinds[] = {MakeValue<ValueBool>, MakeValue<ValueLong>,
                                  MakeValue<ValueString>, MakeValue<ValueArray>,
                                  MakeValue<ValueObject>};

}  // namespace

int Document::Parse(const std::wstring& text) {
    return Parse(text.data(), text.size());
}

int Document::Parse(const wchar_t* text, size_t length) {
    Clear();
    if (!text)
        length = 0;
    try {
        Reader reader(text ? text : L"", length);
        for (RootFactory make : kRootKinds) {
            reader.Reset();
            std::unique_ptr<Value> value = make();
            if (value->Parse(reader)) {
                SetRoot(std::move(value));
                m_error.Clear();
                return 1;
            }
            m_error = reader.GetError();
        }
        return 0;
    } catch (const std::bad_alloc&) {
        // The reply is untrusted: running out of memory on it is a failed parse,
        // not the end of the program.
        Clear();
        m_error.Set(kErrorOutOfMemory, -1, -1);
        return 0;
    }
}

Handle Document::Member(const std::wstring& name) {
    if (!m_pRoot)
        SetRoot(std::unique_ptr<Value>(new ValueObject));
    return Handle::Member(name);
}

void Document::Clear() {
    SetRoot(nullptr);
    m_error.Clear();
}

void Document::SetRoot(std::unique_ptr<Value> root) {
    m_pRoot = std::move(root);
    m_pValue = m_pRoot.get();
    m_pContainer = nullptr;
}

}  // namespace VxJson
