/*
 * Turns messages about an actor into changes to its plaque and model. onMessage sends each handled
 * key to one method, which looks up the actor, its plaque or its representation afresh and skips
 * what is missing. The script-driven meter is the exception: it is polled from update instead of
 * being announced. The one state kept between messages is mbInVisibilityVolume, which lets a form
 * change restore the dimming. A damage message can come back as a second message, the flash, sent
 * through the actor's own tree.
 */
#include "Client/Components/CFenActorRepDelegate.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Views/HUD/DamageTextRecord.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CTransformation.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <algorithm>
#include <cstdarg>
#include <functional>
#include <vector>

namespace Kiv::Gameplay {

uint32_t CFenActorRepDelegate::sTypeIndex = kNoTypeIndex;

namespace {

// Fades and their durations.
constexpr float kSpawnFade = 0.5f;
constexpr float kKindFade = 0.25f;
constexpr float kDeathFade = 0.5f;
constexpr float kHeroReadyFade = 0.5f;
constexpr float kHitFade = 0.2f;
constexpr float kDimFade = 0.25f;
// Used with the plaque's inner fade, while spawn, hit and death drive the outer one. Dimming
// therefore doesn't overwrite the fade those events started.
constexpr float kDimmedAlpha = 0.5f;
// A hit from this amount on flashes and shows the local player's number on
// others.
constexpr float kNotableHit = 1.0f;
// The hit flash: mode, duration, value from and to, colour.
constexpr uint8_t kFlashMode = 1;
constexpr float kFlashSeconds = 0.12f;
constexpr float kFlashFrom = 1.8f;
constexpr float kFlashTo = 0.0f;
const Kiv::Math::Vector3 kFlashColour{500.0f, 0.0f, 0.0f};

constexpr uint32_t kHealthAttribute = 0;
// The default pool capacity (no override names the class).
constexpr uint32_t kCapacity = 576;

} // namespace

void CFenActorRepDelegate::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CFenActorRepDelegate>(*registry, "CFenActorRepDelegate", kCapacity);
    registry->setHandler(4, &CFenActorRepDelegate::update, false);
    registry->addMessageHandler(ActorLifecycle::kMsgActorSpawnFlagged, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionSetTeam::kMsgTeamSet, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActorLifecycle::kMsgForceDeath, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActorLifecycle::kMsgHeroReady, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionPostReceiveDamage::kMsgOnReceivedDamage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionEnterVisibilityVolume::kMessage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionLeaveVisibilityVolume::kMessage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(Kiv::Solvane::CActorDelegate::kMsgLoadoutSet, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(Kiv::Solvane::CTransformation::kMsgFormChanged, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(CAbility::kMsgAbilityActivate, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(kMsgDamageFlash, &CFenActorRepDelegate::onMessage);
}

void CFenActorRepDelegate::update(Component* component) { static_cast<CFenActorRepDelegate*>(component)->updateMeter(); }

void CFenActorRepDelegate::onMessage(Component* component, uint32_t key, ...)
{
    auto* self = static_cast<CFenActorRepDelegate*>(component);
    switch (key) {
    case ActorLifecycle::kMsgActorSpawnFlagged:
        self->onActorSpawned();
        break;
    case ActionSetTeam::kMsgTeamSet:
        self->onTeamChanged();
        break;
    case ActorLifecycle::kMsgForceDeath:
        self->onActorDied();
        break;
    case ActorLifecycle::kMsgHeroReady:
        // Sent through the hero's own tree: the hero is this actor.
        self->onHeroReady();
        break;
    case ActionPostReceiveDamage::kMsgOnReceivedDamage: {
        va_list arguments;
        va_start(arguments, key);
        // The argument must be read as the pointer type the sender passed; a variadic call does no
        // checking or conversion to it.
        DamageRecord* record = va_arg(arguments, DamageRecord*);
        va_end(arguments);
        self->onPostReceiveDamage(record);
        break;
    }
    case ActionEnterVisibilityVolume::kMessage:
        self->onEnterVisibilityVolume();
        break;
    case ActionLeaveVisibilityVolume::kMessage:
        self->onLeaveVisibilityVolume();
        break;
    case Kiv::Solvane::CTransformation::kMsgFormChanged:
        self->onTransformChanged();
        break;
    case kMsgDamageFlash:
        self->onDamageFlash();
        break;
    default:
        // The loadout and the ability activation change nothing here.
        break;
    }
}

CActor* CFenActorRepDelegate::actor() const { return componentAs<CActor>(parent()); }

// Runs on every update, so a script change shows on the next one without a message. The switch
// must exist and equal exactly 1; any other value hides the meter. With the switch at 1, a fill of
// 0.4 shows 0.4, and a missing fill shows an empty meter, not a hidden one.
void CFenActorRepDelegate::updateMeter()
{
    CActor* owner = actor();
    CPlaque* plaque = owner ? CPlaque::of(owner) : nullptr;
    if (!plaque)
        return;
    // The variables of the actor's script memory, as its scripts left them.
    // None is made here: a script memory is a networked component, and one
    // made by the presentation would take a world id from the simulation.
    // Without a store there is no meter.
    BehaviorMemory* memory = findScriptMemory(owner);
    if (!memory) {
        plaque->hideRowIndicator();
        return;
    }
    const auto* meterSwitch = static_cast<const int32_t*>(memory->find(kVarMeterSwitch, false));
    if (!meterSwitch || *meterSwitch != 1) {
        plaque->hideRowIndicator();
        return;
    }
    const auto* fill = static_cast<const float*>(memory->find(kVarMeterFill, false));
    plaque->showRowIndicator(fill ? *fill : 0.0f);
}

// The order of the tests decides overlapping cases: own control first, then player, then ally,
// then team zero. An enemy on team zero that has a CPlayerInfo gets kind 6, not 1, because the
// player test comes earlier. An ally without one gets 3, and a non-player enemy gets 1 on team
// zero and 5 elsewhere.
uint32_t CFenActorRepDelegate::plaqueKindOf(const CActor& actor)
{
    if (ActorHelpers::isLocallyControlled(&actor))
        return kKindSelf;
    const bool player = findChild<Kiv::Solvane::CPlayerInfo>(&actor) != nullptr;
    const bool ally = ActorHelpers::isActorOfLocalTeam(&actor);
    if (player)
        return ally ? kKindAllyPlayer : kKindEnemyPlayer;
    if (ally)
        return kKindAlly;
    return ActorHelpers::isTeamZero(&actor) ? kKindEnemyTeamZero : kKindEnemy;
}

// Safe to repeat: the kind is worked out again from the actor's present state each time, so
// onTeamChanged can call it on plaques that haven't changed. It also fades the plaque to full.
void CFenActorRepDelegate::applyPlaqueKind()
{
    CActor* owner = actor();
    CPlaque* plaque = owner ? CPlaque::of(owner) : nullptr;
    if (!plaque)
        return;
    const uint32_t kind = plaqueKindOf(*owner);
    // Only the own plaque changes its style; the others keep theirs.
    if (kind == kKindSelf)
        plaque->setStyleName(kSelfStyle);
    plaque->setVisualState(kind);
    plaque->fadeTo(1.0f, kKindFade);
}

void CFenActorRepDelegate::onActorSpawned()
{
    CActor* owner = actor();
    if (!owner)
        return;
    CActorRep* rep = CActorRep::of(owner);
    const CClientVisibility* visibility = findChild<CClientVisibility>(owner);
    // An actor without a visibility component counts as visible. One that has it and is hidden
    // keeps its model as it was, and its plaque is hidden below.
    if (rep && (!visibility || CClientVisibility::isVisible(*visibility)))
        rep->setVisible(true, true);
    CPlaque* plaque = CPlaque::of(owner);
    if (!plaque)
        return;
    plaque->fadeTo(1.0f, kSpawnFade);
    // Comes after the fade has been started, so the plaque's fade target is full even while the
    // plaque itself is hidden.
    if (visibility && !CClientVisibility::isVisible(*visibility))
        plaque->setVisible(false);
}

// A team change of any actor refreshes its own plaque. Only when that actor is the local player's
// are all the others refreshed too, because ally and enemy are judged relative to the local team.
void CFenActorRepDelegate::onTeamChanged()
{
    applyPlaqueKind();
    CActor* owner = actor();
    if (!owner || !ActorHelpers::isLocallyControlled(getWorldId(owner)))
        return;
    // The local player's side changed: every plaque's relation may have.
    // The live instances (those waiting for destruction skipped) in slot
    // order: the pool's instances lie in slot order in memory.
    std::vector<Component*> delegates(kCapacity);
    // The buffer has as many entries as the pool was registered with. Cutting it to the returned
    // count drops the unused null entries, which the loop below would otherwise call through.
    delegates.resize(enumerateComponents(delegates.data(), kCapacity, sTypeIndex, false));
    // std::less gives a total order over pointers, which the plain operator does not promise for
    // unrelated objects.
    std::sort(delegates.begin(), delegates.end(), std::less<Component*>());
    // This delegate is normally in the list as well; applying its kind a second time gives the
    // same result.
    for (Component* other : delegates)
        static_cast<CFenActorRepDelegate*>(other)->applyPlaqueKind();
}

// Only the plaque fades on death; the model's visibility is not touched here.
void CFenActorRepDelegate::onActorDied()
{
    CActor* owner = actor();
    if (CPlaque* plaque = owner ? CPlaque::of(owner) : nullptr)
        plaque->fadeTo(0.0f, kDeathFade);
}

// Prepares the plaque ahead of the spawn: the model is hidden, while the plaque is enabled, faded
// in and given its name.
void CFenActorRepDelegate::onHeroReady()
{
    CActor* hero = actor();
    if (!hero)
        return;
    // Hidden until the spawn message shows it.
    if (CActorRep* rep = CActorRep::of(hero))
        rep->setVisible(false, true);
    CPlaque* plaque = CPlaque::of(hero);
    if (!plaque)
        return;
    // On a server that also controls this hero locally, the name is hidden and the method stops,
    // so the plaque is neither enabled nor faded in here.
    if (isServer() && ActorHelpers::isLocallyControlled(hero)) {
        plaque->setNameVisible(false);
        return;
    }
    plaque->setEnabled(true);
    plaque->fadeTo(1.0f, kHeroReadyFade);
    plaque->setNameVisible(true);
}

void CFenActorRepDelegate::onPostReceiveDamage(DamageRecord* record)
{
    CActor* victim = actor();
    if (!victim || !record)
        return;
    // Written as a negated comparison so that a NaN health also stops here. A victim at zero
    // health or below gets no flash, no number and no plaque fade.
    if (!(getAttributeVector(victim, kHealthAttribute).x > 0.0f))
        return;
    const float amount = record->amount();
    // NaN fails every comparison: no flash and no number for others.
    const bool notable = amount >= kNotableHit;
    // This delegate is registered for the same key, so the message arrives back in onMessage and
    // ends in onDamageFlash. Other components in the victim's tree can listen to it as well.
    if (notable)
        sendToSubtree(victim, true, kMsgDamageFlash);
    const bool victimLocal = ActorHelpers::isLocallyControlled(victim);
    const DamageRecord* published = record;
    // The local player sees every hit they take, whatever its amount.
    if (victimLocal)
        Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kEventOnShowDamageText, victim, published);
    // The instigator is the component that dealt the hit (the actor, or an
    // ability or shot under it): its actor says who controls it.
    Component* instigator = record->mInstigator.resolve();
    // An instigator that no longer resolves or is waiting for destruction counts as none, so its
    // hit shows no number to the one who dealt it.
    CActor* instigatorActor = instigator && !instigator->isPendingDestroy() ? findActor(instigator) : nullptr;
    // The test for a non-local victim keeps a self-inflicted hit from publishing the event twice,
    // since the branch above has already done so.
    if (instigatorActor && !victimLocal && notable && ActorHelpers::isLocallyControlled(instigatorActor))
        Kiv::Base::gGameEventBus.publish(Kiv::Solvane::kEventOnShowDamageText, victim, published);
    if (CPlaque* plaque = CPlaque::of(victim))
        plaque->fadeTo(1.0f, kHitFade);
}

void CFenActorRepDelegate::onEnterVisibilityVolume()
{
    CActor* owner = actor();
    CPlaque* plaque = owner ? CPlaque::of(owner) : nullptr;
    Component* reveal = nullptr;
    // Room for one result is enough, because only zero or non-zero matters: an actor with a
    // temporary reveal stays undimmed.
    const uint32_t reveals = owner ? childrenOfType(owner, CVisibilityTempReveal::sTypeIndex, &reveal, 1) : 0;
    if (plaque && reveals == 0)
        plaque->fadeInnerTo(kDimmedAlpha, kDimFade);
    // Set even when nothing was dimmed, because it records where the actor is, not how the plaque
    // looks. onTransformChanged relies on it.
    mbInVisibilityVolume = true;
}

// Restores the inner fade whether or not entering had dimmed it; on an undimmed plaque the target
// is simply full again.
void CFenActorRepDelegate::onLeaveVisibilityVolume()
{
    CActor* owner = actor();
    if (CPlaque* plaque = owner ? CPlaque::of(owner) : nullptr)
        plaque->fadeInnerTo(1.0f, kDimFade);
    mbInVisibilityVolume = false;
}

void CFenActorRepDelegate::onTransformChanged()
{
    CActor* owner = actor();
    if (!owner)
        return;
    // The form is read from the component rather than from the message. A missing component counts
    // as the normal form, which puts the height offset back to 0.
    auto* transformation = findChild<Kiv::Solvane::CTransformation>(owner);
    const bool transformed = transformation && transformation->isTransformed();
    CPlaque* plaque = CPlaque::of(owner);
    if (!plaque)
        return;
    plaque->setVerticalOffset(transformed ? kTransformedHeightOffset : 0);
    // Re-dims without asking for a temporary reveal.
    if (mbInVisibilityVolume)
        plaque->fadeInnerTo(kDimmedAlpha, kDimFade);
}

// The representation is looked up when the flash message arrives, so the delegate holds no pointer
// that a form swap could leave outdated.
void CFenActorRepDelegate::onDamageFlash()
{
    CActor* owner = actor();
    if (CActorRep* rep = owner ? CActorRep::of(owner) : nullptr)
        rep->startFlash(kFlashMode, true, kFlashSeconds, kFlashFrom, kFlashTo, kFlashColour, kFlashColour);
}

} // namespace Kiv::Gameplay
