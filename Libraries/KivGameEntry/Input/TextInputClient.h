#pragma once
// The base of every control that takes text through the virtual keyboard.
// The keyboard calls it on the frame thread, once per frame at most for each
// kind of event, in the order of the operations below. Every operation does
// nothing unless a control overrides it.
#include <cstdint>

namespace Kiv::Base {
class WString;
}

namespace Kiv::Input {

class TextInputClient {
public:
    TextInputClient() = default;
    // Detaches itself from the virtual keyboard first, so no event reaches a
    // destroyed client.
    virtual ~TextInputClient();
    TextInputClient(const TextInputClient&) = delete;
    TextInputClient& operator=(const TextInputClient&) = delete;

    virtual void onEditingBegan() {}
    virtual void onEditingEnded(const Kiv::Base::WString& text);
    virtual void onReturnPressed(const Kiv::Base::WString& text);
    // The cursor sits at selectionEnd (== selectionStart).
    virtual void onTextChanged(const Kiv::Base::WString& text, uint32_t selectionStart, uint32_t selectionEnd);
    // Keep the operation order of the interface; the virtual keyboard never
    // calls them.
    virtual void reserved6() {}
    virtual void reserved7() {}
    virtual void onValue(float value);
};

} // namespace Kiv::Input
