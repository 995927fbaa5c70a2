#pragma once
// A condition item: a number and an expression over check item ids.

#include <cstdint>
#include <string>

class KItemNode {
public:
    KItemNode(int32_t id, std::string expression)
        : m_nId(id), m_strExpression(std::move(expression)) {}
    virtual ~KItemNode() = default;

    int32_t Id() const { return m_nId; }
    const std::string& Expression() const { return m_strExpression; }  // as in the document

private:
    int32_t m_nId;
    std::string m_strExpression;
};
