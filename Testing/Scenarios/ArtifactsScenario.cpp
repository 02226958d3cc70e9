// The artifacts on a host with one remote peer, frame by frame on the fake
// clock (0.05 s frames) with seeded draws, on the shipped artifact records
// and descriptors and against enemies of shipped records. Each artifact is
// equipped through the game's artifact choice (held first, at the level the
// count gives). The cases: the artifact check cancelling an artifact in an
// arena stage and leaving it in a story run; the insulated pizza box's three
// hero events; the equipped statistics of the noisy pedal, taped-up mic,
// rusty battery, Ruzz tool and busted snare; the mic's one-hit shield; the
// battery's dash charges; the stasis beacon's halved move speed; the ID
// card's coins for tag-1 kills only; the Quarrelite's dark or light coins;
// the untuned guitar's payloads by the best counter; the snare's and the
// drum stick's encounter-end payouts; the blowtorch's stun cycle; the
// portrait's payloads by the counters' sum; the clan seal's lent revive
// token; the war staff, its boss events from a fixture boss room's victory
// steps; the mysterious gofu's marker by its instance's pick, the drone of
// pick 11 replaced at each hook. Every hit received is
// traced with its flags and terms, the heroes' statistics and tags where
// they move, the presentation log, and every frame the peer receives in
// hex. The replay feeds those frames to the peer's client world and sends
// nothing back.
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/BossEncounterEvents.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/RogueBlockSteps.h"
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/Behaviors/Upgrades/ArtifactBuffs.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Actions/PlayerInfoActions.h"
#include "Common/Helpers/AbilityMarkers.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/PowerStage.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>
#include <vector>
#include <utility>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace EnemyStage;
using namespace PowerStage;
using Kiv::Base::hashFnv1a;
namespace S = Kiv::Solvane;
namespace A = Kiv::Solvane::ArtifactSymbols;

constexpr uint32_t kSeed = 0xa264;
// At 0.05 s a frame this is one second after the last case. The replay is given the same number.
constexpr uint32_t kRunOnFrames = 20;
constexpr const char* kDash = "ArtifactsCase_Dash";
constexpr const char* kHeroEvents = "ArtifactsCase_HeroEvents";
// Passed to traceAttributes in the stasis beacon case, before, during and after the equip.
constexpr uint8_t kAttributeMoveSpeed = 2;
// The run statistics the artifacts write.
constexpr uint32_t kStats[] = {0, 2, 4, 140, 141, 142, 199, 229, 280, 301, 302, 303, 304, 305, 306, 307, 308, 309};

// The hero events the artifacts raise on their bearers, each a trace line.
constexpr const char* kWatchedEvents[] = {
    "HeroCustomEvent_InsulatedPizzaBoxObtained",
    "HeroCustomEvent_InsulatedPizzaBoxLeveledUp",
    "HeroCustomEvent_InsulatedPizzaBoxLost",
    "Buff_Vonnel_DodgedDamage",
};

// Set for the length of the host run and null otherwise. It has to be reachable from noteEvent,
// which is passed on as a bare function address and can carry no trace of its own.
ScenarioTrace* gpEventTrace = nullptr;

// One instance of this function exists for each watched event, because the callback receives just
// the context and not the event's name; the index recovers the name from kWatchedEvents.
template <size_t Index>
void noteEvent(EvalContext& context)
{
    if (!gpEventTrace)
        return;
    // An event without a bearer is still traced, with "-" in place of the name.
    const CActor* bearer = context.getBearer();
    gpEventTrace->line("  %s hears %s", bearer ? gpEventTrace->nameOf(bearer).c_str() : "-", kWatchedEvents[Index]);
}

// The fold over the comma operator runs the lambda once for each index, from left to right, so the
// buff gets one operation per watched event in the order of kWatchedEvents.
template <size_t... Index>
void buildHeroEvents(CBuff* buff, std::index_sequence<Index...>)
{
    (
        [&] {
            BuffScript* script = buff->appendOperation();
            script->addTrigger(CustomEventTrigger(kWatchedEvents[Index]));
            // The function's address goes in as the block's parameter; the trigger added above
            // decides which event runs it.
            CallbackBlockParams params{&noteEvent<Index>};
            script->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
        }(),
        ...);
}

// The index sequence is taken from the array's size, so a further event needs just a new entry in
// kWatchedEvents.
void buildHeroEventWatch(CBuff* buff) { buildHeroEvents(buff, std::make_index_sequence<std::size(kWatchedEvents)>()); }

// A namespace-level object whose constructor links the dash under kDash at program start, before
// options() names it as a hero ability. The rusty battery case reads its charges.
const AbilityDefinitionLink gDash(kDash, &S::abilityThunk<&S::Tools::buildEmpty>);

void linkWatch()
{
    // Static, because the record's address is handed to the registry and has to outlive this call.
    static BuffDefinitionRecord watch{kHeroEvents, &buildHeroEventWatch, nullptr};
    static bool linked = false;
    // Both the host run and the replay call options(), so this function can run more than once in
    // a process; the flag keeps the watch buff from being linked twice.
    if (!linked) {
        linkBuffDefinition(&watch);
        linked = true;
    }
    S::ArtifactBuffs::linkDefinitions();
}

// Used by the host run and by the replay, so that both build their stage from the same heroes,
// buffs and documents. A change here therefore alters both sides together.
StageOptions options()
{
    // The probe and watch buffs are linked before their names go into the buff list below.
    linkDamageProbe();
    linkWatch();
    StageOptions options;
    // Two heroes are the least that can show the party rules: the guitar's best counter, the
    // portrait's sum and the encounter-end payouts to the whole party.
    options.mHeroes = 2;
    options.mbHeroPlayers = true;
    options.mbHeroDelegates = true;
    // The kill cases use up tiers 1 and 2 completely, so this number is also the number of kills
    // they can offer to the chance draws.
    options.mEnemiesPerTier = 5;
    options.mHeroAbilities = {{kDash, "dash"}};
    options.mBuffs = {"Buff_PermaUpgrade_Artifact_001_ManholeCover",
                      "Buff_PermaUpgrade_Artifact_007_QuellsynIDCard",
                      "Buff_PermaUpgrade_Artifact_008_Quarrelite",
                      "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox",
                      "Buff_PermaUpgrade_Artifact_013_WarStaff",
                      "Buff_PermaUpgrade_Artifact_014_UntunedGuitar",
                      "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload",
                      "Buff_PermaUpgrade_Artifact_015_NoisyPedal",
                      "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch",
                      "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit",
                      "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds",
                      "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply",
                      "Buff_PermaUpgrade_Artifact_017_BustedSnare",
                      "Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload",
                      "Buff_PermaUpgrade_Artifact_018_TapedUpMic",
                      "Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload",
                      "Buff_PermaUpgrade_Artifact_019_RustyBattery",
                      "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick",
                      "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload",
                      "Buff_PermaUpgrade_Artifact_021_RuzzTool",
                      "Buff_PermaUpgrade_Artifact_022_UlveyPortrait",
                      "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload",
                      "Buff_PermaUpgrade_Artifact_026_MysteriousGofu",
                      "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal",
                      "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed",
                      "Buff_PermaUpgrade_Artifact_028_CrackedStasisBeacon",
                      "Buff_Currency_Gained_FromCommon",
                      "Buff_Currency_Gained_FromRewards",
                      "Buff_Currency_Gained_DarkCoins_FromMisc",
                      "Buff_Currency_Gained_LightCoins_FromMisc",
                      "Buff_ScrapGrant",
                      "Buff_DarkGrant",
                      "Buff_LightGrant",
                      "Buff_PlayerFacing_Stun",
                      kHeroEvents,
                      kDamageProbe};
    // The markers come from the same table rows the gofu picks among, so whichever pick it draws,
    // the marker is in the stage's buff list.
    for (uint32_t k = 0; k < S::AbilityMarkers::kPowerRowCount; ++k)
        options.mBuffs.push_back(S::AbilityMarkers::kRows[S::AbilityMarkers::kFirstPowerRow + k].mpBuff);
    options.mShippedDocuments = {"build://Definitions/Economy/Artifacts.def",
                                 "build://Definitions/Economy/PowerStats.def",
                                 "build://Definitions/Powers/PowerRewards.def",
                                 "build://Definitions/Powers/Metal.def",
                                 "build://Definitions/Enemies/Nibbots.def",
                                 "build://Definitions/Enemies/ThornKeep.def"};
    options.mbShippedDocumentsFirst = true;
    // Plain enemies carry no record of their own; tier 1 is a DUVRIK nibbot
    // (tag 1), tier 2 a champion (tag 3), tier 3 a soldier.
    options.mDefinitions = {"", "*Nibbots*", "*Miniboss_Nibbots*", "*ThornSoldier_Sword*"};
    return options;
}

// What a case needs, passed as one argument. A single scene serves the whole run, so the shot
// watch and the frame number carry on from case to case.
struct Scene {
    Stage& stage;
    ScenarioWatch& watch;
    ScenarioTrace& trace;
    EnemyShotWatch shots;
    uint32_t frame = 0;

    void frames(uint32_t count, bool state = false) { run(stage, watch, shots, trace, frame, count, state); }
};

// Gives null both for a null hero and for a hero without player info. The tracing helpers allow
// for that, while equip passes the result straight on and so needs a real player.
S::CPlayerInfo* infoOf(CActor* hero) { return hero ? findChild<S::CPlayerInfo>(hero) : nullptr; }

// A symbol outside the artifact table prints as "?" instead of stopping the trace.
const char* artifactName(uint32_t symbol)
{
    const S::ArtifactSymbol* artifact = S::artifactBySymbol(symbol);
    return artifact ? artifact->mpBuffName : "?";
}

// The draws taken while an artifact is chosen (its instance's build).
std::vector<int> gChoiceDraws;
// True just around the choice itself, so that draws taken in combat or in ordinary frames stay out
// of gChoiceDraws.
bool gbChoosing = false;

// The player comes to hold the artifact `more` more times, then chooses it;
// the level is the count held.
void equip(Scene& scene, CActor* hero, uint32_t symbol, int32_t more, int32_t value = 0)
{
    S::CPlayerInfo* info = infoOf(hero);
    // The number is added to what the player already holds and is not a target. The battery is
    // equipped with 1 in runStatCases and with 2 in runShieldCases, which makes 3. With 0 the held
    // artifact is simply chosen again.
    for (int32_t i = 0; i < more; ++i)
        S::addArtifact(info, symbol);
    scene.trace.line("  %s chooses %s (%08x), value %d", scene.trace.nameOf(hero).c_str(), artifactName(symbol),
                     symbol, int(value));
    // Emptied for each choice, so gofuPick() sees the draws of the latest choice and never those
    // of an earlier one.
    gChoiceDraws.clear();
    gbChoosing = true;
    S::chooseArtifact(hero, info, symbol, value);
    gbChoosing = false;
    // Reads the result back from the hero instead of trusting the request, so a choice that did
    // not take shows up as "nothing x0".
    const CBuff* equipped = S::equippedArtifactBuff(hero);
    scene.trace.line("    equipped %s x%d", equipped && equipped->getName() ? equipped->getName() : "nothing",
                     equipped ? int(equipped->getStackCount()) : 0);
}

// Symbol 0 stands for no artifact. The copies added by equip are not removed here, so a later
// equip of the same artifact counts on top of them.
void unequip(Scene& scene, CActor* hero)
{
    S::chooseArtifact(hero, infoOf(hero), 0, 0);
    scene.trace.line("  %s takes the artifact off", scene.trace.nameOf(hero).c_str());
}

// The run and lifetime statistics that are not 0 (context 0), and the tags
// the hero holds.
void traceHero(Scene& scene, CActor* hero)
{
    std::string line = "  " + scene.trace.nameOf(hero);
    const S::CPlayerInfo* info = infoOf(hero);
    for (const auto& [label, lifetime] : {std::pair{" run stats", false}, std::pair{"; lifetime stats", true}}) {
        line += label;
        for (uint32_t stat : kStats) {
            // Without player info each statistic reads as 0 and is left out, so the line then
            // holds its labels and no numbers.
            const float value = info ? (lifetime ? info->mLifetimeStats : info->mRunStats).getValue(stat, 0) : 0.0f;
            if (value != 0.0f) {
                char text[48];
                std::snprintf(text, sizeof text, " %u=%.2f", stat, double(value));
                line += text;
            }
        }
    }
    line += "; tags";
    if (const S::CSolvaneTagManager* tags = S::CSolvaneTagManager::findOn(hero)) {
        // Sized for the full tag count, so the hero may hold all tags at once. A tag prints as
        // number and count: tag 6 held once becomes " 6x1".
        int32_t held[S::CSolvaneTagManager::kTagCount];
        const uint32_t count = tags->collectHeld(held);
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(held[i]) + "x" + std::to_string(tags->count(held[i]));
    }
    // The finished text goes in as an argument and not as the format, so a percent sign in it
    // would do no harm.
    scene.trace.line("%s", line.c_str());
}

void traceHeroes(Scene& scene)
{
    for (CActor* hero : scene.stage.heroes())
        traceHero(scene, hero);
}

// Which of the stage's actors a party selection reached: those that carry
// the buff now.
void traceCarriers(Scene& scene, const char* buff)
{
    std::string line = std::string("  ") + buff + " on:";
    // A copy of the enemy list, since the heroes are appended to it; enemies are therefore named
    // before heroes.
    std::vector<CActor*> actors = scene.stage.enemies();
    actors.insert(actors.end(), scene.stage.heroes().begin(), scene.stage.heroes().end());
    for (CActor* actor : actors) {
        // Actors that are missing or already being destroyed are passed over, which matters after
        // runKillCases has emptied two tiers.
        const CBuffSet* set = actor && !actor->isPendingDestroy() ? findBuffSet(actor) : nullptr;
        if (set && set->getStacks(hashFnv1a(buff)) > 0)
            line += " " + scene.trace.nameOf(actor);
    }
    scene.trace.line("%s", line.c_str());
}

// Uses the form of signal that takes no trace, then writes a single line for the whole party
// instead of one for each hero.
void raiseOnHeroes(Scene& scene, const char* event)
{
    for (CActor* hero : scene.stage.heroes())
        signal(hero, event);
    scene.trace.line("  event %s (%08x) on every hero", event, hashFnv1a(event));
}

// ---- the cases

void runCheckCase(Scene& scene)
{
    // The same event is raised twice on the same equipped artifact, and the presence of an arena
    // manager is the one thing changed in between, so a difference in the traces comes from that.
    CActor* hero = scene.stage.hero(0);
    scene.trace.line("the artifact check: in a story run \"BuffEvent_CheckArtifacts\" leaves the manhole cover (its "
                     "tags 6 and 7 with it); in an arena stage it cancels it");
    equip(scene, hero, A::kManholeCover, 1);
    scene.frames(1);
    traceHero(scene, hero);
    signal(scene.trace, hero, "BuffEvent_CheckArtifacts");
    scene.frames(1);
    traceHero(scene, hero);
    traceState(scene.trace, scene.stage);
    // Without a live level no manager is made, and the trace then says "no arena" rather than
    // passing the second half off as an arena check.
    CLevel* level = CLevel::findLive();
    Component* arena = level ? createComponent(level, S::CArenaManager::sTypeIndex) : nullptr;
    scene.trace.line("  the level gains an arena manager: %s", S::findArenaManager() ? "an arena stage" : "no arena");
    signal(scene.trace, hero, "BuffEvent_CheckArtifacts");
    scene.frames(1);
    traceHero(scene, hero);
    traceState(scene.trace, scene.stage);
    // The manager has to go before the other cases, which are meant for a story run. The frame
    // after it runs before findArenaManager() is asked again.
    if (arena)
        arena->destroy(0);
    scene.frames(1);
    scene.trace.line("  the arena manager gone: %s", S::findArenaManager() ? "an arena stage" : "a story run");
}

void runStatCases(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    scene.trace.line("the insulated pizza box raises its three hero events: obtained at the equip, levelled up at a "
                     "reapplication, lost at its end");
    equip(scene, hero, A::kInsulatedPizzaBox, 1);
    scene.frames(1);
    // Applied directly to the hero, past the artifact choice, so that the running buff sees a
    // reapplication. Choosing the artifact again would go through the choice's own path.
    give(hero, hero, "Buff_PermaUpgrade_Artifact_010_InsulatedPizzaBox", 1, -1.0f);
    scene.frames(1);
    unequip(scene, hero);
    scene.frames(1);

    scene.trace.line("the equipped statistics: noisy pedal 302, taped-up mic 305, rusty battery 306, Ruzz tool 308, "
                     "busted snare 304, each 1 once equipped");
    // Each choice follows the last without taking the artifact off in between, so the lines also
    // show what a switch leaves of the previous artifact's statistic.
    for (uint32_t symbol : {A::kNoisyPedal, A::kTapedUpMic, A::kRustyBattery, A::kRuzzTool, A::kBustedSnare}) {
        equip(scene, hero, symbol, 1);
        scene.frames(1);
        traceHero(scene, hero);
    }
    unequip(scene, hero);
    scene.frames(1);
}


// Ends a buff by name on one actor. The cases use it for payloads and markers, which are separate
// buffs from the artifact that unequip takes off.
void cancel(CActor* actor, const char* buff) { ActionCancelBuff(ActorReference(actor), hashFnv1a(buff)).execute(false); }

// The game's draws, each a trace line, while it lives.
ScenarioTrace* gpDrawTrace = nullptr;
// Serves two readers: the trace, and the list from which gofuPick() works out a pick. It runs just
// while a DrawTrace has installed it, so outside one no choice draws are collected either.
void noteDraw(int draw)
{
    if (gbChoosing)
        gChoiceDraws.push_back(draw);
    // The mask drops the sign bit and the division by 2 to the 31st maps the rest to 0 up to 1: a
    // draw of 0x20000000 prints as 0.2500, which can be held against the chances named in the
    // trace.
    if (gpDrawTrace)
        gpDrawTrace->line("  draw %d (unit %.4f)", draw, double(uint32_t(draw) & 0x7fffffffu) / 2147483648.0);
}
// Limits the draw lines to the enclosing scope, so the cases without one stay free of them.
struct DrawTrace {
    explicit DrawTrace(ScenarioTrace& trace)
    {
        // The target is set before the log is installed, and the destructor goes the other way
        // round, so the callback does not meet a half-built state.
        gpDrawTrace = &trace;
        S::GameRandom::setDrawLog(&noteDraw);
    }
    ~DrawTrace()
    {
        S::GameRandom::setDrawLog(nullptr);
        gpDrawTrace = nullptr;
    }
    // A copy's destructor would switch the log off while the first object was still in use.
    DrawTrace(const DrawTrace&) = delete;
    DrawTrace& operator=(const DrawTrace&) = delete;
};

// One hit of 1.0e6 against the 1000 health the enemies are given at the start, followed by two
// frames before the caller traces the statistics.
void kill(Scene& scene, CActor* killer, CActor* victim)
{
    scene.trace.line("  %s kills %s", scene.trace.nameOf(killer).c_str(), scene.trace.nameOf(victim).c_str());
    hit(scene.trace, killer, victim, 0x1, 1.0e6f);
    scene.frames(2);
}

// Writes the run scope alone; runWarStaffCase also clears the lifetime scope and does so through
// the action itself.
void setStat(CActor* hero, uint32_t stat, float value)
{
    S::ActionSetPlayerStatField(hero, uint8_t(S::StatScope::Run), stat, 0, value).execute(false);
}

// Three artifacts that act on their bearer alone. Each is taken off and followed by a frame, so
// the next one starts from a bare hero.
void runShieldCases(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    CActor* foe = scene.stage.enemy(kPlain);
    scene.trace.line("the taped-up mic: at an encounter start its shield takes the next hit on the bearer (9999.0 "
                     "off, the dodged bit 0x200, \"Buff_Vonnel_DodgedDamage\") and ends; the second hit lands");
    equip(scene, hero, A::kTapedUpMic, 1);
    scene.frames(1);
    // The encounter start is what produces the shield payload, so it comes after the equip, and a
    // frame passes before the payload is traced.
    signal(scene.trace, hero, "LevelLogic_RoomEncounter_Start");
    scene.frames(1);
    traceTimed(scene.trace, hero, "Buff_PermaUpgrade_Artifact_018_TapedUpMic_Payload");
    hit(scene.trace, foe, hero, 0x1, 10.0f);
    scene.frames(1);
    traceState(scene.trace, scene.stage);
    // Same attacker, flags and amount as the first hit, so the difference between the two traced
    // results is the shield.
    hit(scene.trace, foe, hero, 0x1, 10.0f);
    scene.frames(1);
    unequip(scene, hero);
    // The second hit is meant to land, so health goes back to 100 before the next case.
    setHealth(hero, 100.0f);
    scene.frames(1);

    scene.trace.line("the rusty battery, held twice more (level 3): the dash's maximum charges gain its level value "
                     "(1 + 1 x 2 = 3) while it is equipped and lose them when it is taken off");
    traceAbility(scene.trace, hero, kDash);
    // Two copies on top of the one from runStatCases make level 3. Moving or dropping that earlier
    // equip would change the charges traced here.
    equip(scene, hero, A::kRustyBattery, 2);
    scene.frames(1);
    traceAbility(scene.trace, hero, kDash);
    unequip(scene, hero);
    scene.frames(1);
    traceAbility(scene.trace, hero, kDash);

    scene.trace.line("the cracked stasis beacon halves the bearer's move speed (attribute 2) while equipped");
    traceAttributes(scene.trace, hero, {kAttributeMoveSpeed});
    equip(scene, hero, A::kCrackedStasisBeacon, 1);
    scene.frames(1);
    traceAttributes(scene.trace, hero, {kAttributeMoveSpeed});
    unequip(scene, hero);
    scene.frames(1);
    traceAttributes(scene.trace, hero, {kAttributeMoveSpeed});
}

void runKillCases(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    CActor* other = scene.stage.hero(1);
    // Covers both artifacts of this function, so each kill shows directly whether a draw was taken
    // at all.
    DrawTrace draws(scene.trace);
    scene.trace.line("the Quellsyn ID card at count 3 (chance 0.1 + 0.05 x 2 = 0.2): for each of the bearer's kills of a "
                     "tag-1 nibbot a draw, and 2 common coins (stat 0) when it is at most the chance; no draw for an "
                     "untagged kill or another hero's kill");
    equip(scene, hero, A::kQuellsynIdCard, 3);
    scene.frames(1);
    // Index 1 is used up here; the blowtorch case later needs the plain enemies 0 and 2 alive.
    kill(scene, hero, scene.stage.enemy(kPlain, 1));
    traceHero(scene, hero);
    // Enemy 0 of the tier goes to the other hero as the counter-example, which is why the loop
    // below begins at 1 and leaves four kills of the bearer's own.
    kill(scene, other, scene.stage.enemy(kNonElite, 0));
    traceHero(scene, hero);
    for (uint32_t i = 1; i < scene.stage.enemiesPerTier(); ++i) {
        kill(scene, hero, scene.stage.enemy(kNonElite, i));
        traceHero(scene, hero);
    }
    unequip(scene, hero);
    scene.frames(1);

    scene.trace.line("the Quarrelite on hero 1 (this machine's player, who keeps the dark and light coins) at count 3 "
                     "(chance 0.15 + 0.05 x 2 = 0.25): for each kill of a tag-3 champion a draw, and on a pass a coin "
                     "flip: 3 dark coins (stat 2) or 3 light coins (stat 4), never both");
    equip(scene, other, A::kQuarrelite, 3);
    scene.frames(1);
    // All five champions are killed by the bearer. At a chance of 0.25 several kills are needed to
    // see both passes and failures, and the seeded draws keep the outcome repeatable.
    for (uint32_t i = 0; i < scene.stage.enemiesPerTier(); ++i) {
        kill(scene, other, scene.stage.enemy(kElite1, i));
        traceHero(scene, other);
    }
    unequip(scene, other);
    scene.frames(1);
}

void runPartyCases(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    CActor* other = scene.stage.hero(1);
    // A tier 3 enemy, because runKillCases has already killed tiers 1 and 2.
    CActor* foe = scene.stage.enemy(kElite2);
    scene.trace.line("the untuned guitar: hero 0's counter 150, hero 1's 40; at the encounter start both heroes' "
                     "payloads take the best counter, 150 stacks; hits with 0x40000 gain 0.01 per stack (1.5), "
                     "others nothing");
    // The last argument is the artifact's counter, 150 against 40. They differ so that the trace
    // can tell the best counter from each hero's own: with its own, hero 1 would get 40 stacks.
    equip(scene, hero, A::kUntunedGuitar, 1, 150);
    equip(scene, other, A::kUntunedGuitar, 1, 40);
    scene.frames(1);
    raiseOnHeroes(scene, "LevelLogic_RoomEncounter_Start");
    scene.frames(1);
    // Lists both heroes and no enemy if the party selection holds; the enemies had their player
    // flag cleared at the start for this.
    traceCarriers(scene, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload");
    for (CActor* bearer : {hero, other})
        traceTimed(scene.trace, bearer, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload");
    // The first two hits carry 0x40000 and come from different heroes, so hero 1's bonus can be
    // compared with hero 0's; the third lacks the bit and serves as the control.
    hit(scene.trace, hero, foe, 0x40001, 10.0f);
    hit(scene.trace, other, foe, 0x40001, 10.0f);
    hit(scene.trace, hero, foe, 0x1, 10.0f);
    for (CActor* bearer : {hero, other}) {
        unequip(scene, bearer);
        // The payload is a buff apart from the guitar, so it is cancelled by name and cannot add
        // to the hits of later cases.
        cancel(bearer, "Buff_PermaUpgrade_Artifact_014_UntunedGuitar_Payload");
    }
    scene.frames(1);

    scene.trace.line("the busted snare (hero 0, count 3) and the drum stick (hero 1, count 2) pay every hero at an "
                     "encounter end: the snare heals 5 + 2.5 x 2 = 10, the drum stick gives 3 + 2 x 1 = 5 coins");
    equip(scene, hero, A::kBustedSnare, 3);
    equip(scene, other, A::kDrumStick, 2);
    for (CActor* bearer : {hero, other})
        setHealth(bearer, 100.0f);
    scene.frames(1);
    // The same encounter end twice, first plain and then with the PlunderedPizza variable set, so
    // the halved heal stands beside the full one.
    for (bool plundered : {false, true}) {
        if (plundered) {
            scene.trace.line("  under PlunderedPizza the snare's heal is halved (5)");
            S::LevelVariables::setInt(S::kRogueVar_HasActivated_Shimmering_PlunderedPizza, 1);
        }
        // Sets the base of attribute 0, the health, to 50, since a hero at full health would have
        // no room to show a heal. It is repeated in each round because the first round's heal has
        // raised it.
        for (CActor* bearer : {hero, other})
            ActionModifyAttribute(ActorReference(bearer), ActionModifyAttribute::kSetBase, 0, 0, 50.0f)
                .execute(false);
        scene.frames(1);
        traceHeroes(scene);
        raiseOnHeroes(scene, "LevelLogic_RoomEncounter_End");
        scene.frames(1);
        traceCarriers(scene, "Buff_PermaUpgrade_Artifact_017_BustedSnare_Payload");
        traceCarriers(scene, "Buff_PermaUpgrade_Artifact_020_VelstrandDrumStick_Payload");
        traceState(scene.trace, scene.stage);
        traceHeroes(scene);
        // 25 frames are 1.25 s, run after the traces so that the first round's payloads have time
        // to act before the second begins.
        scene.frames(25);
    }
    // A level variable outlives the case that set it, so it is put back to 0 here.
    S::LevelVariables::setInt(S::kRogueVar_HasActivated_Shimmering_PlunderedPizza, 0);
    for (CActor* bearer : {hero, other}) {
        unequip(scene, bearer);
        setHealth(bearer, 100.0f);
    }
    scene.frames(1);

    scene.trace.line("the Ulvey portrait: hero 0's counter 3, hero 1's 2; at the encounter start each hero's payload "
                     "takes the sum, 5 stacks: maximum health 5 more and a heal of 5 (from 50)");
    // Counters 3 and 2 have the sum 5 and the maximum 3, so 5 stacks can come from the sum and not
    // from the best counter, which is the guitar's rule.
    equip(scene, hero, A::kUlveyPortrait, 1, 3);
    equip(scene, other, A::kUlveyPortrait, 1, 2);
    scene.frames(1);
    scene.trace.line("  (the equips' payloads, made while hero 1's counter was still 0, are taken off first)");
    for (CActor* bearer : {hero, other}) {
        traceTimed(scene.trace, bearer, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload");
        // Removed so that the payloads traced after the encounter start are the ones that event
        // made, with both counters in place.
        cancel(bearer, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload");
    }
    // Comes after the cancel, so that ending the early payloads cannot disturb the starting value
    // of 50; with a heal of 5 the later trace should read 55.
    for (CActor* bearer : {hero, other})
        ActionModifyAttribute(ActorReference(bearer), ActionModifyAttribute::kSetBase, 0, 0, 50.0f).execute(false);
    scene.frames(1);
    // Attributes 0 and 1, health and its maximum, are traced here and again after the event,
    // because the payload moves both.
    for (CActor* bearer : {hero, other})
        traceAttributes(scene.trace, bearer, {0, 1});
    raiseOnHeroes(scene, "LevelLogic_RoomEncounter_Start");
    scene.frames(1);
    traceCarriers(scene, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload");
    for (CActor* bearer : {hero, other}) {
        traceTimed(scene.trace, bearer, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload");
        traceAttributes(scene.trace, bearer, {0, 1});
    }
    for (CActor* bearer : {hero, other}) {
        unequip(scene, bearer);
        cancel(bearer, "Buff_PermaUpgrade_Artifact_022_UlveyPortrait_Payload");
        setHealth(bearer, 100.0f);
    }
    scene.frames(1);
}

// An enemy without a buff set, or with no stun stacks, gets a plain sentence, which makes the
// expected misses easy to tell from a stun with its time.
void traceStun(Scene& scene, CActor* foe)
{
    const CBuffSet* set = foe ? findBuffSet(foe) : nullptr;
    if (!set || set->getStacks(hashFnv1a("Buff_PlayerFacing_Stun")) == 0)
        scene.trace.line("  %s is not stunned", scene.trace.nameOf(foe).c_str());
    else
        traceTimed(scene.trace, foe, "Buff_PlayerFacing_Stun");
}

// Prints the artifact's cycle from the hero, the ready state, its delayed removal and the wait for
// its return, and then the stun on the enemy.
void traceBlowtorch(Scene& scene, CActor* hero, CActor* foe)
{
    for (const char* buff : {"Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_StunOnNextHit",
                             "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_RemoveAfterXSeconds",
                             "Buff_PermaUpgrade_Artifact_016_VintageBlowtorch_Reapply"})
        traceTimed(scene.trace, hero, buff);
    traceStun(scene, foe);
}

void runBlowtorchCase(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    CActor* foe = scene.stage.enemy(kPlain);
    scene.trace.line("the vintage blowtorch at count 1 (cooldown 8.0 s, stun 1.5 s): hits without the chain end "
                     "0x80, with 0x800 or 0x40000000, or for 0 damage stun nothing; a chain-end hit stuns for 1.5 s, "
                     "the ready state ends 0.25 s later and comes back after the cooldown");
    equip(scene, hero, A::kVintageBlowtorch, 1);
    scene.frames(1);
    traceBlowtorch(scene, hero, foe);
    // Each row fails one condition of the stunning hit 0x81 for 10: 0x1 lacks 0x80, 0x881 adds
    // 0x800, 0x40000081 adds 0x40000000, and the last deals 0. A stun in any row therefore points
    // at the check that was missed.
    for (const auto& [flags, amount] : {std::pair{uint64_t(0x1), 10.0f}, std::pair{uint64_t(0x881), 10.0f},
                                        std::pair{uint64_t(0x40000081), 10.0f}, std::pair{uint64_t(0x81), 0.0f}}) {
        hit(scene.trace, hero, foe, flags, amount);
        scene.frames(1);
        traceBlowtorch(scene, hero, foe);
    }
    // The hit that meets all conditions comes after the failing rows, so the ready state they
    // leave behind is proven to be still usable.
    hit(scene.trace, hero, foe, 0x81, 10.0f);
    scene.frames(1);
    traceBlowtorch(scene, hero, foe);
    // Together with the frame before, 7 x 0.05 = 0.35 s have passed since the hit, more than the
    // 0.25 s after which the ready state ends.
    scene.frames(6);
    scene.trace.line("  0.35 s on: the ready state has ended, the cooldown runs; a chain-end hit stuns nothing");
    traceBlowtorch(scene, hero, foe);
    // A different target, since the first enemy may still be in its 1.5 s stun and would hide
    // whether this hit stunned. Index 1 was killed in runKillCases.
    CActor* second = scene.stage.enemy(kPlain, 2);
    hit(scene.trace, hero, second, 0x81, 10.0f);
    scene.frames(1);
    traceStun(scene, second);
    // 160 frames are 8.0 s. Since the stunning hit 1 + 6 + 1 + 160 = 168 frames have run, 8.4 s,
    // which is past 0.25 + 8.0 = 8.25 s even if the cooldown begins when the ready state ends.
    scene.frames(160);
    scene.trace.line("  8 s on: ready again; the next chain-end hit stuns");
    traceBlowtorch(scene, hero, foe);
    hit(scene.trace, hero, second, 0x81, 10.0f);
    scene.frames(1);
    traceStun(scene, second);
    unequip(scene, hero);
    scene.frames(1);
    // Traced once more without the artifact, to show which states of the cycle remain after it is
    // taken off.
    traceBlowtorch(scene, hero, foe);
}

// The seal's revive token with the hero's own one: each row a step and the
// token count after it, never below the start.
void runSealCase(Scene& scene)
{
    // Hero 1 is given one token of its own, so a seal that took back too much would show as 0. By
    // the rules in the trace the rows read 1, 2, 2, 1, 2, 1, 1, 1, 1.
    CActor* hero = scene.stage.hero(1);
    // Prints statistic 229 next to the stacks of the already-used marker, the two values that
    // explain each step. A hero without player info shows as -1, which no real count gives.
    const auto tokens = [&](const char* step) {
        const S::CPlayerInfo* info = infoOf(hero);
        scene.trace.line("  %s: revive tokens %.0f, marker x%d", step, double(info ? info->mRunStats.getValue(229, 0) : -1.0f),
                         int(findBuffSet(hero) ? findBuffSet(hero)->getStacks(hashFnv1a(
                                                     "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal_AlreadyUsed"))
                                               : 0));
    };
    scene.trace.line("the clan seal lends one revive token while equipped (hero 1 owns one of its own): equip "
                     "grants it, the end takes the unspent one back; a reapplication grants nothing more; after a "
                     "revive the end takes nothing, and a re-equip grants nothing");
    setStat(hero, 229, 1.0f);
    scene.frames(1);
    tokens("start");
    equip(scene, hero, A::kClanTarvikSeal, 1);
    scene.frames(1);
    tokens("equipped");
    // Reapplies the buff directly while it is running; a second grant would show as 3 tokens.
    give(hero, hero, "Buff_PermaUpgrade_Artifact_027_ClanTarvikSeal", 1, -1.0f);
    scene.frames(1);
    tokens("reapplied");
    unequip(scene, hero);
    scene.frames(1);
    tokens("ended unspent");
    equip(scene, hero, A::kClanTarvikSeal, 1);
    scene.frames(1);
    tokens("equipped again");
    // No one is really revived: the event tells the seal that a revive took place, and the write
    // to statistic 229 plays the spent token, from 2 down to 1.
    signal(scene.trace, hero, "BuffEvent_OstravelReviveTriggered");
    setStat(hero, 229, 1.0f);
    scene.frames(1);
    tokens("revived (one token spent)");
    unequip(scene, hero);
    scene.frames(1);
    tokens("ended after the revive");
    // The marker from the revive is what should hold back a new token here, so the count is
    // expected to stay at 1 and the marker at its stacks.
    equip(scene, hero, A::kClanTarvikSeal, 1);
    scene.frames(1);
    tokens("re-equipped");
    unequip(scene, hero);
    scene.frames(1);
    tokens("ended");
}

// A fixture boss room: its boss falls when the scene raises the event, and
// the room's victory is the game's boss-victory steps; a second callback
// counts the boss-victory level events it hears.
constexpr uint32_t kFixtureBossFalls = hashFnv1a("ArtifactsCase_FixtureBossFalls");
// A level variable that the second callback raises by 1. It is not reset between rows, so the
// traced number is a running total.
constexpr uint32_t kVictoriesHeard = hashFnv1a("ArtifactsCase_VictoriesHeard");

// Builds the room as two callbacks on one logic. Raising the first event runs the victory steps,
// and the boss-defeated event they raise comes back to the second, which counts it.
void buildFixtureBossRoom(CLevelLogic* logic)
{
    ScratchArena scope;
    // Opened on the logic's own arena before any step is built and closed after the last one, so
    // building has to stay between these two calls.
    ScratchArena::open(&scope, &logic->mArena);
    S::RogueSteps::StepList victory;
    S::BossEncounterEvents::appendVictory(victory);
    // If the callback cannot be created, the steps are not attached and the room simply does
    // nothing when its boss falls.
    if (auto* falls = createCallback<LevelLogicCallback_Custom>(logic, kFixtureBossFalls)) {
        BuildingBlockList blocks = victory.take();
        falls->mBlocks.appendList(blocks);
    }
    S::RogueSteps::append(createCallback<LevelLogicCallback_Custom>(logic, S::BossEvents::RogueEvent_OnBossDefeated),
                          S::RogueSteps::addLevelInt(kVictoriesHeard, 1));
    ScratchArena::close(&scope);
}

void runWarStaffCase(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    // Enemy 1 of tier 3, apart from the one that took the guitar's hits.
    CActor* foe = scene.stage.enemy(kElite2, 1);
    scene.trace.line("the war staff: every hit the bearer takes gains a bonus fraction of 1.0, hits it deals none");
    equip(scene, hero, A::kWarStaff, 1);
    scene.frames(1);
    // One hit taken and one dealt with the same flags and amount, so that the bonus shows on the
    // first and its absence on the second.
    hit(scene.trace, foe, hero, 0x1, 10.0f);
    hit(scene.trace, hero, foe, 0x1, 10.0f);
    setHealth(hero, 100.0f);
    scene.frames(1);
    // One row is the complete state before a boss falls. Neighbouring rows change few values, so a
    // statistic that appears or stays away can be traced to a condition.
    struct Row {
        const char* mpWhat;
        // The count before this victory, so the boss that falls is number mBeaten + 1: a 2 makes
        // it the third and a 3 the fourth.
        int32_t mBeaten; // stat 140 before the boss
        int32_t mShimmering;
        int32_t mHardWins; // stat 266
        int32_t mChallenge;
        int32_t mParty; // level variable 0xacc3d910
    };
    const Row rows[] = {
        {"the third boss: stat 140 only", 2, 13, 7, 1, 2},
        {"the fourth boss with 12 shimmering flags: stat 141, not 142", 3, 12, 7, 1, 2},
        {"the fourth boss with 13 flags, stat 266 at 6, no challenge room, party 1: 141 and 142 only", 3, 13, 6, 0, 1},
        {"the fourth boss with 13 flags, stat 266 at 7 without a challenge room: 141 and 142, not 280", 3, 13, 7, 0, 1},
        {"the fourth boss with 14 flags: 141, not 142", 3, 14, 7, 1, 2},
        {"the fourth boss with 13 flags, stat 266 at 7, a challenge room and party 2: 141, 142, 280 and 199", 3, 13, 7,
         1, 2},
        {"the fifth boss: stat 140 only", 4, 13, 7, 1, 2},
    };
    // The rows switch on the first mShimmering of these 14. With 13, the last one, Utility, stays
    // off. The rows for 12, 13 and 14 together show that 142 wants exactly 13 and not at least 13.
    constexpr uint32_t kShimmering[] = {
        S::kRogueVar_HasActivated_Shimmering_Power1,     S::kRogueVar_HasActivated_Shimmering_Power2,
        S::kRogueVar_HasActivated_Shimmering_Power3,     S::kRogueVar_HasActivated_Shimmering_Power4,
        S::kRogueVar_HasActivated_Shimmering_Storms,     S::kRogueVar_HasActivated_Shimmering_Thorn,
        S::kRogueVar_HasActivated_Shimmering_Pacing,     S::kRogueVar_HasActivated_Shimmering_Projection,
        S::kRogueVar_HasActivated_Shimmering_Paupers,    S::kRogueVar_HasActivated_Shimmering_Protection,
        S::kRogueVar_HasActivated_Shimmering_Scarcity,   S::kRogueVar_HasActivated_Shimmering_Coffers,
        S::kRogueVar_HasActivated_Shimmering_Pockets,    S::kRogueVar_HasActivated_Shimmering_Utility,
    };
    // Registered before the room starts, since start() is given nothing but the hash of this name.
    LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a("ArtifactsCase_FixtureBossRoom"), &buildFixtureBossRoom);
    CLevel* level = CLevel::findLive();
    auto* room = level ? componentAs<CLevelLogic>(createComponent(level, CLevelLogic::sTypeIndex)) : nullptr;
    if (room)
        room->start(nullptr, hashFnv1a("ArtifactsCase_FixtureBossRoom"));
    scene.trace.line("  the fixture boss room's boss falls for each row: the victory steps raise the boss-victory "
                     "level event and \"WarStaffEquippedForBoss\" on the staff's carriers");
    // One room serves all rows, so its callbacks must answer the same event again and again.
    for (const Row& row : rows) {
        scene.trace.line("  %s", row.mpWhat);
        // Both scopes are zeroed, so whatever the trace shows after the fall was written by this
        // row's victory, apart from the starting value of 140.
        for (uint32_t stat : {140u, 141u, 142u, 199u, 280u})
            for (S::StatScope scope : {S::StatScope::Run, S::StatScope::Lifetime})
                S::ActionSetPlayerStatField(hero, uint8_t(scope), stat, 0, 0.0f).execute(false);
        // Must follow the clearing loop, which also sets 140 to 0. Statistic 266 is not in kStats,
        // so this input does not appear in the heroes' lines.
        setStat(hero, 140, float(row.mBeaten));
        setStat(hero, 266, float(row.mHardWins));
        // Writes the unused flags as 0 as well, which matters when a row has fewer flags than the
        // one before, as in the step from 14 to 13.
        for (size_t i = 0; i < std::size(kShimmering); ++i)
            S::LevelVariables::setInt(kShimmering[i], int32_t(i) < row.mShimmering ? 1 : 0);
        S::LevelVariables::setInt(S::kRogueVar_CurrentRoomChallenge, row.mChallenge);
        S::LevelVariables::setInt(0xacc3d910, row.mParty);
        scene.frames(1);
        LevelEventArgs arguments;
        CLevelLogic::fireOnAll(kFixtureBossFalls, &arguments);
        scene.frames(1);
        scene.trace.line("  boss-victory level events heard: %d", int(S::LevelVariables::getInt(kVictoriesHeard, 0)));
        // Hero 1 wears no staff and is traced beside the bearer for comparison.
        for (CActor* bearer : scene.stage.heroes())
            traceHero(scene, bearer);
    }
    if (room)
        room->destroy(0);
    // The flags, the challenge and the party variable go back to 0, so that the gofu case does not
    // run under the last row's settings.
    for (size_t i = 0; i < std::size(kShimmering); ++i)
        S::LevelVariables::setInt(kShimmering[i], 0);
    S::LevelVariables::setInt(S::kRogueVar_CurrentRoomChallenge, 0);
    S::LevelVariables::setInt(0xacc3d910, 0);
    unequip(scene, hero);
    scene.frames(1);
}

// Repeats the instance's own arithmetic on the last draw of the latest choice: with 12 rows, a
// draw of 23 gives pick 11. Without any draw it returns -1, which is no valid row and so matches
// none.
int32_t gofuPick()
{
    return gChoiceDraws.empty() ? -1
                                : int32_t((uint32_t(gChoiceDraws.back()) & 0x7fffffffu) % S::AbilityMarkers::kPowerRowCount);
}

void runGofuCase(Scene& scene)
{
    CActor* hero = scene.stage.hero(0);
    // Needed for more than the trace lines: without it no draws are collected, gofuPick() stays at
    // -1 and the search for pick 11 runs through all its tries.
    DrawTrace draws(scene.trace);
    // A reference to the game's shared chapter plan, so the two rooms set up here are what the
    // gofu's hook sees, and they have to be removed at the end.
    S::ChapterPlan& plan = S::GameStatics::chapterPlan();
    plan.mRooms.assign(2, S::PlannedRoom{});
    plan.mRooms[1].mRoomType = 2;
    // Moves the party by changing the current sequence index. The trace line reads the planned
    // room at that index, so it must be 0 or 1 and the plan must still be filled.
    const auto enter = [&](int32_t index) {
        S::LevelVariables::setInt(S::kRogueVar_CurrentRoomSequenceIndex, index);
        scene.frames(1);
        scene.trace.line("  a room of sequence type %d", int(plan.mRooms[size_t(index)].mRoomType));
    };
    // Raises the hook and prints the hero's whole state line, where the marker and its stacks can
    // be seen.
    const auto hook = [&] {
        signal(scene.trace, hero, "MysteriousGofu_Hook");
        scene.frames(1);
        scene.trace.line("%s", Stage::actorLine("Hero_0", hero).c_str());
    };
    scene.trace.line("the mysterious gofu at count 2: each instance draws its pick once as it is built (draw mod "
                     "12); the hook does nothing in a room of type 0; in a room of type 2 every hook of one instance "
                     "applies the same marker with 2 stacks");
    enter(0);
    equip(scene, hero, A::kMysteriousGofu, 2);
    scene.trace.line("  pick %d", int(gofuPick()));
    scene.frames(1);
    // The negative check in the type 0 room, made while no marker has yet been applied.
    hook();
    enter(1);
    hook();
    // A second hook without a new choice: the pick belongs to the instance, so the marker must not
    // change.
    hook();
    scene.trace.line("  chosen again until an instance's pick is 11: its hook applies "
                     "\"BuffMarker_Ability_Metal_002_ZhelkDrone\" alone (the earlier marker cancelled)");
    // Each choice has 1 chance in 12 of pick 11, so 64 tries miss it about 0.4 percent of the
    // time; the seeded draws make the result the same on each run. If the bound is reached, the
    // case goes on with the last pick.
    for (int tries = 0; tries < 64 && gofuPick() != 11; ++tries) {
        // Adds no copy, so the count stays at 2 while a new instance with a new draw is built.
        equip(scene, hero, A::kMysteriousGofu, 0);
        scene.trace.line("  pick %d", int(gofuPick()));
    }
    scene.frames(1);
    hook();
    scene.trace.line("  a second hook of the same instance: the marker cancelled (its drone with it) and applied "
                     "again, a new drone in the old one's place");
    // Repeats the hook on the same instance, because pick 11 is the one whose repetition must
    // replace a living drone and not add a second.
    hook();
    unequip(scene, hero);
    scene.trace.line("  the marker taken off again (its drone goes with it)");
    // The marker is its own buff and is cancelled by name after the gofu is taken off, so the
    // drone does not stay for the closing frames.
    cancel(hero, "BuffMarker_Ability_Metal_002_ZhelkDrone");
    enter(0);
    scene.frames(1);
    // Comes last, because enter() still reads the plan, and the room index has been put back to 0
    // before the rooms vanish.
    plan.mRooms.clear();
}
} // namespace

// Prepares the actors, plays the cases in a fixed order and closes with the host's state. The
// order is part of the result: held artifact counts, spent enemies and the sequence of draws carry
// over from one case to the next.
void runArtifacts(ScenarioTrace& trace)
{
    runOnHost(trace, options(), kSeed, "artifacts", [&](Stage& stage, ScenarioWatch& watch) {
        DamageProbe probe(trace);
        // Set before the heroes receive the event watch, so an event raised from the start on
        // finds a trace to write to.
        gpEventTrace = &trace;
        Scene scene{stage, watch, trace, {}};
        for (CActor* hero : stage.heroes()) {
            setHealth(hero, 100.0f);
            // A null source and a duration of -1, the same duration the reapplications use; the
            // probes are meant to stay for the whole run.
            give(nullptr, hero, kDamageProbe, 1, -1.0f);
            give(nullptr, hero, kHeroEvents, 1, -1.0f);
        }
        for (CActor* foe : stage.enemies()) {
            // The game's enemies carry no player flag (bit 0): the
            // artifacts' party selections leave them out.
            changeWorldFlags(foe, ActorQuery::kStateFlag0, false);
            // Enough for the many test hits of 10 without a death, yet far below the 1.0e6 that
            // kill() deals.
            setHealth(foe, 1000.0f);
            give(nullptr, foe, kDamageProbe, 1, -1.0f);
        }
        // Hero 0 is the peer's; hero 1 this machine's own player.
        ActorHelpers::setLocalPlayerActor(stage.hero(1), 0, 0);
        // One frame passes before the first state is traced, so the later lines have a settled
        // starting point to be compared with.
        scene.frames(1);
        traceState(trace, stage);
        traceHeroes(scene);
        runCheckCase(scene);
        runStatCases(scene);
        runShieldCases(scene);
        runKillCases(scene);
        runPartyCases(scene);
        runBlowtorchCase(scene);
        runSealCase(scene);
        runWarStaffCase(scene);
        runGofuCase(scene);
        // Runs on after the last case, so that effects still under way are recorded before the
        // final state is written.
        scene.frames(kRunOnFrames);
        traceHeroes(scene);
        trace.line("host state");
        traceState(trace, stage);
        // The local player and the event trace are cleared while the stage and trace are still
        // alive, so neither global is left pointing into a run that has ended.
        ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        gpEventTrace = nullptr;
    });
}

// Plays the recorded frames with the options, seed and run-on length of the host run. Changing one
// of them on a single side would make the two runs drift apart.
void replayArtifacts(ScenarioTrace& trace, const std::string& frames)
{
    replayStageWatchingShots(trace, frames, options(), kSeed, kDelta, kRunOnFrames);
}

} // namespace Kiv::Testing
