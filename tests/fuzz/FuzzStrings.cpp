// The string table document, then the %strN% substitution of a layout text
// (the input's second half) against what was loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/StringConv.h"
#include "skin/resources/VxString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t half = all.find('\0');
    VxString table;
    table.LoadDocuments({all.substr(0, half)});
    const std::string rest = half == std::string::npos ? all : all.substr(half + 1);
    table.Substitute(torva::Utf8ToWide(rest));
    table.GetString(0);
    return 0;
}
