/*
 * Chooses which picture a control shows, sizes the control around it and turns it into vertices.
 * The setters build or borrow an asset, and assetInForce picks between that asset and the style's
 * picture for the current state; natural size, colour, textures and drawing go through that
 * choice. Colour and resize mode have set bits in mFlags, and while such a bit is clear the
 * picture's own value counts. For CONTAIN, fitAspect shrinks the node after a resize, a refresh or
 * a newly loaded picture, while COVER keeps the size and crops in emitVertices. A partial winding
 * range goes to drawSector instead.
 */
#include "KivUI/Controls/Image.h"

#include "KivBase/Math/Intersect2D.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivRasterizer/Backend/Backend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace Kiv::UI {

using Kiv::Math::Vector2;

namespace {

// Turns an alpha of 0..1 times a byte into a byte that reaches 255 at full
// (the f32 of bits 0x3f80805f, just above 256/255).
const float kAlphaScale = std::bit_cast<float>(0x3f80805fu);

// Casting NaN or an out-of-range double to int32_t is undefined, so both are caught first.
// Fractions drop toward zero: 50.5 gives 50, and 1e12 gives the largest int32_t.
int32_t saturatedInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

} // namespace

Image::Styles& Image::styles()
{
    static Styles sStyles;
    return sStyles;
}

Image::Image()
{
    mLayoutFlags = 0x1800;
    setSize(50.0f, 50.0f);
    // The mode bits start as FIXED with kFlagResizeModeSet clear, so a picture's own mode wins
    // until setResizeMode is called.
    mFlags &= ~(3u << 16);
}

Image::~Image() { releaseAsset(); }

void Image::releaseAsset()
{
    // Only newAsset sets the owning bit. An asset borrowed through setAsset is just forgotten here
    // and left to its owner.
    if (mpAsset && hasFlag(kFlagOwnsAsset)) {
        mpAsset->reset();
        delete mpAsset;
    }
    mpAsset = nullptr;
    setFlag(kFlagOwnsAsset, false);
}

// The pointer and the owning bit describe one asset at a time, so the old one goes first. Callers
// load the result and then call pictureSet, because the aspect fit needs the loaded size.
ImageAsset& Image::newAsset()
{
    releaseAsset();
    mpAsset = new ImageAsset;
    setFlag(kFlagOwnsAsset, true);
    return *mpAsset;
}

void Image::pictureSet()
{
    fitAspect(mWidth, mHeight);
    invalidateLayout(false);
}

void Image::setImage(const char* path, const char* name)
{
    mImagePath = path ? path : "";
    mImageName = name ? name : "";
    newAsset().loadQuad(mImagePath.c_str(), mImageName.c_str());
    pictureSet();
}

void Image::setImageFrom(const ImageAsset& look)
{
    mImagePath.clear();
    mImageName.clear();
    newAsset().copyFrom(look);
    pictureSet();
}

void Image::setThreeSliceImage(const char* path, const char* baseName, bool horizontal)
{
    newAsset().loadSliced(path, baseName, horizontal ? ImageAsset::kSlice3H : ImageAsset::kSlice3V);
    pictureSet();
}

void Image::setNineSliceImage(const char* path, const char* baseName, bool stretchSides)
{
    newAsset().loadSliced(path, baseName, stretchSides ? ImageAsset::kSlice9StretchSides : ImageAsset::kSlice9);
    pictureSet();
}

void Image::setSeventeenSliceImage(const char* path, const char* baseName)
{
    newAsset().loadSliced(path, baseName, ImageAsset::kSlice17);
    pictureSet();
}

// The asset must outlive its use here. The owning bit stays clear after releaseAsset, so neither a
// later setter nor the destructor deletes it.
void Image::setAsset(ImageAsset* asset)
{
    releaseAsset();
    mpAsset = asset;
    applyStyle();
}

const ImageStyleState* Image::stateStyle(uint8_t state) const
{
    const ImageStyle* style = imageStyle();
    if (!style || !mbStyleEnabled)
        return nullptr;
    return &style->mStates[state & kStateMask];
}

const ImageAsset* Image::assetInForce() const
{
    // An own asset wins even when it has no content; only a null mpAsset lets the style's picture
    // through.
    if (mpAsset)
        return mpAsset;
    const ImageStyleState* state = currentStateStyle();
    return state ? &state->mAsset : nullptr;
}

void Image::selectStyleImage(uint32_t index)
{
    // This reads the style record even while mbStyleEnabled is off, which only stateStyle checks.
    // The result is an own picture, so it hides the per-state pictures until it is released.
    const ImageStyle* style = imageStyle();
    if (!style || index >= ImageStyle::kSourceCount)
        return;
    const ImageSource& source = style->mSources[index];
    setImage(source.mPath.c_str(), source.mName.c_str());
}

void Image::setColor(uint32_t rgba)
{
    mColor = rgba;
    // The bit, not the value, makes this colour win in getColor: an explicit white still overrides
    // a tinted picture.
    setFlag(kFlagColorSet, true);
}

uint32_t Image::getColor() const
{
    const ImageAsset* picture = assetInForce();
    if (hasFlag(kFlagColorSet) || !picture)
        return mColor;
    return picture->mColor;
}

void Image::setSaturation(float s)
{
    // NaN fails s == s and counts as 0, since std::clamp would let it through to lround. An s of
    // 0.5 becomes 127.5 and rounds to 128.
    const float clamped = std::clamp(s == s ? s : 0.0f, 0.0f, 1.0f);
    const uint32_t byte = uint32_t(std::lround(clamped * 255.0f));
    // The mask clears strength and shader together, so 0.5 writes 0x980 into the low 13 bits,
    // while blend mode, resize mode and the single bits stay.
    mFlags = (mFlags & ~0x1fffu) | byte | kShaderSaturation << 8;
}

bool Image::getSaturation(float& out) const
{
    out = std::clamp(float(mFlags & 0xffu) * (1.0f / 255.0f), 0.0f, 1.0f);
    return true;
}

void Image::setResizeMode(uint32_t mode)
{
    // Set before the early return, so asking for the mode already stored still makes it override
    // the picture's.
    setFlag(kFlagResizeModeSet, true);
    if ((mFlags >> 16 & 3u) == (mode & 3u))
        return;
    mFlags = (mFlags & ~(3u << 16)) | (mode & 3u) << 16;
    invalidateLayout(false);
}

// Start and end are fractions of a turn, clockwise from the top, so 0.25 points right. Setting
// either switches the sector on, but a range of 0 to 1 still draws the whole picture.
void Image::setWindingStart(float t)
{
    mWindingStart = t;
    setFlag(kFlagWinding, true);
}

void Image::setWindingEnd(float t)
{
    mWindingEnd = t;
    setFlag(kFlagWinding, true);
}

void Image::setWindingRange(float start, float end)
{
    mWindingStart = start;
    mWindingEnd = end;
    setFlag(kFlagWinding, true);
}

void Image::setMeasuredSize(uint32_t width, uint32_t height)
{
    mFixedSize = {width, height};
    setFlag(kFlagFixedSizeSet, true);
}

Kiv::Composite::LayoutSize Image::naturalSize() const
{
    const ImageAsset* picture = assetInForce();
    if (!picture || !picture->hasContent())
        return {0, 0};
    return {picture->naturalWidth(), picture->naturalHeight()};
}

uint32_t Image::resizeMode() const
{
    const ImageAsset* picture = assetInForce();
    if (!hasFlag(kFlagResizeModeSet) && picture)
        return picture->mResizeMode & 3u;
    return mFlags >> 16 & 3u;
}

float Image::aspect() const
{
    const Kiv::Composite::LayoutSize natural = naturalSize();
    // A picture with a side of 0 has no ratio; it counts as square.
    if (natural.mWidth == 0 || natural.mHeight == 0)
        return 1.0f;
    return float(natural.mWidth) / float(natural.mHeight);
}

void Image::fitAspect(float width, float height)
{
    // The negated comparison turns away a NaN width along with one close to 0.
    if (resizeMode() != ImageStyle::CONTAIN || !(std::fabs(width) >= 0.25f))
        return;
    const float a = aspect();
    if (std::fabs(a) < 0.01f)
        return;
    // The side with room to spare gives way. A picture of aspect 2 in 100 x 100 meets ratio 1, so
    // the height drops to 50; in 300 x 100 the ratio is 3 and the width drops to 200.
    const float ratio = width / height;
    // onSizeChanged calls this method too, so a size that already fits returns before setSize.
    if (a == ratio)
        return;
    if (a > ratio)
        setSize(width, width / a);
    else
        setSize(a * height, height);
}

void Image::onSizeChanged(float width, float height)
{
    Control::onSizeChanged(width, height);
    fitAspect(width, height);
}

int32_t Image::heightForWidth(int32_t width)
{
    // Only CONTAIN ties one side to the other; the other modes answer -1. At aspect 2 a width of
    // 101 gives a height of 50.
    if (resizeMode() != ImageStyle::CONTAIN)
        return -1;
    return saturatedInt(double(width) / double(aspect()));
}

int32_t Image::widthForHeight(int32_t height)
{
    if (resizeMode() != ImageStyle::CONTAIN)
        return -1;
    return saturatedInt(double(height) * double(aspect()));
}

void Image::setLayoutFlags(uint16_t flags)
{
    setFlag(kFlagLayoutFlagsSet, true);
    Control::setLayoutFlags(flags);
}

Kiv::Composite::LayoutSize Image::sizeHint() const
{
    const ImageAsset* picture = assetInForce();
    if (hasFlag(kFlagFixedSizeSet))
        return mFixedSize;
    if (!picture || !picture->hasContent())
        return Control::sizeHint();
    const Kiv::Composite::LayoutSize natural = naturalSize();
    const Kiv::Composite::LayoutSize least = minimumSize();
    const Kiv::Composite::LayoutSize most = maximumSize();
    // The minimum is applied last and wins over a smaller maximum: a natural 300 with maximum 200
    // and minimum 250 measures 250.
    return {std::max(std::min(natural.mWidth, most.mWidth), least.mWidth),
            std::max(std::min(natural.mHeight, most.mHeight), least.mHeight)};
}

void Image::refreshState()
{
    const ImageAsset* picture = assetInForce();
    Control::refreshState();
    if (picture && picture->mMinWidth != 0 && picture->mMinHeight != 0)
        setMinSize({picture->mMinWidth, picture->mMinHeight});
    fitAspect(mWidth, mHeight);
    invalidateLayout(false);
}

void Image::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, Kiv::Composite::DrawItemList& items,
                              const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void Image::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const ImageAsset* picture = assetInForce();
    if (!picture)
        return;
    SkinRegions regions;
    // An external picture skips the region lookup and, further down, the sector path, which needs
    // those regions.
    const bool external = picture->mode() == ImageAsset::kExternal;
    if (!external && !picture->regions(regions))
        return;
    const uint32_t inForce = getColor();
    const float worldAlpha = std::clamp(getWorldTransform().mAlpha, 0.0f, 1.0f);
    // World alpha scales the alpha byte of the colour in force. Full alpha over 255 gives about
    // 255.999, floored to 255; a world alpha of 0.5 gives 127. Clamping first keeps a negative
    // value out of the unsigned cast.
    const uint32_t alpha =
        std::min(uint32_t(std::floor(worldAlpha * kAlphaScale * float(inForce >> 24))), 255u);
    const uint32_t color = Kiv::Composite::premultipliedRgba((inForce & 0x00ffffffu) | alpha << 24);

    Vector2 min, max;
    getPixelRect(min, max);
    float w = max.x - min.x;
    float h = max.y - min.y;
    // An inverted rectangle falls back to the picture's natural size on that side; a side of
    // exactly 0 is kept.
    if (w < 0.0f)
        w = float(picture->naturalWidth());
    if (h < 0.0f)
        h = float(picture->naturalHeight());

    // The sector path uses the flips and the colour, but not the rotation, the slice scale or the
    // COVER crop set up below.
    if (!external && hasFlag(kFlagWinding) && (mWindingStart > 0.0f || mWindingEnd < 1.0f)) {
        drawSector(writer, regions, color, min.x, min.y, w, h);
        return;
    }

    SkinPlacement place;
    place.mColor = color;
    place.mbFlipH = hasFlag(kFlagFlipH);
    place.mbFlipV = hasFlag(kFlagFlipV);
    place.mX = min.x;
    place.mY = min.y;
    place.mWidth = w;
    place.mHeight = h;
    place.mSliceScale = mFixedSliceScale;
    place.mPivot = mPivot;
    if (mRotation != 0.0f) {
        const float c = std::cos(mRotation);
        const float s = std::sin(mRotation);
        place.mAxisX = {c, s};
        place.mAxisY = {-s, c};
    }
    if (resizeMode() == ImageStyle::COVER) {
        const float a = aspect();
        const float ratio = w / h;
        if (std::fabs(a - ratio) >= 0.01f) {
            if (a > ratio) {
                // a * h is the picture's width when it fills the height, so crop is the fraction
                // that sticks out. Aspect 2 over 100 x 100 gives 1 - 100 / 200 = 0.5, and an
                // anchor of 0.5 takes 0.25 off each side.
                const float crop = 1.0f - w / (a * h);
                place.mCropLeft = crop * (1.0f - mAnchor.x);
                place.mCropRight = crop * mAnchor.x;
            } else {
                // The same for a picture that is too tall: aspect 1 over 200 x 100 gives 0.5,
                // split between top and bottom by the anchor.
                const float crop = 1.0f - h * a / w;
                place.mCropTop = crop * (1.0f - mAnchor.y);
                place.mCropBottom = crop * mAnchor.y;
            }
        }
    }
    drawImageAsset(writer, *picture, place);
}

// Draws the sector as a fan of triangles around the centre, one for each overlap of the swept
// range with a piece of the outline. Texture coordinates follow from the positions, so the picture
// is uncovered in place and not squeezed into the sector.
void Image::drawSector(Kiv::Composite::VertexWriter& writer, const SkinRegions& regions, uint32_t color, float x,
                       float y, float w, float h)
{
    if (!(std::fabs(w) >= 0.1f) || !(std::fabs(h) >= 0.1f))
        return;
    const Vector2 centre{std::round(x + w * 0.5f), std::round(y + h * 0.5f)};
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    const Vector2 topMiddle{centre.x, centre.y - hh};
    const Vector2 topRight{centre.x + hw, centre.y - hh};
    const Vector2 bottomRight{centre.x + hw, centre.y + hh};
    const Vector2 bottomLeft{centre.x - hw, centre.y + hh};
    const Vector2 topLeft{centre.x - hw, centre.y - hh};

    // Where a ray at t turns leaves the rectangle: edges top, right, bottom,
    // left, the first hit wins.
    const auto hit = [&](float t, Vector2& out) {
        // Minus the cosine, because y grows downward: t = 0 points up and t = 0.25 points right.
        const float angle = 2.0f * std::numbers::pi_v<float> * t;
        const Vector2 far{centre.x + 9999.0f * std::sin(angle), centre.y - 9999.0f * std::cos(angle)};
        const Vector2 edges[4][2] = {
            {topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
        for (const auto& edge : edges)
            if (Kiv::Math::intersectSegments(centre, far, edge[0], edge[1], out))
                return true;
        return false;
    };
    Vector2 startHit, endHit;
    if (!hit(mWindingEnd, endHit) || !hit(mWindingStart, startHit))
        return;

    // The outline's pieces, cut at the rectangle's own corner angles
    // (clockwise from the top), so a sweep covers the angle asked for on any
    // aspect.
    const float corner = std::atan2(std::fabs(hw), std::fabs(hh)) * (180.0f / std::numbers::pi_v<float>);
    struct Piece {
        float mFrom, mTo;
        Vector2 mStart, mEnd;
    };
    // In a square the corner angle is 45 degrees; in 200 x 100 it is about 63.4, so the right edge
    // spans 63.4 to 116.6.
    const Piece pieces[5] = {{0.0f, corner, topMiddle, topRight},
                             {corner, 180.0f - corner, topRight, bottomRight},
                             {180.0f - corner, 180.0f + corner, bottomRight, bottomLeft},
                             {180.0f + corner, 360.0f - corner, bottomLeft, topLeft},
                             {360.0f - corner, 360.0f, topLeft, topMiddle}};
    const float s = mWindingStart * 360.0f;
    const float e = mWindingEnd * 360.0f;
    struct Range {
        float mFrom, mTo;
    };
    Range ranges[2];
    uint32_t rangeCount = 0;
    // A start beyond the end sweeps through the top and is split there: 0.75 to 0.25 becomes 0 to
    // 90 and 270 to 360 degrees.
    if (s > e) {
        ranges[rangeCount++] = {0.0f, e};
        ranges[rangeCount++] = {s, 360.0f};
    } else {
        ranges[rangeCount++] = {s, e};
    }
    const bool flipH = hasFlag(kFlagFlipH);
    const bool flipV = hasFlag(kFlagFlipV);
    // Flipping mirrors only the sampled picture; the sector keeps its place on screen.
    const auto unit = [&](const Vector2& p) {
        const float u = (p.x - x) / w;
        const float v = (p.y - y) / h;
        return Vector2{flipH ? 1.0f - u : u, flipV ? 1.0f - v : v};
    };
    for (const Piece& piece : pieces) {
        for (uint32_t r = 0; r < rangeCount; ++r) {
            const float from = std::max(ranges[r].mFrom, piece.mFrom);
            const float to = std::min(ranges[r].mTo, piece.mTo);
            // Drops pieces the range does not touch. With equal start and end nothing is drawn.
            if (!(from < to))
                continue;
            // max and min return one operand unchanged, so exact comparison tells a cut end from a
            // piece's own corner. For 0 to 0.25 in a square, the first triangle ends at the top
            // right corner and the second runs from there to endHit.
            const Vector2 first = from == s ? startHit : piece.mStart;
            const Vector2 last = to == e ? endHit : piece.mEnd;
            const SkinTrianglePoint triangle[3] = {
                {centre, {0.5f, 0.5f}}, {first, unit(first)}, {last, unit(last)}};
            drawAssetTriangle(writer, regions, color, triangle);
        }
    }
}

uint32_t Image::getTextures(Kiv::Rasterizer::Texture** out)
{
    const ImageAsset* picture = assetInForce();
    Kiv::Rasterizer::Texture* texture = picture ? picture->texture() : nullptr;
    if (!texture || !out)
        return 0;
    out[0] = texture;
    return 1;
}

const Kiv::Rasterizer::Program* Image::getShader()
{
    const Kiv::Rasterizer::Program* program = Kiv::Rasterizer::Backend::getBuiltinProgram(shaderId());
    // An id without a built-in program falls back to the base drawable's shader.
    return program ? program : Kiv::Composite::Drawable::getShader();
}

uint32_t Image::getShaderParams(float* out)
{
    // The parameter count must match the shader in use, so only the saturation shader gets a
    // value, read from the same byte that setEffectStrength writes.
    if (shaderId() != kShaderSaturation || !out)
        return 0;
    getSaturation(out[0]);
    return 1;
}

} // namespace Kiv::UI
