#pragma once
// The element of the retained scene graph: a parent, an ordered child list,
// a local placement (position, scale, anchor), an alpha, a 16-bit name hash,
// state flags, an action chain, event listeners and an optional focus engine.
// The world transform is cached and recomputed lazily. Frame thread only.
//
// Ownership: a parent does not own its children unless they are flagged
// owned-by-parent (released when detached). The node owns its focus engine;
// actions belong to the action pool.
#include "KivBase/Math/Vector.h"
#include "KivComposite/Events/EventTarget.h"
#include "KivComposite/Node/WorldTransform.h"

#include <cstdint>
#include <initializer_list>

namespace Kiv::Rasterizer {
class RenderFrame;
}

namespace Kiv::Composite {

struct DrawItemList;
struct RenderView;
class Action;
class Event;
class FocusEngine;

// The 32-bit flag word.
constexpr uint32_t kNodeNameHashMask = 0x0000FFFFu;
constexpr uint32_t kNodeAlphaShift = 16;
constexpr uint32_t kNodeAlphaMask = 0x00FF0000u;
constexpr uint32_t kNodeWorldDirty = 1u << 24;
constexpr uint32_t kNodeLayoutRequested = 1u << 25;
constexpr uint32_t kNodeVisible = 1u << 26;
constexpr uint32_t kNodeActive = 1u << 27;
constexpr uint32_t kNodeHittable = 1u << 28;
constexpr uint32_t kNodeOwnedByParent = 1u << 29;
constexpr uint32_t kNodeUseForChildBounds = 1u << 30;
constexpr uint32_t kNodePositionByAnchor = 1u << 31;
// Alpha 255, dirty, visible, active, use for child bounds.
constexpr uint32_t kNodeInitialFlags = 0x4dff0000u;
// The 8-bit flag word.
constexpr uint8_t kNodeAcceptsFocus = 1u << 0;
constexpr uint8_t kNodePrefersFocus = 1u << 1;
constexpr uint8_t kNodeReleasePending = 1u << 2;

// Anchor codes: one horizontal bit (1 left, 2 right, 4 centre) plus one
// vertical bit (8 top, 16 bottom, 32 middle).
constexpr uint32_t kAnchorLeft = 1;
constexpr uint32_t kAnchorRight = 2;
constexpr uint32_t kAnchorCentre = 4;
constexpr uint32_t kAnchorTop = 8;
constexpr uint32_t kAnchorBottom = 16;
constexpr uint32_t kAnchorMiddle = 32;

// The factor pair of one of the nine codes 9, 10, 12, 17, 18, 20, 33, 34, 36;
// false, the outputs untouched, for any other code.
bool getAnchorFactors(uint32_t code, float& factorX, float& factorY);

class Node : public EventTarget {
public:
    Node();
    // Deletes the focus engine, detaches the node and its subtree without
    // notifications (owned-by-parent descendants are released with it).
    ~Node() override;

    // Tree and lifetime.
    virtual void detach(bool notify, bool deferRelease);
    virtual void detachChildren(bool notify, bool deferRelease);
    // Deletes the node; what the deferred-release flush calls.
    virtual void release();

    // Placement.
    virtual void setAnchor(Kiv::Math::Vector2 anchor);
    virtual Kiv::Math::Vector2 getSize() const;
    virtual Kiv::Math::Vector2 getScaledSize() const;
    // Size of the union of the contributing rectangles (see the .cpp), (0, 0)
    // when nothing contributes.
    virtual Kiv::Math::Vector2 getContentSize(bool shownOnly, bool includeSelf, bool includeAll, bool deep) const;
    virtual Kiv::Math::Vector2 getScaledContentSize(bool shownOnly, bool includeSelf, bool includeAll,
                                                    bool deep) const;
    // The world rectangle rounded to whole pixels (halves away from zero).
    virtual void getPixelRect(Kiv::Math::Vector2& topLeft, Kiv::Math::Vector2& bottomRight);
    virtual void getLocalBounds(Kiv::Math::Vector2& min, Kiv::Math::Vector2& max) const;

    // Actions.
    virtual void runAction(Action* action);
    // runAction for each up to the first null.
    virtual void runActions(std::initializer_list<Action*> actions);
    virtual void stopAllActions();
    virtual bool hasActions() const;

    virtual void addChild(Node* child, bool atEnd);
    virtual void attachTo(Node* parent, bool atEnd);

    // Hooks; nothing in the base.
    virtual void onFrame(float dt);
    virtual void onUpdate(float dt);
    virtual void arrangeChildren();
    virtual void onDetaching();
    virtual void onDetachingChildren();
    virtual void onAttached();
    virtual void onDetached();
    virtual void onChildAdded(Node* child);
    virtual void onChildRemoved(Node* child);
    virtual void onScreenSizeChanged(float width, float height);

    // The deepest shown node containing the world point, or null.
    virtual Node* hitTest(Kiv::Math::Vector2 point, bool clipToScreen);
    // Recomputes the cached transform from the parent's; a clean node keeps
    // its own.
    virtual void updateWorldTransform(const WorldTransform& parent);
    // Passes the call to each shown child, in child order; drawables append
    // their items to the pass's list, view nodes open passes of their own.
    virtual void recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view);

    virtual void invalidateLayout(bool force);
    virtual void clearLayoutRequest();
    virtual void onFocusOwnerRemoved(Node* node);
    // A hook without behaviour.
    virtual void reservedHook();

    // Unlinks the node from its parent's child list (telling the parent
    // onChildRemoved, and the node onDetached when notify). A node missing
    // from its parent's list is left unchanged.
    void removeFromParent(bool notify);
    // Makes the node inactive and detached now and frees it at the next
    // flushDeferredReleases. A node already queued is left alone.
    void releaseDeferred();
    bool isReleasePending() const { return (mFlagsByte & kNodeReleasePending) != 0; }
    // Moves the node to the end of its parent's child list and requests
    // layout; nothing without a parent.
    void bringToFront();
    uint32_t getChildCount() const;
    bool hasParent() const { return mpParent != nullptr; }

    // Marks this node and its clean descendants dirty; stops at a node that
    // is dirty already.
    void invalidateWorldTransform();
    const WorldTransform& getWorldTransform()
    {
        if (mFlags & kNodeWorldDirty)
            refreshWorldTransform();
        return mWorld;
    }
    // getPixelRect widened by the hit margins times the world scale.
    void getPixelRectWithMargins(Kiv::Math::Vector2& topLeft, Kiv::Math::Vector2& bottomRight);
    Kiv::Math::Vector2 getPixelSize();

    // Places the node so that its selfCode point lies on the target's
    // targetCode point plus (dx, dy) in the parent's units. Returns the new
    // position; the previous one goes to previous when given. A null target
    // changes nothing.
    Kiv::Math::Vector2 alignTo(uint32_t selfCode, Node* target, uint32_t targetCode, float dx, float dy,
                               Kiv::Math::Vector2* previous = nullptr);
    // alignTo the parent with the same code on both sides; (0, 0) without one.
    void alignToParent(uint32_t code, float dx, float dy);
    // alignTo the node named "root-layer"; nothing when there is none.
    void alignToRootLayer(uint32_t code, float dx, float dy);
    // alignTo on one axis: vertical when selfCode is 0, 3 or above 4.
    void alignAxisTo(uint32_t selfCode, Node* target, uint32_t targetCode, float offset);

    // Between world pixels and this node's child space (origin and scale of
    // its world transform). An axis whose world scale is below 1.1920929e-7
    // in magnitude keeps the undivided difference.
    Kiv::Math::Vector2 worldToLocal(Kiv::Math::Vector2 point);
    Kiv::Math::Vector2 localToWorld(Kiv::Math::Vector2 point);
    // From fromNode's child space to toNode's; a null node stands for world
    // pixels.
    static Kiv::Math::Vector2 convertPoint(Kiv::Math::Vector2 point, Node* fromNode, Node* toNode);
    // A point in fractions of the node's rectangle, in the parent's child
    // space.
    Kiv::Math::Vector2 normalizedToParent(Kiv::Math::Vector2 point) const;
    // The part of the pixel rectangle inside the screen, per axis.
    Kiv::Math::Vector2 getVisiblePixelSize();

    // Sets the event's target to this node and dispatches it.
    void sendEvent(Event& event, bool bubble);
    // Deletes the current engine and attaches the new one (may be null).
    void setFocusEngine(FocusEngine* engine);
    FocusEngine* getFocusEngine() const { return mpFocusEngine; }
    // Forwards the node's hover-key and nine mouse-button events to the
    // input bindings under the FNV-1a hash of name; null forwards nothing.
    // A node already forwarding under the name is left as it is.
    void bindInputEvents(const char* name);

    // The three passes.
    void update(float dt);
    void runLayoutPass(float dt);
    void notifyScreenSize(float width, float height);

    // Flag word.
    uint16_t getNameHash() const { return uint16_t(mFlags & kNodeNameHashMask); }
    void setNameHash(uint16_t hash) { mFlags = (mFlags & ~kNodeNameHashMask) | hash; }
    uint8_t getAlpha() const { return uint8_t((mFlags & kNodeAlphaMask) >> kNodeAlphaShift); }
    void setAlpha(uint8_t alpha);
    bool hasFlag(uint32_t flag) const { return (mFlags & flag) == flag; }
    void setFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
    bool hasByteFlag(uint8_t flag) const { return (mFlagsByte & flag) == flag; }
    void setByteFlag(uint8_t flag, bool on)
    {
        mFlagsByte = on ? uint8_t(mFlagsByte | flag) : uint8_t(mFlagsByte & ~flag);
    }
    bool isVisible() const { return hasFlag(kNodeVisible); }
    bool isActive() const { return hasFlag(kNodeActive); }
    bool isShown() const { return hasFlag(kNodeVisible | kNodeActive); }
    bool isWorldDirty() const { return hasFlag(kNodeWorldDirty); }
    bool isLayoutRequested() const { return hasFlag(kNodeLayoutRequested); }
    // Position and scale writers that mark the world transform dirty.
    void setPosition(Kiv::Math::Vector2 position);
    void setScale(Kiv::Math::Vector2 scale);

    Node* mpParent = nullptr;
    Node* mpFirstChild = nullptr;
    Node* mpNextSibling = nullptr;
    Action* mpActions = nullptr;
    Kiv::Math::Vector2 mPosition{0.0f, 0.0f};
    Kiv::Math::Vector2 mScale{1.0f, 1.0f};
    Kiv::Math::Vector2 mAnchor{0.0f, 0.0f};
    // Left, top, right, bottom, in local units.
    uint8_t mHitMargins[4] = {0, 0, 0, 0};
    WorldTransform mWorld = WorldTransform::kIdentity;
    FocusEngine* mpFocusEngine = nullptr;
    // Up, down, left, right.
    Node* mpFocusNeighbours[4] = {nullptr, nullptr, nullptr, nullptr};
    uint32_t mFlags = kNodeInitialFlags;
    uint8_t mFlagsByte = 0;

private:
    // The end of the child list, so appending a child costs no walk; kept
    // by linkChild and unlinkChild, the only writers of the list.
    Node* mpLastChild = nullptr;

    // The child to visit after child in a pass over this node's children;
    // next is the child's successor read before the child's pass. The
    // child's pass may have changed this list: a child still here is
    // followed by its successor now (the one read before may have been
    // released or moved); a child that left hands on the successor read
    // before, while that one is still here.
    Node* successorAfter(const Node* child, Node* next) const
    {
        if (child->mpParent == this)
            return child->mpNextSibling;
        return next && next->mpParent == this ? next : nullptr;
    }
    // The dirty path of getWorldTransform: the parent's first, then this one.
    void refreshWorldTransform();
    void linkChild(Node* child, bool atEnd);
    bool unlinkChild(Node* child);
    void gatherBounds(bool shownOnly, bool includeSelf, bool includeAll, bool deep, Kiv::Math::Vector2& min,
                      Kiv::Math::Vector2& max, bool& any) const;
};

// Calls the deleting destructor; null does nothing.
void deleteNode(Node* node);
// Releases every node queued by releaseDeferred, the last queued first (a
// subtree's root before the descendants it queued).
void flushDeferredReleases();
// Nodes waiting in the deferred-release list.
uint32_t getDeferredReleaseCount();

} // namespace Kiv::Composite
