#pragma once
// The style classes (resource "xml" 10001) by name, with the default style
// under the empty name. Elements look styles up at use time and never keep
// pointers across a reload.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "skin/style/VxStyle.h"

constexpr UINT kVxStyleResourceId = 10001;

class VxStyleTable {
public:
    VxStyleTable();

    static VxStyleTable& Instance();
    // Replaces the process-wide table (tests); null makes the next Instance() a fresh one.
    static void SetInstance(std::unique_ptr<VxStyleTable> table);

    // Clears the table, enters the default style and loads resource "xml"
    // `id`; true when at least one document parsed.
    bool LoadStyles(UINT id = kVxStyleResourceId);
    // Adds the classes of style documents (root `style`), the first definition
    // of a name winning; true when at least one document was read.
    bool LoadDocuments(const std::vector<std::string>& documents);
    // Back to the default style alone.
    void Clear();

    // The style of `name`, or the default style when there is none.
    const VxStyle& GetStyle(std::wstring_view name) const;
    const VxStyle& GetStyle(std::string_view name) const;
    const VxStyle& GetDefaultStyle() const;
    bool HasStyle(std::wstring_view name) const;

private:
    std::unordered_map<std::wstring, VxStyle> m_styles;
};
