/*
 * Free functions through which other code reaches the one running Root: its sizes, the search by
 * name, pointer focus, focus listeners and the hover node. The state itself lives in Root, and
 * without a root these calls do nothing or answer defaults. The size setters only store and mark a
 * resize, which the next Root::update applies. Focus and hover changes send their events at once,
 * so handlers may call back in; the code therefore updates the state before most events and reads
 * it again afterwards.
 */
#include "KivComposite/Root/RootServices.h"

#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"

#include <cstring>

namespace Kiv::Composite {

namespace {

// A 1920 x 1080 screen over a 1280 x 720 design gives (1.5, 1.5). If just one screen side is 0,
// that axis scales to 0: 0 x 480 over 640 x 480 gives (0, 1).
Kiv::Math::Vector2 rootScaleOf(Kiv::Math::Vector2 screen, Kiv::Math::Vector2 design)
{
    // A side of 0 would divide by zero.
    if (design.x <= 0.0f || design.y <= 0.0f || (screen.x <= 0.0f && screen.y <= 0.0f))
        return {1.0f, 1.0f};
    return {screen.x / design.x, screen.y / design.y};
}

// Must follow each change of either size, as hit tests read the stored product. It equals the
// design size when the scale falls back to (1, 1).
void rememberScaledDesignSize(Root& root)
{
    const Kiv::Math::Vector2 scale = rootScaleOf(root.mScreenSize, root.mDesignSize);
    root.mScaledDesignSize = {root.mDesignSize.x * scale.x, root.mDesignSize.y * scale.y};
}

} // namespace

Kiv::Math::Vector2 getScreenSize()
{
    const Root* root = getRoot();
    return root ? root->mScreenSize : Kiv::Math::Vector2{kDefaultScreenWidth, kDefaultScreenHeight};
}

void setScreenSize(float width, float height)
{
    Root* root = getRoot();
    if (!root)
        return;
    if (root->mScreenSize.x != width || root->mScreenSize.y != height) {
        root->mScreenSize = {width, height};
        rememberScaledDesignSize(*root);
        root->mbResizePending = true;
    }
}

Kiv::Math::Vector2 getDesignSize()
{
    const Root* root = getRoot();
    return root ? root->mDesignSize : Kiv::Math::Vector2{kDefaultScreenWidth, kDefaultScreenHeight};
}

void setDesignSize(float width, float height)
{
    Root* root = getRoot();
    if (!root)
        return;
    if (root->mDesignSize.x != width || root->mDesignSize.y != height) {
        root->mDesignSize = {width, height};
        rememberScaledDesignSize(*root);
        root->mbResizePending = true;
    }
}

Kiv::Math::Vector2 getRootScale() { return rootScaleOf(getScreenSize(), getDesignSize()); }

uint16_t hashNodeName(const char* name)
{
    if (!name)
        return 0;
    // Keeps the low 16 bits of the hash, so different names can share a value.
    return uint16_t(Kiv::Base::hashLookup2(name, uint32_t(std::strlen(name)), 0x1234));
}

// Walks the tree without recursion, using the parent and sibling links, and compares hashes alone.
// From a leaf it takes the next sibling or climbs until an ancestor has one; arriving back at the
// root ends the search, so the root's own siblings are not visited.
Node* findNodeByName(const char* name)
{
    Root* root = getRoot();
    if (!root || !name)
        return nullptr;
    const uint16_t hash = hashNodeName(name);
    constexpr uint32_t kMaxDepth = 65535;
    Node* node = root;
    uint32_t depth = 0;
    while (node) {
        if (node->getNameHash() == hash)
            return node;
        if (node->mpFirstChild && depth < kMaxDepth) {
            node = node->mpFirstChild;
            ++depth;
            continue;
        }
        // Next sibling, else climb until an ancestor (below the root) has one.
        while (node && node != root && !node->mpNextSibling) {
            node = node->mpParent;
            --depth;
        }
        if (!node || node == root)
            return nullptr;
        node = node->mpNextSibling;
    }
    return nullptr;
}

bool setPointerCapture(const void* pointer, Node* node)
{
    Root* root = getRoot();
    if (!root || !pointer)
        return false;
    PointerSlot* slot = root->findSlot(pointer);
    if (!slot)
        slot = root->takeSlot(pointer);
    if (!slot)
        return false;
    root->setSlotFocus(*slot, node, nullptr);
    // A null node freed the slot; a listener may have freed it too.
    if ((slot = root->findSlot(pointer)))
        slot->mbCaptured = true;
    return true;
}

void releasePointerCapture(const void* pointer)
{
    Root* root = getRoot();
    if (!root)
        return;
    PointerSlot* slot = root->findSlot(pointer);
    if (!slot || !slot->mpNode)
        return;
    // Read before the slot is cleared, since the event still has to reach this node.
    Node* node = slot->mpNode;
    *slot = PointerSlot{};
    FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, nullptr, pointer);
    node->sendEvent(kill, true);
}

void killFocus(Node* node)
{
    Root* root = getRoot();
    if (!root || !node)
        return;
    // The slots past the bound hold no focus node: for them neither case
    // below applies. A listener may focus a later slot meanwhile, so the
    // bound is read at every step.
    for (uint32_t i = 0; i < root->mFocusSlotBound && i < Root::kPointerSlots; ++i) {
        PointerSlot& slot = root->mSlots[i];
        if (slot.mpPointer && slot.mpNode == node) {
            const void* pointer = slot.mpPointer;
            slot = PointerSlot{};
            FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, nullptr, pointer);
            node->sendEvent(kill, true);
        } else if (slot.mpNode) {
            slot.mpNode->onFocusOwnerRemoved(node);
        }
    }
    // Lowers the bound past empty slots at the end only. With a bound of 5, a node in slot 2 and
    // none in slots 3 and 4, it drops to 3.
    while (root->mFocusSlotBound > 0 && !root->mSlots[root->mFocusSlotBound - 1].mpNode)
        --root->mFocusSlotBound;
}

void killAllFocus()
{
    Root* root = getRoot();
    if (!root)
        return;
    // Slots that hold a pointer but no node are left alone. The bound is not lowered here; one
    // that is too high only makes killFocus visit more slots.
    for (PointerSlot& slot : root->mSlots) {
        if (!slot.mpPointer || !slot.mpNode)
            continue;
        Node* node = slot.mpNode;
        const void* pointer = slot.mpPointer;
        slot = PointerSlot{};
        FocusEvent kill(Kiv::UI::EVENT_FOCUS_KILL, nullptr, pointer);
        node->sendEvent(kill, true);
    }
}

const void* getPointerOfNode(const Node* node)
{
    const Root* root = getRoot();
    // A null node would match the first slot without focus, so it is turned away here.
    if (!root || !node)
        return nullptr;
    for (const PointerSlot& slot : root->mSlots)
        if (slot.mpNode == node)
            return slot.mpPointer;
    return nullptr;
}

// Asks for a focus slot, not for a hit: a mouse resting over the node without a press or capture
// does not count.
bool isUnderPointer(const Node* node) { return node && getPointerOfNode(node) != nullptr; }

void addFocusListener(Node* node)
{
    Root* root = getRoot();
    if (!root || !node)
        return;
    for (Node* listener : root->mFocusListeners)
        if (listener == node)
            return;
    root->mFocusListeners.add(node);
}

void removeFocusListener(Node* node)
{
    Root* root = getRoot();
    if (!root || !node)
        return;
    Kiv::Base::Array<Node*>& list = root->mFocusListeners;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i] != node)
            continue;
        // Moves the later listeners down one place and drops the last: removing the first of (1,
        // 2, 3) gives (2, 3, 3), then (2, 3).
        for (uint32_t j = i + 1; j < list.count(); ++j)
            list[j - 1] = list[j];
        list.removeAt(list.count() - 1);
        return;
    }
}

namespace {

void sendHoverChanged(Node* node, int32_t kind, bool hovering, float x, float y)
{
    HoverEvent event(Kiv::UI::EVENT_HOVER_CHANGED, kind, hovering, x, y);
    node->sendEvent(event, true);
}

} // namespace

void forgetHoverNode(Node* node)
{
    Root* root = getRoot();
    if (root && node && node == root->mpHoverNode)
        root->mpHoverNode = nullptr;
}

void setHoverNode(Node* node, int32_t kind, float x, float y)
{
    Root* root = getRoot();
    if (!root)
        return;
    // Only the exact pair (-1, -1) means no position; (-1, 20) still sends the event. The current
    // hover node hears it again on each call.
    if (node && !(x == -1.0f && y == -1.0f)) {
        HoverEvent event(Kiv::UI::EVENT_HOVER, kind, true, x, y);
        node->sendEvent(event, true);
    }
    if (node == root->mpHoverNode)
        return;
    Node* old = root->mpHoverNode;
    root->mpHoverNode = node;
    if (old)
        sendHoverChanged(old, kind, false, x, y);
    // Read again, as the old node's handler may have cleared or replaced the hover node; whichever
    // node is current hears the event.
    if (root->mpHoverNode)
        sendHoverChanged(root->mpHoverNode, kind, true, x, y);
}

void clearHoverNode(Node* node, int32_t kind)
{
    Root* root = getRoot();
    if (!root || !node || node != root->mpHoverNode)
        return;
    // Cleared before the event, so isHoverNode is already false for the node while its handler
    // runs.
    root->mpHoverNode = nullptr;
    sendHoverChanged(node, kind, false, -1.0f, -1.0f);
}

bool isHoverNode(const Node* node)
{
    const Root* root = getRoot();
    return root && node && node == root->mpHoverNode;
}

Node* getHoverNode()
{
    const Root* root = getRoot();
    return root ? root->mpHoverNode : nullptr;
}

} // namespace Kiv::Composite
