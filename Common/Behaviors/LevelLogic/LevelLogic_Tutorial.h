#pragma once
// The tutorial's unit: the buffs that lock the hero's abilities and turn
// their use into level events, the screen fade and the prompt ping, the two
// abilities of the mentor's astral form, and the script helpers the tutorial
// steps hand to their blocks. The keys of every name the tutorial rooms
// share stand here, one copy: where a name is known only by its hash the
// hash is kept as given (several labels do not hash to their value).
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class CBuff;
class CLevelLogic;
class LevelLogicCallback_ActorSetInRange;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace TutorialKeys {

using Kiv::Base::hashFnv1a;

// The unit's buffs.
constexpr const char* kBuffEndLock = "Buff_TutorialEnd_Lock";
constexpr const char* kBuffPrepSpecial = "Buff_Tutorial_PrepSpecial";
constexpr const char* kBuffPrepTool = "Buff_Tutorial_PrepTool";
constexpr const char* kBuffFadeScreen = "Buff_Tutorial_Spawn_FadeScreen";
constexpr const char* kBuffTracker = "Buff_TutorialTracker";
constexpr const char* kBuffPing = "Buff_Tutorial_UIPingSound";
// The mentor's abilities (ability list: lookup2 keys).
constexpr const char* kAbilityAstralSpawn = "OstravelAstral_Spawn";
constexpr const char* kAbilityAstralIdle = "OstravelAstral_Idle";

// The buffs' design data. The tracker, the end lock and the prep buffs last
// until cancelled, one stack each; the ping lives 0.1 s; the fade lives
// longer than its fade-in delay (the delay is cancelled at the buff's end,
// so a shorter life would leave the view faded out).
constexpr float kPingSeconds = 0.1f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kFadeInDelay = 0.4f;
constexpr const char* kPingSound = "event:/UI/UI_Prompt_Tutorial";
constexpr const char* kAstralSpawnSound = "event:/PC/Character_Spawn_Astral";
constexpr const char* kFadeOutEvent = "SOLVANE::EVENT_FADEOUT_GAME";
constexpr const char* kFadeInEvent = "SOLVANE::EVENT_FADEIN_GAME";

// Level events the tracker and the prep buffs raise.
constexpr uint32_t kEventPrimaryUsed = hashFnv1a("TutorialEvent_PrimaryUsed");
constexpr uint32_t kEventDashUsed = hashFnv1a("TutorialEvent_DashUsed");
constexpr uint32_t kEventSpecialUsed = hashFnv1a("TutorialEvent_SpecialUsed");
constexpr uint32_t kEventToolUsed = hashFnv1a("TutorialEvent_ToolUsed");
constexpr uint32_t kEventSpecialCharged = hashFnv1a("TutorialEvent_SpecialCharged");
constexpr uint32_t kEventToolCharged = hashFnv1a("TutorialEvent_ToolCharged");

// The response-finished events, 01 to 16: 01 to 06 are their names'
// hashes, 07 to 16 the values the rooms and the lair agree on.
constexpr uint32_t kResponseDoneCount = 16;
constexpr uint32_t kResponseDone[kResponseDoneCount] = {
    hashFnv1a("TutorialEvent_ResponseDone_01"), hashFnv1a("TutorialEvent_ResponseDone_02"),
    hashFnv1a("TutorialEvent_ResponseDone_03"), hashFnv1a("TutorialEvent_ResponseDone_04"),
    hashFnv1a("TutorialEvent_ResponseDone_05"), hashFnv1a("TutorialEvent_ResponseDone_06"),
    0x5fa5ba87u, 0x5ea5b8f4u, 0xd1a29c66u, 0xd2a29df9u, 0xcfa29940u, 0xd0a29ad3u, 0xd5a2a2b2u, 0xd6a2a445u,
    0xd3a29f8cu, 0xd4a2a11fu,
};
// The event of the numbered finish (1 to 16); 0 outside.
constexpr uint32_t responseDoneEvent(uint32_t number)
{
    return number >= 1 && number <= kResponseDoneCount ? kResponseDone[number - 1] : 0;
}

// Game-wide script variables (scope 3). The heroes present is the run's
// player count.
constexpr uint32_t kScriptVar_HeroesPresent = RogueVar_CurrentPlayerCount;
static_assert(kScriptVar_HeroesPresent == 0xACC3D910u);

// The buff event the heroes' transition fade answers by fading the view out.
constexpr uint32_t kBuffEvent_TransitionFadeOut = 0x32f928a8u;
// ... and by fading it in again.
constexpr uint32_t kBuffEvent_TransitionFadeIn = 0xb50e787bu;

// The in-game view's scene node the fade's events go to.
constexpr const char* kInGameViewNode = "ingame-view";

} // namespace TutorialKeys

namespace TutorialScript {

// The response-finished callbacks (LB_ResponseTrigger's finished callback):
// a non-zero flag raises the numbered response-finished event on every level
// logic with empty arguments; a zero flag raises nothing.
using ResponseDoneFn = void (*)(void* user, bool finished);
// The callback of finish 1 to 16; null outside.
ResponseDoneFn raiseResponseDone(uint32_t number);

// A proximity trigger on the level logic: the first member (or every member)
// of the tracking list within the radius of the named locator, polled every
// 0.1 s, radius 1.5, every member; appended to the logic's triggers and
// attached. Null without an open build. Callers set the first-member rule
// and the radius.
Kiv::Gameplay::LevelLogicCallback_ActorSetInRange* addProximityTrigger(Kiv::Gameplay::CLevelLogic* logic,
                                                                      const char* list, const char* locator);
constexpr float kProximityPollSeconds = 0.1f;
constexpr float kProximityRadius = 1.5f;

// LB_Callback routine: the local player of slot 0 leaves the game (the
// player-leave action carrying that player's actor, through the action
// queue). Nothing without that player.
uint32_t makeLocalPlayerLeave(Kiv::Gameplay::LevelLogicRunContext& context);

// Spawn callback: the new actor plays its "Actor_Spawn_Simple" appearance
// (queued at once, as any ability of its set).
void playSpawnSimple(Kiv::Gameplay::CActor* actor, float x, float y, float z, float fx, float fy, float fz);
// Level-logic position: the first selected actor's position (the origin
// with an empty selection).
Kiv::Math::Vector3 firstSelectedPosition(Kiv::Gameplay::LevelLogicRunContext* first,
                                         Kiv::Gameplay::LevelLogicRunContext* second);
// The teleport's target: "Tutorial_Room3_RewardSpawn"'s x and z, kept in the
// buff's override slots 0 and 1 when found; (slot 0, 0, slot 1) of what the
// buff holds otherwise (the origin without a buff).
Kiv::Math::Vector3 teleportTargetPosition(Kiv::Gameplay::CBuff* buff);

} // namespace TutorialScript

// The rooftops tutorial's first room: the chain of steps 001 to 009 (no 007).
namespace TutorialRoom1 {

constexpr const char* kSteps[] = {
    "Tutorial_Room_001_Step_001", "Tutorial_Room_001_Step_002", "Tutorial_Room_001_Step_003",
    "Tutorial_Room_001_Step_004", "Tutorial_Room_001_Step_005", "Tutorial_Room_001_Step_006",
    "Tutorial_Room_001_Step_008", "Tutorial_Room_001_Step_009",
};
constexpr uint32_t kPlayerSelected = Kiv::Base::hashFnv1a("Tutorial_Room_001_Step_001_PlayerSelected");
// The narrative pause's pair and the reward prompt are the level events the
// rest of the game hears (the narrative control's lock and resume, the
// reward pickups' collect call): given by value, their labels do not hash to
// them.
constexpr uint32_t kNarrativeBegin = 0x5298aa8fu; // LogicEvent_NarrativeBegin
constexpr uint32_t kNarrativeEnd = 0x9a3482ecu;   // LogicEvent_NarrativeEnd
constexpr uint32_t kRewardPrompt = 0x0bd0c9e4u;   // LogicEvent_RewardPrompt

// Game-wide variables (scope 3) of the room: kRogueVar_Tutorial* of
// LevelVariableKeys.h.

// Tracking lists and locators.
constexpr const char* kListPlayer = "Player";
constexpr const char* kListDummy = "TrainingDummy";
constexpr const char* kListRewards = "RewardsActor";
constexpr const char* kListPointer = "Tutorial_PointerActor";
constexpr const char* kListEnemies = "TutorialRoom1Enemies";
constexpr const char* kLocatorDummy = "TrainingDummy";
constexpr const char* kLocatorDummyNamed = "TrainingDummyNamedQuibbet";
constexpr const char* kLocatorHeroStart = "Tutorial_HeroStart";
constexpr const char* kLocatorSwordA = "Tutorial_Room1_SwordSpawnA";
constexpr const char* kLocatorSwordB = "Tutorial_Room1_SwordSpawnB";
constexpr const char* kLocatorShuriken = "Tutorial_Room1_ShurikenSpawn";
constexpr const char* kLocatorReward = "Tutorial_Room1_RewardSpawn";
constexpr const char* kLocatorPointer = "Tutorial_PointerSpawn";
// What the room spawns.
constexpr const char* kDummyActor = "*TutorialDummy*";
constexpr const char* kSwordActor = "*ThornSoldier_Sword*";
constexpr const char* kShurikenActor = "*ThornSoldier_Shuriken*";
constexpr const char* kSwordProfile = "*Profile_Thornkeep_Sword*";
constexpr const char* kShurikenProfile = "*Profile_Thornkeep_Shuriken*";
constexpr const char* kRewardActor = "*GenericRewardPickup*";
constexpr const char* kRoomReward = "TutorialRoom1Reward";
constexpr int32_t kRewardMode = 6;
// The dummy is reached within this distance of its named locator.
constexpr float kDummyRadius = 3.0f;
// The HUD element the reward screen closes.
constexpr uint32_t kRewardHudElement = 30;

// The heroes' places around the start, in the hero table's order (Zevrakin,
// Yuskavarin, Jexamunde, Praxton, Ulvey Dorsk, Kettlejaw).
struct HeroOffset {
    float mX, mY, mZ;
};
constexpr HeroOffset kHeroOffsets[] = {
    {0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.5f},
    {-1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.5f}, {0.0f, 0.0f, -1.5f},
};

// The response concepts.
constexpr const char* kConceptDummyIntro = "TutorialConcept_DummyIntro";
constexpr const char* kConceptReminders[] = {"TutorialConcept_AttackReminder1", "TutorialConcept_AttackReminder2",
                                             "TutorialConcept_AttackReminder3"};
constexpr const char* kConceptDummyDefeated = "TutorialConcept_DummyDefeated";
constexpr const char* kConceptFightIntro = "TutorialConcept_FightIntro";
constexpr const char* kConceptFightWon = "TutorialConcept_FightWon";
constexpr const char* kConceptPowerTaken = "TutorialConcept_PowerTaken";
constexpr const char* kConceptFollowPointer = "TutorialConcept_FollowPointer";

// The builders of the steps.
void buildStep001(Kiv::Gameplay::CLevelLogic* logic);
void buildStep002(Kiv::Gameplay::CLevelLogic* logic);
void buildStep003(Kiv::Gameplay::CLevelLogic* logic);
void buildStep004(Kiv::Gameplay::CLevelLogic* logic);
void buildStep005(Kiv::Gameplay::CLevelLogic* logic);
void buildStep006(Kiv::Gameplay::CLevelLogic* logic);
void buildStep008(Kiv::Gameplay::CLevelLogic* logic);
void buildStep009(Kiv::Gameplay::CLevelLogic* logic);

void linkDefinitions();
// The steps as linked, in table order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();
// What the room spawns, the scaling profiles it applies and the buffs it
// applies or cancels by name.
std::span<const char* const> spawnedActors();
std::span<const char* const> scalingProfiles();
std::span<const char* const> namedBuffs();

} // namespace TutorialRoom1

// The island exits and the rooftops tutorial's second room: the steps 001
// to 006 (no 002). An exit acts once its room's pointer has spawned: it
// leaps every hero to its own spot by the next island's entry, locks the
// hero's abilities for a moment and starts the next room.
namespace TutorialRoom2 {

constexpr const char* kIslandExits[] = {"Tutorial_Island1_Exit", "Tutorial_Island2_Exit"};
constexpr const char* kExitBuffs[] = {"Buff_Tutorial_Island1_Exit", "Buff_Tutorial_Island2_Exit"};
// What each exit starts: this room, then the third room's first step.
constexpr const char* kExitNext[] = {"Tutorial_Room_002_Step_001", "Tutorial_Room_003_Step_001"};
constexpr const char* kSteps[] = {
    "Tutorial_Room_002_Step_001", "Tutorial_Room_002_Step_003", "Tutorial_Room_002_Step_004",
    "Tutorial_Room_002_Step_005", "Tutorial_Room_002_Step_006",
};
constexpr const char* kLeapAbility = "Vonnel_CinematicLeap";
constexpr const char* kHideIndicator = "Buff_HideHeroIndicator";
constexpr float kHideIndicatorSeconds = 0.8f;
constexpr float kLockOutSeconds = 0.5f;
constexpr const char* kLockOuts[] = {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                                     "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableTool"};
// The entry locator of the island each exit leaps to.
constexpr const char* kLeapLocators[] = {"Tutorial_SecondRoomEntry", "Tutorial_ThirdRoomEntry"};
// Each hero's landing offset (dx, dz) from the entry, per island, in the
// hero table's order (Zevrakin, Yuskavarin, Jexamunde, Praxton, Ulvey
// Dorsk, Kettlejaw).
struct LeapOffset {
    float mX, mZ;
};
constexpr LeapOffset kLeapOffsets[2][6] = {
    {{2.0f, 0.0f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 0.0f}, {4.0f, 0.0f}},
    {{2.0f, 0.0f}, {0.0f, 0.0f}, {-2.0f, 0.0f}, {4.0f, 0.0f}, {-2.0f, 0.0f}, {4.0f, 0.0f}},
};
// The hero's leap target from exit 0 or 1: the entry's ground point plus the
// hero's offset. With the exit buff the entry's x and z are kept in the
// buff, and a missing entry answers what the buff kept (the origin when it
// kept nothing) plus the offset.
Kiv::Math::Vector3 leapTarget(Kiv::Gameplay::CBuff* exitBuff, uint32_t exit, uint32_t hero);

// The room's tracking list, locators and what it spawns.
constexpr const char* kListEnemies = "TutorialRoom2Enemies";
constexpr const char* kLocatorSwords[] = {"Tutorial_Room2_SwordSpawnA", "Tutorial_Room2_SwordSpawnB",
                                          "Tutorial_Room2_SwordSpawnC"};
constexpr const char* kLocatorShurikens[] = {"Tutorial_Room2_ShurikenSpawnA", "Tutorial_Room2_ShurikenSpawnB"};
constexpr const char* kLocatorReward = "Tutorial_Room2_RewardSpawn";
// The second island's exit pointer stands at a spot of its own: the first
// room's pointer spot lies on the first island.
constexpr const char* kLocatorPointer = "Tutorial_Room2_PointerSpawn";
constexpr const char* kCoinActor = "*DragonCoinPickup*";
constexpr const char* kCoinActorBuff = "Buff_Rogue_Rewards_Actor_DragonCoin";
// The coin's collection: the pickup raises it on every level logic in the
// first-time modes.
constexpr uint32_t kCoinCollected = 0xc41565f4u;
// The coin is worth 10 dark coins (statistic 2, set 2, key 0).
constexpr uint32_t kDarkCoinsStat = 2;
constexpr int32_t kDarkCoinsSet = 2;
constexpr int32_t kCoinWorth = 10;

constexpr const char* kConceptIntro = "TutorialConcept_Room2Intro";
constexpr const char* kConceptWon = "TutorialConcept_Room2Won";
constexpr const char* kConceptCoinTaken = "TutorialConcept_CoinTaken";
constexpr const char* kConceptPointer = "TutorialConcept_Room2Pointer";

// "LB_IncPlayerStat": the coin's 10 dark coins for every selected hero's
// player.
Kiv::Gameplay::LevelLogicBlock* addCoinWorth();

void buildIsland1Exit(Kiv::Gameplay::CLevelLogic* logic);
void buildIsland2Exit(Kiv::Gameplay::CLevelLogic* logic);
void buildIsland1ExitBuff(Kiv::Gameplay::CBuff* buff);
void buildIsland2ExitBuff(Kiv::Gameplay::CBuff* buff);
void buildStep001(Kiv::Gameplay::CLevelLogic* logic);
void buildStep003(Kiv::Gameplay::CLevelLogic* logic);
void buildStep004(Kiv::Gameplay::CLevelLogic* logic);
void buildStep005(Kiv::Gameplay::CLevelLogic* logic);
void buildStep006(Kiv::Gameplay::CLevelLogic* logic);

void linkDefinitions();
// The exits and steps as linked (exits first), and the exit buffs.
std::span<const Kiv::Gameplay::DefinitionListNode> links();
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();
// What the room spawns and the buffs it applies or cancels by name.
std::span<const char* const> spawnedActors();
std::span<const char* const> namedBuffs();

} // namespace TutorialRoom2

// The rooftops tutorial's third room and its end: six soldiers, a reward,
// four elite spear soldiers, the villain's arrival and the completion check
// that records the tutorial and hands over to the lair's tutorial.
namespace TutorialRoom3 {

// The room's lists, reward, locators and concepts are known by their keys;
// the names below are ones that hash to them (see HashNames.txt).

constexpr const char* kSteps[] = {
    "Tutorial_Room_003_Step_001", "Tutorial_Room_003_Step_002", "Tutorial_Room_003_Step_003",
    "Tutorial_Room_003_Step_004", "Tutorial_Room_003_Step_005", "Tutorial_Room_003_Step_006",
};
constexpr const char* kCompletionCheck = "Tutorial_Rooftops_CompletionCheck";
constexpr const char* kBuffLightningStrike = "Buff_Tutorial_LightningStrike";
constexpr const char* kBuffZap = "Buff_Tutorial_Zap_Effect";
constexpr const char* kBuffTeleport = "Buff_Tutorial_TeleportToEnd";
constexpr const char* kBuffColorUniform = "Buff_Tutorial_ThornKeep_ColorUniform";

constexpr const char* kListEnemies = "TutorialRoom3Enemies_fieosB";
constexpr const char* kListElite = "EnemyWave_004";
constexpr const char* kRoomReward = "TutorialRoom3Reward_OPYN6B";
constexpr const char* kLocatorShurikens[] = {"Tutorial_Room3_ShurikenSpawnA_Sr2KLE", "Tutorial_Room3_ShurikenSpawnB_WIg8WP",
                                             "Tutorial_Room3_ShurikenSpawnC_g6OCRI"};
constexpr const char* kLocatorSwords[] = {"Tutorial_Room3_SwordSpawnA_9ILEmC", "Tutorial_Room3_SwordSpawnB_498BCA",
                                          "Tutorial_Room3_SwordSpawnC_2C7IEI"};
constexpr const char* kLocatorReward = "Tutorial_Room3_RewardSpawn_mQFc7D";
constexpr const char* kLocatorSpears[] = {"Tutorial_Room3_SpearSpawnA_O3Fz7E", "Tutorial_Room3_SpearSpawnB_DlJITG",
                                          "Tutorial_Room3_SpearSpawnC_JCI0SE", "Tutorial_Room3_SpearSpawnD_GusSaA"};
constexpr const char* kLocatorCineSpears[] = {"Tutorial_Room3_CineSpearA_nwn3YW", "Tutorial_Room3_CineSpearB_hkzpvC",
                                              "Tutorial_Room3_CineSpearC_sVxMcG", "Tutorial_Room3_CineSpearD_jl9pIB"};
constexpr uint32_t kCineSwordCount = 15;
constexpr const char* kLocatorCineSwords[kCineSwordCount] = {
    "Tutorial_Room3_CineSword01_2GHg9N", "Tutorial_Room3_CineSword02_gNgX1F", "Tutorial_Room3_CineSword03_rcNHOA",
    "Tutorial_Room3_CineSword04_eDp0ZF", "Tutorial_Room3_CineSword05_1sU5DA", "Tutorial_Room3_CineSword06_T0o4JD",
    "Tutorial_Room3_CineSword07_vLiZiC", "Tutorial_Room3_CineSword08_9x8rbT", "Tutorial_Room3_CineSword09_LDRhxE",
    "Tutorial_Room3_CineSword10_45puJA", "Tutorial_Room3_CineSword11_s3MqiH", "Tutorial_Room3_CineSword12_QZID4I",
    "Tutorial_Room3_CineSword13_wfUfVC", "Tutorial_Room3_CineSword14_dHHWjB", "Tutorial_Room3_CineSword15_FiSvFA",
};
constexpr const char* kLocatorCineBoss = "Tutorial_Room3_CineBoss_thI1zB";

constexpr const char* kSpearActor = "*ThornSoldier_Spear*";
constexpr const char* kVillainActor = "*Morthane*";
constexpr const char* kPortalActor = "*GenericActor*";
constexpr const char* kSpearProfile = "*Profile_Thornkeep_Spear*";
constexpr const char* kBossMusic = "RogueMusic_Tutorial_Rooftops_Boss";
constexpr const char* kLairTutorialMode = "*GameMode_HomeLair_Tutorial*";
// The palettes of the cinematic's soldiers (override slot 0).
constexpr float kSpearPalette = 9.0f;
constexpr float kSwordPalette = 7.0f;
// The exit portal's type number (override slot 3 of the portal buff).
constexpr int32_t kExitPortalType = 18;
constexpr float kZapSeconds = 1.0f;
constexpr float kTeleportSeconds = 0.8f;
constexpr float kTeleportQueueDelay = 0.2f;
// HUD elements: the play elements hidden for the reward's talk and shown
// for the fight, and every element.
constexpr int32_t kPlayHud[] = {4, 2, 3, 5, 1};
constexpr int32_t kEveryHudElement = 41;
constexpr uint32_t kRewardHudElement = 30;
// The level event that ends the room (its name's hash).
constexpr uint32_t kChapterComplete = Kiv::Base::hashFnv1a("LogicEvent_OnChapterComplete");

constexpr const char* kConceptStart = "TutorialConcept_Room3Start_Cq8miE";
constexpr const char* kConceptSoldiersDefeated = "TutorialConcept_Room3SoldiersDefeated_xDS6KC";
constexpr const char* kConceptRewardTaken = "TutorialConcept_Room3RewardTaken_oeh8oN";
constexpr const char* kConceptEliteIntro = "TutorialConcept_Room3EliteIntro_d9WhnA";
constexpr const char* kConceptEliteTalk[] = {"TutorialConcept_Room3EliteTalk1_SvJCwB", "TutorialConcept_Room3EliteTalk2_Hdb9bE",
                                             "TutorialConcept_Room3EliteTalk3_hXiOnC"};
constexpr const char* kConceptCinematicTalk = "TutorialConcept_Room3CinematicTalk_AO1TYA";
constexpr const char* kConceptCinematicEnd = "TutorialConcept_Room3CinematicEnd_n42hyG";

// The keys the names stand for.
static_assert(Kiv::Base::hashFnv1a(kListEnemies) == 0xa660f50cu);
static_assert(Kiv::Base::hashFnv1a(kRoomReward) == 0x4188fb17u);
static_assert(Kiv::Base::hashFnv1a(kLocatorShurikens[0]) == 0xe7cc0568u);
static_assert(Kiv::Base::hashFnv1a(kLocatorShurikens[1]) == 0x402c6caeu);
static_assert(Kiv::Base::hashFnv1a(kLocatorShurikens[2]) == 0x412c6e41u);
static_assert(Kiv::Base::hashFnv1a(kLocatorSwords[0]) == 0x422c6fd4u);
static_assert(Kiv::Base::hashFnv1a(kLocatorSwords[1]) == 0x432c7167u);
static_assert(Kiv::Base::hashFnv1a(kLocatorSwords[2]) == 0x442c72fau);
static_assert(Kiv::Base::hashFnv1a(kLocatorReward) == 0xa02d9794u);
static_assert(Kiv::Base::hashFnv1a(kLocatorSpears[0]) == 0x3a192247u);
static_assert(Kiv::Base::hashFnv1a(kLocatorSpears[1]) == 0x3b1923dau);
static_assert(Kiv::Base::hashFnv1a(kLocatorSpears[2]) == 0x3c19256du);
static_assert(Kiv::Base::hashFnv1a(kLocatorSpears[3]) == 0x35191a68u);
static_assert(Kiv::Base::hashFnv1a(kLocatorCineSpears[0]) == 0x4d993749u);
static_assert(Kiv::Base::hashFnv1a(kLocatorCineSpears[1]) == 0x3421cdaeu);
static_assert(Kiv::Base::hashFnv1a(kLocatorCineSpears[2]) == 0xbccbb7fbu);
static_assert(Kiv::Base::hashFnv1a(kLocatorCineSpears[3]) == 0x1e6190f0u);
static_assert(Kiv::Base::hashFnv1a(kLocatorCineBoss) == 0xd3b7aa38u);
constexpr uint32_t kCineSwordKeys[kCineSwordCount] = {
    0x41376f72u, 0x34ddc5ddu, 0x9ee717b0u, 0x051bc7bbu, 0xd4e43f6eu, 0x16e14409u, 0x16a7d75cu, 0x96b414b7u,
    0x8add2caau, 0x2508d4a8u, 0xafc2ce75u, 0x563d878au, 0xab71f397u, 0x64252954u, 0x924df6c1u,
};
constexpr bool cineSwordsHashToTheirKeys()
{
    for (uint32_t i = 0; i < kCineSwordCount; ++i)
        if (Kiv::Base::hashFnv1a(kLocatorCineSwords[i]) != kCineSwordKeys[i])
            return false;
    return true;
}
static_assert(cineSwordsHashToTheirKeys());
static_assert(Kiv::Base::hashFnv1a(kConceptStart) == 0xf398924eu);
static_assert(Kiv::Base::hashFnv1a(kConceptSoldiersDefeated) == 0xcf41a4b3u);
static_assert(Kiv::Base::hashFnv1a(kConceptRewardTaken) == 0xd4a16578u);
static_assert(Kiv::Base::hashFnv1a(kConceptEliteIntro) == 0xd5a1670bu);
static_assert(Kiv::Base::hashFnv1a(kConceptEliteTalk[0]) == 0xa13e322cu);
static_assert(Kiv::Base::hashFnv1a(kConceptEliteTalk[1]) == 0xe164c7dcu);
static_assert(Kiv::Base::hashFnv1a(kConceptEliteTalk[2]) == 0x09f8a38eu);
static_assert(Kiv::Base::hashFnv1a(kConceptCinematicTalk) == 0xd2a3a0e9u);
static_assert(Kiv::Base::hashFnv1a(kConceptCinematicEnd) == 0x9cbdab19u);

void buildStep001(Kiv::Gameplay::CLevelLogic* logic);
void buildStep002(Kiv::Gameplay::CLevelLogic* logic);
void buildStep003(Kiv::Gameplay::CLevelLogic* logic);
void buildStep004(Kiv::Gameplay::CLevelLogic* logic);
void buildStep005(Kiv::Gameplay::CLevelLogic* logic);
void buildStep006(Kiv::Gameplay::CLevelLogic* logic);
void buildCompletionCheck(Kiv::Gameplay::CLevelLogic* logic);
void buildLightningStrike(Kiv::Gameplay::CBuff* buff);
void buildZapEffect(Kiv::Gameplay::CBuff* buff);
void buildTeleportToEnd(Kiv::Gameplay::CBuff* buff);
void buildColorUniform(Kiv::Gameplay::CBuff* buff);

void linkDefinitions();
// The steps and the completion check as linked, and the room's buffs.
std::span<const Kiv::Gameplay::DefinitionListNode> links();
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();
// What the room spawns and the buffs it applies or cancels by name.
std::span<const char* const> spawnedActors();
std::span<const char* const> namedBuffs();

} // namespace TutorialRoom3

namespace TutorialUnit {

// The builders of the unit's definitions.
void buildEndLock(Kiv::Gameplay::CBuff* buff);
void buildPrepSpecial(Kiv::Gameplay::CBuff* buff);
void buildPrepTool(Kiv::Gameplay::CBuff* buff);
void buildFadeScreen(Kiv::Gameplay::CBuff* buff);
void buildTracker(Kiv::Gameplay::CBuff* buff);
void buildPing(Kiv::Gameplay::CBuff* buff);
void buildAstralSpawn(Kiv::Gameplay::CAbility* ability);
void buildAstralIdle(Kiv::Gameplay::CAbility* ability);

// Links the unit's definitions (its static initialiser does; a second call
// links nothing).
void linkDefinitions();
// The unit's tables as linked.
struct Links {
    std::span<const Kiv::Gameplay::BuffDefinitionRecord> mBuffs;
    std::span<const Kiv::Gameplay::AbilityDefinitionRecord> mAbilities;
};
Links links();

} // namespace TutorialUnit

} // namespace Kiv::Solvane
