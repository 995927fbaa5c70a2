// The skin XML document: every skin it defines loaded, looked up, measured and
// drawn (nine-part, by frame, fitted) at a DPI scale chosen from the input's
// length, into a small and a large rectangle.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFramework.h"
#include "skin/skins/VxSkinTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const float kScales[] = {1.0f, 1.25f, 1.5f, 2.0f};
    FuzzSetScale(kScales[size % 4]);
    const std::string document(reinterpret_cast<const char*>(data), size);
    VxSkinTable table;
    table.LoadDocuments({document});
    HDC hdc = reinterpret_cast<HDC>(0x700);
    static const RECT kRects[] = {{10, 10, 90, 40}, {-5, -5, 900, 600}};
    for (const std::string& name : table.Names()) {
        CVxSkinBase* skin = table.GetSkin(name);
        if (skin == nullptr)
            continue;
        const SIZE skinSize = skin->GetSkinSize();
        volatile long sink = skinSize.cx + skinSize.cy + (skin->IgnoreState() ? 1 : 0);
        (void)sink;
        // Tiles are whole copies of the picture: the small rectangle only, so
        // that a one-pixel picture does not tile half a million times.
        skin->DrawTiled(hdc, kRects[0]);
        for (const RECT& rc : kRects) {
            for (int frame = 0; frame < 2; ++frame) {
                skin->DrawNineGrid(hdc, rc, frame, frame == 0, 255);
                skin->Draw(hdc, rc, frame + 2);
            }
            skin->DrawFit(hdc, rc, 1, 1);
            skin->DrawFit(hdc, rc, 0, 0);
            skin->DrawNineGridWith(hdc, 1, rc, RECT{2, 2, 2, 2}, 200);
            skin->DrawPart(hdc, rc, RECT{0, 0, 8, 8});
        }
    }
    return 0;
}
