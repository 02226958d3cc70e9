#pragma once
// The keyboard's answers to the input prompts: which key stands for an
// intent. Return, Escape (back and pause) and N are fixed; MOVE follows the
// right movement key; every other intent is an action of the input map's
// table. While it lives it hears the key-map event on the client bus and
// raises its listeners with the event's payload (a pointer to the id of the
// action whose key changed). Frame thread only.
#include "KivBase/Events/Delegate.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"

#include <cstdint>
#include <map>

namespace Kiv::Solvane {

class SolvaneKeyboardIntentProvider : public Kiv::UI::KeyboardIntentProvider {
public:
    // The names its key-map subscription goes by.
    static constexpr const char* kSubscriberName = "SolvaneKeyboardIntentProvider";
    static constexpr const char* kEventUpdateKeyMap = "onUpdateKeyMap";

    SolvaneKeyboardIntentProvider();
    ~SolvaneKeyboardIntentProvider() override;
    SolvaneKeyboardIntentProvider(const SolvaneKeyboardIntentProvider&) = delete;
    SolvaneKeyboardIntentProvider& operator=(const SolvaneKeyboardIntentProvider&) = delete;

    // -1 when no key stands for the intent (or there is no input map).
    int32_t keyForIntent(uint32_t intent) override;
    void setCurrent(bool current) override { mbCurrent = current; }
    bool isCurrent() const { return mbCurrent; }

    // Raised with a pointer to the changed action's id.
    Kiv::Base::DelegateList mListeners;

private:
    static void onUpdateKeyMap(void* self, const uint32_t* actionId);

    std::map<uint32_t, int32_t> mFixedKeys;
    bool mbCurrent = false;
};

} // namespace Kiv::Solvane
