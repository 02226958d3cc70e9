#pragma once
// The home lair's characters and the heroes' arrival. Every hero who becomes
// ready in the lair is counted, given the player's permanent progression,
// brought into play at that hero's own spot and welcomed (the first arrival
// of a visit starts the welcome chain); once the chain has run the lair may
// start one step of the extra tutorial. The characters no player plays are
// the lair's NPCs: on every arrival they are destroyed and placed again from
// the NPC manifest's layouts ("HomeLair_RuleSet_ActorSpawn"), or, for a
// narrative visit, staged as standing heroes at fixed spots
// ("HomeLair_RuleSet_ActorSpawn_NarrativeScene", the staging list).
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Gameplay {
class BlockCondition;
class CLevelLogic;
class LevelLogicBlock;
}

namespace Kiv::Solvane::RogueSteps {
struct StepList;
}

namespace Kiv::Solvane::LairHelpers {

// Game-wide variables (scope 3), given by value: their labels hash otherwise.
// The heroes present is the run's player count.
constexpr uint32_t kScriptVar_HeroesPresent = RogueVar_CurrentPlayerCount;
constexpr uint32_t kScriptVar_LairWelcomePending = 0xF789C4B3u;
constexpr uint32_t kScriptVar_ExtraTutorial_SecondDragonActive = 0x62021127u;
constexpr uint32_t kScriptVar_ExtraTutorial_DreamerActive = 0x2E549377u;
constexpr uint32_t kScriptVar_ExtraTutorial_ArtifactActive = 0x2C2D4FB3u;
constexpr uint32_t kScriptVar_Lair_FamilySceneStaged = 0xFB94D6A0u;
// Raised by the lair's rule set once the welcome chain has run.
constexpr uint32_t LogicEvent_OnLairWelcomeDone = 0x94111CE2u;
// The welcome's first line.
constexpr uint32_t kWelcomeConcept = 0xFFBF32BAu;

// The heroes' own spots in the lair (locator hashes).
constexpr uint32_t kZevrakinSpot = 0xAC97E455u;
constexpr uint32_t kPraxtonSpot = 0x636861FAu;
constexpr uint32_t kYuskavarinSpot = 0x3E8FF9DDu;
constexpr uint32_t kJexamundeSpot = 0x56CC0480u;
constexpr uint32_t kFifthHeroSpot = 0x0AB87E36u;
constexpr uint32_t kSixthHeroSpot = 0x0AB87E36u;
// The second symbols that count as the same hero.
constexpr uint32_t kZevrakinAltSymbol = 0x92112FDEu;
constexpr uint32_t kPraxtonAltSymbol = 0x417194EDu;
constexpr uint32_t kYuskavarinAltSymbol = 0x32362804u;
constexpr uint32_t kJexamundeAltSymbol = 0x081AF740u;
constexpr uint32_t kFifthHeroAltSymbol = 0xA725ACF4u;
constexpr uint32_t kSixthHeroSymbol = 0x6862F2B7u;
constexpr uint32_t kSixthHeroAltSymbol = 0xC7337235u;

// Appends to the level logic the arrival node (on a hero becoming ready)
// and the extra-tutorial node (on the welcome chain's end). The spots are
// those of the first, third, fourth, second, fifth and sixth heroes.
void addArrivalNodes(Kiv::Gameplay::CLevelLogic* logic, uint32_t zevrakinSpot, uint32_t praxtonSpot,
                     uint32_t jexamundeSpot, uint32_t yuskavarinSpot, uint32_t fifthSpot, uint32_t sixthSpot);

// Appends a hero swap (its list, "SWAP" or "SWAP LOCAL", as one behaviour
// list), then counts the hero it brings in among the heroes present, gives
// him the player's saved progression and brings him into play where he
// stands. The swap lowers the count for the hero it removes, and the new
// hero becomes the player's actor without a hero-ready, so no arrival does
// any of that: a lone hero who swapped stays one hero present, plays with
// the player's upgrades and statistics (which the departure counts on and
// saves), and can move and fight.
void appendCountedSwap(RogueSteps::StepList& steps, Kiv::Gameplay::BuildingBlockList&& swap);

// The protection buffs' source tags: "<owner>:<index>", counted over the
// list being built.
struct Tags {
    const char* mpOwner;
    uint32_t mNext = 0;
    uint32_t take();
};
// "LB_ApplyBuff" of the buff on the selection with the source tag.
Kiv::Gameplay::LevelLogicBlock* applyTagged(const char* buff, uint32_t tag);
// "LB_SpawnActor" of a lair character (the NPC archetype) at the spot (a
// locator hash), the new actor joining the selection.
Kiv::Gameplay::LevelLogicBlock* spawnCharacterAt(const char* definition, uint32_t spot);
// A condition answered by a plain test of the game's state.
Kiv::Gameplay::BlockCondition* holdsTrue(bool (*test)());

// The NPC manifest, its archetype and the lair's NPC buffs.
constexpr const char* kManifest = "*LairNpcManifest*";
constexpr uint32_t kNpcArchetype = 0x6D6C42C9u;
constexpr const char* kFifthHeroKey = "*UlveyDorsk*";
constexpr const char* kFifthHeroIdle = "UlveyDorsk_IdleAnim";

// The spawn list of one layout of the character (its symbol's hash), drawn
// from the seeded generator; empty, with one Warning naming the key, when the
// manifest lacks the entry or the entry has no layouts. `owner` names the
// definition the list goes into: the protection buffs' source tags are the
// hashes of "<owner>:<block index>".
Kiv::Gameplay::BuildingBlockList buildNpcLayout(uint32_t key, const char* owner = "HomeLair_RuleSet_ActorSpawn");
// The fifth hero's lair character: the first layout of "*UlveyDorsk*",
// placed at the spot of the lair's stage when the block runs.
Kiv::Gameplay::BuildingBlockList buildFifthHeroLayout(const char* owner = "HomeLair_RuleSet_ActorSpawn");
// The staging of a family scene: the standing heroes (absent ones only),
// Ilvra and Kettlejaw, all protected and marked; the staged flag set.
Kiv::Gameplay::BuildingBlockList buildNarrativeStaging(const char* owner = "HomeLair_FamilyScene");

// The definitions.
constexpr const char* kActorSpawn = "HomeLair_RuleSet_ActorSpawn";
constexpr const char* kActorSpawnNarrative = "HomeLair_RuleSet_ActorSpawn_NarrativeScene";
constexpr const char* kPlaqueHide = "HomeLair_RuleSet_ActorSpawn_NarrativeScene_PlaqueHide";
constexpr const char* kNarrativeSpawnEffect = "Buff_HomeLair_NarrativeSpawnEffect";
// How long the narrative appearance keeps a character hidden, and the portal
// effect it steps out of.
constexpr float kNarrativeSpawnSeconds = 1.0f;
constexpr float kPortalOutSeconds = 1.5f;
constexpr const char* kSpawnSound = "event:/PC/Character_Spawn_2D";
// The staged heroes' tracking list.
constexpr const char* kListStagedHeroes = "HomeLairVonnelNPCs";
// The mentor's family-moment actor, once every family scene was seen.
constexpr const char* kMentorFamilyMoment = "*Ostravel_FamilyMoment*";
constexpr uint32_t kMentorFamilyMomentSpot = 0xC6FA6F6Au;
constexpr uint32_t kIlvraSpot = 0x5A9A572Du;
constexpr uint32_t kKettlejawSpot = 0x83114770u;

} // namespace Kiv::Solvane::LairHelpers
