#pragma once
// The hand-over record between the text field's delegate (main thread) and
// the frame step: the latest text, the cursor and the pending events, all
// under one lock. One exists while the virtual keyboard device does.
#include "KivBase/Text/WString.h"
#include "KivBase/Threads/Mutex.h"

#include <cstdint>

namespace Kiv::Input {

// Pending events, a bit set.
enum TextInputEvent : uint8_t {
    TEXT_EVENT_EDITING_BEGAN = 1,
    TEXT_EVENT_EDITING_ENDED = 2,
    TEXT_EVENT_RETURN_PRESSED = 4,
    TEXT_EVENT_TEXT_CHANGED = 8,
    TEXT_EVENT_VALUE = 16, // never raised by this device
};

constexpr uint8_t kTextEventMask = 0x1F;

struct TextInputState {
    Kiv::Base::WString mText;
    float mValue = 0.0f;
    // Cursor offset of the latest text change, in units from the start.
    uint32_t mSelectionStart = 0;
    uint32_t mSelectionEnd = 0;
    uint8_t mEvents = 0;
    // Non-recursive; guards the fields above.
    Kiv::Base::Mutex mLock;

    // Empty text, no events, value and cursor 0. The caller holds the lock.
    void clearLocked();
};

// The live record, or null while there is no virtual keyboard.
TextInputState* getTextInputState();
void setTextInputState(TextInputState* state);

} // namespace Kiv::Input
