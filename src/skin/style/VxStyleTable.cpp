/*
 * Keeps named styles in a map read from style XML documents, with a default style always stored
 * under the empty name, so a lookup of an unknown name still returns a style. The process-wide
 * table is made lazily under a mutex, or installed through SetInstance. LoadStyles clears the map
 * and then reads the resource's documents; LoadDocuments only adds to what is there, so calling it
 * alone merges.
 */
#include "skin/style/VxStyleTable.h"

#include <mutex>
#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxXmlText.h"

namespace {
std::unique_ptr<VxStyleTable>& Slot() {
    static std::unique_ptr<VxStyleTable> table;
    return table;
}
// Guards the slot: two threads asking first at once would each make one, and
// one of them would go on with a destroyed object.
std::mutex g_slotMutex;
}  // namespace

VxStyleTable::VxStyleTable() {
    Clear();
}

VxStyleTable& VxStyleTable::Instance() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<VxStyleTable>();
    return *slot;
}

void VxStyleTable::SetInstance(std::unique_ptr<VxStyleTable> table) {
    // Declared before the lock so that the replaced table is destroyed after the lock is released,
    // not while it is held.
    std::unique_ptr<VxStyleTable> old;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(Slot());
    Slot() = std::move(table);
}

void VxStyleTable::Clear() {
    m_styles.clear();
    // This is the empty-name entry that GetDefaultStyle depends on; the constructor calls Clear so
    // that it exists from the start.
    m_styles.try_emplace(std::wstring());
}

bool VxStyleTable::LoadStyles(UINT id) {
    Clear();
    return LoadDocuments(VxXmlResources(id));
}

bool VxStyleTable::LoadDocuments(const std::vector<std::string>& documents) {
    return VxReadXmlDocuments(documents, "style", [this](const TiXmlElement& root) {
        for (const TiXmlElement* element = root.FirstChildElement("class"); element;
             element = element->NextSiblingElement("class")) {
            const char* name = element->Attribute("name");
            if (!name || !*name)
                continue;
            auto [it, inserted] = m_styles.try_emplace(torva::Utf8ToWide(name));
            if (!inserted)
                continue;  // the first definition of a name wins
            it->second.Load(element);
        }
    });
}

const VxStyle& VxStyleTable::GetDefaultStyle() const {
    // at() cannot miss here, because Clear enters the empty name and LoadDocuments skips empty
    // names and never removes entries.
    return m_styles.at(std::wstring());
}

const VxStyle& VxStyleTable::GetStyle(std::wstring_view name) const {
    auto found = m_styles.find(std::wstring(name));
    return found == m_styles.end() ? GetDefaultStyle() : found->second;
}

const VxStyle& VxStyleTable::GetStyle(std::string_view name) const {
    return GetStyle(torva::Utf8ToWide(name));
}

bool VxStyleTable::HasStyle(std::wstring_view name) const {
    return m_styles.count(std::wstring(name)) != 0;
}
