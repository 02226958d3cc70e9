#pragma once
// The tree services of the composite root. Outside initialize .. shutdown
// there is no root: the size queries answer their defaults (screen and design
// size 640 x 480, scale (1, 1)), the setters, pointer focus and hover do
// nothing and the queries answer null or false. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Composite {

class Node;
class Root;

// The root screen node, or null while the library is stopped; set by
// initialize and shutdown only. Read through getRoot, which every node's hit
// test asks.
extern Root* gpRunningRoot;
inline Root* getRoot() { return gpRunningRoot; }

constexpr float kDefaultScreenWidth = 640.0f;
constexpr float kDefaultScreenHeight = 480.0f;

Kiv::Math::Vector2 getScreenSize();
// Store the size; a change makes the next root update rescale the tree.
void setScreenSize(float width, float height);
void setDesignSize(float width, float height);
Kiv::Math::Vector2 getDesignSize();
// Screen size over design size per axis; (1, 1) when either design side is
// 0 or less, or when both screen sides are.
Kiv::Math::Vector2 getRootScale();
// getScaledDesignSize, the screen rectangle hit tests clip to, is declared
// with the root (KivComposite/Root/Root.h).

// The 16-bit name hash the name search compares.
uint16_t hashNodeName(const char* name);
// Depth first from the root (each node before its children, children in
// list order), at most 65,535 levels deep: the first node whose name hash
// matches; null when none.
Node* findNodeByName(const char* name);

// Pointer focus over the root's 32 pointer slots. setPointerCapture finds or
// takes the pointer's slot (false when all are taken), moves its focus to
// node and captures it: the pointer's events then go to node wherever it is.
bool setPointerCapture(const void* pointer, Node* node);
// The slot's node hears "UI::EVENT_FOCUS_KILL" and the slot is freed.
void releasePointerCapture(const void* pointer);
// Frees every slot held by node (which hears "UI::EVENT_FOCUS_KILL" for
// each); the nodes of the other slots hear onFocusOwnerRemoved(node).
void killFocus(Node* node);
void killAllFocus();
// The pointer of the first slot held by node, or null.
const void* getPointerOfNode(const Node* node);
bool isUnderPointer(const Node* node);
// Focus listeners hear every "UI::EVENT_FOCUS_SET" sent to another node,
// without bubbling; a node is listed once; removal keeps the others' order.
void addFocusListener(Node* node);
void removeFocusListener(Node* node);

// The hover node forgets node without an event.
void forgetHoverNode(Node* node);

// The hover node, moved by the mouse (pointer kind 1) and by focus
// navigation (kind 4). When x and y are both not -1, node first hears
// "UI::EVENT_HOVER" (bubbling). Then, when node is not the hover node yet,
// it becomes the hover node, the old one hears "UI::EVENT_HOVER_CHANGED"
// with hovering 0 and (unless a listener cleared it again) the new one the
// same with hovering 1.
void setHoverNode(Node* node, int32_t kind, float x = -1.0f, float y = -1.0f);
// When node is the hover node: no hover node, and node hears
// "UI::EVENT_HOVER_CHANGED" with hovering 0 at (-1, -1).
void clearHoverNode(Node* node, int32_t kind);
bool isHoverNode(const Node* node);
Node* getHoverNode();

// Deletes every posted task that refers to the node, without running it.
void cancelTasksFor(Node* node);

} // namespace Kiv::Composite
