/*
 * Parses JSON arrays and objects into containers that own their values, and lets values be
 * appended, set or swapped in place. Each container parse enters one depth level through
 * DepthScope, which leaves that level on every return. Items are pulled through ReadAnyValue,
 * which recurses into nested containers. Each stored value gets its place recorded through
 * SetPlace, an index for arrays and a name for objects, and Replace relies on that record to find
 * the value's slot.
 */
#include "base/VxJsonContainers.h"

#include <utility>

#include "base/VxJsonReader.h"
#include "base/VxJsonScalars.h"

namespace VxJson {
namespace {

// Keeps the reader's nesting count balanced on every way out of a container.
class DepthScope {
public:
    // m_reader is declared before m_bEntered, so the reference is bound before Enter runs. A
    // refused Enter must not be balanced by a Leave.
    explicit DepthScope(Reader& reader) : m_reader(reader), m_bEntered(reader.Enter()) {}
    ~DepthScope() {
        if (m_bEntered)
            m_reader.Leave();
    }
    bool Entered() const { return m_bEntered; }

private:
    Reader& m_reader;
    bool m_bEntered;
};

}  // namespace

// ---- array ----

int ValueArray::Parse(Reader& reader) {
    reader.SkipSpace();
    if (reader.AtEnd() || reader.Peek() != L'[')
        return reader.Fail(kErrorArrayExpected);
    DepthScope depth(reader);
    // Enter has already recorded kErrorTooDeep, so 0 is returned without another Fail.
    if (!depth.Entered())
        return 0;
    reader.Advance();
    if (!reader.AtEnd() && reader.Peek() == L']') {
        reader.Advance();
        return 1;
    }
    for (;;) {
        std::unique_ptr<Value> item = reader.ReadAnyValue();
        if (!item)
            return reader.Fail(kErrorValueExpected);  // keeps an earlier error
        Append(std::move(item));
        reader.SkipSpace();
        // At the end of the text c becomes 0, which is neither bracket nor comma; for example
        // "[1,2" fails with kErrorSeparatorExpected after the 2.
        wchar_t c = reader.AtEnd() ? L'\0' : reader.Peek();
        if (c == L']') {
            reader.Advance();
            return 1;
        }
        if (c != L',')
            return reader.Fail(kErrorSeparatorExpected);
        // After a comma another value is required: "[1,]" makes ReadAnyValue return null on the
        // bracket, so it fails with kErrorValueExpected.
        reader.Advance();
    }
}

Value* ValueArray::Append(std::unique_ptr<Value> item) {
    // The index recorded is the slot the item is about to take, for example 0 for the first item.
    item->SetPlace(this, m_items.size(), std::wstring());
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

Value* ValueArray::Replace(const Value* old, std::unique_ptr<Value> item) {
    if (!old)
        return nullptr;
    size_t index = old->Index();
    // Both checks are needed: the slot at `old`'s recorded index must actually hold `old`, so a
    // value from another container is refused.
    if (index >= m_items.size() || m_items[index].get() != old)
        return nullptr;
    item->SetPlace(this, index, std::wstring());
    m_items[index] = std::move(item);
    return m_items[index].get();
}

// ---- object ----

int ValueObject::Parse(Reader& reader) {
    reader.SkipSpace();
    if (reader.AtEnd() || reader.Peek() != L'{')
        return reader.Fail(kErrorObjectExpected);
    DepthScope depth(reader);
    if (!depth.Entered())
        return 0;
    reader.Advance();
    if (!reader.AtEnd() && reader.Peek() == L'}') {
        reader.Advance();
        return 1;
    }
    for (;;) {
        ValueString name;
        // The name parse records its own error, such as a missing quote, so 0 is passed on without
        // a new Fail.
        if (!name.Parse(reader))
            return 0;
        reader.SkipSpace();
        if (reader.AtEnd() || reader.Peek() != L':')
            return reader.Fail(kErrorColonExpected);
        reader.Advance();
        std::unique_ptr<Value> item = reader.ReadAnyValue();
        if (!item)
            return reader.Fail(kErrorValueExpected);  // keeps an earlier error
        Set(name.Text(), std::move(item));
        reader.SkipSpace();
        wchar_t c = reader.AtEnd() ? L'\0' : reader.Peek();
        if (c == L'}') {
            reader.Advance();
            return 1;
        }
        if (c != L',')
            return reader.Fail(kErrorSeparatorExpected);
        reader.Advance();
    }
}

Value* ValueObject::Find(const std::wstring& name) const {
    auto it = m_members.find(name);
    return it == m_members.end() ? nullptr : it->second.get();
}

Handle ValueObject::Member(const std::wstring& name) {
    Value* value = Find(name);
    // A missing member is created as null, and the handle names this object as its container, so a
    // later Member call can replace that null.
    if (!value)
        value = Set(name, std::unique_ptr<Value>(new ValueNull));
    return Handle(this, value);
}

Value* ValueObject::Set(const std::wstring& name, std::unique_ptr<Value> item) {
    // Object members all record index 0, because their name is what locates them.
    item->SetPlace(this, 0, name);
    std::unique_ptr<Value>& slot = m_members[name];
    slot = std::move(item);  // a later member of the same name replaces the earlier one
    return slot.get();
}

Value* ValueObject::Replace(const Value* old, std::unique_ptr<Value> item) {
    if (!old)
        return nullptr;
    // The value is found by the name recorded when it was placed.
    auto it = m_members.find(old->Name());
    if (it == m_members.end() || it->second.get() != old)
        return nullptr;
    // The map's own key is reused, so the recorded name matches the slot exactly.
    item->SetPlace(this, 0, it->first);
    it->second = std::move(item);
    return it->second.get();
}

}  // namespace VxJson
