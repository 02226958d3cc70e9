#include "KivGameEntry/Input/TextInputState.h"

#include <atomic>

namespace Kiv::Input {

namespace {
// Set and cleared with the device (start-up and shutdown); read by the
// delegate on the main thread and by the frame step.
std::atomic<TextInputState*> gState{nullptr};
} // namespace

void TextInputState::clearLocked() {
    mText.clear();
    mEvents = 0;
    mValue = 0.0f;
    mSelectionStart = 0;
    mSelectionEnd = 0;
}

TextInputState* getTextInputState() {
    return gState.load(std::memory_order_acquire);
}

void setTextInputState(TextInputState* state) {
    gState.store(state, std::memory_order_release);
}

} // namespace Kiv::Input
