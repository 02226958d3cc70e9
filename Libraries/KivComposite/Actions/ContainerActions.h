#pragma once
// The two container actions. A sequence runs its children one after another
// (instant children back to back within one update), optionally repeated; a
// spawn runs its two branches side by side, and a chain of spawns runs any
// number of actions in parallel. Containers own their children: destroying
// one returns every child to the pool.
//
// Builders skip null members (a factory answers null when the pool is
// exhausted); a null container releases the members it was given.
#include "KivComposite/Actions/Action.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Composite {

class SequenceAction;
class SpawnAction;
SequenceAction* makeSequenceFromArray(SequenceAction* sequence, Action* const* actions, uint32_t count);
SpawnAction* makeSpawnFromArray(SpawnAction* spawn, Action* const* actions, uint32_t count);

class SequenceAction : public Action {
public:
    static SequenceAction* create();
    SequenceAction() = default;
    ~SequenceAction() override;

    bool isFinished() const override { return mpCurrent == nullptr; }
    void update(Node* node, float dt) override;
    // Resets every child, starts again from the first.
    void reset() override;

    // 1 by default; -1 repeats forever.
    void setRepeatCount(int16_t count) { mRepeatCount = count; }
    void repeatForever() { mRepeatCount = -1; }
    Action* getFirst() const { return mpFirst; }

private:
    friend SequenceAction* makeSequenceFromArray(SequenceAction*, Action* const*, uint32_t);
    Action* mpCurrent = nullptr;
    Action* mpFirst = nullptr;
    int16_t mRepeatCount = 1;
    int16_t mIterations = 0;
};

class SpawnAction : public Action {
public:
    static SpawnAction* create();
    SpawnAction() = default;
    ~SpawnAction() override;

    // Finished when neither branch has an unfinished current action.
    bool isFinished() const override;
    void update(Node* node, float dt) override;
    void reset() override;

    // Sets both branches (either may be null); chains already held are
    // released.
    void setBranches(Action* own, Action* rest);

private:
    friend SpawnAction* makeSpawnFromArray(SpawnAction*, Action* const*, uint32_t);
    Action* mpOwnCurrent = nullptr;
    Action* mpOwnFirst = nullptr;
    Action* mpRestCurrent = nullptr;
    Action* mpRestFirst = nullptr;
};

// Links the actions, in order, as the sequence's children (replacing and
// releasing any it had) and answers the sequence.
SequenceAction* makeSequence(SequenceAction* sequence, std::initializer_list<Action*> actions);
SequenceAction* makeSequenceFromArray(SequenceAction* sequence, Action* const* actions, uint32_t count);

// The spawn holds the first action; each further action gets a new spawn
// from the pool that becomes the rest branch of the previous one. When no
// spawn can be taken the remaining actions are released. Answers the spawn.
SpawnAction* makeSpawn(SpawnAction* spawn, std::initializer_list<Action*> actions);
SpawnAction* makeSpawnFromArray(SpawnAction* spawn, Action* const* actions, uint32_t count);

} // namespace Kiv::Composite
