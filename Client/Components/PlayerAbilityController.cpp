/*
 * Turns raw input callbacks into ability plays. Static handlers find their controller through the
 * delegate, map the button to a slot and call onAbilityInput, which filters, aims and calls
 * requestAbility. From there a play runs at once or waits in the request queue, which update
 * drives each frame and which comes back through playBufferedRequest, so both ways end in
 * playAbility. The hover listener and the preference callbacks only store values that the next
 * input reads. The constructor and destructor walk the same handler table, so what is subscribed
 * is also left.
 */
#include "Client/Components/PlayerAbilityController.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Common/Actions/AbilitySlots.h"
#include "Common/Behaviors/AI/AbilityRequestQueue.h"
#include "KivBase/Events/Delegate.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <new>

namespace Kiv::Gameplay {

namespace {

using Kiv::Base::Delegate;
using Kiv::Base::DelegateList;
using Kiv::Math::Vector3;
using Kiv::Solvane::InputMap;

constexpr const char* kSubscriberName = "PlayerAbilityController";

// Raw clock ticks; the interval tests convert only the difference of two readings to seconds.
uint64_t nowTicks()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

// The handlers use index 0 for attack, 1 for special, 2 for tool and 3 for dash. Everything after
// them works with the hashed id, never with the index.
uint32_t slotId(uint32_t index) { return Kiv::Solvane::abilitySlotHash(index); }

// The input map's lists this controller listens to, in subscription order.
struct HandlerEntry {
    // A function rather than an address, because the list is a member of a map instance that is
    // only known when the controller is made.
    DelegateList& (*mpList)(InputMap& map);
    Delegate::Invoke mpHandler;
};

using C = PlayerAbilityController;
// A new input needs a row here and a handler; subscribing and leaving then follow without further
// changes.
const HandlerEntry kHandlers[] = {
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonTriggered[0]; }, &C::onMouseButton0Triggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonHeld[0]; }, &C::onMouseButton0Held},
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonTriggered[1]; }, &C::onMouseButton1Triggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonHeld[1]; }, &C::onMouseButton1Held},
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonTriggered[2]; }, &C::onMouseButton2Triggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnMouseButtonHeld[2]; }, &C::onMouseButton2Held},
    {[](InputMap& m) -> DelegateList& { return m.mOnAttackTriggered; }, &C::onAttackTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnAttackHeld; }, &C::onAttackHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnSpecialTriggered; }, &C::onSpecialTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnSpecialHeld; }, &C::onSpecialHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnToolTriggered; }, &C::onToolTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnToolHeld; }, &C::onToolHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnDashTriggered; }, &C::onDashTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnDashHeld; }, &C::onDashHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnTouchAbilityPressed; }, &C::onTouchAbilityPressed},
    {[](InputMap& m) -> DelegateList& { return m.mOnTouchAbilityHeld; }, &C::onTouchAbilityHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnTouchAbilityReleased; }, &C::onTouchAbilityReleased},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadTriggerLeftTriggered; }, &C::onGamepadTriggerLeftTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadTriggerLeftHeld; }, &C::onGamepadTriggerLeftHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadTriggerRightTriggered; },
     &C::onGamepadTriggerRightTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadTriggerRightHeld; }, &C::onGamepadTriggerRightHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceXTriggered; }, &C::onGamepadFaceXTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceXHeld; }, &C::onGamepadFaceXHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceYTriggered; }, &C::onGamepadFaceYTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceYHeld; }, &C::onGamepadFaceYHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceBTriggered; }, &C::onGamepadFaceBTriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceBHeld; }, &C::onGamepadFaceBHeld},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceATriggered; }, &C::onGamepadFaceATriggered},
    {[](InputMap& m) -> DelegateList& { return m.mOnGamepadFaceAHeld; }, &C::onGamepadFaceAHeld},
};
// Adding or removing a row stops the build until this count is changed too.
static_assert(sizeof(kHandlers) / sizeof(kHandlers[0]) == 29);

// The scene graph's member listener for the hover: the kind is tested
// before the member is called.
void dispatchHover(uint64_t stored, Kiv::Composite::Event& event, uint64_t userValue)
{
    // onHover casts the event without a test of its own, so other kinds must be stopped here.
    if (!event.isType(Kiv::Composite::HoverEvent::sClassId))
        return;
    // The stored value is the controller address that attachGameView registered, carried as an
    // integer.
    reinterpret_cast<PlayerAbilityController*>(uintptr_t(stored))->onHover(event, userValue);
}

} // namespace

PlayerAbilityController::PlayerAbilityController()
{
    // The repeat clock starts at construction, so a held input in the first 0.06 s is refused
    // while a fresh press is not.
    mLastRepeatTicks = nowTicks();
    mLastHoverTicks = mLastRepeatTicks;
    // Both preferences are read once here and afterwards change only through the events subscribed
    // below.
    mbChainDashPreference = Kiv::Solvane::ClientSettings::chainDash() ? 1 : 0;
    mAimAssistLevel = Kiv::Solvane::ClientSettings::aimAssistLevel();
    if (isNetworkedNonHost() || isHost()) {
        // If the allocation fails the pointer stays null and requests are played at once, just as
        // in a process that makes no queue.
        mpRequestBuffer = new (std::nothrow) Kiv::Solvane::AbilityRequestQueue();
        if (mpRequestBuffer) {
            mpRequestBuffer->mMaxCount = kQueuedRequests;
            mpRequestBuffer->mDefaultTimeout = kQueueWindow;
            // The callback is static and gets the actor, target and position with each call, so it
            // needs no context.
            mpRequestBuffer->mHandler.mpFunction = &playBufferedRequest;
            mpRequestBuffer->mHandler.mpContext = nullptr;
        }
    }
    if (InputMap* map = InputMap::instance()) {
        // The destructor builds its delegates from the same three values to remove them, so the
        // two loops must change together.
        for (const HandlerEntry& entry : kHandlers)
            entry.mpList(*map).add(Delegate{this, nullptr, entry.mpHandler});
    }
    // The bus finds the event by the hash of its name and passes this pointer back as self, which
    // the static callback casts to the controller.
    Kiv::Base::gClientEventBus.subscribe(this, Kiv::Base::hashFnv1a(Kiv::Solvane::ClientSettings::kChainDashChangedEvent),
                                         &onChainDashPreferenceChanged, 0, kSubscriberName,
                                         Kiv::Solvane::ClientSettings::kChainDashChangedEvent);
    Kiv::Base::gClientEventBus.subscribe(
        this, Kiv::Base::hashFnv1a(Kiv::Solvane::ClientSettings::kAimAssistLevelChangedEvent),
        &onAimAssistLevelPreferenceChanged, 0, kSubscriberName,
        Kiv::Solvane::ClientSettings::kAimAssistLevelChangedEvent);
}

PlayerAbilityController::~PlayerAbilityController()
{
    delete mpRequestBuffer;
    mpRequestBuffer = nullptr;
    // One call covers both preference subscriptions, since each was made with this as the
    // subscriber.
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
    // The map is looked up again instead of being kept from the constructor, so leaving the lists
    // is skipped when there is no instance.
    if (InputMap* map = InputMap::instance()) {
        for (const HandlerEntry& entry : kHandlers)
            entry.mpList(*map).remove(Delegate{this, nullptr, entry.mpHandler});
    }
    // A view still attached stops calling this controller.
    detachGameView();
}

CActor* PlayerAbilityController::actor() { return componentAs<CActor>(mActor.resolve()); }

void PlayerAbilityController::setActor(CActor* actor)
{
    if (actor)
        mActor.set(actor);
    else
        mActor.reset();
    // The queue holds a plain pointer beside the weak handle here, so both are set together and
    // update refreshes the plain one before use.
    if (mpRequestBuffer)
        mpRequestBuffer->mpActor = actor;
}

void PlayerAbilityController::attachGameView(GameWorldView* view)
{
    // Attaching the same view again must not add a second listener, or each hover would be handled
    // twice.
    if (mpGameView == view)
        return;
    // The old view is left before the new one is stored, because detachGameView works on
    // mpGameView. A null view therefore ends as a plain detach.
    detachGameView();
    mpGameView = view;
    if (!view)
        return;
    view->setFlag(kHoverEventsFlag, true);
    view->addListener(Kiv::UI::EVENT_HOVER, Kiv::Composite::EventHandler::memberForwarder(&dispatchHover, this));
}

void PlayerAbilityController::detachGameView()
{
    // Listeners are removed by event and by this pointer, the same object that was given to the
    // forwarder in attachGameView.
    if (mpGameView)
        mpGameView->removeListeners(Kiv::UI::EVENT_HOVER, this);
    mpGameView = nullptr;
}

void PlayerAbilityController::update(float)
{
    if (!mpRequestBuffer)
        return;
    // The owner may have gone since the last frame.
    mpRequestBuffer->mpActor = actor();
    // The order matters: the owner is refreshed first because this call reads it, and busy
    // requests go before the queue gets its chance to retry them.
    dropBusyRequests();
    mpRequestBuffer->update();
}

void PlayerAbilityController::dropBusyRequests()
{
    // Without an owner there is no ability set to judge by, so the requests are left as they are.
    if (!mpRequestBuffer || !mpRequestBuffer->mpActor)
        return;
    auto* set = findChild<CAbilitySet>(mpRequestBuffer->mpActor);
    for (uint32_t i = 0; i < mpRequestBuffer->count();) {
        // An actor without an ability set gives null for every record, so all its requests are
        // dropped.
        const CAbility* ability = set ? set->findAbility(mpRequestBuffer->records()[i].mAbilityId) : nullptr;
        if (!ability || ability->isBusy())
            mpRequestBuffer->remove(i);
        else
            ++i;
    }
}

void PlayerAbilityController::onHover(Kiv::Composite::Event& event, uint64_t)
{
    const auto& hover = static_cast<const Kiv::Composite::HoverEvent&>(event);
    // The cast cuts toward zero: 12.7 becomes 12 and -0.5 becomes 0.
    mHoverPosition = {float(int32_t(hover.mX)), float(int32_t(hover.mY))};
    // The time and the seen flag go with the position: computeAimPoint uses the pointer only if it
    // has been seen and its time is under 2 seconds old.
    mLastHoverTicks = nowTicks();
    mbHoverSeen = 1;
}

void PlayerAbilityController::onChainDashPreferenceChanged(void* self, bool on)
{
    static_cast<PlayerAbilityController*>(self)->mbChainDashPreference = on ? 1 : 0;
}

void PlayerAbilityController::onAimAssistLevelPreferenceChanged(void* self, int32_t level)
{
    // Stored without a range check; applyAimAssist compares it only with off and full.
    static_cast<PlayerAbilityController*>(self)->mAimAssistLevel = level;
}

void PlayerAbilityController::onAbilityInput(uint32_t slot, uint8_t held, InputSource source)
{
    CActor* player = actor();
    if (!player || (getWorldFlags(player) & kActorFlagDead) != 0)
        return;
    // Keyboard and mouse belong to one local player, so with several players on this machine the
    // other controllers drop the input here. Pads are matched by device in onGamepadInput, and
    // touch has no such test.
    if ((source == kSourceKeyboard || source == kSourceMouse) &&
        ActorHelpers::getLocalSlotOfActor(player) != Kiv::Solvane::getKeyboardPlayerSlot())
        return;
    CAbility* ability = findAbilityOfActor(slot, player);
    if (!ability)
        return;
    const auto* definition = static_cast<const AbilityDefinition*>(findAbilityDefinitionOfActor(slot, player));
    if (!definition)
        return;
    // A chain-dash ability also needs the player's preference: with both flags set and the
    // preference off, holding the button does nothing while each press still plays.
    const bool repeatable =
        definition->mbRepeatWhileHeld != 0 && (definition->mbChainDash == 0 || mbChainDashPreference != 0);
    if (held) {
        if (!repeatable)
            return;
        const uint64_t now = nowTicks();
        // One clock serves all slots, so two held buttons share the same 0.06 s. With calls 16 ms
        // apart the fourth one passes, at 64 ms.
        if (Kiv::Base::ticksToSeconds(now - mLastRepeatTicks) < kRepeatInterval)
            return;
        // Set before the request is made, so a play that is refused later still uses up the
        // interval. Fresh presses do not touch this clock.
        mLastRepeatTicks = now;
    }
    // Must start as null, since some aim modes never write the target and requestAbility takes the
    // target kind from it.
    CActor* target = nullptr;
    const Vector3 position = computeAimPoint(ability, target);
    requestAbility(target, slot, 0, held, position);
}

void PlayerAbilityController::requestAbility(CActor* target, uint32_t slot, uint8_t requestFlag, uint8_t held,
                                             const Vector3& position)
{
    CActor* player = actor();
    if (!player)
        return;
    // The kind follows from the target alone; the position is passed on in both cases.
    const int8_t targetKind = target ? kTargetActor : kTargetPoint;
    const uint64_t requester = getWorldId(player);
    if (mpRequestBuffer) {
        mpRequestBuffer->mpActor = player;
        mpRequestBuffer->request(slot, target, position, uint32_t(targetKind), requester, requestFlag, held != 0);
        // A request whose ability is already busy is taken out again at once, so pressing during a
        // play does not line up another one.
        dropBusyRequests();
        return;
    }
    // Without a queue there is one attempt, and its result is not kept.
    playAbility(player, target, slot, targetKind, requester, requestFlag, held, position);
}

bool PlayerAbilityController::playAbility(CActor* actor, CActor* target, uint32_t abilityId, int8_t targetKind,
                                          uint64_t requesterId, uint8_t requestFlag, uint8_t held,
                                          const Vector3& position)
{
    // Checked again although onAbilityInput did so, because a queued request may run later, when
    // the actor has died or is gone.
    if (!actor || (getWorldFlags(actor) & kActorFlagDead) != 0)
        return false;
    const CBuffSet* buffs = findBuffSet(actor);
    // An actor without a buff set counts as not held.
    if (buffs && buffs->getStacks(kTrapperBuff) > 0)
        return false;
    // Without a target the action gets a reference made from guid 0, so the position and the
    // target kind carry the aim.
    ActionPlayAbility action(ActorReference(actor), target ? ActorReference(target) : ActorReference::fromGuid(0),
                             position, int32_t(abilityId), targetKind);
    if (isNetworkedNonHost())
        action.mSourceActorGuid = requesterId;
    else
        action.mbIssuedLocally = 1;
    // These fields must be filled before execute, and mbPlayed is read only after it.
    action.mbPositionFlag = requestFlag;
    action.mExtraFlag = held;
    action.execute(false);
    return action.mbPlayed != 0;
}

bool PlayerAbilityController::playBufferedRequest(void*, CActor* actor, CActor* target, uint32_t abilityId,
                                                  uint32_t targetKind, uint64_t requesterId, uint32_t requestFlag,
                                                  const Vector3& position)
{
    // The narrowing casts lose nothing for the values queued here: the target kind is 1 or 2 and
    // the request flag 0. A held request that passed through the queue reaches the action with 0
    // in mExtraFlag, whereas an immediate one carries 1.
    return playAbility(actor, target, abilityId, int8_t(targetKind), requesterId, uint8_t(requestFlag), 0,
                       position);
}

PlayerAbilityController* PlayerAbilityController::of(const Delegate* self)
{
    // Valid only for delegates whose object is a controller, as the constructor makes them.
    return static_cast<PlayerAbilityController*>(self->mpObject);
}

void PlayerAbilityController::onGamepadInput(const void* device, uint32_t slot, uint8_t held)
{
    // Pad input is off until the owner enables it. The payload is read as a single byte naming the
    // device, so a null one is turned away before it is read.
    if (!mbGamepadInputEnabled || !device || !acceptsDevice(*static_cast<const uint8_t*>(device)))
        return;
    onAbilityInput(slot, held, kSourceGamepad);
}

// The mouse buttons and ability keys ignore their payload.
void PlayerAbilityController::onMouseButton0Triggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    // Mouse button 0 and the attack key share slot 0; the source differs, but both pass the same
    // keyboard-player test.
    of(self)->onAbilityInput(slotId(0), 0, kSourceMouse);
}
void PlayerAbilityController::onMouseButton0Held(const Delegate* self, Payload, Payload, Payload, Payload)
{
    // A held handler differs from its triggered twin only in the 1, which sends the input through
    // the repeat rule.
    of(self)->onAbilityInput(slotId(0), 1, kSourceMouse);
}
void PlayerAbilityController::onMouseButton1Triggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(1), 0, kSourceMouse);
}
void PlayerAbilityController::onMouseButton1Held(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(1), 1, kSourceMouse);
}
void PlayerAbilityController::onMouseButton2Triggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(2), 0, kSourceMouse);
}
void PlayerAbilityController::onMouseButton2Held(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(2), 1, kSourceMouse);
}
void PlayerAbilityController::onAttackTriggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(0), 0, kSourceKeyboard);
}
void PlayerAbilityController::onAttackHeld(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(0), 1, kSourceKeyboard);
}
void PlayerAbilityController::onSpecialTriggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(1), 0, kSourceKeyboard);
}
void PlayerAbilityController::onSpecialHeld(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(1), 1, kSourceKeyboard);
}
void PlayerAbilityController::onToolTriggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(2), 0, kSourceKeyboard);
}
void PlayerAbilityController::onToolHeld(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(2), 1, kSourceKeyboard);
}
void PlayerAbilityController::onDashTriggered(const Delegate* self, Payload, Payload, Payload, Payload)
{
    // Dash is the one slot without a mouse button; it is reached by its key, by pad button A or by
    // a touch button that carries its id.
    of(self)->onAbilityInput(slotId(3), 0, kSourceKeyboard);
}
void PlayerAbilityController::onDashHeld(const Delegate* self, Payload, Payload, Payload, Payload)
{
    of(self)->onAbilityInput(slotId(3), 1, kSourceKeyboard);
}

// The touch buttons pass the slot id first.
void PlayerAbilityController::onTouchAbilityPressed(const Delegate* self, Payload slot, Payload, Payload, Payload)
{
    // The payload already is the slot id, so it is not hashed through slotId; without a payload no
    // slot is known and the press is ignored.
    if (slot)
        of(self)->onAbilityInput(uint32_t(*static_cast<const int32_t*>(slot)), 0, kSourceTouch);
}
void PlayerAbilityController::onTouchAbilityHeld(const Delegate* self, Payload slot, Payload, Payload, Payload)
{
    if (slot)
        of(self)->onAbilityInput(uint32_t(*static_cast<const int32_t*>(slot)), 1, kSourceTouch);
}
// A released button requests nothing.
void PlayerAbilityController::onTouchAbilityReleased(const Delegate*, Payload, Payload, Payload, Payload) {}

// The pad buttons pass their device first.
void PlayerAbilityController::onGamepadTriggerLeftTriggered(const Delegate* self, Payload device, Payload, Payload,
                                                            Payload)
{
    // The left trigger doubles face button Y on slot 1, as the right trigger doubles B on slot 2.
    of(self)->onGamepadInput(device, slotId(1), 0);
}
void PlayerAbilityController::onGamepadTriggerLeftHeld(const Delegate* self, Payload device, Payload, Payload,
                                                       Payload)
{
    of(self)->onGamepadInput(device, slotId(1), 1);
}
void PlayerAbilityController::onGamepadTriggerRightTriggered(const Delegate* self, Payload device, Payload, Payload,
                                                             Payload)
{
    of(self)->onGamepadInput(device, slotId(2), 0);
}
void PlayerAbilityController::onGamepadTriggerRightHeld(const Delegate* self, Payload device, Payload, Payload,
                                                        Payload)
{
    of(self)->onGamepadInput(device, slotId(2), 1);
}
void PlayerAbilityController::onGamepadFaceXTriggered(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    // X is the only pad button for slot 0, the attack.
    of(self)->onGamepadInput(device, slotId(0), 0);
}
void PlayerAbilityController::onGamepadFaceXHeld(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(0), 1);
}
void PlayerAbilityController::onGamepadFaceYTriggered(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(1), 0);
}
void PlayerAbilityController::onGamepadFaceYHeld(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(1), 1);
}
void PlayerAbilityController::onGamepadFaceBTriggered(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(2), 0);
}
void PlayerAbilityController::onGamepadFaceBHeld(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(2), 1);
}
void PlayerAbilityController::onGamepadFaceATriggered(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    // A is the only pad button for slot 3, the dash.
    of(self)->onGamepadInput(device, slotId(3), 0);
}
void PlayerAbilityController::onGamepadFaceAHeld(const Delegate* self, Payload device, Payload, Payload, Payload)
{
    of(self)->onGamepadInput(device, slotId(3), 1);
}

} // namespace Kiv::Gameplay
