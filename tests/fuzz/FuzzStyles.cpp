// The style table document and lookups of the classes it defined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "skin/style/VxStyleTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    VxStyleTable table;
    table.LoadDocuments({document});
    const VxStyle& style = table.GetStyle(std::string_view("a"));
    volatile int sink =
        style.GetXMargin() + style.GetYMargin() + static_cast<int>(style.GetTextMode());
    (void)sink;
    return 0;
}
