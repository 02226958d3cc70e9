#pragma once
// Skin drawing: turns the atlas regions of a picture into textured,
// coloured triangles of the composite vertex list. Each draw kind places its
// regions over a rectangle (plain, three-, nine- or seventeen-sliced, tiled
// centre, or a whole external texture). A quad needs six free vertices and a
// triangle three; without room that quad or triangle is skipped, the ones
// written before stay. Missing regions, an empty atlas or a position that
// is not finite draw nothing.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Image/TextureRef.h"
#include "KivComposite/Render/VertexWriter.h"

#include <cstdint>

namespace Kiv::UI {

// The regions of a picture (r0 to r16; unused ones null) and the size of the
// atlas they lie in, in texels.
struct SkinRegions {
    static constexpr uint32_t kMaxRegions = 17;
    const Kiv::Composite::AtlasEntry* mpRegions[kMaxRegions] = {};
    uint32_t mTextureWidth = 0;
    uint32_t mTextureHeight = 0;
};

// How one picture is drawn: colour (bytes red, green, blue, alpha, red
// lowest), flips, the rectangle's origin, size and scale, the slice scale,
// the crop fractions and the rotation as the rectangle's two unit axes with
// a pivot in unit coordinates of the rectangle.
struct SkinPlacement {
    uint32_t mColor = 0xffffffffu;
    bool mbFlipH = false;
    bool mbFlipV = false;
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mSliceScale = 1.0f;
    float mCropLeft = 0.0f;
    float mCropTop = 0.0f;
    float mCropRight = 0.0f;
    float mCropBottom = 0.0f;
    Kiv::Math::Vector2 mAxisX{1.0f, 0.0f};
    Kiv::Math::Vector2 mAxisY{0.0f, 1.0f};
    Kiv::Math::Vector2 mPivot{0.5f, 0.5f};
};

// One of the triangle's corners: its position and a point in unit
// coordinates of region r0.
struct SkinTrianglePoint {
    Kiv::Math::Vector2 mPosition;
    Kiv::Math::Vector2 mUnit;
};

// Kind 0: region r0 with crops, flips and rotation.
void drawAssetQuad(Kiv::Composite::VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place);
// Kinds 1 (horizontal) and 2: caps r0 and r2 keep their aspect, r1 stretches.
void drawAssetThreeSlice(Kiv::Composite::VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place,
                         bool horizontal);
// Kinds 3 (stretched cells), 4 (the centre keeps its size, the sides
// stretch) and 5 (the centre tiled with copies of r4).
void drawAssetNineSlice(Kiv::Composite::VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place,
                        uint32_t kind);
// Kind 6: five columns by five rows, r16 over the centre.
void drawAssetSeventeenSlice(Kiv::Composite::VertexWriter& list, const SkinRegions& regions,
                             const SkinPlacement& place);
// Kind 7: a whole external texture, v = 0 at its top edge.
void drawTextureQuad(Kiv::Composite::VertexWriter& list, const SkinPlacement& place);
// A quad of any shape from four points in unit coordinates of the rectangle
// (top-left, top-right, bottom-right, bottom-left), textured from r0.
void drawAssetPoints(Kiv::Composite::VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place,
                     const Kiv::Math::Vector2 points[4]);
// One triangle textured from r0.
void drawAssetTriangle(Kiv::Composite::VertexWriter& list, const SkinRegions& regions, uint32_t color,
                       const SkinTrianglePoint points[3]);

} // namespace Kiv::UI
