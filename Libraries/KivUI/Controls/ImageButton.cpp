/*
 * Keeps a face image, an overlay image and a caption in step with a button's state and size. The
 * constructor hangs the three members under the content node, refreshState hands them the current
 * style record's assets and text look, and arrangeChildren stretches them over the button.
 */
#include "KivUI/Controls/ImageButton.h"

namespace Kiv::UI {

namespace {

constexpr uint32_t kCentre = 36;

} // namespace

ImageButton::Styles& ImageButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

ImageButton::ImageButton()
{
    if (mpContent) {
        mpContent->addChild(&mMainImage, true);
        mpContent->addChild(&mOverlayImage, true);
        mpContent->addChild(&mOverlayLabel, true);
    }
    setByteFlag(Kiv::Composite::kNodeAcceptsFocus, true);
}

ImageButton::~ImageButton()
{
    // The members are destroyed before the Button base, so they leave the content node first and
    // it holds no pointer to a dead child.
    mOverlayLabel.removeFromParent(false);
    mOverlayImage.removeFromParent(false);
    mMainImage.removeFromParent(false);
}

const ImageButtonStyle* ImageButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

void ImageButton::refreshState()
{
    Button::refreshState();
    const ImageButtonStyle* style = currentImageButtonStyle();
    if (!style)
        return;
    // The images only borrow the record's assets; setAsset re-applies their
    // own styles.
    if (style->mMainAsset.hasContent() && mMainImage.mpAsset != &style->mMainAsset)
        mMainImage.setAsset(const_cast<ImageAsset*>(&style->mMainAsset));
    // Set on each refresh and after setAsset, since states can differ in colour. It marks the
    // colour explicit, so it wins over the borrowed asset's own. The overlay gets no such call.
    mMainImage.setColor(style->mMainAsset.mColor);
    if (style->mOverlayAsset.hasContent() && mOverlayImage.mpAsset != &style->mOverlayAsset)
        mOverlayImage.setAsset(const_cast<ImageAsset*>(&style->mOverlayAsset));
    const TextStyle& caption = style->mCaption;
    if (caption.mFont != TextStyle::kNoFont) {
        Kiv::Composite::TextNode& text = mOverlayLabel.mTextNode;
        text.setFontAndColor(caption.mFont, caption.mTextColour);
        text.setShadow(caption.mShadowOption != 0);
        text.setShadowColor(caption.mShadowColour);
        text.setShadowOffset(caption.mShadowOffsetX, caption.mShadowOffsetY);
    }
}

void ImageButton::arrangeChildren()
{
    Button::arrangeChildren();
    const float width = mWidth, height = mHeight;
    mMainImage.setSize(width, height);
    mOverlayImage.setSize(width, height);
    mOverlayLabel.setSize(width, height);
    mMainImage.alignTo(kCentre, this, kCentre, 0.0f, 0.0f);
    // Aligned to the main image and not to the button, so overlay and caption stay centred on the
    // face.
    mOverlayImage.alignTo(kCentre, &mMainImage, kCentre, 0.0f, 0.0f);
    mOverlayLabel.alignTo(kCentre, &mMainImage, kCentre, 0.0f, 0.0f);
}

} // namespace Kiv::UI
