#pragma once
// The game's screens on navigation stacks: each screen is pushed as a
// ScreenEntry holding the screen (the user object), the screen's view node
// and a container node that the navigation node lays out and that holds
// the view node; the screen's operations reach the entry as hooks. The
// typed entries and pushes of the screen classes are in
// Client/Views/Navigation/ScreenEntries.h. A screen the entry does not own must
// outlive the entry (it is released at the posted-task pass after it left).
// Frame thread only.
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Navigation/NavigationEntry.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutNode;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// The fade of the game's navigation nodes, both ways.
constexpr float kScreenFadeSeconds = 0.15f;

// A navigation node with the game's default transition, a fade of
// kScreenFadeSeconds in and out.
Kiv::Composite::NavigationNode* createNavigationNode();

// The type id of a screen class: lookup2 (initial value 0x12345678) of the
// 8 bytes of the address of a tag the class owns. Per process; never stored
// or sent.
uint32_t screenTypeIdOf(const void* classTag);

// The screen type id of the class MC (one tag per class).
template <class MC>
uint32_t screenTypeId()
{
    static const char sTag = 0;
    return screenTypeIdOf(&sTag);
}

// The screen as the entry reaches it: the object, its view node and the
// type's operations on it (each may be null).
struct ScreenHooks {
    void* mpObject = nullptr;
    Kiv::Composite::LayoutNode* mpView = nullptr;
    void (*mpDelete)(void* object) = nullptr;
    bool (*mpDeepLink)(void* object, Kiv::Composite::DeepLink* record) = nullptr;
    bool (*mpBack)(void* object, void* argument) = nullptr;
};

class ScreenEntry : public Kiv::Composite::NavigationEntry {
public:
    // Makes the container around the view node and listens on the view node
    // for "EVENT_DISMISS_NAVIGATION" and "EVENT_DISMISS_ALL_NAVIGATION".
    ScreenEntry(Kiv::Composite::NavigationNode* navigation, uint32_t typeId, const ScreenHooks& screen,
                bool ownsScreen);
    // Stops listening, deletes the container, then the screen when owned.
    ~ScreenEntry() override;

    const uint32_t* typeId() const override { return &mTypeId; }
    void* userObject() const override { return mScreen.mpObject; }
    Kiv::Composite::Node* viewNode() const override;
    Kiv::Composite::Node* containerNode() const override;
    bool handleDeepLink(Kiv::Composite::DeepLink* record) override;
    bool handleBack(void* argument) override;

    Kiv::Composite::NavigationNode* getNavigation() const { return mpNavigation; }
    Kiv::Composite::LayoutNode* getContainer() const { return mpContainer; }
    bool ownsScreen() const { return mbOwnsScreen; }

private:
    void onDismiss(Kiv::Composite::Event& event, uint64_t userValue);
    void onDismissAll(Kiv::Composite::Event& event, uint64_t userValue);

    Kiv::Composite::NavigationNode* mpNavigation;
    ScreenHooks mScreen;
    Kiv::Composite::LayoutNode* mpContainer = nullptr;
    uint32_t mTypeId;
    bool mbOwnsScreen;
};

// Whether one more screen fits on the stack; one Warning when not.
bool canPushScreen(const Kiv::Composite::NavigationNode& navigation);

// The push of a made entry (which needs a view node): the entry on top of
// the stack, its view node hittable (a screen the entry does not own is
// hidden and shown again first) and prepared by the transition (the given
// one, owned by the entry when ownsTransition, else the node's default),
// then after 0.01 s the transition's push action and the covering pass; the
// container in the node's layout, "EVENT_NAVIGATION_WAS_PUSHED" (data = the
// screen) to the node unless the stack was empty, and the visibility
// events. Without a free pooled action the screen shows at once and the
// covered entries stay shown. On a full stack or without a view node the
// entry is deleted (with one Warning) and the answer is null; the caller
// keeps a transition it gave.
ScreenEntry* pushScreenEntry(Kiv::Composite::NavigationNode& navigation, ScreenEntry* entry,
                             Kiv::Composite::NavigationTransition* transition, bool ownsTransition, bool opaque);

// The topmost entry of the type id (and, when given, of that screen), or
// -1.
int32_t findScreenEntry(const Kiv::Composite::NavigationNode& navigation, uint32_t typeId, const void* screen);

// Pops every entry above the index, top first: each at once but the one
// directly above it, which leaves with its exit animation. Answers the
// entry's screen.
void* bringScreenEntryToFront(Kiv::Composite::NavigationNode& navigation, uint32_t index);

} // namespace Kiv::Solvane
