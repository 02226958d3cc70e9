/*
 * Connects the list of key bindings to the input map. The view turns layout events into delegate
 * calls; the controller answers a row click by opening a key prompt, whose result comes back
 * through onKeySelected() and rebinds the action. View and controller are tied by two pointers,
 * the view's delegate and the controller's owned view, which the constructor sets up and the
 * destructor takes apart. When the popup wants to close, blocksClose() asks the input map whether
 * all actions have keys and otherwise keeps it open.
 */
#include "Client/Views/KeyMap/KeyMapEditorVC.h"

#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/KeyMap/KeyMapElement.h"
#include "Client/Views/KeyMap/KeySelectVC.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/MarkupEvents.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The event a layout's dispatch carries, or the event itself.
const C::Event& unwrap(const C::Event& event)
{
    // Handlers need the inner event for its target and value. An event of another type, or a
    // markup event without data, is used as it stands. The result refers to the argument or its
    // data, so it must not be kept beyond the handler.
    if (event.isType(Kiv::UI::MarkupEvent::kClassId) && event.getData())
        return *static_cast<const C::Event*>(event.getData());
    return event;
}

} // namespace

KeyMapEditorVC::KeyMapEditorVC()
{
    setLayout(kLayoutPath);
    C::LayoutNode* view = getView();
    if (!view)
        return;
    // The names become ids at run time, so they must match the layout's exactly: a misspelt one
    // still compiles, but its handler is not called.
    view->addListener(C::eventIdFromName("OnHoverChanged"), C::EventHandler::member<&KeyMapEditorVC::onHoverChanged>(this));
    view->addListener(C::eventIdFromName("OnItemClicked"), C::EventHandler::member<&KeyMapEditorVC::onItemClicked>(this));
    view->addListener(C::eventIdFromName("OnResetDefaults"),
                      C::EventHandler::member<&KeyMapEditorVC::onResetDefaults>(this));
}

void KeyMapEditorVC::onAfterReload()
{
    if (mpDelegate)
        mpDelegate->onRefresh();
}

Kiv::UI::ScrollView* KeyMapEditorVC::scrollView() const
{
    // Looked up anew on each call, so no pointer goes stale when the layout is reloaded. The
    // result is also null when the named node is not a scroll view.
    return document() ? dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(kScrollViewName)) : nullptr;
}

void KeyMapEditorVC::onHoverChanged(C::Event& event, uint64_t)
{
    if (!mpDelegate)
        return;
    const C::Event& trigger = unwrap(event);
    // Only the focus engine's moves (and kinds above) scroll; pointer and
    // touch hover never do.
    if (trigger.mValue < 3)
        return;
    scrollIntoView(trigger.mpTarget);
}

void KeyMapEditorVC::onItemClicked(C::Event& event, uint64_t)
{
    if (!mpDelegate)
        return;
    const C::Event& trigger = unwrap(event);
    // The cast drops clicks whose target is not a row. The intent is passed as the address of a
    // local, so a delegate that needs it later must copy the value.
    if (auto* row = dynamic_cast<KeyMapRow*>(trigger.mpTarget)) {
        const uint32_t intent = row->intent();
        mpDelegate->onItemClicked(&intent);
    }
}

void KeyMapEditorVC::onResetDefaults(C::Event&, uint64_t)
{
    if (mpDelegate)
        mpDelegate->onResetDefaults();
}

void KeyMapEditorVC::scrollIntoView(C::Node* row)
{
    Kiv::UI::ScrollView* list = scrollView();
    if (!list || !row)
        return;
    const float visible = list->getSize().y;
    // Content shorter than the view would give a negative range, and std::clamp needs its upper
    // bound to be no less than its lower one.
    const float range = std::max(0.0f, list->contentSize().y - visible);
    // Both points are in world space, so their difference is the row's offset within the content,
    // however far the list is scrolled already.
    const float top = row->localToWorld({0.0f, 0.0f}).y - list->mContent.localToWorld({0.0f, 0.0f}).y;
    // Puts the row's top edge at half the visible height. With 400 visible of 1000, the range is
    // 600: a top at 500 gives 300, one at 100 gives -100 and is held at 0, and one at 950 gives
    // 750 and is held at 600.
    const float p = std::clamp(top - visible * 0.5f, 0.0f, range);
    list->scrollTo(nullptr, {0.0f, -p}, kScrollSeconds);
}

KeyMapEditorController::KeyMapEditorController() : mpView(new KeyMapEditorVC())
{
    mpView->setDelegate(this);
}

KeyMapEditorController::~KeyMapEditorController()
{
    // Detached first, so that nothing the view does while it is deleted can call into a controller
    // that is being destroyed.
    mpView->setDelegate(nullptr);
    delete mpView;
}

void KeyMapEditorController::onItemClicked(const uint32_t* intent)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // A prompt (or any popup) above the editor takes the clicks.
    if (!popups || !intent || popups->topPopup() != mpView->getView())
        return;
    ScreenPopup<KeySelectVC>* popup = presentScreenPopup<KeySelectVC>(true, true, false);
    KeySelectVC* prompt = popup ? popup->controller() : nullptr;
    if (!prompt)
        return;
    prompt->setIntent(*intent);
    prompt->addListener({this, nullptr, &KeyMapEditorController::onKeySelected});
}

// Works on the input map alone and does not use the object pointer. A prompt completed without a
// capture delivers -1, which goes to rebindAction() like any other key.
void KeyMapEditorController::onKeySelected(void*, const uint32_t* intent, const int32_t* key)
{
    if (InputMap* map = InputMap::get(); map && intent && key)
        map->rebindAction(*intent, *key);
}

void KeyMapEditorController::onResetDefaults()
{
    if (InputMap* map = InputMap::get())
        map->resetActionKeys();
}

// Const for the controller, yet asking may open a message, so call it for a real attempt to close
// and not to poll the state.
bool KeyMapEditorController::blocksClose() const
{
    const InputMap* map = InputMap::get();
    if (!map || map->allActionsBound())
        return false;
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    // The refusal stands even when there is no popup manager to show the reason.
    if (!popups)
        return true;
    // One refused close shows one message, however often it asks.
    const Kiv::UI::Popup* top = popups->topPopupObject();
    if (top && top->identifier() == kUnboundPopup)
        return true;
    // The identifier set on the new message is what the test above looks for at the next attempt;
    // without it, repeated attempts would stack messages.
    if (Kiv::UI::Popup* message =
            popups->showMessage("", Kiv::Base::getLocalizedText(kUnboundText).str(),
                                Kiv::Base::getLocalizedText(kUnboundButton).str(), Kiv::UI::PopupCallback{}, true))
        message->setIdentifier(kUnboundPopup);
    return true;
}

} // namespace Kiv::Solvane
