// Rich-text elements as the host drives them: painted into a memory bitmap to
// lay their links out, then fed mouse messages at link positions; clicks
// arrive as WM_NOTIFY at a real (message-only) host window.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "skin/core/VxNotify.h"
#include "skin/render/CVxBitmap.h"
#include "skin/richtext/CVxRichText.h"
#include "skin/richtext/CVxRichText2Wnd.h"
#include "skin/richtext/VxRichTextKinds.h"

namespace {

// 32775 in the richtext2 markup's notifymsg equals this value, since WM_APP is 0x8000 (32768).
constexpr UINT kObjectMessage = WM_APP + 7;

// Copies of the notification fields, kept after HostProc returns.
struct Received {
    UINT code;
    UINT elementId;
    std::string elementName;
};
// The window procedure has no pointer to the test, so it records into globals that SetUp clears.
std::vector<Received> g_received;
std::vector<LPARAM> g_objectClicks;

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        // WM_NOTIFY's lParam starts with an NMHDR; only kCommand codes are read further as a
        // VxNotify, through its hdr member.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == VxNotifyCode::kCommand) {
            const auto* notify = reinterpret_cast<const VxNotify*>(lParam);
            g_received.push_back(
                Received{notify->hdr.code, notify->elementId, notify->elementName});
        }
        return 0;
    }
    if (message == kObjectMessage) {
        // lParam carries the clicked object's index, 2 in the richtext2 test.
        g_objectClicks.push_back(lParam);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

class RichTextControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        g_objectClicks.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // Later tests register the same class again; that registration fails, and its result is
        // ignored while the existing class is used.
        wc.lpszClassName = L"RichTextTestHost";
        ::RegisterClassW(&wc);
        // HWND_MESSAGE makes a message-only window: it receives the notifications but never shows.
        m_hHost = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hHost);
        ASSERT_TRUE(m_canvas.Create(400, 200));
    }
    void TearDown() override { ::DestroyWindow(m_hHost); }

    template <typename T>
    std::unique_ptr<T> Make(const char* xml) {
        TiXmlDocument document;
        // Parsed as UTF-8; setting the container window sends the element's notifications to the
        // host.
        document.Parse(xml, nullptr, TIXML_ENCODING_UTF8);
        auto element = std::make_unique<T>();
        EXPECT_TRUE(element->Load(document.RootElement())) << xml;
        element->SetContainerWindow(m_hHost);
        return element;
    }

    // Painting is what lays the links out: until then GetLinks is empty, as the moved-control test
    // shows.
    void Paint(CVxWindow& element) { element.Draw(m_canvas.Dc(), nullptr); }

    static void Mouse(CVxWindow& element, UINT message, POINT pt) {
        // Packs the point into lParam as real mouse messages do; the result is discarded.
        LRESULT result = 0;
        element.ProcessMessage(message, 0, MAKELPARAM(pt.x, pt.y), &result);
    }
    static POINT Centre(const RECT& rc) {
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }

    HWND m_hHost = nullptr;
    CVxBitmap m_canvas;
};

// Two links with ids 5 and 6 on a 300-pixel line.
const char kTwoLinks[] =
    "<richtext width='300' height='60'>Read <a id='5'>the agreement</a> and <a id='6'>the "
    "statement</a></richtext>";

TEST_F(RichTextControlTest, ClickOnALinkNotifiesItsId) {
    auto text = Make<CVxRichText>(kTwoLinks);
    text->PlaceAt(10, 10, 300, 60);
    Paint(*text);
    ASSERT_EQ(2u, text->GetLinks().size());
    const RECT first = text->GetLinks()[0].rc;
    EXPECT_GE(first.left, 10);
    EXPECT_GT(first.right, first.left);

    Mouse(*text, WM_MOUSEMOVE, Centre(first));
    // The hovered link is an index into GetLinks (0 here), while the notification carries the
    // link's id (5).
    EXPECT_EQ(0, text->GetHoveredLink());
    Mouse(*text, WM_LBUTTONDOWN, Centre(first));
    Mouse(*text, WM_LBUTTONUP, Centre(first));
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(5u, g_received[0].elementId);
    EXPECT_EQ("richtext", g_received[0].elementName);
}

TEST_F(RichTextControlTest, PressOnOneLinkAndReleaseOnAnotherSendsNothing) {
    auto text = Make<CVxRichText>(kTwoLinks);
    text->PlaceAt(10, 10, 300, 60);
    Paint(*text);
    ASSERT_EQ(2u, text->GetLinks().size());
    const POINT first = Centre(text->GetLinks()[0].rc);
    const POINT second = Centre(text->GetLinks()[1].rc);
    Mouse(*text, WM_MOUSEMOVE, first);
    Mouse(*text, WM_LBUTTONDOWN, first);
    // The press on the first link and the release on the second send nothing.
    Mouse(*text, WM_MOUSEMOVE, second);
    Mouse(*text, WM_LBUTTONUP, second);
    EXPECT_TRUE(g_received.empty());
    // Outside every link nothing is hovered and a click sends nothing.
    Mouse(*text, WM_MOUSEMOVE, POINT{12, 65});
    EXPECT_EQ(-1, text->GetHoveredLink());
    Mouse(*text, WM_LBUTTONDOWN, POINT{12, 65});
    Mouse(*text, WM_LBUTTONUP, POINT{12, 65});
    EXPECT_TRUE(g_received.empty());
}

TEST_F(RichTextControlTest, MovedControlLaysItsLinksOutAgain) {
    auto text = Make<CVxRichText>(kTwoLinks);
    text->PlaceAt(10, 10, 300, 60);
    Paint(*text);
    ASSERT_EQ(2u, text->GetLinks().size());
    const RECT before = text->GetLinks()[1].rc;
    Mouse(*text, WM_MOUSEMOVE, Centre(before));
    ASSERT_EQ(1, text->GetHoveredLink());

    // Moving by (50,90) clears the links and the hover until the next paint.
    text->PlaceAt(60, 100, 300, 60);
    EXPECT_TRUE(text->GetLinks().empty());
    EXPECT_EQ(-1, text->GetHoveredLink());
    Paint(*text);
    ASSERT_EQ(2u, text->GetLinks().size());
    const RECT after = text->GetLinks()[1].rc;
    EXPECT_EQ(before.left + 50, after.left);
    EXPECT_EQ(before.top + 90, after.top);
    Mouse(*text, WM_MOUSEMOVE, Centre(before));
    EXPECT_EQ(-1, text->GetHoveredLink());
    Mouse(*text, WM_MOUSEMOVE, Centre(after));
    EXPECT_EQ(1, text->GetHoveredLink());
    Mouse(*text, WM_LBUTTONDOWN, Centre(after));
    Mouse(*text, WM_LBUTTONUP, Centre(after));
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(6u, g_received[0].elementId);
}

TEST_F(RichTextControlTest, LinkThatDoesNotFitStartsTheNextLine) {
    auto text = Make<CVxRichText>(
        "<richtext width='100' height='80'>mmmmmm <a id='1'>the agreement</a></richtext>");
    text->PlaceAt(0, 0, 100, 80);
    Paint(*text);
    ASSERT_EQ(1u, text->GetLinks().size());
    const RECT link = text->GetLinks()[0].rc;
    ASSERT_LT(link.right - link.left, 100) << "the link fits a line of its own";
    EXPECT_EQ(0, link.left);
    EXPECT_EQ(20, link.top);  // one default line spacing down
}

TEST_F(RichTextControlTest, RichText2ObjectSendsItsMessageWhenClicked) {
    auto text = Make<CVxRichText2Wnd>(
        "<richtext2 width='300' height='40'><text text='first'/><break/><text text='second' "
        "notifymsg='32775'/></richtext2>");
    // The text, the break and the second text count as objects 0, 1 and 2.
    EXPECT_EQ(3u, text->ObjectCount());
    text->PlaceAt(0, 0, 300, 40);
    Paint(*text);
    POINT hit{-1, -1};
    // Scans rows until a pixel hits object 2, wherever the break put it.
    for (int y = 0; y < 40 && hit.x < 0; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (text->ObjectAt(POINT{x, y}) == 2) {
                hit = POINT{x, y};
                break;
            }
        }
    }
    ASSERT_GE(hit.x, 0) << "the second text is drawn somewhere";
    // The top-right corner lies past the first text and hits no object.
    EXPECT_EQ(-1, text->ObjectAt(POINT{299, 0}));
    Mouse(*text, WM_MOUSEMOVE, hit);
    Mouse(*text, WM_LBUTTONDOWN, hit);
    Mouse(*text, WM_LBUTTONUP, hit);
    ASSERT_EQ(1u, g_objectClicks.size());
    EXPECT_EQ(2, g_objectClicks[0]);
}

// Only the extended names create an element; plain "richtext" returns null.
TEST(RichTextKindsTest, ExtensionNamesMakeTheirKinds) {
    EXPECT_STREQ("richtextex", VxRichTextKinds::CreateExtension("richtextex")->GetElementName());
    EXPECT_STREQ("richtext2", VxRichTextKinds::CreateExtension("richtext2")->GetElementName());
    EXPECT_EQ(nullptr, VxRichTextKinds::CreateExtension("richtext"));
}

}  // namespace
