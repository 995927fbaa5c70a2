/*
 * Stores the value's container, index and member name as given.
 */
#include "base/VxJsonValue.h"

namespace VxJson {

void Value::SetPlace(Value* container, size_t index, const std::wstring& name) {
    m_pContainer = container;
    m_nIndex = index;
    m_strName = name;
}

}  // namespace VxJson
