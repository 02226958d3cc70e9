// The run-choice pools: loading the flex and hex lists, drawing pairs that
// never repeat, the tag filters of the draw, and bad design data.
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::LogCapture;
using Kiv::Testing::TestReward;

namespace {

// The kinds are read from the manager, so the test records keep matching if its constants change.
constexpr int32_t kFlex = CFlexHexManager::kFlexKind;
constexpr int32_t kHex = CFlexHexManager::kHexKind;

// Fills TestReward by position: symbol, buff name, kind, two zeros, the pairing list, an empty
// list, then the required and excluded tags. flex("F", {3}) therefore pairs on tag 3 and sets no
// condition on the player.
TestReward flex(const char* name, std::vector<int32_t> pairing = {}, std::vector<int32_t> required = {},
                std::vector<int32_t> excluded = {})
{
    return {name, std::string("Buff_") + name, kFlex, 0, 0, pairing, {}, required, excluded};
}
// A hex leaves the pairing list empty. Its required and excluded tags are matched against the
// pairing list of the drawn flex, as the cases of TagFiltersOfTheDraw show.
TestReward hex(const char* name, std::vector<int32_t> required = {}, std::vector<int32_t> excluded = {})
{
    return {name, std::string("Buff_") + name, kHex, 0, 0, {}, {}, required, excluded};
}

TEST(FlexHexPools, ThreePicksNeverRepeatAndEmptyThePools)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addHost(), nullptr);
    // The list also names "Other", whose kind is 5. The expected counts stay at 3 and 3, so
    // loading has to sort the listed records by kind and leave this one out of both pools.
    ASSERT_TRUE(world.loadRewards({flex("F1"), hex("H1"), flex("F2"), hex("H2"), flex("F3"), hex("H3"),
                                   {"Other", "Buff_Other", 5}}));
    LogCapture log(LogCapture::kAllLevels);
    CFlexHexManager& manager = world.manager();
    manager.resetForShopSession();
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "CFlexHexManager: Initialized with 3 flex items and 3 hex items"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "CFlexHexManager: Reset flex/hex lists for new shop session"), 1u);

    // A set drops duplicates, so three draws can fill it with three hashes only if no entry came
    // up twice.
    std::set<uint32_t> flexes, hexes;
    for (int i = 0; i < 3; ++i) {
        uint32_t f = 0, h = 0;
        ASSERT_TRUE(manager.pickFlexAndHex(f, h));
        flexes.insert(f);
        hexes.insert(h);
    }
    EXPECT_EQ(flexes, (std::set<uint32_t>{hashFnv1a("F1"), hashFnv1a("F2"), hashFnv1a("F3")}));
    EXPECT_EQ(hexes, (std::set<uint32_t>{hashFnv1a("H1"), hashFnv1a("H2"), hashFnv1a("H3")}));
    EXPECT_TRUE(manager.mFlexPool.empty());
    EXPECT_TRUE(manager.mHexPool.empty());
    // The pools are empty now, so a fourth draw has to return false and log both counts as 0.
    uint32_t f = 0, h = 0;
    EXPECT_FALSE(manager.pickFlexAndHex(f, h));
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "CFlexHexManager: No flex (0) or hex (0) items available"), 1u);
}

TEST(FlexHexPools, DrawsInRandOrderAndRemovalMovesTheLastEntry)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addHost(), nullptr);
    ASSERT_TRUE(world.loadRewards({flex("F1"), flex("F2"), flex("F3"), hex("H1"), hex("H2"), hex("H3")}));
    CFlexHexManager& manager = world.manager();
    manager.loadPools();
    // Predicts the draw by taking the same two numbers from rand() first and then seeding again.
    // None of the six records has tags, so all three entries of each pool are candidates and the
    // modulus is 3. The flex number must be taken before the hex number, because the test pins
    // that order as well.
    std::srand(11);
    const int flexDraw = std::rand() % 3;
    const int hexDraw = std::rand() % 3;
    std::srand(11);
    // Copied before the draw, because a successful draw removes the chosen entries and their old
    // indices no longer apply.
    const ValueArray<uint32_t> flexesBefore = manager.mFlexPool;
    const ValueArray<uint32_t> hexesBefore = manager.mHexPool;
    uint32_t f = 0, h = 0;
    ASSERT_TRUE(manager.pickFlexAndHex(f, h));
    EXPECT_EQ(f, flexesBefore[uint32_t(flexDraw)]);
    EXPECT_EQ(h, hexesBefore[uint32_t(hexDraw)]);
    // The expected pool is made with removeAt on the drawn index, so the pool must end up exactly
    // as that call leaves it, not merely lack the entry.
    ValueArray<uint32_t> expected = flexesBefore;
    expected.removeAt(uint32_t(flexDraw));
    EXPECT_EQ(manager.mFlexPool, expected);
}

TEST(FlexHexPools, TagFiltersOfTheDraw)
{
    // Only kHeld is raised on the host and kAbsent stays unraised. kFire and kIce are not raised
    // either: they appear just in pairing lists and hex lists, which shows that hexes are checked
    // against the flex and not against the player.
    constexpr int32_t kFire = 3, kIce = 4, kHeld = 7, kAbsent = 8;
    struct Case {
        const char* name;
        std::vector<TestReward> rewards;
        bool picked;
        const char* flex; // expected when picked
        const char* hex;
        const char* line; // logged when not picked
    };
    // Each row allows one pair at most, so the result cannot depend on the seed. In the fire and
    // ice row, F pairs on 3. H_NoFire excludes 3 and drops out, while H_NoIce excludes 4, which F
    // does not list, and remains.
    const Case cases[] = {
        {"a flex whose required tag is absent is never drawn",
         {flex("F_Needs", {}, {kAbsent}), flex("F_Ok", {}, {kHeld}), hex("H")}, true, "F_Ok", "H", nullptr},
        {"a flex whose excluded tag is held is never drawn",
         {flex("F_Bars", {}, {}, {kHeld}), flex("F_Ok", {}, {}, {kAbsent}), hex("H")}, true, "F_Ok", "H", nullptr},
        {"no valid flex", {flex("F_Needs", {}, {kAbsent}), hex("H")}, false, nullptr, nullptr,
         "CFlexHexManager: No valid flexes available for player's current tags"},
        {"a hex excluding a pairing tag is never paired",
         {flex("F", {kFire}), hex("H_NoFire", {}, {kFire}), hex("H_NoIce", {}, {kIce})}, true, "F", "H_NoIce", nullptr},
        {"a hex requiring a tag the flex lacks is never paired",
         {flex("F", {kFire}), hex("H_Ice", {kIce}), hex("H_Fire", {kFire})}, true, "F", "H_Fire", nullptr},
        {"a flex with a pairing list takes no hex requiring tags outside it",
         {flex("F", {kIce}), hex("H_Fire", {kFire})}, false, nullptr, nullptr,
         "CFlexHexManager: No compatible hexes found for flex "},
        {"a hex without tag lists pairs with any flex", {flex("F", {kFire}), hex("H")}, true, "F", "H", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        CSolvaneTagManager* tags = world.addHost();
        ASSERT_NE(tags, nullptr);
        tags->raise(kHeld);
        ASSERT_TRUE(world.loadRewards(c.rewards));
        CFlexHexManager& manager = world.manager();
        manager.loadPools();
        // The sizes of freshly loaded pools, which a failed draw must leave as they are.
        const uint32_t flexes = manager.mFlexPool.count(), hexes = manager.mHexPool.count();
        LogCapture log(LogCapture::kAllLevels);
        // Several draws: a filtered entry must never come up.
        for (unsigned seed = 1; seed <= 8; ++seed) {
            // Reloads for each seed, because a successful draw takes its pair out. In the first
            // row the only hex would be gone after seed 1, and seed 2 would fail for want of a
            // hex.
            manager.loadPools();
            std::srand(seed);
            uint32_t f = 0, h = 0;
            ASSERT_EQ(manager.pickFlexAndHex(f, h), c.picked);
            if (c.picked) {
                EXPECT_EQ(f, hashFnv1a(c.flex));
                EXPECT_EQ(h, hashFnv1a(c.hex));
            } else {
                EXPECT_EQ(manager.mFlexPool.count(), flexes) << "pools keep their entries";
                EXPECT_EQ(manager.mHexPool.count(), hexes);
            }
        }
        // One line for each of the eight seeds, so a failed draw logs its reason exactly once.
        if (c.line) {
            EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, c.line), 8u);
        }
    }
}

TEST(FlexHexPools, BadInputLogsAndChangesNothing)
{
    struct Case {
        const char* name;
        bool list;    // the flex-hex list exists
        bool host;    // player slot 0 holds an actor
        bool tags;    // the host has a tag manager
        bool rewards; // the listed rewards exist
        const char* line;
    };
    // Each row takes away one thing the draw needs and names the line that must be logged for it.
    // The tags flag has no effect in a row without a host.
    const Case cases[] = {
        {"no list", false, true, true, true, "CFlexHexManager: Failed to find AllFlexesHexes data during initialization"},
        {"no host", true, false, true, true, "CFlexHexManager: No host actor available to determine player's tags"},
        {"no tag manager", true, true, false, true, "CFlexHexManager: Failed to find CSolvaneTagManager component"},
        {"listed rewards missing", true, true, true, false, "CFlexHexManager: Initialized with 0 flex items and 0 hex items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        // addHost fills player slot 0 and adds a tag manager. The other branch fills the slot with
        // a bare player, so the draw finds a host but no tags.
        if (c.host && c.tags)
            world.addHost();
        else if (c.host)
            PlayerSlots::assign(world.addPlayer(0, true), 0);
        CFlexHexManager& manager = world.manager();
        // Entries put in by hand before the reset. They survive only in the row without a list; in
        // the others, loading replaces them.
        manager.mFlexPool.add(hashFnv1a("F"));
        manager.mHexPool.add(hashFnv1a("H"));
        manager.castVote(1, 2);
        if (c.rewards) {
            ASSERT_TRUE(world.loadRewards({flex("F"), hex("H")}, c.list));
        } else {
            // Builds a list that names two records the image does not contain. The image itself
            // must still load, so that the failure shows up in the pools as 0 and 0.
            Kiv::Testing::DesignImage image;
            const uint32_t list = image.record(8);
            image.names(list, {"Missing_Flex", "Missing_Hex"});
            image.keyed(list, "PermaUpgradeSet", CFlexHexManager::kAllFlexesHexes);
            ASSERT_TRUE(image.load());
        }
        LogCapture log(LogCapture::kAllLevels);
        manager.resetForShopSession();
        uint32_t f = 0, h = 0;
        const bool picked = manager.pickFlexAndHex(f, h);
        EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, c.line), 1u);
        // Without the list the pools keep what they held, so the draw still works.
        EXPECT_EQ(picked, !c.list);
        EXPECT_EQ(manager.mVotes.count(), 1u) << "votes untouched";
        // The other two rows are left out: without a list the draw took the pair, and with missing
        // rewards the pools were loaded empty.
        if (c.list && c.rewards) {
            EXPECT_EQ(manager.mFlexPool.count(), 1u) << "a failed draw removes nothing";
            EXPECT_EQ(manager.mHexPool.count(), 1u);
        }
    }
}

} // namespace

TEST(FlexHexPools, TheShippedPoolHoldsTheFlexesAndTheTwentySixHexes)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addHost(), nullptr);
    ASSERT_TRUE(Kiv::Testing::loadShippedDocumentsIntoWorld({"build://Definitions/FlexesHexes.def"}));
    LogCapture log(LogCapture::kAllLevels);
    CFlexHexManager& manager = world.manager();
    manager.resetForShopSession();
    EXPECT_EQ(manager.mHexPool.count(), 26u);
    // The flex count is read back from the pool, so shipping another flex does not break this
    // test, while another hex does.
    EXPECT_EQ(log.countExact(Kiv::Base::kLogInfo, "CFlexHexManager: Initialized with " +
                                                      std::to_string(manager.mFlexPool.count()) +
                                                      " flex items and 26 hex items"),
              1u);
    std::set<uint32_t> hexes;
    for (int i = 1; i <= 26; ++i) {
        char name[32];
        // %03d pads the number with zeros, giving Buff_Hex_001 up to Buff_Hex_026. The drawn hex
        // must hash to one of these names.
        std::snprintf(name, sizeof name, "Buff_Hex_%03d", i);
        hexes.insert(hashFnv1a(name));
    }
    uint32_t f = 0, h = 0;
    ASSERT_TRUE(manager.pickFlexAndHex(f, h));
    EXPECT_EQ(hexes.count(h), 1u) << std::hex << h;
}
