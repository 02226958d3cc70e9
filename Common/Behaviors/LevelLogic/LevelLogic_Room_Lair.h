#pragma once
// "HomeLair_LairSetup": the home lair's own level logic, living for the
// whole stay. On its start it furnishes the lair (the three upgrade
// stations, the statistics viewer, the hero-swap station on the authority,
// the two exit portals, the training dummies and the dojo); once a player
// exists it spawns the lair's story character and the invisible interactor,
// once per visit. It relays the extra tutorial the upgrade and artifact
// screens report, keeps every hero alive and in play (a hero who dies is
// back 0.1 s later; five times a second dead heroes, and players' actors
// that never came into play, are brought back where they stand), and
// leaves the lair for the side hub or for a new run.
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>

namespace Kiv::Gameplay {
class LevelLogicBlock;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::LairSetup {

constexpr const char* kDefinitionName = "HomeLair_LairSetup";
static_assert(Kiv::Base::hashFnv1a("HomeLair_LairSetup") == 0xF04D083Cu);
// The safety net's period and the pause before each respawn, in seconds.
constexpr float kCheckInterval = 0.2f;
constexpr float kRespawnDelay = 0.1f;
// The waits before the heroes' fade-out and before the switch, in seconds.
constexpr float kLeaveDelay = 0.5f;
constexpr float kFadeDelay = 0.2f;
constexpr float kArtifactStepDelay = 1.0f;

// Game-wide variables (scope 3), given by value: their labels hash otherwise.
constexpr uint32_t kScriptVar_FlowStarted = 0xF593EEE7u;
constexpr uint32_t kScriptVar_LairEntered = 0x4EECA605u;
constexpr uint32_t kScriptVar_ExtraTutorial_ArtifactActive = 0x2C2D4FB3u;
// The logic's own variable (scope 0).
constexpr uint32_t kScriptVar_Lair_NPCsSpawned = 0x8885BDDAu;

// Level events.
constexpr uint32_t LogicEvent_OnAdditionalTutorialStep = 0xB0420A9Du;
constexpr uint32_t LogicEvent_OnEnterSubLair = 0x2E21D866u;
constexpr uint32_t LogicEvent_OnChapterComplete = Kiv::Base::hashFnv1a("LogicEvent_OnChapterComplete");
// Buff events: to the stations, and to the heroes before the lair is left.
constexpr uint32_t BuffEvent_OnAdditionalTutorialComplete =
    Kiv::Base::hashFnv1a("BuffEvent_OnAdditionalTutorialComplete");
constexpr uint32_t BuffEvent_TransitionFadeOut = 0x32F928A8u;

// Locators of the furniture (the names live in the level data).
constexpr uint32_t kCombatStationSpot = 0x5663DB23u;
constexpr uint32_t kFortuneStationSpot = 0x6B91B840u;
constexpr uint32_t kArtifactStationSpot = 0xB0444DCDu;
constexpr uint32_t kStatViewerSpot = 0xF59FF6FFu;
constexpr uint32_t kSwapStationSpot = 0x2E1D3AADu;
constexpr uint32_t kRunPortalSpot = 0x38162377u;
constexpr uint32_t kSubLairPortalSpot = 0x00A87EBDu;
constexpr uint32_t kDojoSpot = 0x0DC5A273u;
constexpr const char* kDummyGroup = "TrainingDummy";
constexpr const char* kStoryCharacterSpot = "origin";

// What the set-up spawns.
constexpr const char* kCombatStation = "*PermaUpgradeActor_Combat*";
constexpr const char* kFortuneStation = "*PermaUpgradeActor_Fortune*";
constexpr const char* kArtifactStation = "*PermaUpgradeActor_Artifact*";
constexpr const char* kStatViewer = "*GenericLifetimeStatViewerActor*";
constexpr const char* kSwapStation = "*GenericSwapLocalPlayerActor*";
constexpr const char* kPortal = "*GenericActor_Portal*";
constexpr const char* kDummy = "*Dummy*";
constexpr const char* kDojo = "*GenericActor_Dojo*";
constexpr const char* kInteractor = "*Threnkel_Invisible_Interactor*";
// Where the interactor stands.
constexpr float kInteractorPosition[3] = {-7.0f, 0.05f, 23.0f};

// The portals: the run portal (type 13, into the run's entry) and the side
// hub's (type 19).
constexpr int32_t kRunPortalType = 13;
constexpr int32_t kSubLairPortalType = 19;
constexpr const char* kRunPortalEntry = "Lair_Entry_Room_Entry";

// Tracking lists and the name the portals and the dojo are spawned under.
constexpr const char* kListStations = "HomeLairUpgradeActors";
constexpr const char* kCleanable = "Rogue_CleanableTraversalObject";

// The source tag of the interactor's intangibility: the tag of this
// definition's node 2, block 5.
constexpr uint32_t kInteractorIntangibleTag = Kiv::Base::hashFnv1a("HomeLair_LairSetup:2.5");

// Where the lair leads.
constexpr const char* kSubLairMode = "*GameMode_SubLair_Base*";
constexpr const char* kRunMode = "*GameMode_Rogue_Sewers*";
// "runs_started", counted once per hero's player when a run starts.
constexpr uint32_t kStatRunsStarted = 10;

// "LB_SpawnActor" of the definition at the locator (by hash), the new actor
// joining the selection and, when named, recorded under the name: how the
// lair and the side hub furnish their rooms.
Kiv::Gameplay::LevelLogicBlock* spawnAt(uint32_t archetype, const char* definition, uint32_t locator,
                                        const char* instanceName = nullptr);

} // namespace Kiv::Solvane::LairSetup
