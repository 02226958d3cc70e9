/*
 * Keeps an editable text on screen in step with the platform's keyboard widget. beginEditing opens
 * a session and hands the widget the current text; the widget's callbacks reach
 * KeyboardTextClient, which lets the owner act before it sends the text event. The return key, the
 * end of the widget's editing or another node taking the focus closes the session through
 * endEditing. mbEditing marks an open session and makes a repeated begin or end return at once.
 */
#include "KivUI/Controls/TextInput.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/FontSet.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"
#include "KivUI/Controls/ListenerBinding.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Kiv::UI {

namespace C = Kiv::Composite;
using Kiv::Base::WString;

// The keyboard client.

KeyboardTextClient::~KeyboardTextClient()
{
    // Another input may have taken the keyboard since, and its session must not be ended from
    // here.
    if (isCurrent())
        Kiv::Input::endTextInput(nullptr);
}

bool KeyboardTextClient::isCurrent() const
{
    const Kiv::Input::VirtualKeyboard* keyboard = Kiv::Input::getVirtualKeyboard();
    return keyboard && keyboard->getClient() == this;
}

void KeyboardTextClient::send(uint32_t id, void* data)
{
    if (!mpOwner)
        return;
    C::Event event(id, data);
    mpOwner->eventNode().sendEvent(event, true);
}

void KeyboardTextClient::sendText(uint32_t id)
{
    if (mpOwner)
        send(id, const_cast<WString*>(&mpOwner->text()));
}

void KeyboardTextClient::onEditingBegan()
{
    if (mpOwner)
        mpOwner->onEditBegan();
    send(EVENT_TEXT_BEGIN, nullptr);
}

void KeyboardTextClient::onEditingEnded(const WString&)
{
    // The input's stopEditing sends a text-updated event without data, so when a session was open
    // listeners hear that one before the ended event.
    if (mpOwner)
        mpOwner->onEditEnded();
    sendText(EVENT_TEXT_ENDED);
}

void KeyboardTextClient::onReturnPressed(const WString&)
{
    if (mpOwner)
        mpOwner->onReturnPressed();
    sendText(EVENT_TEXT_RETURN);
}

void KeyboardTextClient::onTextChanged(const WString& text, uint32_t, uint32_t selectionEnd)
{
    if (mpOwner)
        mpOwner->onTextChanged(text, 0, selectionEnd);
    sendText(EVENT_TEXT_UPDATED);
}

void KeyboardTextClient::onCursorLeft(uint32_t position)
{
    if (mpOwner)
        mpOwner->onCursorLeft();
    send(EVENT_TEXT_LEFT, reinterpret_cast<void*>(uintptr_t(position)));
}

void KeyboardTextClient::onCursorRight(uint32_t position)
{
    if (mpOwner)
        mpOwner->onCursorRight();
    send(EVENT_TEXT_RIGHT, reinterpret_cast<void*>(uintptr_t(position)));
}

void KeyboardTextClient::onKeyboardShown(float height)
{
    mKeyboardHeight = height;
    // The float's bits travel inside the pointer: 1.0f arrives as 0x3f800000, so a listener has to
    // cast the bits back rather than convert the integer.
    send(EVENT_TEXT_KEYBOARD_SHOW, reinterpret_cast<void*>(uintptr_t(std::bit_cast<uint32_t>(height))));
}

void KeyboardTextClient::setActive(bool on)
{
    if (!on) {
        if (isCurrent())
            Kiv::Input::endTextInput(nullptr);
        return;
    }
    if (!mpOwner)
        return;
    const KeyboardOptions options = mpOwner->keyboardOptions();
    Kiv::Input::beginTextInputWithOptions(this, mpOwner->placeholderText(), options.mMaxCharacters,
                                          options.mKeyboardType, mpOwner->isSecure(), 0, mpOwner->text(),
                                          options.mbAutocorrect, options.mbReturnKeyAlwaysEnabled);
}

void KeyboardTextClient::clearPlatformText()
{
    Kiv::Input::clearText(this);
}

// The input.

TextInput::Styles& TextInput::styles()
{
    static Styles sStyles;
    return sStyles;
}

TextInput::TextInput() : mpKeyboardClient(std::make_unique<KeyboardTextClient>(this))
{
    mCursor.setCursorWidth(1.0f);
    mCursor.setCursorHeight(50.0f);
    mCursor.setColor(0xffffffffu);
    mCursor.listenTo(this);

    setLayoutFlags(0x1877);
    addChild(&mClipView, true);
    mClipView.addChild(&mPlaceholderNode, true);
    mClipView.addChild(&mTextNode, true);
    // Drawn over the text and clipped with it.
    mClipView.addChild(&mCursor, true);
    mPlaceholderNode.Node::setFlag(C::kNodeActive, false);
    mClipView.setOwnPass(true);

    // mbEnabled starts at 0, so this call passes the early return and binds the pointer and focus
    // listeners.
    setEnabled(true);
    mTextNode.setWordWrap(false);
    mTextNode.clearText();
    mTextNode.setMarkup(false);
    mPlaceholderNode.setMarkup(false);
    refreshVisualState();
    // Bound here and not in setEnabled, so it stays through disabling; onHoverChanged tests the
    // flag itself.
    bindListener<&EVENT_HOVER, &TextInput::onHoverChanged>(*this, EVENT_HOVER_CHANGED, this);
}

TextInput::~TextInput()
{
    // Ending the session still sends an event and moves the cursor, so it comes first, while the
    // members and the tree are whole.
    if (mbEditing)
        stopEditing();
    C::removeFocusListener(this);
    C::killFocus(this);
    C::forgetHoverNode(this);
    mClipView.detachChildren(false, false);
    mClipView.removeFromParent(false);
}

const TextInputStateStyle* TextInput::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

bool TextInput::isWordWrap() const
{
    return const_cast<C::TextNode&>(mTextNode).layout().hasWordWrap();
}

const WString& TextInput::text() const
{
    return const_cast<C::TextNode&>(mTextNode).layout().getText();
}

WString TextInput::placeholderText() const
{
    return const_cast<C::TextNode&>(mPlaceholderNode).layout().getText();
}

float TextInput::lineHeight() const
{
    const uint8_t font = mTextNode.getFont();
    if (font == C::kNoFontSet)
        return 0.0f;
    const C::FontSet* set = C::getFontSet(font);
    return set ? set->mLineAdvance : 0.0f;
}

void TextInput::setEnabled(bool on)
{
    if ((mbEnabled != 0) == on)
        return;
    if (on) {
        Node::setFlag(C::kNodeHittable, true);
        bindListener<&EVENT_MOUSE, &TextInput::onPointerTriggered>(*this, EVENT_MOUSE_LEFT_TRIGGERED, this);
        bindListener<&EVENT_MOUSE, &TextInput::onPointerTriggered>(*this, EVENT_TOUCH_TRIGGERED, this);
        bindListener<&EVENT_FOCUS, &TextInput::onFocusSet>(*this, EVENT_FOCUS_SET, this);
    } else {
        Node::setFlag(C::kNodeHittable, false);
        removeListeners(EVENT_MOUSE_LEFT_TRIGGERED);
        removeListeners(EVENT_TOUCH_TRIGGERED);
        removeListeners(EVENT_FOCUS_SET);
    }
    mbEnabled = on ? 1 : 0;
    refreshVisualState();
}

bool TextInput::onPointerTriggered(C::Event& event)
{
    const auto& pointer = static_cast<const C::PointerEvent&>(event);
    C::setPointerCapture(pointer.mpSource, this);
    beginEditing();
    return false;
}

bool TextInput::onHoverChanged(C::Event&)
{
    if (mbEnabled)
        refreshVisualState();
    return false;
}

bool TextInput::onFocusSet(C::Event& event)
{
    const auto& focus = static_cast<const C::FocusEvent&>(event);
    // The root tells its focus listeners about every node that takes the
    // focus; the one that took it is the event's node.
    if (focus.mpNode == this)
        return false;
    C::killFocus(this);
    endEditing();
    // endEditing returns early without an open session, and then this is the call that updates the
    // placeholder.
    updatePlaceholder();
    return false;
}

void TextInput::setKeyboardActive(bool on)
{
    mpKeyboardClient->setActive(on);
}

void TextInput::beginEditing()
{
    if (mbEditing)
        return;
    // Set before the keyboard is called, so that a callback arriving during the start finds the
    // session open.
    mbEditing = 1;
    setKeyboardActive(true);
    mCursorIndex = text().length();
    mCursor.setShown(true);
    placeCursor(true);
    C::addFocusListener(this);
    refreshVisualState();
}

void TextInput::endEditing()
{
    if (!mbEditing)
        return;
    updatePlaceholder();
    // Cleared before the keyboard and the listeners are called: if one of them leads back here,
    // the test above returns and the event is not sent twice.
    mbEditing = 0;
    setKeyboardActive(false);
    C::Event updated(EVENT_TEXT_UPDATED);
    sendEvent(updated, true);
    // Index 0 also scrolls a text wider than the view back to its beginning.
    mCursorIndex = 0;
    mCursor.setShown(false);
    placeCursor(false);
    C::removeFocusListener(this);
    refreshVisualState();
}

void TextInput::stopEditing()
{
    C::removeFocusListener(this);
    C::killFocus(this);
    endEditing();
}

void TextInput::placeCursor(bool show)
{
    // v is the view's width, tw the text's and e the cursor's distance from the text's start. A
    // text wider than the view is shifted left just enough to bring e to the right edge. With v
    // 100 and tw 140, a cursor at the end gives a shift of -40, one at e 120 gives -20, and one at
    // e 60 leaves the text at 0.
    const Kiv::Math::Vector2 scale = C::getRootScale();
    C::TextLayout& layout = mTextNode.layout();
    const float v = mClipView.mWidth;
    const float tw = layout.getSize().x;
    const uint32_t n = text().length();
    // An index beyond the text (only a caller can set one) counts as its end.
    mCursorIndex = std::min(mCursorIndex, n);
    float e = 0.0f;
    float textX = 0.0f;
    if (mCursorIndex == n) {
        textX = v <= tw ? v - tw : 0.0f;
        e = tw;
    } else if (mCursorIndex > 0) {
        e = layout.getCaretPosition(int32_t(mCursorIndex)).x;
        textX = v <= tw && v < e ? v - e : 0.0f;
    } else {
        e = layout.getCaretPosition(0).x;
    }
    if (mTextNode.mPosition.x != textX || mTextNode.mPosition.y != 0.0f)
        mTextNode.setPosition({textX, 0.0f});
    // The offset is in scaled pixels and stops one cursor width before the right edge. At scale 2
    // with v 100 and a cursor width of 1, e 30 gives 60, while e 140 is held at 198.
    mCursor.setOffset(std::min(scale.x * e, (v - mCursor.mCursorWidth) * scale.x), 0.0f);
    mCursor.setBlink(show);
}

void TextInput::setText(const WString& text, uint32_t, uint32_t cursor)
{
    // Clamped against the new text, which the node does not have yet: three characters with cursor
    // 5 give index 3. The node must take the text before placeCursor measures it.
    mCursorIndex = std::min(cursor, text.length());
    mTextNode.setText(text);
    placeCursor(true);
    updatePlaceholder();
}

void TextInput::setPlaceholder(const WString& text)
{
    mPlaceholderNode.setText(text);
    updatePlaceholder();
}

void TextInput::clearText()
{
    // The widget must be emptied too, since onTextChanged replaces the whole text and could bring
    // the old one back with the next key.
    mpKeyboardClient->clearPlatformText();
    mTextNode.clearText();
    mCursorIndex = 0;
    placeCursor(true);
    updatePlaceholder();
}

void TextInput::updatePlaceholder()
{
    const bool show = text().isEmpty() && !placeholderText().isEmpty();
    mPlaceholderNode.Node::setFlag(C::kNodeActive, show);
}

bool TextInput::isFocused() const
{
    return C::isHoverNode(this);
}

void TextInput::refreshVisualState()
{
    // Disabled outranks error, and editing outranks focus. The error looks are no fixed step from
    // the plain ones: editing goes from 0 to 4, idle from 1 to 5, focused from 3 to 6. mbError is
    // a plain field, so code that changes it calls this afterwards.
    uint8_t state = kStateIdle;
    if (!mbEnabled)
        state = kStateDisabled;
    else if (mbError)
        state = mbEditing ? kStateEditingError : isFocused() ? kStateFocusedError : kStateIdleError;
    else
        state = mbEditing ? kStateEditing : isFocused() ? kStateFocused : kStateIdle;
    setState(state, 1);
}

void TextInput::refreshState()
{
    Image::refreshState();
    const TextInputStateStyle* style = currentInputStyle();
    if (!style)
        return;
    // Replaces a colour given through setColor, which therefore lasts until the next refresh with
    // a style.
    mTextNode.setFontAndColor(style->mText.mFont, style->mText.mTextColour);
    mPlaceholderNode.setFontAndColor(style->mText.mFont, kPlaceholderColor);
    mCursor.setColor(style->mCursorColor);
    if (const float height = lineHeight(); height > 0.0f)
        mCursor.setCursorHeight(height);
}

void TextInput::onSizeChanged(float width, float height)
{
    Image::onSizeChanged(width, height);
    mClipView.setSize(width, height);
    mCursor.setCursorWidth(1.0f);
    mCursor.setCursorHeight(height);
    if (mCursor.isActive())
        placeCursor(true);
}

C::LayoutSize TextInput::sizeHint() const
{
    // The hint asks for no width, however long the text is, and a line height of 19.6 becomes 19.
    if (const float height = lineHeight(); height > 0.0f)
        return {0, uint32_t(height)};
    return Control::sizeHint();
}

} // namespace Kiv::UI
