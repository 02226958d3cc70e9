#include "KivUI/Controls/Label.h"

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

void Label::fitText()
{
    if (mLayoutHelper != kLayoutHelperFitText)
        return;
    const Kiv::Math::Vector2 size = preferredSize();
    if (size.x != mWidth || size.y != mHeight)
        setSize(size.x, size.y);
}

} // namespace Kiv::UI
