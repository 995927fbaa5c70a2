/*
 * Keeps two tables of names and constructors. The built-in kinds go once into the shared element
 * factory; the extension kinds this creator builds itself. CreateControl matches a name against
 * the extension table and gives any container it builds this creator, so the container's children
 * resolve through the same tables. Any other name goes to the chained creator. Constructing a
 * creator triggers the one-time built-in registration.
 */
#include "skin/controls/CVxControlCreator.h"

#include "skin/controls/CVxButton.h"
#include "skin/controls/CVxCheckBox.h"
#include "skin/controls/CVxDialogButton.h"
#include "skin/controls/CVxDlgBtnEx2.h"
#include "skin/controls/CVxExpendImg.h"
#include "skin/controls/CVxImageBtnWnd.h"
#include "skin/controls/CVxImageWnd.h"
#include "skin/controls/CVxLine.h"
#include "skin/controls/CVxLink.h"
#include "skin/controls/CVxListItem.h"
#include "skin/controls/CVxListWnd.h"
#include "skin/controls/CVxProgress.h"
#include "skin/controls/CVxProgressEx.h"
#include "skin/controls/CVxRadioBox.h"
#include "skin/controls/CVxRealWnd.h"
#include "skin/controls/CVxRealWnd2.h"
#include "skin/controls/CVxRealWndEx.h"
#include "skin/controls/CVxSkinBtnWnd.h"
#include "skin/controls/CVxSyncStatusDlgBtn.h"
#include "skin/controls/CVxWindowScollBar.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/VxElementFactory.h"
#include "skin/element/VxLinearLayout.h"
#include "skin/richtext/VxRichTextKinds.h"

namespace {

// Gives every type-built entry the same CreateFn signature, so all entries fit one table.
template <typename T>
std::unique_ptr<CVxWindow> Make() {
    return std::make_unique<T>();
}

// The two rich-text extensions are built by name through the rich text module, not by type here.
std::unique_ptr<CVxWindow> MakeRichTextEx() {
    return VxRichTextKinds::CreateExtension("richtextex");
}
std::unique_ptr<CVxWindow> MakeRichText2() {
    return VxRichTextKinds::CreateExtension("richtext2");
}

struct Kind {
    const char* name;
    VxElementFactory::CreateFn create;
};

// The built-in kinds this catalogue provides, in the order the factory tries
// them ("text" comes with the element tree, "richtext" with the rich text). Kinds no layout of the
// program uses and that carry no behaviour of their own are left out.
const Kind kBuiltins[] = {
    {"button", &Make<CVxButton>},
    {"img", &Make<CVxImageWnd>},
    {"progress", &Make<CVxProgress>},
    {"progressex", &Make<CVxProgressEx>},
    {"imgbtn", &Make<CVxImageBtnWnd>},
    {"skinbtn", &Make<CVxSkinBtnWnd>},
    {"realwnd", &Make<CVxRealWnd>},
    {"realwnd2", &Make<CVxRealWnd2>},
    {"hr", &Make<CVxLine>},
    {"check", &Make<CVxCheckBox>},
    {"radio", &Make<CVxRadioBox>},
    {"link", &Make<CVxLink>},
    {"dlgbtn", &Make<CVxDialogButton>},
};

// The extension kinds, in the order the host's factory tries them.
const Kind kExtensions[] = {
    {"listwnd", &Make<CVxListWnd>},
    {"listitem", &Make<CVxListItem>},
    {"expendimg", &Make<CVxExpendImg>},
    {"realwndex", &Make<CVxRealWndEx>},
    {"richtextex", &MakeRichTextEx},
    {"listscrollbar", &Make<CVxWindowScollBar>},
    {"dlgbtnEx2", &Make<CVxDlgBtnEx2>},
    {"richtext2", &MakeRichText2},
    {"syncstatusbtn", &Make<CVxSyncStatusDlgBtn>},
    {"linearlayout", &Make<VxWin::VxLinearLayout>},
};

}  // namespace

void CVxControlCreator::RegisterBuiltins() {
    // The function-local static runs the lambda once per process. Later calls find it already set,
    // and the language makes concurrent first calls wait for it.
    static const bool registered = [] {
        VxElementFactory& factory = VxElementFactory::Builtins();
        for (const Kind& kind : kBuiltins) factory.Register(kind.name, kind.create);
        // The rich text module adds its own built-in kinds after this table's entries.
        VxRichTextKinds::RegisterBuiltins(factory);
        return true;
    }();
    (void)registered;
}

std::vector<std::string> CVxControlCreator::ExtensionNames() {
    std::vector<std::string> names;
    // The names come out in table order, which is the order CreateControl tries them.
    for (const Kind& kind : kExtensions) names.emplace_back(kind.name);
    return names;
}

CVxControlCreator::CVxControlCreator() {
    RegisterBuiltins();
}

std::unique_ptr<CVxWindow> CVxControlCreator::CreateControl(std::string_view name) {
    // The search is linear and the first exact match wins, so a later duplicate name would never
    // be reached.
    for (const Kind& kind : kExtensions) {
        if (name != kind.name)
            continue;
        std::unique_ptr<CVxWindow> element = kind.create();
        // Containers among them build their children with this factory.
        if (auto* container = dynamic_cast<CVxDialog*>(element.get())) {
            container->SetControlCreator(this);
        }
        return element;
    }
    // A name unknown here with no chained creator yields null, which the caller has to handle.
    return m_pChained ? m_pChained->CreateControl(name) : nullptr;
}
