/*
 * Answers which shimmering modifiers are active by reading one level variable per code, and sets
 * those variables as rooms are entered. The code, 0 to 18, ties everything together: it picks the
 * flag key, the name in the table below and the number fixed in each named query.
 * activateCurrentRoomModifier is the writer here; the queries read the level afresh on each call
 * and cache nothing. The destination tables at the end are separate and use their own codes, 13 to
 * 25.
 */
#include "Common/Helpers/ShimmeringPortals.h"

#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"

#include <vector>

namespace Kiv::Solvane {

namespace {

// Indexed by modifier code, so the order must match the numbers in the named queries: entry 0 is
// Storms, entry 6 Paupers, entry 18 StolenSlices. An entry left out at the end would become a null
// name.
const char* const kModifierNames[ShimmeringPortals::kCodeCount] = {
    "ROGUE_PORTAL_SHIMMERING_STORMS_NAME",       "ROGUE_PORTAL_SHIMMERING_MICE_NAME",
    "ROGUE_PORTAL_SHIMMERING_THORN_NAME",        "ROGUE_PORTAL_SHIMMERING_PACING_NAME",
    "ROGUE_PORTAL_SHIMMERING_PROJECTION_NAME",   "ROGUE_PORTAL_SHIMMERING_PLUNDEREDPIZZA_NAME",
    "ROGUE_PORTAL_SHIMMERING_PAUPERS_NAME",      "ROGUE_PORTAL_SHIMMERING_POWER1_NAME",
    "ROGUE_PORTAL_SHIMMERING_POWER2_NAME",       "ROGUE_PORTAL_SHIMMERING_POWER3_NAME",
    "ROGUE_PORTAL_SHIMMERING_POWER4_NAME",       "ROGUE_PORTAL_SHIMMERING_PROTECTION_NAME",
    "ROGUE_PORTAL_SHIMMERING_SCARCITY_NAME",     "ROGUE_PORTAL_SHIMMERING_COFFERS_NAME",
    "ROGUE_PORTAL_SHIMMERING_POCKETS_NAME",      "ROGUE_PORTAL_SHIMMERING_UTILITY_NAME",
    "ROGUE_PORTAL_SHIMMERING_SPECIALS_NAME",     "ROGUE_PORTAL_SHIMMERING_DASHES_NAME",
    "ROGUE_PORTAL_SHIMMERING_STOLENSLICES_NAME",
};

// Portal destinations 13 to 25.
constexpr int32_t kFirstDestination = 13;
struct Destination {
    const char* title;
    uint32_t overlay;
};
// Position is the code minus 13. Codes 20 and 21 hold explicit error titles, which keep the later
// entries in their places.
const Destination kDestinations[] = {
    {"ZONE_TITLE_SEWERS", 0xbbd60f69},   {"ZONE_TITLE_DOCKS", 0xe7fed2c6},
    {"ZONE_TITLE_STREETS", 0x9f1a489a},  {"ZONE_TITLE_JUNKYARD", 0xcfd3cf44},
    {"ZONE_TITLE_ROOFTOPS", 0xaec2513c}, {"ZONE_ENTRY_HOMELAIR", 0},
    {"ZONE_TITLE_SUBLAIR", 0},           {"UNKNOWN_ERROR", 0},
    {"UNKNOWN_ERROR", 0},                {"ZONE_TITLE_ARENA_DOCKS", 0},
    {"ZONE_TITLE_ARENA_CITY", 0},        {"ZONE_TITLE_ARENA_SEWERS", 0},
    {"ZONE_TITLE_HOME_LAIR_RETURN", 0},
};
constexpr int32_t kDestinationCount = static_cast<int32_t>(sizeof kDestinations / sizeof kDestinations[0]);
const Destination kUnknownDestination = {"UNKNOWN_ERROR", 0};

const Destination& destination(int32_t code)
{
    // Widened to 64 bits first, because subtracting 13 from a code near INT32_MIN would overflow
    // an int. Code 17 gives slot 4, the rooftops; code 26 gives slot 13, one past the end, and
    // falls to the unknown entry.
    const int64_t slot = static_cast<int64_t>(code) - kFirstDestination;
    return slot >= 0 && slot < kDestinationCount ? kDestinations[slot] : kUnknownDestination;
}

// The exit a shimmering modifier is offered through.
constexpr int32_t kShimmeringExit = 5;

bool inCodes(int32_t code) { return code >= 0 && code < static_cast<int32_t>(ShimmeringPortals::kCodeCount); }

} // namespace

namespace ShimmeringPortals {

// The range test comes first so that no flag key is asked for with a code outside the table.
bool isActive(int32_t code) { return inCodes(code) && LevelVariables::getInt(activatedFlagKey(code), 0) == 1; }

bool isStormsActive() { return isActive(0); }
bool isStormsActive(Kiv::Gameplay::EvalContext&) { return isStormsActive(); }
// The second flag makes Mice count as active here without touching the flag of code 1, so
// isActive(1) can be false while this is true.
bool isMiceActive() { return isActive(1) || LevelVariables::getInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 0) == 1; }
bool isMiceActive(Kiv::Gameplay::EvalContext&) { return isMiceActive(); }
bool isThornActive(Kiv::Gameplay::EvalContext&) { return isActive(2); }
bool isPacingActive(Kiv::Gameplay::EvalContext&) { return isActive(3); }
bool isProjectionActive(Kiv::Gameplay::EvalContext&) { return isActive(4); }
bool isPlunderedPizzaActive(Kiv::Gameplay::EvalContext&) { return isActive(5); }
bool isPaupersActive() { return isActive(6); }
bool isPaupersActive(Kiv::Gameplay::EvalContext&) { return isPaupersActive(); }
bool isPower1Active(Kiv::Gameplay::EvalContext&) { return isActive(7); }
bool isPower2Active(Kiv::Gameplay::EvalContext&) { return isActive(8); }
bool isPower3Active(Kiv::Gameplay::EvalContext&) { return isActive(9); }
bool isPower4Active(Kiv::Gameplay::EvalContext&) { return isActive(10); }
bool isProtectionActive(Kiv::Gameplay::EvalContext&) { return isActive(11); }
bool isScarcityActive(Kiv::Gameplay::EvalContext&) { return isActive(12); }
bool isCoffersActive() { return isActive(13); }
bool isCoffersActive(Kiv::Gameplay::EvalContext&) { return isCoffersActive(); }
bool isPocketsActive(Kiv::Gameplay::EvalContext&) { return isActive(14); }
bool isUtilityActive(Kiv::Gameplay::EvalContext&) { return isActive(15); }
bool isSpecialsActive(Kiv::Gameplay::EvalContext&) { return isActive(16); }
bool isDashesActive(Kiv::Gameplay::EvalContext&) { return isActive(17); }
bool isStolenSlicesActive(Kiv::Gameplay::EvalContext&) { return isActive(18); }

int32_t countActivated() { return countActivatedPower() + countActivatedOther(); }

int32_t currentExitModifier() { return RoomQueries::currentEntry().mPortalIfShimmering; }
int32_t currentExitModifier(Kiv::Gameplay::EvalContext&) { return currentExitModifier(); }

void activateCurrentRoomModifier()
{
    // The plan is only read here; both writes go to level variables.
    const std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
    const int32_t index = LevelVariables::getInt(kRogueVar_CurrentRoomSequenceIndex, -1);
    // A missing index reads as -1 and stops here, as does an index at or past the end, so the
    // element accesses below stay inside the plan.
    if (index < 0 || static_cast<size_t>(index) >= rooms.size())
        return;
    const int32_t code = rooms[static_cast<size_t>(index)].mRoomIfShimmering;
    // Code 0 is also "no modifier": only the exit the players came through
    // tells Storms from none.
    const bool enteredThroughShimmering = index > 0 && rooms[static_cast<size_t>(index) - 1].mPortalSecondary == kShimmeringExit;
    // Recorded however the room was entered, so a stored 0 can mean Storms or no modifier. With
    // index 3, code 6 in rooms[3] and secondary portal 5 in rooms[2], this stores 6 and the next
    // step sets the Paupers flag. At index 0 there is no previous room, so the code is recorded
    // but nothing is activated.
    LevelVariables::setInt(kRogueVar_CurrentRoomShimmering, code);
    if (enteredThroughShimmering && inCodes(code))
        LevelVariables::setInt(activatedFlagKey(code), 1);
}

const char* modifierName(int32_t code) { return inCodes(code) ? kModifierNames[code] : nullptr; }

} // namespace ShimmeringPortals

namespace RunRules {

// Counts through isActive, so the fake Mice flag adds nothing: with only that flag set,
// isMiceActive is true and this answers 0.
int32_t countActivatedShimmering()
{
    int32_t count = 0;
    for (int32_t code = 0; code < static_cast<int32_t>(ShimmeringPortals::kCodeCount); ++code)
        count += ShimmeringPortals::isActive(code) ? 1 : 0;
    return count;
}

} // namespace RunRules

namespace PortalNames {

const char* destinationTitle(int32_t code) { return destination(code).title; }
uint32_t destinationOverlayKey(int32_t code) { return destination(code).overlay; }
const char* hardPortalName(int32_t variant) { return variant == 1 || variant == 2 ? "ROGUE_PORTAL_HARD2_NAME" : nullptr; }

} // namespace PortalNames

} // namespace Kiv::Solvane
