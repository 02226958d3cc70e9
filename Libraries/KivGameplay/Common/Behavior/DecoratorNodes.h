#pragma once
// The decorator nodes: each evaluates its first child through the node tick
// and shapes the answer.
//   SucceederNode          Failure becomes Success
//   InverterNode           Success and Failure swapped, anything else None
//   FailerNode             always Failure
//   ThrottleNode           Success while waiting (world time)
//   CooldownNode           Failure while waiting (world time)
//   RealTimeCooldownNode   Success while waiting after a success (real time)
//   MinIntervalNode        Failure until the interval has passed (real time)
//   OnceNode               Failure after the first success
// A decorator without a child answers Failure. Random delays come from the
// C library generator.
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

#include <cstdint>

namespace Kiv::Gameplay {

class SucceederNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class InverterNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class FailerNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

// Shared by the throttle and the cooldown: a ready time in world seconds and
// a delay drawn between a minimum and a maximum (kept as binary16) each time
// the node restarts.
class WorldDelayNode : public BehaviorTreeNode {
public:
    // Ready time -1 (ready at once); min and max stored as binary16; the
    // gate-on-success flag.
    WorldDelayNode* setDelay(bool gateOnSuccess, float minimum, float maximum);

    float mReadyTime = -1.0f;
    uint16_t mMinDelay = 0;
    uint16_t mMaxDelay = 0;
    uint8_t mbGateOnSuccess = 0;
    uint8_t mbLastRunSucceeded = 0; // the throttle's

protected:
    // min + r x (max(min, max) - min), r = rand() x 2^-31.
    float drawDelay() const;
    // Ready time := now + a new delay.
    void restart(float now);
};

class ThrottleNode : public WorldDelayNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class CooldownNode : public WorldDelayNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class RealTimeCooldownNode : public BehaviorTreeNode {
public:
    // Takes the creation time.
    RealTimeCooldownNode();

    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    virtual float currentDuration();
    // Stores both and draws the current duration.
    RealTimeCooldownNode* setDuration(float minimum, float maximum);

    uint64_t mCreationTicks = 0;
    double mLastSuccess = 0.0; // seconds since creation; 0: none
    float mMinDuration = 0.0f;
    float mMaxDuration = 0.0f;
    float mCurrentDuration = 0.0f;

private:
    void drawDuration();
};

class MinIntervalNode : public BehaviorTreeNode {
public:
    // Takes the creation time.
    MinIntervalNode();

    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    // Stores min and max and draws the interval once; the flag is kept but
    // changes nothing.
    MinIntervalNode* setInterval(bool flag, float minimum, float maximum);

    uint64_t mCreationTicks = 0;
    double mLastRun = 0.0; // seconds since creation
    float mMinInterval = 0.0f;
    float mMaxInterval = 0.0f;
    float mInterval = 0.0f;
    uint8_t mbFlag = 0;
};

class OnceNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    uint8_t mbDone = 0;
};

} // namespace Kiv::Gameplay
