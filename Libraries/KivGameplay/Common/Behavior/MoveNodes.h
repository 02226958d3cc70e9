#pragma once
// Leaf tasks that move the owner or turn it:
//   MoveToPointNode     moves to a fixed goal
//   MoveToInterestNode  moves to the point of interest taken when it starts
//   MoveToLocatorNode   moves to the nearest level locator of a name and
//                       tells the owner's components when it starts and
//                       arrives
//   FaceTargetNode      turns the owner towards the target
// A move runs in phases (idle, moving, arrived): starting asks the owner to
// move and reports Running; the moving step reports Success once the owner
// stands within 0.25 of the goal and asks for a new path at the re-path
// interval (the configured one first, then repathInterval). Abort and exit
// put the node back to idle, so a finished move starts over when ticked
// again. Derived kinds adjust the steps through the virtual hooks. A move
// whose owner is gone fails.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The phases, fields and hooks the move tasks share.
class MoveTaskNode : public BehaviorTreeNode {
public:
    enum Phase : uint32_t {
        kIdle = 0,
        kMoving = 1,
        kArrived = 2,
    };

    void abort() override;
    void exit() override;

    virtual Kiv::Math::Vector3 goal();
    // Squared distance to the goal below 0.0625.
    virtual bool isAtGoal(const Kiv::Math::Vector3& position);
    // Squared distance to the goal below range() squared.
    virtual bool isWithinRange(const Kiv::Math::Vector3& position);
    virtual float range();
    // Asks the owner to move from where it stands to the goal, and restarts
    // the re-path countdown.
    virtual void requestMove(BehaviorTreeContext& context);
    virtual void onStart(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    virtual void onArrive(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    virtual void onMoving(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    virtual void onInRange(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    virtual void onRepath(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    virtual bool canMove();
    virtual bool repathEnabled();
    // The interval that replaces the configured one once a move started.
    virtual float repathInterval();

    Kiv::Math::Vector3 mGoal = Kiv::Math::Vector3::kZero;
    uint32_t mPhase = kIdle;
    float mRepathInterval = 3.0f;
    float mRepathCountdown = 0.0f;

protected:
    // The moving step; phase 2 succeeds and unknown phases fail.
    BehaviorStatus stepMoving(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf);
    BehaviorStatus movingResult() { return canMove() ? BehaviorStatus::Running : BehaviorStatus::Failure; }
};

class MoveToPointNode : public MoveTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class MoveToInterestNode : public MoveTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    MoveToInterestNode* setRepathInterval(float seconds);
};

class MoveToLocatorNode : public MoveToPointNode {
public:
    // Message ids, (owner actor, locator name) as arguments.
    static constexpr uint32_t kMsgMoveToLocatorStarted = 0x7fcd099f;
    static constexpr uint32_t kMsgMoveToLocatorArrived = 0x5b05080c;

    Kiv::Math::Vector3 goal() override;
    // Takes the position of the level's locator of that name nearest to the
    // owner as the goal and sends kMsgMoveToLocatorStarted to the owner's
    // direct components. Without such a locator the move fails (one warning
    // until a locator is found again), so it is tried anew on a later tick.
    void onStart(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    // Sends kMsgMoveToLocatorArrived to the owner's direct components.
    void onArrive(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    bool canMove() override;

    Kiv::Math::Vector3 mLocatorGoal = Kiv::Math::Vector3::kZero;
    const char* mpLocatorName = nullptr;
    uint8_t mbLocatorMissing = 0;
    uint8_t mbWarnedMissing = 0;
};

// Success without turning while the owner has an active facing override;
// Failure without a live target.
class FaceTargetNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

} // namespace Kiv::Gameplay
