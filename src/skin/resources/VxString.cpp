/*
 * Keeps one process-wide string table in a slot guarded by a mutex. LoadStrings clears the table,
 * then hands the "xml" resource documents to VxReadXmlDocuments, whose callback adds each `s`
 * element under the leading integer of its id attribute. Substitute expands "%strN%" tokens
 * through GetString. Loading keeps the first text of an id, while SetString overwrites.
 */
#include "skin/resources/VxString.h"

#include <mutex>
#include <tinyxml.h>

#include "base/StringConv.h"
#include "skin/resources/VxXmlText.h"

namespace {
std::unique_ptr<VxString>& Slot() {
    static std::unique_ptr<VxString> table;
    return table;
}
// Guards the slot: two threads asking first at once would each make one, and
// one of them would go on with a destroyed object.
std::mutex g_slotMutex;
constexpr wchar_t kToken[] = L"%str";
constexpr size_t kTokenLength = 4;
}  // namespace

VxString& VxString::Instance() {
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto& slot = Slot();
    if (!slot)
        slot = std::make_unique<VxString>();
    return *slot;
}

void VxString::SetInstance(std::unique_ptr<VxString> table) {
    // Declared before the lock, so the previous table is destroyed after the lock is released.
    std::unique_ptr<VxString> old;
    std::lock_guard<std::mutex> lock(g_slotMutex);
    old = std::move(Slot());
    Slot() = std::move(table);
}

void VxString::Clear() {
    m_strings.clear();
}

bool VxString::LoadStrings(UINT id) {
    // Clearing first keeps ids from an earlier load from beating the new documents under the
    // first-definition rule.
    Clear();
    return LoadDocuments(VxXmlResources(id));
}

bool VxString::LoadDocuments(const std::vector<std::string>& documents) {
    return VxReadXmlDocuments(documents, "string", [this](const TiXmlElement& root) {
        for (const TiXmlElement* s = root.FirstChildElement("s"); s;
             s = s->NextSiblingElement("s")) {
            const char* idText = s->Attribute("id");
            if (!idText)
                continue;
            const int id = torva::LeadingInt(std::string_view(idText));
            // First definition wins across all documents, in the order given.
            if (m_strings.count(id))
                continue;
            const char* text = s->GetText();
            // An `s` without text stores an empty string, so GetString returns "" for that id, not
            // null.
            m_strings.emplace(id, text ? torva::Utf8ToWide(text) : std::wstring());
        }
    });
}

const wchar_t* VxString::GetString(int id) const {
    auto found = m_strings.find(id);
    // The pointer stays valid until SetString replaces that id's text, Clear runs, or the table is
    // replaced.
    return found == m_strings.end() ? nullptr : found->second.c_str();
}

void VxString::SetString(int id, const std::wstring& text) {
    m_strings[id] = text;
}

std::wstring VxString::Substitute(std::wstring_view text) const {
    std::wstring out(text);
    size_t search = 0;
    for (;;) {
        const size_t start = out.find(kToken, search);
        if (start == std::wstring::npos)
            break;
        // For "Hi %str12% x", start is 3 and the id is 12; close is the '%' at 9, so the 7
        // characters "%str12%" are replaced.
        const int id = torva::LeadingInt(std::wstring_view(out).substr(start + kTokenLength));
        if (id <= 0)
            break;
        const size_t close = out.find(L'%', start + kTokenLength);
        if (close == std::wstring::npos)
            break;
        const wchar_t* replacement = GetString(id);
        const std::wstring_view inserted = replacement ? replacement : L"";
        out.replace(start, close + 1 - start, inserted);
        // Resume after the inserted text: it is never searched for tokens, and
        // a shorter (or empty) replacement cannot hide the token that follows.
        search = start + inserted.size();
    }
    return out;
}
