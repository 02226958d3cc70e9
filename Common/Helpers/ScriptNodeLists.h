#pragma once
// Appending fixed sequences of script nodes (ability timeline elements,
// conditions and evaluators made by createTimelineElement from their type
// hash) to a node list, while a definition builds in the scratch arena.
//
// Every node of a sequence is created first, in order; then the created ones
// are appended in order (a node that could not be created is skipped). The
// answer is the last node of the sequence, null when that one could not be
// created even if earlier ones were appended.
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Solvane {

// Appends the nodes (already created, in order) to the list: a timeline or
// the element list of a nested behaviour list.
template <class List>
Kiv::Gameplay::TimelineElement* appendScriptNodes(List& list, std::initializer_list<Kiv::Gameplay::TimelineElement*> nodes)
{
    Kiv::Gameplay::TimelineElement* last = nullptr;
    for (Kiv::Gameplay::TimelineElement* node : nodes) {
        if (node)
            list.append(node);
        last = node;
    }
    return last;
}

namespace ScriptNodeLists {

// Node type hashes of the fixed sequences.
constexpr uint32_t kNodeA = 0x5C7895A0;
constexpr uint32_t kNodeIf = 0xEFC15C7C; // AB_If
constexpr uint32_t kNodeB = 0x9C554FAE;
constexpr uint32_t kNodeC = 0x779F1C3B;
constexpr uint32_t kNodeD = 0xC161092F;
constexpr uint32_t kNodeE = 0xA34D9DFC;
constexpr uint32_t kNodePlayPfx = 0xD25EB241; // AB_PlayPfx
constexpr uint32_t kNodeBehaviorList = 0x40AE3055; // AB_BehaviorList
constexpr uint32_t kNodeF = 0x39C73BA1;
constexpr uint32_t kNodeG = 0xC1CACF9E;

// The nine sequences; the parameter records follow the node order.
using Timeline = Kiv::Gameplay::Timeline;
using Node = Kiv::Gameplay::TimelineElement;

// A, If, B.
Node* appendSequence1(Timeline& list, const void* a, const void* condition, const void* b);
// C, A, If, B.
Node* appendSequence2(Timeline& list, const void* c, const void* a, const void* condition, const void* b);
// If, A, A, B.
Node* appendSequence3(Timeline& list, const void* condition, const void* a1, const void* a2, const void* b);
// D, E, B.
Node* appendSequence4(Timeline& list, const void* d, const void* e, const void* b);
// D, E, AB_PlayPfx, B.
Node* appendSequence5(Timeline& list, const void* d, const void* e, const void* pfx, const void* b);
// If, E, B.
Node* appendSequence6(Timeline& list, const void* condition, const void* e, const void* b);
// AB_BehaviorList, F, B.
Node* appendSequence7(Timeline& list, const void* behaviors, const void* f, const void* b);
// B, If, G, AB_BehaviorList.
Node* appendSequence8(Timeline& list, const void* b, const void* condition, const void* g, const void* behaviors);
// C, If, G, B, AB_BehaviorList.
Node* appendSequence9(Timeline& list, const void* c, const void* condition, const void* g, const void* b,
                      const void* behaviors);

} // namespace ScriptNodeLists

} // namespace Kiv::Solvane
