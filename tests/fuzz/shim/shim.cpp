// Bodies of the shim's conversions: strict enough UTF-8 for fuzzing.
#include <windows.h>

#include <vector>

// Decodes one code point per lead byte. With CP_UTF8, a byte of 0xC0 or more starts a sequence of
// 1 to 3 continuation bytes; any other byte, and all text in other code pages, maps byte to value.
// For C3 A9, c becomes 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 = 0xE9.
int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int length, wchar_t* out,
                        int outLength) {
    // A negative length counts up to and including the terminator.
    if (length < 0)
        length = static_cast<int>(std::strlen(text)) + 1;
    int count = 0;
    for (int i = 0; i < length;) {
        unsigned int c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        if (codePage == CP_UTF8 && c >= 0xC0) {
            extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> extra;
        }
        ++i;
        // A sequence cut off by the end of the text is emitted with the bits gathered so far.
        for (; extra > 0 && i < length; --extra, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        // Without a buffer only the count is returned; with a buffer that is too small the result
        // is 0.
        if (out && outLength > 0) {
            if (count >= outLength)
                return 0;
            out[count] = static_cast<wchar_t>(c);
        }
        ++count;
    }
    return count;
}

// Encodes each wide character as 1 to 4 UTF-8 bytes, so 0xE9 gives C3 A9. Other code pages keep
// values below 0x100 and write '?' for the rest.
int WideCharToMultiByte(UINT codePage, DWORD, const wchar_t* text, int length, char* out,
                        int outLength, const char*, BOOL*) {
    if (length < 0)
        length = static_cast<int>(std::wcslen(text)) + 1;
    int count = 0;
    auto put = [&](unsigned char byte) {
        if (out && outLength > 0 && count < outLength)
            out[count] = static_cast<char>(byte);
        ++count;
    };
    for (int i = 0; i < length; ++i) {
        unsigned int c = static_cast<unsigned int>(text[i]);
        if (codePage != CP_UTF8 || c < 0x80) {
            put(static_cast<unsigned char>(c < 0x100 ? c : '?'));
        } else if (c < 0x800) {
            put(0xC0 | (c >> 6));
            put(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            put(0xE0 | (c >> 12));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        } else {
            put(0xF0 | ((c >> 18) & 0x07));
            put(0x80 | ((c >> 12) & 0x3F));
            put(0x80 | ((c >> 6) & 0x3F));
            put(0x80 | (c & 0x3F));
        }
    }
    // Bytes past outLength are counted but not written, and a buffer that overflows makes the
    // result 0.
    return (out && count > outLength) ? 0 : count;
}

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
    // The C library's vswprintf always terminates and fails when the text and
    // its terminator do not fit: format into one place more, then copy.
    std::vector<wchar_t> text(count + 1);
    const int length = std::vswprintf(text.data(), text.size(), format, args);
    // A text of exactly count characters fits because the scratch buffer has one more slot. With
    // count 5, "hello" copies five characters and no terminator, while a sixth character returns
    // -1.
    if (length < 0 || static_cast<size_t>(length) > count)
        return -1;
    std::wmemcpy(buffer, text.data(),
                 static_cast<size_t>(length) + (static_cast<size_t>(length) < count ? 1 : 0));
    return length;
}
