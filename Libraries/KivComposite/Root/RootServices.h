#pragma once
// The tree services of the composite root as the nodes reach them. Until the
// root exists the size queries answer their defaults (screen and design size
// 640 x 480, scale (1, 1)), the name search finds no node and pointer focus
// does nothing; the hover node is held here. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Composite {

class Node;

constexpr float kDefaultScreenWidth = 640.0f;
constexpr float kDefaultScreenHeight = 480.0f;

Kiv::Math::Vector2 getScreenSize();
// Stores the screen size the queries answer.
void setScreenSize(float width, float height);
Kiv::Math::Vector2 getDesignSize();
// Screen size over design size per axis.
Kiv::Math::Vector2 getRootScale();

// The first node of the tree whose name hash matches; null when none.
Node* findNodeByName(const char* name);

// Pointer focus, focus listeners and the hover node forget a node being torn
// down.
void killFocus(Node* node);
void removeFocusListener(Node* node);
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
