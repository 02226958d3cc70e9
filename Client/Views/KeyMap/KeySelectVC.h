#pragma once
// The key prompt of the key-map editor: it shows the current key of one
// intent, watches the keyboard every update pass while it exists, refuses
// the reserved keys with a warning and captures the first accepted key that
// goes down. "OnComplete" tells its listeners the intent and the captured
// key (-1 when none was captured) and dismisses the prompt; any other
// dismissal tells nobody. Shown as ScreenPopup<KeySelectVC>. Frame thread
// only.
#include "Client/Modules/Controls/ActionBindingList.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <vector>

namespace Kiv::Composite {
class Event;
class Updater;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class KeySelectVC : public Kiv::UI::ViewController, public Kiv::UI::ActionBindingList {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/Settings/KeySelect.xaml";
    static constexpr uint32_t kPromptText = 0xD9DD6034u;
    static constexpr uint32_t kReservedKeyText = 0x3E9472FFu;
    // The codes of the input system's key table.
    static constexpr uint32_t kLastKeyCode = 105;
    static constexpr int32_t kNoKey = -1;

    // Called with its object, the intent and the key.
    struct Listener {
        void* mpObject = nullptr;
        void* mpData = nullptr;
        void (*mpCallback)(void* object, const uint32_t* intent, const int32_t* key) = nullptr;
        bool operator==(const Listener& other) const
        {
            return mpObject == other.mpObject && mpData == other.mpData && mpCallback == other.mpCallback;
        }
    };

    KeySelectVC();
    ~KeySelectVC() override;

    // Escape, Caps Lock, Return, Delete, Home, End, the four arrows and
    // Break.
    static bool isReservedKey(uint32_t code);

    // A new intent is stored and its current key shown; the same intent
    // changes nothing.
    void setIntent(uint32_t intent);
    // "Key" shows the intent's current key again (nothing for intent 0).
    void refresh();
    // Appends the listener unless that very listener is there already.
    void addListener(const Listener& listener);
    // The capture of one pass: the lowest accepted key code that went down
    // in this frame, unless a key is captured already.
    void update(float seconds);
    // Tells every listener (a copy of the list) and dismisses the prompt.
    void onComplete();

    uint32_t intent() const { return mIntent; }
    bool isCaptured() const { return mbCaptured; }
    int32_t key() const { return mKey; }
    const std::vector<Listener>& listeners() const { return mListeners; }

protected:
    void onAfterReload() override;

private:
    class Watch;
    void bindHandlers();
    void onCompleteEvent(Kiv::Composite::Event& event, uint64_t userValue);
    void showKey(int32_t key);
    void showPrompt(const Kiv::Base::WString& text);

    std::vector<Listener> mListeners;
    Kiv::Composite::Updater* mpWatch = nullptr;
    uint32_t mIntent = 0;
    bool mbCaptured = false;
    int32_t mKey = kNoKey;
};

} // namespace Kiv::Solvane
