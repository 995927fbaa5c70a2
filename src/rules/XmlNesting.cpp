#include "rules/XmlNesting.h"

// Finds the deepest element nesting by scanning the raw text once, without parsing. Comments,
// CDATA sections, declarations and processing instructions are skipped, end tags lower the depth
// but never below zero, and self-closing tags do not count. For example, "<a><b/><c></c></a>"
// gives 2.
size_t MaxElementNesting(std::string_view text) {
    size_t depth = 0, deepest = 0;
    size_t i = 0;
    const size_t n = text.size();
    // When the closing text is absent, the scan jumps to the end, so an unterminated comment or
    // section ends the count.
    auto skipPast = [&](std::string_view end) {
        const size_t at = text.find(end, i);
        i = at == std::string_view::npos ? n : at + end.size();
    };
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (i + 1 < n && (text[i + 1] == '!' || text[i + 1] == '?')) {
            i += 2;
            skipPast(">");
        } else if (i + 1 < n && text[i + 1] == '/') {
            i += 2;
            skipPast(">");
            if (depth > 0)
                --depth;
        } else {
            // A start tag; quoted attribute values may hold ">".
            ++i;
            char quote = 0;
            char last = 0;
            while (i < n) {
                const char c = text[i++];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
                last = c;
            }
            // Here last is the character before the closing ">". In "<br/>" it is "/", so the tag
            // adds no depth.
            if (last != '/') {
                ++depth;
                if (depth > deepest)
                    deepest = depth;
            }
        }
    }
    return deepest;
}
