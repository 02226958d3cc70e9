/*
 * Turns skin pieces into coloured, textured triangles appended to a VertexWriter. Calls that read
 * the atlas first check its size and the regions they need, then work out edges and texture points
 * and pass them down to putVertices, the one place that writes. Nothing is reported back: a
 * refused piece is absent, while pieces written before it stay. Only drawAssetQuad and
 * drawTextureQuad turn with the placement's axes; the other shapes ignore them.
 */
#include "KivUI/SkinDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace Kiv::UI {

using Kiv::Composite::AtlasEntry;
using Kiv::Composite::CompositeVertex;
using Kiv::Composite::VertexWriter;
using Kiv::Math::Vector2;

namespace {

// Below this a cap's height counts as zero (the float epsilon).
constexpr float kTiny = 1.1920929e-7f;

struct Corner {
    float mX, mY, mU, mV;
};

// Texture coordinates at the drawn edges, not an ordered rectangle: a flip swaps two of them.
struct TexRect {
    float mLeft, mTop, mRight, mBottom;
};

bool hasRoom(const VertexWriter& list, uint32_t count)
{
    return list.mpNext && list.mWritten + count <= list.mCapacity;
}

bool isFinite(const Corner& c)
{
    return std::isfinite(c.mX) && std::isfinite(c.mY) && std::isfinite(c.mU) && std::isfinite(c.mV);
}

CompositeVertex vertex(const Corner& c, const uint8_t colour[4])
{
    return CompositeVertex{c.mX, c.mY, 0.0f, colour[0], colour[1], colour[2], colour[3], c.mU, c.mV};
}

// Writes all the vertices or none, so a call never leaves part of a triangle; one non-finite
// corner drops the whole shape.
void putVertices(VertexWriter& list, uint32_t color, const Corner* corners, uint32_t count)
{
    if (!hasRoom(list, count))
        return;
    for (uint32_t i = 0; i < count; ++i)
        if (!isFinite(corners[i]))
            return;
    uint8_t colour[4];
    std::memcpy(colour, &color, sizeof colour);
    for (uint32_t i = 0; i < count; ++i)
        list.mpNext[i] = vertex(corners[i], colour);
    list.mpNext += count;
    list.mWritten += count;
}

// The six vertices of a quad: top-left, bottom-left, top-right,
// bottom-left, bottom-right, top-right.
void putQuad(VertexWriter& list, uint32_t color, const Corner& topLeft, const Corner& topRight,
             const Corner& bottomRight, const Corner& bottomLeft)
{
    const Corner corners[Kiv::Composite::kQuadVertices] = {topLeft, bottomLeft, topRight,
                                                           bottomLeft, bottomRight, topRight};
    putVertices(list, color, corners, Kiv::Composite::kQuadVertices);
}

void putRect(VertexWriter& list, uint32_t color, float x0, float y0, float x1, float y1, const TexRect& tex)
{
    putQuad(list, color, {x0, y0, tex.mLeft, tex.mTop}, {x1, y0, tex.mRight, tex.mTop},
            {x1, y1, tex.mRight, tex.mBottom}, {x0, y1, tex.mLeft, tex.mBottom});
}

bool atlasReady(const SkinRegions& regions)
{
    return regions.mTextureWidth != 0 && regions.mTextureHeight != 0;
}

// All of r0 to r(count - 1) exist and the atlas has a size.
bool hasRegions(const SkinRegions& regions, uint32_t count)
{
    // Keeps a zero size away from the divisions in texturePoint.
    if (!atlasReady(regions))
        return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!regions.mpRegions[i])
            return false;
    return true;
}

// Both dereference the region unchecked, so callers go through hasRegions first with a count that
// covers the index.
float regionWidth(const SkinRegions& regions, uint32_t index) { return float(regions.mpRegions[index]->width()); }
float regionHeight(const SkinRegions& regions, uint32_t index) { return float(regions.mpRegions[index]->height()); }

// The texture point of a texel position: v grows upwards from the atlas's
// bottom.
Vector2 texturePoint(const SkinRegions& regions, float px, float py)
{
    // Texels count down from the top while v counts up: in an atlas 256 high, py 64 gives 1 - 64 /
    // 256 = 0.75.
    return {px / float(regions.mTextureWidth), 1.0f - py / float(regions.mTextureHeight)};
}

TexRect wholeRegion(const SkinRegions& regions, uint32_t index)
{
    const AtlasEntry& r = *regions.mpRegions[index];
    const Vector2 topLeft = texturePoint(regions, float(r.x()), float(r.y()));
    const Vector2 bottomRight = texturePoint(regions, float(r.x()) + float(r.width()), float(r.y()) + float(r.height()));
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// A quad over the placement's drawn rectangle, turned about its pivot when
// the axes are not the plain ones.
void putPlacedQuad(VertexWriter& list, const SkinPlacement& place, const TexRect& tex)
{
    const float width = place.mWidth * place.mScaleX;
    const float height = place.mHeight * place.mScaleY;
    // Without a turn the pivot cancels out, so the plain case can skip it; axes off by a rounding
    // error just take the general path.
    const bool plain = place.mAxisX.x == 1.0f && place.mAxisX.y == 0.0f && place.mAxisY.x == 0.0f &&
                       place.mAxisY.y == 1.0f;
    if (plain) {
        putRect(list, place.mColor, place.mX, place.mY, place.mX + width, place.mY + height, tex);
        return;
    }
    // The pivot is a fraction of the drawn size and stays put while the corners turn about it.
    // With width 100 and pivot x 0.5 their offsets are -50 and +50.
    const float pivotX = place.mX + place.mPivot.x * width;
    const float pivotY = place.mY + place.mPivot.y * height;
    const float dx0 = -place.mPivot.x * width;
    const float dx1 = (1.0f - place.mPivot.x) * width;
    const float dy0 = -place.mPivot.y * height;
    const float dy1 = (1.0f - place.mPivot.y) * height;
    const auto corner = [&](float dx, float dy, float u, float v) {
        return Corner{pivotX + dx * place.mAxisX.x + dy * place.mAxisY.x,
                      pivotY + dx * place.mAxisX.y + dy * place.mAxisY.y, u, v};
    };
    putQuad(list, place.mColor, corner(dx0, dy0, tex.mLeft, tex.mTop), corner(dx1, dy0, tex.mRight, tex.mTop),
            corner(dx1, dy1, tex.mRight, tex.mBottom), corner(dx0, dy1, tex.mLeft, tex.mBottom));
}

// Splits what is left between two stretching pieces in the proportion
// first : second (half each when both are 0); answers the first share.
float firstShare(float remaining, float first, float second)
{
    // With 60 left and pieces of 10 and 20 the first gets 60 * 10 / 30 = 20; callers take the
    // second share by subtraction.
    const float sum = first + second;
    return sum > 0.0f ? remaining * first / sum : remaining * 0.5f;
}

void tileCentre(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place, float x0, float y0,
                float x1, float y1)
{
    const float tileWidth = regionWidth(regions, 4) * place.mScaleX;
    const float tileHeight = regionHeight(regions, 4) * place.mScaleY;
    // Negated comparisons make a NaN end here too, and the tile check keeps the divisions below
    // away from zero.
    if (!(x1 > x0) || !(y1 > y0) || !(tileWidth >= kTiny) || !(tileHeight >= kTiny))
        return;
    // Rounded up so that a part tile closes the edge: 100 across with tiles of 40 gives 3 columns,
    // the last clamped to 20 wide. Doubles hold counts too big for an integer.
    const double columns = std::ceil(double(x1 - x0) / tileWidth);
    const double rows = std::ceil(double(y1 - y0) / tileHeight);
    if (!std::isfinite(columns) || !std::isfinite(rows))
        return;
    const TexRect tex = wholeRegion(regions, 4);
    for (double row = 0; row < rows; ++row) {
        const float top = y0 + float(row) * tileHeight;
        const float bottom = std::min(top + tileHeight, y1);
        for (double column = 0; column < columns; ++column) {
            // Once the list is full every later tile would be refused too, so stopping here bounds
            // the work for tiny tiles.
            if (!hasRoom(list, Kiv::Composite::kQuadVertices))
                return;
            const float left = x0 + float(column) * tileWidth;
            putRect(list, place.mColor, left, top, std::min(left + tileWidth, x1), bottom, tex);
        }
    }
}

} // namespace

void drawAssetQuad(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place)
{
    if (!hasRegions(regions, 1))
        return;
    // Crops are fractions of the region and change only the texture, not the drawn rectangle. A
    // region at x 100, 40 wide, with mCropLeft 0.25 starts at texel 110.
    const AtlasEntry& r = *regions.mpRegions[0];
    const float rx = float(r.x());
    const float ry = float(r.y());
    const float rw = float(r.width());
    const float rh = float(r.height());
    const Vector2 topLeft = texturePoint(regions, rx + rw * place.mCropLeft, ry + rh * place.mCropTop);
    const Vector2 bottomRight =
        texturePoint(regions, rx + rw * (1.0f - place.mCropRight), ry + rh * (1.0f - place.mCropBottom));
    TexRect tex{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // Flipping comes after cropping, so mCropLeft still removes the region's own left side, even
    // though a flip shows that side on the right.
    if (place.mbFlipH)
        std::swap(tex.mLeft, tex.mRight);
    if (place.mbFlipV)
        std::swap(tex.mTop, tex.mBottom);
    putPlacedQuad(list, place, tex);
}

void drawTextureQuad(VertexWriter& list, const SkinPlacement& place)
{
    // Takes the whole texture, with v 0 at the top edge unless flipped, the other way round from
    // atlas regions.
    const float left = place.mbFlipH ? 1.0f : 0.0f;
    const float top = place.mbFlipV ? 1.0f : 0.0f;
    putPlacedQuad(list, place, {left, top, 1.0f - left, 1.0f - top});
}

void drawAssetThreeSlice(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place,
                         bool horizontal)
{
    if (!hasRegions(regions, 3))
        return;
    const float width = place.mWidth * place.mScaleX;
    const float height = place.mHeight * place.mScaleY;
    // Along the slicing axis: the drawn length, and the caps' lengths at the
    // drawn thickness.
    const float length = horizontal ? width : height;
    const float thickness = horizontal ? height : width;
    const float capThickness = horizontal ? regionHeight(regions, 0) : regionWidth(regions, 0);
    // Region 0's thickness sets the scale of both caps: 40 thick drawn 20 thick gives k 0.5, so a
    // cap 10 long becomes 5. A cap without thickness keeps its length.
    const float k = capThickness < kTiny ? 1.0f : thickness / capThickness;
    float start = k * (horizontal ? regionWidth(regions, 0) : regionHeight(regions, 0));
    float end = k * (horizontal ? regionWidth(regions, 2) : regionHeight(regions, 2));
    // Caps that do not fit shrink together and leave the middle no length: 60 and 40 in a length
    // of 50 become 30 and 20.
    if (start + end > length) {
        const float fit = length / (start + end);
        start *= fit;
        end *= fit;
    }
    const float cuts[4] = {0.0f, start, length - end, length};
    for (uint32_t i = 0; i < 3; ++i) {
        const TexRect tex = wholeRegion(regions, i);
        if (horizontal)
            putRect(list, place.mColor, place.mX + cuts[i], place.mY, place.mX + cuts[i + 1], place.mY + height, tex);
        else
            putRect(list, place.mColor, place.mX, place.mY + cuts[i], place.mX + width, place.mY + cuts[i + 1], tex);
    }
}

// Regions run row by row, with 4 in the centre. Kind 3 stretches the centre, 5 tiles it, 4
// stretches the borders instead, and other kinds draw nothing. Border sizes come from regions 0, 2
// and 6 only.
void drawAssetNineSlice(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place, uint32_t kind)
{
    if ((kind != 3 && kind != 4 && kind != 5) || !hasRegions(regions, 9))
        return;
    const float w = place.mWidth;
    const float h = place.mHeight;
    const float s = place.mSliceScale;
    float left, right, top, bottom, middleWidth, middleHeight;
    if (kind == 4) {
        // The centre keeps its size here. With w 100, slice scale 1, a centre of 20 and corners 10
        // and 30 wide, the 80 left splits into 20 and 60.
        middleWidth = std::min(regionWidth(regions, 4), w) * s;
        middleHeight = std::min(regionHeight(regions, 4), h) * s;
        left = firstShare(w - middleWidth, regionWidth(regions, 0), regionWidth(regions, 2));
        right = w - middleWidth - left;
        top = firstShare(h - middleHeight, regionHeight(regions, 0), regionHeight(regions, 6));
        bottom = h - middleHeight - top;
    } else {
        left = regionWidth(regions, 0) * s;
        right = regionWidth(regions, 2) * s;
        top = regionHeight(regions, 0) * s;
        bottom = regionHeight(regions, 6) * s;
        // The tighter direction sets one factor for both, so corners keep their proportions:
        // borders of 80 in a width of 40 halve the heights too. Sums under 1 are not fitted, which
        // avoids dividing by almost nothing.
        float f = 1.0f;
        if (w < left + right && left + right >= 1.0f)
            f = std::min(f, w / (left + right));
        if (h < top + bottom && top + bottom >= 1.0f)
            f = std::min(f, h / (top + bottom));
        left *= f;
        right *= f;
        top *= f;
        bottom *= f;
        middleWidth = std::max(w - left - right, 0.0f);
        middleHeight = std::max(h - top - bottom, 0.0f);
    }
    // The placement's scale is applied only now, to the running sums. Neighbouring pieces read the
    // same edge value, so no gap opens between them.
    const float xs[4] = {place.mX, place.mX + left * place.mScaleX, place.mX + (left + middleWidth) * place.mScaleX,
                         place.mX + (left + middleWidth + right) * place.mScaleX};
    const float ys[4] = {place.mY, place.mY + top * place.mScaleY, place.mY + (top + middleHeight) * place.mScaleY,
                         place.mY + (top + middleHeight + bottom) * place.mScaleY};
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            const uint32_t index = row * 3 + column;
            if (kind == 5 && index == 4)
                tileCentre(list, regions, place, xs[1], ys[1], xs[2], ys[2]);
            else
                putRect(list, place.mColor, xs[column], ys[row], xs[column + 1], ys[row + 1],
                        wholeRegion(regions, index));
        }
    }
}

// Lays out a five by five grid: columns and rows 0, 2 and 4 are fixed, while 1 and 3 share the
// rest. Column widths come from the top row's regions and row heights from the left side's.
void drawAssetSeventeenSlice(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place)
{
    if (!hasRegions(regions, SkinRegions::kMaxRegions))
        return;
    const float w = place.mWidth;
    const float h = place.mHeight;
    const auto rw = [&](uint32_t i) { return regionWidth(regions, i); };
    const auto rh = [&](uint32_t i) { return regionHeight(regions, i); };
    float s = place.mSliceScale;
    const float fixedWidths = rw(0) + rw(2) + rw(4);
    const float fixedHeights = rh(0) + rh(7) + rh(11);
    // A lack of room either way lowers the one scale for both: fixed widths of 40 in a w of 20
    // give at most 0.5, so the fixed rows shrink as well.
    if (fixedWidths >= 1.0f)
        s = std::min(s, w / fixedWidths);
    if (fixedHeights >= 1.0f)
        s = std::min(s, h / fixedHeights);
    float columns[5] = {rw(0) * s, 0.0f, rw(2) * s, 0.0f, rw(4) * s};
    const float restWidth = std::max(w - columns[0] - columns[2] - columns[4], 0.0f);
    // A rest of 60 with regions 1 and 3 measuring 5 and 10 gives columns of 20 and 40.
    columns[1] = firstShare(restWidth, rw(1), rw(3));
    columns[3] = restWidth - columns[1];
    float rows[5] = {rh(0) * s, 0.0f, rh(7) * s, 0.0f, rh(11) * s};
    const float restHeight = std::max(h - rows[0] - rows[2] - rows[4], 0.0f);
    rows[1] = firstShare(restHeight, rh(5), rh(9));
    rows[3] = restHeight - rows[1];
    float xs[6] = {place.mX};
    float ys[6] = {place.mY};
    for (uint32_t i = 0; i < 5; ++i) {
        xs[i + 1] = xs[i] + columns[i] * place.mScaleX;
        ys[i + 1] = ys[i] + rows[i] * place.mScaleY;
    }
    // Each region's cell as (first column, first row, last column, last
    // row), in drawing order r0 to r16.
    struct Cell {
        uint8_t mColumn0, mRow0, mColumn1, mRow1;
    };
    static constexpr Cell kCells[SkinRegions::kMaxRegions] = {
        {0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}, {4, 0, 4, 0}, // top row
        {0, 1, 0, 1}, {4, 1, 4, 1}, {0, 2, 0, 2}, {4, 2, 4, 2}, {0, 3, 0, 3}, {4, 3, 4, 3}, // sides
        {0, 4, 0, 4}, {1, 4, 1, 4}, {2, 4, 2, 4}, {3, 4, 3, 4}, {4, 4, 4, 4}, // bottom row
        {1, 1, 3, 3}, // centre
    };
    for (uint32_t i = 0; i < SkinRegions::kMaxRegions; ++i) {
        const Cell& cell = kCells[i];
        // The last column and row are inclusive, hence the + 1: the centre runs from xs[1] to
        // xs[4].
        putRect(list, place.mColor, xs[cell.mColumn0], ys[cell.mRow0], xs[cell.mColumn1 + 1], ys[cell.mRow1 + 1],
                wholeRegion(regions, i));
    }
}

// The same fractions place a point and pick its texture, so the shape cuts a piece out of the
// picture instead of bending it. The placement's scale, crops and flips are not read.
void drawAssetPoints(VertexWriter& list, const SkinRegions& regions, const SkinPlacement& place,
                     const Vector2 points[4])
{
    if (!points || !hasRegions(regions, 1))
        return;
    const AtlasEntry& r = *regions.mpRegions[0];
    Corner corners[4];
    for (uint32_t i = 0; i < 4; ++i) {
        const Vector2 tex = texturePoint(regions, float(r.x()) + points[i].x * float(r.width()),
                                         float(r.y()) + points[i].y * float(r.height()));
        corners[i] = {place.mX + points[i].x * place.mWidth, place.mY + points[i].y * place.mHeight, tex.x, tex.y};
    }
    // Points go round from top left by way of top right; the two triangles meet on the line from
    // points[1] to points[3].
    putQuad(list, place.mColor, corners[0], corners[1], corners[2], corners[3]);
}

// Position and texture are independent here: mPosition is used unchanged, and mUnit picks the spot
// inside region 0.
void drawAssetTriangle(VertexWriter& list, const SkinRegions& regions, uint32_t color,
                       const SkinTrianglePoint points[3])
{
    if (!points || !hasRegions(regions, 1))
        return;
    const AtlasEntry& r = *regions.mpRegions[0];
    Corner corners[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const Vector2 tex = texturePoint(regions, float(r.x()) + points[i].mUnit.x * float(r.width()),
                                         float(r.y()) + points[i].mUnit.y * float(r.height()));
        corners[i] = {points[i].mPosition.x, points[i].mPosition.y, tex.x, tex.y};
    }
    putVertices(list, color, corners, 3);
}

} // namespace Kiv::UI
