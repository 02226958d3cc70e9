#pragma once
// The tree services of the composite root as the nodes reach them. Until the
// root exists every query answers its defaults (screen and design size
// 640 x 480, scale (1, 1), no node) and every change does nothing.
#include "KivBase/Math/Vector.h"

namespace Kiv::Composite {

class Node;

constexpr float kDefaultScreenWidth = 640.0f;
constexpr float kDefaultScreenHeight = 480.0f;

Kiv::Math::Vector2 getScreenSize();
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

// Deletes every posted task that refers to the node, without running it.
void cancelTasksFor(Node* node);

} // namespace Kiv::Composite
