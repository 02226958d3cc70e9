#include "KivComposite/Root/RootServices.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"

namespace Kiv::Composite {

namespace {

Kiv::Math::Vector2 gScreenSize{kDefaultScreenWidth, kDefaultScreenHeight};

} // namespace

Kiv::Math::Vector2 getScreenSize() { return gScreenSize; }
void setScreenSize(float width, float height) { gScreenSize = {width, height}; }
Kiv::Math::Vector2 getDesignSize() { return {kDefaultScreenWidth, kDefaultScreenHeight}; }
Kiv::Math::Vector2 getRootScale() { return {1.0f, 1.0f}; }

Node* findNodeByName(const char*) { return nullptr; }

void killFocus(Node*) {}
void removeFocusListener(Node*) {}

namespace {

Node* gpHoverNode = nullptr;

void sendHoverChanged(Node* node, int32_t kind, bool hovering, float x, float y)
{
    HoverEvent event(Kiv::UI::EVENT_HOVER_CHANGED, kind, hovering, x, y);
    node->sendEvent(event, true);
}

} // namespace

void forgetHoverNode(Node* node)
{
    if (node && node == gpHoverNode)
        gpHoverNode = nullptr;
}

void setHoverNode(Node* node, int32_t kind, float x, float y)
{
    if (node && !(x == -1.0f && y == -1.0f)) {
        HoverEvent event(Kiv::UI::EVENT_HOVER, kind, true, x, y);
        node->sendEvent(event, true);
    }
    if (node == gpHoverNode)
        return;
    Node* old = gpHoverNode;
    gpHoverNode = node;
    if (old)
        sendHoverChanged(old, kind, false, x, y);
    if (gpHoverNode)
        sendHoverChanged(gpHoverNode, kind, true, x, y);
}

void clearHoverNode(Node* node, int32_t kind)
{
    if (!node || node != gpHoverNode)
        return;
    gpHoverNode = nullptr;
    sendHoverChanged(node, kind, false, -1.0f, -1.0f);
}

bool isHoverNode(const Node* node) { return node && node == gpHoverNode; }

Node* getHoverNode() { return gpHoverNode; }

} // namespace Kiv::Composite
