#pragma once
// "HomeLair_RuleSet": rules the home lair for as long as the players stay.
// On its start it resets the visit's game-wide variables and furnishes the
// lair ("HomeLair_LairSetup"), at once or, when the front end deferred the
// furnishing, on the first hero arrival after the lair tutorial has set the
// flow going. It plays the lair music to every player on each arrival, runs
// the welcome chain (two lines relayed by level events, then the artifacts'
// interactions and the bonus artifacts, one line per owned welcome artifact
// and per lair stage, the dreamer's gift, the zone announcement and the
// event the extra tutorial waits for), swaps the local player's hero when
// another hero's skin is picked, keeps the artifact station's radar in step
// with the unseen artifacts, and tidies up when a player leaves (sending
// everybody away when the host does).
#include "Common/Helpers/Artifacts.h"
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::LairRuleSet {

constexpr const char* kDefinitionName = "HomeLair_RuleSet";

// Level events of the welcome chain and of the radar.
constexpr uint32_t LogicEvent_LairWelcomeStep1Done = 0xFEC43151u;
constexpr uint32_t LogicEvent_LairWelcomeStep2Done = 0xCC26769Cu;
constexpr uint32_t LogicEvent_LairWelcomeStep3Done = 0x6FA1594Fu;
constexpr uint32_t LogicEvent_OnLairWelcomeDone = 0x94111CE2u;
constexpr uint32_t LogicEvent_OnUnseenArtifacts = 0x2FA4DFABu;
constexpr uint32_t LogicEvent_OnKettlejawZorvaInteraction = 0x70D0E758u;

// The welcome's lines: the second and third steps, the stage lines and the
// line every welcome ends with.
constexpr uint32_t kConceptWelcomeStep2 = 0x983D682Du;
constexpr uint32_t kConceptWelcomeStep3 = 0xEE5B0DB0u;
constexpr uint32_t kConceptStage1 = 0x09C3DC7Fu;
constexpr uint32_t kConceptStage2 = 0xC3C5F2A4u;
constexpr uint32_t kConceptWelcomeEnd = 0xC6084D50u;

// Profile bits the first welcome step clears, in order; the radar's bit and
// the bit the Kettlejaw interaction leaves.
constexpr int32_t kWelcomeClearedBits[] = {17, 33, 34, 35, 37, 41, 36};
constexpr int32_t kRadarBit = 38;
constexpr int32_t kKettlejawBit = 39;

// The HUD element whose closing clears the radar, the stations' radar
// event and the lair's tracking lists.
constexpr int32_t kArtifactsHudElement = 25;
constexpr uint32_t BuffEvent_ReloadArtifactStationRadar = Kiv::Base::hashFnv1a("ReloadArtifactStationRadar");
constexpr const char* kListStagedHeroes = "HomeLairVonnelNPCs";
constexpr const char* kListStations = "HomeLairUpgradeActors";

constexpr const char* kMusicTrack = "track_homelair_main";
constexpr const char* kZoneAnnouncement = "ZoneEntry_HomeLair";
constexpr float kAnnouncementPause = 0.1f;
constexpr const char* kAstralMentor = "*Ostravel_Astral*";

// The welcome's artifacts, in order: the artifact (its id from the game's
// artifact table), the interaction it offers and its welcome line (0: none).
struct WelcomeArtifact {
    uint32_t mSymbol;
    uint32_t mInteraction;
    uint32_t mConcept;
};
constexpr WelcomeArtifact kWelcomeArtifacts[] = {
    {ArtifactSymbols::kQuellsynIdCard, 0x30C5A99Fu, 0xCB044A83u},
    {ArtifactSymbols::kAstralCharm, 0x0A5C45DCu, 0x233C7FF4u},
    {ArtifactSymbols::kQuarrelite, 0x56DA6635u, 0xD865A0DEu},
    {ArtifactSymbols::kHeartOfOskel, 0x15D5599Fu, 0xF0287ABAu},
    {ArtifactSymbols::kInsulatedPizzaBox, 0xC50B5E1Fu, 0xCB47AEF4u},
    {ArtifactSymbols::kWarhuskFuzzyDice, 0x9E643CC0u, 0u},
};

// The bonus artifacts: the group (granted together, keyed by its first,
// the Mysterious Gofu) and the Cybernetics, granted on their own.
constexpr uint32_t kBonusGroup[] = {
    ArtifactSymbols::kMysteriousGofu, ArtifactSymbols::kClanTarvikSeal, ArtifactSymbols::kCrackedStasisBeacon,
    ArtifactSymbols::kMarrowinCup,    ArtifactSymbols::kGiantTuskFragment,
};
constexpr uint32_t kBonusSingle = ArtifactSymbols::kCybernetics;

// The heroes a pick on the character selection swaps to: the skin event,
// the hero's symbol and its greeting.
struct SkinSwap {
    const char* mSkinEvent;
    uint32_t mHeroSymbol;
    uint32_t mGreeting;
};
constexpr SkinSwap kSkinSwaps[] = {
    {"Skin_Hero_Yuskavarin", Kiv::Base::hashFnv1a("*Yuskavarin*"), 0x64B31F87u},
    {"Skin_Hero_Zevrakin", Kiv::Base::hashFnv1a("*Zevrakin*"), 0x267928FFu},
    {"Skin_Hero_Praxton", Kiv::Base::hashFnv1a("*Praxton*"), 0x7A949364u},
    {"Skin_Hero_Jexamunde", Kiv::Base::hashFnv1a("*Jexamunde*"), 0xDEEFEA6Eu},
    {"Skin_Hero_UlveyDorsk", 0xC94D7A6Eu, 0xA6798638u},
    {"Skin_Hero_Kettlejaw", 0x6862F2B7u, 0x2FA134B0u},
};

// "LB_Callback" routines of the welcome's end (each returns 1):
// every welcome artifact the host does not own but has unlocked offers its
// interaction again on the level's response manager (logged errors, and
// nothing done, without the host's actor, the level or the manager);
uint32_t reinstateArtifactInteractions(Kiv::Gameplay::LevelLogicRunContext& context);
// every player who owns at least one symbol gets the bonus group unless he
// owns its first artifact, and the single bonus unless he owns it.
uint32_t grantBonusArtifacts(Kiv::Gameplay::LevelLogicRunContext& context);

} // namespace Kiv::Solvane::LairRuleSet

namespace Kiv::Solvane::RunState {
// "LB_Callback" routine: a fresh run's values go into the game-wide run
// variables (chapter, room sequence, room state, weather, lightning,
// challenge, shimmering, deaths, lives); the saved profile is untouched.
uint32_t resetRunVariables(Kiv::Gameplay::LevelLogicRunContext& context);
} // namespace Kiv::Solvane::RunState
