#pragma once
// Adds nodes to an animation graph definition by name: a node that does
// nothing, an alias standing for another node, and state machines whose
// states play named nodes. Every node lives in the graph's arena, is listed
// in its node table under the FNV-1a hash of its name and goes with the
// graph. Names are resolved when a node is added, so a machine comes after
// every node its states name. One process-wide current graph, set by
// setCurrentGraph; frame thread, one graph built at a time.
#include "KivBase/Containers/Array.h"
#include "KivRasterizer/Animation/AnimGraph.h"
#include "KivRasterizer/Animation/AnimStateMachine.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CAnimGraph;
}

namespace Kiv::Gameplay::AnimGraphBuilder {

using AnimNoOpNode = Kiv::Rasterizer::AnimNoOpNode;
// The alias node is the runtime's reference node.
using AnimAliasNode = Kiv::Rasterizer::AnimReferenceNode;
using AnimStateMachineNode = Kiv::Rasterizer::AnimStateMachineNode;
using AnimState = Kiv::Rasterizer::AnimState;
using AnimTransition = Kiv::Rasterizer::AnimTransition;
// Sixteen bytes of bound data and the function called with them.
using AnimStateDelegate = Kiv::Rasterizer::AnimStateCallback;

// A transition's condition: the bound data and the function that tests it
// (null: never fires).
struct AnimConditionDelegate {
    uint8_t mData[16] = {};
    Kiv::Rasterizer::AnimConditionFunction mpFunction = nullptr;
};

struct AnimTransitionDesc {
    // A state of the same machine; null or empty for none.
    const char* mpTarget = nullptr;
    // The cross-fade's duration in seconds.
    float mBlendValue = 0.0f;
    // The cross-fade's easing type.
    uint32_t mTransitionValue = 0;
    AnimConditionDelegate mCondition;
};

struct AnimStateDesc {
    const char* mpName = nullptr;
    // The graph node the state plays.
    const char* mpNodeName = nullptr;
    AnimStateDelegate mOnEnter{};
    AnimStateDelegate mOnExit{};
    Kiv::Base::Array<AnimTransitionDesc> mTransitions;
};

struct AnimStateMachineDesc {
    Kiv::Base::Array<AnimStateDesc> mStates;
    // The name of the state entered first.
    const char* mpInitialState = nullptr;
};

void setCurrentGraph(CAnimGraph* graph);
CAnimGraph* currentGraph();

// The current graph's node of the name's hash; null without a graph or for
// an unknown name.
Kiv::Rasterizer::AnimNode* findNode(const char* name);
// Null only without a graph or when memory runs out.
AnimNoOpNode* addNoOpNode(const char* name);
// The alias's target is looked up after the alias is listed; null when
// unknown (the caller may retarget it later).
AnimAliasNode* addAliasNode(const char* name, const char* targetName);
// A machine of the descriptor's states in their order: unknown node names
// leave a null node, unknown targets and an unknown initial state give -1.
AnimStateMachineNode* addStateMachine(const char* name, const AnimStateMachineDesc& desc);
// An empty machine (initial state 0, none current) listed under the name.
AnimStateMachineNode* createStateMachineNode(const char* name);
// Exactly count records: new ones copy the template (its transitions
// copied too), records beyond count go with their transitions; 0 empties
// the array and keeps its storage.
void resizeStates(std::vector<AnimState>& states, uint32_t count, const AnimState& templateState);

} // namespace Kiv::Gameplay::AnimGraphBuilder
