/*
 * Connects input sources and the layout to the mapping screen's model. The constructor registers
 * for pad buttons, pad connections, language changes and a keyboard poll, and the destructor takes
 * each registration back. Handlers pass the device to the owner, whose map change leads back into
 * refresh, which writes the slot and prompt values into the layout. A reload goes through
 * bindLayout and refresh again, since the new layout starts without them.
 */
#include "Client/Views/ControllerMenu/ControllerMappingVC.h"

#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/KeyboardQueries.h"
#include "KivRTTI/Reflection/TypeOf.h"

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kSubscriber = "ControllerMappingVC";
constexpr const char* kLanguageChangedName = "clientevent_onLanguageChanged";
constexpr uint32_t kLanguageChanged = hashFnv1a(kLanguageChangedName);
// Indexed by slot number, so the order has to follow the slots.
constexpr const char* kReadyNames[LocalPlayerSlots::kSlotCount] = {"Player0Ready", "Player1Ready", "Player2Ready",
                                                                   "Player3Ready"};

// Gets the view back from the object pointer stored at registration; the static handlers have no
// other way to reach it.
ControllerMappingVC* viewOf(const Kiv::Base::Delegate* self)
{
    return self ? static_cast<ControllerMappingVC*>(self->mpObject) : nullptr;
}

void setBool(ControllerMappingVC& view, const char* name, bool value)
{
    view.setValue(name, &value, Kiv::RTTI::typeOf<bool>());
}

} // namespace

// No owner is set while this runs, so a callback arriving this early finds mpOwner null and does
// nothing.
ControllerMappingVC::ControllerMappingVC()
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName("OnBackButtonClicked"),
                          C::EventHandler::member<&ControllerMappingVC::onBack>(this));
    }
    // The handler only queues a one-time updater, so the layout is not rebuilt in the middle of
    // the event's delivery.
    Kiv::Base::gClientEventBus.subscribe(
        this, kLanguageChanged,
        +[](void* self) { C::registerUpdater(new C::OnceUpdater<ControllerMappingVC, &ControllerMappingVC::reload>(static_cast<ControllerMappingVC*>(self))); }, 0,
        kSubscriber, kLanguageChangedName);
    if (InputMap* map = InputMap::instance()) {
        map->mOnGamepadButtonOKTriggered.add(Kiv::Base::Delegate{this, nullptr, &onPadOk});
        map->mOnGamepadButtonBACKTriggered.add(Kiv::Base::Delegate{this, nullptr, &onPadBack});
        map->mOnGamepadButtonOptionRightTriggered.add(Kiv::Base::Delegate{this, nullptr, &onPadMenu});
        // The menus' own binding of the same button: the gameplay one above
        // is off while the menus are shown.
        map->mOnGamepadMenuButton.add(Kiv::Base::Delegate{this, nullptr, &onPadMenu});
    }
    // Called directly for the first layout; later ones get here through onAfterReload.
    bindLayout();
    mConnectionCallback.mpObject = this;
    mConnectionCallback.mpInvoke = &onConnection;
    Kiv::Input::addConnectionListener(mConnectionCallback);
    // Repeats with an interval of 0 seconds, which runs the poll on every scheduler update.
    C::Scheduler::schedule(C::Callable::fromFunction(&ControllerMappingVC::poll, this), nullptr, true, 0.0f);
}

ControllerMappingVC::~ControllerMappingVC()
{
    // Cancelling finds the entry by function and object, so this pair has to stay the same as in
    // the schedule call of the constructor.
    C::Scheduler::cancel(C::Callable::fromFunction(&ControllerMappingVC::poll, this));
    // A language change may have queued a reload that has not run yet; it would otherwise reach a
    // destroyed view.
    C::cancelUpdatersFor(this);
    Kiv::Input::removeConnectionListener(mConnectionCallback);
    if (InputMap* map = InputMap::instance()) {
        // Each delegate is built again from the same object and function as when it was added. A
        // handler added in the constructor needs its matching removal here, or the input map keeps
        // a pointer to a dead view.
        map->mOnGamepadButtonOKTriggered.remove(Kiv::Base::Delegate{this, nullptr, &onPadOk});
        map->mOnGamepadButtonBACKTriggered.remove(Kiv::Base::Delegate{this, nullptr, &onPadBack});
        map->mOnGamepadButtonOptionRightTriggered.remove(Kiv::Base::Delegate{this, nullptr, &onPadMenu});
        map->mOnGamepadMenuButton.remove(Kiv::Base::Delegate{this, nullptr, &onPadMenu});
    }
    if (C::LayoutNode* view = getView())
        view->removeListeners(C::eventIdFromName("OnBackButtonClicked"), this);
    Kiv::Base::gClientEventBus.unsubscribe(this, kLanguageChanged);
}

// Applies what the markup does not carry to the current console bar: the localized text and which
// prompts show. The continue prompt's visibility is left to refresh, as it depends on the map.
// Without a document or a bar only the bindings are activated.
void ControllerMappingVC::bindLayout()
{
    if (C::Node* bar = document() ? ConsoleBarElement::findIn(*this, hashFnv1a(kConsoleBarName)) : nullptr) {
        ConsoleBarElement::setContinueButtonText(bar, Kiv::Base::getLocalizedText(kContinueText));
        ConsoleBarElement::setTopButtonVisible(bar, false);
        ConsoleBarElement::setLeftButtonVisible(bar, false);
        ConsoleBarElement::setOkVisible(bar, false);
        ConsoleBarElement::setBackVisible(bar, true);
    }
    mBindings.activate(this);
}

void ControllerMappingVC::onAfterReload()
{
    bindLayout();
    refresh();
}

void ControllerMappingVC::refresh()
{
    if (!mpOwner || !document())
        return;
    const LocalPlayerSlots& devices = mpOwner->devices();
    for (uint8_t slot = 0; slot < LocalPlayerSlots::kSlotCount; ++slot) {
        // The layout value is inverted against its name: 1 stands for a free slot and 0 for a
        // taken one. It is passed as an int32_t, not a bool.
        const int32_t free = devices.isSlotUsed(slot) ? 0 : 1;
        setValue(kReadyNames[slot], &free, Kiv::RTTI::typeOf<int32_t>());
    }
    const bool canContinue = mpOwner->canContinue();
    C::Node* bar = ConsoleBarElement::findIn(*this, hashFnv1a(kConsoleBarName));
    if (bar)
        ConsoleBarElement::setContinueVisible(bar, canContinue);
    // Shows at most one of the two continue prompts. If the players may continue and the bar is
    // visible, this is false and the bar's own prompt serves; with the bar hidden or absent it is
    // true.
    setBool(*this, "NCContinueVisible", canContinue && !(bar && bar->isVisible()));
    setBool(*this, "Min2PLabelVisible", mpOwner->takenSlots() < 2);
    if (C::LayoutNode* view = getView())
        view->invalidateLayout(false);
}

// Several keys can count in one frame, each acting on the map the previous one left. With one pad
// joined, key 10 and Return (74) pressed together first join the keyboard as second player and
// then confirm.
void ControllerMappingVC::pollKeyboard()
{
    for (uint32_t code = 0; code <= kLastKeyCode; ++code) {
        // The model may close the screen, and with it this view.
        if (!mpOwner)
            return;
        if (!Kiv::Input::isKeyPressed(code))
            continue;
        if (code == kReturnKey)
            mpOwner->keyboardContinueOrJoin();
        else if (code == kEscapeKey)
            mpOwner->leave(ControllerMappingMC::kKeyboardDevice);
        else
            mpOwner->joinWithKeyboard();
    }
}

void ControllerMappingVC::poll(void* self, void*) { static_cast<ControllerMappingVC*>(self)->pollKeyboard(); }

// The on-screen button cancels outright, even with players joined, whereas a pad's BACK first
// gives up that pad's slot.
void ControllerMappingVC::onBack(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->cancel();
}

// The payload's byte is the device number under which the pad claims its slot.
void ControllerMappingVC::onPadOk(const Kiv::Base::Delegate* self, const void* pad, const void*, const void*,
                                  const void*)
{
    if (ControllerMappingVC* view = viewOf(self); view && view->mpOwner)
        view->mpOwner->join(inputPayloadByte(pad));
}

void ControllerMappingVC::onPadBack(const Kiv::Base::Delegate* self, const void* pad, const void*, const void*,
                                    const void*)
{
    if (ControllerMappingVC* view = viewOf(self); view && view->mpOwner)
        view->mpOwner->leave(inputPayloadByte(pad));
}

// The pad is not looked at, so one without a slot can also continue for the group. Too few players
// or a gap make it a no-op in continueIfPossible.
void ControllerMappingVC::onPadMenu(const Kiv::Base::Delegate* self, const void*, const void*, const void*,
                                    const void*)
{
    if (ControllerMappingVC* view = viewOf(self); view && view->mpOwner)
        view->mpOwner->continueIfPossible();
}

// Any nonzero second byte means connected. The model acts on disconnects only, so a newly
// connected pad still has to press OK to join.
void ControllerMappingVC::onConnection(const Kiv::Input::Callback* self, const void* pad, const void* connected,
                                       const void*, const void*)
{
    if (ControllerMappingVC* view = viewOf(self); view && view->mpOwner)
        view->mpOwner->onGamepadConnectionChanged(inputPayloadByte(pad), inputPayloadByte(connected) != 0);
}

// The choice between the two continue prompts depends on the bar's visibility, so it is made again
// when the kinds of device change.
void ControllerMappingVC::Bindings::onDeviceKindChanged(uint16_t) { mpView->refresh(); }

} // namespace Kiv::Solvane
