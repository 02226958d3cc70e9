/*
 * Creates named nodes in one process-wide graph and wires them together by the hash of their
 * names. setCurrentGraph has to come first: without a graph the add functions return null and
 * findNode finds nothing. The add functions share one template that allocates, constructs and
 * lists a node; aliases and state machines are filled in once listed. addStateMachine walks its
 * descriptor twice, states before transitions, so a transition may aim at a state that comes later
 * in the list.
 */
#include "Client/Components/AnimGraphBuilder.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"

#include <cstring>
#include <new>
#include <utility>

namespace Kiv::Gameplay::AnimGraphBuilder {

namespace {

CAnimGraph* gpGraph = nullptr;

template <class Node> Node* addNode(const char* name)
{
    // Null stands for three outcomes here: no graph, no memory, or a node the graph would not
    // list. Callers need to test only the pointer.
    if (!gpGraph)
        return nullptr;
    void* memory = gpGraph->allocateNode(sizeof(Node), alignof(Node));
    if (!memory)
        return nullptr;
    Node* node = new (memory) Node();
    return gpGraph->addNode(Kiv::Base::hashFnv1a(name), node) ? node : nullptr;
}

// The index listed under the hash in the machine's state table, else -1.
int32_t stateIndex(const Kiv::Base::HashRegistry& table, uint32_t hash)
{
    // A hash that is not listed ends as a null value and leaves the index at -1. The registry
    // hands out raw bytes, so memcpy reads them without relying on their alignment.
    const void* value = table.value(table.find(hash));
    int32_t index = -1;
    if (value)
        std::memcpy(&index, value, sizeof(index));
    return index;
}

} // namespace

void setCurrentGraph(CAnimGraph* graph) { gpGraph = graph; }

CAnimGraph* currentGraph() { return gpGraph; }

Kiv::Rasterizer::AnimNode* findNode(const char* name)
{
    return gpGraph ? gpGraph->findNode(Kiv::Base::hashFnv1a(name)) : nullptr;
}

AnimNoOpNode* addNoOpNode(const char* name) { return addNode<AnimNoOpNode>(name); }

AnimAliasNode* addAliasNode(const char* name, const char* targetName)
{
    AnimAliasNode* alias = addNode<AnimAliasNode>(name);
    if (alias)
        alias->setTarget(findNode(targetName));
    return alias;
}

AnimStateMachineNode* createStateMachineNode(const char* name) { return addNode<AnimStateMachineNode>(name); }

AnimStateMachineNode* addStateMachine(const char* name, const AnimStateMachineDesc& desc)
{
    AnimStateMachineNode* machine = createStateMachineNode(name);
    if (!machine)
        return nullptr;
    std::vector<AnimState>& states = machine->states();
    const uint32_t stateCount = desc.mStates.count();
    // The array gets its final size before references into it are taken. Growing it inside the
    // loops would leave them dangling.
    resizeStates(states, stateCount, AnimState{});

    // State names to indices, for this machine only; an equal hash met
    // again resolves to the state listed first.
    Kiv::Base::HashRegistry table(sizeof(int32_t));
    for (uint32_t i = 0; i < stateCount; ++i) {
        const AnimStateDesc& source = desc.mStates[i];
        AnimState& state = states[i];
        state.mNameHash = Kiv::Base::hashFnv1a(source.mpName);
        state.mpNode = findNode(source.mpNodeName);
        state.mEnter = source.mOnEnter;
        state.mExit = source.mOnExit;
        const int32_t value = int32_t(i);
        // The index is stored first and the hash tied to it second. For states Idle, Run, Idle the
        // third append stores 2, but insertNew yields no pair for the known hash, so Idle still
        // resolves to 0.
        const uint32_t at = table.append(&value);
        if (at == Kiv::Base::HashRegistry::kNone)
            continue;
        if (Kiv::Base::HashPair* pair = table.insertNew(state.mNameHash))
            pair->index = at;
    }

    for (uint32_t i = 0; i < stateCount; ++i) {
        const Kiv::Base::Array<AnimTransitionDesc>& sources = desc.mStates[i].mTransitions;
        std::vector<AnimTransition>& transitions = states[i].mTransitions;
        transitions.assign(sources.count(), AnimTransition{});
        for (uint32_t k = 0; k < sources.count(); ++k) {
            const AnimTransitionDesc& source = sources[k];
            AnimTransition& transition = transitions[k];
            std::memcpy(transition.mData, source.mCondition.mData, sizeof(transition.mData));
            transition.mpCondition = source.mCondition.mpFunction;
            // The condition and its data are already copied, so a transition without a target
            // keeps its test. A target that is named but unknown also gives -1 below, yet keeps
            // its duration and easing.
            if (!source.mpTarget || !*source.mpTarget) {
                transition.mTarget = -1;
                transition.mDuration = 0.0f;
                transition.mEasing = 0;
                continue;
            }
            transition.mTarget = stateIndex(table, Kiv::Base::hashFnv1a(source.mpTarget));
            transition.mDuration = source.mBlendValue;
            transition.mEasing = source.mTransitionValue;
        }
    }

    // With no states the initial name is not read, so an empty descriptor may leave it null.
    machine->setInitialState(stateCount == 0 ? -1 : stateIndex(table, Kiv::Base::hashFnv1a(desc.mpInitialState)));
    return machine;
}

void resizeStates(std::vector<AnimState>& states, uint32_t count, const AnimState& templateState)
{
    if (count == 0) {
        states.clear();
        return;
    }
    states.resize(count, templateState);
}

} // namespace Kiv::Gameplay::AnimGraphBuilder
