/*
 * Joins an icon and a text input in a horizontal box and picks the look that fits the input's
 * condition. The input holds the enabled, error and editing flags; refreshVisualState turns them,
 * with the hover state, into one style state. Calls that change those flags therefore go to mInput
 * first and refresh the field afterwards. refreshState then applies the state's style to the box,
 * the icon and the input.
 */
#include "KivUI/Controls/TextField.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>

namespace Kiv::UI {

namespace C = Kiv::Composite;

TextField::Styles& TextField::styles()
{
    static Styles sStyles;
    return sStyles;
}

TextField::TextField()
{
    setLayoutFlags(0x1807);
    // Stays hidden until setIcon or a style with an icon shows it.
    setNodeVisible(&mIcon, false);
    mpBox = C::LayoutBox::createHorizontal();
    if (mpBox) {
        mpBox->addNode(&mIcon);
        mpBox->addNode(&mInput);
        setLayout(mpBox);
    }
    // These two checks parent the members directly when there is no box to have done it.
    if (mIcon.mpParent != this)
        addChild(&mIcon, true);
    if (mInput.mpParent != this)
        addChild(&mInput, true);
    Node::setFlag(C::kNodeHittable, true);
    bindListener<&EVENT_MOUSE, &TextField::onPointerTriggered>(*this, EVENT_MOUSE_LEFT_TRIGGERED, this);
    bindListener<&EVENT_MOUSE, &TextField::onPointerTriggered>(*this, EVENT_TOUCH_TRIGGERED, this);
    bindListener<&C::EVENT, &TextField::onRefreshEvent>(*this, EVENT_TEXT_UPDATED, this);
    bindListener<&EVENT_HOVER, &TextField::onRefreshEvent>(*this, EVENT_HOVER_CHANGED, this);
    // Comes last, when both members and the listeners are in place.
    refreshVisualState();
}

TextField::~TextField()
{
    // The box goes with the field; the two members leave it first.
    releaseLayout();
    mpBox = nullptr;
    mInput.removeFromParent(false);
    mIcon.removeFromParent(false);
}

const TextFieldStateStyle* TextField::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

bool TextField::onPointerTriggered(C::Event&)
{
    beginEditing();
    // False here, as in onRefreshEvent, while the work itself is done by the call above.
    return false;
}

bool TextField::onRefreshEvent(C::Event&)
{
    refreshVisualState();
    return false;
}

bool TextField::isFocused() const
{
    // Hovering the field itself counts as focus, as does focus on the input inside it.
    return C::isHoverNode(this) || mInput.isFocused();
}

void TextField::refreshVisualState()
{
    uint8_t state = kStateUnfocused;
    // Disabled wins over error, and editing wins over hover. An input with an error that is
    // hovered but not edited gets kStateHoverError; once editing starts it gets
    // kStateFocusedError.
    if (!mInput.mbEnabled)
        state = kStateDisabled;
    else if (mInput.mbError)
        state = mInput.mbEditing ? kStateFocusedError : isFocused() ? kStateHoverError : kStateUnfocusedError;
    else
        state = mInput.mbEditing ? kStateFocused : isFocused() ? kStateHover : kStateUnfocused;
    setState(state, 1);
}

void TextField::setEnabled(bool on)
{
    mInput.setEnabled(on);
    refreshVisualState();
}

void TextField::setError(bool on)
{
    mInput.mbError = on ? 1 : 0;
    // The flag is written directly, so the input has to be refreshed here as well as the field.
    mInput.refreshVisualState();
    refreshVisualState();
}

void TextField::beginEditing()
{
    mInput.beginEditing();
    refreshVisualState();
}

void TextField::endEditing()
{
    mInput.endEditing();
    refreshVisualState();
}

void TextField::setIcon(const char* atlasPath, const char* regionName)
{
    mIcon.setImage(atlasPath, regionName);
    setNodeVisible(&mIcon, true);
    // From now on refreshState leaves the icon alone, so a change of state does not put the
    // style's icon back.
    mbOwnIcon = 1;
    invalidateLayout(false);
}

void TextField::setText(const Kiv::Base::WString& text)
{
    // While editing, the last argument is the new text's length, 5 for a text of 5 characters;
    // otherwise it is 0.
    mInput.setText(text, 0, mInput.mbEditing ? text.length() : 0);
    mInput.updatePlaceholder();
}

void TextField::setSecure(bool on)
{
    if (on == mInput.isSecure())
        return;
    mInput.mTextNode.setMasked(on);
    mInput.invalidateLayout(false);
}

void TextField::refreshState()
{
    Image::refreshState();
    const TextFieldStateStyle* style = currentFieldStyle();
    if (!style)
        return;
    // Zero means the style sets no minimum: the value already in place stays, even one taken from
    // an earlier state.
    if (style->mMinWidth != 0)
        mMinWidth = style->mMinWidth;
    if (style->mMinHeight != 0)
        mMinHeight = style->mMinHeight;
    if (!mbOwnIcon) {
        // setAsset takes a pointer to a mutable asset while the style is const here, hence the
        // cast.
        mIcon.setAsset(const_cast<ImageAsset*>(&style->mIconAsset));
        setNodeVisible(&mIcon, style->mIconAsset.hasContent());
    }
    if (mpBox) {
        // A uniform padding replaces the four sides outright: 8 with a left value of 12 gives 8
        // all round. The sides count only when it is 0.
        if (style->mPadding != 0)
            mpBox->setPadding(style->mPadding);
        else
            mpBox->setPadding(style->mPaddingLeft, style->mPaddingTop, style->mPaddingRight, style->mPaddingBottom);
        mpBox->setSpacing(style->mSpacing);
    }
    const uint32_t inputStyle = style->mInputStyle.empty() ? 0u : Kiv::Base::hashFnv1a(style->mInputStyle.c_str());
    // Set only on a difference, so a state change that keeps the input's style does not apply it
    // again.
    if (inputStyle != mInput.mStyleId)
        mInput.setStyleId(inputStyle);
}

C::LayoutSize TextField::sizeHint() const
{
    const TextFieldStateStyle* style = currentFieldStyle();
    // Both sizes must be set. A fixed width of 300 with a height of 0 is ignored and the content
    // is measured instead.
    if (style && style->mFixedWidth != 0 && style->mFixedHeight != 0)
        return {style->mFixedWidth, style->mFixedHeight};
    C::LayoutSize measure = C::LayoutNode::sizeHint();
    if (style && style->mIconAsset.hasContent()) {
        // The icon's natural size is a lower bound on each axis: a measured 120 x 30 with a 48 x
        // 48 icon gives 120 x 48.
        measure.mWidth = std::max(measure.mWidth, style->mIconAsset.naturalWidth());
        measure.mHeight = std::max(measure.mHeight, style->mIconAsset.naturalHeight());
    }
    return measure;
}

} // namespace Kiv::UI
