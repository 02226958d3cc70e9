/*
 * Shows a text in the scene: keeps its font set alive, sizes the node from the shaped text and
 * writes the glyph quads. Changes to text, font or wrapping go to the shared text layout first and
 * then invalidate the node's transform and layout, so that the next measure sees the new state.
 * The held font index ties the paths together: without a loaded set, no vertices and no texture
 * come out. When drawn, shadow and outline copies and then the text itself go through one vertex
 * writer that bounds them all.
 */
#include "KivComposite/Text/TextNode.h"

#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Text/FontFace.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivRasterizer/Backend/Backend.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Composite {

namespace {

uint32_t withAlpha(uint32_t rgba, float alpha)
{
    // Rounding comes before the range test, so 254.5 gives 255 and 300 is held at 255. Negative
    // values and NaN give 0, which keeps the conversion to unsigned defined.
    const float rounded = std::round(alpha);
    const uint32_t value = rounded >= 255.0f ? 255u : rounded > 0.0f ? uint32_t(rounded) : 0u;
    return (rgba & 0x00FFFFFFu) | value << 24;
}

} // namespace

TextNode::TextNode()
{
    mAnchor = {0.0f, 0.0f};
    mLayoutFlags = kLayoutFlags;
}

TextNode::~TextNode()
{
    // Pairs with the retain in setFont; the index is only set while a use is held.
    if (mFontIndex != kNoFontSet)
        releaseFontSet(mFontIndex);
}

Kiv::Math::Vector2 TextNode::getSize() const
{
    const Kiv::Math::Vector4 size = mLayout.getSize();
    float width = size.x;
    const float wrap = mLayout.getWrapWidth();
    // Whole words can stick out past the wrap width. With a wrap of 100 and a text 130 wide, the
    // node is 130 wide when words are kept whole and 100 otherwise.
    if (mLayout.hasWordWrap() && wrap > 0.0f)
        width = mLayout.keepsWordsWhole() ? std::max(wrap, size.x) : wrap;
    return {width, size.y};
}

void TextNode::onScreenSizeChanged(float width, float height)
{
    LayoutNode::onScreenSizeChanged(width, height);
    // Glyph metrics follow the display scale.
    mLayout.markDirty();
    invalidateWorldTransform();
    invalidateLayout(true);
}

void TextNode::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view)
{
    recordDrawable(this, this, frame, items, view);
    if (GlyphAtlas::exists() && mFontIndex != kNoFontSet)
        mLayout.requestGlyphs();
}

void TextNode::onSizeChanged(float width, float height)
{
    LayoutNode::onSizeChanged(width, height);
    // The comparison ends the cycle: a layout pass that hands back the same width does not ask for
    // another one.
    if (mLayout.hasWordWrap() && mLayout.getWrapWidth() != width) {
        mLayout.setWrapWidth(width);
        invalidateLayout(true);
    }
}

LayoutSize TextNode::sizeHint() const
{
    const Kiv::Math::Vector4 size = mLayout.getSize();
    // A wrapping text asks for no width of its own, since its wrap width comes from the size it is
    // given in onSizeChanged. The clamp to 0 keeps a negative size out of the unsigned conversion.
    const uint32_t width = mLayout.hasWordWrap() ? 0u : uint32_t(std::max(size.x, 0.0f));
    return {width, uint32_t(std::max(size.y, 0.0f))};
}

void TextNode::setText(const Kiv::Base::WString& text)
{
    // The answer is the layout's dirty state, so a layout that was already dirty also invalidates
    // the node.
    if (mLayout.setText(text)) {
        invalidateWorldTransform();
        invalidateLayout(false);
    }
}

void TextNode::clearText() { setText(Kiv::Base::WString()); }

void TextNode::setFont(uint8_t index)
{
    if (index == mFontIndex)
        return;
    if (mFontIndex != kNoFontSet) {
        releaseFontSet(mFontIndex);
        // Cleared at once, so that the destructor cannot release the old set a second time if the
        // new index names no loaded set.
        mFontIndex = kNoFontSet;
        mLayout.markDirty();
    }
    // A use is only taken of a loaded set, so that the release matches it.
    FontSet* set = index == kNoFontSet ? nullptr : getFontSet(index);
    if (set) {
        mFontIndex = index;
        retainFontSet(index);
        mLayout.setFont(index);
        // The kind bits are copied from the set and select the texture in getTextures; the
        // font-file bit is cleared here and set again only if the first face passes its test.
        // Shadow and outline bits survive a font change.
        mFlags = uint8_t((mFlags & ~(kFlagKindMask | kFlagFontFileGlyphs)) | (set->mKind & kFlagKindMask));
        const FontInstance* instance = set->mFaceCount > 0 ? set->mFaces[0].mpInstance : nullptr;
        if (instance && instance->mpFace && instance->mpFace->testTextureFormat())
            mFlags |= kFlagFontFileGlyphs;
    } else {
        mLayout.setFont(kNoFontSet);
    }
    invalidateWorldTransform();
    invalidateLayout(false);
}

void TextNode::setFontByName(const char* name, uint32_t rgba)
{
    setFont(loadFontSet(name));
    setColor(rgba);
}

void TextNode::setFontAndColor(uint8_t index, uint32_t rgba)
{
    setFont(index);
    setColor(rgba);
}

void TextNode::setWordWrap(bool on)
{
    mLayout.setWordWrap(on);
    mLayoutFlags = on ? kWrappingLayoutFlags : kLayoutFlags;
    invalidateWorldTransform();
    invalidateLayout(false);
}

void TextNode::setKeepWordsWhole(bool on)
{
    mLayout.setKeepWordsWhole(on);
    if (mLayout.hasWordWrap()) {
        invalidateWorldTransform();
        invalidateLayout(false);
    }
}

void TextNode::setUniformScale(float scale)
{
    if (scale != mScale.x || scale != mScale.y) {
        mScale = {scale, scale};
        invalidateWorldTransform();
    }
}

void TextNode::scaleToFitWidth(float maxWidth, float minScale, float scale)
{
    const float width = mLayout.getSize().x * scale;
    // A text 200 wide at scale 1 gets 0.75 for a maximum of 150; for 50 the result 0.25 is raised
    // to a minScale of 0.5. A text that already fits keeps the given scale, even one above 1.
    // minScale must not exceed 1, as std::clamp needs ordered bounds.
    if (maxWidth != -1.0f && width != maxWidth && maxWidth <= width && width > 0.0f)
        scale = std::clamp(scale * maxWidth / width, minScale, 1.0f);
    setUniformScale(scale);
}

void TextNode::scaleToFitHeight(float maxHeight, float minScale, float scale)
{
    const float height = getSize().y * scale;
    if (maxHeight != -1.0f && height != maxHeight && maxHeight <= height && height > 0.0f)
        scale = std::clamp(scale * maxHeight / height, minScale, 1.0f);
    setUniformScale(scale);
}

void TextNode::scaleToFitArea(float width, float height)
{
    // Cleared before measuring, so that a wrap width from an earlier call does not shape the size
    // used below.
    mLayout.setWrapWidth(0.0f);
    setUniformScale(1.0f);
    const Kiv::Math::Vector4 size = mLayout.getSize();
    float scale = 1.0f;
    float wrap = std::max(width, 0.0f);
    // A zero text or box has no area to fit: no scale, a finite wrap width.
    if (width > 0.0f && height > 0.0f && size.x > 0.0f && size.y > 0.0f) {
        // Matches the areas: a text of 800 by 100 in a box of 200 by 100 gives sqrt(20000 / 80000)
        // = 0.5. The wrap width is in unscaled units, so it becomes 400: two lines, 200 by 100
        // once scaled.
        scale = std::min(std::sqrt(width * height / (size.x * size.y)), 1.0f);
        wrap = width / scale;
    }
    mLayout.setWrapWidth(wrap);
    setUniformScale(scale);
}

void TextNode::emitPass(VertexWriter& writer, uint32_t rgba, float x, float y, float sx, float sy, bool markup)
{
    if (!writer.mpNext || writer.mWritten >= writer.mCapacity)
        return;
    CompositeVertex* next = writer.mpNext;
    const uint32_t room = writer.mCapacity - writer.mWritten;
    // The three pointers address the members of the first free vertex, and the stride leads each
    // to the next one. It has to equal the size of CompositeVertex, because mpNext advances by
    // whole vertices.
    uint32_t written = mLayout.emitGlyphs(rgba, &next->mX, &next->mU, &next->mRed, TextLayout::kCompositeStride,
                                          false, room, x, y, sx, sy, markup);
    written = std::min(written, room);
    writer.mpNext += written;
    writer.mWritten += written;
}

void TextNode::emitVertices(VertexWriter& writer)
{
    if (mFontIndex == kNoFontSet || !getFontSet(mFontIndex))
        return;
    const WorldTransform& world = getWorldTransform();
    float x = world.mTopLeft.x;
    const float y = world.mTopLeft.y;
    const float sx = world.mScale.x;
    const float sy = world.mScale.y;
    const float alpha = world.mAlpha;
    const float wrap = mLayout.getWrapWidth();
    // Moves the text right by half of what sticks out past the wrap width: at scale 2, a text of
    // 130 with a wrap of 100 moves by 30.
    if (mLayout.hasWordWrap() && mLayout.keepsWordsWhole() && wrap > 0.0f)
        x += sx * 0.5f * std::max(mLayout.getSize().x - wrap, 0.0f);
    const float textAlpha = float(mColor >> 24);
    if (mFlags & (kFlagShadow | kFlagFakeOutline)) {
        // The shadow fades with both the node and the text: node alpha 1, text alpha 128 and
        // shadow alpha 128 give 64.
        const uint32_t shadow = withAlpha(mShadowColor, alpha * (1.0f / 255.0f) * textAlpha * float(mShadowColor >> 24));
        const float dx = sx * float(mShadowOffset[0]);
        const float dy = sy * float(mShadowOffset[1]);
        if (mFlags & kFlagShadow)
            emitPass(writer, shadow, x + dx, y + dy, sx, sy, false);
        if (mFlags & kFlagFakeOutline) {
            emitPass(writer, shadow, x + dx, y + dy, sx, sy, false);
            emitPass(writer, shadow, x + dx, y - dy, sx, sy, false);
            emitPass(writer, shadow, x - dx, y + dy, sx, sy, false);
            emitPass(writer, shadow, x - dx, y - dy, sx, sy, false);
        }
    }
    // Comes last so that it lies over its copies, which also means it is cut first when the writer
    // runs out of room. With shadow and outline on, a glyph takes six passes of six vertices, 36
    // in all. Only this pass uses markup colours.
    emitPass(writer, withAlpha(mColor, alpha * textAlpha), x, y, sx, sy, true);
}

uint32_t TextNode::getTextures(Kiv::Rasterizer::Texture** out)
{
    FontSet* set = mFontIndex == kNoFontSet ? nullptr : getFontSet(mFontIndex);
    if (!set || !out)
        return 0;
    Kiv::Rasterizer::Texture* texture =
        (mFlags & kFlagKindMask) != 0 && GlyphAtlas::exists() ? GlyphAtlas::getTexture() : set->getBitmapTexture();
    if (!texture)
        return 0;
    out[0] = texture;
    return 1;
}

const Kiv::Rasterizer::Program* TextNode::getShader()
{
    return Kiv::Rasterizer::Backend::getBuiltinProgram((mFlags & kFlagFontFileGlyphs) ? kFontShader : kBitmapShader);
}

} // namespace Kiv::Composite
