#pragma once
// The game's screens on navigation stacks and as popups. Every
// screen model controller class MC reaches the stack through one entry
// template, NavigationScreenEntry<MC>, and three open as ScreenPopup<MC>
// on the popup manager. A class's screen type id is screenTypeId<MC>;
// two entries are of one kind exactly when their ids are equal.
//
// MC shows its screen through `viewController()->getView()` (a screen
// model controller), `getViewNode()`, or is a view controller by itself
// (its own view, and its own view controller); an MC with `handleBack()` or
// `handleBack(void*)` answers the entry's back press, any other declines
// it. Frame thread only.
#include "Client/Views/Navigation/NavigationPush.h"
#include "KivUI/Popups/Popup.h"

#include <cstdint>

namespace Kiv::Composite {
class LayoutNode;
class NavigationNode;
class NavigationTransition;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

// The view node MC's screen is shown by, or null.
template <class MC>
Kiv::Composite::LayoutNode* screenViewOf(MC* controller);

// One screen on the stack: the controller (made by the entry when none is
// given, and then owned), its view in a container of the stack's layout,
// and the view's two dismiss requests bound to the stack. An entry that
// did not make its controller leaves it alive.
template <class MC>
class NavigationScreenEntry : public ScreenEntry {
public:
    NavigationScreenEntry(Kiv::Composite::NavigationNode* stack, MC* controller);
    ~NavigationScreenEntry() override = default;

    MC* controller() const { return static_cast<MC*>(userObject()); }
    Kiv::Composite::LayoutNode* container() const { return getContainer(); }
    bool ownsController() const { return ownsScreen(); }

private:
    static ScreenHooks hooksFor(MC* controller);
    static MC* makeController();
};

// Pushes an entry of MC (making the controller when null) with the
// transition (null: the stack's own) and answers the controller; null, with
// nothing made, on a full stack or for a controller without a view.
template <class MC>
MC* pushScreen(Kiv::Composite::NavigationNode& stack, MC* controller = nullptr,
               Kiv::Composite::NavigationTransition* transition = nullptr, bool ownsTransition = false,
               bool opaque = true);

// The topmost entry of MC's kind comes back to the top (each entry above
// it popped, top first; only the one directly above it animated) and its
// controller is answered; without one a new entry is pushed.
template <class MC>
MC* bringToFrontOrPush(Kiv::Composite::NavigationNode& stack);

// As bringToFrontOrPush for the entry that holds that controller; null when
// it is not on the stack (the caller then pushes it).
template <class MC>
MC* bringToFront(Kiv::Composite::NavigationNode& stack, MC* controller);

// A screen in a popup: the popup makes the controller at build and deletes
// it with itself. Its three options are the popup manager's answers:
// dismissable (canDismiss; an MC with `blocksDismissal()` is asked as
// well), close-on-request (closesOnOutsideTap) and keep-on-top-dismiss
// (isSticky). An MC that is a popup content interface is the popup's
// content (the manager's message calls fill it). The popup is not owned
// by its parent node.
template <class MC>
class ScreenPopup : public Kiv::UI::Popup {
public:
    ScreenPopup();
    ~ScreenPopup() override;

    // Keeps the options, makes the controller, takes the type id and binds
    // the close handler to the controller's view.
    void build(bool dismissable, bool closeOnRequest, bool keepOnTopDismiss) override;
    bool matchesId(uint32_t typeId) const override { return typeId == mTypeId; }
    Kiv::UI::ViewController* viewController() const override;
    Kiv::Composite::Node* contentNode() const override { return contentView(); }
    bool canDismiss() const override;
    bool closesOnOutsideTap() const override { return mbCloseOnRequest; }
    bool isSticky() const override { return mbKeepOnTopDismiss; }

    MC* controller() const { return mpController; }

private:
    MC* mpController = nullptr;
    bool mbCloseOnRequest = false;
    bool mbDismissable = false;
    bool mbKeepOnTopDismiss = false;
    uint32_t mTypeId = 0;
};

// Builds a popup of MC with the screens' options (dismissable,
// close-on-request, not kept on top) and presents it on the popup manager;
// answers the popup, null without a manager or a view.
template <class MC>
ScreenPopup<MC>* presentScreenPopup(bool dismissable = true, bool closeOnRequest = true,
                                    bool keepOnTopDismiss = false);

} // namespace Kiv::Solvane

#include "Client/Views/Navigation/ScreenEntries.inl"
