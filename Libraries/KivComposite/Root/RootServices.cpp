#include "KivComposite/Root/RootServices.h"

namespace Kiv::Composite {

Kiv::Math::Vector2 getScreenSize() { return {kDefaultScreenWidth, kDefaultScreenHeight}; }
Kiv::Math::Vector2 getDesignSize() { return {kDefaultScreenWidth, kDefaultScreenHeight}; }
Kiv::Math::Vector2 getRootScale() { return {1.0f, 1.0f}; }

Node* findNodeByName(const char*) { return nullptr; }

void killFocus(Node*) {}
void removeFocusListener(Node*) {}
void forgetHoverNode(Node*) {}
void cancelTasksFor(Node*) {}

} // namespace Kiv::Composite
