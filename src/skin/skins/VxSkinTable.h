#pragma once
// The process-wide table of skins by name, filled from the skin XML resource
// (root "skins", one child element per skin, element name = skin kind).
// Elements look skins up at every paint with GetSkin.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "skin/skins/CVxSkinBase.h"

class TiXmlElement;

class VxSkinTable {
public:
    // Resource id of the skin XML.
    static constexpr unsigned kSkinXmlId = 10000;

    VxSkinTable() = default;
    VxSkinTable(const VxSkinTable&) = delete;
    VxSkinTable& operator=(const VxSkinTable&) = delete;

    // The table the program's elements use; created on first use.
    static VxSkinTable& Instance();

    // Clears the table and loads every skin XML resource of the executable.
    // True when at least one document parsed.
    bool LoadFromResources();
    // Clears the table and loads the given UTF-8 documents in order; the
    // first definition of a name wins. True when at least one parsed.
    bool LoadDocuments(const std::vector<std::string>& documents);
    void Clear();

    // The skin of that name (UTF-8, case-sensitive), prepared; null when unknown.
    CVxSkinBase* GetSkin(std::string_view name);
    // The same for a wide name (style classes keep skin names wide).
    CVxSkinBase* GetSkin(std::wstring_view name);
    // The skin of that name without loading its picture; null when unknown.
    CVxSkinBase* FindSkin(std::string_view name) const;
    size_t Size() const { return m_skins.size(); }
    // Every skin name, in no particular order.
    std::vector<std::string> Names() const;

    // A new skin for an element name ("png", "imglst" ...); null for names no kind uses.
    static std::unique_ptr<CVxSkinBase> CreateSkin(const char* elementName);

private:
    // The skins of one document's root, names already in the table skipped.
    void LoadSkins(const TiXmlElement& root);

    std::unordered_map<std::string, std::unique_ptr<CVxSkinBase>> m_skins;
};

// Shorthands over the program's table.
bool LoadSkins();
CVxSkinBase* GetSkin(std::string_view name);
CVxSkinBase* GetSkin(std::wstring_view name);
