/*
 * Runs several actions as one by owning their chains and driving them from the container's update.
 * A sequence walks mpCurrent along its children and counts the passes, while a spawn advances two
 * chains independently. The builders nest further spawns in the rest branch to run more than two
 * actions together. Actions given to a builder are either linked into a container or released, so
 * the caller gives up ownership in both cases.
 */
#include "KivComposite/Actions/ContainerActions.h"

#include "KivComposite/Actions/ActionPool.h"

namespace Kiv::Composite {

static_assert(sizeof(SequenceAction) <= ActionPool::kSlotSize);
static_assert(sizeof(SpawnAction) <= ActionPool::kSlotSize);

namespace {

void resetChain(Action* first)
{
    for (Action* action = first; action; action = action->getNext())
        action->reset();
}

// Updates a branch's current action and moves on when it finished.
void updateBranch(Action*& current, Node* node, float dt)
{
    if (!current)
        return;
    current->update(node, dt);
    // A branch moves on by at most one action per update, unlike a sequence, which can run several
    // instant children in one.
    if (current->isFinished())
        current = current->getNext();
}

void releaseAll(Action* const* actions, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Action::release(actions[i]);
}

} // namespace

SequenceAction* SequenceAction::create() { return ActionPool::make<SequenceAction>(); }

SequenceAction::~SequenceAction() { Action::releaseChain(mpFirst); }

void SequenceAction::update(Node* node, float dt)
{
    if (!mpCurrent)
        return;
    for (;;) {
        const ActionStep step = mpCurrent->step(node, dt);
        const bool wasFinished = step.mbWasFinished;
        // A child still running (or one that made itself unfinished) ends
        // this update.
        if (!step.mbFinished)
            return;
        mpCurrent = mpCurrent->getNext();
        if (!mpCurrent)
            break;
        // Only a child that was already finished before its step, such as an instant one, lets the
        // next child run in this update. A timed child that finishes here leaves the next one for
        // the following update, and its unused dt is not carried over.
        if (!wasFinished)
            return;
    }
    ++mIterations;
    // With a repeat count of 2, the first pass gives 1 < 2 and restarts, and the second gives 2
    // and leaves mpCurrent null, which means finished. A count of 0 still plays once. The new pass
    // starts at the next update.
    if (mRepeatCount == -1 || mIterations < mRepeatCount) {
        resetChain(mpFirst);
        mpCurrent = mpFirst;
    }
}

void SequenceAction::reset()
{
    resetChain(mpFirst);
    mpCurrent = mpFirst;
    mIterations = 0;
}

SequenceAction* makeSequence(SequenceAction* sequence, std::initializer_list<Action*> actions)
{
    return makeSequenceFromArray(sequence, actions.begin(), uint32_t(actions.size()));
}

SequenceAction* makeSequenceFromArray(SequenceAction* sequence, Action* const* actions, uint32_t count)
{
    if (!actions)
        count = 0;
    if (!sequence) {
        // The members would otherwise stay taken in the pool with no owner.
        releaseAll(actions, count);
        return nullptr;
    }
    // The new actions must not be among the old children, which are released here.
    Action::releaseChain(sequence->mpFirst);
    sequence->mpFirst = nullptr;
    Action* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        Action* action = actions[i];
        if (!action)
            continue;
        // Drops any earlier link, so that the last child ends the chain.
        action->setNext(nullptr);
        if (last)
            last->setNext(action);
        else
            sequence->mpFirst = action;
        last = action;
    }
    sequence->mpCurrent = sequence->mpFirst;
    sequence->mIterations = 0;
    return sequence;
}

SpawnAction* SpawnAction::create() { return ActionPool::make<SpawnAction>(); }

SpawnAction::~SpawnAction()
{
    Action::releaseChain(mpOwnFirst);
    Action::releaseChain(mpRestFirst);
}

bool SpawnAction::isFinished() const
{
    // Only the current actions are asked. A spawn whose branches are single instant actions
    // therefore answers finished before its first update, and a sequence treats it as instant.
    const bool ownRunning = mpOwnCurrent && !mpOwnCurrent->isFinished();
    const bool restRunning = mpRestCurrent && !mpRestCurrent->isFinished();
    return !ownRunning && !restRunning;
}

void SpawnAction::update(Node* node, float dt)
{
    updateBranch(mpOwnCurrent, node, dt);
    updateBranch(mpRestCurrent, node, dt);
}

void SpawnAction::reset()
{
    resetChain(mpOwnFirst);
    resetChain(mpRestFirst);
    mpOwnCurrent = mpOwnFirst;
    mpRestCurrent = mpRestFirst;
}

void SpawnAction::setBranches(Action* own, Action* rest)
{
    // A head passed in again is kept, which lets makeSpawnFromArray attach a rest branch without
    // releasing the action already held.
    if (own != mpOwnFirst)
        Action::releaseChain(mpOwnFirst);
    if (rest != mpRestFirst)
        Action::releaseChain(mpRestFirst);
    mpOwnFirst = mpOwnCurrent = own;
    mpRestFirst = mpRestCurrent = rest;
}

SpawnAction* makeSpawn(SpawnAction* spawn, std::initializer_list<Action*> actions)
{
    return makeSpawnFromArray(spawn, actions.begin(), uint32_t(actions.size()));
}

SpawnAction* makeSpawnFromArray(SpawnAction* spawn, Action* const* actions, uint32_t count)
{
    if (!actions)
        count = 0;
    if (!spawn) {
        releaseAll(actions, count);
        return nullptr;
    }
    uint32_t i = 0;
    while (i < count && !actions[i])
        ++i;
    Action* own = i < count ? actions[i++] : nullptr;
    if (own)
        own->setNext(nullptr);
    spawn->setBranches(own, nullptr);
    SpawnAction* previous = spawn;
    // For actions A, B and C, the given spawn holds A, its rest is a new spawn holding B, and that
    // one's rest is a new spawn holding C.
    for (; i < count; ++i) {
        Action* action = actions[i];
        if (!action)
            continue;
        SpawnAction* next = SpawnAction::create();
        if (!next) {
            // Releases the current action as well as those after it; the actions linked so far
            // stay and still run.
            releaseAll(actions + i, count - i);
            break;
        }
        action->setNext(nullptr);
        next->setBranches(action, nullptr);
        previous->setBranches(previous->mpOwnFirst, next);
        previous = next;
    }
    return spawn;
}

} // namespace Kiv::Composite
