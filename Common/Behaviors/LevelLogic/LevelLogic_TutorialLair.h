#pragma once
// The home lair's tutorial: the first visit of the lair after the rooftops,
// eight chained steps from the hero's arrival through the mentor's astral
// form, the healing, the dragon-coin toss and the permanent-upgrade screen
// to the unlocked lair and the first run; with the coin toss's buffs,
// ability and shot, and the script helpers its blocks call.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class BuildingBlockList;
class CAbility;
class CBuff;
class CLevelLogic;
class CShot;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace TutorialScript {

// The lair's idle heroes, for "LB_BehaviorList": the lair's characters of
// the last call go, then every one of the four heroes no player plays
// stands idle at his own spot (marked a lair character, his plaque
// hidden). Built in the open scratch scope.
Kiv::Gameplay::BuildingBlockList lairIdleHeroesList();

// The mentor's astral form: the bearers of "Buff_Ostravel" (a selection
// filter).
void mentorFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace TutorialScript

namespace TutorialLair {

constexpr const char* kSteps[] = {
    "Tutorial_HomeLair_001_Step_001", "Tutorial_HomeLair_001_Step_002", "Tutorial_HomeLair_001_Step_003",
    "Tutorial_HomeLair_001_Step_004", "Tutorial_HomeLair_001_Step_005", "Tutorial_HomeLair_001_Step_006",
    "Tutorial_HomeLair_001_Step_007", "Tutorial_HomeLair_001_Step_008",
};
constexpr uint32_t kStepCount = 8;

constexpr const char* kBuffHeal = "Buff_Tutorial_HealEffect";
constexpr const char* kBuffShootCoin = "Buff_Tutorial_ShootDragonCoin";
constexpr const char* kAbilityShootCoin = "Ability_Tutorial_ShootDragonCoin";
// The toss's entry in the game data: no hero's set lists it; the toss gives
// it to the hero it queues it on (one who holds it already keeps his).
constexpr const char* kAbilityShootCoinEntry = "Zevrakin_Entry_Ability_Tutorial_ShootDragonCoin";
// A shot definition despite its prefix.
constexpr const char* kShotCoin = "Buff_Tutorial_ShootDragonCoin_Shot";
constexpr const char* kBuffCoinReceived = "Buff_Tutorial_DragonCoinReceived";

// Tracking lists and locators by name.
constexpr const char* kListPlayer = "Player";
constexpr const char* kListMentor = "Ostravel";
constexpr const char* kListPortal = "TutorialHomeLairPortal";
constexpr const char* kLocatorMentor = "AstralOstravel";
constexpr const char* kLocatorDummies = "TrainingDummy";
constexpr const char* kLocatorStoryCharacter = "origin";
constexpr const char* kPortalEntry = "Lair_Entry_Room_Entry";
constexpr const char* kEventPlayerSelected = "Tutorial_HomeLair_Room_001_Step_001_PlayerSelected";
constexpr const char* kAnalyticsChapter = "tutorial_lair";

// The lair's spots, by their keys.
constexpr uint32_t kSpotZevrakin = 0x55df06c3u;
constexpr uint32_t kSpotYuskavarin = 0x5c987ad9u;
constexpr uint32_t kSpotPraxton = 0x213ab4c4u;
constexpr uint32_t kSpotJexamunde = 0xb6f0f8fdu;
constexpr uint32_t kSpotIlvra = 0xecb22c9du;
constexpr uint32_t kSpotDojo = 0x0dc5a273u;
constexpr uint32_t kSpotPortal = 0x38162377u;
constexpr uint32_t kSpotUpgrade = 0x5663db23u;

// The lines, by the names that hash to their keys (see HashNames.txt).
constexpr const char* kConceptArrival[] = {"TutorialConcept_LairArrival1_X1tgEo", "TutorialConcept_LairArrival2_BDVcyh",
                                           "TutorialConcept_LairArrival3_shtb9m"};
constexpr const char* kConceptMentorAppears = "TutorialConcept_LairMentorAppears_rYfaQJ";
constexpr const char* kConceptMentorReached = "TutorialConcept_LairMentorReached_zHkdd7";
constexpr const char* kConceptHealed = "TutorialConcept_LairHealed_Qdhgw4";
constexpr const char* kConceptDragonCoin = "TutorialConcept_LairDragonCoin_bx9cbm";
constexpr const char* kConceptUpgradeDone = "TutorialConcept_LairUpgradeDone_r6tj3k";
constexpr const char* kConceptMentorLeaves = "TutorialConcept_LairMentorLeaves_hV3dfu";
static_assert(Kiv::Base::hashFnv1a(kConceptArrival[0]) == 0xe99474b1u);
static_assert(Kiv::Base::hashFnv1a(kConceptArrival[1]) == 0x62029f4cu);
static_assert(Kiv::Base::hashFnv1a(kConceptArrival[2]) == 0xd1a39f56u);
static_assert(Kiv::Base::hashFnv1a(kConceptMentorAppears) == 0xd0a39dc3u);
static_assert(Kiv::Base::hashFnv1a(kConceptMentorReached) == 0xcfa39c30u);
static_assert(Kiv::Base::hashFnv1a(kConceptHealed) == 0xd6a3a735u);
static_assert(Kiv::Base::hashFnv1a(kConceptDragonCoin) == 0xd5a3a5a2u);
static_assert(Kiv::Base::hashFnv1a(kConceptUpgradeDone) == 0xd4a3a40fu);
static_assert(Kiv::Base::hashFnv1a(kConceptMentorLeaves) == 0xd3a3a27cu);

// The four heroes of the lair: symbol, spot, idle double, swap event and
// the line of a swap to him.
struct LairHero {
    const char* mSymbol;
    uint32_t mSpot;
    const char* mIdle;
    const char* mSwapEvent;
    const char* mSwapConcept;
};
constexpr LairHero kZevrakin{"*Zevrakin*", kSpotZevrakin, "*Zevrakin_TutorialIdle*", "Skin_Hero_Zevrakin",
                             "TutorialConcept_LairSwapZevrakin_384eLE"};
constexpr LairHero kYuskavarin{"*Yuskavarin*", kSpotYuskavarin, "*Yuskavarin_TutorialIdle*", "Skin_Hero_Yuskavarin",
                               "TutorialConcept_LairSwapYuskavarin_Rw8bjm"};
constexpr LairHero kPraxton{"*Praxton*", kSpotPraxton, "*Praxton_TutorialIdle*", "Skin_Hero_Praxton",
                            "TutorialConcept_LairSwapPraxton_bvqew7"};
constexpr LairHero kJexamunde{"*Jexamunde*", kSpotJexamunde, "*Jexamunde_TutorialIdle*", "Skin_Hero_Jexamunde",
                              "TutorialConcept_LairSwapJexamunde_zcKeKK"};
static_assert(Kiv::Base::hashFnv1a(kZevrakin.mSwapConcept) == 0x267928ffu);
static_assert(Kiv::Base::hashFnv1a(kYuskavarin.mSwapConcept) == 0x64b31f87u);
static_assert(Kiv::Base::hashFnv1a(kPraxton.mSwapConcept) == 0x7a949364u);
static_assert(Kiv::Base::hashFnv1a(kJexamunde.mSwapConcept) == 0xdeefea6eu);

// HUD elements: every element, the move stick, the mentor's pointer, the
// permanent-upgrade screen, and what the unlocked lair shows in order.
constexpr int32_t kEveryHudElement = 41;
constexpr int32_t kHudMove = 1;
constexpr int32_t kHudPointer = 22;
constexpr uint32_t kHudUpgradeScreen = 23;
constexpr int32_t kUnlockedHud[] = {1, 4, 2, 3, 5};
constexpr int32_t kChapter = 7;
constexpr float kMentorRadius = 4.0f;
constexpr float kSelectedPollSeconds = 0.1f;
// The run portal's type number and the first run's mode.
constexpr int32_t kRunPortalType = 13;
constexpr const char* kFirstRunMode = "*GameMode_Rogue_Sewers*";
// Profile statistics: "runs_started" and "clears" (under the tutorial key).
constexpr uint32_t kStatRunsStarted = 10;
constexpr uint32_t kStatClears = 11;
constexpr const char* kTutorialClearKey = "*Tutorial*";

// The coin's flight.
constexpr float kCoinFlightSeconds = 0.7f;
constexpr float kCoinSpeed = 0.2f;
constexpr float kCoinLifetime = 1.0f;

void buildStep001(Kiv::Gameplay::CLevelLogic* logic);
void buildStep002(Kiv::Gameplay::CLevelLogic* logic);
void buildStep003(Kiv::Gameplay::CLevelLogic* logic);
void buildStep004(Kiv::Gameplay::CLevelLogic* logic);
void buildStep005(Kiv::Gameplay::CLevelLogic* logic);
void buildStep006(Kiv::Gameplay::CLevelLogic* logic);
void buildStep007(Kiv::Gameplay::CLevelLogic* logic);
void buildStep008(Kiv::Gameplay::CLevelLogic* logic);
void buildHealEffect(Kiv::Gameplay::CBuff* buff);
void buildShootCoin(Kiv::Gameplay::CBuff* buff);
void buildCoinReceived(Kiv::Gameplay::CBuff* buff);
void buildShootCoinAbility(Kiv::Gameplay::CAbility* ability);
void buildCoinShot(Kiv::Gameplay::CShot* shot, void* presentation);

void linkDefinitions();
std::span<const Kiv::Gameplay::DefinitionListNode> links();
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();
// What the tutorial spawns and the buffs it applies or cancels by name.
std::span<const char* const> spawnedActors();
std::span<const char* const> namedBuffs();

} // namespace TutorialLair

} // namespace Kiv::Solvane
