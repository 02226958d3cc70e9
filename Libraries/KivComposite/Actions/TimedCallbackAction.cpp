/*
 * Each update runs the TimedAction bookkeeping first and then invokes the callable. The callable
 * receives only the stored argument, not the node; that raw pointer must stay valid while the
 * action runs.
 */
#include "KivComposite/Actions/TimedCallbackAction.h"

#include "KivComposite/Actions/ActionPool.h"

namespace Kiv::Composite {

static_assert(sizeof(TimedCallbackAction) <= ActionPool::kSlotSize);

TimedCallbackAction* TimedCallbackAction::create(const Callable& callable, void* argument, float seconds)
{
    return ActionPool::make<TimedCallbackAction>(callable, argument, seconds);
}

ActionStep TimedCallbackAction::step(Node* node, float dt) { return stepAs(*this, node, dt); }

void TimedCallbackAction::update(Node* node, float dt)
{
    TimedAction::update(node, dt);
    mCallable.invoke(mpArgument);
}

} // namespace Kiv::Composite
