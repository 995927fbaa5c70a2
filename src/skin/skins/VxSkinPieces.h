#pragma once
// The piece arithmetic of the picture skins: which part of the cached
// picture goes where for a frame draw, a three-part or margin draw, and a
// nine-part draw. Plain rectangle arithmetic, without any device context.

#include <windows.h>

#include <vector>

#include "skin/render/VxImageRender.h"

struct VxPiece {
    VxRectWH dst;
    VxRectWH src;
};

// The picture attributes the pieces depend on.
struct VxPieceLayout {
    int nSubWidth = 0;
    int nLeft = 0;  // source offset
    int nTop = 0;
    int nMarginLeft = 0;
    int nMarginRight = 0;
    int nMarginTop = 0;
    int nMarginBottom = 0;
    bool bMiddleTile = false;
};

namespace VxSkinPieces {

// Frames in a strip of `width` pixels (at least 1).
int FrameCount(int width, int subWidth);
// Frame index within count: negative indexes (-1 is "no particular frame") mean 0.
int FrameIndex(int frame, int count);

// The pieces of the ordinary draw of a picture width x height into rc.
std::vector<VxPiece> DrawPieces(const VxPieceLayout& layout, int width, int height, const RECT& rc,
                                int frame);

// The nine pieces (left, right and middle columns; corners, edges, centre)
// of a frame that starts at source x `frameX` and is `frameWidth` wide in a
// picture `height` high. Pieces with an empty size are left out.
std::vector<VxPiece> NineGridPieces(const RECT& rc, int frameX, int frameWidth, int height,
                                    const VxPieceLayout& margins);

}  // namespace VxSkinPieces
