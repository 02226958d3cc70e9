#pragma once
// Leaf tasks that choose the context's target: among the perceived actors
// (SelectTargetNode), the owner itself (TargetSelfNode) or an actor kept in
// the context's memory (TargetFromMemoryNode). They answer Success or
// Failure and touch only the context. Names given to setters are hashed
// with FNV-1a (an empty or missing name: none).
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

struct ActorSnapshot;

class SelectTargetNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    SelectTargetNode* setRadius(const TypedValue32& radius);
    // The radius, measured from the point remembered under the key's name.
    SelectTargetNode* setRadiusAroundRememberedPoint(const TypedValue32& radius, const char* keyName,
                                                     bool scoreFromOwner);
    SelectTargetNode* setMinDistance(const TypedValue32& distance);
    SelectTargetNode* setExtendedRadius(const TypedValue32& radius);
    SelectTargetNode* setEnemies(bool includeEnemies, bool includeTeamZeroWhenTeamed);
    SelectTargetNode* setAllies(bool includeAllies, bool alliesIncludeTeamZero);
    SelectTargetNode* setVisibility(bool require, bool waive);
    SelectTargetNode* preferFarthest();
    SelectTargetNode* pickRandom();
    SelectTargetNode* setPointOfInterest();
    SelectTargetNode* excludeInFront();
    SelectTargetNode* requireStateBit18();
    // Team-0 actors count as candidates.
    SelectTargetNode* setIncludeNeutral(bool include);
    // Untargetable actors (state bit 14) count as candidates.
    SelectTargetNode* setAllowUntargetable();
    SelectTargetNode* setRequiredBuff(const char* name);
    SelectTargetNode* setExcludedBuff(const char* name);
    SelectTargetNode* setMaxHealthFraction(float fraction);

    TypedValue32 mRadius = makeFloatValue(0.0f);
    TypedValue32 mMinDistance = makeFloatValue(0.0f);
    TypedValue32 mSightRange = makeFloatValue(0.0f);
    TypedValue32 mExtendedRadius = makeFloatValue(0.0f);
    uint8_t mbIncludeTeamZero = 0;
    uint8_t mbIncludeEnemies = 0;
    uint8_t mbIncludeTeamZeroWhenTeamed = 0;
    uint8_t mbIncludeAllies = 0;
    uint8_t mbAlliesIncludeTeamZero = 0;
    uint8_t mbRequireVisibility = 1;
    uint8_t mbPreferFarthest = 0;
    uint8_t mbPickRandom = 0;
    uint8_t mbIncludeStateBit14 = 0;
    uint8_t mbFromRememberedActor = 0;
    uint8_t mbFromRememberedPoint = 0;
    uint8_t mbScoreFromOwner = 0;
    uint8_t mbWaiveVisibility = 0;
    uint8_t mbSetPointOfInterest = 0;
    uint8_t mbExcludeInFront = 0;
    uint8_t mbExcludeBehind = 0;
    uint64_t mRequiredStateBits = 0;
    uint32_t mRememberedActorKey = 0;
    uint32_t mRememberedPointKey = 0;
    uint32_t mRequiredBuff = 0;
    uint32_t mExcludedBuff = 0;
    float mMinHealthFraction = -3.4028235e38f;
    float mMaxHealthFraction = 3.4028235e38f;

private:
    std::vector<ActorSnapshot*> mRandomList; // capacity kept between evaluations
};

class TargetSelfNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    TargetSelfNode* setRequiredBuff(const char* name);
    TargetSelfNode* setMinFraction(float fraction);
    TargetSelfNode* setMaxFraction(float fraction);

    uint32_t mRequiredBuff = 0;
    float mMinHealthFraction = -3.4028235e38f;
    float mMaxHealthFraction = 3.4028235e38f;
};

class TargetFromMemoryNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // The key of the remembered actor.
    TargetFromMemoryNode* setKey(uint32_t key);
    TargetFromMemoryNode* setMaxDistance(const TypedValue32& distance);
    TargetFromMemoryNode* setMinDistance(const TypedValue32& distance);
    // The maximum distance, measured from the point remembered under the
    // key's name.
    TargetFromMemoryNode* setMaxDistanceFromPoint(const TypedValue32& distance, const char* keyName);

    uint32_t mActorKey = 0;
    uint32_t mReferenceActorKey = 0;
    uint32_t mReferencePointKey = 0;
    TypedValue32 mMaxDistance = makeFloatValue(3.4028235e38f);
    TypedValue32 mMinDistance = makeFloatValue(0.0f);
    uint8_t mbAllowStateBit11 = 0;
    uint8_t mbAllowStateBit14 = 0;
    uint8_t mbFromReferenceActor = 0;
    uint8_t mbFromReferencePoint = 0;
};

} // namespace Kiv::Gameplay
