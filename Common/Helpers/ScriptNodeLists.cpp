/*
 * Turns parameter records into script nodes and adds them to a timeline in one of nine fixed
 * orders. Each function pairs its records with type hashes through create, then hands the finished
 * nodes to appendScriptNodes, which links them and answers the last one. The order inside the
 * braces is therefore both the order of creation and the order in the list.
 */
#include "Common/Helpers/ScriptNodeLists.h"

#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane::ScriptNodeLists {

namespace {

// The record is untyped, so the hash alone has to match it: two records passed in the wrong order
// still compile and reach the wrong node type.
Node* create(uint32_t type, const void* params)
{
    return Kiv::Gameplay::createTimelineElement(type, params);
}

} // namespace

// Braced lists evaluate their elements in order, so the nodes are created
// first to last.
Node* appendSequence1(Timeline& list, const void* a, const void* condition, const void* b)
{
    return appendScriptNodes(list, {create(kNodeA, a), create(kNodeIf, condition), create(kNodeB, b)});
}

Node* appendSequence2(Timeline& list, const void* c, const void* a, const void* condition, const void* b)
{
    return appendScriptNodes(list,
                             {create(kNodeC, c), create(kNodeA, a), create(kNodeIf, condition), create(kNodeB, b)});
}

// The two A nodes are told apart only by position: a1 is created and appended before a2.
Node* appendSequence3(Timeline& list, const void* condition, const void* a1, const void* a2, const void* b)
{
    return appendScriptNodes(list,
                             {create(kNodeIf, condition), create(kNodeA, a1), create(kNodeA, a2), create(kNodeB, b)});
}

Node* appendSequence4(Timeline& list, const void* d, const void* e, const void* b)
{
    return appendScriptNodes(list, {create(kNodeD, d), create(kNodeE, e), create(kNodeB, b)});
}

Node* appendSequence5(Timeline& list, const void* d, const void* e, const void* pfx, const void* b)
{
    return appendScriptNodes(list,
                             {create(kNodeD, d), create(kNodeE, e), create(kNodePlayPfx, pfx), create(kNodeB, b)});
}

Node* appendSequence6(Timeline& list, const void* condition, const void* e, const void* b)
{
    return appendScriptNodes(list, {create(kNodeIf, condition), create(kNodeE, e), create(kNodeB, b)});
}

Node* appendSequence7(Timeline& list, const void* behaviors, const void* f, const void* b)
{
    return appendScriptNodes(list, {create(kNodeBehaviorList, behaviors), create(kNodeF, f), create(kNodeB, b)});
}

// Here and in appendSequence9 the behaviour list comes last, so the answer is that node and not B
// as in the other seven.
Node* appendSequence8(Timeline& list, const void* b, const void* condition, const void* g, const void* behaviors)
{
    return appendScriptNodes(list, {create(kNodeB, b), create(kNodeIf, condition), create(kNodeG, g),
                                    create(kNodeBehaviorList, behaviors)});
}

Node* appendSequence9(Timeline& list, const void* c, const void* condition, const void* g, const void* b,
                      const void* behaviors)
{
    return appendScriptNodes(list, {create(kNodeC, c), create(kNodeIf, condition), create(kNodeG, g),
                                    create(kNodeB, b), create(kNodeBehaviorList, behaviors)});
}

} // namespace Kiv::Solvane::ScriptNodeLists
