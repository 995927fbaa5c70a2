/*
 * Builds elements by kind name. Create tries the plain container, then the process-wide built-in
 * table, then the host's callback, and hands the new element to the caller to own. The table maps
 * names to plain functions that each return a fresh element.
 */
#include "skin/element/VxElementFactory.h"

#include "skin/element/CVxDialog.h"
#include "skin/element/CVxStatic.h"
#include "skin/element/IVxControlCreator.h"

namespace {

std::unique_ptr<CVxWindow> CreateStatic() {
    return std::make_unique<CVxStatic>();
}

}  // namespace

VxElementFactory::VxElementFactory() = default;

VxElementFactory& VxElementFactory::Builtins() {
    // Never destroyed: kinds may be created while other singletons shut down.
    static VxElementFactory* s_builtins = [] {
        auto* factory = new VxElementFactory();
        // Only "text" is known here; further kinds come from later Register calls.
        factory->Register("text", &CreateStatic);
        return factory;
    }();
    return *s_builtins;
}

void VxElementFactory::Register(std::string_view name, CreateFn create) {
    // operator[] inserts or overwrites, so the last registration of a name wins.
    m_kinds[std::string(name)] = create;
}

bool VxElementFactory::Knows(std::string_view name) const {
    return m_kinds.find(std::string(name)) != m_kinds.end();
}

std::vector<std::string> VxElementFactory::Names() const {
    std::vector<std::string> names;
    names.reserve(m_kinds.size());
    for (const auto& kind : m_kinds) names.push_back(kind.first);
    return names;
}

std::unique_ptr<CVxWindow> VxElementFactory::CreateBuiltin(std::string_view name) const {
    const auto it = m_kinds.find(std::string(name));
    // A name registered with a null function counts as unknown and yields null instead of a call
    // through null.
    return it != m_kinds.end() && it->second != nullptr ? it->second() : nullptr;
}

std::unique_ptr<CVxWindow> VxElementFactory::Create(std::string_view name,
                                                    IVxControlCreator* creator) {
    // Checked before the table, so a built-in registered as "dlg" is never reached.
    if (name == "dlg")
        return std::make_unique<CVxDialog>();
    if (auto element = Builtins().CreateBuiltin(name))
        return element;
    return creator != nullptr ? creator->CreateControl(name) : nullptr;
}
