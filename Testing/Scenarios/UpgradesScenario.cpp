// The fortune and combat upgrades on a host with one remote peer, on the
// fake clock and the shipped data ("upgrades"): each hero's saved upgrades
// are applied by the progression restore, which then tells the hero its
// data was applied. Glimmer pays dice for the bearer's own kill of a
// chapter boss; DoOver resets and refills the dice at the run's start and
// RunningStart pays only with an empty purse in a type-2 room of a kind-1
// mode; Health heals to full at its first application only at level 1 in a
// room of type 0 or 1, and at the data applied and every reapplication;
// DashCharge at level 5 gives three extra charges; SliceOfLife drops a
// slice for its bearer's kills of tag-6 enemies outside rooms 5 and 6;
// OstravelsRevive sets the revive tokens to V x L and adds one at its
// purchase; the attack-damage upgrade leaves the own-damage hits (0x800)
// alone; Shelltastic adds V x L barrier at each new room while its barrier
// maximum keeps the amount it had when it was entered. Every packet the
// peer gets is traced in hex; the replay feeds the frames into the peer's
// client, which ends in the host's state and sends nothing.
#include "Common/Behaviors/Upgrades/CombatUpgrades.h"
#include "Common/Behaviors/Upgrades/FortuneUpgrades.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/GameComponentHooks.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/ProgressionTransfer.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Codec/LittleEndian.h"
#include "Client/App/GamePackets.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ToolsStage.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace S = Kiv::Solvane;

// Seconds of world time per frame. The replay is handed the same value as the recording used, so
// both sides advance in equal steps.
constexpr float kDelta = 0.05f;
// Seeds std::rand at the start of the recorded steps, so that draws taken from it repeat from run
// to run.
constexpr uint32_t kSeed = 11;
constexpr uint32_t kStatCoins = 0;
constexpr uint32_t kStatLuckyDice = 29;
constexpr uint32_t kStatReviveTokens = 229;
constexpr uint8_t kAttributeHealth = 0;
constexpr uint8_t kAttributeHealthMax = 1;
constexpr uint8_t kAttributeBarrier = 18;
constexpr uint8_t kAttributeBarrierMax = 19;
constexpr const char* kBossMarker = "Buff_Boss_Mirefang_Persistent";
constexpr const char* kHealth = "Buff_PermaUpgrade_Combat_001_Health";
constexpr const char* kShelltastic = "Buff_PermaUpgrade_Combat_006_Shelltastic";
constexpr const char* kOstravelsRevive = "Buff_PermaUpgrade_Combat_004_OstravelsRevive";
// The names under which the heroes are tracked in the cast, not their definition names, which
// carry asterisks.
constexpr const char* kHeroes[] = {"Praxton", "Kettlejaw"};
// The room types of the chapter plan, by sequence index.
constexpr int32_t kRoomTypes[] = {0, 2, 5, 6, 1};

// Praxton's dash has one charge of its own.
TestActor dashingHero(const char* name)
{
    TestActor actor = bodilessActor(name);
    // The second name is the one state() hashes to find the ability again.
    TestAbility dash("Mobility_001_Dash", "dash");
    // With one charge of its own, three extra charges from DashCharge show as 4 in the state line.
    dash.maxCharges = 1.0f;
    actor.abilities.push_back(dash);
    return actor;
}

// Returns a value only so that it can stand in UpgradeRoom's initialiser list, where the
// definitions have to be linked after the log capture begins and before the world is built.
bool linkUpgrades()
{
    S::FortuneUpgrades::linkDefinitions();
    S::CombatUpgrades::linkDefinitions();
    return true;
}

// The setting that the host's run and the peer's replay both build: the two heroes, a game mode
// whose kind can be changed, and a chapter plan whose rooms can be entered by index. A step of the
// setup that fails returns early and leaves `ready` false. The chapter plan and the mounted data
// are global, so two rooms must not live at once.
struct UpgradeRoom {
    UpgradeRoom(ScenarioTrace& trace, bool host)
        : log(), linked(linkUpgrades()),
          world({dashingHero("*Praxton*"), bodilessActor("*Kettlejaw_Hero*")}, {}, host),
          cast(trace)
    {
        // The session's level (the slices are made under it) and the game
        // mode whose kind the steps set.
        if (!world.ready() || !loadShippedDefinitions(0) || !addSessionLevel())
            return;
        // Backing bytes of the mode definition. They start at zero, so the mode is of kind 0 until
        // setModeKind writes another. The definition is made from a pointer into this vector and
        // is not rebuilt afterwards, so the vector must not be resized or reassigned while the
        // mode is in use.
        mModeBytes.assign(S::GameModeLayout::kSize, 0);
        mpMode = componentAs<S::CGameMode>(spawnComponent(S::CGameMode::sTypeIndex, nullptr));
        if (!mpMode)
            return;
        mpMode->mMode = S::GameModeDefinition(mModeBytes.data());
        const CastSpot layout[] = {
            {"*Praxton*", "Praxton", {0, 0, 0}, 1},
            {"*Kettlejaw_Hero*", "Kettlejaw", {0, 0, 4}, 1},
        };
        // Run on the heroes as they are spawned. The player info holds the run and lifetime stats
        // that state() prints and the upgrades change; if it can't be made, the lambda answers
        // false.
        const auto dress = [](CActor* actor, const CastSpot&) {
            S::Testing::ToolsStage::makeTargetable(actor, 500.0f);
            return createComponent(actor, S::CPlayerInfo::sTypeIndex) != nullptr;
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        // One planned room per entry of kRoomTypes, so a sequence index selects a type: index 1 is
        // a room of type 2, index 4 a room of type 1. The steps pass indices and print types.
        S::ChapterPlan& plan = S::GameStatics::chapterPlan();
        plan.mRooms.assign(std::size(kRoomTypes), S::PlannedRoom{});
        for (size_t i = 0; i < std::size(kRoomTypes); ++i)
            plan.mRooms[i].mRoomType = kRoomTypes[i];
        enterRoom(0);
        ready = true;
    }
    // The plan is static data that outlives the room, so it is emptied here for whatever runs
    // next. The body runs before the members are destroyed, so the world still exists when the
    // data is unmounted.
    ~UpgradeRoom()
    {
        S::GameStatics::chapterPlan().mRooms.clear();
        unmountShippedData();
    }
    UpgradeRoom(const UpgradeRoom&) = delete;
    UpgradeRoom& operator=(const UpgradeRoom&) = delete;

    // Writes the kind straight into the definition's bytes. Needs a finished setup, since before
    // it the vector is empty.
    void setModeKind(int32_t kind)
    {
        Kiv::Base::writeU32(mModeBytes.data() + S::GameModeLayout::kModeKind, uint32_t(kind));
    }
    // Changes only the level's room index, from which the room's type follows through the plan. It
    // raises no event: a step that needs the room-entered event raises it separately. Without a
    // live level nothing happens.
    void enterRoom(int32_t index)
    {
        if (CLevel* level = CLevel::findLive())
            ScriptVariables::applyToTable(&level->mVariables, 1, S::kRogueVar_CurrentRoomSequenceIndex, index);
    }

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            // Flushed before the changes are listed, so that actions queued during the frame
            // appear under that frame's time and not under the next one's.
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    // Each hero's health, barrier, dice, coins, revive tokens and dash
    // charges, and the slices lying in the room.
    void state(ScenarioTrace& trace)
    {
        // A value of -1 means that the hero, or the component holding the value, was not found,
        // which keeps it apart from a real 0. Dice are printed for the run and for the lifetime
        // because the two are separate stat tables.
        for (const char* hero : kHeroes) {
            CActor* actor = cast.find(hero);
            const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
            const auto* info = actor ? findChild<S::CPlayerInfo>(actor) : nullptr;
            CAbilitySet* abilities = actor ? LifeCycleWorld::abilitiesOf(actor) : nullptr;
            const CAbility* dash = abilities ? abilities->findAbility(hashFnv1a("dash")) : nullptr;
            const auto attribute = [set](uint8_t index) { return double(set ? set->getValue(index) : -1.0f); };
            const auto stat = [info](uint32_t id) {
                return double(info ? info->mRunStats.getValue(id, 0) : -1.0f);
            };
            trace.line("  %s health %.2f of %.2f, barrier %.2f of %.2f, dice %.0f (lifetime %.0f), coins %.0f, "
                       "revive tokens %.0f, dash charges %.0f",
                       hero, attribute(kAttributeHealth), attribute(kAttributeHealthMax), attribute(kAttributeBarrier),
                       attribute(kAttributeBarrierMax), stat(kStatLuckyDice),
                       double(info ? info->mLifetimeStats.getValue(kStatLuckyDice, 0) : -1.0f), stat(kStatCoins),
                       stat(kStatReviveTokens), double(dash ? dash->getMaxCharges() : -1.0f));
        }
        trace.line("  pizza slices in the room: %d", slices());
    }

    // Counts by definition id over the actors enumerated. The cast is valid because only
    // components of the CActor type are asked for. The buffer is static and holds 256 actors.
    static int slices()
    {
        static Component* sActors[256];
        const uint32_t count = enumerateComponents(sActors, 256, CActor::sTypeIndex, false);
        int found = 0;
        for (uint32_t i = 0; i < count; ++i)
            if (static_cast<CActor*>(sActors[i])->mDefinitionId == hashFnv1a("*PizzaSliceActor*"))
                ++found;
        return found;
    }

    // An enemy of the shipped records, made and placed as a room's waves
    // make them (its spawn buffs come with it).
    void spawnEnemy(const char* definition, const char* name, const Kiv::Math::Vector3& at)
    {
        // The create action fills in mActor when it executes, so it has to run before the other
        // two. If no actor comes of it, nothing is tracked under the name, and a later kill() of
        // that name only writes its trace line.
        ActionActorCreate create(S::Archetype::kAIActor, hashFnv1a(definition), 0, 0, at, {0.0f, 0.0f, -1.0f}, 1);
        create.execute(false);
        if (!create.mActor.resolve())
            return;
        // The team is set before the spawn, so the enemy already has its side when it enters the
        // room.
        ActionSetTeam(create.mActor, 2).execute(false);
        ActionActorSpawn(create.mActor, at, {0.0f, 0.0f, -1.0f}, ActionActorSpawn::kSpawnFlagRevive).execute(false);
        cast.track(create.mActor.resolve(), name);
    }

    // Clears the capture after printing, so a message is traced once however often this is called.
    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    // Members are built in the order declared here, whatever the initialiser list says. The log
    // comes first to catch messages from the linking and the world's setup, and `linked` stands
    // before `world` so that the upgrade definitions exist when the world is built.
    LogCapture log;
    bool linked;
    LifeCycleWorld world;
    TrackedCast cast;
    std::vector<uint8_t> mModeBytes;
    S::CGameMode* mpMode = nullptr;
    bool ready = false;
};

// A save whose lifetime owns the upgrades, at the start of a run.
S::GameStateRecord saveOwning(std::initializer_list<std::pair<const char*, int32_t>> upgrades)
{
    S::GameStateRecord state;
    // The plan's first room has index 0, so -1 describes a run that has not entered a room yet.
    state.mLevel.mCurrentRoomSequenceIndex = -1;
    for (const auto& [buff, level] : upgrades)
        state.mLifetime.mUpgrades.add(S::UpgradeRecord(hashFnv1a(buff), level));
    return state;
}

// Sets the base value outright instead of adding to it. Callers run a frame afterwards, so that
// the lowered health is listed on its own and a later heal shows as a separate change.
void setHealth(UpgradeRoom& room, const char* hero, float value)
{
    if (CActor* actor = room.cast.find(hero))
        ActionModifyAttribute(ActorReference(actor), ActionModifyAttribute::kSetBase, kAttributeHealth, 0, value)
            .execute(false);
}

// The buff event on every buff of the hero, as the chapter flow raises it.
void raise(ScenarioTrace& trace, UpgradeRoom& room, const char* hero, const char* event)
{
    // The line is traced before the event is raised, so the effects follow it in the trace. It is
    // written even when the hero or its buff set is missing, in which case no event is raised.
    trace.line("  -- %s on %s", event, hero);
    CActor* actor = room.cast.find(hero);
    if (CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr)
        set->raiseOnAll(hashFnv1a(event), 0);
}

// A lethal hit, dealt through the game's damage code.
void kill(ScenarioTrace& trace, UpgradeRoom& room, const char* killer, const char* victim)
{
    // The hit goes through dealDamage, not through a direct change of health, so the death has a
    // killer, on which Glimmer and SliceOfLife depend. The amount, ten million, is far above the
    // 600 that is the highest health the steps set. If either actor is missing, no damage is
    // dealt.
    trace.line("  -- %s kills %s", killer, victim);
    S::DamageHit blow;
    blow.mpAttacker = room.cast.find(killer);
    blow.mpVictim = room.cast.find(victim);
    blow.mValue = 1.0e7f;
    blow.mFlags = 0x1;
    if (blow.mpAttacker && blow.mpVictim)
        S::dealDamage(blow);
}

// Restores one hero and runs a frame before printing, so the state shows what the restore and the
// actions it queued have done.
void restore(ScenarioTrace& trace, UpgradeRoom& room, const char* hero, S::GameStateRecord& state)
{
    trace.line("  -- %s's saved upgrades are applied", hero);
    WeakHandle handle(room.cast.find(hero));
    S::ProgressionTransfer::restorePlayer(handle, state);
    room.frames(trace, 1);
    room.state(trace);
}

// An upgrade's level is its buff's stack count, and the hero is both source and target. On a hero
// without the buff this is a first application at level `stacks`; on one that carries it, the
// stacks are added as a reapplication. Callers who want the first case must cancel the buff
// beforehand.
void applyLevels(UpgradeRoom& room, const char* hero, const char* buff, int32_t stacks)
{
    CActor* actor = room.cast.find(hero);
    ActionApplyBuff(ActorReference{actor}, ActorReference{actor}, hashFnv1a(buff), 0, 0, 0, 0, -1.0f, stacks, 0.0f,
                    0.0f, 0.0f, 0, stacks)
        .execute(false);
}

// Has to run before the other steps, which rely on the upgrades restored here. Both heroes are
// hurt before either is restored, so the state after Praxton's restore can show Kettlejaw still
// waiting for its own heal.
void runRestoreSteps(ScenarioTrace& trace, UpgradeRoom& room, S::GameStateRecord& praxton,
                     S::GameStateRecord& kettlejaw)
{
    trace.line("the saved upgrades, in a room of type 0, both heroes hurt to 50: the data-applied event heals "
               "each to full (Health 1 and 2)");
    setHealth(room, "Praxton", 50.0f);
    setHealth(room, "Kettlejaw", 50.0f);
    room.frames(trace, 1);
    room.state(trace);
    trace.line("Praxton: DashCharge 5 gives three extra charges, OstravelsRevive 2 sets 2 tokens");
    restore(trace, room, "Praxton", praxton);
    trace.line("Kettlejaw: OstravelsRevive 1 sets 1 token");
    restore(trace, room, "Kettlejaw", kettlejaw);

    trace.line("OstravelsRevive's purchase adds one token");
    CActor* praxtonActor = room.cast.find("Praxton");
    // The event is addressed to this one buff by its world id, unlike raise(), which reaches all
    // buffs of a hero. Praxton's 2 tokens should become 3.
    if (CBuff* buff = LifeCycleWorld::buffOf(praxtonActor, kOstravelsRevive))
        ActionSignalBuffEvent(praxtonActor, buff->worldId(), S::TriggerRelays::kOnPurchased, 0, 0, 0, 0).execute(false);
    room.frames(trace, 1);
    room.state(trace);

    trace.line("Health's first application alone (as a purchase applies it), the heroes hurt to 50: level 1 heals "
               "to full in rooms of types 0 and 1, not in type 2; level 2 does not");
    struct Row {
        const char* mpHero;
        int32_t mLevel;
        int32_t mRoom; // sequence index
    };
    // The last number is a sequence index, so the four rows are rooms of types 0, 0, 2 and 1.
    // Praxton at level 1 is healed in the first and the last; Kettlejaw at level 2 and Praxton in
    // the type 2 room stay at 50.
    for (const Row& row : {Row{"Praxton", 1, 0}, Row{"Kettlejaw", 2, 0}, Row{"Praxton", 1, 1}, Row{"Praxton", 1, 4}}) {
        room.enterRoom(row.mRoom);
        // Without the cancel, the application below would count as a reapplication, which heals at
        // any level and in any room, and the rows would show no difference. The frame that follows
        // separates the removal from the new application.
        ActionCancelBuff(ActorReference{room.cast.find(row.mpHero)}, uint32_t(hashFnv1a(kHealth))).execute(false);
        setHealth(room, row.mpHero, 50.0f);
        room.frames(trace, 1);
        trace.line("  -- %s gains Health at level %d in a room of type %d", row.mpHero, row.mLevel,
                   kRoomTypes[row.mRoom]);
        applyLevels(room, row.mpHero, kHealth, row.mLevel);
        room.frames(trace, 1);
        room.state(trace);
    }
    // Back to a room of type 0, which the SliceOfLife step later needs.
    room.enterRoom(0);

    trace.line("a reapplication of Health heals to full");
    setHealth(room, "Praxton", 50.0f);
    room.frames(trace, 1);
    trace.line("  -- Praxton gains one more level of Health");
    // No cancel this time: Praxton still carries level 1 from the last row, so this takes it to
    // level 2 as a reapplication.
    applyLevels(room, "Praxton", kHealth, 1);
    room.frames(trace, 1);
    room.state(trace);
}

void runKillSteps(ScenarioTrace& trace, UpgradeRoom& room)
{
    trace.line("the room's enemies, of the shipped records");
    room.spawnEnemy("*Mirefang*", "Boss", {6, 0, 0});
    room.spawnEnemy("*Nibbots*", "Nibbot", {4, 0, 0});
    // One soldier for each SliceOfLife case: rooms of types 0, 5 and 6, and the kill by the other
    // hero.
    for (const char* soldier : {"Soldier1", "Soldier2", "Soldier3", "Soldier4"})
        room.spawnEnemy("*ThornSoldier_Sword*", soldier, {3, 0, 0});
    room.frames(trace, 1);
    // Prints what the kill steps depend on in the shipped records: the boss marker, and tag 6 on
    // the soldier but not on the Nibbot. If the records change, this line shows why the results
    // below differ.
    trace.line("  Boss carries %s x%d; tag 6 on Soldier1 %d, on Nibbot %d", kBossMarker,
               int(LifeCycleWorld::stacks(room.cast.find("Boss"), kBossMarker)),
               S::ActorHelpers::definitionHasTag(room.cast.find("Soldier1"), 6) ? 1 : 0,
               S::ActorHelpers::definitionHasTag(room.cast.find("Nibbot"), 6) ? 1 : 0);

    trace.line("Glimmer: Praxton's own kill of a chapter boss pays dice; Kettlejaw's Glimmer pays nothing for it");
    // Both heroes own Glimmer, at levels 3 and 1, so a payment to Kettlejaw here would show that
    // the killer was not checked.
    kill(trace, room, "Praxton", "Boss");
    room.frames(trace, 2);
    room.state(trace);
    trace.line("a kill of no boss pays no dice, and a tag-1 enemy drops no slice");
    // One kill covers two refusals: the Nibbot carries neither the boss marker for Glimmer nor tag
    // 6 for SliceOfLife.
    kill(trace, room, "Praxton", "Nibbot");
    room.frames(trace, 2);
    room.state(trace);

    trace.line("SliceOfLife: a slice for Praxton's kill of a tag-6 enemy in a room of type 0");
    kill(trace, room, "Praxton", "Soldier1");
    room.frames(trace, 2);
    room.state(trace);
    // The printed number counts all slices lying in the room, including one left by Soldier1's
    // death, so "none" means that the count does not rise.
    for (const auto& [index, victim] : {std::pair{2, "Soldier2"}, std::pair{3, "Soldier3"}}) {
        trace.line("none in a room of type %d", kRoomTypes[index]);
        room.enterRoom(index);
        kill(trace, room, "Praxton", victim);
        room.frames(trace, 2);
        room.state(trace);
    }
    trace.line("none for another hero's kill");
    // The room is of type 0 again, so the killer is the only difference from Soldier1's case.
    // Praxton owns SliceOfLife but did not make this kill.
    room.enterRoom(0);
    kill(trace, room, "Kettlejaw", "Soldier4");
    room.frames(trace, 2);
    room.state(trace);
}

void runRunStartSteps(ScenarioTrace& trace, UpgradeRoom& room)
{
    trace.line("the run starts: DoOver resets Praxton's dice and refills them; RunningStart pays only with an empty "
               "purse in a room of type 2 of a mode of kind 1 (the purse emptied and 5 dice left from before)");
    // The purse must be empty or RunningStart could not pay in any case below. The 5 dice give
    // DoOver something to reset: a refill without the reset would come on top of them.
    for (const auto& [stat, value] : {std::pair{kStatCoins, 0.0f}, std::pair{kStatLuckyDice, 5.0f}})
        S::ActionSetPlayerStatField(room.cast.find("Praxton"), uint8_t(S::StatScope::Run), stat, 0, value)
            .execute(false);
    room.frames(trace, 1);
    room.state(trace);
    // Pairs of mode kind and sequence index. Kind 0 with type 2 fails on the mode, kind 1 with
    // type 0 fails on the room, and kind 1 with type 2 pays. The same pair again pays nothing,
    // because the purse is no longer empty. DoOver acts at all four starts.
    for (const auto& [kind, index] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}, std::pair{1, 1}}) {
        // Mode and room are set before the event is raised, since RunningStart's conditions are
        // about the state at that moment.
        room.setModeKind(kind);
        room.enterRoom(index);
        trace.line("  a mode of kind %d, a room of type %d", kind, kRoomTypes[index]);
        raise(trace, room, "Praxton", "LevelLogic_Run_Start");
        room.frames(trace, 1);
        room.state(trace);
    }
    // Put back to the starting mode and room, so the combat steps do not inherit the last case.
    room.setModeKind(0);
    room.enterRoom(0);
}

// Deals a round 100, so the amount traced reads as a percentage and anything above 100 is a bonus.
// Bonuses are switched on explicitly, as the attack-damage upgrade is one.
void hit(ScenarioTrace& trace, UpgradeRoom& room, uint64_t flags)
{
    S::DamageHit blow;
    blow.mpAttacker = room.cast.find("Praxton");
    blow.mpVictim = room.cast.find("Kettlejaw");
    blow.mValue = 100.0f;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    const S::DamageOutcome outcome = S::dealDamage(blow);
    trace.line("  Praxton hits Kettlejaw with flags %llx for 100.0: dealt %.2f", static_cast<unsigned long long>(flags),
               double(outcome.mRecord.amount()));
}

void runCombatSteps(ScenarioTrace& trace, UpgradeRoom& room)
{
    trace.line("the attack-damage upgrade (level 3) raises a primary hit, not one with the own-damage bit 0x800");
    // Kettlejaw was left at 50 by the Health rows, so the first hit of 100 would kill it. The new
    // health lets it take both hits.
    setHealth(room, "Kettlejaw", 600.0f);
    room.frames(trace, 1);
    hit(trace, room, 0x1);
    // Keeps bit 0x1 from the hit above, so 0x800 is the only difference between the two.
    hit(trace, room, 0x801);
    room.frames(trace, 1);

    trace.line("Shelltastic (level 2): V x L barrier at each new room, the maximum as it was entered");
    room.state(trace);
    // Raised by hand, with the room index unchanged, because Shelltastic responds to the event.
    raise(trace, room, "Praxton", "HeroCustomEvent_NewRoomEntered");
    room.frames(trace, 1);
    room.state(trace);
    trace.line("a third level: the maximum keeps its entry amount, which caps the new room's V x L");
    CActor* praxton = room.cast.find("Praxton");
    // The barrier is emptied first; if it were still full, the next gain would be hidden by the
    // maximum.
    ActionModifyAttribute(ActorReference(praxton), ActionModifyAttribute::kSetBase, kAttributeBarrier, 0, 0.0f)
        .execute(false);
    // One stack on top of level 2. V x L is now 3V, but the maximum stays at the 2V it had on
    // entry, so the next room should fill the barrier to 2V and no further.
    ActionApplyBuff(ActorReference{praxton}, ActorReference{praxton}, hashFnv1a(kShelltastic), 0, 0, 0, 0, -1.0f, 1,
                    0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    room.frames(trace, 1);
    room.state(trace);
    raise(trace, room, "Praxton", "HeroCustomEvent_NewRoomEntered");
    room.frames(trace, 1);
    room.state(trace);
}

void runUpgradeSteps(ScenarioTrace& trace, UpgradeRoom& room)
{
    // Must come before the first step, so that the whole sequence draws from the same start.
    std::srand(kSeed);
    S::GameStateRecord praxton = saveOwning({{"Buff_PermaUpgrade_Fortune_003_Glimmer", 3},
                                             {"Buff_PermaUpgrade_Fortune_007_DoOver", 1},
                                             {"Buff_PermaUpgrade_Fortune_012_RunningStart", 1},
                                             {kHealth, 1},
                                             {"Buff_PermaUpgrade_Combat_003_SliceOfLife", 1},
                                             {kOstravelsRevive, 2},
                                             {kShelltastic, 2},
                                             {"Buff_PermaUpgrade_Combat_008_DashCharge", 5},
                                             {"Buff_PermaUpgrade_Combat_009_AttackDamage", 3}});
    // Kettlejaw's upgrades are ones Praxton also owns, at different levels, so the amounts in the
    // trace tell whose upgrade acted.
    S::GameStateRecord kettlejaw = saveOwning({{"Buff_PermaUpgrade_Fortune_003_Glimmer", 1},
                                               {kHealth, 2},
                                               {kOstravelsRevive, 1}});
    runRestoreSteps(trace, room, praxton, kettlejaw);
    runKillSteps(trace, room);
    runRunStartSteps(trace, room);
    runCombatSteps(trace, room);
    // Printed once at the end; it also holds messages captured while the room was being set up.
    room.traceLog(trace);
}

} // namespace

void runUpgrades(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    UpgradeRoom room(trace, true);
    runRoomForPeer(trace, room, "upgrades", [&] { runUpgradeSteps(trace, room); });
}

// The inner block destroys the room before the packet handlers are unregistered. The router is a
// shared instance, so handlers left behind would still be there for the next scenario.
void replayUpgrades(ScenarioTrace& trace, const std::string& recorded)
{
    {
        UpgradeRoom room(trace, false);
        // The client's game packets carry the stats the upgrades change.
        becomeReplayClient();
        // Registered before the frames are fed in, so that the stat packets among them find their
        // handlers.
        S::registerGamePackets();
        replayIntoRoom(trace, room, recorded, kDelta);
        // Printed in the same form as the host's state, so that the two ends can be compared.
        room.state(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
