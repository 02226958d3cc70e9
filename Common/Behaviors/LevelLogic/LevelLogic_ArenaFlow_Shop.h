#pragma once
// The arena's shop room (a stage of kind 1): "Arena_Room_Shop" pays the
// heroes, spawns the three flex-hex choices with their packs, plays the
// host's narrative, announces the room and asks for the vote (online games
// only); "Arena_Unlock_Shop" brings the host and the store once the choice
// is settled; "Arena_Debug" re-rolls the packs on "Arena_RerollFlexHexPacks".
#include "KivBase/Hash/Fnv1a.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
struct BuffDefinitionRecord;
struct DefinitionListNode;
class CBuff;
class CLevelLogic;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane::ArenaShop {

using Kiv::Base::hashFnv1a;

constexpr const char* kRoomShopName = "Arena_Room_Shop";
constexpr const char* kUnlockShopName = "Arena_Unlock_Shop";
constexpr const char* kDebugName = "Arena_Debug";
constexpr const char* kGallwickVisuals = "Buff_Gallwick_Arena_Visuals";

// Names shared with the data and the other level logics.
constexpr uint32_t kScriptVar_ShopLogicStarted = 0x8fbeba2b;
constexpr uint32_t ArenaShop_HeroesPresent = 0xd50df9dd;
constexpr uint32_t kRogueVar_FlexHexNarrativePlayed = 0x774909c5;
constexpr uint32_t StartFlexHexCountdown = 0x37228090;
constexpr uint32_t RogueEvent_OnRoomTransitionOutStart = 0xa47d5245;
constexpr uint32_t RogueEvent_OnShopEntered = 0x33c8fe4c;
constexpr uint32_t Arena_RerollFlexHexPacks = 0x6b5bc545;
constexpr uint32_t kChoicesSet = hashFnv1a("flexHexChoices");
constexpr uint32_t kShopActorSet = hashFnv1a("shopActor");
constexpr uint32_t Concept_FlexHexStartNarrative = 0x3358db8e;
constexpr uint32_t ArenaLocator_ShopHost = 0x21ece475;
constexpr uint32_t ArenaLocatorGroup_ShopActor = 0x98f322ff;
constexpr uint32_t ArenaLocatorGroup_FlexHexChoices = 0xa70b00a5;

// The actors.
constexpr const char* kChoiceActor = "*GenericEffectsLocator*";
constexpr uint32_t kChoiceArchetype = 0xd0668ca4;
constexpr int32_t kChoiceCount = 3;
constexpr const char* kHostActor = "*TheGallwick_Arena*";
constexpr const char* kStoreActor = "*GenericShopActor*";
constexpr uint32_t kHostArchetype = 0x6d6c42c9;
constexpr float kTickSeconds = 0.5f;

// Not an online multiplayer session.
bool isLocalGame();
// Exactly one actor is selected.
bool isSingleSelection(Kiv::Gameplay::LevelLogicRunContext& context);
// Every selected choice actor without a pack gets one drawn pair; actors
// without a choice, or with a pack, are skipped.
void assignFlexHexPacks(Kiv::Gameplay::LevelLogicRunContext& context);
// "StartFlexHexCountdown" on every level logic of the level.
void raiseStartFlexHexCountdown();

void buildRoomShop(Kiv::Gameplay::CLevelLogic* logic);
void buildUnlockShop(Kiv::Gameplay::CLevelLogic* logic);
void buildDebug(Kiv::Gameplay::CLevelLogic* logic);
void buildGallwickVisuals(Kiv::Gameplay::CBuff* buff);

// The unit's link tables, in link order.
std::span<const Kiv::Gameplay::DefinitionListNode> links();
std::span<const Kiv::Gameplay::BuffDefinitionRecord> buffLinks();

} // namespace Kiv::Solvane::ArenaShop
