/*
 * Shows a platform text field on the main thread and passes what the user does in it to the
 * current client on the frame thread. Begin, frame, text and end requests point a job at arguments
 * on the caller's stack, which works because runOnMainThread returns only after the job has run.
 * The field's delegate writes into the shared TextInputState under its lock; deliverEvents moves
 * that content out and calls the client with the lock released. The constructor publishes the
 * record before a field can exist, and the destructor takes the field down before freeing it.
 */
#include "KivGameEntry/Input/VirtualKeyboard.h"

#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/MainThreadCall.h"
#include "KivGameEntry/Input/TextInputClient.h"
#include "KivGameEntry/Input/TextInputState.h"
#include "KivGameEntry/Input/VirtualKeyboardDelegate.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/VirtualTextField.h"

#include <climits>
#include <cmath>

namespace Kiv::Input {

using Kiv::Base::WString;
using Kiv::Platform::CGRect;
using Kiv::Platform::VirtualTextField;

namespace {

constexpr double kFieldHeight = 50.0;
// Starting margins only: when the keyboard appears, the delegate resizes both to the safe area
// insets and the field's height.
constexpr double kMarginWidth = 5.0;
constexpr double kMarginHeight = 20.0;
constexpr double kCornerRadius = 2.0;

// The field shown and its delegate; at most one of each. Main thread only.
VirtualTextField* gpField = nullptr;
VirtualKeyboardDelegate* gpDelegate = nullptr;

// Borrows both strings, so it is valid only while the begin call that filled it is still waiting
// for its job.
struct FieldOptions {
    const WString* mpPlaceholder;
    uint32_t mMaxLength;
    uint32_t mKeyboardType;
    bool mbSecure;
    const WString* mpInitialText;
    uint16_t mOptionFlags;
};

Kiv::Platform::UIKeyboardType platformKeyboardType(uint32_t type, Kiv::Platform::UIKeyboardType current) {
    switch (type) {
    case TEXT_KEYBOARD_DEFAULT: return Kiv::Platform::kUIKeyboardTypeDefault;
    case TEXT_KEYBOARD_EMAIL: return Kiv::Platform::kUIKeyboardTypeEmailAddress;
    case TEXT_KEYBOARD_ASCII: return Kiv::Platform::kUIKeyboardTypeASCIICapable;
    default: return current;
    }
}

// Main thread.
void tearDownField() {
    if (gpField == nullptr) {
        return;
    }
    // Focus is given up while the delegate is still attached, so the end of editing can still be
    // recorded. The delegate is detached before it is deleted, so the field never points at a
    // freed one.
    gpField->resignFirstResponder();
    gpField->removeFromSuperview();
    gpField->setDelegate(nullptr);
    delete gpDelegate;
    delete gpField;
    gpDelegate = nullptr;
    gpField = nullptr;
}

// Main thread.
void setUpField(const FieldOptions& options) {
    // Drops what an earlier field left behind, so the new client does not receive old text or
    // events. The lock is released at the end of this block, because the delegate takes the same
    // non-recursive lock when editing begins below.
    if (TextInputState* state = getTextInputState()) {
        Kiv::Base::ScopedLock lock(state->mLock);
        state->clearLocked();
    }

    const CGRect screen = Kiv::Platform::UIScreen::mainBounds();
    // The top edge lies at the screen's bottom, so the field starts out of view until the keyboard
    // notification or setFieldFrame moves it.
    auto* field = new VirtualTextField(CGRect{0.0, screen.mHeight, screen.mWidth, kFieldHeight});
    auto* delegate = new VirtualKeyboardDelegate();
    // Without the cap, a limit such as 3,000,000,000 would turn negative in the cast, and the
    // delegate treats a limit below 1 as room for no characters.
    delegate->setMaxCharacters(options.mMaxLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(options.mMaxLength));
    delegate->setTextField(field);
    field->setDelegate(delegate);
    gpField = field;
    gpDelegate = delegate;

    // Any set bit in a byte turns its option on: 0x0100 gives no autocorrection but a return key
    // that works on an empty field.
    const bool autocorrect = (options.mOptionFlags & 0x00FF) != 0;
    const bool allowEmptyReturn = (options.mOptionFlags & 0xFF00) != 0;
    field->setPlaceholder(options.mpPlaceholder->str().c_str());
    field->setTextAlignment(Kiv::Platform::kUITextAlignmentLeft);
    field->setBorderStyle(Kiv::Platform::kUITextBorderStyleRoundedRect);
    field->layer().mBackgroundColor = Kiv::Platform::UIColor::white();
    field->layer().mBorderWidth = 0.0;
    field->layer().mCornerRadius = kCornerRadius;
    field->setAutocorrectionType(autocorrect ? Kiv::Platform::kUITextAutocorrectionTypeDefault
                                             : Kiv::Platform::kUITextAutocorrectionTypeNo);
    field->setAutocapitalizationType(Kiv::Platform::kUITextAutocapitalizationTypeNone);
    field->setKeyboardAppearance(Kiv::Platform::kUIKeyboardAppearanceDefault);
    field->setReturnKeyType(Kiv::Platform::kUIReturnKeyDone);
    field->setText(options.mpInitialText->str().c_str());
    field->setAdjustsFontSizeToFitWidth(true);
    field->setSecureTextEntry(options.mbSecure);
    field->setKeyboardType(platformKeyboardType(options.mKeyboardType, field->keyboardType()));
    field->reloadInputViews();
    field->setEnablesReturnKeyAutomatically(!allowEmptyReturn);
    field->leftView() = Kiv::Platform::MarginView{true, CGRect{0.0, 0.0, kMarginWidth, kMarginHeight}};
    field->setLeftViewMode(Kiv::Platform::kUITextFieldViewModeAlways);
    field->rightView() = Kiv::Platform::MarginView{true, CGRect{0.0, 0.0, kMarginWidth, kMarginHeight}};
    field->setRightViewMode(Kiv::Platform::kUITextFieldViewModeAlways);

    field->addToView(Kiv::Platform::RootView::shared());
    // Focus comes last, when the delegate, the options and the parent view are all in place for
    // the callbacks it sets off.
    field->becomeFirstResponder();
}

void replaceFieldJob(void* argument) {
    tearDownField();
    setUpField(*static_cast<const FieldOptions*>(argument));
}

// A field already shown keeps its text and options; those of the new request are then not used.
void setUpUnlessShownJob(void* argument) {
    if (gpField == nullptr) {
        setUpField(*static_cast<const FieldOptions*>(argument));
    }
}

struct FrameRequest {
    double mX, mY, mWidth, mHeight;
    bool mbInPoints;
};

void setFrameJob(void* argument) {
    if (gpField == nullptr) {
        return;
    }
    FrameRequest request = *static_cast<const FrameRequest*>(argument);
    if (request.mWidth == 0.0 && request.mHeight == 0.0) {
        gpField->setFrame(CGRect{0.0, 0.0, 1.0, 1.0});
        return;
    }
    if (!request.mbInPoints) {
        // With a native scale of 3 and a content scale of 1, a width of 100 pixels becomes 33.33
        // and is set as 33 points. A divisor of 0 leaves the values undivided.
        const double divisor =
            Kiv::Platform::UIScreen::mainNativeScale() * Kiv::Platform::RootView::shared().contentScale();
        if (divisor > 0.0) {
            request.mX /= divisor;
            request.mY /= divisor;
            request.mWidth /= divisor;
            request.mHeight /= divisor;
        }
    }
    gpField->setFrame(CGRect{std::trunc(request.mX), std::trunc(request.mY), std::trunc(request.mWidth),
                             std::trunc(request.mHeight)});
}

struct EndRequest {
    WString* mpOutText;
};

void endJob(void* argument) {
    const EndRequest& request = *static_cast<const EndRequest*>(argument);
    // The text has to be read before the teardown, which deletes the field.
    if (request.mpOutText != nullptr) {
        if (gpField != nullptr) {
            request.mpOutText->assign(gpField->text().c_str());
        } else {
            request.mpOutText->clear();
        }
    }
    tearDownField();
}

void setTextJob(void* argument) {
    if (gpField != nullptr) {
        gpField->setText(static_cast<const Kiv::Base::String*>(argument)->c_str());
    }
}

} // namespace

VirtualKeyboard::VirtualKeyboard() {
    auto* state = new TextInputState();
    // The lock is made ready before the record is published, since whoever gets the record may
    // lock it at once.
    state->mLock.init(false);
    setTextInputState(state);
}

VirtualKeyboard::~VirtualKeyboard() {
    mpClient = nullptr;
    // Skips the trip to the main thread when no begin is outstanding. Otherwise the field and its
    // delegate go first, then the record is unpublished, and only then freed.
    if (mbFieldRequested) {
        EndRequest request{nullptr};
        runOnMainThread(&endJob, &request);
    }
    TextInputState* state = getTextInputState();
    setTextInputState(nullptr);
    if (state != nullptr) {
        state->mLock.destroy();
        delete state;
    }
}

void VirtualKeyboard::deliverEvents() {
    TextInputState* state = getTextInputState();
    if (state == nullptr) {
        return;
    }
    uint8_t events = 0;
    {
        // The lock covers only the copy and the reset. A client may start a new input from its
        // handler, and setUpField then takes this same lock on the main thread while this thread
        // waits, which would deadlock if it were still held. Changes between two frames merge:
        // typing "a" and then "b" gives one call with "ab".
        Kiv::Base::ScopedLock lock(state->mLock);
        events = state->mEvents & kTextEventMask;
        if (events != 0) {
            mSnapshotText = state->mText;
            mSnapshotValue = state->mValue;
            mSnapshotSelectionStart = state->mSelectionStart;
            mSnapshotSelectionEnd = state->mSelectionEnd;
            state->mText.clear();
            state->mEvents &= static_cast<uint8_t>(~kTextEventMask);
            state->mValue = 0.0f;
            state->mSelectionStart = 0;
            state->mSelectionEnd = 0;
        }
    }
    if (events == 0) {
        return;
    }
    // A call may end the input or switch clients; the client is read again
    // before each call.
    if ((events & TEXT_EVENT_EDITING_BEGAN) && mpClient != nullptr) {
        mpClient->onEditingBegan();
    }
    if ((events & TEXT_EVENT_EDITING_ENDED) && mpClient != nullptr) {
        mpClient->onEditingEnded(mSnapshotText);
    }
    if ((events & TEXT_EVENT_RETURN_PRESSED) && mpClient != nullptr) {
        mpClient->onReturnPressed(mSnapshotText);
    }
    if ((events & TEXT_EVENT_TEXT_CHANGED) && mpClient != nullptr) {
        mpClient->onTextChanged(mSnapshotText, mSnapshotSelectionStart, mSnapshotSelectionEnd);
    }
    if ((events & TEXT_EVENT_VALUE) && mpClient != nullptr) {
        mpClient->onValue(mSnapshotValue);
    }
}

void VirtualKeyboard::beginTextInput(TextInputClient* client) {
    mpClient = client;
    mbFieldRequested = true;
    const WString empty;
    // The zero flags mean no autocorrection and a return key that needs text.
    FieldOptions options{&empty, kDefaultTextMaxLength, TEXT_KEYBOARD_DEFAULT, false, &empty, 0};
    runOnMainThread(&replaceFieldJob, &options);
}

void VirtualKeyboard::beginTextInputWithOptions(TextInputClient* client, const WString& placeholder,
                                                uint32_t maxLength, uint32_t keyboardType, bool secure, uint32_t,
                                                const WString& initialText, uint16_t optionFlags) {
    mpClient = client;
    mbFieldRequested = true;
    FieldOptions options{&placeholder, maxLength, keyboardType, secure, &initialText, optionFlags};
    if (isMainThread()) {
        replaceFieldJob(&options);
    } else {
        runOnMainThread(&setUpUnlessShownJob, &options);
    }
}

void VirtualKeyboard::setFieldFrame(float x, float y, float width, float height, bool inPoints) {
    FrameRequest request{x, y, width, height, inPoints};
    runOnMainThread(&setFrameJob, &request);
}

void VirtualKeyboard::endTextInput(WString* outText) {
    EndRequest request{outText};
    runOnMainThread(&endJob, &request);
    // Cleared after the job, so events recorded during the teardown find no client at the next
    // deliverEvents, or are wiped when a new field is set up.
    mpClient = nullptr;
    mbFieldRequested = false;
}

void VirtualKeyboard::detachClient(TextInputClient* client) {
    // Only the pointer is dropped; the field stays shown until an end, a replacing begin or the
    // destructor takes it down.
    if (client == nullptr || client == mpClient) {
        mpClient = nullptr;
    }
}

void VirtualKeyboard::setText(TextInputClient* client, const WString& text) {
    if (client == nullptr || client != mpClient) {
        return;
    }
    // Converted here, on the calling thread; the local string lives until the synchronous job has
    // copied or used it.
    Kiv::Base::String utf8 = text.str();
    runOnMainThread(&setTextJob, &utf8);
}

void VirtualKeyboard::clearText(TextInputClient* client) {
    setText(client, WString());
}

VirtualKeyboard* getVirtualKeyboard() {
    return gInputDevices.mpVirtualKeyboard;
}

void beginTextInputWithOptions(TextInputClient* client, const WString& placeholder, uint32_t maxLength,
                               uint32_t keyboardType, bool secure, uint32_t ignored, const WString& initialText,
                               bool autocorrect, bool allowEmptyReturn) {
    if (VirtualKeyboard* keyboard = getVirtualKeyboard()) {
        // Both options together give 0x0101, which setUpField splits again by byte.
        const uint16_t flags = static_cast<uint16_t>((autocorrect ? kTextOptionAutocorrect : 0) |
                                                     (allowEmptyReturn ? kTextOptionAllowEmptyReturn : 0));
        keyboard->beginTextInputWithOptions(client, placeholder, maxLength, keyboardType, secure, ignored,
                                            initialText, flags);
    }
}

void endTextInput(WString* outText) {
    if (VirtualKeyboard* keyboard = getVirtualKeyboard()) {
        keyboard->endTextInput(outText);
    }
}

void clearText(TextInputClient* client) {
    if (VirtualKeyboard* keyboard = getVirtualKeyboard()) {
        keyboard->clearText(client);
    }
}

} // namespace Kiv::Input
