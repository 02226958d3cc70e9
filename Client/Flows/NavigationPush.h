#pragma once
// The game's screens on navigation stacks: each screen is pushed as a
// ScreenEntry holding the screen (the user object), the screen's view node
// and a container node that the navigation node lays out and that holds
// the view node. NavigationPush<T> is the typed push of one screen type;
// T provides `Kiv::Composite::LayoutNode* getViewNode()` and may provide
// `bool handleDeepLink(Kiv::Composite::DeepLink*)` and
// `bool handleBack(void*)`. A screen the entry does not own must outlive
// the entry (it is released at the posted-task pass after it left).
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

// A new screen type id, counted from 1.
uint32_t nextScreenTypeId();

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
    ScreenEntry(Kiv::Composite::NavigationNode* navigation, const uint32_t* typeId, const ScreenHooks& screen,
                bool ownsScreen);
    // Stops listening, deletes the container, then the screen when owned.
    ~ScreenEntry() override;

    const uint32_t* typeId() const override { return mpTypeId; }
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
    const uint32_t* mpTypeId;
    bool mbOwnsScreen;
};

// The push: the entry on top of the stack, its view node hittable and
// prepared by the transition (the given one, owned by the entry, else the
// node's default), then after 0.01 s the transition's push action and the
// covering pass; the container in the node's layout,
// "EVENT_NAVIGATION_WAS_PUSHED" (data = the screen) to the node unless the
// stack was empty, and the visibility events. Null, with one Warning and
// nothing created, on a full stack or a screen without a view node (the
// caller keeps the screen and the transition).
ScreenEntry* pushScreen(Kiv::Composite::NavigationNode& navigation, const uint32_t* typeId,
                        const ScreenHooks& screen, bool ownsScreen, Kiv::Composite::NavigationTransition* transition,
                        bool covers);

template <class T>
struct NavigationPush {
    static const uint32_t* typeId()
    {
        static const uint32_t sTypeId = nextScreenTypeId();
        return &sTypeId;
    }

    // The screen, or null when it was not pushed.
    static T* push(Kiv::Composite::NavigationNode& navigation, T* screen, bool ownsScreen,
                   Kiv::Composite::NavigationTransition* transition = nullptr, bool covers = true)
    {
        ScreenHooks hooks;
        if (screen) {
            hooks.mpObject = screen;
            hooks.mpView = screen->getViewNode();
        }
        hooks.mpDelete = [](void* object) { delete static_cast<T*>(object); };
        if constexpr (requires(T* t, Kiv::Composite::DeepLink* record) { t->handleDeepLink(record); })
            hooks.mpDeepLink = [](void* object, Kiv::Composite::DeepLink* record) {
                return bool(static_cast<T*>(object)->handleDeepLink(record));
            };
        if constexpr (requires(T* t, void* argument) { t->handleBack(argument); })
            hooks.mpBack = [](void* object, void* argument) { return bool(static_cast<T*>(object)->handleBack(argument)); };
        return pushScreen(navigation, typeId(), hooks, ownsScreen, transition, covers) ? screen : nullptr;
    }
};

} // namespace Kiv::Solvane
