// The hex run choices on a host with one remote peer, on the fake clock and
// the shipped data ("hex-choices"): Praxton (this machine's) takes hexes
// and the trace shows what each takes away: the power category hexes take up
// to two counts of their tag (never below 0) and set the base value of the
// statistic that qualifies the hero for their category to 0; the disabling hexes apply
// their player-facing buffs; the attribute hexes hold their modifiers while
// they last (the heroes get a speed of 6, so that the slows show above the
// attribute's floor of 1.0); the fire-strike payload spawns its locator in
// the level (the stage then gets a session and level, and the heroes become
// spawned, targetable combatants) and strikes once for 20 within 4.0 of it.
// Then the damage hexes: coins lost to hits taken (never below 0), a larger
// bonus on hits taken, the chain-end slow, the dash slow growing with its
// stacks, the halving masks with other bits present or not; the rat hex (an
// enemy dying within 0.2 s of the hero's hit raises the rat event, which a
// level logic here traces, at its place; not a rat of the hex, nor a boss);
// and the marker swap at apply and at each new room (the markers it cancels
// first are those of the cancelable list, which the shipped data does not
// hold yet, so carried markers stay). Every packet the peer gets is traced
// in hex; the replay feeds the frames into the peer's client, which ends
// with the host's state and sends nothing.
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Behaviors/Upgrades/RunChoiceCallbacks.h"
#include "Common/Behaviors/Upgrades/RunChoices.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/DamageHelpers.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/EngineLevelLogicBlocks.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/ToolsStage.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CSolvaneTagManager;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr float kDelta = 0.05f;

// The ability markers the marker swap cancels and picks from.
constexpr const char* kMarkers[] = {
    "BuffMarker_Ability_Common_001_Shuriken",      "BuffMarker_Ability_Common_002_Hook",
    "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
    "BuffMarker_Ability_Common_005_Heckle",        "BuffMarker_Ability_Common_006_Landmines",
    "BuffMarker_Ability_Ninja_001_SmokeBomb",      "BuffMarker_Ability_Ninja_002_ShurikenStorm",
    "BuffMarker_Ability_Flame_001_Fireball",       "BuffMarker_Ability_Flame_002_MeteorStorm",
    "BuffMarker_Ability_Ooze_001_OozeShurikens",   "BuffMarker_Ability_Ooze_002_UnstableCanister",
    "BuffMarker_Ability_Zhelk_001_ElectricShurikens", "BuffMarker_Ability_Zhelk_002_LightningRod",
    "BuffMarker_Ability_Water_001_WaterSweep",     "BuffMarker_Ability_Water_002_RideTheWave",
    "BuffMarker_Ability_Metal_001_AttackDrone",    "BuffMarker_Ability_Metal_002_ZhelkDrone",
};

ScenarioTrace* gpTrace = nullptr;

// A level logic that traces the rat hex's spawn event with the place of the
// actor it names (the arena logic answers it with the rat).
uint32_t traceRatEvent(LevelLogicRunContext& context)
{
    const CActor* actor = componentAs<CActor>(context.mArgs.mActorA.resolve());
    if (gpTrace)
        gpTrace->line("  level event HexRatSpawnEvent (3b17c40e)%s", actor ? " with an actor" : " without an actor");
    if (gpTrace && actor)
        gpTrace->line("    at (%.2f, %.2f)", double(actor->getPosition().x), double(actor->getPosition().z));
    return 1;
}
void buildRatListener(CLevelLogic* logic)
{
    ScratchArena scope;
    ScratchArena::open(&scope, &logic->mArena);
    auto* custom = createCallback<LevelLogicCallback_Custom>(logic, Kiv::Solvane::RunChoices::HexRatSpawnEvent);
    CallbackParams params;
    params.setCallback(&traceRatEvent);
    custom->mBlocks.append(LevelLogicBlockRegistry::create(LB_Callback::kHash, "LB_Callback", &params));
    ScratchArena::close(&scope);
}
const LevelLogicDefinitionLink gRatListener("Scenario_HexRatListener", &buildRatListener);

std::string hexWord(uint32_t value)
{
    char text[12];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::vector<std::string> hexNames()
{
    std::vector<std::string> names;
    for (const auto& record : Kiv::Solvane::RunChoices::links().mBuffs)
        if (std::string(record.mpName).rfind("Buff_Hex_", 0) == 0)
            names.push_back(record.mpName);
    names.push_back("Buff_PlayerFacing_DisableSpecial");
    names.push_back("Buff_PlayerFacing_DisableTool");
    names.push_back("Buff_PlayerFacing_Slow");
    names.push_back("Buff_Currency_Gained_FromMisc");
    names.push_back("Buff_Boss");
    for (const char* marker : kMarkers)
        names.push_back(marker);
    return names;
}

// The dash payload stacks to 5 as its shipped descriptor says.
// The stage's actors: a dash in the dash slot (an ability the dash hex
// hears when it activates).
Kiv::Testing::TestActor heroActor()
{
    Kiv::Testing::TestActor actor = bodilessActor("Hero");
    actor.abilities.push_back(Kiv::Testing::TestAbility("Ability_Common_000_Empty", "dash"));
    return actor;
}

struct HexRoom {
    HexRoom(ScenarioTrace& trace, bool host)
        : log(), world({heroActor()}, hexNames(), host, {{"Buff_Hex_008_Payload", 0, 5, true}}),
          cast(trace)
    {
        Kiv::Solvane::RunChoices::linkDefinitions();
        if (!world.ready() || !loadShippedDefinitions(0))
            return;
        const CastSpot layout[] = {
            {"Hero", "Praxton", {0, 0, 0}, 1},
            {"Hero", "Kettlejaw", {0, 0, 9}, 1},
            {"Hero", "Grunt", {-8, 0, -8}, 2},
            {"Hero", "Grunt2", {-7, 0, -9}, 2},
            {"Hero", "Rat", {-9, 0, -8}, 2},
            {"Hero", "Boss", {-10, 0, -8}, 2},
        };
        const auto dress = [](CActor* actor, const CastSpot& spot) {
            CAttributeSet* set = equipFighter(actor);
            if (set) {
                set->setBase(1, 100.0f);
                set->setBase(0, 100.0f);
            }
            createComponent(actor, CSolvaneTagManager::sTypeIndex);
            return set != nullptr &&
                   (spot.team != 1 || componentAs<Kiv::Solvane::CPlayerInfo>(
                                          createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex)));
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        ready = true;
    }
    ~HexRoom() { unmountShippedData(); }
    HexRoom(const HexRoom&) = delete;
    HexRoom& operator=(const HexRoom&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    void attributes(ScenarioTrace& trace)
    {
        CActor* actor = cast.find("Praxton");
        const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
        if (set)
            trace.line("  Praxton multi-hit %.3f, move speed %.3f, critical damage %.3f", double(set->getValue(38)),
                       double(set->getValue(2)), double(set->getValue(36)));
    }

    // Each power category hex: the category, its tag and the statistic
    // that qualifies the hero for it.
    struct CategoryHex {
        const char* mpHex;
        const char* mpCategory;
        int32_t mTag;
        uint32_t mStat;
    };
    static constexpr CategoryHex kCategoryHexes[] = {
        {"Buff_Hex_009", "flame", 2, 251}, {"Buff_Hex_010", "water", 7, 254}, {"Buff_Hex_011", "zhelk", 46, 255},
        {"Buff_Hex_012", "ninja", 20, 256}, {"Buff_Hex_013", "ooze", 13, 252}, {"Buff_Hex_014", "metal", 56, 328},
        {"Buff_Hex_015", "astral", 32, 253},
    };

    // Praxton's category tags and the base values of their statistics.
    void tags(ScenarioTrace& trace)
    {
        CActor* hero = cast.find("Praxton");
        const CSolvaneTagManager* tags = CSolvaneTagManager::findOn(hero);
        const auto* info = findChild<Kiv::Solvane::CPlayerInfo>(hero);
        if (!tags || !info)
            return;
        std::string line;
        for (const CategoryHex& hex : kCategoryHexes) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %s (%d) %d, stat %u %.0f", line.empty() ? "" : ";", hex.mpCategory,
                          int(hex.mTag), tags->count(hex.mTag), unsigned(hex.mStat),
                          double(info->mRunStats.getValue(hex.mStat, 0)));
            line += text;
        }
        trace.line("  Praxton tags and statistics:%s", line.c_str());
    }

    // Every actor within 12 of the origin, spawned or not: its place and
    // health (the heroes by name; -1 without attributes).
    void actorsAround(ScenarioTrace& trace)
    {
        ActorQuery query;
        query.setCircle({0.0f, 0.0f, 0.0f}, 12.0f);
        query.includeWithoutStateFlag17();
        query.setRequireStateFlag5(false);
        CActor* found[16] = {};
        const uint32_t count = collectActorsMatching(query, found, 16, nullptr);
        for (uint32_t i = 0; i < count; ++i) {
            CActor* actor = found[i];
            const auto* set = findChild<CAttributeSet>(actor);
            std::string name = "other actor";
            for (const char* hero : {"Praxton", "Kettlejaw"})
                if (cast.find(hero) == actor)
                    name = hero;
            trace.line("  %s at (%.2f, %.2f) health %.1f", name.c_str(), double(actor->getPosition().x),
                       double(actor->getPosition().z),
                       set ? double(set->getValue(Kiv::Solvane::kAttributeHealth)) : -1.0);
        }
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        log.clear();
    }

    LogCapture log;
    LifeCycleWorld world;
    TrackedCast cast;
    bool ready = false;
};

void applyFor(ScenarioTrace& trace, HexRoom& room, const char* hero, const char* buff, float duration)
{
    trace.line("  -- %s gains %s for %.1f s", hero, buff, double(duration));
    CActor* target = room.cast.find(hero);
    ActionApplyBuff action(ActorReference{target}, ActorReference{target}, hashFnv1a(buff), 0, 0, 0, 0, duration, 1,
                           0.0f, 0.0f, 0.0f, 0, 0);
    action.execute(false);
}

void hit(ScenarioTrace& trace, HexRoom& room, const char* attacker, const char* victim, uint64_t flags, float amount)
{
    Kiv::Solvane::DamageHit blow;
    blow.mpAttacker = room.cast.find(attacker);
    blow.mpVictim = room.cast.find(victim);
    blow.mValue = amount;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    const Kiv::Solvane::DamageOutcome outcome = Kiv::Solvane::dealDamage(blow);
    trace.line("  %s hits %s with flags %llx for %.1f: dealt %.2f", attacker, victim,
               static_cast<unsigned long long>(flags), double(amount), double(outcome.mRecord.amount()));
}

// The hero's coins, health and move speed, and the buffs it bears with
// their time left.
void heroState(ScenarioTrace& trace, HexRoom& room, const char* hero)
{
    CActor* actor = room.cast.find(hero);
    const auto* info = actor ? findChild<Kiv::Solvane::CPlayerInfo>(actor) : nullptr;
    const auto* set = actor ? findChild<CAttributeSet>(actor) : nullptr;
    const auto* buffs = actor ? findChild<CBuffSet>(actor) : nullptr;
    if (!info || !set || !buffs)
        return;
    std::string text;
    for (CBuff* buff : buffs->listBuffs()) {
        if (!buff->isActive() || !buff->getName())
            continue;
        char entry[160];
        if (buff->getDuration() < 0.0f)
            std::snprintf(entry, sizeof entry, " %s x%d", buff->getName(), int(buff->getStackCount()));
        else
            std::snprintf(entry, sizeof entry, " %s x%d (%.2f s left)", buff->getName(), int(buff->getStackCount()),
                          double(buff->getRemaining()));
        text += entry;
    }
    trace.line("  %s: coins %g, health %.1f, move speed %.3f; bears%s", hero,
               double(info->mRunStats.getValue(0, 0)), double(set->getValue(Kiv::Solvane::kAttributeHealth)),
               double(set->getValue(2)), text.c_str());
}

// The ability markers the hero bears.
void markers(ScenarioTrace& trace, HexRoom& room)
{
    const auto* buffs = findChild<CBuffSet>(room.cast.find("Praxton"));
    std::string text;
    for (CBuff* buff : buffs ? buffs->listBuffs() : std::vector<CBuff*>{})
        if (buff->isActive() && buff->getName() && std::string(buff->getName()).rfind("BuffMarker_", 0) == 0)
            text += std::string(" ") + buff->getName() + " (design id " + hexWord(buff->getId()) + ")";
    trace.line("  Praxton's markers:%s", text.empty() ? " none" : text.c_str());
    // The swap's roll while its payload lasts.
    for (CBuff* buff : buffs ? buffs->listBuffs() : std::vector<CBuff*>{})
        if (buff->isActive() && buff->getName() && std::string(buff->getName()) == "Buff_Hex_016_Payload")
            if (const void* stored = buff->mVariables.find(0x446d6709, false)) {
                float roll = 0.0f;
                std::memcpy(&roll, stored, sizeof roll);
                trace.line("  the swap's roll R = %.3f", double(roll));
            }
}

void cancelOn(HexRoom& room, const char* hero, const char* buff)
{
    ActionCancelBuff cancel(ActorReference{room.cast.find(hero)}, uint32_t(hashFnv1a(buff)));
    cancel.execute(false);
}

// A hit on the enemy and whether it then bears the rat payload.
void enemyHit(ScenarioTrace& trace, HexRoom& room, const char* attacker, const char* enemy, float amount)
{
    hit(trace, room, attacker, enemy, 0, amount);
    ActionQueue::flush();
    CActor* actor = room.cast.find(enemy);
    trace.line("  %s bears the rat payload: %s", enemy,
               hasBuffStacks(actor, hashFnv1a("Buff_Hex_005_Payload"), 1) ? "yes" : "no");
}

// The enemies' health once the hits landed (0 for a dead one).
void enemyHealth(ScenarioTrace& trace, HexRoom& room)
{
    std::string text;
    for (const char* enemy : {"Grunt", "Grunt2", "Rat", "Boss"}) {
        const auto* set = findChild<CAttributeSet>(room.cast.find(enemy));
        char entry[48];
        std::snprintf(entry, sizeof entry, " %s %.1f", enemy,
                      double(set ? set->getValue(Kiv::Solvane::kAttributeHealth) : 0.0f));
        text += entry;
    }
    trace.line("  enemies' health:%s", text.c_str());
}

void runRatHexSteps(ScenarioTrace& trace, HexRoom& room)
{
    trace.line("Buff_Hex_005: an enemy that dies within 0.2 s of the hero's hit raises the rat event at its place");
    CLevel* levels[1] = {};
    if (enumerateComponents(reinterpret_cast<Component**>(levels), 1, CLevel::sTypeIndex, false) == 0) {
        trace.line("  no level");
        return;
    }
    LevelLogicDefinitionRegistry::registerAll();
    auto* logic = componentAs<CLevelLogic>(createComponent(levels[0], CLevelLogic::sTypeIndex));
    if (logic)
        logic->start(nullptr, hashFnv1a("Scenario_HexRatListener"));
    gpTrace = &trace;
    for (const char* enemy : {"Grunt", "Grunt2", "Rat", "Boss"})
        Kiv::Solvane::Testing::ToolsStage::makeTargetable(room.cast.find(enemy), 10.0f);
    applyFor(trace, room, "Rat", "Buff_Hex_005_Lockout", -1.0f);
    applyFor(trace, room, "Boss", "Buff_Boss", -1.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_005", -1.0f);
    room.frames(trace, 1);
    trace.line("  Praxton's hit, then 0.3 s later Kettlejaw's killing blow: no event");
    enemyHit(trace, room, "Praxton", "Grunt", 2.0f);
    room.frames(trace, 6);
    enemyHit(trace, room, "Kettlejaw", "Grunt", 10.0f);
    room.frames(trace, 2);
    enemyHealth(trace, room);
    trace.line("  Praxton's hit, then 0.1 s later Kettlejaw's killing blow: the event at the enemy's place");
    enemyHit(trace, room, "Praxton", "Grunt2", 2.0f);
    room.frames(trace, 2);
    enemyHit(trace, room, "Kettlejaw", "Grunt2", 10.0f);
    room.frames(trace, 2);
    enemyHealth(trace, room);
    trace.line("  a rat of the hex (its lockout) and a boss die the same way: no event");
    enemyHit(trace, room, "Praxton", "Rat", 2.0f);
    enemyHit(trace, room, "Praxton", "Boss", 2.0f);
    room.frames(trace, 2);
    enemyHit(trace, room, "Kettlejaw", "Rat", 10.0f);
    enemyHit(trace, room, "Kettlejaw", "Boss", 10.0f);
    room.frames(trace, 2);
    enemyHealth(trace, room);
    cancelOn(room, "Praxton", "Buff_Hex_005");
    room.frames(trace, 1);
    gpTrace = nullptr;
}

void runDamageHexSteps(ScenarioTrace& trace, HexRoom& room)
{
    using namespace Kiv::Solvane::RunChoices;

    trace.line("Buff_Hex_001: 3 coins lost each time the bearer is about to take damage");
    if (auto* info = findChild<Kiv::Solvane::CPlayerInfo>(room.cast.find("Praxton")))
        info->mRunStats.setValue(0, 0, 10.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_001", -1.0f);
    room.frames(trace, 1);
    heroState(trace, room, "Praxton");
    for (int i = 0; i < 4; ++i) {
        hit(trace, room, "Kettlejaw", "Praxton", 0, 1.0f);
        room.frames(trace, 1);
        heroState(trace, room, "Praxton");
    }
    cancelOn(room, "Praxton", "Buff_Hex_001");
    room.frames(trace, 3);

    trace.line("Buff_Hex_006: 2.0 more bonus fraction on every hit the bearer takes");
    hit(trace, room, "Kettlejaw", "Praxton", 0, 5.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_006", -1.0f);
    room.frames(trace, 1);
    hit(trace, room, "Kettlejaw", "Praxton", 0, 5.0f);
    hit(trace, room, "Praxton", "Kettlejaw", 0, 5.0f);
    cancelOn(room, "Praxton", "Buff_Hex_006");
    room.frames(trace, 1);

    trace.line("Buff_Hex_007: the bearer's chain-end hit slows it for 2.0 s");
    applyFor(trace, room, "Praxton", "Buff_Hex_007", -1.0f);
    room.frames(trace, 1);
    hit(trace, room, "Praxton", "Kettlejaw", 0, 1.0f);
    room.frames(trace, 1);
    heroState(trace, room, "Praxton");
    hit(trace, room, "Praxton", "Kettlejaw", kDamageChainEnd, 1.0f);
    room.frames(trace, 1);
    heroState(trace, room, "Praxton");
    room.frames(trace, 40);
    heroState(trace, room, "Praxton");
    cancelOn(room, "Praxton", "Buff_Hex_007");
    room.frames(trace, 1);

    trace.line("Buff_Hex_008: every dash slows the bearer by 0.1 times the payload's stacks for 4.0 s");
    applyFor(trace, room, "Praxton", "Buff_Hex_008", -1.0f);
    room.frames(trace, 1);
    CActor* praxton = room.cast.find("Praxton");
    CAbilitySet* abilities = findChild<CAbilitySet>(praxton);
    CAbility* dash = abilities ? abilities->findAbility(hashFnv1a("dash")) : nullptr;
    for (int i = 0; i < 3 && dash; ++i) {
        trace.line("  -- Praxton's dash activates");
        if (auto* buffs = findChild<CBuffSet>(praxton))
            buffs->raiseOnAll(BuffEvents::kOnAbilityActivate, reinterpret_cast<uintptr_t>(dash));
        room.frames(trace, 1);
        heroState(trace, room, "Praxton");
    }
    room.frames(trace, 80);
    heroState(trace, room, "Praxton");
    cancelOn(room, "Praxton", "Buff_Hex_008");
    room.frames(trace, 1);

    trace.line("Buff_Hex_021 to 026 halve the bearer's damage that carries any bit of their mask");
    struct Halved {
        const char* mpHex;
        uint64_t mMatching;
        uint64_t mOther;
    };
    const Halved rows[] = {
        {"Buff_Hex_021", kDamageFlame, kDamageWater},     {"Buff_Hex_022", 0x4000000, kDamageFlame},
        {"Buff_Hex_023", kDamageElectric, kDamageFlame},  {"Buff_Hex_024", kDamageWater, kDamageElectric},
        {"Buff_Hex_025", 0x8, kDamageChainEnd},           {"Buff_Hex_026", kDamageChainEnd, 0x8},
    };
    for (const Halved& row : rows) {
        applyFor(trace, room, "Praxton", row.mpHex, -1.0f);
        room.frames(trace, 1);
        hit(trace, room, "Praxton", "Kettlejaw", row.mMatching, 10.0f);
        hit(trace, room, "Praxton", "Kettlejaw", row.mMatching | row.mOther, 10.0f);
        hit(trace, room, "Praxton", "Kettlejaw", row.mOther, 10.0f);
        cancelOn(room, "Praxton", row.mpHex);
        room.frames(trace, 1);
    }

    trace.line("Buff_Hex_016 at apply, 017 at each new room: the listed markers cancelled, one drawn marker applied");
    applyFor(trace, room, "Praxton", "BuffMarker_Ability_Common_002_Hook", -1.0f);
    applyFor(trace, room, "Praxton", "BuffMarker_Ability_Flame_001_Fireball", -1.0f);
    room.frames(trace, 1);
    markers(trace, room);
    applyFor(trace, room, "Praxton", "Buff_Hex_016", -1.0f);
    room.frames(trace, 1);
    markers(trace, room);
    room.frames(trace, 5);
    applyFor(trace, room, "Praxton", "Buff_Hex_017", -1.0f);
    room.frames(trace, 6);
    for (int i = 0; i < 2; ++i) {
        trace.line("  -- a new room (BuffEvent_OnRoomEnter)");
        if (auto* buffs = findChild<CBuffSet>(room.cast.find("Praxton")))
            buffs->raiseOnAll(hashFnv1a("BuffEvent_OnRoomEnter"), 0);
        room.frames(trace, 1);
        markers(trace, room);
        room.frames(trace, 5);
    }
}

void runHexSteps(ScenarioTrace& trace, HexRoom& room)
{
    trace.line("the power category hexes take two counts of their tag, never below 0, and set the base of their "
               "statistic to 0");
    // Counts of one (flame, ooze), none (ninja, metal), two (zhelk), three
    // (water) and four (astral); every statistic qualifies.
    const int32_t raised[][2] = {{2, 1}, {7, 3}, {46, 2}, {13, 1}, {32, 4}};
    CActor* praxton = room.cast.find("Praxton");
    if (auto* tags = CSolvaneTagManager::findOn(praxton))
        for (const auto& [tag, count] : raised)
            for (int32_t i = 0; i < count; ++i)
                tags->raise(tag);
    if (auto* info = findChild<Kiv::Solvane::CPlayerInfo>(praxton))
        for (const HexRoom::CategoryHex& hex : HexRoom::kCategoryHexes)
            info->mRunStats.setValue(hex.mStat, 0, 1.0f);
    room.tags(trace);
    for (const HexRoom::CategoryHex& hex : HexRoom::kCategoryHexes)
        applyFor(trace, room, "Praxton", hex.mpHex, -1.0f);
    room.frames(trace, 1);
    room.tags(trace);

    trace.line("the disabling hexes");
    applyFor(trace, room, "Praxton", "Buff_Hex_003", -1.0f);
    applyFor(trace, room, "Praxton", "Buff_Hex_004", -1.0f);
    room.frames(trace, 1);

    trace.line("the attribute hexes hold their modifiers while they last");
    // A hero's own speed, so that the slows show above the attribute's floor.
    for (const char* hero : {"Praxton", "Kettlejaw"})
        if (auto* set = findChild<CAttributeSet>(room.cast.find(hero)))
            set->setBase(2, 6.0f);
    room.attributes(trace);
    applyFor(trace, room, "Praxton", "Buff_Hex_018", 0.5f);
    applyFor(trace, room, "Praxton", "Buff_Hex_019", 0.5f);
    applyFor(trace, room, "Praxton", "Buff_Hex_020", 0.5f);
    room.frames(trace, 1);
    room.attributes(trace);
    room.frames(trace, 12);
    room.attributes(trace);

    trace.line("Buff_Hex_002's payload: a locator within 3 of the hero, one strike of 20.0 within 4.0 at 1.0 s");
    // The strike spawns its locator in the level, and selects spawned,
    // targetable actors.
    if (!Kiv::Solvane::Testing::ToolsStage::prepareWorld())
        trace.line("  no level");
    for (const char* hero : {"Praxton", "Kettlejaw"})
        Kiv::Solvane::Testing::ToolsStage::makeTargetable(room.cast.find(hero));
    room.actorsAround(trace);
    applyFor(trace, room, "Praxton", "Buff_Hex_002_Payload", 1.0f);
    room.frames(trace, 1);
    room.actorsAround(trace);
    room.frames(trace, 22);
    room.actorsAround(trace);
    room.traceLog(trace);
    runDamageHexSteps(trace, room);
    runRatHexSteps(trace, room);
    room.traceLog(trace);
    Kiv::Solvane::Testing::ToolsStage::clearStage();
}

} // namespace

void runHexChoices(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    HexRoom room(trace, true);
    runRoomForPeer(trace, room, "hex-choices", [&] { runHexSteps(trace, room); });
}

void replayHexChoices(ScenarioTrace& trace, const std::string& recorded)
{
    {
        HexRoom room(trace, false);
        // The client's start-up gives its world a session and level, as the
        // host's stage has by the time its actors spawn: the replicated
        // creates land in them.
        if (room.ready && !Kiv::Solvane::Testing::ToolsStage::prepareWorld())
            trace.line("  no level");
        replayIntoRoom(trace, room, recorded, kDelta);
        room.attributes(trace);
        room.actorsAround(trace);
        Kiv::Solvane::Testing::ToolsStage::clearStage();
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
