/*
 * Takes screens off a stack in stages, so that an entry outlives the events sent about it. A pop
 * first announces itself, then removes the entry from mpEntries and either finishes it at once or
 * parks it in a PendingPop record until the view's action chain reaches the callback. finishEntry
 * queues the entry in mPendingRelease, and the posted job deletes it. Code that must reach the
 * leaving entries too therefore walks all three containers. Event handlers may change the stack,
 * so both pop paths compare the entry again after the will-pop event.
 */
#include "KivComposite/Navigation/NavigationNode.h"

#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Navigation/NavigationEntry.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivComposite/Navigation/NavigationTransition.h"
#include "KivComposite/Root/PostedTasks.h"

namespace Kiv::Composite {

// The posted task that deletes a node's leaving entries. The node cancels it
// in its destruction; a detach that keeps the node must not drop it, so it
// refers to no node. Each side forgets the other when it goes first (the
// posted-task list deletes pending tasks unrun when the scene graph stops).
class NavigationReleaseJob : public PostedTask {
public:
    explicit NavigationReleaseJob(NavigationNode* node) : mpNode(node) {}
    ~NavigationReleaseJob() override
    {
        // The node's pointer is cleared only while it still names this job; by then the node may
        // have posted another one.
        if (mpNode && mpNode->mpReleaseJob == this)
            mpNode->mpReleaseJob = nullptr;
    }
    void run() override
    {
        NavigationNode* node = mpNode;
        // Cleared before the call, so this job's destructor leaves the node alone whatever the
        // deletions lead to.
        mpNode = nullptr;
        if (node)
            node->releasePending();
    }
    bool refersTo(const Node*) const override { return false; }

    // Null once the node is destroyed or the job has started to run.
    NavigationNode* mpNode;
};

namespace {

void sendTo(Node* node, uint32_t eventId, void* data)
{
    // An entry without a view node is passed over silently. The event lives on this stack frame,
    // so a handler must not keep a pointer to it.
    if (!node)
        return;
    Event event(eventId, data);
    node->sendEvent(event, true);
}

} // namespace

NavigationNode::NavigationNode()
{
    // create may return null; the node then works without a stacked layout and addContainer adds
    // plain children.
    mpStackLayout = LayoutStacked::create();
    if (mpStackLayout) {
        mpStackLayout->setMode(LayoutStacked::STACK_ALL);
        setLayout(mpStackLayout);
    }
}

NavigationNode::~NavigationNode()
{
    delete mpDefaultTransition;
    mpDefaultTransition = nullptr;
    // The layout made here is used only while it is still the node's current one, since another
    // may have been set in its place.
    if (mpStackLayout && mpLayout == mpStackLayout)
        mpStackLayout->clear();
    // The stack goes behind the entries already waiting, top first: with A waiting and a stack of
    // R, B, C the list becomes A, C, B, R.
    while (mEntryCount > 0) {
        NavigationEntry* entry = mpEntries[--mEntryCount];
        mpEntries[mEntryCount] = nullptr;
        mPendingRelease.add(entry);
    }
    if (NavigationReleaseJob* job = mpReleaseJob) {
        // Both pointers are cut before the cancel, so the job finds no node whether it is deleted
        // now or finishes later.
        job->mpNode = nullptr;
        mpReleaseJob = nullptr;
        // A job taken by a running pass stays with the pass, now forgetting
        // this node.
        cancelTask(job);
    }
    for (NavigationEntry* entry : mPendingRelease)
        discardEntry(entry);
    mPendingRelease.release();
    for (PendingPop* record : mPendingPops) {
        // Discarding comes first because it stops the view's actions, among them the callback that
        // carries this record; only then can the record go.
        discardEntry(record->mpEntry);
        delete record;
    }
    mPendingPops.release();
}

void NavigationNode::discardEntry(NavigationEntry* entry)
{
    if (!entry)
        return;
    if (Node* view = entry->viewNode()) {
        // The push's and the pop's actions call back into this node.
        view->stopAllActions();
        view->removeFromParent(true);
    }
    if (mpStackLayout && mpLayout == mpStackLayout)
        mpStackLayout->removeNode(entry->containerNode());
    delete entry;
}

bool NavigationNode::back(void* argument)
{
    if (mEntryCount < 2)
        return false;
    if (!getTopEntry()->handleBack(argument))
        pop(nullptr, true);
    return true;
}

void NavigationNode::popTop() { pop(nullptr, true); }

bool NavigationNode::holds(const NavigationEntry* entry, const void* target)
{
    // Plain addresses are compared, so the target must be the very address the entry returns. pop
    // never passes null here, so an entry without a user object cannot match by accident.
    return entry->containerNode() == target || entry->viewNode() == target || entry->userObject() == target;
}

void NavigationNode::pop(void* target, bool animated)
{
    if (mEntryCount < 2)
        return;
    if (!target || holds(getTopEntry(), target)) {
        popTopEntry(animated);
        return;
    }
    // The search runs downwards, so when several entries share a target the highest one leaves.
    for (uint32_t i = mEntryCount - 1; i-- > 0;) {
        if (holds(mpEntries[i], target)) {
            dismissBelowTop(i);
            return;
        }
    }
}

void NavigationNode::dismissBelowTop(uint32_t index)
{
    NavigationEntry* entry = mpEntries[index];
    // The event goes to the top entry's view, not to the leaving one; the user object tells which
    // screen is meant.
    sendTo(getTopEntry()->viewNode(), EVENT_NAVIGATION_WILL_POP, entry->userObject());
    // The handlers may have changed the stack.
    if (index >= mEntryCount || mpEntries[index] != entry)
        return;
    // Closes the gap and keeps the order: removing index 1 from R, A, B, C leaves R, B, C.
    for (uint32_t i = index; i + 1 < mEntryCount; ++i)
        mpEntries[i] = mpEntries[i + 1];
    mpEntries[--mEntryCount] = nullptr;
    finishEntry(entry);
}

void NavigationNode::popTopEntry(bool animated)
{
    NavigationEntry* entry = getTopEntry();
    sendTo(entry->viewNode(), EVENT_NAVIGATION_WILL_POP, entry->userObject());
    // The handler may have popped or pushed. The pop goes on only if the same entry is still on
    // top with another below it.
    if (mEntryCount < 2 || getTopEntry() != entry)
        return;
    mpEntries[--mEntryCount] = nullptr;
    // The new top is shown here because hideCoveredEntries starts at the entry below the top and
    // never touches the top itself.
    setShown(getTopEntry()->containerNode(), true);
    hideCoveredEntries();

    Node* view = entry->viewNode();
    // Without a view node there is nothing to run actions on, so even an animated pop finishes at
    // once.
    if (!animated || !view) {
        finishEntry(entry);
        return;
    }
    // runAction appends, so the pop action waits for actions still queued from the push, and the
    // callback below waits for both. A null pop action is ignored.
    if (entry->mpTransition)
        view->runAction(entry->mpTransition->popAction());
    auto* record = new PendingPop{this, entry};
    CallbackAction* done = CallbackAction::create(Callable::fromFunction(&NavigationNode::onPopFinished, record));
    if (!done) {
        // No action slot left: the entry leaves now rather than never.
        delete record;
        finishEntry(entry);
        return;
    }
    // While the transition runs this record is the node's only hold on the entry; destruction and
    // setDefaultTransition reach it through the list.
    mPendingPops.add(record);
    view->runAction(done);
}

void NavigationNode::onPopFinished(void* target, void*)
{
    auto* record = static_cast<PendingPop*>(target);
    NavigationNode* node = record->mpNode;
    Kiv::Base::Array<PendingPop*>& pops = node->mPendingPops;
    // The record leaves the list before finishEntry puts the entry on the release list. If both
    // held it, destruction would discard it twice.
    for (uint32_t i = 0; i < pops.count(); ++i) {
        if (pops[i] == record) {
            pops.removeAt(i);
            break;
        }
    }
    NavigationEntry* entry = record->mpEntry;
    delete record;
    node->finishEntry(entry);
}

void NavigationNode::finishEntry(NavigationEntry* entry)
{
    // Sent while the entry is alive and before its nodes are taken out of the tree, so handlers
    // can still use them.
    sendTo(this, EVENT_NAVIGATION_WAS_POPPED, entry->userObject());
    if (mpStackLayout && mpLayout == mpStackLayout)
        mpStackLayout->removeNode(entry->containerNode());
    if (Node* view = entry->viewNode(); view && view->hasParent())
        view->removeFromParent(true);
    // Deletion waits because an animated pop arrives here from an action of the leaving view
    // itself, whose update is still running.
    mPendingRelease.add(entry);
    // One job serves the whole list, so entries that leave before it runs share it.
    if (!mpReleaseJob)
        mpReleaseJob = static_cast<NavigationReleaseJob*>(postTask(new NavigationReleaseJob(this)));
    // This is also sent when the entry left from below and the top has not changed, so a handler
    // must accept it repeatedly.
    if (NavigationEntry* top = getTopEntry())
        sendTo(top->viewNode(), EVENT_VISIBILITY_CHANGED, kBecameTop);
}

void NavigationNode::releasePending()
{
    // Cleared first, so an entry that leaves during the deletions below posts a new job.
    mpReleaseJob = nullptr;
    // Entries leaving while these are deleted wait for the next job.
    Kiv::Base::Array<NavigationEntry*> leaving = std::move(mPendingRelease);
    for (NavigationEntry* entry : leaving)
        delete entry;
}

void NavigationNode::popAll()
{
    while (mEntryCount > 1) {
        const uint32_t before = mEntryCount;
        // With four entries the pops at counts 4 and 3 are immediate and only the one at 2 is
        // animated.
        pop(nullptr, mEntryCount == 2);
        if (mEntryCount == before)
            break; // a handler pushed while its screen left
    }
    // After an animated last pop the root hears this now and again when finishEntry runs at the
    // end of the transition.
    if (NavigationEntry* top = getTopEntry())
        sendTo(top->viewNode(), EVENT_VISIBILITY_CHANGED, kBecameTop);
}

void NavigationNode::notifyVisibility(bool notifyBelow)
{
    if (mEntryCount == 0)
        return;
    if (mEntryCount > 1 && notifyBelow)
        sendTo(mpEntries[mEntryCount - 2]->viewNode(), EVENT_VISIBILITY_CHANGED, nullptr);
    sendTo(getTopEntry()->viewNode(), EVENT_VISIBILITY_CHANGED, kBecameTop);
}

bool NavigationNode::forwardToTop(DeepLink* record)
{
    NavigationEntry* top = getTopEntry();
    return top ? top->handleDeepLink(record) : false;
}

Node* NavigationNode::topViewNode() const
{
    NavigationEntry* top = getTopEntry();
    return top ? top->viewNode() : nullptr;
}

void NavigationNode::setShown(Node* node, bool shown)
{
    if (!node)
        return;
    node->setFlag(kNodeVisible, shown);
    if (FocusEngine* engine = node->getFocusEngine())
        registerFocusEngine(engine, shown);
}

void NavigationNode::hideCoveredEntries()
{
    if (mEntryCount == 0)
        return;
    // With R, A, B and top C, where C and B cover and A does not: B and A are hidden, then the
    // flag turns false at A and R is shown. Once false it stays false for the rest of the walk.
    bool hidden = getTopEntry()->mCovers != 0;
    for (uint32_t i = mEntryCount - 1; i-- > 0;) {
        setShown(mpEntries[i]->containerNode(), !hidden);
        if (hidden)
            hidden = mpEntries[i]->mCovers != 0;
    }
}

bool NavigationNode::addEntry(NavigationEntry* entry)
{
    if (!entry || mEntryCount >= kMaxEntries)
        return false;
    mpEntries[mEntryCount++] = entry;
    return true;
}

void NavigationNode::addContainer(LayoutNode* container)
{
    if (!container)
        return;
    if (mpStackLayout && mpLayout == mpStackLayout)
        mpStackLayout->addNode(container, ALIGN_NONE, 0, 0, 0, 0, true, false);
    else
        addChild(container, true);
}

void NavigationNode::setDefaultTransition(NavigationTransition* transition)
{
    NavigationTransition* old = mpDefaultTransition;
    // Setting the current transition again must stop here, or it would be deleted while still in
    // use.
    if (old == transition)
        return;
    mpDefaultTransition = transition;
    if (!old)
        return;
    // Entries on the stack, waiting for release and in a running pop are redirected before the old
    // transition is deleted. An entry that owns its transition keeps it. A null replacement is
    // allowed, as popTopEntry tests for it.
    auto follow = [&](NavigationEntry* entry) {
        if (entry && entry->mpTransition == old && !entry->mOwnsTransition)
            entry->mpTransition = transition;
    };
    for (uint32_t i = 0; i < mEntryCount; ++i)
        follow(mpEntries[i]);
    for (NavigationEntry* entry : mPendingRelease)
        follow(entry);
    for (PendingPop* record : mPendingPops)
        follow(record->mpEntry);
    delete old;
}

} // namespace Kiv::Composite
