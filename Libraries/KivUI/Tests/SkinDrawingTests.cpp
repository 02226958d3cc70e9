// Skin drawing: where each draw kind puts its atlas regions, with which
// texture coordinates, in which vertex order, and what a full list or bad
// input leaves behind.
#include "KivUI/SkinDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Kiv::Composite::AtlasEntry;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::VertexWriter;
using Kiv::Math::Vector2;
using namespace Kiv::UI;

// Builds an atlas entry by writing x, y, width and height as 16-bit values, low byte first. A
// width of 300 (0x012c) is stored as 0x2c, 0x01. The entry's accessors read the values back in
// wholeTex().
AtlasEntry region(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    AtlasEntry entry{};
    const uint16_t fields[4] = {x, y, width, height};
    for (uint32_t i = 0; i < 4; ++i) {
        entry.mRest[i * 2] = uint8_t(fields[i] & 0xff);
        entry.mRest[i * 2 + 1] = uint8_t(fields[i] >> 8);
    }
    return entry;
}

// A vertex list that records what the drawing writes.
struct RecordingList {
    // mVertices is declared before mList, so its storage exists when mList takes the pointer. The
    // vector must not be resized afterwards, and a copied RecordingList would still write into the
    // source's vertices. The default of 600 vertices is room for 100 quads.
    explicit RecordingList(uint32_t capacity = 600) : mVertices(capacity), mList{mVertices.data(), 0, capacity} {}
    // Returns a copy of the used part only, so the untouched vertices behind it don't reach the
    // checks.
    std::vector<CompositeVertex> written() const
    {
        return {mVertices.begin(), mVertices.begin() + mList.mWritten};
    }
    std::vector<CompositeVertex> mVertices;
    VertexWriter mList;
};

// A set of regions kept alive with the table that points at them.
struct Atlas {
    // The table points into mEntries, so the vector must keep its size once the constructor is
    // done. A copy of an Atlas would point at the source's entries, so the tests use each one in
    // place.
    Atlas(uint32_t width, uint32_t height, std::vector<AtlasEntry> entries) : mEntries(std::move(entries))
    {
        for (size_t i = 0; i < mEntries.size(); ++i)
            mRegions.mpRegions[i] = &mEntries[i];
        mRegions.mTextureWidth = width;
        mRegions.mTextureHeight = height;
    }
    std::vector<AtlasEntry> mEntries;
    SkinRegions mRegions;
};

// Edges and not a size: left, top, right, bottom, with y growing downwards.
struct Rect {
    float mX0, mY0, mX1, mY1;
};

struct Tex {
    float mLeft, mTop, mRight, mBottom;
};

// Texture coordinates of an entire region. v runs upwards, so the top edge has the larger value:
// region (40, 20, 80, 40) in a 200 x 100 atlas gives u 0.2 to 0.6 and v 0.8 at the top, 0.4 at the
// bottom.
Tex wholeTex(const AtlasEntry& r, float w, float h)
{
    return {r.x() / w, 1.0f - r.y() / h, (r.x() + r.width()) / w, 1.0f - (r.y() + r.height()) / h};
}

// Quad number q of the list: the six vertices are top-left, bottom-left,
// top-right, bottom-left, bottom-right, top-right of an axis-aligned
// rectangle with its texture corners.
void expectQuad(const std::vector<CompositeVertex>& v, size_t q, const Rect& at, const Tex& tex, const char* what)
{
    // Fatal so that a missing quad ends this helper before it reads past the vector. The calling
    // test goes on.
    ASSERT_GE(v.size(), q * 6 + 6) << what;
    const CompositeVertex* c = &v[q * 6];
    // The two triangles share the diagonal from bottom-left to top-right, so those two corners
    // appear twice.
    const struct {
        float x, y, u, v;
    } expected[6] = {{at.mX0, at.mY0, tex.mLeft, tex.mTop},     {at.mX0, at.mY1, tex.mLeft, tex.mBottom},
                     {at.mX1, at.mY0, tex.mRight, tex.mTop},    {at.mX0, at.mY1, tex.mLeft, tex.mBottom},
                     {at.mX1, at.mY1, tex.mRight, tex.mBottom}, {at.mX1, at.mY0, tex.mRight, tex.mTop}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(c[i].mX, expected[i].x) << what << " quad " << q << " vertex " << i;
        EXPECT_FLOAT_EQ(c[i].mY, expected[i].y) << what << " quad " << q << " vertex " << i;
        EXPECT_FLOAT_EQ(c[i].mU, expected[i].u) << what << " quad " << q << " vertex " << i;
        EXPECT_FLOAT_EQ(c[i].mV, expected[i].v) << what << " quad " << q << " vertex " << i;
        EXPECT_EQ(c[i].mZ, 0.0f);
    }
}

// Sets the rectangle only. Crops, flips, axes, pivot, scales and colour keep SkinPlacement's
// defaults, which many tests here rely on.
SkinPlacement placed(float x, float y, float w, float h)
{
    SkinPlacement place;
    place.mX = x;
    place.mY = y;
    place.mWidth = w;
    place.mHeight = h;
    return place;
}

TEST(SkinDrawing, PlainQuadCropsFlipsAndTheExternalTexture)
{
    // r0 spans u 0.2..0.6 and v 0.8 (top) .. 0.4 (bottom) of a 200 x 100 atlas.
    const Atlas atlas(200, 100, {region(40, 20, 80, 40)});
    struct Case {
        const char* mpName;
        bool mbExternal;
        float mCropLeft, mCropTop, mCropRight, mCropBottom;
        bool mbFlipH, mbFlipV;
        Tex mTex;
    };
    // Crops are shares of the region. cropLeft 0.25 moves the left edge by 0.25 * 0.4, from u 0.2
    // to 0.3. Cropping 0.25 at the top and 0.5 at the bottom leaves v 0.7 to 0.6, and the vertical
    // flip then swaps the two. So the crop is applied first and the flip mirrors what remains. The
    // external texture ignores its crops and keeps 0 to 1.
    const Case cases[] = {
        {"whole region", false, 0, 0, 0, 0, false, false, {0.2f, 0.8f, 0.6f, 0.4f}},
        {"cropLeft 0.25: the right three quarters", false, 0.25f, 0, 0, 0, false, false, {0.3f, 0.8f, 0.6f, 0.4f}},
        {"cropped and flipped: mirrored crop", false, 0.25f, 0, 0, 0, true, false, {0.6f, 0.8f, 0.3f, 0.4f}},
        {"top and bottom crops, flipped vertically", false, 0, 0.25f, 0, 0.5f, false, true, {0.2f, 0.6f, 0.6f, 0.7f}},
        {"external texture: v 0 at the top", true, 0.5f, 0.5f, 0, 0, false, false, {0, 0, 1, 1}},
        {"external texture flipped both ways", true, 0, 0, 0, 0, true, true, {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SkinPlacement place = placed(10, 20, 100, 50);
        place.mCropLeft = c.mCropLeft;
        place.mCropTop = c.mCropTop;
        place.mCropRight = c.mCropRight;
        place.mCropBottom = c.mCropBottom;
        place.mbFlipH = c.mbFlipH;
        place.mbFlipV = c.mbFlipV;
        // Four different bytes, so swapped channels would show. Red is the lowest byte and alpha
        // the highest.
        place.mColor = 0x80402010u;
        RecordingList list;
        if (c.mbExternal)
            drawTextureQuad(list.mList, place);
        else
            drawAssetQuad(list.mList, atlas.mRegions, place);
        const std::vector<CompositeVertex> v = list.written();
        ASSERT_EQ(v.size(), 6u) << c.mpName;
        // Crops cut the texture only; the quad keeps the whole rectangle.
        expectQuad(v, 0, {10, 20, 110, 70}, c.mTex, c.mpName);
        for (const CompositeVertex& vertex : v) {
            EXPECT_EQ(vertex.mRed, 0x10);
            EXPECT_EQ(vertex.mGreen, 0x20);
            EXPECT_EQ(vertex.mBlue, 0x40);
            EXPECT_EQ(vertex.mAlpha, 0x80);
        }
    }
}

// A corner is the pivot plus its offset along the two axes. In the quarter turn the top-left
// corner lies at (-50, -25) from the centre: -50 * (0, 1) - 25 * (-1, 0) = (25, -50), and adding
// (60, 45) gives (85, -5).
TEST(SkinDrawing, RotatedQuadTurnsAboutItsPivot)
{
    const Atlas atlas(200, 100, {region(40, 20, 80, 40)});
    struct Case {
        const char* mpName;
        Vector2 mAxisX, mAxisY, mPivot;
        // Top-left, bottom-left, top-right, bottom-right.
        Vector2 mCorners[4];
    };
    const Case cases[] = {
        // A quarter turn clockwise about the centre (60, 45): X = (0, 1), Y = (-1, 0).
        {"quarter turn about the centre", {0, 1}, {-1, 0}, {0.5f, 0.5f}, {{85, -5}, {35, -5}, {85, 95}, {35, 95}}},
        // Half a turn about the top-left corner.
        {"half turn about the top left", {-1, 0}, {0, -1}, {0, 0}, {{10, 20}, {10, -30}, {-90, 20}, {-90, -30}}},
    };
    for (const Case& c : cases) {
        SkinPlacement place = placed(10, 20, 100, 50);
        place.mAxisX = c.mAxisX;
        place.mAxisY = c.mAxisY;
        place.mPivot = c.mPivot;
        RecordingList list;
        drawAssetQuad(list.mList, atlas.mRegions, place);
        const std::vector<CompositeVertex> v = list.written();
        ASSERT_EQ(v.size(), 6u) << c.mpName;
        // Maps the six vertices of the list to the four corners in the table, whose order is
        // top-left, bottom-left, top-right, bottom-right.
        const int order[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(v[i].mX, c.mCorners[order[i]].x, 1e-4f) << c.mpName << " vertex " << i;
            EXPECT_NEAR(v[i].mY, c.mCorners[order[i]].y, 1e-4f) << c.mpName << " vertex " << i;
        }
        // The texture turns with the quad: the first vertex keeps the region's left edge and the
        // fifth, the bottom-right corner, its bottom edge.
        EXPECT_FLOAT_EQ(v[0].mU, 0.2f);
        EXPECT_FLOAT_EQ(v[4].mV, 0.4f);
    }
}

TEST(SkinDrawing, ThreeSliceCapsKeepTheirAspect)
{
    // Caps 10 and 30 texels wide, 20 high; a middle of 5.
    const Atlas wide(64, 64, {region(0, 0, 10, 20), region(10, 0, 5, 20), region(15, 0, 30, 20)});
    // A start cap of width 0 (vertical slicing divides by it).
    const Atlas thin(64, 64, {region(0, 0, 0, 8), region(0, 8, 4, 4), region(0, 12, 4, 6)});
    struct Case {
        const char* mpName;
        const Atlas* mpAtlas;
        bool mbHorizontal;
        float mWidth, mHeight, mScaleX;
        float mCuts[4]; // along the slicing axis, from the origin
    };
    // Horizontal caps scale with height over cap height: at height 40 the factor is 2, so they are
    // 20 and 60 wide and the middle gets 20. Caps too wide for the space shrink together: 10 and
    // 30 in a width of 20 become 5 and 15. The vertical case takes its factor from the start cap,
    // 10 / 10 = 1, and uses it for the end cap too, so that one is 20 high although its region is
    // 30 wide. With a start cap of width 0 the caps keep their own heights, 8 and 6.
    const Case cases[] = {
        {"caps at their own size", &wide, true, 100, 20, 1, {0, 10, 70, 100}},
        {"twice as high: caps twice as wide", &wide, true, 100, 40, 1, {0, 20, 40, 100}},
        {"narrower than the caps: shrunk caps, empty middle", &wide, true, 20, 20, 1, {0, 5, 5, 20}},
        {"scaled width", &wide, true, 50, 20, 2, {0, 10, 70, 100}},
        {"vertical", &wide, false, 10, 100, 1, {0, 20, 80, 100}},
        {"vertical with a start cap of width 0", &thin, false, 10, 100, 1, {0, 8, 94, 100}},
    };
    for (const Case& c : cases) {
        SkinPlacement place = placed(5, 7, c.mWidth, c.mHeight);
        place.mScaleX = c.mScaleX;
        RecordingList list;
        drawAssetThreeSlice(list.mList, c.mpAtlas->mRegions, place, c.mbHorizontal);
        const std::vector<CompositeVertex> v = list.written();
        // Three quads in every case, since an empty middle is still written as a quad without
        // width.
        ASSERT_EQ(v.size(), 18u) << c.mpName;
        // The horizontal scale widens the whole rectangle, not the caps: 50 at scale 2 is cut
        // exactly like 100 at scale 1.
        const float width = c.mWidth * c.mScaleX;
        for (uint32_t i = 0; i < 3; ++i) {
            // The cuts lie along the slicing axis only. Across it a slice covers the full size,
            // from an origin of (5, 7) that would expose a forgotten offset.
            const Rect at = c.mbHorizontal ? Rect{5 + c.mCuts[i], 7, 5 + c.mCuts[i + 1], 7 + c.mHeight}
                                           : Rect{5, 7 + c.mCuts[i], 5 + width, 7 + c.mCuts[i + 1]};
            expectQuad(v, i, at, wholeTex(c.mpAtlas->mEntries[i], 64, 64), c.mpName);
        }
    }
}

// Nine regions, row by row. Only the bottom-left height varies, so a test can tell which region
// the lower row is measured by.
std::vector<AtlasEntry> nineRegions(uint16_t bottomLeftHeight)
{
    // Corners 8 x 6, edges 4 texels long, a centre of 4 x 4.
    return {region(0, 0, 8, 6),  region(8, 0, 4, 6),  region(12, 0, 8, 6),
            region(0, 6, 8, 4),  region(8, 6, 4, 4),  region(12, 6, 8, 4),
            region(0, 10, 8, bottomLeftHeight), region(8, 10, 4, 6), region(12, 10, 8, 6)};
}

TEST(SkinDrawing, NineSliceCells)
{
    const Atlas even(32, 32, nineRegions(6));
    const Atlas tallBottom(32, 32, nineRegions(18));
    struct Case {
        const char* mpName;
        const Atlas* mpAtlas;
        uint32_t mKind;
        float mWidth, mHeight, mSliceScale, mScaleX;
        float mXs[4], mYs[4];
    };
    // For kind 3, a width of 8 is half of the two corners' 16, and the factor 0.5 also shrinks
    // their height from 6 to 3. With slice scale 2 and mScaleX 2 the corners become 8 * 2 * 2 = 32
    // wide but only 12 high, so here the horizontal scale does reach the corners, unlike in the
    // three-slice. Kind 4 keeps the centre at 4 x 4 and shares the rest: (100 - 4) / 2 = 48. With
    // heights of 6 and 18 the upper row gets 46 * 6 / 24 = 11.5.
    const Case cases[] = {
        {"corners at their size", &even, 3, 100, 50, 1, 1, {0, 8, 92, 100}, {0, 6, 44, 50}},
        {"narrower than the corners: one factor for all", &even, 3, 8, 50, 1, 1, {0, 4, 4, 8}, {0, 3, 47, 50}},
        {"slice scale 2 and a doubled width", &even, 3, 100, 50, 2, 2, {0, 32, 168, 200}, {0, 12, 38, 50}},
        {"stretched sides: the centre keeps its size", &even, 4, 100, 50, 1, 1, {0, 48, 52, 100}, {0, 23, 27, 50}},
        // The rows share the rest as the top-left to the bottom-left height.
        {"stretched sides with a tall bottom-left", &tallBottom, 4, 100, 50, 1, 1, {0, 48, 52, 100},
         {0, 11.5f, 15.5f, 50}},
    };
    for (const Case& c : cases) {
        SkinPlacement place = placed(0, 0, c.mWidth, c.mHeight);
        place.mSliceScale = c.mSliceScale;
        place.mScaleX = c.mScaleX;
        RecordingList list;
        drawAssetNineSlice(list.mList, c.mpAtlas->mRegions, place, c.mKind);
        const std::vector<CompositeVertex> v = list.written();
        ASSERT_EQ(v.size(), 54u) << c.mpName;
        for (uint32_t i = 0; i < 9; ++i) {
            // Cells are written row by row, so the quad number gives both the row and the column.
            const uint32_t row = i / 3, column = i % 3;
            expectQuad(v, i, {c.mXs[column], c.mYs[row], c.mXs[column + 1], c.mYs[row + 1]},
                       wholeTex(c.mpAtlas->mEntries[i], 32, 32), c.mpName);
        }
    }
}

TEST(SkinDrawing, TiledCentreCopiesTheCentreRegion)
{
    // Corners 10 x 10, a 30 x 30 centre region.
    const Atlas atlas(128, 128,
                      {region(0, 0, 10, 10), region(10, 0, 30, 10), region(40, 0, 10, 10), region(0, 10, 10, 30),
                       region(10, 10, 30, 30), region(40, 10, 10, 30), region(0, 40, 10, 10), region(10, 40, 30, 10),
                       region(40, 40, 10, 10)});
    struct Case {
        const char* mpName;
        float mWidth, mHeight;
        uint32_t mColumns, mRows;
        float mLastWidth, mLastHeight;
    };
    // The corners take 20 from each direction. A width of 120 leaves 100, filled by copies of 30,
    // 30, 30 and 10; a height of 65 leaves 45, a row of 30 and one of 15. At 80 the 60 left is
    // filled exactly by two, without an extra copy of no size.
    const Case cases[] = {
        {"a 100-texel centre: four copies, the last 10 wide", 120, 50, 4, 1, 10, 30},
        {"two rows, the last cut to 15", 120, 65, 4, 2, 10, 15},
        {"an exact fit", 80, 80, 2, 2, 30, 30},
        {"an empty centre: no copy", 20, 20, 0, 0, 0, 0},
    };
    // Used for the cut copies as well: a copy only 10 wide still shows the whole region, squeezed
    // and not cropped.
    const Tex centre = wholeTex(atlas.mEntries[4], 128, 128);
    for (const Case& c : cases) {
        RecordingList list;
        drawAssetNineSlice(list.mList, atlas.mRegions, placed(0, 0, c.mWidth, c.mHeight), 5);
        const std::vector<CompositeVertex> v = list.written();
        const uint32_t copies = c.mColumns * c.mRows;
        // The eight border cells are written even when they have no area, as in the 20 x 20 case,
        // where only the centre drops out.
        ASSERT_EQ(v.size(), (8 + copies) * 6u) << c.mpName;
        // The border cells r0 to r3 come first, then the copies row by row.
        expectQuad(v, 3, {0, 10, 10, c.mHeight - 10}, wholeTex(atlas.mEntries[3], 128, 128), c.mpName);
        for (uint32_t i = 0; i < copies; ++i) {
            // With no columns there are also no copies, so the loop body isn't entered and nothing
            // is divided by zero.
            const uint32_t row = i / c.mColumns, column = i % c.mColumns;
            const float x0 = 10 + 30.0f * column, y0 = 10 + 30.0f * row;
            const float x1 = column + 1 == c.mColumns ? x0 + c.mLastWidth : x0 + 30;
            const float y1 = row + 1 == c.mRows ? y0 + c.mLastHeight : y0 + 30;
            expectQuad(v, 4 + i, {x0, y0, x1, y1}, centre, c.mpName);
        }
        // The right edge follows the last copy. The copies take the centre's place in the order,
        // and the cells behind it move back by their number.
        expectQuad(v, 4 + copies, {c.mWidth - 10, 10, c.mWidth, c.mHeight - 10},
                   wholeTex(atlas.mEntries[5], 128, 128), c.mpName);
    }
}

TEST(SkinDrawing, SeventeenSliceCells)
{
    // Fixed widths 4, 6, 4 with stretches 2 : 6; fixed heights 4, 6, 4 with
    // stretches 2 : 2.
    std::vector<AtlasEntry> entries;
    // The top row, regions 0 to 4, gives the column widths 4, 2, 6, 6, 4. Regions 0, 5, 7, 9 and
    // 11 down the left side give the row heights 4, 2, 6, 2, 4.
    const uint16_t widths[17] = {4, 2, 6, 6, 4, 4, 4, 4, 4, 4, 4, 4, 2, 6, 6, 4, 8};
    const uint16_t heights[17] = {4, 4, 4, 4, 4, 2, 2, 6, 6, 2, 2, 4, 4, 4, 4, 4, 8};
    // A spacing of 8 texels gives each region its own texture coordinates, so two swapped regions
    // can't pass for each other.
    for (uint16_t i = 0; i < 17; ++i)
        entries.push_back(region(uint16_t(i * 8), 0, widths[i], heights[i]));
    const Atlas atlas(256, 16, entries);
    struct Case {
        const char* mpName;
        float mWidth, mHeight;
        float mXs[6], mYs[6];
    };
    // At 100 wide the fixed pieces take 14 and the other 86 is split 2 : 6 into 21.5 and 64.5. At
    // 7 wide the fixed pieces are halved to 2, 3 and 2 and the stretches vanish. The same factor
    // applies to the height, where the fixed pieces take 7 of 28 and each stretch gets 10.5.
    const Case cases[] = {
        {"stretches share the rest", 100, 60, {0, 4, 25.5f, 31.5f, 96, 100}, {0, 4, 27, 33, 56, 60}},
        {"smaller than the fixed pieces: scaled to fit", 7, 28, {0, 2, 2, 5, 5, 7}, {0, 2, 12.5f, 15.5f, 26, 28}},
    };
    // The first and last column and row a region covers, both inclusive, which is why the far
    // edges are looked up at the index plus one.
    struct Cell {
        uint32_t mColumn0, mRow0, mColumn1, mRow1;
    };
    // The top row comes first, then the left and right sides in pairs going down, then the bottom
    // row. The last region covers the inner 3 x 3 cells as a single quad.
    const Cell cells[17] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}, {0, 1, 0, 1},
                            {4, 1, 4, 1}, {0, 2, 0, 2}, {4, 2, 4, 2}, {0, 3, 0, 3}, {4, 3, 4, 3}, {0, 4, 0, 4},
                            {1, 4, 1, 4}, {2, 4, 2, 4}, {3, 4, 3, 4}, {4, 4, 4, 4}, {1, 1, 3, 3}};
    for (const Case& c : cases) {
        RecordingList list;
        drawAssetSeventeenSlice(list.mList, atlas.mRegions, placed(0, 0, c.mWidth, c.mHeight));
        const std::vector<CompositeVertex> v = list.written();
        ASSERT_EQ(v.size(), 17u * 6u) << c.mpName;
        for (uint32_t i = 0; i < 17; ++i) {
            const Cell& cell = cells[i];
            expectQuad(v, i, {c.mXs[cell.mColumn0], c.mYs[cell.mRow0], c.mXs[cell.mColumn1 + 1], c.mYs[cell.mRow1 + 1]},
                       wholeTex(entries[i], 256, 16), c.mpName);
        }
    }
}

TEST(SkinDrawing, PointsAndTrianglesUseTexelsOfTheFirstRegion)
{
    const Atlas atlas(200, 100, {region(40, 20, 80, 40)});
    // Shares of the rectangle, in the order top-left, top-right, bottom-right, bottom-left. The
    // same shares pick the texels: 0.25 puts the first corner at x 10 + 25 = 35 and at u 0.2 +
    // 0.25 * 0.4 = 0.3, so the picture is cut to the shape and not bent into it.
    const Vector2 skewed[4] = {{0.25f, 0}, {1, 0}, {0.75f, 1}, {0, 1}};
    RecordingList list;
    drawAssetPoints(list.mList, atlas.mRegions, placed(10, 20, 100, 50), skewed);
    std::vector<CompositeVertex> v = list.written();
    ASSERT_EQ(v.size(), 6u);
    // Top-left, bottom-left, top-right, bottom-left, bottom-right, top-right.
    const float xs[6] = {35, 10, 110, 10, 85, 110};
    const float us[6] = {0.3f, 0.2f, 0.6f, 0.2f, 0.5f, 0.6f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].mX, xs[i]) << i;
        EXPECT_FLOAT_EQ(v[i].mU, us[i]) << i;
    }
    EXPECT_FLOAT_EQ(v[1].mY, 70.0f);
    EXPECT_FLOAT_EQ(v[1].mV, 0.4f);

    // A point pairs a final position with a place inside the region. (0.5, 0.5) is the region's
    // middle, u 0.4 and v 0.6, and (0, 0) its top-left corner, v 0.8.
    const SkinTrianglePoint triangle[3] = {{{5, 6}, {0.5f, 0.5f}}, {{7, 8}, {0, 0}}, {{9, 10}, {1, 1}}};
    // Room for exactly three vertices, so a triangle must still fit when it fills the list to the
    // end.
    RecordingList three(3);
    drawAssetTriangle(three.mList, atlas.mRegions, 0xffffffffu, triangle);
    v = three.written();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].mX, 5.0f);
    EXPECT_EQ(v[2].mY, 10.0f);
    EXPECT_FLOAT_EQ(v[0].mU, 0.4f);
    EXPECT_FLOAT_EQ(v[0].mV, 0.6f);
    EXPECT_FLOAT_EQ(v[1].mV, 0.8f);
    EXPECT_FLOAT_EQ(v[2].mU, 0.6f);
}

TEST(SkinDrawing, AFullListSkipsWhatDoesNotFit)
{
    const Atlas quad(200, 100, {region(40, 20, 80, 40)});
    const Atlas nine(32, 32, nineRegions(6));
    RecordingList five(5);
    drawAssetQuad(five.mList, quad.mRegions, placed(0, 0, 10, 10));
    EXPECT_EQ(five.mList.mWritten, 0u) << "5 free vertices take no quad";

    // 30 vertices hold five of the nine quads. The cells that fit are written whole and in order,
    // and the last four are dropped.
    RecordingList partway(30);
    drawAssetNineSlice(partway.mList, nine.mRegions, placed(0, 0, 100, 50), 3);
    const std::vector<CompositeVertex> v = partway.written();
    ASSERT_EQ(v.size(), 30u);
    expectQuad(v, 0, {0, 0, 8, 6}, wholeTex(nine.mEntries[0], 32, 32), "first cell");
    expectQuad(v, 4, {8, 6, 92, 44}, wholeTex(nine.mEntries[4], 32, 32), "fifth cell");

    const SkinTrianglePoint triangle[3] = {};
    RecordingList two(2);
    // Two free vertices are one short, so the triangle is left out entirely.
    drawAssetTriangle(two.mList, quad.mRegions, 0, triangle);
    EXPECT_EQ(two.mList.mWritten, 0u);
    // Value-initialised, so it has no storage and no capacity, and a draw must not write through
    // it.
    VertexWriter none{};
    drawAssetQuad(none, quad.mRegions, placed(0, 0, 10, 10));
    EXPECT_EQ(none.mWritten, 0u) << "no list";
}

TEST(SkinDrawing, BadInputWritesOnlyFiniteVertices)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    // 17 entries, as many as the largest kind uses, so no kind can skip these regions merely
    // because one is absent.
    std::vector<AtlasEntry> zeros(17, region(0, 0, 0, 0));
    const Atlas zeroSized(64, 64, zeros);
    const Atlas emptyAtlas(0, 0, nineRegions(6));
    Atlas missing(32, 32, nineRegions(6));
    // Clears one pointer only. The quad and the three-slices do not use region 4, so they may
    // still write up to 18 vertices.
    missing.mRegions.mpRegions[4] = nullptr;
    const Atlas nine(32, 32, nineRegions(6));
    struct Case {
        const char* mpName;
        const Atlas* mpAtlas;
        float mX, mWidth, mHeight;
        size_t mExpectedAtMost;
    };
    // Limits of 0 and 18 mean that a draw leaves out what it can't place. 600 is the list's own
    // capacity, so for those rows the check that counts is the one for finite values. The huge
    // size also asks the tiled kind for far more copies than the list can hold.
    const Case cases[] = {
        {"zero-size regions", &zeroSized, 0, 100, 50, 17 * 6},
        {"an atlas without a size", &emptyAtlas, 0, 100, 50, 0},
        {"a missing centre: only the kinds without it draw", &missing, 0, 100, 50, 18},
        {"not-a-number size", &nine, 0, kNan, kNan, 600},
        {"infinite origin", &nine, kInf, 10, 10, 0},
        {"negative size", &nine, 0, -100, -50, 600},
        {"huge size", &nine, 0, 1e30f, 1e30f, 600},
    };
    for (const Case& c : cases) {
        // Runs through all the draw functions: 0 is the quad, 1 and 2 the horizontal and vertical
        // three-slice, 3 to 5 the nine-slices, 6 the seventeen-slice and 7 the external texture. 8
        // and 9 go to the nine-slice as kinds it doesn't know.
        for (uint32_t kind = 0; kind <= 9; ++kind) {
            RecordingList list;
            const SkinPlacement place = placed(c.mX, 0, c.mWidth, c.mHeight);
            const SkinRegions& regions = c.mpAtlas->mRegions;
            if (kind == 0)
                drawAssetQuad(list.mList, regions, place);
            else if (kind == 1 || kind == 2)
                drawAssetThreeSlice(list.mList, regions, place, kind == 1);
            else if (kind == 6)
                drawAssetSeventeenSlice(list.mList, regions, place);
            else if (kind == 7)
                drawTextureQuad(list.mList, place);
            else
                drawAssetNineSlice(list.mList, regions, place, kind);
            const std::vector<CompositeVertex> v = list.written();
            // The external texture uses no atlas, so the limits, which follow from the state of
            // the regions, don't apply to it.
            if (kind != 7) {
                EXPECT_LE(v.size(), c.mExpectedAtMost) << c.mpName << " kind " << kind;
            }
            if (kind > 7) {
                EXPECT_TRUE(v.empty()) << "unknown kind " << kind;
            }
            for (const CompositeVertex& vertex : v) {
                // Holds for whatever was written, including the rows that may fill the list. One
                // NaN or infinity in a position or a texture coordinate is enough to fail.
                EXPECT_TRUE(std::isfinite(vertex.mX) && std::isfinite(vertex.mY) && std::isfinite(vertex.mU) &&
                            std::isfinite(vertex.mV))
                    << c.mpName << " kind " << kind;
            }
        }
    }
}

} // namespace
