/*
 * Declares the four leaf value classes. Each passes its fixed kind code to the Value base and
 * overrides Parse. Bool, integer and string keep their payload behind a getter and a setter; null
 * has no payload.
 */
#pragma once
// The leaf values of a JSON tree: null, bool, 32-bit integer and string.

#include <cstdint>
#include <string>

#include "base/VxJsonValue.h"

namespace VxJson {

class ValueNull : public Value {
public:
    ValueNull() : Value(kKindNull) {}
    int Parse(Reader& reader) override;
};

class ValueBool : public Value {
public:
    ValueBool() : Value(kKindBool) {}
    int Parse(Reader& reader) override;

    bool Flag() const { return m_bValue; }
    void SetFlag(bool value) { m_bValue = value; }

private:
    // Stays false until Parse reads a literal or SetFlag is called.
    bool m_bValue = false;
};

class ValueLong : public Value {
public:
    ValueLong() : Value(kKindLong) {}
    int Parse(Reader& reader) override;

    int32_t Number() const { return m_nValue; }
    void SetNumber(int32_t value) { m_nValue = value; }

private:
    // Stays 0 until Parse reads digits or SetNumber is called.
    int32_t m_nValue = 0;
};

class ValueString : public Value {
public:
    ValueString() : Value(kKindString) {}
    int Parse(Reader& reader) override;

    const std::wstring& Text() const { return m_strValue; }
    void SetText(const std::wstring& value) { m_strValue = value; }

private:
    std::wstring m_strValue;
};

}  // namespace VxJson
