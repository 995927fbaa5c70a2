// Benchmark of the element tree: loading and laying out a layout of 200
// elements, and one full paint of it into a 680 x 476 memory bitmap. Prints
// the first run and the median of further runs; asserts nothing.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "SkinTreeSupport.h"
#include "common/TestEnv.h"
#include "skin/element/CVxDialog.h"
#include "skin/element/IVxPaintHook.h"
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"
#include "skin/style/VxStyleTable.h"

namespace {

// 200 elements: 20 groups of a container, a heading, a line of text, a
// linear layout with four texts, a coloured badge and one more text.
std::string MakeLayout200(int* pnElements) {
    // Groups sit in a 4 x 5 grid of 170 x 90 cells. Group 6 lands at x (6%4)*170=340 and y
    // (6/4)*90=90. The last row ends at 360+86=446, inside the 476-pixel height.
    std::string body;
    int elements = 0;
    for (int group = 0; group < 20; ++group) {
        const int x = (group % 4) * 170;
        const int y = (group / 4) * 90;
        char head[256];
        // Each container gets id 1000+group and a background 3 higher per group, printed as six
        // hex digits.
        std::snprintf(head, sizeof(head), "<dlg id=\"%d\" pos=\"%d,%d,w166,h86\" crbg=\"%06X\">",
                      1000 + group, x, y, 0xE0E8F0 + group * 3);
        body += head;
        body += "<text pos=\"4,2,-4,20\" class=\"bench_heading\">%str20031%</text>";
        body += "<text pos=\"4,22,-4,60\" class=\"bench_para\">%str20032%</text>";
        body += "<linearlayout pos=\"4,62,-4,80\">";
        body +=
            "<text>%str20000%</text><text class=\"bench_link\" layout_margin_left=\"2\">"
            "%str20001%</text><text>%str20002%</text><text class=\"bench_link\" "
            "layout_margin_left=\"2\">%str20003%</text>";
        body += "</linearlayout>";
        body += "<text pos=\"-30,4,-4,18\" crbg=\"C83C3C\" class=\"bench_badge\">12</text>";
        body += "<text pos=\"4,80\">%str20017%</text>";
        body += "</dlg>";
        // The dlg, two texts, the linear layout, its four texts, the badge and the last text make
        // 10 elements per group, 200 over 20 groups.
        elements += 10;
    }
    *pnElements = elements;
    return "<layer width=\"680\" height=\"476\"><body crbg=\"FFFFFF\">" + body + "</body></layer>";
}

// Converts a performance-counter interval to milliseconds: 1000 times the tick difference, divided
// by the ticks per second.
double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& freq) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(freq.QuadPart);
}

// Sums the time elements spend painting their content (their text), between
// the hook's calls before and after.
class ContentTimer : public IVxPaintHook {
public:
    // The call made before painting stores the start; the call made after adds the time since then
    // to ticks.
    bool OnElementPaint(CVxWindow*, HDC, bool bAfter) override {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        if (bAfter) {
            ticks += now.QuadPart - m_start;
        } else {
            m_start = now.QuadPart;
        }
        return false;
    }
    long long ticks = 0;

private:
    long long m_start = 0;
};

// Recurses through containers so every element below the section carries the same hook.
void Hook(CVxWindow* element, IVxPaintHook* hook) {
    element->SetPaintHook(hook);
    if (auto* container = dynamic_cast<CVxDialog*>(element)) {
        for (size_t i = 0; i < container->ChildCount(); ++i) Hook(container->ChildAt(i), hook);
    }
}

// Sorts a copy. With an even count it returns the upper middle, index 10 of 20. The vector must
// not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain() {
    const std::string strings =
        testenv::ReadFileBytes(testenv::SourcePath("resources/skin/strings.xml"));
    // Installs the four style classes and the string table that the generated layout uses through
    // class names and %str...% tokens.
    skintree::ScopedTables tables(
        "<style><class name=\"bench_heading\" font=\"0204\" textmode=\"24\" crtext=\"1F2D3D\"/>"
        "<class name=\"bench_para\" textmode=\"2010\" crtext=\"5A6472\"/>"
        "<class name=\"bench_link\" crtext=\"3370FC\" crhover=\"1A4FD0\"/>"
        "<class name=\"bench_badge\" textmode=\"25\" crtext=\"FFFFFF\"/></style>",
        strings);
    // String 0, when present, becomes the default font face at height -12.
    if (const wchar_t* face = VxString::Instance().GetString(0)) {
        VxFontPool::Instance().SetDefaultFont(face, -12);
    }
    int elements = 0;
    const std::string xml = MakeLayout200(&elements);

    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    constexpr int kRuns = 21;
    std::vector<double> load;
    std::vector<double> arrange;
    std::vector<double> paint;
    std::unique_ptr<VxLayout> layout;
    skintree::Canvas canvas(680, 476);
    for (int run = 0; run < kRuns; ++run) {
        LARGE_INTEGER t0;
        LARGE_INTEGER tLoaded;
        LARGE_INTEGER t1;
        LARGE_INTEGER t2;
        // The previous tree is destroyed before t0 is read, so its teardown is not timed.
        layout.reset();
        ::QueryPerformanceCounter(&t0);
        layout = skintree::MakeLayout(xml);
        if (!layout) {
            std::printf("layout did not load\n");
            return 1;
        }
        ::QueryPerformanceCounter(&tLoaded);
        layout->Arrange(RECT{0, 0, 680, 476});
        ::QueryPerformanceCounter(&t1);
        canvas.Clear(RGB(0, 0, 0));
        // The GdiFlush that follows makes batched GDI calls finish before the counter is read, so
        // the paint time includes them.
        layout->Draw(canvas.Dc(), nullptr);
        ::GdiFlush();
        ::QueryPerformanceCounter(&t2);
        // The load time runs from t0 to t1 and so includes arranging. The arrange time alone runs
        // from tLoaded to t1.
        load.push_back(Ms(t0, t1, freq));
        arrange.push_back(Ms(tLoaded, t1, freq));
        paint.push_back(Ms(t1, t2, freq));
    }
    // Counts every node reachable from the three sections, section containers included, for
    // comparison with the 200 generated elements.
    size_t count = 0;
    for (CVxDialog* section : {layout->Header(), layout->Body(), layout->Footer()}) {
        if (section == nullptr)
            continue;
        std::vector<CVxWindow*> stack = {section};
        while (!stack.empty()) {
            CVxWindow* element = stack.back();
            stack.pop_back();
            ++count;
            if (auto* container = dynamic_cast<CVxDialog*>(element)) {
                for (size_t i = 0; i < container->ChildCount(); ++i) {
                    stack.push_back(container->ChildAt(i));
                }
            }
        }
    }
    std::printf("elements in the layout: %d (tree with sections: %zu)\n", elements, count);
    // The first run is reported on its own and left out of the median of the other 20.
    std::printf("load + layout: first %.3f ms, median of %d %.3f ms (target < 5 ms)\n", load[0],
                kRuns - 1, Median(std::vector<double>(load.begin() + 1, load.end())));
    std::printf("  of which laying out the loaded tree: median %.3f ms\n",
                Median(std::vector<double>(arrange.begin() + 1, arrange.end())));
    std::printf("full paint 680 x 476: first %.3f ms, median of %d %.3f ms (target < 8 ms)\n",
                paint[0], kRuns - 1, Median(std::vector<double>(paint.begin() + 1, paint.end())));
    // Once more with every element timed around its content.
    ContentTimer timer;
    // Hooks are installed only now, so the earlier paint timings ran without them.
    for (CVxDialog* section : {layout->Header(), layout->Body(), layout->Footer()}) {
        if (section != nullptr)
            Hook(section, &timer);
    }
    std::vector<double> withHooks;
    std::vector<double> content;
    for (int run = 0; run < kRuns; ++run) {
        // ticks is reset every run, so each content value holds one paint's text time.
        timer.ticks = 0;
        LARGE_INTEGER t0;
        LARGE_INTEGER t1;
        canvas.Clear(RGB(0, 0, 0));
        ::QueryPerformanceCounter(&t0);
        layout->Draw(canvas.Dc(), nullptr);
        ::GdiFlush();
        ::QueryPerformanceCounter(&t1);
        withHooks.push_back(Ms(t0, t1, freq));
        content.push_back(1000.0 * static_cast<double>(timer.ticks) /
                          static_cast<double>(freq.QuadPart));
    }
    std::printf("  of which element content (text drawing): median %.3f ms of %.3f ms\n",
                Median(content), Median(withHooks));
    // The floor: the same texts drawn by DrawText alone, in the same fonts.
    std::vector<CVxWindow*> texts;
    for (CVxDialog* section : {layout->Header(), layout->Body(), layout->Footer()}) {
        std::vector<CVxWindow*> stack = {section};
        // A null section ends the loop at once, because the condition also tests section.
        while (!stack.empty() && section != nullptr) {
            CVxWindow* element = stack.back();
            stack.pop_back();
            if (!element->GetText().empty())
                texts.push_back(element);
            if (auto* container = dynamic_cast<CVxDialog*>(element)) {
                for (size_t i = 0; i < container->ChildCount(); ++i) {
                    stack.push_back(container->ChildAt(i));
                }
            }
        }
    }
    std::vector<double> raw;
    for (int run = 0; run < kRuns; ++run) {
        LARGE_INTEGER t0;
        LARGE_INTEGER t1;
        ::QueryPerformanceCounter(&t0);
        // Each text is drawn in its own font if it has one, otherwise in its style class's font,
        // using the style's text mode. The previous font is restored afterwards.
        for (CVxWindow* element : texts) {
            const VxStyle& style = VxStyleTable::Instance().GetStyle(element->GetStyleClass());
            const WORD font = element->GetOwnFont() ? element->GetOwnFont() : style.GetFont();
            HGDIOBJ old = ::SelectObject(canvas.Dc(), VxFontPool::Instance().GetFont(font, false));
            RECT rc = element->GetRect();
            ::DrawTextW(canvas.Dc(), element->GetText().c_str(),
                        static_cast<int>(element->GetText().size()), &rc, style.GetTextMode());
            ::SelectObject(canvas.Dc(), old);
        }
        ::GdiFlush();
        ::QueryPerformanceCounter(&t1);
        raw.push_back(Ms(t0, t1, freq));
    }
    std::printf("  DrawText alone for the same %zu texts: median %.3f ms\n", texts.size(),
                Median(raw));
    // The canvas is not cleared after the hooked paints, so the saved image shows the DrawText
    // pass drawn over the last layout paint.
    canvas.SavePng(testenv::BinaryPath("artifacts\\skin_tree_bench.png"));
    return 0;
}
