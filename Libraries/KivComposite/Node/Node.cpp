/*
 * Keeps the scene tree and runs its per-frame work. Children form a singly linked list whose order
 * is also the drawing order, so the last child is in front and wins a hit test. Placement setters
 * mark the world transform dirty down the subtree, and updateWorldTransform rebuilds it from the
 * parent's. update runs a node's actions, its hook and then its children, while runLayoutPass
 * arranges a node before going down. Hooks and actions may change the tree, so these two passes
 * check their next sibling after each child they run. detach cuts a node's ties to listeners,
 * actions, tasks, children, parent and focus before it is freed.
 */
#include "KivComposite/Node/Node.h"

#include "KivBase/Math/Rounding.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Node/DeferredRelease.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Scheduler/Scheduler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace Kiv::Composite {

using Kiv::Math::Vector2;

// An accepted code joins one of the bits 1, 2, 4 with one of 8, 16, 32, which gives the nine
// values listed. With another code the factors stay as they were; alignTo presets them to 0, so
// such a code aligns by the top left corner.
bool getAnchorFactors(uint32_t code, float& factorX, float& factorY)
{
    switch (code) {
    case 9: case 10: case 12: case 17: case 18: case 20: case 33: case 34: case 36:
        break;
    default:
        return false;
    }
    factorX = (code & kAnchorRight) ? 1.0f : (code & kAnchorCentre) ? 0.5f : 0.0f;
    factorY = (code & kAnchorBottom) ? 1.0f : (code & kAnchorMiddle) ? 0.5f : 0.0f;
    return true;
}

Node::Node() = default;

Node::~Node()
{
    delete mpFocusEngine;
    mpFocusEngine = nullptr;
    // Detaches without notification, because the derived part is already destroyed and hooks on
    // this node could only reach Node's own versions. Owned children are freed at once, not
    // queued.
    Node::detach(false, false);
    if (isReleasePending()) {
        // Deleted directly while queued: the flush must not free it again.
        forgetDeferredRelease(this);
    }
}

void Node::release() { delete this; }

void deleteNode(Node* node) { delete node; }

// Tree.

void Node::linkChild(Node* child, bool atEnd)
{
    // Only the list is changed here; setting mpParent and the event parent is up to the caller.
    child->mpNextSibling = nullptr;
    if (!mpFirstChild) {
        // The first and last pointers are either both null or both set, which the append below
        // relies on.
        mpFirstChild = mpLastChild = child;
        return;
    }
    if (!atEnd) {
        child->mpNextSibling = mpFirstChild;
        mpFirstChild = child;
        return;
    }
    mpLastChild->mpNextSibling = child;
    mpLastChild = child;
}

bool Node::unlinkChild(Node* child)
{
    Node* previous = nullptr;
    // Walking the links themselves spares a special case for the first child. previous serves only
    // mpLastChild: removing the sole child leaves it null, so both ends become null together.
    for (Node** link = &mpFirstChild; *link; previous = *link, link = &(*link)->mpNextSibling) {
        if (*link == child) {
            *link = child->mpNextSibling;
            if (mpLastChild == child)
                mpLastChild = previous;
            child->mpNextSibling = nullptr;
            return true;
        }
    }
    return false;
}

void Node::addChild(Node* child, bool atEnd)
{
    if (child)
        child->attachTo(this, atEnd);
}

void Node::attachTo(Node* parent, bool atEnd)
{
    // Null and the node itself are refused quietly; a deeper cycle is caught only by the assertion
    // in debug builds.
    if (!parent || parent == this)
        return;
#ifndef NDEBUG
    for (const Node* above = parent; above; above = above->mpParent)
        assert(above != this && "attaching a node under its own descendant");
#endif
    if (mpParent) {
        // Still in another child list: leave it first, quietly, so the node
        // never sits in two lists.
        assert(!"attachTo on a node that still has a parent");
        mpParent->unlinkChild(this);
        mpParent = nullptr;
        setEventParent(nullptr);
    }
    mpParent = parent;
    parent->linkChild(this, atEnd);
    setEventParent(parent);
    // The node is already linked when the hooks run, so they see the finished tree. The subtree
    // learns the screen size before onAttached, and the parent hears of its child last.
    const Vector2 screen = getScreenSize();
    notifyScreenSize(screen.x, screen.y);
    onAttached();
    parent->onChildAdded(this);
    // The old transform was built against another parent. Marking it also keeps the rule that
    // nothing below a dirty node is clean.
    invalidateWorldTransform();
}

void Node::removeFromParent(bool notify)
{
    Node* parent = mpParent;
    if (!parent)
        return;
    // The hooks below must run only for a node really in its parent's list; otherwise the call
    // returns with nothing changed.
    bool listed = false;
    for (Node* child = parent->mpFirstChild; child && !listed; child = child->mpNextSibling)
        listed = child == this;
    if (!listed)
        return;
    // The parent is told while the child is still linked, and even when notify is false; notify
    // governs only the child's own hook.
    parent->onChildRemoved(this);
    if (notify)
        onDetached();
    setEventParent(nullptr);
    parent->unlinkChild(this);
    mpParent = nullptr;
    mpNextSibling = nullptr;
}

void Node::detach(bool notify, bool deferRelease)
{
    if (notify)
        onDetaching();
    // Listeners, actions, scheduled calls and posted tasks go first, so none of them can call into
    // the node while the tree around it comes apart.
    clearListeners();
    stopAllActions();
    Scheduler::cancelAllFor(this);
    cancelTasksFor(this);
    // Children go before the node leaves its parent. With deferRelease they are queued ahead of
    // it, and the flush, which takes the last queued first, frees the node before them.
    detachChildren(notify, deferRelease);
    removeFromParent(notify);
    killFocus(this);
    removeFocusListener(this);
    forgetHoverNode(this);
}

void Node::detachChildren(bool notify, bool deferRelease)
{
    if (notify)
        onDetachingChildren();
    // Always the first child: the hooks of a child's detach may release or
    // move its siblings, and whatever is left in the list still goes.
    while (Node* child = mpFirstChild) {
        child->detach(notify, deferRelease);
        if (mpFirstChild == child) {
            // A hook put it back: it leaves quietly.
            unlinkChild(child);
            child->mpParent = nullptr;
            child->setEventParent(nullptr);
        }
        // A child without this flag is only detached and stays alive for whoever holds it.
        if (child->hasFlag(kNodeOwnedByParent)) {
            if (deferRelease)
                child->releaseDeferred();
            else
                child->release();
        }
    }
}

void Node::bringToFront()
{
    Node* parent = mpParent;
    if (!parent)
        return;
    // The end of the list is the front. Only the order changes, so the parent links stay and no
    // attach or detach hook runs.
    parent->unlinkChild(this);
    parent->linkChild(this, true);
    invalidateLayout(false);
}

uint32_t Node::getChildCount() const
{
    uint32_t count = 0;
    for (const Node* child = mpFirstChild; child; child = child->mpNextSibling)
        ++count;
    return count;
}

// Placement.

void Node::setAnchor(Vector2 anchor)
{
    // Equal values return early, so setting the same placement each frame does not dirty the
    // subtree.
    if (anchor.x == mAnchor.x && anchor.y == mAnchor.y)
        return;
    mAnchor = anchor;
    invalidateWorldTransform();
}

void Node::setPosition(Vector2 position)
{
    if (position.x == mPosition.x && position.y == mPosition.y)
        return;
    mPosition = position;
    invalidateWorldTransform();
}

void Node::setScale(Vector2 scale)
{
    if (scale.x == mScale.x && scale.y == mScale.y)
        return;
    mScale = scale;
    invalidateWorldTransform();
}

void Node::setAlpha(uint8_t alpha)
{
    if (alpha == getAlpha())
        return;
    // The alpha byte shares mFlags with the flags, so the old byte is masked out before the new
    // one goes in. The transform is marked because alpha is multiplied down the tree with it.
    mFlags = (mFlags & ~kNodeAlphaMask) | (uint32_t(alpha) << kNodeAlphaShift);
    invalidateWorldTransform();
}

void Node::invalidateWorldTransform()
{
    // Stopping here relies on everything below a dirty node being dirty already. A node must not
    // be cleaned while its parent is still dirty, or later changes above would no longer reach it.
    if (hasFlag(kNodeWorldDirty))
        return;
    mFlags |= kNodeWorldDirty;
    for (Node* child = mpFirstChild; child; child = child->mpNextSibling) {
        if (!child->hasFlag(kNodeWorldDirty))
            child->invalidateWorldTransform();
    }
}

void Node::refreshWorldTransform()
{
    updateWorldTransform(mpParent ? mpParent->getWorldTransform() : WorldTransform::kIdentity);
}

void Node::updateWorldTransform(const WorldTransform& parent)
{
    if (!hasFlag(kNodeWorldDirty))
        return;
    // On one axis, a parent origin of 100 with scale 2 and a position of 10 put the anchor point
    // at 120. With size 50, own scale 1 and anchor 0.5 the corner is 120 - 50 * 2 * 0.5 = 70.
    // Children are then placed from 120 if the node is positioned by its anchor, otherwise from
    // 70.
    const Vector2 anchorPoint{parent.mChildOrigin.x + mPosition.x * parent.mScale.x,
                              parent.mChildOrigin.y + mPosition.y * parent.mScale.y};
    const Vector2 scale{mScale.x * parent.mScale.x, mScale.y * parent.mScale.y};
    const Vector2 size = getSize();
    mWorld.mScale = scale;
    mWorld.mTopLeft = {anchorPoint.x - size.x * scale.x * mAnchor.x, anchorPoint.y - size.y * scale.y * mAnchor.y};
    mWorld.mChildOrigin = hasFlag(kNodePositionByAnchor) ? anchorPoint : mWorld.mTopLeft;
    // The alpha byte over 255 lies in 0..1 already.
    mWorld.mAlpha = float(getAlpha()) * (1.0f / 255.0f) * parent.mAlpha;
    // The clip rectangle is handed down unchanged.
    std::memcpy(mWorld.mClip, parent.mClip, sizeof(mWorld.mClip));
    mFlags &= ~kNodeWorldDirty;
}

// A plain node has no extent, so its anchor does not move its corner.
Vector2 Node::getSize() const { return {0.0f, 0.0f}; }

Vector2 Node::getScaledSize() const
{
    const Vector2 size = getSize();
    return {size.x * mScale.x, size.y * mScale.y};
}

void Node::getLocalBounds(Vector2& min, Vector2& max) const
{
    const Vector2 size = getSize();
    // These bounds come before the node's own scale: a size of 40 with anchor 0.5 gives -20 to 20
    // when positioned by the anchor, otherwise 0 to 40.
    min = hasFlag(kNodePositionByAnchor) ? Vector2{-(size.x * mAnchor.x), -(size.y * mAnchor.y)} : Vector2{0, 0};
    max = {min.x + size.x, min.y + size.y};
}

void Node::getPixelRect(Vector2& topLeft, Vector2& bottomRight)
{
    const WorldTransform& world = getWorldTransform();
    const Vector2 size = getSize();
    // The corner and the extent, rounded together.
    float rounded[4] = {world.mTopLeft.x, world.mTopLeft.y, world.mScale.x * size.x, world.mScale.y * size.y};
    // Rounding the extent apart from the corner keeps the pixel size independent of the position.
    // A width of 20.3 at 10.4 gives 10 to 30 and at 10.6 gives 11 to 31, both 20 wide; rounding
    // the right edge itself would make the first one 21.
    Kiv::Math::roundHalfAway4(rounded);
    topLeft = {rounded[0], rounded[1]};
    bottomRight = {rounded[0] + rounded[2], rounded[1] + rounded[3]};
}

void Node::getPixelRectWithMargins(Vector2& topLeft, Vector2& bottomRight)
{
    // This asks for the world transform first, which the direct read of mWorld below depends on.
    // Margins are in local units in the order left, top, right, bottom: 10 at scale 1.5 widens by
    // 15, so the result need not be whole pixels.
    getPixelRect(topLeft, bottomRight);
    const Vector2 scale = mWorld.mScale;
    topLeft.x -= float(mHitMargins[0]) * scale.x;
    topLeft.y -= float(mHitMargins[1]) * scale.y;
    bottomRight.x += float(mHitMargins[2]) * scale.x;
    bottomRight.y += float(mHitMargins[3]) * scale.y;
}

Vector2 Node::getPixelSize()
{
    Vector2 topLeft, bottomRight;
    getPixelRect(topLeft, bottomRight);
    return {bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

namespace {

void joinRect(Vector2 min, Vector2 max, Vector2& unionMin, Vector2& unionMax, bool& any)
{
    // The first rectangle replaces the zero start values; joining it with them would always pull
    // the origin into the union.
    if (!any) {
        unionMin = min;
        unionMax = max;
        any = true;
        return;
    }
    unionMin = {std::min(unionMin.x, min.x), std::min(unionMin.y, min.y)};
    unionMax = {std::max(unionMax.x, max.x), std::max(unionMax.y, max.y)};
}

} // namespace

void Node::gatherBounds(bool shownOnly, bool includeSelf, bool includeAll, bool deep, Vector2& min, Vector2& max,
                        bool& any) const
{
    for (const Node* child = mpFirstChild; child; child = child->mpNextSibling) {
        // A child left out here takes its descendants with it, even in a deep walk. The bounds are
        // in this node's space, without its own scale.
        if (!includeAll && !child->hasFlag(kNodeUseForChildBounds))
            continue;
        if (shownOnly && !child->isShown())
            continue;
        const Vector2 scaled = child->getScaledSize();
        const Vector2 childMin{child->mPosition.x - child->mAnchor.x * scaled.x,
                               child->mPosition.y - child->mAnchor.y * scaled.y};
        joinRect(childMin, {childMin.x + scaled.x, childMin.y + scaled.y}, min, max, any);
        if (!deep)
            continue;
        Vector2 innerMin{0, 0}, innerMax{0, 0};
        bool innerAny = false;
        // includeSelf is false because the child's own rectangle was joined just above.
        child->gatherBounds(shownOnly, false, includeAll, true, innerMin, innerMax, innerAny);
        if (innerAny) {
            // Maps the inner bounds from the child's space to this one: 0 to 50 at scale 2 and
            // position 30 becomes 30 to 130.
            joinRect({innerMin.x * child->mScale.x + child->mPosition.x,
                      innerMin.y * child->mScale.y + child->mPosition.y},
                     {innerMax.x * child->mScale.x + child->mPosition.x,
                      innerMax.y * child->mScale.y + child->mPosition.y},
                     min, max, any);
        }
    }
    if (includeSelf && (!shownOnly || isVisible())) {
        Vector2 selfMin, selfMax;
        getLocalBounds(selfMin, selfMax);
        joinRect(selfMin, selfMax, min, max, any);
    }
}

Vector2 Node::getContentSize(bool shownOnly, bool includeSelf, bool includeAll, bool deep) const
{
    Vector2 min{0, 0}, max{0, 0};
    bool any = false;
    gatherBounds(shownOnly, includeSelf, includeAll, deep, min, max, any);
    return any ? Vector2{max.x - min.x, max.y - min.y} : Vector2{0, 0};
}

Vector2 Node::getScaledContentSize(bool shownOnly, bool includeSelf, bool includeAll, bool deep) const
{
    const Vector2 size = getContentSize(shownOnly, includeSelf, includeAll, deep);
    return {size.x * mScale.x, size.y * mScale.y};
}

// Alignment.

Vector2 Node::alignTo(uint32_t selfCode, Node* target, uint32_t targetCode, float dx, float dy, Vector2* previous)
{
    // Filled before the target is checked, so the caller gets the old position even when nothing
    // moves.
    if (previous)
        *previous = mPosition;
    if (!target)
        return mPosition;
    const WorldTransform& pn = mpParent ? mpParent->getWorldTransform() : WorldTransform::kIdentity;
    const WorldTransform pt = target->mpParent ? target->mpParent->getWorldTransform() : WorldTransform::kIdentity;
    Vector2 fs{0, 0}, ft{0, 0};
    getAnchorFactors(selfCode, fs.x, fs.y);
    getAnchorFactors(targetCode, ft.x, ft.y);
    const Vector2 st = target->getScaledSize();
    const Vector2 sn = getScaledSize();
    // Finds where this node's anchor must lie for the two chosen points to meet, the offset being
    // in units of its own parent. On one axis with unscaled parents at 0: a target at 100 with
    // anchor 0, size 60 and factor 1 has its point at 160. With offset 5 and this node of size 20,
    // anchor 0.5 and factor 0, the sum is 160 + 5 + 10 = 175, so the node spans 165 to 185 and its
    // left edge is 5 beyond the target.
    const Vector2 world{
        pt.mChildOrigin.x + pt.mScale.x * (target->mPosition.x + (ft.x - target->mAnchor.x) * st.x) +
            pn.mScale.x * dx + pn.mScale.x * sn.x * (mAnchor.x - fs.x),
        pt.mChildOrigin.y + pt.mScale.y * (target->mPosition.y + (ft.y - target->mAnchor.y) * st.y) +
            pn.mScale.y * dy + pn.mScale.y * sn.y * (mAnchor.y - fs.y)};
    Vector2 position{world.x - pn.mChildOrigin.x, world.y - pn.mChildOrigin.y};
    // If either scale is 0 the division is skipped for both axes, which keeps infinities out of
    // the position.
    if (pn.mScale.x != 0.0f && pn.mScale.y != 0.0f)
        position = {position.x / pn.mScale.x, position.y / pn.mScale.y};
    setPosition(position);
    return position;
}

void Node::alignToParent(uint32_t code, float dx, float dy)
{
    if (!mpParent) {
        setPosition({0.0f, 0.0f});
        return;
    }
    alignTo(code, mpParent, code, dx, dy);
}

void Node::alignToRootLayer(uint32_t code, float dx, float dy)
{
    if (Node* layer = findNodeByName("root-layer"))
        alignTo(code, layer, code, dx, dy);
}

namespace {

float axisFactor(uint32_t code)
{
    // Takes codes for a single axis: 2 and 16 mean the far edge, 4 and 32 the centre. The rest,
    // including joined codes such as 18, give the near edge.
    if (code == 2 || code == 16)
        return 1.0f;
    if (code == 4 || code == 32)
        return 0.5f;
    return 0.0f;
}

} // namespace

void Node::alignAxisTo(uint32_t selfCode, Node* target, uint32_t targetCode, float offset)
{
    if (!target)
        return;
    // The axis follows from selfCode alone: 1, 2 and 4 are horizontal, other codes vertical.
    // targetCode should name a point on the same axis, since only its factor is used.
    const bool vertical = selfCode == 0 || selfCode == 3 || selfCode > 4;
    const WorldTransform& pn = mpParent ? mpParent->getWorldTransform() : WorldTransform::kIdentity;
    const WorldTransform pt = target->mpParent ? target->mpParent->getWorldTransform() : WorldTransform::kIdentity;
    const float fs = axisFactor(selfCode);
    const float ft = axisFactor(targetCode);
    const Vector2 st = target->getScaledSize();
    const Vector2 sn = getScaledSize();
    const auto pick = [vertical](Vector2 v) { return vertical ? v.y : v.x; };
    // The sum from alignTo on one axis. Centring a node of size 40 with anchor 0 on a target of
    // size 100 at 0, under unscaled parents at 0, gives 50 + 40 * (0 - 0.5) = 30, a span of 30 to
    // 70.
    const float world = pick(pt.mChildOrigin) +
                        pick(pt.mScale) * (pick(target->mPosition) + (ft - pick(target->mAnchor)) * pick(st)) +
                        pick(pn.mScale) * offset + pick(pn.mScale) * pick(sn) * (pick(mAnchor) - fs);
    float value = world - pick(pn.mChildOrigin);
    if (pick(pn.mScale) != 0.0f)
        value /= pick(pn.mScale);
    // The coordinate on the other axis is kept.
    setPosition(vertical ? Vector2{mPosition.x, value} : Vector2{value, mPosition.y});
}

// Actions.

void Node::runAction(Action* action)
{
    if (!action)
        return;
    // The action must not be in another chain, as its link is reset here. Actions on one node run
    // one after the other, not together, because update steps only the head.
    action->setNext(nullptr);
    if (!mpActions) {
        mpActions = action;
        return;
    }
    Action* last = mpActions;
    while (last->getNext())
        last = last->getNext();
    last->setNext(action);
}

void Node::runActions(std::initializer_list<Action*> actions)
{
    for (Action* action : actions) {
        if (!action)
            return;
        runAction(action);
    }
}

void Node::stopAllActions()
{
    Action* action = mpActions;
    // The chain is unhooked before its release. update compares mpActions with the action it has
    // just stepped to notice that the chain was stopped.
    mpActions = nullptr;
    Action::releaseChain(action);
}

bool Node::hasActions() const { return mpActions != nullptr; }

// Hooks.

void Node::onFrame(float) {}
void Node::onUpdate(float) {}
void Node::arrangeChildren() {}
void Node::onDetaching() {}
void Node::onDetachingChildren() {}
void Node::onAttached() {}
void Node::onDetached() {}
void Node::onChildAdded(Node*) {}
void Node::onChildRemoved(Node*) {}
void Node::onScreenSizeChanged(float, float) {}
void Node::onFocusOwnerRemoved(Node*) {}
void Node::reservedHook() {}

// Hit testing and drawing.

Node* Node::hitTest(Vector2 point, bool clipToScreen)
{
    if (!isShown())
        return nullptr;
    Node* found = nullptr;
    // All children are tried and the last hit wins, since later siblings are drawn over earlier
    // ones. A child can be hit outside this node's rectangle, and it wins over the node itself.
    for (Node* child = mpFirstChild; child; child = child->mpNextSibling) {
        if (!child->isShown())
            continue;
        if (Node* hit = child->hitTest(point, true))
            found = hit;
    }
    if (found)
        return found;
    // Without this flag the node itself cannot be hit, though its children above still can.
    if (!hasFlag(kNodeHittable))
        return nullptr;
    Vector2 topLeft, bottomRight;
    getPixelRectWithMargins(topLeft, bottomRight);
    const Vector2 screen = clipToScreen ? getScaledDesignSize() : Vector2{0.0f, 0.0f};
    // Read after the rectangle was computed, so the clip belongs to the current transform.
    const int16_t* clip = mWorld.mClip;
    // One axis of the rectangle, cut to the screen and then to the clip
    // rectangle; the point's coordinate on it must lie within, edges
    // included. The horizontal axis goes first: most nodes a point misses,
    // it misses there, and the vertical cut is then never made.
    const auto within = [clipToScreen](float value, float low, float high, float screenEdge, int16_t clipLow,
                                       int16_t clipHigh) {
        if (clipToScreen) {
            low = std::clamp(low, 0.0f, screenEdge);
            high = std::clamp(high, 0.0f, screenEdge);
        }
        // Taking the minimum last lets the upper limit win if the clip rectangle is inverted:
        // limits of 50 and 20 give 20. std::clamp would be undefined there.
        low = std::min(std::max(low, float(clipLow)), float(clipHigh));
        high = std::min(std::max(high, float(clipLow)), float(clipHigh));
        return low <= value && value <= high;
    };
    if (within(point.x, topLeft.x, bottomRight.x, screen.x, clip[0], clip[2]) &&
        within(point.y, topLeft.y, bottomRight.y, screen.y, clip[1], clip[3]))
        return this;
    return nullptr;
}

void Node::recordRenderTasks(Kiv::Rasterizer::RenderFrame* frame, DrawItemList& items, const RenderView& view)
{
    // Later children are recorded after earlier ones. Whether this node itself is shown is for the
    // caller to check, as the loop does for each child.
    for (Node* child = mpFirstChild; child; child = child->mpNextSibling) {
        if (child->isShown())
            child->recordRenderTasks(frame, items, view);
    }
}

// Layout.

void Node::invalidateLayout(bool) { mFlags |= kNodeLayoutRequested; }
void Node::clearLayoutRequest() { mFlags &= ~kNodeLayoutRequested; }

// Events and focus.

void Node::sendEvent(Event& event, bool bubble)
{
    event.mpTarget = this;
    dispatch(event, bubble);
}

void Node::setFocusEngine(FocusEngine* engine)
{
    // The node owns its engine, so setting the same one again must return before the delete below.
    if (engine == mpFocusEngine)
        return;
    delete mpFocusEngine;
    mpFocusEngine = engine;
    if (engine)
        engine->attach(this);
}

// Passes.

void Node::update(float dt)
{
    // An action that deactivates the node still lets this update finish.
    const bool active = isActive();
    if (active && mpActions) {
        // An action may stop this chain (or release the node's actions some
        // other way) while it runs: the pool holds such releases back until
        // the loop is done with the action.
        ActionPool::beginChainUpdate();
        while (Action* head = mpActions) {
            const ActionStep step = head->step(this, dt);
            // An action that was still unfinished before this step ends the loop even if it
            // finishes now. It is released, and the action behind it waits for the next update.
            const bool wasFinished = step.mbWasFinished;
            bool removed = false;
            // A callback inside step may have stopped the chain. The head is then no longer the
            // node's and was released there, so it must not be released again.
            if (mpActions == head && step.mbFinished) {
                mpActions = head->getNext();
                Action::release(head);
                removed = true;
            }
            // Finished-before actions run back to back; a running one ends
            // the frame's chain (so does one that made itself unfinished).
            if (!wasFinished || !removed)
                break;
        }
        ActionPool::endChainUpdate();
    }
    if (active) {
        onUpdate(dt);
        Node* child = mpFirstChild;
        while (child) {
            // The child's update may remove or move it or its siblings, so successorAfter checks
            // the saved successor before the loop goes on. Inactive children are skipped with
            // their subtrees.
            Node* next = child->mpNextSibling;
            if (child->isActive()) {
                child->update(dt);
                next = successorAfter(child, next);
            }
            child = next;
        }
    }
    // The engine runs after the children, and also when the node was inactive at the start of this
    // call.
    if (mpFocusEngine)
        mpFocusEngine->update(dt);
}

void Node::runLayoutPass(float dt)
{
    if (!isActive())
        return;
    if (isLayoutRequested()) {
        // The node is arranged before its children's pass, so they work with the placement set
        // here. A request that arranging makes on this node itself is cleared with the flag and
        // does not cause another arrangement.
        arrangeChildren();
        mFlags &= ~kNodeLayoutRequested;
    }
    onFrame(dt);
    Node* child = mpFirstChild;
    while (child) {
        // Saved before the call for the same reason as in update: onFrame hooks below may change
        // the list.
        Node* next = child->mpNextSibling;
        if (child->isActive()) {
            child->runLayoutPass(dt);
            next = successorAfter(child, next);
        }
        child = next;
    }
}

void Node::notifyScreenSize(float width, float height)
{
    onScreenSizeChanged(width, height);
    // The next sibling is read after the call here, so a size hook must not unlink the child being
    // notified, or the walk would end early.
    for (Node* child = mpFirstChild; child; child = child->mpNextSibling)
        child->notifyScreenSize(width, height);
}

} // namespace Kiv::Composite
