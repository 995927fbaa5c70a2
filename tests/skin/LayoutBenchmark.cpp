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
#include "skin/resources/VxFontPool.h"
#include "skin/resources/VxString.h"

namespace {

// 200 elements: 20 groups of a container, a heading, a line of text, a
// linear layout with four texts, a coloured badge and one more text.
std::string MakeLayout200(int* pnElements) {
    std::string body;
    int elements = 0;
    for (int group = 0; group < 20; ++group) {
        const int x = (group % 4) * 170;
        const int y = (group / 4) * 90;
        char head[256];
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
        elements += 10;
    }
    *pnElements = elements;
    return "<layer width=\"680\" height=\"476\"><body crbg=\"FFFFFF\">" + body + "</body></layer>";
}

double Ms(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& freq) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain() {
    const std::string strings =
        testenv::ReadFileBytes(testenv::SourcePath("resources/skin/strings.xml"));
    skintree::ScopedTables tables(
        "<style><class name=\"bench_heading\" font=\"0204\" textmode=\"24\" crtext=\"1F2D3D\"/>"
        "<class name=\"bench_para\" textmode=\"2010\" crtext=\"5A6472\"/>"
        "<class name=\"bench_link\" crtext=\"3370FC\" crhover=\"1A4FD0\"/>"
        "<class name=\"bench_badge\" textmode=\"25\" crtext=\"FFFFFF\"/></style>",
        strings);
    if (const wchar_t* face = VxString::Instance().GetString(0)) {
        VxFontPool::Instance().SetDefaultFont(face, -12);
    }
    int elements = 0;
    const std::string xml = MakeLayout200(&elements);

    LARGE_INTEGER freq;
    ::QueryPerformanceFrequency(&freq);
    constexpr int kRuns = 21;
    std::vector<double> load;
    std::vector<double> paint;
    std::unique_ptr<VxLayout> layout;
    skintree::Canvas canvas(680, 476);
    for (int run = 0; run < kRuns; ++run) {
        LARGE_INTEGER t0;
        LARGE_INTEGER t1;
        LARGE_INTEGER t2;
        layout.reset();
        ::QueryPerformanceCounter(&t0);
        layout = skintree::MakeLayout(xml);
        if (!layout) {
            std::printf("layout did not load\n");
            return 1;
        }
        layout->Arrange(RECT{0, 0, 680, 476});
        ::QueryPerformanceCounter(&t1);
        canvas.Clear(RGB(0, 0, 0));
        layout->Draw(canvas.Dc(), nullptr);
        ::GdiFlush();
        ::QueryPerformanceCounter(&t2);
        load.push_back(Ms(t0, t1, freq));
        paint.push_back(Ms(t1, t2, freq));
    }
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
    std::printf("load + layout: first %.3f ms, median of %d %.3f ms (target < 5 ms)\n", load[0],
                kRuns - 1, Median(std::vector<double>(load.begin() + 1, load.end())));
    std::printf("full paint 680 x 476: first %.3f ms, median of %d %.3f ms (target < 8 ms)\n",
                paint[0], kRuns - 1, Median(std::vector<double>(paint.begin() + 1, paint.end())));
    canvas.SavePng(testenv::BinaryPath("artifacts\\skin_tree_bench.png"));
    return 0;
}
