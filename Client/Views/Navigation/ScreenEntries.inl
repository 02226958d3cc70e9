#pragma once
// The templates of ScreenEntries.h.
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/ViewController.h"

#include <type_traits>

namespace Kiv::Solvane {

template <class MC>
Kiv::Composite::LayoutNode* screenViewOf(MC* controller)
{
    if (!controller)
        return nullptr;
    if constexpr (std::is_base_of_v<Kiv::UI::ViewController, MC>) {
        return controller->getView();
    } else if constexpr (requires { controller->getViewNode(); }) {
        return controller->getViewNode();
    } else {
        Kiv::UI::ViewController* view = controller->viewController();
        return view ? view->getView() : nullptr;
    }
}

template <class MC>
ScreenHooks NavigationScreenEntry<MC>::hooksFor(MC* controller)
{
    ScreenHooks hooks;
    hooks.mpObject = controller;
    hooks.mpView = screenViewOf(controller);
    hooks.mpDelete = [](void* object) { delete static_cast<MC*>(object); };
    if constexpr (requires(MC* c, Kiv::Composite::DeepLink* record) { c->handleDeepLink(record); })
        hooks.mpDeepLink = [](void* object, Kiv::Composite::DeepLink* record) {
            return bool(static_cast<MC*>(object)->handleDeepLink(record));
        };
    if constexpr (requires(MC* c, void* argument) { c->handleBack(argument); })
        hooks.mpBack = [](void* object, void* argument) { return bool(static_cast<MC*>(object)->handleBack(argument)); };
    else if constexpr (requires(MC* c) { c->handleBack(); })
        hooks.mpBack = [](void* object, void*) { return bool(static_cast<MC*>(object)->handleBack()); };
    return hooks;
}

template <class MC>
NavigationScreenEntry<MC>::NavigationScreenEntry(Kiv::Composite::NavigationNode* stack, MC* controller)
    : ScreenEntry(stack, screenTypeId<MC>(), hooksFor(controller ? controller : makeController()), controller == nullptr)
{
}

template <class MC>
MC* NavigationScreenEntry<MC>::makeController()
{
    // A class without a default constructor is only pushed with its
    // controller.
    if constexpr (std::is_default_constructible_v<MC>)
        return new MC();
    else
        return nullptr;
}

template <class MC>
MC* pushScreen(Kiv::Composite::NavigationNode& stack, MC* controller, Kiv::Composite::NavigationTransition* transition,
               bool ownsTransition, bool opaque)
{
    if (!canPushScreen(stack))
        return nullptr;
    auto* entry = new NavigationScreenEntry<MC>(&stack, controller);
    MC* pushed = entry->controller();
    return pushScreenEntry(stack, entry, transition, ownsTransition, opaque) ? pushed : nullptr;
}

template <class MC>
MC* bringToFrontOrPush(Kiv::Composite::NavigationNode& stack)
{
    const int32_t index = findScreenEntry(stack, screenTypeId<MC>(), nullptr);
    if (index >= 0)
        return static_cast<MC*>(bringScreenEntryToFront(stack, uint32_t(index)));
    return pushScreen<MC>(stack);
}

template <class MC>
MC* bringToFront(Kiv::Composite::NavigationNode& stack, MC* controller)
{
    if (!controller)
        return nullptr;
    const int32_t index = findScreenEntry(stack, screenTypeId<MC>(), controller);
    if (index < 0)
        return nullptr;
    return static_cast<MC*>(bringScreenEntryToFront(stack, uint32_t(index)));
}

template <class MC>
ScreenPopup<MC>::ScreenPopup()
{
    setFlag(Kiv::Composite::kNodeOwnedByParent, false);
}

template <class MC>
ScreenPopup<MC>::~ScreenPopup()
{
    // The controller's view leaves the holder with it. A controller that is
    // the popup's content interface goes with the popup base, while its
    // view is still in the holder.
    if constexpr (!std::is_base_of_v<Kiv::UI::PopupContent, MC>)
        delete mpController;
    mpController = nullptr;
}

template <class MC>
void ScreenPopup<MC>::build(bool dismissable, bool closeOnRequest, bool keepOnTopDismiss)
{
    mbDismissable = dismissable;
    mbCloseOnRequest = closeOnRequest;
    mbKeepOnTopDismiss = keepOnTopDismiss;
    if (mpController)
        return;
    mpController = new MC();
    mTypeId = screenTypeId<MC>();
    if (Kiv::Composite::LayoutNode* view = screenViewOf(mpController))
        bindCloseHandler(view);
    if constexpr (std::is_base_of_v<Kiv::UI::PopupContent, MC>)
        setContent(mpController);
}

template <class MC>
Kiv::UI::ViewController* ScreenPopup<MC>::viewController() const
{
    if constexpr (std::is_base_of_v<Kiv::UI::ViewController, MC>)
        return mpController;
    else
        return mpController ? mpController->viewController() : nullptr;
}

template <class MC>
bool ScreenPopup<MC>::canDismiss() const
{
    if constexpr (requires(const MC& c) { c.blocksDismissal(); })
        return mbDismissable && !(mpController && mpController->blocksDismissal());
    else
        return mbDismissable;
}

template <class MC>
ScreenPopup<MC>* presentScreenPopup(bool dismissable, bool closeOnRequest, bool keepOnTopDismiss)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    if (!popups)
        return nullptr;
    auto* popup = new ScreenPopup<MC>();
    popup->build(dismissable, closeOnRequest, keepOnTopDismiss);
    if (!popup->contentNode()) {
        delete popup;
        return nullptr;
    }
    popups->presentPopup(popup);
    return popup;
}

} // namespace Kiv::Solvane
