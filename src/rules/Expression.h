#pragma once
// The Boolean expressions of the configuration: their load-time form (numbers,
// "&", "|", "~", parentheses) and the reduced form of "0" and "1" that one
// evaluator computes. "~" binds tightest, then "&", then "|".

#include <cstddef>
#include <string_view>

// A number is a run of at most this many digits. The reading buffer of the
// format holds 32 digits, so a longer run is treated as malformed: the check
// item or condition item holding it is rejected at load time, and a condition
// holding it evaluates as malformed.
constexpr size_t kMaxDigitRun = 32;

// Load-time alphabet "&|~()" and decimal digits, as many "(" as ")", no digit
// run longer than kMaxDigitRun. The empty expression is accepted.
bool IsLoadTimeExpression(std::wstring_view text);

// Evaluates a reduced expression ("&|~()01" with balanced parentheses).
// Operands and operators are gathered per parenthesised sequence and reduced
// in a NOT, an AND and an OR pass; the top level stops at its first ")".
// False when the text is malformed; `value` is then untouched.
bool Evaluate01(std::wstring_view text, int& value);
