#pragma once
// Text entry through the system's on-screen keyboard. While a control (the
// current client) wants text, the device keeps a platform text field with
// the keyboard focus just above the keyboard; the field's delegate records
// what the user does, and the frame step hands it to the client. All work on
// the field runs on the main thread: called there it runs at once, from any
// other thread it is a synchronous job of the main queue. The client is
// managed on the frame thread.
#include "KivBase/Text/WString.h"

#include <cstdint>

namespace Kiv::Input {

class TextInputClient;

// Keyboard types of a field; other values keep the field's default.
enum TextKeyboardType : uint32_t {
    TEXT_KEYBOARD_DEFAULT = 0,
    TEXT_KEYBOARD_EMAIL = 1,
    TEXT_KEYBOARD_ASCII = 2,
};

// The low byte asks for autocorrection; the high byte keeps the return key
// working while the field is empty.
constexpr uint16_t kTextOptionAutocorrect = 0x0001;
constexpr uint16_t kTextOptionAllowEmptyReturn = 0x0100;

// What beginTextInput uses.
constexpr uint32_t kDefaultTextMaxLength = 2048;

class VirtualKeyboard {
public:
    // Creates the hand-over record.
    VirtualKeyboard();
    // Takes down a field that a begin may have left shown (on the main
    // thread, as every field operation), then frees the record.
    virtual ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // The frame step: takes the events gathered since the last frame and
    // calls the client in the fixed order began, ended, return, changed,
    // value; stops as soon as a call leaves no client.
    virtual void deliverEvents();
    // Does nothing.
    virtual void reset() {}
    // The client becomes current; a new field with the default options
    // (no placeholder, 2,048 units, default keyboard, not secure, no text,
    // no autocorrection, return needs text) replaces any field shown.
    virtual void beginTextInput(TextInputClient* client);
    // The client becomes current. On the main thread a new field replaces
    // any field shown; from another thread a field is made only when none is
    // shown. `ignored` has no meaning here.
    virtual void beginTextInputWithOptions(TextInputClient* client, const Kiv::Base::WString& placeholder,
                                           uint32_t maxLength, uint32_t keyboardType, bool secure, uint32_t ignored,
                                           const Kiv::Base::WString& initialText, uint16_t optionFlags);
    // Moves the field. A size of (0, 0) parks it at (0, 0) with size 1 x 1;
    // otherwise values not in points are in the engine's pixels and are
    // divided by the screen's native scale times the content scale. Each
    // value is truncated to an integer. Nothing without a field.
    virtual void setFieldFrame(float x, float y, float width, float height, bool inPoints);
    // With out text: the field's text (empty without a field). Then the field
    // is taken down and the client is cleared.
    virtual void endTextInput(Kiv::Base::WString* outText);
    // A null client or the current one clears the current client.
    virtual void detachClient(TextInputClient* client);
    // The field's text becomes `text`; only for the current client while a
    // field is shown.
    virtual void setText(TextInputClient* client, const Kiv::Base::WString& text);
    virtual void clearText(TextInputClient* client);

    TextInputClient* getClient() const { return mpClient; }

private:
    TextInputClient* mpClient = nullptr;
    // A begin ran since the last end, so a field may be shown.
    bool mbFieldRequested = false;
    // What deliverEvents took from the record.
    Kiv::Base::WString mSnapshotText;
    float mSnapshotValue = 0.0f;
    uint32_t mSnapshotSelectionStart = 0;
    uint32_t mSnapshotSelectionEnd = 0;
};

// The live device, or null.
VirtualKeyboard* getVirtualKeyboard();

// Forwarded to the device when it exists; the two flags are packed into the
// option flags.
void beginTextInputWithOptions(TextInputClient* client, const Kiv::Base::WString& placeholder, uint32_t maxLength,
                               uint32_t keyboardType, bool secure, uint32_t ignored,
                               const Kiv::Base::WString& initialText, bool autocorrect, bool allowEmptyReturn);
void endTextInput(Kiv::Base::WString* outText);
void clearText(TextInputClient* client);

} // namespace Kiv::Input
