#pragma once
// The game's own behaviour-tree leaves: where a camp minion returns to,
// which actor of the whole world becomes the target, where a melee attacker
// stands around its target (spread over the players by the level's
// CCombatManager), whether the actor entered combat, and whether an actor
// near by carries a buff. None of them reports Running. Builders make them
// in the tree's arena and set the public parameters directly.
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BehaviorTreeBuilder;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CCombatManager;

// Fixed keys of the tree variables these nodes keep.
constexpr uint32_t kHomePointKey = 0x9b169654;   // point
constexpr uint32_t kInCombatKey = 0xe570748d;    // int flag
constexpr uint32_t kCombatUntilKey = 0x30ecb224; // float, world time

// The goal point becomes the camp's anchor (scattered), or, for an actor
// without a live camp, the position kept under homePoint (the actor's own on
// first use). Fails when the actor is beyond the leash.
class BehaviorTreePickCampPoint : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;

    float mScatter = 0.0f;     // a diameter; below epsilon none
    float mLeashRadius = 0.0f; // epsilon or less: none
    uint8_t mbOnNavMesh = 0;   // scatter on the mesh, else on a circle
};

// The target becomes the nearest, farthest or a random actor of the world
// that passes the team, archetype and range tests (the running actor
// included).
class BehaviorTreeFindWorldActor : public Kiv::Gameplay::BehaviorTreeNode {
public:
    enum Pick : uint8_t { kNearest = 0, kFarthest = 1, kRandom = 2 };

    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;

    float mMinRange = 0.0f;
    float mMaxRange = 3.4028235e38f;
    uint8_t mbAcceptTeamZero = 0;
    uint8_t mbAcceptOwnTeam = 0;
    uint8_t mbAcceptOtherTeams = 0;
    uint32_t mArchetypeId = 0; // 0: any
    uint8_t mPick = kNearest;
};

// The goal point becomes computeSurroundPoint around the target (or the
// assigned player).
class BehaviorTreePickSurroundPoint : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;

    float mRingDistance = 0.0f;
    float mSpacing = 0.0f;
    float mMinimumStep = 0.0f; // 0 lets the actor stay
    uint8_t mbIgnoreTarget = 0;
};

// The goal point becomes computeRingPoint around the target (or the
// assigned player).
class BehaviorTreePickRingPoint : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;

    float mMinRadius = 0.0f;
    float mMaxRadius = 0.0f;
    float mSpacing = 0.0f;
    uint8_t mbIgnoreTarget = 0;
};

// Succeeds, marking the actor in combat until now + duration, when it took
// enough damage lately and a suitable actor is near (each test only when
// configured).
class BehaviorTreeEnterCombat : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;

    float mDamageThreshold = 0.0f;
    float mDamageWindow = 0.0f; // seconds
    float mEnemyRadius = 0.0f;
    uint8_t mbAcceptOtherTeams = 0;
    uint8_t mbAcceptTeamZeroNotOwn = 0;
    uint8_t mbAcceptTeamZero = 0;
    uint8_t mbAcceptOwnTeam = 0;
    float mCombatDuration = 0.0f; // seconds
};

// Succeeds while inCombat is set and the world time is below combatUntil.
class BehaviorTreeIsInCombat : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;
};

// Succeeds on the first perceived actor within the radius that carries
// instance flag bit 0 and holds the buff; it may become the target.
class BehaviorTreeFindNearbyBuffedActor : public Kiv::Gameplay::BehaviorTreeNode {
public:
    Kiv::Gameplay::BehaviorStatus update(Kiv::Gameplay::BehaviorTreeContext& context,
                                         Kiv::Gameplay::BehaviorTreeNode*& runningLeaf) override;
    // Stores the buff id, the flag and the squared radius.
    virtual void configure(uint32_t buffId, uint8_t makeTarget, float radius);

    uint32_t mBuffId = 0;
    float mRadiusSquared = 0.0f;
    uint8_t mbMakeTarget = 0;
};

// The first CCombatManager of the world (pending ones left out), or null.
CCombatManager* findCombatManager();

// Where the actor should stand to attack the target (null: the player the
// manager assigns it) at `distance`, `spacing` away from the other
// attackers' points and at least `minStep` from where it is (0 lets it stay
// when it already stands at the distance). The actor's own position when no
// point qualifies or nothing resolves.
Kiv::Math::Vector3 computeSurroundPoint(CCombatManager* manager, Kiv::Gameplay::CActor* actor,
                                        Kiv::Gameplay::CActor* target, float distance, float spacing, float minStep);
// A random point between the radii around the target (or assigned player),
// `spacing` away from the other attackers' points: the nearest to the actor
// of the first three accepted in 20 tries; the actor's own position when
// fewer than three are accepted.
Kiv::Math::Vector3 computeRingPoint(CCombatManager* manager, Kiv::Gameplay::CActor* actor,
                                    Kiv::Gameplay::CActor* target, float minRadius, float maxRadius, float spacing);

// Adds, as the next child of the open node: a sequence that keeps the actor's
// position under homePoint, picks the camp point and keeps that under
// homePoint. The builder's stack is left as it was.
void addCampPointSequence(Kiv::Gameplay::BehaviorTreeBuilder& builder);

} // namespace Kiv::Solvane
