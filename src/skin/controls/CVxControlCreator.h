#pragma once
// The extension element factory each dialog host owns: the kinds beyond the
// built-in ones ("listwnd", "expendimg", "dlgbtnEx2", "syncstatusbtn",
// "linearlayout" ...), then a chained factory a host may install. Creating one
// also registers the catalogue's built-in kinds with the element factory.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skin/element/IVxControlCreator.h"

class CVxControlCreator : public IVxControlCreator {
public:
    CVxControlCreator();

    std::unique_ptr<CVxWindow> CreateControl(std::string_view name) override;
    // Asked for names this factory does not know; not owned, may be null.
    void SetChained(IVxControlCreator* chained) { m_pChained = chained; }

    // Registers "button", "img", "progress" ... with VxElementFactory::Builtins()
    // (once per process).
    static void RegisterBuiltins();
    // The names this factory knows itself, in the order it tries them.
    static std::vector<std::string> ExtensionNames();

private:
    IVxControlCreator* m_pChained = nullptr;
};
