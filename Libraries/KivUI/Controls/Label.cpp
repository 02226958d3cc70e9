#include "KivUI/Controls/Label.h"

#include <algorithm>

namespace Kiv::UI {

Label::Styles& Label::styles()
{
    static Styles sStyles;
    return sStyles;
}

Label::Label() { addChild(&mTextNode, true); }

Label::~Label() { mTextNode.removeFromParent(false); }

void Label::refreshState()
{
    const LabelStyle* style = labelStyle();
    if (!style)
        return;
    if (style->mText.hasFont())
        mTextNode.setFontAndColor(style->mText.mFont, style->mText.mTextColour);
    const Kiv::Math::Vector2 origin{float(style->mPadding[0]), float(style->mPadding[1])};
    if (mTextNode.mPosition.x != origin.x || mTextNode.mPosition.y != origin.y)
        mTextNode.setPosition(origin);
    fitText();
}

void Label::setText(const Kiv::Base::WString& text, bool relayout)
{
    mTextNode.setScale({1.0f, 1.0f});
    mTextNode.setText(text);
    if (!relayout)
        return;
    fitText();
    invalidateLayout(false);
}

const Kiv::Base::WString& Label::getText() const
{
    return const_cast<Kiv::Composite::TextNode&>(mTextNode).layout().getText();
}

Kiv::Math::Vector2 Label::preferredSize() const
{
    const Kiv::Math::Vector2 text = mTextNode.getSize();
    const LabelStyle* style = labelStyle();
    if (!style)
        return text;
    return {text.x + float(style->mPadding[0] + style->mPadding[2]),
            text.y + float(style->mPadding[1] + style->mPadding[3])};
}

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
    if (mode == kScaleNone) {
        setLayoutFlags(kLayoutFlagsPlain);
        invalidateLayout(false);
        setTextScale(1.0f);
        return;
    }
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
    setLayoutFlags(on ? kLayoutFlagsWrapOrFit : kLayoutFlagsPlain);
}

void Label::setFont(const char* name, uint32_t rgba)
{
    mbStyleEnabled = 0;
    mTextNode.setFontByName(name, rgba);
    invalidateLayout(false);
}

void Label::arrangeChildren()
{
    Control::arrangeChildren();
    fitScale();
}

void Label::fitScale()
{
    if (mScaleMode == kScaleNone)
        return;
    setTextScale(1.0f);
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
        if (h > 1.0f && measured > h + 1.0f)
            setTextScale(std::max(0.0f, std::min(h / measured, 1.0f)));
        break;
    }
    case kScaleFitWidth: {
        const float measured = text.x;
        if (w > 1.0f && measured > w + 1.0f)
            setTextScale(std::max(0.0f, std::min(w / measured, 1.0f)));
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
    if (size.x != mWidth || size.y != mHeight)
        setSize(size.x, size.y);
}

} // namespace Kiv::UI
