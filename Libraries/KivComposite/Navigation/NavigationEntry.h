#pragma once
// One screen on a navigation stack: the base of the game's entries. The
// entry names the object it shows (the user object), the node that hears
// its events (the view node) and the node the navigation node lays out (the
// container, holding the view node); it may bring a transition of its own.
#include <cstdint>

namespace Kiv::Composite {

class DeepLink;
class Node;
class NavigationTransition;

class NavigationEntry {
public:
    NavigationEntry() = default;
    // Deletes an owned transition.
    virtual ~NavigationEntry();
    NavigationEntry(const NavigationEntry&) = delete;
    NavigationEntry& operator=(const NavigationEntry&) = delete;

    virtual const uint32_t* typeId() const = 0;
    virtual void* userObject() const = 0;
    virtual Node* viewNode() const = 0;
    virtual Node* containerNode() const = 0;
    // A deep-link record offered to the top screen; the base takes none.
    virtual bool handleDeepLink(DeepLink* record);
    // True when the entry consumed the back request itself; the base does
    // not.
    virtual bool handleBack(void* argument);

    // Replaces the transition (deleting an owned one); owned makes the
    // entry delete the new one.
    void setTransition(NavigationTransition* transition, bool owned);

    NavigationTransition* mpTransition = nullptr;
    uint8_t mOwnsTransition = 0;
    // 1: the entry hides the entries below it.
    uint8_t mCovers = 1;
};

} // namespace Kiv::Composite
