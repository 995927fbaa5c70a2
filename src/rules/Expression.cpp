#include "rules/Expression.h"

#include <algorithm>
#include <vector>

namespace {

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Operands and operators of one sequence, each in reading order.
struct Sequence {
    std::vector<int> operands;
    std::vector<wchar_t> operators;
};

// Takes both stacks from the right; inverts the current operand on "~" and
// moves to the next operand on "&" or "|", which are kept.
bool NotPass(Sequence& s) {
    if (s.operands.empty())
        return false;
    std::vector<int> operands;
    std::vector<wchar_t> operators;
    int current = s.operands.back();
    s.operands.pop_back();
    while (!s.operators.empty()) {
        const wchar_t op = s.operators.back();
        s.operators.pop_back();
        if (op == L'~') {
            current = current ? 0 : 1;
            continue;
        }
        operands.push_back(current);
        operators.push_back(op);
        if (s.operands.empty())
            return false;
        current = s.operands.back();
        s.operands.pop_back();
    }
    operands.push_back(current);
    if (!s.operands.empty())
        return false;
    std::reverse(operands.begin(), operands.end());
    std::reverse(operators.begin(), operators.end());
    s.operands.swap(operands);
    s.operators.swap(operators);
    return true;
}

// Folds each run of "&" from the right; "|" and its operands are kept.
bool AndPass(Sequence& s) {
    if (s.operators.empty())
        return s.operands.size() == 1;
    if (s.operands.empty())
        return false;
    std::vector<int> operands;
    std::vector<wchar_t> operators;
    int current = s.operands.back();
    s.operands.pop_back();
    while (!s.operators.empty()) {
        const wchar_t op = s.operators.back();
        s.operators.pop_back();
        if (s.operands.empty())
            return false;
        const int next = s.operands.back();
        s.operands.pop_back();
        if (op == L'&') {
            current = (current != 0 && next != 0) ? 1 : 0;
        } else {
            operands.push_back(current);
            operators.push_back(op);
            current = next;
        }
    }
    operands.push_back(current);
    if (!s.operands.empty())
        return false;
    std::reverse(operands.begin(), operands.end());
    std::reverse(operators.begin(), operators.end());
    s.operands.swap(operands);
    s.operators.swap(operators);
    return true;
}

// Folds the remaining "|" operators from the right into one operand.
bool OrPass(Sequence& s) {
    if (s.operators.empty())
        return s.operands.size() == 1;
    if (s.operands.empty())
        return false;
    int accumulator = s.operands.back();
    s.operands.pop_back();
    while (!s.operators.empty()) {
        const wchar_t op = s.operators.back();
        s.operators.pop_back();
        if (op != L'|' || s.operands.empty())
            return false;
        accumulator = (accumulator != 0 || s.operands.back() != 0) ? 1 : 0;
        s.operands.pop_back();
    }
    if (!s.operands.empty())
        return false;
    s.operands.assign(1, accumulator);
    return true;
}

bool Reduce(Sequence& s, int& value) {
    if (!NotPass(s) || !AndPass(s) || !OrPass(s))
        return false;
    value = s.operands.front();
    return true;
}

}  // namespace

bool IsLoadTimeExpression(std::wstring_view text) {
    size_t open = 0, close = 0, run = 0;
    for (const wchar_t c : text) {
        if (IsDigit(c)) {
            if (++run > kMaxDigitRun)
                return false;
            continue;
        }
        run = 0;
        switch (c) {
            case L'(':
                ++open;
                break;
            case L')':
                ++close;
                break;
            case L'&':
            case L'|':
            case L'~':
                break;
            default:
                return false;
        }
    }
    return open == close;
}

bool Evaluate01(std::wstring_view text, int& value) {
    size_t open = 0, close = 0;
    for (const wchar_t c : text) {
        switch (c) {
            case L'(':
                ++open;
                break;
            case L')':
                ++close;
                break;
            case L'&':
            case L'|':
            case L'~':
            case L'0':
            case L'1':
                break;
            default:
                return false;
        }
    }
    if (open != close)
        return false;

    // Nested sequences live on an explicit stack, so that the depth of the
    // parentheses is bounded by memory rather than by the thread's stack.
    std::vector<Sequence> stack(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'(') {
            stack.emplace_back();
        } else if (c == L')') {
            if (stack.size() == 1)
                break;  // the top level ignores the rest
            int nested = 0;
            if (!Reduce(stack.back(), nested))
                return false;
            stack.pop_back();
            stack.back().operands.push_back(nested);
        } else if (c == L'0' || c == L'1') {
            stack.back().operands.push_back(c == L'1' ? 1 : 0);
        } else {
            stack.back().operators.push_back(c);
        }
    }
    // A sequence still open at the end of the text ends there (balanced counts
    // rule this out, but the reading must not depend on it).
    while (stack.size() > 1) {
        int nested = 0;
        if (!Reduce(stack.back(), nested))
            return false;
        stack.pop_back();
        stack.back().operands.push_back(nested);
    }
    int result = 0;
    if (!Reduce(stack.front(), result))
        return false;
    value = result;
    return true;
}
