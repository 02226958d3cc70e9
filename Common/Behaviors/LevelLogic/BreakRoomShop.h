#pragma once
// The break room's shop logic: on start it spawns the shopkeeper (and, in
// the second story chapter, a visitor), the shop actor and the artifact
// station, tracked together; it tells every level logic and every hero that
// the shop was entered; each hero that becomes ready is greeted; when the
// room's transition out starts every store is closed and the spawned actors
// go with the logic.
#include <cstdint>

namespace Kiv::Gameplay {
class CLevelLogic;
struct LevelLogicRunContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::BreakRoomShop {

constexpr uint32_t kShopEnteredEvent = 0x33c8fe4c;     // RogueEvent_OnShopEntered
constexpr uint32_t kTransitionOutEvent = 0xa47d5245;   // RogueEvent_OnRoomTransitionOutStart
constexpr uint32_t kEntryConcept1 = 0x1fe50644;        // ResponseConcept_BreakRoomEntry1
constexpr uint32_t kEntryConcept2 = 0xe27a5b09;        // ResponseConcept_BreakRoomEntry2
constexpr const char* kTrackedSet = "shopActor";
constexpr int32_t kVisitorModeKind = 2;

// One spawned actor: its data symbol, its room marker and whether it is
// given its symbol as name.
struct SpawnRow {
    const char* mpSymbol;
    uint32_t mLocator;
    bool mbNamed;
};

inline constexpr SpawnRow kSpawnRows[] = {
    {"*TheGallwick*", 0x21ece475, true},                 // BreakRoom_GallwickSpot
    {"*HurvaldFrog*", 0x6b65f865, true},                 // BreakRoom_HurvaldSpot
    {"*GenericShopActor*", 0x98f322ff, false},           // BreakRoom_ShopSpot
    {"*PermaUpgradeActor_Artifact*", 0xbc876a91, false}, // BreakRoom_ArtifactStationSpot
};

// The loaded data holds the visitor's actor definition.
bool visitorDefined(Kiv::Gameplay::LevelLogicRunContext& context);

void build(Kiv::Gameplay::CLevelLogic* logic);

// Links "Break_Room_Shop" (once).
void linkDefinitions();

} // namespace Kiv::Solvane::BreakRoomShop
