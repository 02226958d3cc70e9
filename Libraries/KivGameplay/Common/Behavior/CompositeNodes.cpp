/*
 * Combines child results by ticking children in order until one status decides. Running and None
 * also end the loop and go up unchanged, so later children are not ticked in that evaluation. No
 * position is remembered, so earlier children are ticked again while a later one is running.
 */
#include "KivGameplay/Common/Behavior/CompositeNodes.h"

#include "KivBase/Math/ShuffleGenerator.h"

#include <utility>

namespace Kiv::Gameplay {

BehaviorStatus SequenceNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    for (BehaviorTreeNode* child = mpFirstChild; child; child = child->nextSibling()) {
        const BehaviorStatus status = child->tick(context, runningLeaf);
        if (status != BehaviorStatus::Success)
            return status;
    }
    return BehaviorStatus::Success;
}

float SequenceNode::score() { return mpFirstChild ? mpFirstChild->score() : 0.0f; }

BehaviorStatus SelectorNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    for (BehaviorTreeNode* child = mpFirstChild; child; child = child->nextSibling()) {
        const BehaviorStatus status = child->tick(context, runningLeaf);
        if (status != BehaviorStatus::Failure)
            return status;
    }
    return BehaviorStatus::Failure;
}

float SelectorNode::score()
{
    // Starting at 0 hides negative scores: children scoring -2 and -1 give 0.
    float best = 0.0f;
    for (BehaviorTreeNode* child = mpFirstChild; child; child = child->nextSibling()) {
        const float value = child->score();
        if (value > best)
            best = value;
    }
    return best;
}

BehaviorStatus RandomSelectorNode::update(BehaviorTreeContext& context, BehaviorTreeNode*& runningLeaf)
{
    if (mChildren.empty()) {
        mChildren.reserve(childCount());
        for (BehaviorTreeNode* child = mpFirstChild; child; child = child->nextSibling())
            mChildren.push_back(child);
    }
    const size_t count = mChildren.size();
    if (count > 1) {
        std::mt19937& generator = Kiv::Base::shuffleGenerator();
        // Slot i receives a random pick from the slots not yet fixed. For three children the draws
        // are 0 to 2, then 0 to 1, and the last slot needs none. A child that was Running gets no
        // preference, so another may be ticked before it.
        for (size_t i = 0; i + 1 < count; ++i) {
            std::uniform_int_distribution<size_t> draw(0, count - 1 - i);
            const size_t j = draw(generator);
            if (j != 0)
                std::swap(mChildren[i], mChildren[i + j]);
        }
    }
    for (BehaviorTreeNode* child : mChildren) {
        const BehaviorStatus status = child->tick(context, runningLeaf);
        if (status != BehaviorStatus::Failure)
            return status;
    }
    return BehaviorStatus::Failure;
}

// Affects every user of this thread's shuffle generator, not just one node.
void RandomSelectorNode::seedThreadGenerator(uint32_t seed) { Kiv::Base::shuffleGenerator().seed(seed); }

} // namespace Kiv::Gameplay
