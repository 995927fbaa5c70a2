/*
 * Holds the process-wide table of named skins. Each child element of a "skins" root picks a skin
 * kind by its element name from a fixed list, is created empty, loads its attributes from the
 * element, and is stored under its `name` attribute. GetSkin prepares a skin on every lookup,
 * while FindSkin only looks it up.
 */
#include "skin/skins/VxSkinTable.h"

#include <cstring>

#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxImageCache.h"
#include "skin/resources/VxXmlText.h"
#include "skin/skins/CVxImageSkin.h"
#include "skin/skins/CVxJpgSkin.h"
#include "skin/skins/CVxNormalJPGSkin.h"
#include "skin/skins/CVxNormalPngSkin.h"
#include "skin/skins/CVxPngSkin.h"
#include "skin/skins/CVxSkinButton.h"
#include "skin/skins/CVxSkinGradation.h"
#include "skin/skins/CVxSkinImgFrame.h"
#include "skin/skins/CVxSkinImgHorzExtend.h"

namespace {

// Lets the kind list hold one plain function pointer per skin class.
template <typename T>
std::unique_ptr<CVxSkinBase> Make() {
    return std::make_unique<T>();
}

struct Kind {
    const char* name;
    std::unique_ptr<CVxSkinBase> (*create)();
};

// Tried in this order on the element name.
const Kind kKinds[] = {
    {"imglst", &Make<CVxImageSkin>},
    {"imgframe", &Make<CVxSkinImgFrame>},
    {"button", &Make<CVxSkinButton>},
    {"imghorzex", &Make<CVxSkinImgHorzExtend>},
    {"gradation", &Make<CVxSkinGradation>},
    {"png", &Make<CVxPngSkin>},
    {"jpg", &Make<CVxJpgSkin>},
    {"skinpng", &Make<CVxNormalPngSkin>},
    {"skinjpg", &Make<CVxNormalJPGSkin>},
};

}  // namespace

VxSkinTable& VxSkinTable::Instance() {
    // The image cache (and with it GDI+) comes first so that it goes last at
    // exit: skins hold GDI+ pictures of their own that must go before it.
    VxImageCache::Instance();
    static VxSkinTable table;
    return table;
}

// The comparison is exact and case-sensitive, so "PNG" creates nothing.
std::unique_ptr<CVxSkinBase> VxSkinTable::CreateSkin(const char* elementName) {
    if (elementName == nullptr)
        return nullptr;
    for (const Kind& kind : kKinds) {
        if (std::strcmp(kind.name, elementName) == 0)
            return kind.create();
    }
    return nullptr;
}

void VxSkinTable::Clear() {
    m_skins.clear();
}

bool VxSkinTable::LoadFromResources() {
    return LoadDocuments(VxXmlResources(kSkinXmlId));
}

// Skins from any earlier load are dropped before the new documents are read.
bool VxSkinTable::LoadDocuments(const std::vector<std::string>& documents) {
    Clear();
    return VxReadXmlDocuments(documents, "skins",
                              [this](const TiXmlElement& root) { LoadSkins(root); });
}

// Elements with no name, a name already taken (within this document or an earlier one) or an
// unknown kind are skipped. A duplicate is skipped before it is created, so its attributes are
// never read.
void VxSkinTable::LoadSkins(const TiXmlElement& root) {
    for (const TiXmlElement* child = root.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const char* name = child->Attribute("name");
        if (name == nullptr || m_skins.count(name) != 0)
            continue;
        std::unique_ptr<CVxSkinBase> skin = CreateSkin(child->Value());
        if (!skin)
            continue;
        skin->Load(child);
        m_skins.emplace(name, std::move(skin));
    }
}

// An empty name returns null without a search.
CVxSkinBase* VxSkinTable::FindSkin(std::string_view name) const {
    if (name.empty())
        return nullptr;
    auto found = m_skins.find(std::string(name));
    return found == m_skins.end() ? nullptr : found->second.get();
}

std::vector<std::string> VxSkinTable::Names() const {
    std::vector<std::string> names;
    names.reserve(m_skins.size());
    for (const auto& entry : m_skins) names.push_back(entry.first);
    return names;
}

// The result of Prepare is not checked, so a skin is returned even when its picture could not be
// prepared.
CVxSkinBase* VxSkinTable::GetSkin(std::string_view name) {
    CVxSkinBase* skin = FindSkin(name);
    if (skin != nullptr)
        skin->Prepare();
    return skin;
}

// An empty wide name returns null before any conversion.
CVxSkinBase* VxSkinTable::GetSkin(std::wstring_view name) {
    if (name.empty())
        return nullptr;
    return GetSkin(std::string_view(torva::WideToUtf8(name)));
}

// These shorthands go through Instance, so the image cache is set up before the table on first
// use.
bool LoadSkins() {
    return VxSkinTable::Instance().LoadFromResources();
}

CVxSkinBase* GetSkin(std::string_view name) {
    return VxSkinTable::Instance().GetSkin(name);
}

CVxSkinBase* GetSkin(std::wstring_view name) {
    return VxSkinTable::Instance().GetSkin(name);
}
