// Keyboard focus and screen-reader objects of the dialog host, in this
// process: the tab ring over elements and a real child window, the dialog
// keys, the focus cue's switch, and the IAccessible tree read through the
// system's accessibility API as a screen reader would.

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "base/ComPtr.h"
#include "common/TestEnv.h"
#include "skin/element/CVxWindow.h"
#include "skin/core/VxNotify.h"
#include "skin/core/VxState.h"

namespace {

using hosttest::RecordingDialog;

// Element 31 lies below the window's bottom edge; 16 opts out, 17 is hidden,
// 12 is plain text, 13 opts in; 14 places a real edit control.
constexpr char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<layer width="400" height="300" title="Focus demo" defaultid="10" cancelid="30">
  <header height="full">
    <imgbtn id="2" pos="-34,10,-14,30" skin="close_20" accname="Close window"/>
    <dlg id="100" pos="0,40,-0,340">
      <button id="10" pos="20,10,120,40" class="host_button">Go</button>
      <link id="11" pos="140,10,220,30" class="host_link">Terms</link>
      <text id="12" pos="20,50,200,70">Plain words</text>
      <text id="13" pos="220,50,300,70" tabstop="1" accrole="progressbar" accname="Progress">40%</text>
      <realwnd id="14" pos="20,80,200,100" accname="Folder"/>
      <check id="15" pos="20,110,200,130" class="host_check">Remember</check>
      <button id="16" pos="220,110,300,140" tabstop="0">Skipped</button>
      <button id="17" pos="220,150,300,180" show="0">Hidden</button>
      <radio id="20" pos="20,150,80,170" group="focus_g">A</radio>
      <radio id="21" pos="90,150,150,170" group="focus_g">B</radio>
      <radio id="22" pos="160,150,210,170" group="focus_g">C</radio>
      <dlgbtn id="30" pos="20,200,120,230"><text pos="0,0,-0,-0">Cancel it</text></dlgbtn>
      <button id="31" pos="20,280,120,300">Beyond the edge</button>
    </dlg>
  </header>
</layer>)";

// Matches the realwnd id in kLayout and is the edit's control id, so FocusId reports the edit with
// the place-holder's number.
constexpr UINT kEditId = 14;

// Feeds keyboard messages straight into PreTranslateMessage, without posting them, so each key is
// handled before Key returns.
class KeyDialog : public RecordingDialog {
public:
    KeyDialog() : RecordingDialog(0) {}
    // One keyboard message as the modal loop would meet it.
    bool Key(UINT message, WPARAM vk) {
        MSG msg{};
        // The message is addressed to the window that has the focus, such as the edit, or else the
        // dialog.
        msg.hwnd = ::GetFocus() ? ::GetFocus() : GetHwnd();
        msg.message = message;
        msg.wParam = vk;
        // A repeat count of 1. For WM_KEYUP, bits 30 and 31 are also set (key was down, now
        // released), giving 0xC0000001.
        msg.lParam = message == WM_KEYUP ? 0xC0000001 : 1;
        return PreTranslateMessage(&msg);
    }
    void Press(WPARAM vk) {
        Key(WM_KEYDOWN, vk);
        Key(WM_KEYUP, vk);
    }
};

// Truncates each wide character to char, which only keeps ASCII; it is used for failure messages.
std::string Narrow(const wchar_t* text) {
    return std::string(text, text + std::wcslen(text));
}

// Changes this thread's keyboard state, so the dialog's Shift check sees the key as down (high bit
// 0x80) without a real key press.
void SetShift(bool bDown) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

class FocusAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::LoadTables(); }

    // Element 10 is the layout's defaultid and should hold the focus once SetUp ends. The edit is
    // made after Create with control id 14, at a throwaway size, and the SetWindowPos resize makes
    // the place-holder move it.
    void SetUp() override {
        ASSERT_TRUE(m_dialog.LoadLayoutDocument(kLayout));
        m_hWnd = m_dialog.Create(nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_hEdit =
            ::CreateWindowExW(0, L"EDIT", L"folder", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10,
                              10, m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                              ::GetModuleHandleW(nullptr), nullptr);
        // The place-holder moves the edit when the layout is arranged again.
        ::SetWindowPos(m_hWnd, nullptr, 100, 100, 400, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
        ::SetForegroundWindow(m_hWnd);
        ::SetFocus(m_hWnd);
        Pump();
    }
    // Shift is released so that no later test inherits keyboard state from this one.
    void TearDown() override {
        SetShift(false);
        if (m_dialog.GetHwnd())
            ::DestroyWindow(m_dialog.GetHwnd());
    }

    // The id of what has the focus: an element, or the edit's control id.
    UINT FocusId() const {
        if (::GetFocus() == m_hEdit)
            return kEditId;
        return m_dialog.GetFocusedElementId();
    }
    // Each step is one Tab key-down with no key-up, with Shift held for backward steps. The focus
    // is recorded after each step; for example, Walk(2, true) from 15 gives the radio group's stop
    // and then 30.
    std::vector<UINT> Walk(int steps, bool bForward) {
        SetShift(!bForward);
        std::vector<UINT> ids;
        for (int i = 0; i < steps; ++i) {
            m_dialog.Key(WM_KEYDOWN, VK_TAB);
            ids.push_back(FocusId());
        }
        SetShift(false);
        return ids;
    }

    KeyDialog m_dialog;
    HWND m_hWnd = nullptr;
    HWND m_hEdit = nullptr;
};

TEST_F(FocusAccess, FirstFocusIsTheDefaultElement) {
    EXPECT_EQ(10u, FocusId());
}

TEST_F(FocusAccess, TabRingFollowsTheLayoutWithTheRealWindowInItsPlace) {
    // The radio group is one stop: its first button while none is checked.
    const std::vector<UINT> forward{11, 13, kEditId, 15, 20, 30, 2, 10, 11};
    EXPECT_EQ(forward, Walk(9, true));
    const std::vector<UINT> backward{10, 2, 30, 20, 15, kEditId, 13, 11, 10};
    EXPECT_EQ(backward, Walk(9, false));
}

TEST_F(FocusAccess, ARadioGroupIsOneStopAtItsCheckedButton) {
    struct Case {
        UINT checked;   // 0: none
        UINT disabled;  // 0: none
        UINT stop;
    };
    // Each case gives {checked, disabled, expected stop}. With 22 checked the stop is 22. With
    // none checked and 20 disabled it is 21. With 21 checked but disabled it falls back to 20.
    for (const Case& c : {Case{22, 0, 22}, Case{21, 0, 21}, Case{0, 20, 21}, Case{21, 21, 20}}) {
        for (UINT id : {20u, 21u, 22u}) {
            m_dialog.SetElementCheck(id, id == c.checked);
            m_dialog.EnableElement(id, id != c.disabled);
        }
        // Each case starts at 15, so two forward Tabs give the stop and then 30. Two backward Tabs
        // from 30 give the stop and then 15.
        ASSERT_TRUE(m_dialog.FocusElement(15));
        const std::vector<UINT> there{c.stop, 30};
        EXPECT_EQ(there, Walk(2, true)) << "checked " << c.checked << ", disabled " << c.disabled;
        const std::vector<UINT> back{c.stop, 15};
        EXPECT_EQ(back, Walk(2, false)) << "checked " << c.checked << ", disabled " << c.disabled;
    }
    // An arrow checks the next button, which becomes the group's stop; a
    // button focused without being checked leaves the group as a whole.
    for (UINT id : {20u, 21u, 22u}) {
        m_dialog.EnableElement(id, true);
        m_dialog.SetElementCheck(id, id == 22);
    }
    ASSERT_TRUE(m_dialog.FocusElement(22));
    // VK_LEFT from 22 moves to 21 and checks it. Tab then leaves the group for 30 and 2.
    m_dialog.Key(WM_KEYDOWN, VK_LEFT);
    ASSERT_EQ(21u, FocusId());
    const std::vector<UINT> onward{30, 2};
    EXPECT_EQ(onward, Walk(2, true));
    ASSERT_TRUE(m_dialog.FocusElement(15));
    const std::vector<UINT> toChecked{21};
    EXPECT_EQ(toChecked, Walk(1, true));
    // 20 is focused but not checked, so one Tab goes past the rest of the group to 30.
    ASSERT_TRUE(m_dialog.FocusElement(20));
    const std::vector<UINT> past{30};
    EXPECT_EQ(past, Walk(1, true));
}

TEST_F(FocusAccess, DisabledHiddenAndOutsideElementsLeaveTheRing) {
    // With 11 disabled and 13 hidden, the ring from 10 goes straight to the edit and then 15.
    m_dialog.EnableElement(11, false);
    m_dialog.ShowElement(13, false);
    const std::vector<UINT> forward{kEditId, 15};
    EXPECT_EQ(forward, Walk(2, true));
    // The focused element disappears: the focus goes back to the default.
    m_dialog.Key(WM_KEYDOWN, VK_TAB);
    ASSERT_EQ(20u, FocusId());
    m_dialog.ShowElement(20, false);
    EXPECT_EQ(10u, FocusId());
    // Nothing that cannot be seen takes it from the owner either.
    EXPECT_FALSE(m_dialog.FocusElement(31));
    EXPECT_FALSE(m_dialog.FocusElement(17));
    EXPECT_TRUE(m_dialog.FocusElement(15));
}

TEST_F(FocusAccess, SpaceAndEnterClickTheFocusedElementAsTheMouseDoes) {
    struct Case {
        UINT id;
        WPARAM vk;
    };
    for (const Case& c :
         {Case{10, VK_SPACE}, Case{10, VK_RETURN}, Case{15, VK_SPACE}, Case{30, VK_RETURN}}) {
        // Commands(id) is read before and after each key, and exactly one more is expected once
        // the key is released.
        ASSERT_TRUE(m_dialog.FocusElement(c.id));
        const int before = m_dialog.Commands(c.id);
        EXPECT_TRUE(m_dialog.Key(WM_KEYDOWN, c.vk));
        // Space only shows the pushed state on key-down and clicks on key-up. Return clicks on
        // key-down.
        if (c.vk == VK_SPACE) {
            EXPECT_TRUE(m_dialog.FindElementById(c.id)->GetState() & VxState::kPushed)
                << "Space shows the pressed look until released";
            EXPECT_EQ(before, m_dialog.Commands(c.id));
        }
        m_dialog.Key(WM_KEYUP, c.vk);
        EXPECT_FALSE(m_dialog.FindElementById(c.id)->GetState() & VxState::kPushed);
        EXPECT_EQ(before + 1, m_dialog.Commands(c.id)) << "element " << c.id;
    }
    // The check box toggled on Space, as on a click.
    EXPECT_TRUE(m_dialog.GetElementCheck(15));
}

TEST_F(FocusAccess, EnterWithoutAFocusedElementIsTheDefaultAndEscapeTheCancel) {
    ::SetFocus(m_hEdit);
    ASSERT_EQ(kEditId, FocusId());
    m_dialog.Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(1, m_dialog.Commands(10));
    m_dialog.Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(1, m_dialog.Commands(30));
    EXPECT_EQ(0, m_dialog.Commands(IDOK));
    EXPECT_EQ(0, m_dialog.Commands(IDCANCEL));
    // A disabled default does nothing.
    m_dialog.EnableElement(10, false);
    ::SetFocus(m_hEdit);
    // The disabled default leaves the count at 1.
    m_dialog.Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(1, m_dialog.Commands(10));
}

TEST_F(FocusAccess, ArrowsMoveAndSelectWithinTheRadioGroup) {
    ASSERT_TRUE(m_dialog.FocusElement(20));
    // Arrows move the focus and the check together. From 20, Right gives 21; Down twice gives 22
    // and then wraps to 20, which unchecks 21.
    m_dialog.Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(21u, FocusId());
    EXPECT_TRUE(m_dialog.GetElementCheck(21));
    m_dialog.Key(WM_KEYDOWN, VK_DOWN);
    m_dialog.Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(20u, FocusId()) << "the group wraps around";
    EXPECT_TRUE(m_dialog.GetElementCheck(20));
    EXPECT_FALSE(m_dialog.GetElementCheck(21));
    // Arrows on a button move nothing.
    ASSERT_TRUE(m_dialog.FocusElement(10));
    m_dialog.Key(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(10u, FocusId());
}

TEST_F(FocusAccess, TheCueWaitsForTheKeyboardAndHonoursTheUiState) {
    // When the system shows keyboard cues at all times, the cue may already be on, so the
    // mouse-user check is skipped.
    BOOL bAlways = FALSE;
    ::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &bAlways, 0);
    if (!bAlways) {
        EXPECT_FALSE(m_dialog.FocusRing().IsCueShown()) << "a mouse user sees no cue";
    }
    m_dialog.Key(WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(m_dialog.FocusRing().IsCueShown());
    ::SendMessageW(m_hWnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    EXPECT_FALSE(m_dialog.FocusRing().IsCueShown());
    ::SendMessageW(m_hWnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    EXPECT_TRUE(m_dialog.FocusRing().IsCueShown());
}

// ---------------------------------------------------------------- accessibility

struct AccItem {
    std::wstring name;
    long role = 0;
    long state = 0;
};

// child picks the object itself (CHILDID_SELF) or one of its simple children. A name is taken only
// on S_OK with a non-null BSTR, which is then freed. A role or state that is not a VT_I4 leaves 0.
AccItem Describe(IAccessible* accessible, long child = CHILDID_SELF) {
    AccItem item;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = child;
    BSTR name = nullptr;
    if (accessible->get_accName(self, &name) == S_OK && name) {
        item.name = name;
        ::SysFreeString(name);
    }
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(accessible->get_accRole(self, &value)) && value.vt == VT_I4)
        item.role = value.lVal;
    ::VariantInit(&value);
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4)
        item.state = value.lVal;
    return item;
}

// Returns an empty pointer when dispatch is null; otherwise the result comes from QueryInterface.
torva::ComPtr<IAccessible> AsAccessible(IDispatch* dispatch) {
    torva::ComPtr<IAccessible> accessible;
    if (dispatch)
        dispatch->QueryInterface(__uuidof(IAccessible), accessible.put_void());
    return accessible;
}

// Every object under `parent`, depth first.
void Flatten(IAccessible* parent, std::vector<AccItem>& out, int depth = 0) {
    long count = 0;
    // Descent stops below depth 8, so objects nested deeper are not listed.
    if (FAILED(parent->get_accChildCount(&count)) || depth > 8)
        return;
    for (long i = 1; i <= count; ++i) {
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = i;
        torva::ComPtr<IDispatch> dispatch;
        // Children that are simple elements, not objects, answer with S_FALSE or no dispatch and
        // are skipped, so only full objects are listed.
        if (parent->get_accChild(id, dispatch.put()) != S_OK || !dispatch)
            continue;
        torva::ComPtr<IAccessible> child = AsAccessible(dispatch.get());
        if (!child)
            continue;
        out.push_back(Describe(child.get()));
        Flatten(child.get(), out, depth + 1);
    }
}

// Returns the first item with that exact name; the pointer stays valid only while the vector is
// unchanged.
const AccItem* Find(const std::vector<AccItem>& items, const std::wstring& name) {
    for (const AccItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

class FocusAccessObjects : public FocusAccess {
protected:
    void SetUp() override {
        FocusAccess::SetUp();
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(m_hWnd, static_cast<DWORD>(OBJID_CLIENT),
                                                     __uuidof(IAccessible), m_root.put_void()));
        ASSERT_TRUE(m_root);
    }
    void TearDown() override {
        m_root.reset();
        FocusAccess::TearDown();
        ::CoUninitialize();
    }
    torva::ComPtr<IAccessible> m_root;
};

TEST_F(FocusAccessObjects, TheTreeNamesEveryShownElementWithItsRole) {
    std::vector<AccItem> items;
    Flatten(m_root.get(), items);
    struct Expected {
        const wchar_t* name;
        long role;
    };
    // One name per element kind, with its expected role; from the radio group only B is checked.
    const Expected expected[] = {
        {L"Close window", ROLE_SYSTEM_PUSHBUTTON},
        {L"Go", ROLE_SYSTEM_PUSHBUTTON},
        {L"Terms", ROLE_SYSTEM_LINK},
        {L"Plain words", ROLE_SYSTEM_STATICTEXT},
        {L"Progress", ROLE_SYSTEM_PROGRESSBAR},
        {L"Remember", ROLE_SYSTEM_CHECKBUTTON},
        {L"B", ROLE_SYSTEM_RADIOBUTTON},
        {L"Cancel it", ROLE_SYSTEM_PUSHBUTTON},
    };
    for (const Expected& e : expected) {
        const AccItem* item = Find(items, e.name);
        ASSERT_NE(item, nullptr) << "no object named " << Narrow(e.name);
        EXPECT_EQ(e.role, item->role) << Narrow(e.name);
    }
    // Neither the hidden button nor the one below the window's edge appears in the tree.
    EXPECT_EQ(Find(items, L"Hidden"), nullptr);
    EXPECT_EQ(Find(items, L"Beyond the edge"), nullptr) << "a panel beyond the edge is hidden";
    // The page is a grouping, and the edit appears as the system's own object.
    bool bGrouping = false;
    bool bEditable = false;
    for (const AccItem& item : items) {
        bGrouping = bGrouping || item.role == ROLE_SYSTEM_GROUPING;
        // The edit counts if any object has the text role or carries the edit's text as its name.
        bEditable = bEditable || item.role == ROLE_SYSTEM_TEXT || item.name == L"folder";
    }
    EXPECT_TRUE(bGrouping);
    // On failure, the message lists every role found.
    EXPECT_TRUE(bEditable) << [&] {
        std::string roles;
        for (const AccItem& item : items) roles += std::to_string(item.role) + " ";
        return roles;
    }();
    const AccItem* go = Find(items, L"Go");
    // go was found by the loop above, so it is not null here. It holds the focus as the default
    // element.
    EXPECT_TRUE(go->state & STATE_SYSTEM_FOCUSABLE);
    EXPECT_TRUE(go->state & STATE_SYSTEM_FOCUSED);
    EXPECT_TRUE(go->state & STATE_SYSTEM_DEFAULT);
    const AccItem root = Describe(m_root.get());
    // The root is the window's client object, named after the layout's title.
    EXPECT_EQ(ROLE_SYSTEM_CLIENT, root.role);
    EXPECT_EQ(L"Focus demo", root.name);
}

// A screen reader meets the edit through its own window when it takes the
// focus, and through the tree: both name it after its place-holder.
TEST_F(FocusAccessObjects, TheRealWindowTakesItsPlaceHoldersName) {
    torva::ComPtr<IAccessible> edit;
    // The edit's own object, fetched from its window, reports the place-holder's accname but keeps
    // the edit text as its value.
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(m_hEdit, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible), edit.put_void()));
    const AccItem own = Describe(edit.get());
    EXPECT_EQ(L"Folder", own.name);
    EXPECT_TRUE(own.state & STATE_SYSTEM_FOCUSABLE) << "the system's object answers the rest";
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    ASSERT_EQ(S_OK, edit->get_accValue(self, &value));
    EXPECT_STREQ(L"folder", value) << "the value is still the text";
    ::SysFreeString(value);
    std::vector<AccItem> items;
    Flatten(m_root.get(), items);
    EXPECT_NE(Find(items, L"Folder"), nullptr);
}

TEST_F(FocusAccessObjects, FocusStateAndValueFollowTheWindow) {
    // Tab moves the focus from 10 to 11. get_accFocus returns its object as a VT_DISPATCH, and
    // VariantClear drops that reference after AsAccessible has taken its own.
    m_dialog.Key(WM_KEYDOWN, VK_TAB);
    VARIANT focus;
    ::VariantInit(&focus);
    ASSERT_EQ(S_OK, m_root->get_accFocus(&focus));
    ASSERT_EQ(VT_DISPATCH, focus.vt);
    torva::ComPtr<IAccessible> focused = AsAccessible(focus.pdispVal);
    ::VariantClear(&focus);
    ASSERT_TRUE(focused);
    EXPECT_EQ(L"Terms", Describe(focused.get()).name);

    // The tree is flattened after these changes, so the states read below are the current ones.
    m_dialog.EnableElement(15, false);
    m_dialog.SetElementText(13, L"75%");
    std::vector<AccItem> items;
    Flatten(m_root.get(), items);
    EXPECT_TRUE(Find(items, L"Remember")->state & STATE_SYSTEM_UNAVAILABLE);
    EXPECT_TRUE(Find(items, L"Terms")->state & STATE_SYSTEM_FOCUSED);
    EXPECT_FALSE(Find(items, L"Go")->state & STATE_SYSTEM_FOCUSED);
}

TEST_F(FocusAccessObjects, DefaultActionClicksAfterTheCallReturns) {
    std::vector<AccItem> items;
    Flatten(m_root.get(), items);
    // Walk to "Go" again, keeping its object, and press it.
    long count = 0;
    ASSERT_EQ(S_OK, m_root->get_accChildCount(&count));
    torva::ComPtr<IAccessible> go;
    // A stack walk (taking from the back) that keeps the found object itself, not a copy of its
    // description, so the action is called on it.
    std::vector<torva::ComPtr<IAccessible>> queue{m_root};
    while (!queue.empty() && !go) {
        torva::ComPtr<IAccessible> parent = queue.back();
        queue.pop_back();
        long n = 0;
        parent->get_accChildCount(&n);
        for (long i = 1; i <= n; ++i) {
            VARIANT id;
            id.vt = VT_I4;
            id.lVal = i;
            torva::ComPtr<IDispatch> dispatch;
            if (parent->get_accChild(id, dispatch.put()) != S_OK)
                continue;
            torva::ComPtr<IAccessible> child = AsAccessible(dispatch.get());
            if (child && Describe(child.get()).name == L"Go")
                go = child;
            else if (child)
                queue.push_back(child);
        }
    }
    ASSERT_TRUE(go);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR action = nullptr;
    ASSERT_EQ(S_OK, go->get_accDefaultAction(self, &action));
    EXPECT_STREQ(L"Press", action);
    ::SysFreeString(action);
    // The call returns S_OK before any command is recorded; the click only happens when the
    // message queue is pumped.
    ASSERT_EQ(S_OK, go->accDoDefaultAction(self));
    EXPECT_EQ(0, m_dialog.Commands(10)) << "the click waits for the caller to return";
    Pump();
    EXPECT_EQ(1, m_dialog.Commands(10));
}

struct HeardEvent {
    DWORD event;
    HWND hwnd;
    LONG object;
    LONG child;
};
// Global because the WinEvent callback receives no user pointer.
std::vector<HeardEvent> g_heard;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                         DWORD) {
    g_heard.push_back({event, hwnd, object, child});
}

// What a screen reader hears: the element's event, resolved to its object.
TEST_F(FocusAccessObjects, EventsNameTheElementTheyConcern) {
    g_heard.clear();
    // The SHOW..VALUECHANGE range takes in focus, hide and value-change events. Only this process
    // is heard, on all its threads, with out-of-context delivery.
    HWINEVENTHOOK hook =
        ::SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, &OnWinEvent,
                          ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // Tab focuses Terms, the text change raises a value change on Progress, and hiding 12 raises a
    // hide event.
    m_dialog.Key(WM_KEYDOWN, VK_TAB);
    m_dialog.SetElementText(13, L"80%");
    m_dialog.ShowElement(12, false);
    struct Want {
        DWORD event;
        const wchar_t* name;
    };
    // A null name means only the event's arrival is checked, since the hidden object is not
    // resolved.
    const Want wants[] = {Want{EVENT_OBJECT_FOCUS, L"Terms"},
                          Want{EVENT_OBJECT_VALUECHANGE, L"Progress"},
                          Want{EVENT_OBJECT_HIDE, nullptr}};
    // Out-of-context events arrive through this thread's queue.
    testenv::WaitUntil(
        [&] {
            Pump();
            return std::all_of(std::begin(wants), std::end(wants), [&](const Want& want) {
                return std::any_of(g_heard.begin(), g_heard.end(), [&](const HeardEvent& heard) {
                    return heard.event == want.event && heard.hwnd == m_hWnd &&
                           heard.object == OBJID_CLIENT;
                });
            });
        },
        3000, 10);
    ::UnhookWinEvent(hook);
    // For each want, the first matching event is used. Its object is resolved through
    // AccessibleObjectFromEvent, and the child id returned in the VARIANT selects the element to
    // name.
    for (const Want& want : wants) {
        bool bHeard = false;
        for (const HeardEvent& heard : g_heard) {
            if (heard.event != want.event || heard.hwnd != m_hWnd || heard.object != OBJID_CLIENT)
                continue;
            bHeard = true;
            if (!want.name)
                break;
            torva::ComPtr<IAccessible> object;
            VARIANT child;
            ::VariantInit(&child);
            ASSERT_EQ(S_OK, ::AccessibleObjectFromEvent(
                                heard.hwnd, static_cast<DWORD>(heard.object),
                                static_cast<DWORD>(heard.child), object.put(), &child));
            EXPECT_EQ(want.name, Describe(object.get(), child.lVal).name);
            break;
        }
        EXPECT_TRUE(bHeard) << "event " << want.event;
    }
}

}  // namespace
