#pragma once
// A layout node holding a stack of screens, each pushed as a navigation
// entry: the bottom entry is the root screen, the top the one the user
// works with. The entries' container nodes lie over each other in a stacked
// layout that shows them all; the node itself decides which entries below
// the top stay visible (an entry is hidden when every entry above it
// covers). Leaving entries play their transition's pop action and are
// deleted by a task posted to the next pass of the posted tasks, after the
// events about them were handled. Pushing is the game's (it creates the
// entries and stores them through addEntry). Frame thread only.
#include "KivBase/Containers/Array.h"
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Composite {

class DeepLink;
class LayoutStacked;
class NavigationEntry;
class NavigationTransition;
class NavigationReleaseJob;

class NavigationNode : public LayoutNode {
public:
    static constexpr uint32_t kMaxEntries = 16;

    // An empty stack and a stacked layout showing every item.
    NavigationNode();
    // Deletes the default transition, then every entry once: those on the
    // stack (top first, after those already waiting), those waiting for
    // release in leaving order, and those whose pop transition still runs.
    ~NavigationNode() override;

    bool canGoBack() const { return mEntryCount > 1; }
    // With more than one entry: the top's handleBack, and an animated pop
    // when it declines. Answers whether there was more than one entry.
    bool back(void* argument);
    // An animated pop of the top entry.
    void popTop();
    // Pops the entry whose container node, view node or user object is the
    // target (null: the top). The top leaves with its transition when
    // animated; an entry below the top leaves at once and the others keep
    // their order and visibility. The root entry never leaves; a target no
    // entry holds changes nothing.
    void pop(void* target, bool animated);
    // Pops down to the root entry (only the last pop animated), then tells
    // the root it is the top.
    void popAll();
    // "EVENT_VISIBILITY_CHANGED": null to the entry below the top when
    // notifyBelow, then 1 to the top.
    void notifyVisibility(bool notifyBelow);
    // The top entry's handleDeepLink; false on an empty stack.
    bool forwardToTop(DeepLink* record);
    Node* topViewNode() const;
    // The covering pass: walking down from the entry below the top, each
    // container is hidden while every entry above it covers and shown
    // otherwise, its focus engine entered in or taken out of the stack.
    void hideCoveredEntries();

    // Stores the entry on top of the stack; false (nothing stored) when the
    // stack is full or the entry is null.
    bool addEntry(NavigationEntry* entry);
    // Adds a container node to the stacked layout (as a child when the node
    // has no layout).
    void addContainer(LayoutNode* container);
    uint32_t getEntryCount() const { return mEntryCount; }
    // Index 0 is the bottom; null outside the stack.
    NavigationEntry* getEntry(uint32_t index) const { return index < mEntryCount ? mpEntries[index] : nullptr; }
    NavigationEntry* getTopEntry() const { return mEntryCount ? mpEntries[mEntryCount - 1] : nullptr; }
    LayoutStacked* getStackLayout() const { return mpStackLayout; }

    // The transition of pushed entries that bring none; owned by the node.
    // Replacing it deletes the old one, and entries that used the old one
    // use the new one.
    void setDefaultTransition(NavigationTransition* transition);
    NavigationTransition* getDefaultTransition() const { return mpDefaultTransition; }

    uint32_t getPendingReleaseCount() const { return mPendingRelease.count(); }
    uint32_t getPendingPopCount() const { return mPendingPops.count(); }
    bool hasReleaseJob() const { return mpReleaseJob != nullptr; }

private:
    friend class NavigationReleaseJob;

    struct PendingPop {
        NavigationNode* mpNode;
        NavigationEntry* mpEntry;
    };

    // "EVENT_NAVIGATION_WAS_POPPED", the container out of the layout and
    // the view node out of its parent, the entry onto the release list (with
    // a release job posted when none waits), and the top told it is the top.
    void finishEntry(NavigationEntry* entry);
    void popTopEntry(bool animated);
    void dismissBelowTop(uint32_t index);
    // Deletes the entries waiting for release in leaving order.
    void releasePending();
    static void onPopFinished(void* record, void* node);
    static bool holds(const NavigationEntry* entry, const void* target);
    static void setShown(Node* node, bool shown);
    // Takes the entry off whatever it refers to in this node (layout, view
    // parent, running actions) and deletes it; what destruction does.
    void discardEntry(NavigationEntry* entry);

    LayoutStacked* mpStackLayout = nullptr;
    NavigationEntry* mpEntries[kMaxEntries] = {};
    uint32_t mEntryCount = 0;
    // Entries that have left, in leaving order. It grows as needed: within
    // one frame more entries may leave than the stack holds.
    Kiv::Base::Array<NavigationEntry*> mPendingRelease;
    // One record per animated pop whose transition still runs.
    Kiv::Base::Array<PendingPop*> mPendingPops;
    NavigationTransition* mpDefaultTransition = nullptr;
    NavigationReleaseJob* mpReleaseJob = nullptr;
};

} // namespace Kiv::Composite
