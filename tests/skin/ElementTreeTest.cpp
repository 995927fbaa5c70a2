// The element tree: handles and their registry, state bits with visibility and
// disabled inheritance, lookups by id, the element factory and destruction.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "SkinTreeSupport.h"
#include "common/TestEnv.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/CVxStatic.h"
#include "skin/element/IVxControlCreator.h"
#include "skin/element/VxElementFactory.h"
#include "skin/element/VxHandleRegistry.h"
#include "skin/core/VxState.h"
#include "skin/render/VxTextRender.h"
#include "skin/resources/VxFontPool.h"

namespace {

using skintree::Find;
using skintree::MakeLayout;

TEST(HandleRegistry, HandlesResolveUntilTheElementGoes) {
    auto first = std::make_unique<CVxStatic>();
    auto second = std::make_unique<CVxStatic>();
    const VxHandle a = first->GetHandle();
    const VxHandle b = second->GetHandle();
    EXPECT_GT(a, 0u);
    // Handles are non-zero, and a later element gets a larger one.
    EXPECT_GT(b, a);
    EXPECT_EQ(first.get(), ResolveHandle(a));
    EXPECT_EQ(nullptr, ResolveHandle(0));
    first.reset();
    // Destroying the element unregisters it, while the other handle still resolves.
    EXPECT_EQ(nullptr, ResolveHandle(a));
    EXPECT_EQ(second.get(), ResolveHandle(b));
}

TEST(HandleRegistry, DestroyingAContainerUnregistersTheWholeSubtree) {
    skintree::ScopedTables tables;
    // Counting from the registry's current size ignores elements that other tests left registered.
    const size_t before = VxHandleRegistry::Instance().Count();
    auto layout = MakeLayout(
        "<layer><body><dlg id=\"1\"><dlg id=\"2\"><text id=\"3\"/></dlg><text id=\"4\"/></dlg>"
        "</body></layer>");
    ASSERT_TRUE(layout);
    // The body, dialogs 1 and 2, and texts 3 and 4 make five registrations.
    EXPECT_EQ(before + 5, VxHandleRegistry::Instance().Count());
    const VxHandle inner = Find(*layout, 3)->GetHandle();
    LRESULT result = 0;
    EXPECT_TRUE(Find(*layout, 1)->ProcessMessage(WM_DESTROY, 0, 0, &result));
    EXPECT_EQ(nullptr, ResolveHandle(inner));
    // WM_DESTROY on dialog 1 unregisters the three elements beneath it. Dialog 1 and the body
    // remain, which leaves two.
    EXPECT_EQ(before + 2, VxHandleRegistry::Instance().Count());
    layout.reset();
    // Releasing the layout drops the last two.
    EXPECT_EQ(before, VxHandleRegistry::Instance().Count());
}

TEST(HandleRegistry, ThreadsNeverShareAHandle) {
    constexpr int kPerThread = 2000;
    std::vector<VxHandle> handles[2];
    auto work = [](std::vector<VxHandle>* out) {
        // Each element lives for one iteration only, so its handle is unregistered before the next
        // element is made.
        for (int i = 0; i < kPerThread; ++i) {
            CVxStatic element;
            out->push_back(element.GetHandle());
            // A handle that resolves to anything else adds a 0, which the count of zeros below
            // catches.
            if (ResolveHandle(element.GetHandle()) != &element)
                out->push_back(0);
        }
    };
    std::thread one(work, &handles[0]);
    std::thread two(work, &handles[1]);
    one.join();
    two.join();
    std::set<VxHandle> all(handles[0].begin(), handles[0].end());
    all.insert(handles[1].begin(), handles[1].end());
    EXPECT_EQ(0u, all.count(0));
    // 4000 distinct handles means no two elements got the same handle, whether across threads or
    // across iterations.
    EXPECT_EQ(2u * kPerThread, all.size());
}

TEST(HandleRegistry, TheGuardHoldsOffOtherThreads) {
    std::atomic<bool> started{false};
    std::atomic<bool> registered{false};
    std::thread other;
    {
        // While the guard lives, the other thread's element cannot register.
        VxHandleRegistry::Guard guard;
        other = std::thread([&] {
            started = true;
            CVxStatic element;
            registered = true;
        });
        ASSERT_TRUE(testenv::WaitUntil([&] { return started.load(); }, 3000));
        // The other thread is about to register: without the guard it would
        // within this time; the wait ends at once if it does.
        EXPECT_FALSE(testenv::WaitUntil([&] { return registered.load(); }, 200, 5));
    }
    // Leaving the scope releases the guard, and the other thread then registers and finishes.
    other.join();
    EXPECT_TRUE(registered);
}

TEST(ElementState, ChangeStateAnswersTheOldBits) {
    CVxStatic element;
    // ChangeState(add, remove) answers the bits held before the change: none at first, then both.
    EXPECT_EQ(0u, element.ChangeState(VxState::kHover | VxState::kPushed, 0));
    EXPECT_EQ(VxState::kHover | VxState::kPushed, element.ChangeState(0, VxState::kHover));
    EXPECT_EQ(VxState::kPushed, element.GetState());
}

TEST(ElementState, VisibilityAndDisabledComeFromAncestors) {
    skintree::ScopedTables tables;
    auto layout = MakeLayout(
        "<layer><body><dlg id=\"1\" show=\"0\"><dlg id=\"2\"><text id=\"3\"/></dlg></dlg>"
        "<dlg id=\"4\"><text id=\"5\"/></dlg></body></layer>");
    ASSERT_TRUE(layout);
    CVxWindow* hiddenParent = Find(*layout, 1);
    CVxWindow* grandChild = Find(*layout, 3);
    EXPECT_FALSE(hiddenParent->IsVisible());
    EXPECT_FALSE(grandChild->IsVisible());
    // The child's own bit stays clear.
    EXPECT_EQ(0u, grandChild->GetState() & VxState::kInvisible);
    hiddenParent->Show(true);
    EXPECT_TRUE(grandChild->IsVisible());
    LRESULT result = 0;
    // WM_SHOWWINDOW with FALSE hides dialog 2 itself and the grandchild with it, while dialog 1
    // stays visible.
    Find(*layout, 2)->ProcessMessage(WM_SHOWWINDOW, FALSE, 0, &result);
    EXPECT_FALSE(grandChild->IsVisible());
    EXPECT_TRUE(hiddenParent->IsVisible());

    CVxWindow* enabledChild = Find(*layout, 5);
    EXPECT_FALSE(enabledChild->IsDisabled());
    // Disabling dialog 4 disables text 5 without setting the child's own bit. Clearing it enables
    // the child again.
    Find(*layout, 4)->ChangeState(VxState::kDisabled, 0);
    EXPECT_TRUE(enabledChild->IsDisabled());
    EXPECT_EQ(0u, enabledChild->GetState() & VxState::kDisabled);
    Find(*layout, 4)->ChangeState(0, VxState::kDisabled);
    EXPECT_FALSE(enabledChild->IsDisabled());
}

TEST(ElementTree, FindChildByIdSearchesDirectChildrenFirst) {
    skintree::ScopedTables tables;
    auto layout = MakeLayout(
        "<layer><body>"
        "<dlg id=\"1\"><text id=\"7\" userdata=\"1\"/><dlg><text id=\"0\" "
        "userdata=\"5\"/></dlg></dlg>"
        "<dlg id=\"2\"><text id=\"8\" userdata=\"2\"/></dlg>"
        "<text id=\"7\" userdata=\"3\"/>"
        "<dlg id=\"3\"><text id=\"8\" userdata=\"4\"/></dlg>"
        "</body></layer>");
    ASSERT_TRUE(layout);
    CVxDialog* body = layout->Body();
    // Text 7 with userdata 3 is a direct child of the body, so it wins over the text 7 nested in
    // dialog 1.
    EXPECT_EQ(3, body->FindChildById(7)->GetUserData());
    // Id 8 is never a direct child of the body. Dialog 2 is searched before dialog 3, so the
    // result has userdata 2.
    EXPECT_EQ(2, body->FindChildById(8)->GetUserData());
    // Id 0 is searched like any other: the nameless inner dlg of id 1 comes first.
    CVxWindow* zero = body->FindChildById(0);
    ASSERT_NE(nullptr, zero);
    EXPECT_TRUE(zero->IsContainer());
    // An id that appears nowhere in the tree gives null.
    EXPECT_EQ(nullptr, body->FindChildById(42));
}

TEST(ElementTree, ChildrenInheritParentAndContainerWindow) {
    skintree::ScopedTables tables;
    auto layout = MakeLayout("<layer><body><dlg id=\"1\"><text id=\"2\"/></dlg></body></layer>");
    ASSERT_TRUE(layout);
    CVxWindow* child = Find(*layout, 2);
    EXPECT_EQ(Find(*layout, 1), child->ParentElement());
    EXPECT_EQ(layout->Body(), Find(*layout, 1)->ParentElement());
    // The value is only passed along and compared here.
    const HWND fake = reinterpret_cast<HWND>(0x1234);
    layout->SetContainerWindow(fake);
    // Set on the layout, the container window is read back through a grandchild of the body.
    EXPECT_EQ(fake, child->GetContainerWindow());
}

// Counts the names it is asked for and creates only "extra".
class CountingCreator : public IVxControlCreator {
public:
    // Records each name it is asked for. "extra" gives a text, "box" gives a dialog, and anything
    // else gives null.
    std::unique_ptr<CVxWindow> CreateControl(std::string_view name) override {
        asked.push_back(std::string(name));
        if (name == "extra")
            return std::make_unique<CVxStatic>();
        if (name == "box")
            return std::make_unique<CVxDialog>();
        return nullptr;
    }
    std::vector<std::string> asked;
};

TEST(ElementFactory, DlgThenBuiltinsThenTheCallbackWhichNestedContainersInherit) {
    skintree::ScopedTables tables;
    CountingCreator creator;
    VxLayout layout;
    ASSERT_TRUE(layout.Load(
        "<layer><body><text id=\"1\"/><extra id=\"2\"/><dlg><box><extra id=\"3\"/></box></dlg>"
        "<unknown id=\"4\"/></body></layer>",
        &creator));
    // The extra inside box is created, so the callback also reaches containers that the callback
    // itself made. "unknown" gets null, so its element, id 4, is absent.
    EXPECT_NE(nullptr, layout.FindElementById(2));
    EXPECT_NE(nullptr, layout.FindElementById(3));
    EXPECT_EQ(nullptr, layout.FindElementById(4));
    // "text" and "dlg" never reach the callback.
    EXPECT_EQ((std::vector<std::string>{"extra", "box", "extra", "unknown"}), creator.asked);

    EXPECT_TRUE(VxElementFactory::Builtins().Knows("text"));
    EXPECT_FALSE(VxElementFactory::Builtins().Knows("Text"));
    // Create with a null creator answers null for an unknown name and builds a container for
    // "dlg".
    EXPECT_EQ(nullptr, VxElementFactory::Create("nothing", nullptr));
    EXPECT_TRUE(VxElementFactory::Create("dlg", nullptr)->IsContainer());
}

TEST(ElementTree, MeasuringUsesTheNearestFont) {
    skintree::ScopedTables tables(
        "<style><class name=\"big\" font=\"0C00\"/>"
        "<class name=\"hover\" hoverfont=\"0004\"/></style>");
    auto layout = MakeLayout(
        "<layer><body><dlg font=\"0600\"><text id=\"1\" pos=\"0,0\">Wide</text>"
        "<text id=\"2\" pos=\"0,0\" class=\"big\">Wide</text>"
        "<dlg class=\"hover\"><text id=\"3\" pos=\"0,0\">Wide</text></dlg></dlg>"
        "<text id=\"4\" pos=\"0,0\">Wide</text></body></layer>");
    ASSERT_TRUE(layout);
    // The expected width comes straight from the font pool, measuring "Wide" on a single line.
    auto width = [](WORD font) {
        return VxTextRender::MeasureGdi(VxFontPool::Instance().GetFont(font, false), L"Wide",
                                        RECT{}, DT_SINGLELINE)
            .cx;
    };
    auto measured = [&](UINT id) { return Find(*layout, id)->MeasureContent(0, 0).cx; };
    // Text 1 has no font of its own, so it uses its dialog's 0600. Text 2's class font wins over
    // the dialog's, and text 4, outside the dialog, uses font 0.
    EXPECT_EQ(width(0x0600), measured(1));
    EXPECT_EQ(width(0x0C00), measured(2));
    EXPECT_EQ(width(0), measured(4));
    // The widths must differ, or the checks above would pass whatever font was used.
    EXPECT_NE(width(0), width(0x0600));
    // Hovered: the nearest ancestor style's hover font replaces the inherited one.
    EXPECT_EQ(width(0x0600), measured(3));
    Find(*layout, 3)->ChangeState(VxState::kHover, 0);
    EXPECT_EQ(width(0x0004), measured(3));
}

TEST(ElementState, RedrawsOnStateChangeWhenTheStyleHasStateLooks) {
    skintree::ScopedTables tables(
        "<style><class name=\"plain\" crtext=\"112233\" crbg=\"445566\" font=\"0400\"/>"
        "<class name=\"a\" crhover=\"112233\"/><class name=\"b\" hoverfont=\"0004\"/>"
        "<class name=\"c\" crbghover=\"112233\"/><class name=\"d\" crpush=\"112233\"/>"
        "<class name=\"e\" pushfont=\"0004\"/><class name=\"f\" skin=\"no_such_skin\"/>"
        "</style>");
    struct Case {
        const char* styleClass;
        bool redraws;
    } cases[] = {{"", false}, {"plain", false}, {"a", true}, {"b", true},
                 {"c", true}, {"d", true},      {"e", true}, {"f", false}};
    // Only classes with a hover or push colour or font redraw on a state change. No class, plain
    // colours and a missing skin do not.
    for (const Case& c : cases) {
        // A fresh element for each class.
        CVxStatic element;
        element.SetAttribute("class", c.styleClass, true);
        EXPECT_EQ(c.redraws, element.RedrawsOnStateChange()) << c.styleClass;
    }
}

}  // namespace
