#pragma once
// Turns an XML element name into a new element: first the plain container
// "dlg", then the built-in kinds, then the host's creation callback
// (IVxControlCreator). Names are compared case-sensitively; a name nobody
// knows yields null and the loader skips the element with its subtree.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CVxWindow;
class IVxControlCreator;

class VxElementFactory {
public:
    using CreateFn = std::unique_ptr<CVxWindow> (*)();

    VxElementFactory();
    VxElementFactory(const VxElementFactory&) = delete;
    VxElementFactory& operator=(const VxElementFactory&) = delete;

    // The process-wide table of built-in kinds, created on first use knowing
    // "text"; the control catalogue registers its kinds here before the first
    // layout loads.
    static VxElementFactory& Builtins();

    // Adds a kind, replacing an earlier one of the same name.
    void Register(std::string_view name, CreateFn create);
    bool Knows(std::string_view name) const;
    // Every registered name, in no particular order.
    std::vector<std::string> Names() const;
    std::unique_ptr<CVxWindow> CreateBuiltin(std::string_view name) const;

    // The whole order: "dlg", the built-ins, then `creator` (may be null).
    static std::unique_ptr<CVxWindow> Create(std::string_view name, IVxControlCreator* creator);

private:
    std::unordered_map<std::string, CreateFn> m_kinds;
};
