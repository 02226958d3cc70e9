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
