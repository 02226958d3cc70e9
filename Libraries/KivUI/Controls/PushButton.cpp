/*
 * Measures and places an icon and a caption inside a button's content node, following the padding,
 * gap and icon position of the current state's style. refreshState copies the style into the icon
 * and caption, sizeHint derives the preferred size from them, and arrangeChildren positions them
 * after each layout through onLayoutEnd. Measuring and placing share iconCounts, iconSize and
 * paddingOf, so a change to one of these affects both. An icon given through setIcon takes
 * precedence over the style's picture.
 */
#include "KivUI/Controls/PushButton.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::UI {

namespace {

using Kiv::Composite::LayoutSize;

struct Padding {
    float mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

// The larger of the uniform padding and each side's.
Padding paddingOf(const PushButtonStyle* style)
{
    if (!style)
        return {};
    const uint32_t pad = style->mPadding;
    return {float(std::max(pad, style->mPaddingLeft)), float(std::max(pad, style->mPaddingTop)),
            float(std::max(pad, style->mPaddingRight)), float(std::max(pad, style->mPaddingBottom))};
}

bool isValidIcon(const ImageAsset& asset) { return asset.hasContent(); }

// The size grown by the paddings, at most the largest measure (a style's
// paddings are any 32-bit values).
uint32_t addPadding(uint32_t size, float padding)
{
    // Summed in double, which holds every 32-bit size exactly, and capped before the cast because
    // converting a too large value to uint32_t is undefined. A size of 4294967290 plus 10 gives
    // UINT32_MAX.
    const double sum = double(size) + double(padding);
    return sum >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(sum);
}

// Places the node's top-left corner at (x, y) of its parent, whatever its
// anchor.
void placeTopLeft(Kiv::Composite::LayoutNode& node, float x, float y)
{
    // A node's position is that of its anchor point: at x = 10, a node 40 wide with anchor 0.5
    // gets position 30. The node's size must be final before this call.
    const Kiv::Math::Vector2 size = node.getScaledSize();
    node.setPosition({x + size.x * node.mAnchor.x, y + size.y * node.mAnchor.y});
}

} // namespace

PushButton::Styles& PushButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

PushButton::PushButton()
{
    setSize(100.0f, 50.0f);
    setLayoutFlags(0x1801);
    if (mpContent) {
        mpContent->addChild(&mIcon, true);
        mpContent->addChild(&mCaption, true);
    }
    // Both start hidden; setText shows the caption once it has text, and setIcon or a style with a
    // picture shows the icon.
    setNodeVisible(&mIcon, false);
    setNodeVisible(&mCaption, false);
    // Read before the mode is set, so the layout is invalidated only on a real change.
    const bool wasContain = mIcon.resizeMode() == ImageStyle::CONTAIN;
    mIcon.setResizeMode(ImageStyle::CONTAIN);
    if (!wasContain)
        mIcon.invalidateLayout(false);
    mCaption.mTextNode.setWordWrap(false);
    mCaption.setLayoutFlags(Label::kLayoutFlagsPlain);
    invalidateLayout(false);
    refreshVisualState(0);
}

PushButton::~PushButton()
{
    // Both nodes were added by address and are not separate allocations, so they leave their
    // parent before their own destructors run.
    mCaption.removeFromParent(false);
    mIcon.removeFromParent(false);
}

const PushButtonStyle* PushButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    // The mask keeps the index inside the table by dropping other state bits.
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

// Asks whether there is a picture to show, not whether the icon node is visible, so sizeHint and
// arrangeChildren reach the same answer.
bool PushButton::iconCounts() const
{
    if (hasIcon())
        return true;
    const PushButtonStyle* style = currentPushStyle();
    return style && isValidIcon(style->mIcon);
}

LayoutSize PushButton::iconSize() const
{
    LayoutSize size = mIcon.sizeHint();
    // The inner max keeps the bounds in order when the maximum is below the minimum, since
    // std::clamp is undefined otherwise.
    uint32_t height = std::clamp(size.mHeight, mIcon.mMinHeight, std::max(mIcon.mMinHeight, mIcon.mMaxHeight));
    // The button's present height caps the icon, so the size hint depends on it too. A negative
    // height counts as 0.
    height = std::min(height, uint32_t(std::max(mHeight, 0.0f)));
    // Without a measured height there is no aspect to keep, so the icon becomes a square; this
    // also avoids the division by zero.
    if (size.mHeight == 0)
        return {height, height};
    // A 64 x 32 picture held to height 24 becomes 24 * 64 / 32 = 48 wide. The product is taken in
    // 64 bits so that it cannot wrap.
    return {uint32_t(uint64_t(height) * size.mWidth / size.mHeight), height};
}

LayoutSize PushButton::sizeHint() const
{
    const PushButtonStyle* style = currentPushStyle();
    // The caption's measure holds its text and its own paddings (width 0
    // while it wraps).
    LayoutSize content = mCaption.sizeHint();
    if (iconCounts()) {
        const LayoutSize icon = iconSize();
        content.mWidth += icon.mWidth;
        content.mHeight += icon.mHeight;
        // Without a style the default gap goes to the width, matching arrangeChildren, which then
        // puts the icon on the left.
        if (!style)
            content.mWidth += kDefaultIconGap;
        else if (style->mIconPosition == PushButtonStyle::ICON_LEFT ||
                 style->mIconPosition == PushButtonStyle::ICON_RIGHT)
            content.mWidth += style->mIconGap;
        else if (style->mIconPosition == PushButtonStyle::ICON_TOP ||
                 style->mIconPosition == PushButtonStyle::ICON_BOTTOM)
            content.mHeight += style->mIconGap;
    }
    const Padding pad = paddingOf(style);
    content.mWidth = addPadding(content.mWidth, pad.mLeft + pad.mRight);
    content.mHeight = addPadding(content.mHeight, pad.mTop + pad.mBottom);
    // With this flag the button may be smaller than its background picture.
    if (mPushFlags & kFlagUseContentHint)
        return content;
    // At least the background: the image's measure (fixed size, else the
    // picture's natural size within the limits, else the node's).
    const LayoutSize background = Image::sizeHint();
    return {std::max(content.mWidth, background.mWidth), std::max(content.mHeight, background.mHeight)};
}

void PushButton::arrangeChildren()
{
    const float width = mWidth, height = mHeight;
    if (!mpContent)
        return;
    // The content node covers the whole button, so the positions below are in the button's own
    // units.
    mpContent->setSize(width, height);
    mpContent->setAnchor({0.5f, 0.5f});
    mpContent->setPosition({width * 0.5f, height * 0.5f});

    const PushButtonStyle* style = currentPushStyle();
    const uint32_t position = style ? style->mIconPosition : uint32_t(PushButtonStyle::ICON_LEFT);
    const float gap = float(style ? style->mIconGap : kDefaultIconGap);
    const bool withIcon = iconCounts();
    const bool horizontal = position == PushButtonStyle::ICON_LEFT || position == PushButtonStyle::ICON_RIGHT;
    float iconW = 0.0f, iconH = 0.0f;
    if (withIcon) {
        const LayoutSize icon = iconSize();
        iconW = float(icon.mWidth);
        iconH = float(icon.mHeight);
        mIcon.setSize(iconW, iconH);
    }

    const Padding pad = paddingOf(style);
    const float availW = std::max(0.0f, width - pad.mLeft - pad.mRight);
    const float availH = std::max(0.0f, height - pad.mTop - pad.mBottom);
    // Moves the centre to the middle of the padded area. With width 200 and paddings 20 and 10 the
    // offset is 5, and 105 is halfway between 20 and 190.
    const float offsetX = (pad.mLeft - pad.mRight) * 0.5f;
    const float offsetY = (pad.mTop - pad.mBottom) * 0.5f;

    float captionW, captionH;
    // A wrapping caption has no measured width to go by, so it takes the room left over: 170
    // available less an icon of 48 and a gap of 8 leaves 114.
    if (mCaption.isWordWrap()) {
        captionW = availW;
        captionH = availH;
        if (withIcon && horizontal)
            captionW = std::max(0.0f, captionW - iconW - gap);
        else if (withIcon)
            captionH = std::max(0.0f, captionH - iconH - gap);
    } else {
        const LayoutSize hint = mCaption.sizeHint();
        captionW = std::min(availW, float(hint.mWidth));
        captionH = std::min(availH, float(hint.mHeight));
    }
    mCaption.setSize(captionW, captionH);
    // Its size has just been set here, so the caption arranges its own content at once.
    mCaption.arrangeChildren();

    if (!withIcon) {
        placeTopLeft(mCaption, (width - captionW) * 0.5f + offsetX, (height - captionH) * 0.5f + offsetY);
        return;
    }
    const float usedGap = gap != 0.0f ? gap : 0.0f;
    switch (position) {
    case PushButtonStyle::ICON_LEFT:
    case PushButtonStyle::ICON_RIGHT: {
        // Icon, gap and caption are centred as one block. With width 200, no padding, icon 48, gap
        // 8 and caption 80, the block is 136 long and starts at 32; the caption follows at 88, or
        // for ICON_RIGHT the icon at 120.
        const float length = usedGap + iconW + captionW;
        const float start = (width - length) * 0.5f + offsetX;
        const float centreY = height * 0.5f + offsetY;
        const bool iconFirst = position == PushButtonStyle::ICON_LEFT;
        const float iconX = iconFirst ? start : start + captionW + usedGap;
        const float captionX = iconFirst ? start + iconW + usedGap : start;
        placeTopLeft(mIcon, iconX, centreY - iconH * 0.5f);
        placeTopLeft(mCaption, captionX, centreY - captionH * 0.5f);
        break;
    }
    case PushButtonStyle::ICON_TOP:
    case PushButtonStyle::ICON_BOTTOM: {
        // The same block turned upright: height 100, icon 24, gap 4 and caption 20 start at 26,
        // and with ICON_TOP the caption lies at 54.
        const float length = usedGap + iconH + captionH;
        const float start = (height - length) * 0.5f + offsetY;
        const float centreX = width * 0.5f + offsetX;
        const bool iconFirst = position == PushButtonStyle::ICON_TOP;
        const float iconY = iconFirst ? start : start + captionH + usedGap;
        const float captionY = iconFirst ? start + iconH + usedGap : start;
        placeTopLeft(mIcon, centreX - iconW * 0.5f, iconY);
        placeTopLeft(mCaption, centreX - captionW * 0.5f, captionY);
        break;
    }
    // For another position value both nodes get their sizes but keep their earlier places.
    default:
        break;
    }
}

void PushButton::onLayoutEnd()
{
    // The base step runs first, so the placement done here is the one that stays.
    Button::onLayoutEnd();
    arrangeChildren();
}

void PushButton::refreshState()
{
    Button::refreshState();
    const PushButtonStyle* style = currentPushStyle();
    if (!style)
        return;
    // Copied into a flag because sizeHint reads the flag and not the style.
    mPushFlags = style->mUseContentHint ? uint8_t(mPushFlags | kFlagUseContentHint)
                                        : uint8_t(mPushFlags & ~kFlagUseContentHint);
    // 0 for a minimum, or 0xffff and above for a maximum, keeps the icon's present limit.
    if (style->mIconMinWidth != 0)
        mIcon.mMinWidth = style->mIconMinWidth;
    if (style->mIconMinHeight != 0)
        mIcon.mMinHeight = style->mIconMinHeight;
    if (style->mIconMaxWidth < 0xffff)
        mIcon.mMaxWidth = style->mIconMaxWidth;
    if (style->mIconMaxHeight < 0xffff)
        mIcon.mMaxHeight = style->mIconMaxHeight;
    // Compared first so that a state change with the same scale and anchor causes no new icon
    // layout.
    if (mIcon.mScale.x != style->mIconScale.x || mIcon.mScale.y != style->mIconScale.y ||
        mIcon.mAnchor.x != style->mIconAnchor.x || mIcon.mAnchor.y != style->mIconAnchor.y) {
        mIcon.setScale(style->mIconScale);
        mIcon.setAnchor(style->mIconAnchor);
        mIcon.invalidateLayout(false);
    }

    Kiv::Composite::TextNode& text = mCaption.mTextNode;
    const TextStyle& label = style->mLabel;
    // Without a font in the style the text keeps its present one and only the colour changes.
    if (label.hasFont())
        text.setFontAndColor(label.mFont, label.mTextColour);
    else
        text.setColor(label.mTextColour);
    text.setShadow(label.mShadowOption != 0);
    text.setShadowColor(label.mShadowColour);
    text.setShadowOffset(label.mShadowOffsetX, label.mShadowOffsetY);

    // The margins are kept as bytes, so style values need to stay within 0..255.
    mHitMargins[0] = uint8_t(style->mHitMarginLeft);
    mHitMargins[1] = uint8_t(style->mHitMarginTop);
    mHitMargins[2] = uint8_t(style->mHitMarginRight);
    mHitMargins[3] = uint8_t(style->mHitMarginBottom);

    if (!hasIcon()) {
        if (isValidIcon(style->mIcon)) {
            // The icon points into the style record of the current state, so that record must
            // outlive its use here. The comparison skips the reset when the picture is already in
            // place.
            if (mIcon.mpAsset != &style->mIcon) {
                // setAsset frees an owned picture and points at the record's.
                mIcon.setAsset(const_cast<ImageAsset*>(&style->mIcon));
            }
            setNodeVisible(&mIcon, true);
        } else {
            setNodeVisible(&mIcon, false);
        }
    }
    // The style's tint goes to an icon given through setIcon too, replacing the tint passed there.
    mIcon.mColor = style->mIconTint;
    mIcon.mFlags |= Image::kFlagColorSet;
}

void PushButton::setText(const Kiv::Base::WString& text)
{
    mCaption.setText(text, false);
    setNodeVisible(&mCaption, text.length() != 0);
    if (mCaption.mTextNode.mScale.x != 1.0f || mCaption.mTextNode.mScale.y != 1.0f)
        mCaption.mTextNode.setScale({1.0f, 1.0f});
    mCaption.invalidateLayout(false);
    // Comes last, so that the measure sees the new text at scale 1.
    setSizePair2(sizeHint());
}

void PushButton::setWordWrap(bool on)
{
    mCaption.setWordWrap(on);
    // Wrapping and layout flags change as a pair; the constructor sets the same pair for the
    // unwrapped case.
    mCaption.setLayoutFlags(on ? Label::kLayoutFlagsWrapOrFit : Label::kLayoutFlagsPlain);
    invalidateLayout(false);
}

void PushButton::setIcon(const char* atlasPath, const char* imageName, uint32_t tint)
{
    mIcon.setImage(atlasPath, imageName);
    mIcon.mColor = tint;
    mIcon.mFlags |= Image::kFlagColorSet;
    setNodeVisible(&mIcon, true);
    // Marks the picture as the button's own, so that refreshState no longer swaps or hides it.
    mPushFlags |= kFlagHasIcon;
    invalidateLayout(false);
}

} // namespace Kiv::UI
