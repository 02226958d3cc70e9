#pragma once
// Blocks that hold a nested list of blocks of their own kind and forward
// every operation to it, so that a group of blocks stands where one block is
// expected: AB_BehaviorList (ability timeline), BB_BehaviorList (buff) and
// LB_BehaviorList (level logic). LB_Repeat runs its nested level-logic list
// a counted number of times; when the list suspends, the repeat suspends
// with it and goes on with the same iteration when the run resumes.
//
// The factories move the content's list (and the count) into the block and
// leave the record empty; a block destroys its nested blocks with it.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The elements content links for an AB_BehaviorList. Moving takes them
// over; a list is never copied.
struct TimelineElementList {
    TimelineElementList() = default;
    TimelineElementList(const TimelineElementList&) = delete;
    TimelineElementList& operator=(const TimelineElementList&) = delete;
    TimelineElementList(TimelineElementList&& other) noexcept { *this = static_cast<TimelineElementList&&>(other); }
    TimelineElementList& operator=(TimelineElementList&& other) noexcept;

    // Links the element behind the last one; null is ignored.
    void append(TimelineElement* element);

    TimelineElement* mpFirst = nullptr;
    TimelineElement* mpLast = nullptr;
    uint32_t mCount = 0;
};

class AB_BehaviorList : public TimelineElement {
public:
    static constexpr uint32_t kHash = 0x40ae3055;

    ~AB_BehaviorList() override;
    // Takes the record's elements into the nested timeline.
    void init(const void* record) override;

    // Every nested element restarts; the nested cursor goes back to the
    // first element and the frame marker is cleared.
    void restart(TimelineContext& context) override;
    void reset(TimelineContext& context) override;
    void finish(TimelineContext& context) override;
    // From the nested cursor: false at the first element that is not
    // finished; true past the end.
    bool isFinished(TimelineContext& context) override;
    uint32_t flags(TimelineContext& context) override;
    // One step of the nested timeline, at most once per world frame.
    void update(TimelineContext& context) override;
    float timeToConsume(TimelineContext& context) override;
    void estimate(TimelineContext& context, bool& stop, float& seconds) override;

    TimelineElementList mParams;
    Timeline mList;
};

class BB_BehaviorList : public BuildingBlock {
public:
    static constexpr uint32_t kHash = 0x489da4e0;

    ~BB_BehaviorList() override;
    // Each calls the same operation of every nested block in list order.
    int32_t execute(EvalContext& context) override;
    void apply(EvalContext& context) override;
    void remove(EvalContext& context) override;
    void update(EvalContext& context) override;

    BuildingBlockList mParams;
};

class LB_BehaviorList : public LevelLogicBlock {
public:
    static constexpr uint32_t kHash = 0xc4be281a;

    ~LB_BehaviorList() override;
    // The nested list's result: 1 continue, 0 suspend, 2 abort.
    uint32_t execute(LevelLogicRunContext& context) override;
    void cancel(LevelLogicRunContext& context) override;

    BuildingBlockList mParams;
};

struct RepeatParams {
    BuildingBlockList mBlocks;
    // How many times, read as a signed integer once per activation.
    TypedValue32 mCount;
};

// The state of a repeat between passes: the count (-1 until evaluated) and
// the iterations completed.
struct RepeatState {
    int32_t mCount;
    int32_t mIterations;
};

class LB_Repeat : public LevelLogicStateBlock<RepeatState> {
public:
    static constexpr uint32_t kHash = 0xb6585fd3;

    ~LB_Repeat() override;

    RepeatParams mParams;

protected:
    RepeatState initialState() const override { return {-1, 0}; }
    // A count of 0 or below runs nothing; a nested 0 or 2 is handed on with
    // the iteration kept.
    uint32_t executeWithState(LevelLogicRunContext& context, RepeatState& state) override;
    // Unwinds the nested list's saved frames once the count was evaluated.
    void cancelWithState(LevelLogicRunContext& context, RepeatState* state) override;
};

} // namespace Kiv::Gameplay
