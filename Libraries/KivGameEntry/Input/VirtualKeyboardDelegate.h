#pragma once
// The text field's delegate: writes what the user does with the field into
// the hand-over record, keeps the text within its maximum length and moves
// the field on top of the on-screen keyboard when the keyboard appears.
// Observes the text-change and keyboard-will-show notifications from its
// creation to its destruction. Main thread only.
#include "Platform/UIKit/VirtualTextField.h"

#include <cstdint>

namespace Kiv::Platform {
struct NSNotification;
}

namespace Kiv::Input {

class VirtualKeyboardDelegate : public Kiv::Platform::VirtualTextFieldDelegate {
public:
    VirtualKeyboardDelegate();
    ~VirtualKeyboardDelegate() override;
    VirtualKeyboardDelegate(const VirtualKeyboardDelegate&) = delete;
    VirtualKeyboardDelegate& operator=(const VirtualKeyboardDelegate&) = delete;

    // Maximum text length in units; negative counts as 0.
    int32_t getMaxCharacters() const { return mMaxCharacters; }
    void setMaxCharacters(int32_t maxCharacters) { mMaxCharacters = maxCharacters; }
    // The field that keyboardWillShow places.
    void setTextField(Kiv::Platform::VirtualTextField* field) { mpField = field; }

    void textFieldDidBeginEditing(Kiv::Platform::VirtualTextField& field) override;
    void textFieldDidEndEditing(Kiv::Platform::VirtualTextField& field) override;
    // Records the return key and answers false.
    bool textFieldShouldReturn(Kiv::Platform::VirtualTextField& field) override;
    // The notification's object is the field that changed.
    void textFieldDidChange(const Kiv::Platform::NSNotification& notification);
    void keyboardWillShow(const Kiv::Platform::NSNotification& notification);

private:
    static void onTextDidChange(void* observer, const Kiv::Platform::NSNotification& notification);
    static void onKeyboardWillShow(void* observer, const Kiv::Platform::NSNotification& notification);

    int32_t mMaxCharacters = 0;
    Kiv::Platform::VirtualTextField* mpField = nullptr;
};

} // namespace Kiv::Input
