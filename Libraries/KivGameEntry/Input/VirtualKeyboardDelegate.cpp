#include "KivGameEntry/Input/VirtualKeyboardDelegate.h"

#include "KivBase/Text/WString.h"
#include "KivGameEntry/Input/TextInputState.h"
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/RootView.h"

#include <cmath>
#include <string>

namespace Kiv::Input {

using Kiv::Platform::CGRect;
using Kiv::Platform::NSNotification;
using Kiv::Platform::NSNotificationCenter;
using Kiv::Platform::VirtualTextField;

namespace {

// The first `count` characters of valid UTF-8 text. Each character is one
// unit of the wide text, so this is the text that the first `count` units
// stand for, characters beyond the wide text's range included.
std::string firstCharacters(const std::string& text, uint32_t count) {
    uint32_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

// How many characters of valid UTF-8 text lie before a UTF-16 offset, so the
// cursor counts the units of the wide text it is reported with (characters
// beyond U+FFFF take two UTF-16 units but one wide unit).
uint32_t charactersBefore(const std::string& text, uint32_t utf16Offset) {
    uint32_t characters = 0;
    uint32_t units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        units += byte >= 0xF0 ? 2 : 1;
        if (units > utf16Offset) {
            break;
        }
        ++characters;
    }
    return characters;
}

// Records an event with the field's text, under the lock.
void recordWithText(VirtualTextField& field, uint8_t event) {
    TextInputState* state = getTextInputState();
    if (state == nullptr) {
        return;
    }
    Kiv::Base::WString text(field.text().c_str());
    Kiv::Base::ScopedLock lock(state->mLock);
    state->mEvents |= event;
    state->mText = text;
}

} // namespace

VirtualKeyboardDelegate::VirtualKeyboardDelegate() {
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, &VirtualKeyboardDelegate::onKeyboardWillShow, Kiv::Platform::kUIKeyboardWillShowNotification);
    center.addObserver(this, &VirtualKeyboardDelegate::onTextDidChange,
                       Kiv::Platform::kUITextFieldTextDidChangeNotification);
}

VirtualKeyboardDelegate::~VirtualKeyboardDelegate() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void VirtualKeyboardDelegate::textFieldDidBeginEditing(VirtualTextField&) {
    TextInputState* state = getTextInputState();
    if (state == nullptr) {
        return;
    }
    Kiv::Base::ScopedLock lock(state->mLock);
    state->mEvents |= TEXT_EVENT_EDITING_BEGAN;
}

void VirtualKeyboardDelegate::textFieldDidEndEditing(VirtualTextField& field) {
    recordWithText(field, TEXT_EVENT_EDITING_ENDED);
}

bool VirtualKeyboardDelegate::textFieldShouldReturn(VirtualTextField& field) {
    recordWithText(field, TEXT_EVENT_RETURN_PRESSED);
    return false;
}

void VirtualKeyboardDelegate::textFieldDidChange(const NSNotification& notification) {
    auto* field = static_cast<VirtualTextField*>(const_cast<void*>(notification.mpObject));
    TextInputState* state = getTextInputState();
    if (field == nullptr || state == nullptr) {
        return;
    }
    Kiv::Base::WString text(field->text().c_str());
    const uint32_t maximum = mMaxCharacters > 0 ? static_cast<uint32_t>(mMaxCharacters) : 0;
    if (text.length() > maximum) {
        const std::string kept = firstCharacters(field->text(), maximum);
        field->setText(kept.c_str());
        text.assign(kept.c_str());
    }
    uint32_t cursor = 0;
    if (field->hasSelectedTextRange()) {
        cursor = charactersBefore(field->text(), field->selectedRangeEndOffset());
        cursor = cursor < text.length() ? cursor : text.length();
    }

    Kiv::Base::ScopedLock lock(state->mLock);
    state->mEvents |= TEXT_EVENT_TEXT_CHANGED;
    state->mText = text;
    state->mSelectionStart = cursor;
    state->mSelectionEnd = cursor;
}

void VirtualKeyboardDelegate::keyboardWillShow(const NSNotification& notification) {
    const auto* keyboard = static_cast<const CGRect*>(notification.value(Kiv::Platform::kUIKeyboardFrameEndUserInfoKey));
    if (keyboard == nullptr || mpField == nullptr) {
        return;
    }
    // The frame comes in the screen's fixed coordinates. This delegate's own
    // view is never placed in a window, so it offers no conversion and the
    // frame is used as it is.
    const double height = std::trunc(mpField->frame().mHeight);
    const Kiv::Platform::UIEdgeInsets insets = Kiv::Platform::RootView::shared().safeAreaInsets();
    mpField->leftView().mFrame = CGRect{0.0, 0.0, insets.mLeft, height};
    mpField->rightView().mFrame = CGRect{0.0, 0.0, insets.mRight, height};
    mpField->setFrame(CGRect{keyboard->mX, keyboard->mY - height, keyboard->mWidth, height});
}

void VirtualKeyboardDelegate::onTextDidChange(void* observer, const NSNotification& notification) {
    static_cast<VirtualKeyboardDelegate*>(observer)->textFieldDidChange(notification);
}

void VirtualKeyboardDelegate::onKeyboardWillShow(void* observer, const NSNotification& notification) {
    static_cast<VirtualKeyboardDelegate*>(observer)->keyboardWillShow(notification);
}

} // namespace Kiv::Input
