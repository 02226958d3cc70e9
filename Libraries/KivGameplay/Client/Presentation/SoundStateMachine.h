#pragma once
// The small state machine the sound components run on: a table of states,
// each with an id, enter, update and exit actions of the owner and the mask
// of the state indices it may change to. The current state index, the
// pending one (the state being entered while a change runs) and the number
// of states share one 16-bit word, 5 bits each; 31 marks none.
#include <cstdint>

namespace Kiv::Gameplay {

class SoundStateMachine {
public:
    // An action of the owner; null does nothing.
    using Action = void (*)(void* owner);
    struct State {
        uint32_t mId;
        Action mpEnter;
        Action mpUpdate;
        Action mpExit;
        uint32_t mAllowed; // bit i: may change to the state at index i
    };

    static constexpr uint32_t kNone = 31;
    static constexpr uint32_t kMaxStates = 31;

    SoundStateMachine() = default;
    // The table stays the caller's; at most kMaxStates states are used.
    SoundStateMachine(void* owner, const State* states, uint32_t count);

    // Changes to the state of the id: nothing for an unknown id, the current
    // state, or a change the current state's mask does not allow; otherwise
    // the current state's exit, then the new state's enter. With no current
    // state any state may be entered. False when nothing changed.
    bool changeTo(uint32_t id);
    // Whether changeTo(id) would change the state now.
    bool mayChangeTo(uint32_t id) const;
    // Runs the current state's update.
    void update();
    // Runs the current state's exit and leaves the machine without a state.
    void tearDown();

    // The current state's id, or kNone.
    uint32_t currentId() const;
    uint32_t currentIndex() const { return mWord & 0x1f; }
    uint32_t pendingIndex() const { return (mWord >> 5) & 0x1f; }
    uint32_t stateCount() const { return (mWord >> 10) & 0x1f; }

private:
    uint32_t indexOf(uint32_t id) const;
    void setCurrent(uint32_t index) { mWord = uint16_t((mWord & ~0x1fu) | index); }
    void setPending(uint32_t index) { mWord = uint16_t((mWord & ~(0x1fu << 5)) | index << 5); }
    void run(Action action) const
    {
        if (action)
            action(mpOwner);
    }

    const State* mpStates = nullptr;
    void* mpOwner = nullptr;
    uint16_t mWord = uint16_t(kNone | kNone << 5);
};

} // namespace Kiv::Gameplay
