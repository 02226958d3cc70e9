/*
 * Draws a count either as one picture with a text label over it or as a row of repeated pictures,
 * as the current style's repeat flag decides. Measuring, drawing and texture lookup start from
 * counterStyle() and yield nothing to draw without a style. The variant and the number of pictures
 * are worked out from count on each call, not stored, so measure() and emitVertices() agree as
 * long as count and the style do not change between them.
 */
#include "KivGameplay/Client/UI/BuffCounterControl.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Render/DrawableRecording.h"
#include "KivComposite/Render/EmitQuad.h"
#include "KivUI/SkinDrawing.h"
#include "KivUI/Theme.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Gameplay {

namespace {

// The picture's size: the record's, or, where the theme left it 0 (the
// theme's styles are built before their atlas arrives), the picture's own
// region's.
uint32_t imageWidth(const BuffCounterStyle& style)
{
    return style.mImageWidth ? style.mImageWidth : style.mImage.naturalWidth();
}

uint32_t imageHeight(const BuffCounterStyle& style)
{
    return style.mImageHeight ? style.mImageHeight : style.mImage.naturalHeight();
}

} // namespace

BuffCounterControl::Styles& BuffCounterControl::styles()
{
    // Built on the first call and then shared by every control, so a style added here is visible
    // to them all.
    static Styles sStyles;
    return sStyles;
}

BuffCounterControl::BuffCounterControl()
{
    setState(0, 1);
    addChild(&countLabel, true);
}

// The label is a member and is destroyed before the Control base, so it leaves the child list
// here, while both ends of the link still exist.
BuffCounterControl::~BuffCounterControl() { countLabel.detach(false, false); }

void BuffCounterControl::setUp(uint32_t placement, const char* styleName)
{
    setFlag(Kiv::Composite::kNodePositionByAnchor, true);
    invalidateWorldTransform();
    setAnchor({0.5f, 0.5f});
    setStyleName(styleName);
    countLabel.setAnchor({0.5f, 0.5f}); // invalidates on a change only
    countLabel.setText(Kiv::Base::WString(), true);
    // The constructor already attached the label; this covers a label detached since, and the test
    // keeps a repeated setUp from adding it twice.
    if (!countLabel.hasParent())
        addChild(&countLabel, true);
    mPlacement = placement;
}

void BuffCounterControl::applyTheme() { styles().applyTo(*this); }

bool BuffCounterControl::hasThemeStyle(const char* name) const { return styles().hasStyle(name); }

Kiv::UI::StyleRecord* BuffCounterControl::styleForState(uint8_t state) const
{
    (void)state;
    Kiv::UI::StyleTable* table = styles().findTable(Kiv::UI::currentThemeId());
    // The table is used only as a gate: without one for the current theme, mpStyle is withheld
    // even if it is set.
    return table ? mpStyle : nullptr;
}

BuffCounterStyle* BuffCounterControl::counterStyle() const
{
    Kiv::UI::StyleRecord* record = currentStyle();
    return record ? &Styles::of(record)->mData : nullptr;
}

void BuffCounterControl::refreshState()
{
    const BuffCounterStyle* style = counterStyle();
    if (!style)
        return;
    if (!style->mbRepeat) {
        countLabel.setStyleName(style->mLabelStyle.c_str());
        // A repeating style before this one hid the label.
        Kiv::UI::setNodeVisible(&countLabel, true);
    } else {
        // Clearing the visible bit also unregisters the label's focus engine.
        Kiv::UI::setNodeVisible(&countLabel, false);
    }
}

// A negative threshold turns the second variant off. Otherwise the bound is inclusive: with a
// threshold of 5, a count of 4 is normal and 5 switches.
const BuffCounterVariant& BuffCounterControl::variant(const BuffCounterStyle& style) const
{
    return style.mThreshold >= 0 && count >= style.mThreshold ? style.mThresholdVariant : style.mNormal;
}

int32_t BuffCounterControl::pictureCount(const BuffCounterStyle& style) const
{
    if (!style.mbRepeat)
        return 1;
    // The cap is applied first and the floor last, so the result is never negative: with a maximum
    // of 5, a count of 7 gives 5 and -2 gives 0. preferredSize() relies on this when it converts
    // to unsigned.
    return std::max(std::min(count, style.mMaxRepeat), 0);
}

Kiv::Math::Vector2 BuffCounterControl::measure() const
{
    const BuffCounterStyle* style = counterStyle();
    if (!style)
        return {0.0f, 0.0f};
    const float scale = variant(*style).mScale;
    // The scale applies to both axes but the repeat only to the width: a 20 x 10 picture at scale
    // 1.5 shown 3 times measures 90 x 15.
    return {scale * float(imageWidth(*style)) * float(pictureCount(*style)), scale * float(imageHeight(*style))};
}

Kiv::Composite::LayoutSize BuffCounterControl::preferredSize() const
{
    const BuffCounterStyle* style = counterStyle();
    if (!style || !style->mImage.hasContent())
        return Control::sizeHint();
    // Unlike measure(), this leaves out the variant's scale, so crossing the threshold does not
    // alter the result. A repeating style with a count of 0 gives width 0.
    const uint32_t repeat = style->mbRepeat ? uint32_t(pictureCount(*style)) : 1u;
    return {imageWidth(*style) * repeat, imageHeight(*style)};
}

bool BuffCounterControl::getImage(Kiv::Rasterizer::Texture*& out) const
{
    const BuffCounterStyle* style = counterStyle();
    // The output is written on failure too, as null, so a caller never keeps a stale pointer.
    out = style ? style->mImage.texture() : nullptr;
    return out != nullptr;
}

void BuffCounterControl::refreshLabelPosition()
{
    countLabel.refreshState();
    // The shift applies to a count of exactly 1; any other count puts x back to 0. The y position
    // is kept as it was.
    countLabel.setPosition({count == 1 ? kSingleDigitShift : 0.0f, countLabel.mPosition.y});
}

void BuffCounterControl::arrangeChildren()
{
    // The base arranges first, so that the label's x set afterwards is the one that stands.
    Control::arrangeChildren();
    refreshLabelPosition();
}

void BuffCounterControl::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame,
                                           Kiv::Composite::DrawItemList& items,
                                           const Kiv::Composite::RenderView& view)
{
    Kiv::Composite::recordDrawable(this, this, frame, items, view);
}

void BuffCounterControl::emitVertices(Kiv::Composite::VertexWriter& writer)
{
    const BuffCounterStyle* style = counterStyle();
    Kiv::UI::SkinRegions regions;
    if (!style || !style->mImage.regions(regions))
        return;
    const Kiv::Composite::WorldTransform& world = getWorldTransform();
    const BuffCounterVariant& chosen = variant(*style);
    const float opacity = std::clamp(world.mAlpha, 0.0f, 1.0f);
    // The factor 255.999 lets full opacity floor to 255, while 0.5 gives 127. Clamping before the
    // conversion matters because a float outside the unsigned range has no defined result.
    const float alphaValue = std::clamp(255.999f * opacity * chosen.mAlpha, 0.0f, 255.0f);
    const uint32_t alpha = uint32_t(std::floor(alphaValue));

    // The computed alpha replaces the top byte of the variant's color; the low 24 bits are kept
    // and then premultiplied.
    const uint32_t color = Kiv::Composite::premultipliedRgba((chosen.mColor & 0x00ffffffu) | alpha << 24);
    Kiv::UI::SkinPlacement place;
    place.mColor = color;
    place.mY = std::round(world.mTopLeft.y);
    place.mHeight = std::round(world.mScale.y * getSize().y);
    const float x = std::round(world.mTopLeft.x);
    if (!style->mbRepeat) {
        place.mX = x;
        // A single picture stretches to the control's laid-out size, whereas repeated ones take
        // their width from the image and the scales.
        place.mWidth = std::round(world.mScale.x * getSize().x);
        Kiv::UI::drawAssetQuad(writer, regions, place);
        return;
    }
    const float step = chosen.mScale * world.mScale.x * float(imageWidth(*style));
    const int32_t pictures = pictureCount(*style);
    for (int32_t i = 0; i < pictures; ++i) {
        // Each x is computed from the rounded start, not from the previous x, so float error does
        // not build up. Steps stay unrounded: from 10 with a step of 12.5 the pictures start at
        // 10, 22.5 and 35, edge to edge.
        place.mX = x + float(i) * step;
        place.mWidth = step;
        Kiv::UI::drawAssetQuad(writer, regions, place);
    }
}

uint32_t BuffCounterControl::getTextures(Kiv::Rasterizer::Texture** out)
{
    Kiv::Rasterizer::Texture* texture = nullptr;
    // Returns the number of entries written, so out is left untouched when the result is 0.
    if (!out || !getImage(texture))
        return 0;
    out[0] = texture;
    return 1;
}

} // namespace Kiv::Gameplay
