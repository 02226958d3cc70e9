// The shimmering-modifier queries: activation tests, flag keys, the
// activation of the room being entered, and the plaque names.
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RoomQueries.h"
#include "Common/Helpers/ShimmeringPortals.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/DesignWorld.h"

#include "KivGameplay/Common/World/EvalContext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::DesignWorld;

namespace {

// Checks the shimmering-modifier queries against level variables and a chapter plan that each test
// writes itself. A modifier is known by a code from 0 to 18, and the two tables at the top are
// indexed by it, so the name, flag key and query of one modifier must share a position. Queries
// read the level of the current DesignWorld and the plan held in GameStatics; the latter outlives
// a test, so tests that fill it clear it through PlanReset. The portal-name tables are checked by
// code alone, without a world.
const char* const kNames[] = {"Storms",  "Mice",       "Thorn",      "Pacing",   "Projection", "PlunderedPizza", "Paupers",
                              "Power1",  "Power2",     "Power3",     "Power4",   "Protection", "Scarcity",       "Coffers",
                              "Pockets", "Utility",    "Specials",   "Dashes",   "StolenSlices"};

// FNV-1a written out here, apart from the engine's.
uint32_t fnv1a(const std::string& text)
{
    // The standard 32-bit offset basis. The byte is mixed in before the multiplication, which is
    // what makes this the 1a variant; the unsigned product wraps modulo 2^32 as the hash requires.
    // Reading the text as unsigned char keeps bytes above 0x7f from being sign-extended.
    uint32_t hash = 0x811c9dc5u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

using Query = bool (*)(Kiv::Gameplay::EvalContext&);
// In the order of kNames. The tests also call some of these queries without arguments; the array's
// element type selects the overload that takes the context.
const Query kCallbacks[19] = {
    &ShimmeringPortals::isStormsActive,     &ShimmeringPortals::isMiceActive,
    &ShimmeringPortals::isThornActive,      &ShimmeringPortals::isPacingActive,
    &ShimmeringPortals::isProjectionActive, &ShimmeringPortals::isPlunderedPizzaActive,
    &ShimmeringPortals::isPaupersActive,    &ShimmeringPortals::isPower1Active,
    &ShimmeringPortals::isPower2Active,     &ShimmeringPortals::isPower3Active,
    &ShimmeringPortals::isPower4Active,     &ShimmeringPortals::isProtectionActive,
    &ShimmeringPortals::isScarcityActive,   &ShimmeringPortals::isCoffersActive,
    &ShimmeringPortals::isPocketsActive,    &ShimmeringPortals::isUtilityActive,
    &ShimmeringPortals::isSpecialsActive,   &ShimmeringPortals::isDashesActive,
    &ShimmeringPortals::isStolenSlicesActive,
};

// Clears the shared plan on the way in and on the way out. The destructor also runs when an ASSERT
// leaves the test early, so a failed case hands no rooms to the next test.
struct PlanReset {
    PlanReset() { GameStatics::chapterPlan().mRooms.clear(); }
    ~PlanReset() { GameStatics::chapterPlan().mRooms.clear(); }
};

} // namespace

TEST(ShimmeringPortals, FlagKeysFollowTheVariableNamesInCodeOrder)
{
    for (int32_t code = 0; code < 19; ++code) {
        SCOPED_TRACE(kNames[code]);
        // The expected key is hashed from the full variable name with the local function, so a
        // wrong name, a wrong order or a fault in the engine's hash would each show.
        EXPECT_EQ(ShimmeringPortals::consumedFlagKey(code),
                  fnv1a(std::string("kRogueVar_HasConsumed_Shimmering_") + kNames[code]));
        EXPECT_EQ(ShimmeringPortals::activatedFlagKey(code),
                  fnv1a(std::string("kRogueVar_HasActivated_Shimmering_") + kNames[code]));
    }
    // Ties one code to the named constant that other code uses: 6 is Paupers.
    EXPECT_EQ(ShimmeringPortals::activatedFlagKey(6), kRogueVar_HasActivated_Shimmering_Paupers);
}

TEST(ShimmeringPortals, EdgeCases)
{
    // Each activation test reads its own flag: exactly one is true at a time.
    {
        // Lives in its own block so that it is gone before the second block builds a world without
        // a level.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.addLevel();
        Kiv::Gameplay::EvalContext context;
        for (int32_t code = 0; code < 19; ++code) {
            SCOPED_TRACE(kNames[code]);
            // One flag is set and all 19 queries are asked, so a query that reads a neighbour's
            // flag fails here, which asking only the matching query would miss.
            world.setLevelInt(ShimmeringPortals::activatedFlagKey(code), 1);
            for (int32_t other = 0; other < 19; ++other)
                EXPECT_EQ(kCallbacks[other](context), other == code) << kNames[other];
            world.setLevelInt(ShimmeringPortals::activatedFlagKey(code), 2); // 2 is not activated
            EXPECT_FALSE(kCallbacks[code](context));
            // Back to 0 before the next code, or two queries would be true in the next round.
            world.setLevelInt(ShimmeringPortals::activatedFlagKey(code), 0);
        }
        // Mice has a second flag that makes isMiceActive() true in both overloads. isActive(1)
        // reads only the modifier's own flag and stays false, so the two are not interchangeable
        // for this code.
        world.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 1);
        EXPECT_TRUE(ShimmeringPortals::isMiceActive());
        EXPECT_TRUE(ShimmeringPortals::isMiceActive(context));
        EXPECT_FALSE(ShimmeringPortals::isActive(1));
        world.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 2);
        EXPECT_FALSE(ShimmeringPortals::isMiceActive());
        // Two flags at once, codes 13 and 0: both queries hold together, and an unset one stays
        // false.
        world.setLevelInt(ShimmeringPortals::activatedFlagKey(13), 1);
        world.setLevelInt(ShimmeringPortals::activatedFlagKey(0), 1);
        EXPECT_TRUE(ShimmeringPortals::isCoffersActive());
        EXPECT_TRUE(ShimmeringPortals::isStormsActive());
        EXPECT_FALSE(ShimmeringPortals::isPaupersActive());
    }
    // Without a level nothing is active.
    {
        // addLevel() is left out on purpose here: the queries must answer false instead of relying
        // on a level being there.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::EvalContext context;
        for (Query query : kCallbacks)
            EXPECT_FALSE(query(context));
    }

    EXPECT_STREQ(PortalNames::destinationTitle(20), "UNKNOWN_ERROR");
    // 12 is one below the first destination in the table, which starts at 13.
    EXPECT_STREQ(PortalNames::destinationTitle(12), "UNKNOWN_ERROR");
    EXPECT_EQ(PortalNames::destinationOverlayKey(18), 0u);
    // Codes just outside 0 to 18 give key 0, while the name lookups below answer null. Callers
    // have to check for these before using the result.
    EXPECT_EQ(ShimmeringPortals::consumedFlagKey(19), 0u);
    EXPECT_EQ(ShimmeringPortals::activatedFlagKey(-1), 0u);
    EXPECT_EQ(PortalNames::hardPortalName(0), nullptr);
    EXPECT_EQ(PortalNames::hardPortalName(3), nullptr);
    EXPECT_EQ(PortalNames::hardPortalName(-1), nullptr);
    // Codes 1 and 2 share one name; their neighbours 0 and 3 have none.
    EXPECT_STREQ(PortalNames::hardPortalName(1), "ROGUE_PORTAL_HARD2_NAME");
    EXPECT_STREQ(PortalNames::hardPortalName(2), "ROGUE_PORTAL_HARD2_NAME");
    EXPECT_EQ(ShimmeringPortals::modifierName(-1), nullptr);
    EXPECT_EQ(ShimmeringPortals::modifierName(19), nullptr);
}

TEST(ShimmeringPortals, ModifierNamesAreTheLocalisationKeys)
{
    for (int32_t code = 0; code < 19; ++code) {
        std::string upper = kNames[code];
        // Only the case changes and no separators are added: PlunderedPizza becomes
        // PLUNDEREDPIZZA. The cast to unsigned char is needed because std::toupper is undefined
        // for negative values other than EOF.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_STREQ(ShimmeringPortals::modifierName(code), ("ROGUE_PORTAL_SHIMMERING_" + upper + "_NAME").c_str());
    }
}

TEST(PortalNames, DestinationTable)
{
    struct Case {
        int32_t code;
        const char* title;
        // Zero means the destination has no overlay. Only codes 13 to 17 have one, so a known
        // title does not imply an overlay key.
        uint32_t overlay;
    };
    // Covers the known codes, the gaps at 20 and 21, the first code past the end and both int32_t
    // extremes. The lowest value is written as a subtraction because 2147483648 does not fit an
    // int before the minus sign is applied.
    const Case cases[] = {
        {13, "ZONE_TITLE_SEWERS", 0xbbd60f69},
        {14, "ZONE_TITLE_DOCKS", 0xe7fed2c6},
        {15, "ZONE_TITLE_STREETS", 0x9f1a489a},
        {16, "ZONE_TITLE_JUNKYARD", 0xcfd3cf44},
        {17, "ZONE_TITLE_ROOFTOPS", 0xaec2513c},
        {18, "ZONE_ENTRY_HOMELAIR", 0},
        {19, "ZONE_TITLE_SUBLAIR", 0},
        {20, "UNKNOWN_ERROR", 0},
        {21, "UNKNOWN_ERROR", 0},
        {22, "ZONE_TITLE_ARENA_DOCKS", 0},
        {23, "ZONE_TITLE_ARENA_CITY", 0},
        {24, "ZONE_TITLE_ARENA_SEWERS", 0},
        {25, "ZONE_TITLE_HOME_LAIR_RETURN", 0},
        {26, "UNKNOWN_ERROR", 0},
        {0, "UNKNOWN_ERROR", 0},
        {-2147483647 - 1, "UNKNOWN_ERROR", 0},
        {2147483647, "UNKNOWN_ERROR", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(PortalNames::destinationTitle(c.code), c.title);
        EXPECT_EQ(PortalNames::destinationOverlayKey(c.code), c.overlay);
    }
}

TEST(ShimmeringPortals, ActivationOfTheRoomEntered)
{
    struct Case {
        const char* name;
        std::optional<int32_t> index;
        // The value 5 marks a shimmering exit in these cases; with 1 or 4 the entered room's code
        // is recorded but sets no flag.
        int32_t previousSecondary; // secondary portal of entry index - 1
        int32_t code; // room_if_shimmering of the entered entry
        // Empty means the variable must not exist at all, which differs from being recorded as 0.
        std::optional<int32_t> recorded; // "kRogueVar_CurrentRoomShimmering"
        std::optional<int32_t> activated; // the code whose flag is set
    };
    const Case cases[] = {
        {"absent index: the fallback entry writes nothing", std::nullopt, 5, 0, std::nullopt, std::nullopt},
        {"index past the plan", 9, 5, 0, std::nullopt, std::nullopt},
        {"negative index", -1, 5, 0, std::nullopt, std::nullopt},
        {"through a shimmering exit with code 0", 1, 5, 0, 0, 0},
        {"through a shimmering exit with code 6", 1, 5, 6, 6, 6},
        {"a plain room whose code is 0", 1, 1, 0, 0, std::nullopt},
        {"a plain room with a stale code", 1, 4, 9, 9, std::nullopt},
        {"code 19 is only recorded", 1, 5, 19, 19, std::nullopt},
        {"a negative code is only recorded", 1, 5, -3, -3, std::nullopt},
        {"entry 0 has no exit behind it", 0, 5, 4, 4, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world, so it is destroyed after it and the plan is cleared last.
        PlanReset reset;
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        world.addLevel();
        std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
        rooms.assign(3, PlannedRoom());
        // An absent or out-of-range index puts the code on entry 0, the fallback. For index 9 the
        // code goes to rooms[0], and nothing may be recorded from it.
        const size_t entered = c.index && *c.index >= 0 && *c.index < 3 ? static_cast<size_t>(*c.index) : 0;
        rooms[entered].mRoomIfShimmering = c.code;
        if (entered > 0)
            rooms[entered - 1].mPortalSecondary = c.previousSecondary;
        else
            rooms[2].mPortalSecondary = c.previousSecondary; // never read as the previous entry
        // Left unset for the first case, so that an absent variable is tested and not one holding
        // 0.
        if (c.index)
            world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, *c.index);

        ShimmeringPortals::activateCurrentRoomModifier();

        // Looks for the variable itself, because a read with a default could not tell a recorded 0
        // from a missing entry.
        const void* recorded = world.mpLevel->mVariables.find(kRogueVar_CurrentRoomShimmering, false);
        ASSERT_EQ(recorded != nullptr, c.recorded.has_value());
        if (c.recorded) {
            // The default of -99 is not among the expected codes, so it cannot pass for a recorded
            // value.
            EXPECT_EQ(LevelVariables::getInt(kRogueVar_CurrentRoomShimmering, -99), *c.recorded);
        }
        // An empty optional equals no code, so for those cases each of the 19 flags must be unset.
        for (int32_t code = 0; code < 19; ++code)
            EXPECT_EQ(ShimmeringPortals::isActive(code), c.activated == code) << kNames[code];
    }
}

TEST(ShimmeringPortals, ExitModifierAndActivatedCount)
{
    PlanReset reset;
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    Kiv::Gameplay::EvalContext context;
    std::vector<PlannedRoom>& rooms = GameStatics::chapterPlan().mRooms;
    rooms.assign(2, PlannedRoom());
    // Only entry 0 has a shimmering exit. The answer is 0 without an index, 12 at index 0, and 0
    // again at index 1, whose room keeps its defaults.
    rooms[0].mPortalIfShimmering = 12;
    rooms[0].mPortalSecondary = 5;
    EXPECT_EQ(ShimmeringPortals::currentExitModifier(), 0); // absent index: fallback
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 0);
    EXPECT_EQ(ShimmeringPortals::currentExitModifier(context), 12);
    world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, 1);
    EXPECT_EQ(ShimmeringPortals::currentExitModifier(), 0);

    EXPECT_EQ(ShimmeringPortals::countActivated(), 0);
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(1), 1);
    // Both Mice flags are set, yet the modifier counts once; adding up flags would give 2.
    world.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice_Fake, 1);
    EXPECT_EQ(ShimmeringPortals::countActivated(), 1); // Mice once
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(8), 1);
    // A flag of 2 does not count, so the total is Mice, code 8 and code 18, which makes 3.
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(9), 2);
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(18), 1);
    EXPECT_EQ(ShimmeringPortals::countActivated(), 3);
}
