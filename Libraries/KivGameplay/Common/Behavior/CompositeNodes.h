#pragma once
// The composite nodes: each evaluation starts again at the first child.
//   SequenceNode        the first child status other than Success, else Success
//   SelectorNode        the first child status other than Failure, else Failure
//   RandomSelectorNode  a selector over a new random order every evaluation
#include "KivGameplay/Common/Behavior/BehaviorTreeNode.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class SequenceNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    // The first child's score (0 without children).
    float score() override;
};

class SelectorNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;
    // The largest of 0 and the children's scores.
    float score() override;
};

// The children are taken into the node's array at the first update (later
// additions are not picked up) and shuffled with Fisher-Yates before every
// evaluation, from a per-thread MT19937 seeded once per thread from the
// system's random device.
class RandomSelectorNode : public BehaviorTreeNode {
public:
    BehaviorStatus update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf) override;

    // Reseeds the calling thread's generator (tests make the order
    // reproducible with it).
    static void seedThreadGenerator(uint32_t seed);

    std::vector<BehaviorTreeNode*> mChildren;
};

} // namespace Kiv::Gameplay
