#pragma once
// The container values of a JSON tree. Containers own their values.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/VxJsonValue.h"

namespace VxJson {

class ValueArray : public Value {
public:
    ValueArray() : Value(kKindArray) {}
    int Parse(Reader& reader) override;

    size_t Count() const { return m_items.size(); }
    Value* At(size_t index) const {
        return index < m_items.size() ? m_items[index].get() : nullptr;
    }
    Value* Append(std::unique_ptr<Value> item);
    // Puts `item` where `old` stands; `old` is destroyed. Null when `old` is not here.
    Value* Replace(const Value* old, std::unique_ptr<Value> item);

private:
    std::vector<std::unique_ptr<Value>> m_items;
};

class ValueObject : public Value {
public:
    ValueObject() : Value(kKindObject) {}
    int Parse(Reader& reader) override;

    size_t Count() const { return m_members.size(); }
    // Existing member or null; never creates.
    Value* Find(const std::wstring& name) const;
    // Existing member, or a new null member.
    Handle Member(const std::wstring& name);
    // Stores `item` under `name`, replacing (and destroying) an earlier member.
    Value* Set(const std::wstring& name, std::unique_ptr<Value> item);
    Value* Replace(const Value* old, std::unique_ptr<Value> item);

    // Members in name order (UTF-16 code-unit order).
    const std::map<std::wstring, std::unique_ptr<Value>>& Members() const { return m_members; }

private:
    std::map<std::wstring, std::unique_ptr<Value>> m_members;
};

}  // namespace VxJson
