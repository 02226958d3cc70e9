/*
 * Measures, scales and places the one text node of a control. Style and text changes write to the
 * node first, then run fitText, placeText and invalidateLayout, because measuring reads the node
 * as it stands. A later arrangeChildren sets the wrap width and works out the final scale. The
 * size hints and the fit helper share preferredSize, so paddings and text are summed in one place.
 * mScaleMode and mCellAlignment link the two halves: the setters store them and the layout pass
 * reads them.
 */
#include "KivUI/Controls/Label.h"

#include <algorithm>
#include <cmath>

namespace Kiv::UI {

Label::Styles& Label::styles()
{
    static Styles sStyles;
    return sStyles;
}

Label::Label()
{
    setLayoutFlags(kLayoutFlagsPlain);
    if (mTextNode.mAnchor.x != 0.5f || mTextNode.mAnchor.y != 0.5f)
        mTextNode.setAnchor({0.5f, 0.5f});
    addChild(&mTextNode, true);
    refreshEnabledState();
}

// The text node is a member and is destroyed before the base class, so it leaves the child list
// while both are still whole.
Label::~Label() { mTextNode.removeFromParent(false); }

const LabelStateStyle* Label::stateStyle(uint8_t state) const
{
    const LabelStyle* style = labelStyle();
    if (!style || !mbStyleEnabled)
        return nullptr;
    // States past the table use the last entry: state 5 reads entry 1, the disabled look.
    return &style->mStates[std::min<uint32_t>(state, LabelStyle::kStateCount - 1)];
}

void Label::refreshState()
{
    const LabelStateStyle* entry = currentStateStyle();
    if (!entry)
        return;
    if (entry->mText.hasFont())
        mTextNode.setFontAndColor(entry->mText.mFont, entry->mText.mTextColour);
    mTextNode.setShadow(entry->mText.mShadowOption != 0);
    mTextNode.setShadowOffset(entry->mText.mShadowOffsetX, entry->mText.mShadowOffsetY);
    mTextNode.setShadowColor(entry->mText.mShadowColour);
    // Later tests overwrite earlier ones, so fit width beats fit height, which beats fit area.
    // With all three options true the mode ends as kScaleFitWidth.
    uint32_t mode = kScaleNone;
    if (entry->mFitArea.isTrue())
        mode = kScaleFitArea;
    if (entry->mFitHeight.mbPresent && entry->mFitHeight.mValue)
        mode = kScaleFitHeight;
    if (entry->mFitWidth.isTrue())
        mode = kScaleFitWidth;
    if (mode != kScaleNone)
        setScaleMode(mode, mCellAlignment);
    // Runs after the font is set, since the preferred size is measured from the text node.
    fitText();
    placeText();
    invalidateLayout(false);
}

void Label::setText(const Kiv::Base::WString& text, bool relayout)
{
    mTextNode.setScale({1.0f, 1.0f});
    mTextNode.setText(text);
    if (!relayout)
        return;
    fitText();
    placeText();
    invalidateLayout(false);
}

const Kiv::Base::WString& Label::getText() const
{
    return const_cast<Kiv::Composite::TextNode&>(mTextNode).layout().getText();
}

Kiv::Math::Vector2 Label::paddingSize() const
{
    const LabelStateStyle* entry = currentStateStyle();
    if (!entry)
        return {0.0f, 0.0f};
    const uint32_t least = entry->mMinPadding;
    const uint32_t* pad = entry->mPadding;
    // The minimum applies to each side before summing. With a minimum of 4 and paddings 2, 6, 10,
    // 0 the result is 4 + 10 = 14 across and 6 + 4 = 10 down.
    return {float(std::max(pad[0], least) + std::max(least, pad[2])),
            float(std::max(pad[1], least) + std::max(least, pad[3]))};
}

Kiv::Math::Vector2 Label::naturalTextSize() const
{
    const Kiv::Math::Vector4 text = mTextNode.getTextSize();
    return {std::trunc(std::max(text.x, 0.0f)), std::trunc(std::max(text.y, 0.0f))};
}

Kiv::Math::Vector2 Label::measuredTextSize() const
{
    const Kiv::Math::Vector2 text = naturalTextSize();
    // A wrapping text takes the width it is given: its unwrapped width is
    // neither what it prefers nor what it needs.
    const bool wraps = const_cast<Kiv::Composite::TextNode&>(mTextNode).layout().hasWordWrap();
    return {wraps ? 0.0f : text.x, text.y};
}

Kiv::Math::Vector2 Label::preferredSize() const
{
    const Kiv::Math::Vector2 padding = paddingSize();
    const Kiv::Math::Vector2 text = measuredTextSize();
    return {padding.x + text.x, padding.y + text.y};
}

Kiv::Math::Vector2 Label::minimumMeasure() const
{
    const Kiv::Math::Vector2 padding = paddingSize();
    const Kiv::Math::Vector2 text = measuredTextSize();
    // An axis the mode can shrink needs only its padding. For paddings 14 by 10 and text 57 by 20,
    // fit width gives 14 by 30, fit height 71 by 10, and the other modes 71 by 30.
    switch (mScaleMode) {
    case kScaleFitWidth:
        return {padding.x, padding.y + text.y};
    case kScaleFitHeight:
        return {padding.x + text.x, padding.y};
    default:
        return {padding.x + text.x, padding.y + text.y};
    }
}

namespace {

Kiv::Composite::LayoutSize toLayoutSize(Kiv::Math::Vector2 size)
{
    const auto side = [](float value) {
        // Clamped while still a float, because converting a negative or too large float to an
        // unsigned integer is undefined. Fractions are dropped.
        return uint32_t(std::clamp(value, 0.0f, float(Kiv::Composite::kLayoutMaxLength)));
    };
    return {side(size.x), side(size.y)};
}

} // namespace

Kiv::Composite::LayoutSize Label::sizeHint() const { return toLayoutSize(preferredSize()); }

Kiv::Composite::LayoutSize Label::minimumSizeHint() const { return toLayoutSize(minimumMeasure()); }

void Label::setTextColour(uint32_t rgba) { mTextNode.setColor(rgba); }

void Label::applyStyleById(uint32_t id)
{
    mbExplicitStyle = 1;
    setStyleId(id);
}

void Label::setEnabled(bool on)
{
    if ((mbEnabled != 0) == on)
        return;
    mbEnabled = on ? 1 : 0;
    refreshEnabledState();
}

void Label::setTextScale(float scale)
{
    if (mTextNode.mScale.x != scale || mTextNode.mScale.y != scale)
        mTextNode.setScale({scale, scale});
}

void Label::setScaleMode(uint32_t mode, uint32_t cellAlignment)
{
    if (mode > kScaleFitArea)
        return;
    mScaleMode = mode;
    mCellAlignment = cellAlignment;
    // Only mode none sets the scale here. The other modes leave it to fitScale in the next
    // arrangeChildren, when the label's size is known.
    if (mode == kScaleNone) {
        mTextNode.setKeepWordsWhole(false);
        setLayoutFlags(kLayoutFlagsPlain);
        invalidateLayout(false);
        setTextScale(1.0f);
        return;
    }
    // A scaled label lets a wrapping text measure past its wrap width, so a
    // word longer than the line shrinks the text instead of overflowing.
    mTextNode.setKeepWordsWhole(mTextNode.layout().hasWordWrap());
    setLayoutFlags(mode == kScaleFitWidth ? kLayoutFlagsFitWidth : kLayoutFlagsWrapOrFit);
    invalidateLayout(false);
}

void Label::setCellAlignment(uint32_t alignment)
{
    mCellAlignment = alignment;
    invalidateLayout(false);
}

void Label::setWordWrap(bool on)
{
    mTextNode.setWordWrap(on);
    // Needs both wrapping and a scale mode. setScaleMode applies the same rule from its side, so
    // the two setters give the same flag in either order.
    mTextNode.setKeepWordsWhole(on && mScaleMode != kScaleNone);
    setLayoutFlags(on ? kLayoutFlagsWrapOrFit : kLayoutFlagsPlain);
}

void Label::setFont(const char* name, uint32_t rgba)
{
    // With the style off, stateStyle returns null: refreshState no longer replaces this font, and
    // the paddings count as zero.
    mbStyleEnabled = 0;
    mTextNode.setFontByName(name, rgba);
    invalidateLayout(false);
}

void Label::arrangeChildren()
{
    if (mTextNode.layout().hasWordWrap()) {
        const float w = std::max(mWidth, 0.0f);
        mTextNode.setSize(w, mHeight);
        mTextNode.setWrapWidth(w);
    }
    mTextNode.arrangeChildren();
    // fitScale only writes a scale when the text is too large, so without this reset a text shrunk
    // once would stay small after the label grows.
    setTextScale(1.0f);
    fitScale();
    placeText();
    mFlags &= ~Kiv::Composite::kNodeLayoutRequested;
}

void Label::onSizeChanged(float width, float height)
{
    Control::onSizeChanged(width, height);
    placeText();
}

void Label::placeText() { mTextNode.alignToParent(mCellAlignment, 0.0f, 0.0f); }

void Label::fitScale()
{
    if (mScaleMode == kScaleNone)
        return;
    const float w = mWidth;
    const float h = mHeight;
    const Kiv::Math::Vector4 text = mTextNode.getTextSize();
    switch (mScaleMode) {
    case kScaleFitArea:
        if (w > 1.0f && h > 1.0f && (text.x > w || text.y > h))
            mTextNode.scaleToFitArea(w, h);
        break;
    case kScaleFitHeight: {
        const float measured = mTextNode.getSize().y;
        // Up to one point of overflow is tolerated. At height 20 a measured 20.8 keeps scale 1,
        // while 25 gives 20 / 25 = 0.8.
        if (h > 1.0f && measured > h + 1.0f)
            setTextScale(std::max(0.0f, std::min(h / measured, 1.0f)));
        break;
    }
    case kScaleFitWidth: {
        // The measured width: the wrap width while wrapping, or the wider
        // text when it may pass it; the scale follows the laid-out width.
        const float measured = mTextNode.getSize().x;
        if (w > 1.0f && measured > w + 1.0f && text.x > 0.0f)
            setTextScale(std::max(0.0f, std::min(w / text.x, 1.0f)));
        break;
    }
    default:
        break;
    }
}

void Label::fitText()
{
    if (mLayoutHelper != kLayoutHelperFitText)
        return;
    const Kiv::Math::Vector2 size = preferredSize();
    // Paddings and text sizes are whole numbers, so an exact comparison is enough to skip a
    // needless resize.
    if (size.x != mWidth || size.y != mHeight)
        setSize(size.x, size.y);
}

} // namespace Kiv::UI
