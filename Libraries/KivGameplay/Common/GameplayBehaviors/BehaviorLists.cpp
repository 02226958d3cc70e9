/*
 * Lets a group of blocks stand where one block is expected, by passing each operation on to a
 * nested list. An ability group first receives its elements as a plain chain in its record; init()
 * relinks them into the nested timeline, which the later calls work on. Buff and level-logic
 * groups run the list in their record directly. The repeat block adds a loop around such a list
 * and keeps its position in a state record, so a pass that suspends can be taken up again.
 */
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include "KivGameplay/Common/Blocks/BlockList.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicValues.h"

namespace Kiv::Gameplay {

TimelineElementList& TimelineElementList::operator=(TimelineElementList&& other) noexcept
{
    if (this != &other) {
        mpFirst = other.mpFirst;
        mpLast = other.mpLast;
        mCount = other.mCount;
        // The source gives up its links, so the elements hang in one list only and are not
        // destroyed twice.
        other.mpFirst = nullptr;
        other.mpLast = nullptr;
        other.mCount = 0;
    }
    return *this;
}

void TimelineElementList::append(TimelineElement* element)
{
    if (!element)
        return;
    element->mpNext = nullptr;
    if (mpLast)
        mpLast->mpNext = element;
    else
        mpFirst = element;
    mpLast = element;
    ++mCount;
}

// ---- AB_BehaviorList -----------------------------------------------------

AB_BehaviorList::~AB_BehaviorList()
{
    // Elements still in the record, because init never ran, move to mList first, so the one clear
    // covers them too; after an earlier init this moves nothing.
    init(nullptr);
    mList.clear();
}

void AB_BehaviorList::init(const void*)
{
    for (TimelineElement* element = mParams.mpFirst; element;) {
        // Read before the append, because the same mpNext link serves the list the element moves
        // into.
        TimelineElement* next = element->mpNext;
        mList.append(element);
        element = next;
    }
    // An emptied record makes a second init, such as the destructor's, harmless: no element is
    // linked twice.
    mParams.mpFirst = nullptr;
    mParams.mpLast = nullptr;
    mParams.mCount = 0;
}

void AB_BehaviorList::restart(TimelineContext& context) { mList.restart(context); }

void AB_BehaviorList::reset(TimelineContext& context) { mList.resetAll(context); }

void AB_BehaviorList::finish(TimelineContext& context) { mList.finishAll(context); }

bool AB_BehaviorList::isFinished(TimelineContext& context)
{
    // Elements before the cursor are not asked again; with no current element the loop is skipped
    // and the group counts as finished.
    for (TimelineElement* element = mList.mpCurrent; element; element = element->mpNext) {
        if (!element->isFinished(context))
            return false;
    }
    return true;
}

uint32_t AB_BehaviorList::flags(TimelineContext& context) { return mList.flags(context); }

void AB_BehaviorList::update(TimelineContext& context) { mList.run(context); }

float AB_BehaviorList::timeToConsume(TimelineContext& context) { return mList.totalTime(context); }

void AB_BehaviorList::estimate(TimelineContext& context, bool& stop, float& seconds)
{
    mList.estimate(context, stop, seconds);
}

// ---- BB_BehaviorList -----------------------------------------------------

BB_BehaviorList::~BB_BehaviorList() { mParams.clear(); }

int32_t BB_BehaviorList::execute(EvalContext& context)
{
    // The nested blocks' results do not reach the caller, which gets 1 in every case.
    mParams.executeAll(context);
    return 1;
}

void BB_BehaviorList::apply(EvalContext& context) { mParams.applyAll(context); }

void BB_BehaviorList::remove(EvalContext& context) { mParams.removeAll(context); }

void BB_BehaviorList::update(EvalContext& context) { mParams.updateAll(context); }

// ---- LB_BehaviorList -----------------------------------------------------

LB_BehaviorList::~LB_BehaviorList() { mParams.clear(); }

uint32_t LB_BehaviorList::execute(LevelLogicRunContext& context) { return BlockList::run(mParams, context); }

void LB_BehaviorList::cancel(LevelLogicRunContext& context) { BlockList::cancel(mParams, context); }

// ---- LB_Repeat -----------------------------------------------------------

LB_Repeat::~LB_Repeat()
{
    mParams.mBlocks.clear();
    mParams.mCount.setKind(kValueNone);
}

uint32_t LB_Repeat::executeWithState(LevelLogicRunContext& context, RepeatState& state)
{
    // -1 marks a fresh state. On a resumed pass the count is already there and is not evaluated
    // again, so the number of iterations stays fixed while the repeat is suspended.
    if (state.mCount == -1)
        state.mCount = evaluateInt(mParams.mCount, context);
    while (state.mIterations < state.mCount) {
        const uint32_t result = BlockList::run(mParams.mBlocks, context);
        // Returning before the increment keeps the iteration open. With a count of 3 and a suspend
        // in the second pass, mIterations stays 1, and the resumed run enters the same pass again.
        if (stopsList(result))
            return result;
        ++state.mIterations;
    }
    return kBlockDone;
}

void LB_Repeat::cancelWithState(LevelLogicRunContext& context, RepeatState* state)
{
    // Until the count is evaluated the nested list has not run, so there is nothing in it to
    // cancel.
    if (state && state->mCount != -1)
        BlockList::cancel(mParams.mBlocks, context);
}

} // namespace Kiv::Gameplay
