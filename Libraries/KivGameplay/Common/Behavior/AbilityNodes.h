#pragma once
// Leaf tasks that test and use the owner's abilities, through its first
// CAbilitySet (without one they fail). The ability is named by the builder;
// its id is the FNV-1a hash of the name, taken at every use (a subclass may
// answer another key or id of the owner's set for the name: abilityIdIn).
//   AbilityReadyNode          Success when the ability can be used now
//   PlayAbilityNode           plays the ability
//   PlayAbilityOnTargetNode   plays it at the target
//   PlayAbilityAtPointNode    plays it at the point of interest (Failure
//                             without one)
// With check-ready set the play nodes fail, without playing, when the
// ability cannot be used now.
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAbilitySet;

class AbilityTaskNode : public BehaviorTreeNode {
public:
    // The key or id the node tests and plays in the owner's set: the hash
    // of the name.
    virtual uint32_t abilityIdIn(CAbilitySet& set) const;

    AbilityTaskNode* setAbilityName(const char* name)
    {
        mpAbilityName = name;
        return this;
    }
    AbilityTaskNode* checkReady()
    {
        mbCheckReady = 1;
        return this;
    }

    const char* mpAbilityName = nullptr;
    uint8_t mbCheckReady = 0; // the play nodes'
};

class AbilityReadyNode : public AbilityTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class PlayAbilityNode : public AbilityTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class PlayAbilityOnTargetNode : public AbilityTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

class PlayAbilityAtPointNode : public AbilityTaskNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
};

} // namespace Kiv::Gameplay
