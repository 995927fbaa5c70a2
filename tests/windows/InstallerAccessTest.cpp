// The front end used without the mouse: the whole install with Tab,
// Shift+Tab, Space and Enter pressed on the X keyboard, and a screen reader's
// view of the start page read from this process (another process than the
// front end) through the accessibility API: the elements with their roles and
// names, the focus following Tab, and the install started by the install
// button's default action.
#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GuiDriver.h"
#include "InstallerGeometry.h"
#include "InstallerGuiFixture.h"
#include "base/ComPtr.h"
#include "base/StringConv.h"
#include "base/UniqueAny.h"

namespace {

constexpr int kWidth = 680;
constexpr int kHeight = 476;
constexpr int kSettingsHeight = 105;
constexpr RECT kProgressBar = {50, 315, 630, 318};
constexpr DWORD kWindowWaitMs = 30000;
constexpr DWORD kInstallWaitMs = 120000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPanel = RGB(0xF5, 0xF7, 0xFA);
constexpr int kFolderEditId = 106;

int ClientHeight(HWND hwnd) {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    return rc.bottom;
}

// Cells of 8 x 8 screen pixels inside a client rectangle of `hwnd` that are
// all black: a surface left unpainted. No element of the layouts is drawn in
// black, nor is any text's anti-aliasing black over a whole cell. Cells off
// the screen are not counted.
int BlackCells(HWND hwnd, const RECT& rcClient) {
    constexpr int kCell = 8;
    POINT origin{rcClient.left, rcClient.top};
    ::ClientToScreen(hwnd, &origin);
    RECT rc{origin.x, origin.y, origin.x + rcClient.right - rcClient.left,
            origin.y + rcClient.bottom - rcClient.top};
    const RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (!::IntersectRect(&rc, &rc, &screen))
        return 0;
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screenDc = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screenDc);
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    int cells = 0;
    if (bitmap && bits) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, width, height, screenDc, rc.left, rc.top, SRCCOPY);
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (int cy = 0; cy + kCell <= height; cy += kCell) {
            for (int cx = 0; cx + kCell <= width; cx += kCell) {
                bool black = true;
                for (int y = cy; black && y < cy + kCell; ++y) {
                    for (int x = cx; black && x < cx + kCell; ++x)
                        black = (pixels[y * width + x] & 0xF0F0F0) == 0;
                }
                cells += black ? 1 : 0;
            }
        }
        ::SelectObject(memory, old);
    }
    if (bitmap)
        ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screenDc);
    return cells;
}

RECT ClientRect(HWND hwnd) {
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    return rc;
}

// The install button, sampled where its label leaves the skin's colour.
COLORREF InstallButtonColour(HWND hwnd) {
    return gui::PixelAt(hwnd, 240, 280);
}

struct AccItem {
    std::wstring name;
    long role = 0;
    long state = 0;
    torva::ComPtr<IAccessible> object;
};

VARIANT Self() {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

AccItem Describe(torva::ComPtr<IAccessible> accessible) {
    AccItem item;
    BSTR name = nullptr;
    if (accessible->get_accName(Self(), &name) == S_OK && name) {
        item.name = name;
        ::SysFreeString(name);
    }
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(accessible->get_accRole(Self(), &value)) && value.vt == VT_I4)
        item.role = value.lVal;
    ::VariantInit(&value);
    if (SUCCEEDED(accessible->get_accState(Self(), &value)) && value.vt == VT_I4)
        item.state = value.lVal;
    item.object = std::move(accessible);
    return item;
}

torva::ComPtr<IAccessible> AsAccessible(IDispatch* dispatch) {
    torva::ComPtr<IAccessible> accessible;
    if (dispatch)
        dispatch->QueryInterface(__uuidof(IAccessible), accessible.put_void());
    return accessible;
}

void Flatten(IAccessible* parent, std::vector<AccItem>& out, int depth = 0) {
    long count = 0;
    if (depth > 8 || FAILED(parent->get_accChildCount(&count)))
        return;
    for (long i = 1; i <= count; ++i) {
        VARIANT id;
        id.vt = VT_I4;
        id.lVal = i;
        torva::ComPtr<IDispatch> dispatch;
        if (parent->get_accChild(id, dispatch.put()) != S_OK || !dispatch)
            continue;
        torva::ComPtr<IAccessible> child = AsAccessible(dispatch.get());
        if (!child)
            continue;
        out.push_back(Describe(child));
        Flatten(child.get(), out, depth + 1);
    }
}

const AccItem* Find(const std::vector<AccItem>& items, const std::wstring& name, long role) {
    for (const AccItem& item : items) {
        if (item.name == name && item.role == role)
            return &item;
    }
    return nullptr;
}

std::wstring FocusName(IAccessible* root) {
    VARIANT focus;
    ::VariantInit(&focus);
    if (FAILED(root->get_accFocus(&focus)))
        return L"<error>";
    std::wstring name;
    if (focus.vt == VT_DISPATCH) {
        if (torva::ComPtr<IAccessible> focused = AsAccessible(focus.pdispVal))
            name = Describe(focused).name;
    } else if (focus.vt == VT_I4) {
        name = L"<self>";
    }
    ::VariantClear(&focus);
    return name;
}

// Step 31 at the report service: the download finished, so that the install can start.
constexpr int kDownloadFinished = 31;
constexpr DWORD kDownloadWaitMs = 60000;

class InstallerAccessTest : public InstallerGuiFixture {
protected:
    HWND StartAndWait() {
        m_pid = Launch();
        const HWND hwnd = gui::WaitForWindow(m_pid, kWidth, 0, kWindowWaitMs);
        EXPECT_NE(hwnd, nullptr) << "no main window";
        return hwnd;
    }
    // The keys, taken by the front end before anyone looks.
    bool Keys(const std::string& keys) { return gui::PressKeys(keys, m_pid); }
    // Waits for the download to finish (step 31 at the report service), so
    // that the install can start.
    void WaitForPreparation() {
        ASSERT_TRUE(WaitForReport(kDownloadFinished, kDownloadWaitMs)) << "no download";
    }
    void ExpectInstalledAndStarted() {
        ASSERT_TRUE(WaitForExit(kInstallWaitMs)) << "the front end did not end after the install";
        EXPECT_NE(ProductLog().find("-from:3"), std::string::npos) << ProductLog();
    }
    DWORD m_pid = 0;
};

TEST_F(InstallerAccessTest, TheWholeInstallWithTheKeyboardAlone) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    const COLORREF enabled = InstallButtonColour(hwnd);
    gui::Screenshot(hwnd, "a11y-01-start-no-cue");

    // From the install button: the two links, disagree, the settings toggle.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Keys("Tab"));
    gui::Screenshot(hwnd, "a11y-02-focus-on-settings-toggle");
    ASSERT_TRUE(Keys("space"));
    EXPECT_TRUE(gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight + kSettingsHeight; }, 3000))
        << "Space on the settings toggle did not open the settings";
    // The folder edit, browse, then the three check boxes; the second one off and on.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Keys("Tab"));
    gui::Screenshot(hwnd, "a11y-03-focus-on-converter-box");
    ASSERT_TRUE(Keys("space"));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) != enabled; }, 3000))
        << "unchecking the converter box with Space left the install button enabled";
    ASSERT_TRUE(Keys("space"));
    EXPECT_TRUE(gui::WaitFor([&] { return InstallButtonColour(hwnd) == enabled; }, 3000));

    // Back to the install button with Shift+Tab, and Enter.
    WaitForPreparation();
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Keys("shift+Tab"));
    gui::Screenshot(hwnd, "a11y-04-back-on-install");
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight; }, 3000));
    EXPECT_TRUE(gui::WaitFor([&] { return geometry::ProgressShown(hwnd); }, 10000))
        << "no progress page after Enter";
    gui::Screenshot(hwnd, "a11y-05-progress");
    ExpectInstalledAndStarted();
}

TEST_F(InstallerAccessTest, EscapeOnTheStartPageAsksToLeaveAndEnterAnswers) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(Keys("Escape"));
    // The message box: Enter is its left button (leave).
    const HWND box = gui::WaitForWindow(m_pid, 380, 200, 10000);
    ASSERT_NE(box, nullptr) << "Escape did not ask to leave";
    wchar_t title[64] = {};
    ::GetWindowTextW(box, title, 64);
    EXPECT_STRNE(L"", title) << "the message box has no title to announce";
    gui::Screenshot(box, "a11y-06-leave-question");
    ASSERT_TRUE(Keys("Return"));
    EXPECT_TRUE(WaitForExit(20000)) << "Enter on the question did not leave";
    EXPECT_TRUE(ProductLog().empty());
}

// A screen reader's view, from this process: Wine carries the calls across
// to the front end's objects through COM.
TEST_F(InstallerAccessTest, ScreenReaderReadsTheStartPageFollowsTabAndStartsTheInstall) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    torva::ComApartment apartment(COINIT_APARTMENTTHREADED);
    torva::ComPtr<IAccessible> root;
    const HRESULT hr = ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                    __uuidof(IAccessible), root.put_void());
    ASSERT_EQ(S_OK, hr) << "no client object from the other process";
    ASSERT_TRUE(root);
    long count = 0;
    ASSERT_EQ(S_OK, root->get_accChildCount(&count));
    EXPECT_GT(count, 3) << "the client shows no elements";

    std::vector<AccItem> items;
    Flatten(root.get(), items);
    std::string listing;
    for (const AccItem& item : items)
        listing += std::to_string(item.role) + " " + torva::WideToUtf8(item.name) + "\n";
    ::testing::Test::RecordProperty("start_page_objects", listing);
    std::printf("start page as a screen reader reads it:\n%s", listing.c_str());

    struct Expected {
        const wchar_t* name;
        long role;
    };
    const Expected expected[] = {
        {L"同意并安装", ROLE_SYSTEM_PUSHBUTTON},
        {L"不同意", ROLE_SYSTEM_PUSHBUTTON},
        {L"《用户协议》", ROLE_SYSTEM_LINK},
        {L"《隐私说明》", ROLE_SYSTEM_LINK},
        {L"关闭", ROLE_SYSTEM_PUSHBUTTON},
        {L"最小化", ROLE_SYSTEM_PUSHBUTTON},
        {L"TorvaPDF安装程序", ROLE_SYSTEM_STATICTEXT},
    };
    for (const Expected& e : expected)
        EXPECT_NE(Find(items, e.name, e.role), nullptr) << torva::WideToUtf8(e.name);
    const AccItem* install = Find(items, L"同意并安装", ROLE_SYSTEM_PUSHBUTTON);
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->state & STATE_SYSTEM_DEFAULT);
    EXPECT_TRUE(install->state & STATE_SYSTEM_FOCUSABLE);
    // The settings panel lies beyond the window's edge: none of its boxes is read.
    for (const AccItem& item : items)
        EXPECT_NE(ROLE_SYSTEM_CHECKBUTTON, item.role) << torva::WideToUtf8(item.name);

    // The focus starts on the install button and follows Tab.
    EXPECT_EQ(L"同意并安装", FocusName(root.get()));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(gui::WaitFor([&] { return FocusName(root.get()) == L"《用户协议》"; }, 3000))
        << torva::WideToUtf8(FocusName(root.get()));
    ASSERT_TRUE(Keys("Tab"));
    EXPECT_TRUE(gui::WaitFor([&] { return FocusName(root.get()) == L"《隐私说明》"; }, 3000));
    ASSERT_TRUE(Keys("shift+Tab"));
    ASSERT_TRUE(Keys("shift+Tab"));
    EXPECT_TRUE(gui::WaitFor([&] { return FocusName(root.get()) == L"同意并安装"; }, 3000));

    // The install button's default action starts the install.
    WaitForPreparation();
    BSTR action = nullptr;
    ASSERT_EQ(S_OK, install->object->get_accDefaultAction(Self(), &action));
    ::SysFreeString(action);
    ASSERT_EQ(S_OK, install->object->accDoDefaultAction(Self()));
    EXPECT_TRUE(gui::WaitFor([&] { return geometry::ProgressShown(hwnd); }, 10000))
        << "no progress page after the default action";
    // The progress page: the focus is on the progress, which tells its percentage.
    EXPECT_EQ(L"正在安装TorvaPDF...", FocusName(root.get()));
    ExpectInstalledAndStarted();
}

// The folder edit is a window of its own: a screen reader reads it when it
// takes the focus, by its own object, and names it after the string table.
TEST_F(InstallerAccessTest, ScreenReaderNamesTheFolderEditThatTakesTheFocus) {
    PublishConfig();
    const HWND hwnd = StartAndWait();
    ASSERT_NE(hwnd, nullptr);
    torva::ComApartment apartment(COINIT_APARTMENTTHREADED);
    torva::ComPtr<IAccessible> root;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible), root.put_void()));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Keys("Tab"));
    ASSERT_TRUE(Keys("space"));
    ASSERT_TRUE(
        gui::WaitFor([&] { return ClientHeight(hwnd) == kHeight + kSettingsHeight; }, 3000));
    ASSERT_TRUE(Keys("Tab"));
    const std::wstring name = L"安装位置";
    EXPECT_TRUE(gui::WaitFor([&] { return FocusName(root.get()) == name; }, 3000))
        << torva::WideToUtf8(FocusName(root.get()));
    const HWND edit = ::GetDlgItem(hwnd, kFolderEditId);
    ASSERT_NE(edit, nullptr);
    torva::ComPtr<IAccessible> own;
    ASSERT_EQ(S_OK, ::AccessibleObjectFromWindow(edit, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible), own.put_void()));
    const AccItem item = Describe(own);
    EXPECT_EQ(name, item.name);
    EXPECT_TRUE(item.state & STATE_SYSTEM_FOCUSED) << item.state;
}

// The windows at 100, 150 and 200 % (96, 144 and 192 DPI, the system's
// setting for the programs that start afterwards): drawn at that scale, the
// screenshots kept for a look at every text and picture.
class InstallerDpiTest : public InstallerGuiFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        InstallerGuiFixture::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr));
        m_key.reset(key);
        DWORD size = sizeof(m_dwOld);
        m_bHadOld = ::RegQueryValueExW(key, L"LogPixels", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(&m_dwOld), &size) == ERROR_SUCCESS;
        const DWORD dpi = static_cast<DWORD>(GetParam());
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegSetValueExW(key, L"LogPixels", 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)));
    }
    void TearDown() override {
        if (m_key) {
            if (m_bHadOld)
                ::RegSetValueExW(m_key.get(), L"LogPixels", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&m_dwOld), sizeof(m_dwOld));
            else
                ::RegDeleteValueW(m_key.get(), L"LogPixels");
        }
        InstallerGuiFixture::TearDown();
    }
    int Scaled(int v) const { return static_cast<int>(v * (GetParam() / 96.0)); }

    torva::unique_hkey m_key;
    DWORD m_dwOld = 96;
    bool m_bHadOld = false;
};

TEST_P(InstallerDpiTest, StartSettingsAndProgressAtTheScreensScale) {
    PublishConfig();
    const std::string dpi = std::to_string(GetParam());
    const DWORD pid = Launch();
    const HWND hwnd = gui::WaitForWindow(pid, Scaled(kWidth), 0, kWindowWaitMs);
    ASSERT_NE(hwnd, nullptr) << "no main window " << Scaled(kWidth) << " wide";
    EXPECT_EQ(Scaled(kHeight), ClientHeight(hwnd));
    EXPECT_TRUE(gui::WaitFor([&] { return BlackCells(hwnd, ClientRect(hwnd)) == 0; }, 5000))
        << BlackCells(hwnd, ClientRect(hwnd)) << " black cells on the start page";
    gui::Screenshot(hwnd, "dpi" + dpi + "-1-start");

    gui::ClickAt(hwnd, Scaled(590), Scaled(436));
    EXPECT_TRUE(gui::WaitFor(
        [&] { return ClientHeight(hwnd) == Scaled(kHeight) + Scaled(kSettingsHeight); }, 3000))
        << ClientHeight(hwnd);
    // The folder edit's text: drawn at the window's scale, inside its box.
    const RECT edit{Scaled(52), Scaled(488), Scaled(488), Scaled(514)};
    EXPECT_GT(gui::CountInk(hwnd, edit, kWhite), 30) << "no folder text in the edit";
    // The check box rows of the panel are painted before the picture is taken.
    const RECT boxes{Scaled(50), Scaled(558), Scaled(630), Scaled(597)};
    EXPECT_TRUE(gui::WaitFor(
        [&] { return gui::CountInk(hwnd, boxes, RGB(0xF5, 0xF7, 0xFA), 60) > 200; }, 5000))
        << "the settings panel's check boxes are not drawn";
    // Where the screen is shorter than the grown window, the user drags it up
    // until the panel shows.
    RECT rcWindow;
    ::GetWindowRect(hwnd, &rcWindow);
    const int screenBottom = ::GetSystemMetrics(SM_CYSCREEN);
    if (rcWindow.bottom > screenBottom) {
        ::SetWindowPos(hwnd, nullptr, rcWindow.left,
                       screenBottom - (rcWindow.bottom - rcWindow.top), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The grown area shows the panel's background left of the edit, and no
    // element repainted since the growth has lost its pixels.
    const RECT panel{Scaled(24), Scaled(kHeight) + Scaled(4), Scaled(44),
                     Scaled(kHeight + kSettingsHeight) - Scaled(4)};
    EXPECT_TRUE(gui::WaitFor([&] { return gui::CountInk(hwnd, panel, kPanel, 8) == 0; }, 5000))
        << gui::CountInk(hwnd, panel, kPanel, 8) << " pixels of the grown panel are not its grey";
    EXPECT_TRUE(gui::WaitFor([&] { return BlackCells(hwnd, ClientRect(hwnd)) == 0; }, 5000))
        << BlackCells(hwnd, ClientRect(hwnd)) << " black cells with the settings open";
    gui::Screenshot(hwnd, "dpi" + dpi + "-2-settings");

    ASSERT_TRUE(WaitForReport(kDownloadFinished, kDownloadWaitMs)) << "no download";
    gui::ClickAt(hwnd, Scaled(340), Scaled(298));
    // The install button gone, the bar's track left of where it stood.
    EXPECT_TRUE(
        gui::WaitFor([&] { return gui::PixelAt(hwnd, Scaled(340), Scaled(298)) == kWhite; }, 10000))
        << "the start page stayed after the install button";
    const RECT bar{Scaled(50), Scaled(kProgressBar.top), Scaled(220),
                   Scaled(kProgressBar.bottom) + 1};
    EXPECT_TRUE(gui::WaitFor([&] { return gui::CountInk(hwnd, bar, kWhite) > 30; }, 10000))
        << "no progress bar where the scaled layout puts it";
    EXPECT_TRUE(gui::WaitFor([&] { return BlackCells(hwnd, ClientRect(hwnd)) == 0; }, 5000))
        << BlackCells(hwnd, ClientRect(hwnd)) << " black cells on the progress page";
    gui::Screenshot(hwnd, "dpi" + dpi + "-3-progress");
}

INSTANTIATE_TEST_SUITE_P(Dpi, InstallerDpiTest, ::testing::Values(96, 144, 192));

}  // namespace
