/*
 * Steps an owner through a caller-supplied table of states, addressed by index. A change is
 * checked against the current state's mask, then runs the exit action, switches the index and runs
 * the enter action. Updates and teardown act on whichever state is current.
 */
#include "KivGameplay/Client/Presentation/SoundStateMachine.h"

namespace Kiv::Gameplay {

SoundStateMachine::SoundStateMachine(void* owner, const State* states, uint32_t count)
    : mpStates(states), mpOwner(owner)
{
    if (!states)
        count = 0;
    // A larger count would overflow its 5 bits, and index 31 would read as none.
    if (count > kMaxStates)
        count = kMaxStates;
    mWord = uint16_t(kNone | kNone << 5 | count << 10);
}

uint32_t SoundStateMachine::indexOf(uint32_t id) const
{
    for (uint32_t i = 0; i < stateCount(); ++i)
        if (mpStates[i].mId == id)
            return i;
    return kNone;
}

bool SoundStateMachine::mayChangeTo(uint32_t id) const
{
    const uint32_t next = indexOf(id);
    if (next == kNone)
        return false;
    const uint32_t current = currentIndex();
    if (current == kNone)
        return true;
    return next != current && (mpStates[current].mAllowed >> next & 1u) != 0;
}

bool SoundStateMachine::changeTo(uint32_t id)
{
    if (!mayChangeTo(id))
        return false;
    const uint32_t next = indexOf(id);
    const uint32_t current = currentIndex();
    setPending(next);
    if (current != kNone)
        run(mpStates[current].mpExit);
    // Exit still saw the old state as current; enter sees the new one with nothing pending.
    setCurrent(next);
    setPending(kNone);
    // The enter action may change the state again (a start that fails).
    run(mpStates[next].mpEnter);
    return true;
}

void SoundStateMachine::update()
{
    const uint32_t current = currentIndex();
    if (current != kNone)
        run(mpStates[current].mpUpdate);
}

void SoundStateMachine::tearDown()
{
    const uint32_t current = currentIndex();
    // Cleared first, so the exit action finds no current state and a repeated call runs nothing.
    setCurrent(kNone);
    setPending(kNone);
    if (current != kNone)
        run(mpStates[current].mpExit);
}

uint32_t SoundStateMachine::currentId() const
{
    const uint32_t current = currentIndex();
    return current == kNone ? kNone : mpStates[current].mId;
}

} // namespace Kiv::Gameplay
