// An actor's life and state on the wire. A host world with one remote
// player (Guest) on a recording connection, connected before the Imp's life
// begins: the actor delegate takes the Imp through three spawn kinds (the
// last gives it its two spawn buffs), three deaths by the game's death
// action (the death ability plays once per life), two hits, a revive and
// two script variables; the server disables and enables slot 3 of Guest
// (the slot helper comes and goes, one 7-byte packet each time, to Guest's
// connection only); Hero transforms twice; a capture point's state is set
// with team 255. The replay is Guest's client: its Imp carries the same
// delegate, gets the spawn buffs, plays and deaths (each death cancels its
// abilities there too), applies the slot to its own hero, toggles Hero
// twice and takes the capture point's progress and state but not its team.
#include "Client/App/GamePackets.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/CSolvaneAbilitySynchronizationHelper.h"
#include "Common/Components/CTransformation.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ComponentFlags.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBehaviorTreeController.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/CVisibilityTempReveal.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// Builds one small world twice, once as the host and once as Guest's client, and prints what each
// side does, so the two traces can be compared. The host run drives the actions directly and
// records what leaves on Guest's connection; the replay builds the same StateScene and lets only
// the recorded frames change it. StateScene owns the actors and prints their state, while
// StateEvents prints events from the global bus as they fire. Roles, peers, local players and
// packet handlers live outside these objects, so both entry points must undo them by hand on their
// way out.
unsigned long long hex(uint64_t value) { return static_cast<unsigned long long>(value); }

// The test buffs carry no nodes; the scenario only asks whether the Imp has them. Their names
// occur here, in spawnBuffs() and as hashes in runDelegate(), and the three must stay equal for
// hasBuff() to find them.
void buildNothing(CBuff*) {}
BuffDefinitionLink gSpawnBuffA("Buff_ActorStateSpawnA", &buildNothing);
BuffDefinitionLink gSpawnBuffB("Buff_ActorStateSpawnB", &buildNothing);

// The spawn buffs outlive the Imp's deaths, so its last state still shows
// them on every peer.
std::vector<TestBuff> spawnBuffs()
{
    return {{"Buff_ActorStateSpawnA", 0, 1, false, true}, {"Buff_ActorStateSpawnB", 0, 1, false, true}};
}

// The abilities that abilityName() can turn back into text. An ability added to a definition below
// has to be added here too, or its lines show "?".
const char* const kAbilityNames[] = {"Ability_Rise", "Ability_Fall", "Ability_Swing", "Ability_Bolt",
                                     "Ability_Bomb", "Ability_Roll", "Ability_Punch", "Ability_Claw"};

// Reverses an ability id by hashing each known name until one matches, since the id is the FNV-1a
// hash and holds no text.
const char* abilityName(uint32_t id)
{
    for (const char* name : kAbilityNames)
        if (hashFnv1a(name) == id)
            return name;
    return "?";
}

TestActor actorNamed(const char* name, std::vector<TestAbility> abilities = {})
{
    TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    // A hundred charges for each ability keep the repeated spawns and deaths from running one dry,
    // so a missing "plays" line does not come from an empty charge.
    for (TestAbility& ability : actor.abilities)
        ability.maxCharges = 100.0f;
    return actor;
}

std::vector<TestAbility> heroAbilities()
{
    // The order matters twice: index 1 below must stay Ability_Fall, and the keyed abilities run
    // primary, special, tool, dash, which makes Ability_Roll slot 3 when counted from 0. Rise and
    // Fall have no key and are looked up by name.
    std::vector<TestAbility> abilities{{"Ability_Rise"},         {"Ability_Fall"}, {"Ability_Swing", "primary"},
                                       {"Ability_Bolt", "special"}, {"Ability_Bomb", "tool"}, {"Ability_Roll", "dash"}};
    abilities[1].usableWhileDisabled = true; // a death ability plays on the dead actor
    return abilities;
}

// Prints the events these actions raise.
class StateEvents {
public:
    explicit StateEvents(ScenarioTrace& trace) : mTrace(trace)
    {
        // The object's own address is the subscriber, handed back to the static callbacks as self,
        // so this class can be neither copied nor moved while subscribed.
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(this, CAbility::kEventOnAbilityActivate, &onActivate);
        bus.subscribe(this, CSolvaneAbilitySynchronizationHelper::kOnSetAbilitySlotEnabled, &onSlot);
        bus.subscribe(this, CTransformation::kOnTransformation, &onTransformation);
    }
    // Without this the bus would keep calling back into a destroyed object. It must also run
    // before the trace goes away, which holds because the trace belongs to the caller.
    ~StateEvents() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }
    StateEvents(const StateEvents&) = delete;
    StateEvents& operator=(const StateEvents&) = delete;

private:
    // Each callback takes self first and then the arguments of its event, so its parameters must
    // follow what the publisher sends. A null actor is printed as "none".
    static void onActivate(void* self, CActor* actor, CAbility* ability)
    {
        auto* events = static_cast<StateEvents*>(self);
        events->mTrace.line("  %s plays %s", actor ? events->mTrace.nameOf(actor).c_str() : "none",
                            abilityName(ability->getId()));
    }
    static void onSlot(void* self, CActor* actor, uint32_t slot, uint32_t enabled)
    {
        auto* events = static_cast<StateEvents*>(self);
        events->mTrace.line("  event onSetAbilitySlotEnabled %s slot %u enabled %u",
                            actor ? events->mTrace.nameOf(actor).c_str() : "none", slot, enabled);
    }
    static void onTransformation(void* self, uint32_t value, CActor* actor, uint8_t now)
    {
        auto* events = static_cast<StateEvents*>(self);
        events->mTrace.line("  event onTransformation value %08x %s transformed %u", value,
                            actor ? events->mTrace.nameOf(actor).c_str() : "none", unsigned(now));
    }

    ScenarioTrace& mTrace;
};

// The scene both processes build, so the actors get the same world ids.
struct StateScene {
    // Members are initialised in declaration order, so the scene must stay ahead of the spawns
    // that use it, and the spawns must keep their order for the ids to agree. SceneRole{} picks up
    // sceneRole(), which lets the same line serve the host and the client. NormalForm and
    // BeastForm are definitions only; no actor of them is spawned.
    ActorScene scene{{actorNamed("Hero", heroAbilities()), actorNamed("Guest", heroAbilities()), actorNamed("Imp",
                      heroAbilities()), actorNamed("Point"), actorNamed("NormalForm", {{"Ability_Punch"}}),
                      actorNamed("BeastForm", {{"Ability_Claw"}})},
                     Kiv::Testing::SceneRole{}};
    CActor* hero = scene.spawnStandard("Hero");
    CActor* guest = scene.spawnStandard("Guest");
    CActor* imp = scene.spawnStandard("Imp", {4.0f, 0.0f, 0.0f});
    CActor* point = scene.spawnStandard("Point", {8.0f, 0.0f, 0.0f});
    CTransformation* form = nullptr;
    CAbilitySet* normal = nullptr;
    CAbilitySet* beast = nullptr;
    CCapturePoint* capture = nullptr;
    // The transformation keeps a pointer to this member, so the StateScene must stay in place for
    // as long as Hero can transform.
    uint32_t beastValue = 0xbea57001;

    // Names the actors, then adds the parts that an archetype spawn is not relied on for. It must
    // succeed before any trace method is called, because those use form, normal, beast and capture
    // without testing them. On failure it prints the reason and the caller leaves early.
    bool ready(ScenarioTrace& trace)
    {
        if (!scene.loaded() || !hero || !guest || !imp || !point) {
            trace.line("scene could not be built");
            return false;
        }
        trace.setName(hero, "Hero");
        trace.setName(guest, "Guest");
        trace.setName(imp, "Imp");
        trace.setName(point, "Point");
        trace.line("Hero %012llx Guest %012llx Imp %012llx Point %012llx", hex(getWorldId(hero)),
                   hex(getWorldId(guest)), hex(getWorldId(imp)), hex(getWorldId(point)));
        // Hero's two forms: the normal one linked into its ability set.
        form = componentAs<CTransformation>(createComponent(hero, CTransformation::sTypeIndex));
        // formSet() creates its set under form, so it may run only when form exists. A missing
        // form leaves both sets null, which is why the test below does not need to name form.
        normal = form ? formSet("NormalForm") : nullptr;
        beast = form ? formSet("BeastForm") : nullptr;
        capture = componentAs<CCapturePoint>(createComponent(point, CCapturePoint::sTypeIndex));
        if (!normal || !beast || !capture) {
            trace.line("forms or capture point could not be built");
            return false;
        }
        // Hero starts in the normal form: its set is the active one and is linked into Hero's own
        // ability set, while the beast set waits as the inactive one. mNormalValue remembers
        // Hero's definition id, the value that traceForms() prints.
        form->mActiveSet.set(normal);
        form->mInactiveSet.set(beast);
        form->mpFormDef = &beastValue;
        form->mNormalValue = hero->mDefinitionId;
        findChild<CAbilitySet>(hero)->addLinkedSet(form->mActiveSet);
        // A known starting team makes the last step of the run meaningful: after the state change
        // with team 255, the trace can show whether the 2 is still there.
        capture->mCapturingTeam = 2;
        return true;
    }
    // Makes an ability set under the transformation and fills it from an actor definition,
    // borrowing only that definition's abilities. Returns null when the definition is not in the
    // first pool or the component cannot be made, and ready() then fails.
    CAbilitySet* formSet(const char* definition)
    {
        DefinitionPools* pools = getDefinitionPools();
        const auto* record = static_cast<const ActorDefinition*>(
            pools ? pools->find(getFirstDefinitionPoolIndex(), hashFnv1a(definition), nullptr) : nullptr);
        auto* set = componentAs<CAbilitySet>(createComponent(form, CAbilitySet::sTypeIndex));
        if (!record || !set)
            return nullptr;
        set->initFromDefinition(&record->mAbilitySet);
        return set;
    }
    void makeLocal(CActor* actor) const
    {
        // The player entry and the actor flag are two separate marks, and both are set here. The
        // entry outlives this scene, so both entry points call clearLocalPlayers() at the end.
        ActorHelpers::setLocalPlayerActor(actor, 0, ActorHelpers::kNoPlayerIndex);
        changeWorldFlags(actor, kActorFlagLocalPlayer, true);
    }
    void traceForms(ScenarioTrace& trace) const
    {
        // A set counts as linked only when a slot points at it and the handle still resolves, so a
        // slot left over from a freed set is not reported. resolve() is not const, hence the cast
        // in this const method.
        const auto linked = [&](CAbilitySet* set) {
            for (const WeakHandle& slot : findChild<CAbilitySet>(hero)->mLinkedSets)
                if (slot.target() == set && const_cast<WeakHandle&>(slot).resolve())
                    return true;
            return false;
        };
        trace.line("  Hero transformed %u form flag %u value %08x linked %s%s", unsigned(hasComponentFlags(hero, CTransformation::kFlagTransformed)),
                   unsigned(hasComponentFlags(hero, CTransformation::kFlagTransformedForm)), hero->mDefinitionId,
                   linked(normal) ? "normal" : "", linked(beast) ? "beast" : "");
    }
    void traceSlot(ScenarioTrace& trace, CActor* actor) const
    {
        // Looks the ability up by its key, so the actor must come from heroAbilities(). For slot 3
        // this finds Ability_Roll.
        auto* roll = findChild<CAbilitySet>(actor)->findAbility(hashFnv1a("dash"));
        // The helper has three visible states: "none" when there is no such component, "kept"
        // while it is in use, and "going" when it is marked for destruction but not yet freed.
        trace.line("  %s slot 3 (%s) %s, helper %s", trace.nameOf(actor).c_str(), abilityName(roll->getId()),
                   roll->isDisabled() ? "disabled" : "enabled",
                   findChild<CSolvaneAbilitySynchronizationHelper>(actor)
                       ? (findChild<CSolvaneAbilitySynchronizationHelper>(actor)->isPendingDestroy() ? "going" : "kept")
                       : "none");
    }
    void traceCapture(ScenarioTrace& trace) const
    {
        trace.line("  capture point team %d progress %u state %u", int(capture->mCapturingTeam), unsigned(capture->mProgress),
                   unsigned(capture->mbActive));
    }
};

// The bytes a layout gives, field by field.
struct Layout {
    // The expected packet starts as zeros with the 16-bit id in bytes 0 and 1, so fields begin at
    // offset 2. Offsets are not checked: the size given must cover each field written. For
    // example, Layout(180, 7) with u32 at 2 and u8 at 6 fills it exactly.
    std::vector<uint8_t> bytes;
    explicit Layout(uint16_t id, uint32_t size) : bytes(size, 0) { Kiv::Base::writeU16(bytes.data(), id); }
    Layout& u8(uint32_t at, uint8_t v) { bytes[at] = v; return *this; }
    Layout& u16(uint32_t at, uint16_t v) { Kiv::Base::writeU16(&bytes[at], v); return *this; }
    Layout& u32(uint32_t at, uint32_t v) { Kiv::Base::writeU32(&bytes[at], v); return *this; }
    Layout& u64(uint32_t at, uint64_t v) { Kiv::Base::writeU64(&bytes[at], v); return *this; }
};

// The Imp's delegate, on every peer: Ability_Rise plays on its spawn and
// Ability_Fall on its death.
CActorDelegate* giveDelegate(CActor* imp)
{
    auto* delegate = componentAs<CActorDelegate>(createComponent(imp, CActorDelegate::sTypeIndex));
    auto* set = findChild<CAbilitySet>(imp);
    if (!delegate || !set)
        return nullptr;
    // The play-on-spawn and play-on-death marks sit on the ability components, not on the
    // delegate, so the Imp must already have its abilities. The client needs the same marks,
    // because it builds its Imp itself.
    setComponentFlags(set->findAbility(hashFnv1a("Ability_Rise")), CActorDelegate::kAbilityPlayOnSpawn, true);
    setComponentFlags(set->findAbility(hashFnv1a("Ability_Fall")), CActorDelegate::kAbilityPlayOnDeath, true);
    return delegate;
}

// The Imp's delegate part: spawn kinds, deaths, hits and script variables.
void runDelegate(ScenarioTrace& trace, StateScene& world)
{
    CActor* imp = world.imp;
    auto* delegate = giveDelegate(imp);
    auto* movement = componentAs<CMovementControllerAuthoritative>(
        createComponent(imp, CMovementControllerAuthoritative::sTypeIndex));
    auto* behavior = componentAs<CBehaviorTreeController>(createComponent(imp, CBehaviorTreeController::sTypeIndex));
    auto* visibility = componentAs<CVisibility>(createComponent(imp, CVisibility::sTypeIndex));
    auto* buffs = findChild<CBuffSet>(imp);
    if (!delegate || !movement || !behavior || !visibility || !buffs) {
        trace.line("delegate parts could not be built");
        return;
    }
    // The Imp's group 3 and Hero's later 5 differ, so a reveal line shows which of the two groups
    // was used.
    visibility->mGroupIndex = 3;
    auto* set = findChild<CAbilitySet>(imp);
    delegate->mSpawnBuffA = hashFnv1a("Buff_ActorStateSpawnA");
    delegate->mSpawnBuffB = hashFnv1a("Buff_ActorStateSpawnB");
    // Reads the Imp's parts afresh on each call, since a step may add or remove the body. A body
    // marked for destruction already counts as "no".
    const auto state = [&] {
        auto* body = findChild<CPhysicsSimActor>(imp);
        trace.line("  movement %s behaviour %s body %s buffs %s%s flags 2000 %u 4000 %u",
                   movement->mbEnabled ? "on" : "off", behavior->isEnabled() ? "on" : "off",
                   body && !body->isPendingDestroy() ? "yes" : "no",
                   buffs->hasBuff(delegate->mSpawnBuffA) ? "A" : "-", buffs->hasBuff(delegate->mSpawnBuffB) ? "B" : "-",
                   unsigned(hasComponentFlags(imp, 0x2000)), unsigned(hasComponentFlags(imp, 0x4000)));
    };

    for (uint32_t kind : {4u, 2u, 1u}) {
        // Movement and behaviour are switched off and running abilities cancelled before each
        // kind, so that whatever the state line shows as on was turned on by this spawn and not
        // left from the one before. Kind 1 comes last because its buffs then stay for the rest of
        // the run.
        movement->setEnabled(false);
        behavior->setEnabled(false);
        set->cancelAll(nullptr, true);
        trace.line("Imp spawned with kind %u", kind);
        sendToSubtree(imp, false, ActorLifecycle::kMsgReviveFull, kind);
        state();
    }
    trace.line("Imp gets a body (spawn flag 2)");
    sendToSubtree(imp, false, ActorLifecycle::kMsgActorSpawnFlagged);
    state();

    // Each death is the game's death action, which Guest's client gets too:
    // its delegate cancels the Imp's abilities there as well.
    const auto die = [&] {
        ActionActorDie(ActorReference(imp), ActorReference(), 0, Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}, 0.0f)
            .execute(false);
        state();
    };
    trace.line("Imp dies");
    die();
    // Ends whatever still runs after the first death, so whether the next death prints a "plays"
    // line does not hinge on an ability that is still playing.
    set->cancelAll(nullptr, true);
    trace.line("Imp dies again without its combat flag clearing");
    die();
    trace.line("Imp's combat flag clears; it dies again");
    sendToSubtree(imp, false, CActorDelegate::kMsgCombatStateCleared);
    die();
    set->cancelAll(nullptr, true);

    // Sends the damage record straight to the Imp's components, with no damage action around it,
    // and prints the reveals that result. A group of -1 means that actor got no reveal.
    const auto hit = [&](CActor* source) {
        DamageRecord record;
        record.mSource.set(source);
        record.mTarget.set(imp);
        sendToSubtree(imp, false, DamagePipeline::kMsgReceiveDamage, &record);
        auto* onSource = findChild<CVisibilityTempReveal>(source);
        auto* onImp = findChild<CVisibilityTempReveal>(imp);
        trace.line("  reveal of %s to group %d, of Imp to group %d", trace.nameOf(source).c_str(),
                   onSource ? onSource->mGroupIndex : -1, onImp ? onImp->mGroupIndex : -1);
        // Both reveals are freed at once so the next hit starts without any; otherwise its line
        // could show a reveal from the previous source.
        if (onSource)
            freeComponentNow(onSource);
        if (onImp)
            freeComponentNow(onImp);
    };
    trace.line("Point (no visibility) hits Imp");
    hit(world.point);
    trace.line("Hero (visibility group 5) hits Imp");
    // Hero has this visibility only for one hit. Comparing it with the hit by Point shows what
    // changes when the source has a group of its own.
    auto* heroVisibility = componentAs<CVisibility>(createComponent(world.hero, CVisibility::sTypeIndex));
    if (heroVisibility)
        heroVisibility->mGroupIndex = 5;
    hit(world.hero);
    if (heroVisibility)
        freeComponentNow(heroVisibility);

    // The label is only printed and is not checked against the variable id, so the two arguments
    // must be changed together.
    const auto setVariable = [&](const char* what, uint32_t variable, int32_t value) {
        trace.line("Imp's script variable %s = %d", what, int(value));
        ActionModifyActorScript<int32_t>(ActorReference(imp), ScriptVariables::kOpSet, variable, value).execute(true);
        state();
    };
    trace.line("Imp is revived");
    ActionActorRevive(ActorReference(imp), 0).execute(false);
    // The two variables are nested: the second goes to 1 and back to 0 while the first stays at 1,
    // and only then is the first reset. Each state line thus differs from the one before by a
    // single change.
    setVariable("6b2a5605", CActorDelegate::kVarScriptMirror, 1);
    setVariable("96ece235", CActorDelegate::kVarNoPhysicsBody, 1);
    setVariable("96ece235", CActorDelegate::kVarNoPhysicsBody, 0);
    setVariable("6b2a5605", CActorDelegate::kVarScriptMirror, 0);
}

} // namespace

void runActorState(ScenarioTrace& trace)
{
    // Declared first so that it is destroyed last, after the world, the event printer and the
    // connection that run on its clock.
    ScopedTimebase timebase(1, 1, true);
    StateScene world;
    setServer(true);
    setClient(true);
    foldBuffDefinitions();
    trace.line("host world");
    if (!world.ready(trace) || !loadBuffDescriptors(spawnBuffs())) {
        // The roles outlive this function, so the early exit resets them as well. No peer or local
        // player has been registered yet, so there is nothing else to undo.
        setServer(false);
        setClient(false);
        return;
    }
    world.makeLocal(world.hero);
    StateEvents events(trace);

    // Guest's client is connected before the Imp spawns, as a player joins
    // before the room's actors: it gets the Imp's spawn buffs as they come.
    RecordingConnection remote;
    remote.recordFramesOf(trace, "actorstate");
    PeerInfo peer;
    // This entry ties the connection to Guest by world id, which is how something meant for
    // Guest's player finds its connection. Hero gets no entry, and the second slot step relies on
    // that.
    peer.mActor = getWorldId(world.guest);
    PeerInfoManager::addPeer(remote.id(), peer);
    trace.line("remote player Guest on connection %d", int(remote.id()));
    // During the delegate part packets are printed at the moment they are sent, which places them
    // between the events and state lines that belong to the same step.
    remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        trace.line("  connection %d got %s: %s", int(self.id()), packet.name.c_str(),
                   Kiv::Testing::hexSpaced(packet.bytes).c_str());
    });
    runDelegate(trace, world);
    // From here on sent() prints the packets, so the observer is removed to avoid printing them
    // twice. The count taken next skips all that the delegate part sent.
    remote.setObserver(nullptr);
    size_t seen = remote.packets().size();
    // Prints the packets that arrived since the last call and compares each with the one expected
    // layout. A step that sends two different packets therefore shows at least one "DIFFER FROM".
    // When nothing arrived the layout is not looked at, which is the outcome expected where an
    // empty one is passed.
    auto sent = [&](const std::vector<uint8_t>& layout) {
        const std::vector<SentPacket> packets = remote.packets();
        if (packets.size() == seen) {
            trace.line("  nothing reached connection %d", int(remote.id()));
            return;
        }
        for (; seen < packets.size(); ++seen) {
            const SentPacket& packet = packets[seen];
            trace.line("  connection %d got %s: %s", int(remote.id()), packet.name.c_str(),
                       Kiv::Testing::hexSpaced(packet.bytes).c_str());
            trace.line("  bytes %s the layout", packet.bytes == layout ? "match" : "DIFFER FROM");
        }
    };

    trace.line("the server disables slot 3 of Guest");
    ActionSetAbilityEnabled disable(ActionSetAbilityEnabled::BySlot{}, 3, 0);
    disable.mTarget = ActorRef(world.guest);
    disable.execute(false);
    world.traceSlot(trace, world.guest);
    // Seven bytes: id 180, slot 3 as 32 bits, then 2 for disabling, so b4 00 03 00 00 00 02.
    // Enabling differs only in the last byte, which is 3.
    sent(Layout(180, 7).u32(2, 3).u8(6, 2).bytes);
    trace.line("the server disables slot 3 of Hero, whose player has no connection");
    ActionSetAbilityEnabled local(ActionSetAbilityEnabled::BySlot{}, 3, 0);
    local.mTarget = ActorRef(world.hero);
    local.execute(false);
    sent({});
    trace.line("the server enables slot 3 of Guest");
    ActionSetAbilityEnabled enable(ActionSetAbilityEnabled::BySlot{}, 3, 1);
    enable.mTarget = ActorRef(world.guest);
    enable.execute(false);
    world.traceSlot(trace, world.guest);
    sent(Layout(180, 7).u32(2, 3).u8(6, 3).bytes);

    trace.line("the server disables slot 3 of Guest again");
    // The same action object is executed a second time, so its applied mark is cleared first to
    // present it as a fresh action.
    disable.mbApplied = 0;
    disable.execute(false);
    world.traceSlot(trace, world.guest);
    sent(Layout(180, 7).u32(2, 3).u8(6, 2).bytes);

    // One layout serves both directions, because the packet holds only its id and Hero's world id,
    // 2 + 8 = 10 bytes. It does not say which form is meant, so a receiver that misses one packet
    // would end in the other form.
    const std::vector<uint8_t> transform = Layout(166, 10).u64(2, getWorldId(world.hero)).bytes;
    trace.line("Hero transforms");
    ActionTransform(ActorRef(world.hero)).execute(false);
    world.traceForms(trace);
    sent(transform);
    trace.line("Hero transforms back");
    ActionTransform(ActorRef(world.hero)).execute(false);
    world.traceForms(trace);
    sent(transform);

    trace.line("the capture point: team 255 (kept), progress 7, active");
    ActionSetCapturePointState(world.capture, ActionSetCapturePointState::kKeepTeam, 1, 7.0f).execute(false);
    world.traceCapture(trace);
    // The fields add up to 2 + 8 + 1 + 2 + 1 = 14 bytes. Progress travels as a 16-bit half float:
    // 7.0 is 1.75 times 4, which gives exponent field 17 and fraction 0x300, together 0x4700.
    sent(Layout(168, 14).u64(2, getWorldId(world.point)).u8(10, 255).u16(11, 0x4700).u8(13, 1).bytes);

    trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
    // Peers, local players and roles would otherwise carry over into whatever scenario runs next
    // in this process.
    PeerInfoManager::removeAll();
    ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
}

void replayActorState(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    StateScene world;
    becomeReplayClient();
    // The handlers must be registered before frames are fed, or the packets in them could not be
    // turned into actions. Both exits unregister them again.
    registerGamePackets();
    foldBuffDefinitions();
    trace.line("client world of Guest");
    if (!world.ready(trace) || !loadBuffDescriptors(spawnBuffs())) {
        PacketRouter::instance().unregisterAll();
        setClient(false);
        return;
    }
    // The local player here is Guest, not Hero as on the host, because this world stands for the
    // other end of Guest's connection.
    world.makeLocal(world.guest);
    if (!giveDelegate(world.imp))
        trace.line("the Imp's delegate could not be built");
    StateEvents events(trace);
    RecordingConnection own;
    own.feed(trace, frames, [&] {
        // Actions that arrived in a frame may still be queued, so they are flushed before tracing;
        // otherwise the lines would show the state from before them.
        ActionQueue::flush();
        world.traceSlot(trace, world.guest);
        world.traceForms(trace);
        world.traceCapture(trace);
    });
    trace.line("own connection sent %zu packets", own.count());
    ActorHelpers::clearLocalPlayers();
    PacketRouter::instance().unregisterAll();
    setClient(false);
}

} // namespace Kiv::Testing
