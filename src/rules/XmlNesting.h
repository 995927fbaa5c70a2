#pragma once
// A cheap upper bound of the element nesting of an XML text, so that a
// document nested deeper than any configuration is refused before the
// recursive parser can exhaust the thread's stack.

#include <cstddef>
#include <string_view>

// Largest number of elements open at once, counting every start tag that is
// not empty-element and every end tag; comments, CDATA sections, processing
// instructions and declarations do not count.
size_t MaxElementNesting(std::string_view text);
