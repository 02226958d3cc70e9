/*
 * Supplies the empty default handlers and the destructor, which asks the keyboard to drop this
 * client; a client that is not the current one leaves the keyboard's session alone.
 */
#include "KivGameEntry/Input/TextInputClient.h"

#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/VirtualKeyboard.h"

namespace Kiv::Input {

TextInputClient::~TextInputClient() {
    if (VirtualKeyboard* keyboard = gInputDevices.mpVirtualKeyboard) {
        keyboard->detachClient(this);
    }
}

void TextInputClient::onEditingEnded(const Kiv::Base::WString&) {}

void TextInputClient::onReturnPressed(const Kiv::Base::WString&) {}

void TextInputClient::onTextChanged(const Kiv::Base::WString&, uint32_t, uint32_t) {}

void TextInputClient::onValue(float) {}

} // namespace Kiv::Input
