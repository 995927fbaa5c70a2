/*
 * Navigation and typed reading over a JSON tree through Handle, which pairs a value with its
 * container. Reads check the kind first and return an empty default on a mismatch. Member turns a
 * non-object into an empty object by asking its container to replace it, then delegates to that
 * object's own Member.
 */
#include "base/VxJsonHandle.h"

#include <memory>
#include <utility>

#include "base/VxJsonContainers.h"
#include "base/VxJsonScalars.h"

namespace VxJson {

Handle Handle::Member(const std::wstring& name) {
    Value* value = m_pValue;
    if (!value)
        return Handle();
    if (value->KindCode() == kKindObject)
        return static_cast<ValueObject*>(value)->Member(name);

    Value* container = value->Container();
    if (!container)
        return Handle();
    // When this handle is the value itself it is destroyed by the replacement,
    // so nothing of `this` may be touched afterwards.
    const bool selfIsValue = static_cast<Handle*>(value) == this;
    std::unique_ptr<Value> fresh(new ValueObject);
    ValueObject* object = static_cast<ValueObject*>(fresh.get());
    Value* placed = nullptr;
    if (container->KindCode() == kKindArray) {
        placed = static_cast<ValueArray*>(container)->Replace(value, std::move(fresh));
    } else if (container->KindCode() == kKindObject) {
        placed = static_cast<ValueObject*>(container)->Replace(value, std::move(fresh));
    }
    if (!placed)
        return Handle();
    // A separate handle is repointed to the new object, keeping its container. For example, a
    // handle to 5 in an array, asked for "a", then refers to {"a": null}.
    if (!selfIsValue)
        m_pValue = object;
    return object->Member(name);
}

int Handle::KindCode() const {
    return m_pValue ? m_pValue->KindCode() : kKindNone;
}

std::wstring Handle::GetString() const {
    if (KindCode() != kKindString)
        return std::wstring();
    return static_cast<const ValueString*>(m_pValue)->Text();
}

int32_t Handle::GetLong() const {
    if (KindCode() != kKindLong)
        return 0;
    return static_cast<const ValueLong*>(m_pValue)->Number();
}

bool Handle::GetBool() const {
    if (KindCode() != kKindBool)
        return false;
    return static_cast<const ValueBool*>(m_pValue)->Flag();
}

size_t Handle::Count() const {
    switch (KindCode()) {
        case kKindArray:
            return static_cast<const ValueArray*>(m_pValue)->Count();
        case kKindObject:
            return static_cast<const ValueObject*>(m_pValue)->Count();
        default:
            return 0;
    }
}

Handle Handle::Item(size_t index) const {
    if (KindCode() != kKindArray)
        return Handle();
    ValueArray* array = static_cast<ValueArray*>(m_pValue);
    Value* item = array->At(index);
    // The array is recorded as the container, so Member on an item can replace that item inside
    // the array.
    return item ? Handle(array, item) : Handle();
}

}  // namespace VxJson
