#pragma once
// A timed action that calls a stored callable with a stored argument at every
// update for its duration, the update that reaches the end included. Taken
// from the action pool like every node action; the factory answers null when
// no slot is free.
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Scheduler/Callable.h"

namespace Kiv::Composite {

class TimedCallbackAction : public TimedAction {
public:
    static TimedCallbackAction* create(const Callable& callable, void* argument, float seconds);
    TimedCallbackAction(const Callable& callable, void* argument, float seconds)
        : TimedAction(nullptr, seconds), mCallable(callable), mpArgument(argument)
    {
    }
    void update(Node* node, float dt) override;
    ActionStep step(Node* node, float dt) override;

private:
    Callable mCallable;
    void* mpArgument = nullptr;
};

} // namespace Kiv::Composite
