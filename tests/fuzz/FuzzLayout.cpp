// The layout document: the `layer` settings and the element trees built from
// it with every control kind of the catalogue but the rich-text ones (their
// markup has a target of its own), then arranged in two client sizes, painted,
// hit-tested and searched. The program's own styles, strings and skins are
// loaded once, so that classes and skins named by a layout resolve as they do
// in the product; DPI-aware layers are scaled by a factor chosen from the
// input's length.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzFramework.h"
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
#include "skin/controls/CVxSkinBtnWnd.h"
#include "skin/controls/CVxSyncStatusDlgBtn.h"
#include "skin/controls/CVxWindowScollBar.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/IVxControlCreator.h"
#include "skin/element/VxLinearLayout.h"
#include "skin/host/VxLayout.h"
#include "skin/resources/VxString.h"
#include "skin/skins/VxSkinTable.h"
#include "skin/style/VxStyleTable.h"

namespace {

// Default-constructs a control of type T and returns it as the base type, so every kKinds entry
// has the same factory signature.
template <typename T>
std::unique_ptr<CVxWindow> Make() {
    return std::make_unique<T>();
}

// One markup tag name and the factory that builds its control.
struct Kind {
    const char* name;
    std::unique_ptr<CVxWindow> (*create)();
};

// Tag names the loader can resolve. Lookup compares whole names case-sensitively and takes the
// first match, so any other tag, the rich-text ones included, yields no control.
const Kind kKinds[] = {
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
    {"listwnd", &Make<CVxListWnd>},
    {"listitem", &Make<CVxListItem>},
    {"expendimg", &Make<CVxExpendImg>},
    {"listscrollbar", &Make<CVxWindowScollBar>},
    {"dlgbtnEx2", &Make<CVxDlgBtnEx2>},
    {"syncstatusbtn", &Make<CVxSyncStatusDlgBtn>},
    {"linearlayout", &Make<VxWin::VxLinearLayout>},
};

// The creator handed to VxLayout::Load; it holds no state, so one instance serves a whole tree.
class FuzzCreator : public IVxControlCreator {
public:
    // Linear search over kKinds; for "radio" it walks to the eleventh entry and calls
    // Make<CVxRadioBox>.
    std::unique_ptr<CVxWindow> CreateControl(std::string_view name) override {
        for (const Kind& kind : kKinds) {
            if (name != kind.name)
                continue;
            std::unique_ptr<CVxWindow> element = kind.create();
            // Dialog-derived controls get this creator too, so tags nested in their markup resolve
            // through the same table. The pointer stays valid because the creator is declared
            // before the layout in LLVMFuzzerTestOneInput and is therefore destroyed after it.
            if (auto* container = dynamic_cast<CVxDialog*>(element.get()))
                container->SetControlCreator(this);
            return element;
        }
        // Unknown names answer null rather than a default control.
        return nullptr;
    }
};

// Reads a whole file from FUZZ_SKIN_DIR as raw bytes; when the file cannot be opened the stream
// yields nothing and the result is an empty string.
std::string ReadSkinFile(const char* name) {
    std::ifstream in(std::string(FUZZ_SKIN_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Runs once before any input and fills the process-wide style, string and skin tables that layouts
// name, so the work per input is only the layout itself.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VxStyleTable::Instance().LoadDocuments({ReadSkinFile("styles.xml")});
    VxString::Instance().LoadDocuments({ReadSkinFile("strings.xml")});
    VxSkinTable::Instance().LoadDocuments({ReadSkinFile("skins.xml")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const float kScales[] = {1.0f, 1.25f, 1.5f, 2.0f};
    // The scale follows the input length: a 10-byte input gives index 10 % 4 = 2, so scale 1.5.
    FuzzSetScale(kScales[size % 4]);
    FuzzCreator creator;
    VxLayout layout;
    // Inputs the loader rejects stop here; nothing is arranged or drawn.
    if (!layout.Load(std::string_view(reinterpret_cast<const char*>(data), size), &creator))
        return 0;
    // A token device context; the shim's drawing calls ignore it.
    HDC hdc = reinterpret_cast<HDC>(0x700);
    // A roomy client and a 40 x 20 one, so every tree is arranged both with space to spare and
    // squeezed.
    static const RECT kClients[] = {{0, 0, 480, 360}, {0, 0, 40, 20}};
    for (const RECT& rc : kClients) {
        layout.Arrange(rc);
        layout.Draw(hdc, nullptr);
        // Four probes per size along the diagonal, and the + 1 keeps the step above zero. For 480
        // x 360 the step is 121, so x is 0, 121, 242, 363, and y for 363 is 363 * 360 / 481 = 271.
        for (int x = 0; x < rc.right; x += rc.right / 4 + 1) {
            // Stored in a volatile so the call's result counts as used.
            volatile VxHandle hit = layout.HitTest(x, x * rc.bottom / (rc.right + 1));
            (void)hit;
        }
    }
    // Three fixed ids plus the id the layer names as its default.
    for (int id : {1, 1011, 1061, layout.Layer().m_nDefaultId}) {
        CVxWindow* volatile found = layout.FindElementById(static_cast<UINT>(id));
        (void)found;
    }
    return 0;
}
