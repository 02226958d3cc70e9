/*
 * Reacts to the messages sent to an actor's components by switching its movement, behaviour tree,
 * physics body and flagged abilities. onMessage unpacks the arguments and hands each message to
 * one handler. setUp prepares what the spawn and death handlers use later: the play-on-spawn and
 * play-on-death ability flags and the two spawn buff hashes. The death handlers share
 * mbDeathAbilitiesPlayed, which keeps one death from playing its abilities twice. Several handlers
 * do part or all of their work only on the server.
 */
#include "Common/Components/CActorDelegate.h"

#include "Common/Components/CLoadout.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/ComponentFlags.h"
#include "Common/Models/ActorDefinition.h"
#include "Common/Models/GearItem.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/MoveRequests.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CActorDelegate::sTypeIndex = kNoTypeIndex;

namespace {

// Reads one raw byte of the ability's definition. An ability without a definition reads as 0, that
// is, as not flagged. The offset is not checked, so it has to lie inside the definition record.
uint8_t definitionByte(const CAbility* ability, uint32_t offset)
{
    if (!ability->mpDefinition)
        return 0;
    return reinterpret_cast<const uint8_t*>(ability->mpDefinition)[offset];
}

// Calls visit(ability) for each CAbility child of the actor's ability set.
template <class Visit>
void forEachAbility(CActor* actor, Visit visit)
{
    auto* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    if (!set)
        return;
    for (Component* child = set->firstChild(); child;) {
        // The next sibling is fetched before the visit, so the visitor may remove the current
        // child without breaking the walk.
        Component* next = child->nextSibling();
        if (auto* ability = componentAs<CAbility>(child))
            visit(ability);
        child = next;
    }
}

// The action names the actor by its world id and the ability by its own id, not by pointer. The
// actor must not be null; the callers check that first.
void playFlagged(CActor* actor, uint64_t flag, bool localOnly)
{
    const uint64_t guid = getWorldId(actor);
    forEachAbility(actor, [&](CAbility* ability) {
        if (getWorldFlags(ability) & flag)
            ActionPlayAbility(ActorReference::fromGuid(guid), int32_t(ability->getId())).execute(localOnly);
    });
}

// The actor's physics body unless it is on its way out.
CPhysicsSimActor* liveBody(CActor* actor)
{
    auto* body = actor ? findChild<CPhysicsSimActor>(actor) : nullptr;
    return body && !body->isPendingDestroy() ? body : nullptr;
}

// Radius and scale are read once, at creation. When no body can be created the actor simply stays
// without one.
void addBody(CActor* actor)
{
    auto* body = componentAs<CPhysicsSimActor>(createComponent(actor, CPhysicsSimActor::sTypeIndex));
    if (body)
        body->init(actor->mRadius, actor->mScale);
}

void setBehaviorEnabled(CActor* actor, bool enabled)
{
    if (auto* controller = actor ? findChild<CBehaviorTreeController>(actor) : nullptr)
        controller->setEnabled(enabled);
}

// Null and empty names give 0, which onSpawned takes as "no buff".
uint32_t nameHash(const char* name)
{
    return name && *name ? Kiv::Base::hashFnv1a(name) : 0;
}

// Missing script memory or a missing variable reads as 0. The four bytes are copied out because
// the value comes as an untyped pointer, with no promise of its alignment or type.
int32_t scriptValue(CActor* actor, uint32_t variable)
{
    BehaviorMemory* memory = findScriptMemory(actor);
    const void* value = memory ? memory->find(variable, false) : nullptr;
    int32_t result = 0;
    if (value)
        std::memcpy(&result, value, sizeof(result));
    return result;
}

} // namespace

CActor* CActorDelegate::owner()
{
    return findActor(this);
}

// Has to run before the first spawn message: until then the abilities carry no flags from here and
// playFlagged finds nothing marked by it. The walk accepts a null actor, so the check can follow
// it.
void CActorDelegate::setUp()
{
    CActor* actor = owner();
    forEachAbility(actor, [](CAbility* ability) {
        if (definitionByte(ability, kDefinitionPlayOnSpawn))
            setComponentFlags(ability, kAbilityPlayOnSpawn, true);
        if (definitionByte(ability, kDefinitionPlayOnDeath))
            setComponentFlags(ability, kAbilityPlayOnDeath, true);
    });
    if (!actor)
        return;
    // Only the game's actor records carry the spawn buffs.
    const ActorDefinition definition = ArchetypeParts::findActorDefinition(actor->mDefinitionId);
    if (!definition.isValid())
        return;
    mSpawnBuffA = nameHash(definition.record().readText(kRecordSpawnBuffA));
    mSpawnBuffB = nameHash(definition.record().readText(kRecordSpawnBuffB));
}

// Movement is switched on for every peer, the rest only on the server. Kind 4 stops once the
// behaviour tree is on, kind 1 adds the spawn buffs, and every kind but 4 plays the play-on-spawn
// abilities. The physics body is left to onSpawnedPhysics.
void CActorDelegate::onSpawned(uint32_t kind)
{
    CActor* actor = owner();
    if (!actor)
        return;
    if (auto* movement = findChild<CMovementControllerAuthoritative>(actor))
        movement->setEnabled(true);
    if (!isServer())
        return;
    setBehaviorEnabled(actor, true);
    if (kind == 4)
        return;
    if (kind == 1) {
        // Either hash may be 0 on its own, so each is tested. The buffs go out before the spawn
        // abilities are played.
        for (uint32_t buff : {mSpawnBuffA, mSpawnBuffB})
            if (buff)
                ActionApplyBuff(actor, actor, buff, 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0).execute(false);
    }
    playFlagged(actor, kAbilityPlayOnSpawn, false);
}

void CActorDelegate::onSpawnedPhysics()
{
    CActor* actor = owner();
    if (!actor || !isServer())
        return;
    // Looking for an existing body keeps a repeated message from adding a second one.
    if (!(getWorldFlags(actor) & kFlagNoPhysicsBody) && !findChild<CPhysicsSimActor>(actor))
        addBody(actor);
    setBehaviorEnabled(actor, true);
}

void CActorDelegate::onPlaySpawnAbilities(CActor* actor)
{
    if (actor)
        playFlagged(actor, kAbilityPlayOnSpawn, false);
}

// Undoes what spawning switched on: movement, running abilities, body and behaviour tree. It plays
// no death abilities; those come with their own messages, through onDeathAbilities.
void CActorDelegate::onDied()
{
    CActor* actor = owner();
    if (!actor)
        return;
    if (auto* movement = findChild<CMovementControllerAuthoritative>(actor))
        movement->setEnabled(false);
    if (auto* set = findChild<CAbilitySet>(actor))
        set->cancelAll(nullptr, !isNetworkedNonHost());
    if (CPhysicsSimActor* body = liveBody(actor))
        body->destroy(0);
    setBehaviorEnabled(actor, false);
}

// Both death messages end up here, and the flag lets only the first through. It is set even when
// no actor is found, and cleared by onCombatStateCleared or by a play-on-death ability stopping.
void CActorDelegate::onDeathAbilities()
{
    if (mbDeathAbilitiesPlayed)
        return;
    if (CActor* actor = owner())
        playFlagged(actor, kAbilityPlayOnDeath, true);
    mbDeathAbilitiesPlayed = 1;
}

void CActorDelegate::onSnapAndDeathAbilities()
{
    // Tested here as well as in onDeathAbilities, so that a late message does not snap the actor
    // again after its death abilities have begun.
    if (mbDeathAbilitiesPlayed)
        return;
    if (CActor* actor = owner()) {
        const Kiv::Math::Vector3 position = actor->getPosition();
        Kiv::Math::Vector3 facing = actor->getForward();
        const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
        // A facing of (3, 4, 0) is sent as (0.6, 0.8, 0). A zero facing is sent unchanged, as
        // dividing by its length would give NaN.
        if (length > 0.0f)
            facing = {facing.x / length, facing.y / length, facing.z / length};
        // The receivers get pointers to locals of this block, so they must copy the vectors rather
        // than keep the pointers. The snap is sent before any death ability is played.
        sendToChildren(actor, kMsgSnap, &position, &facing, nextMoveSequence());
    }
    onDeathAbilities();
}

// Makes the actor ready to die again. The flag is cleared even when no actor is found. Only
// running play-on-death abilities are cancelled here; others are left alone.
void CActorDelegate::onCombatStateCleared()
{
    mbDeathAbilitiesPlayed = 0;
    CActor* actor = owner();
    if (!actor)
        return;
    sendToSubtree(actor, false, kMsgCombatStateReset);
    forEachAbility(actor, [](CAbility* ability) {
        if ((getWorldFlags(ability) & kAbilityPlayOnDeath) && ability->isRunning())
            ability->cancel();
    });
}

void CActorDelegate::onAbilityStopped(CAbility* ability)
{
    // The definition byte is read here rather than the flag set by setUp. One play-on-death
    // ability stopping is enough to let the next death play them again; other abilities change
    // nothing.
    if (ability && mbDeathAbilitiesPlayed && definitionByte(ability, kDefinitionPlayOnDeath))
        mbDeathAbilitiesPlayed = 0;
}

// Reverses the enabling done by the spawn handlers. A spawn message arriving later switches the
// tree on again, so the order of the two decides the result.
void CActorDelegate::onHeroReady()
{
    if (isServer())
        setBehaviorEnabled(owner(), false);
}

void CActorDelegate::onDamageReceived(DamageRecord* record)
{
    CActor* actor = owner();
    if (!record || !actor)
        return;
    Component* sourceNode = record->mSource.resolve();
    // A source that no longer exists is wiped from the record, so the action below does not carry
    // a dead reference. The damage is still reported, only without a reveal.
    if (!sourceNode)
        record->mSource.reset();
    CActor* source = componentAs<CActor>(sourceNode);
    auto* sourceVisibility = source ? findChild<CVisibility>(source) : nullptr;
    auto* ownVisibility = findChild<CVisibility>(actor);
    // Each side is shown to the other's group: if group 1 hits group 2, the attacker is revealed
    // to group 2 and the victim to group 1. If either side lacks CVisibility, neither is revealed.
    if (sourceVisibility && ownVisibility) {
        const auto reveal = [](CActor* revealed, int32_t group) {
            auto* temp = componentAs<CVisibilityTempReveal>(createComponent(revealed, CVisibilityTempReveal::sTypeIndex));
            if (temp)
                temp->revealToGroup(group, 0, kRevealSeconds);
        };
        reveal(source, ownVisibility->mGroupIndex);
        reveal(actor, sourceVisibility->mGroupIndex);
    }
    ActionPostReceiveDamage(*record).execute(isNetworkedNonHost());
}

void CActorDelegate::onLoadoutSet(const LoadoutRecord* loadout)
{
    CActor* actor = owner();
    if (!actor || !loadout)
        return;
    // A full pool drops the loadout.
    if (auto* kept = componentAs<CLoadout>(createComponent(actor, CLoadout::sTypeIndex)))
        kept->mLoadout = *loadout;
}

// `bits` holds the flags that changed and `on` their new state. Only the no-body flag matters
// here, and only the server adds or removes the body.
void CActorDelegate::onFlagsChanged(uint64_t bits, bool on)
{
    if (!(bits & kFlagNoPhysicsBody) || !isServer())
        return;
    CActor* actor = owner();
    if (!actor)
        return;
    if (on) {
        // onDied removes the body too, so a dead actor whose flag is cleared must not get it back.
        // An actor that still has a live body keeps that one.
        if (CPhysicsSimActor* body = liveBody(actor))
            body->destroy(0);
    } else if (!liveBody(actor) && !(getWorldFlags(actor) & kActorFlagDead)) {
        addBody(actor);
    }
}

// Copies a script variable into the matching actor flag. Values above 0 set it; 0, negative and
// missing values clear it, so 2 means on and -1 off. Other variables leave the flags alone.
void CActorDelegate::onScriptVariableChanged(uint32_t variable)
{
    uint64_t flag = 0;
    if (variable == kVarNoPhysicsBody)
        flag = kFlagNoPhysicsBody;
    else if (variable == kVarScriptMirror)
        flag = kFlagScriptMirror;
    CActor* actor = owner();
    if (!flag || !actor)
        return;
    setComponentFlags(actor, flag, scriptValue(actor, variable) > 0);
}

// The hash alone tells which arguments follow. Each va_arg type has to match what the sender
// passed, since a wrong one is undefined behaviour that the compiler cannot report.
void CActorDelegate::onMessage(Component* component, uint32_t hash, ...)
{
    auto* delegate = static_cast<CActorDelegate*>(component);
    va_list arguments;
    va_start(arguments, hash);
    namespace Lifecycle = ActorLifecycle;
    switch (hash) {
    case Lifecycle::kMsgReviveFull:
        delegate->onSpawned(va_arg(arguments, uint32_t));
        break;
    case Lifecycle::kMsgActorSpawnFlagged:
        delegate->onSpawnedPhysics();
        break;
    case kMsgPlaySpawnAbilities:
        delegate->onPlaySpawnAbilities(va_arg(arguments, CActor*));
        break;
    case Lifecycle::kMsgForceDeath:
        delegate->onDied();
        break;
    case Lifecycle::kMsgActorDied:
        delegate->onDeathAbilities();
        break;
    case kMsgSnapAndDeathAbilities:
        delegate->onSnapAndDeathAbilities();
        break;
    case kMsgCombatStateCleared:
        delegate->onCombatStateCleared();
        break;
    case CAbility::kMsgAbilityCancel:
        delegate->onAbilityStopped(va_arg(arguments, CAbility*));
        break;
    case Lifecycle::kMsgHeroReady:
        delegate->onHeroReady();
        break;
    case DamagePipeline::kMsgReceiveDamage:
        delegate->onDamageReceived(va_arg(arguments, DamageRecord*));
        break;
    case kMsgLoadoutSet:
        delegate->onLoadoutSet(va_arg(arguments, const LoadoutRecord*));
        break;
    case kMsgFlagsChanged: {
        // Read in a statement of its own because C++ does not fix the order in which call
        // arguments are evaluated, and these must be taken in sequence. The bool after it is read
        // as int, since bool is promoted when passed through an ellipsis.
        const uint64_t bits = va_arg(arguments, uint64_t);
        delegate->onFlagsChanged(bits, va_arg(arguments, int) != 0);
        break;
    }
    case kMsgActorScriptVarChanged:
        delegate->onScriptVariableChanged(va_arg(arguments, uint32_t));
        break;
    default:
        break;
    }
    va_end(arguments);
}

void registerActorDelegate(ComponentRegistry& registry)
{
    namespace Lifecycle = ActorLifecycle;
    // Has to match the switch in onMessage. A hash missing here is not routed to its case by this
    // registration, and one listed only here ends in the default branch and does nothing.
    for (uint32_t hash :
         {Lifecycle::kMsgReviveFull, Lifecycle::kMsgActorSpawnFlagged, CActorDelegate::kMsgPlaySpawnAbilities,
          Lifecycle::kMsgForceDeath, Lifecycle::kMsgActorDied, CActorDelegate::kMsgSnapAndDeathAbilities,
          CActorDelegate::kMsgCombatStateCleared, CAbility::kMsgAbilityCancel, Lifecycle::kMsgHeroReady,
          DamagePipeline::kMsgReceiveDamage, CActorDelegate::kMsgLoadoutSet, kMsgFlagsChanged,
          kMsgActorScriptVarChanged})
        registry.addMessageHandler(hash, &CActorDelegate::onMessage);
}

} // namespace Kiv::Solvane
