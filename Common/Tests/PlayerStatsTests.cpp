// Player statistics, balances and coin spending, the profile's progression
// queries, and the artifacts the host has seen.
#include "Common/Helpers/PlayerStats.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/DesignWorld.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::DesignWorld;

// Checks the helpers that read and change a player's statistics, on a CPlayerInfo and a profile
// record in a fresh DesignWorld. A player has a run set and a lifetime set of floats, looked up by
// attribute id and context key; balances subtract a spent value from an earned one and truncate
// the result to an integer. Spending tests the balance first, then changes the sets and sends a
// packet that depends on the role. The progression queries read the profile record instead, and
// artifacts appear as context keys under attribute 265.
TEST(PlayerStats, TruncationClampsAndMapsNaNToZero)
{
    EXPECT_EQ(truncateToInt(2.9f), 2);
    // Truncation goes toward zero, so -2.9 gives -2 where rounding down would give -3.
    EXPECT_EQ(truncateToInt(-2.9f), -2);
    // 3e9 lies above INT32_MAX, 2147483647. A plain cast of such a float is undefined in C++, so
    // the helper has to clamp before converting.
    EXPECT_EQ(truncateToInt(3e9f), INT32_MAX);
    EXPECT_EQ(truncateToInt(-3e9f), INT32_MIN);
    EXPECT_EQ(truncateToInt(std::numeric_limits<float>::infinity()), INT32_MAX);
    // NaN fails every ordered comparison, so clamping against the two limits would not catch it.
    EXPECT_EQ(truncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Pins which set and attribute each kind of getStat reads, and at which step the fraction is
// dropped.
TEST(PlayerStats, StatisticsReadTheirSets)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* player = world.addPlayer(&info);
    ASSERT_NE(info, nullptr);

    info->mRunStats.setValue(0, 0, 10.0f); // coins
    info->mRunStats.setValue(1, 0, 10.7f); // spent coins
    // 10 earned less 10.7 spent is -0.7, which truncates to 0 and not to -1.
    EXPECT_EQ(PlayerInfo::getStat(player, 15), 0);
    EXPECT_EQ(PlayerInfo::coinBalance(player), 0);

    // Kind 16 reads the run set: a change to the lifetime set does not show.
    info->mLifetimeStats.setValue(229, 0, 5.0f);
    EXPECT_EQ(PlayerInfo::getStat(player, 16), 0);
    info->mRunStats.setValue(229, 0, 2.0f);
    EXPECT_EQ(PlayerInfo::getStat(player, 16), 2);

    // getStat truncates the earned value first; the balance query once.
    info->mLifetimeStats.setValue(2, 0, 5.9f); // dark coins
    info->mLifetimeStats.setValue(3, 0, 0.5f);
    // Here 5.9 becomes 5 before 0.5 is taken off, and 4.5 truncates to 4. The balance query works
    // out 5.9 - 0.5 = 5.4 and gives 5, so the two may differ by one for the same player.
    EXPECT_EQ(PlayerInfo::getStat(player, 0), 4);
    EXPECT_EQ(PlayerInfo::darkCoinBalance(player), 5);
    info->mLifetimeStats.setValue(4, 0, 7.0f);
    EXPECT_EQ(PlayerInfo::lightCoinBalance(player), 7);
    info->mRunStats.setValue(29, 0, 3.0f);
    info->mRunStats.setValue(30, 0, 1.0f);
    // Attribute 29 less attribute 30, 3 - 1 = 2. Kind 17 of getStat must agree with it.
    EXPECT_EQ(PlayerInfo::luckyDiceBalance(player), 2);
    EXPECT_EQ(PlayerInfo::getStat(player, 17), 2);

    struct Plain {
        uint32_t kind;
        uint32_t attribute;
    };
    // Pairs of a getStat kind and the lifetime attribute behind it. The ids do not follow the
    // order of the kinds: kind 2 reads 18, kind 3 reads 23 and kind 4 reads 21.
    const Plain plain[] = {{2, 18},  {3, 23},  {4, 21},  {5, 22},  {6, 19},  {7, 20},  {8, 299},
                           {9, 27},  {10, 28}, {11, 25}, {12, 26}, {13, 300}, {14, 24}, {18, 263},
                           {19, 330}, {20, 331}};
    for (const Plain& p : plain) {
        SCOPED_TRACE(p.kind);
        // Each attribute gets a value made from its own kind, for instance 8.5 in attribute 299
        // for kind 8. A kind that read another's attribute would return a different number, and
        // the half shows that the result is truncated.
        info->mLifetimeStats.setValue(p.attribute, 0, static_cast<float>(p.kind) + 0.5f);
        EXPECT_EQ(PlayerInfo::getStat(player, p.kind), static_cast<int32_t>(p.kind));
    }
    // Kind 21 lies just past the last one in the table. It gives 0, as does a null player.
    EXPECT_EQ(PlayerInfo::getStat(player, 21), 0);
    EXPECT_EQ(PlayerInfo::getStat(nullptr, 15), 0);
}

// A statistic by id, set and context key: the fallback whenever the value
// is not stored.
TEST(PlayerStats, AttributeValuesWithTheirFallback)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* info = nullptr;
    world.addPlayer(&info);
    ASSERT_NE(info, nullptr);
    info->mRunStats.setValue(266, 0, 2.0f);
    info->mRunStats.setValue(266, 7, 0.0f);
    info->mLifetimeStats.setValue(266, 0, 9.0f);
    const struct {
        const CPlayerInfo* mpInfo;
        uint32_t mId;
        uint32_t mSet;
        uint32_t mContext;
        float mExpected;
    } cases[] = {
        {info, 266, 0, 0, 2.0f},     // the run's
        {info, 266, 1, 0, 9.0f},     // the lifetime's
        {info, 266, 0, 7, 0.0f},     // a stored 0 is a value
        {info, 266, 1, 7, -1.0f},    // a context the set lacks
        {info, 266, 2, 0, -1.0f},    // no such set
        {info, 18, 0, 0, -1.0f},     // a statistic never stored
        {info, 354, 0, 0, -1.0f},    // never stored
        {nullptr, 266, 0, 0, -1.0f}, // no CPlayerInfo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mId) + " set " + std::to_string(c.mSet) + " key " + std::to_string(c.mContext));
        // The fallback is -1, which none of the sets holds, so a stored 0 cannot be mistaken for a
        // missing value.
        EXPECT_FLOAT_EQ(ActorAttributes::getValue(c.mpInfo, c.mId, c.mSet, -1.0f, c.mContext), c.mExpected);
    }
}

// The balance is 12 - 2 = 10, so 11 is refused and 10 is accepted. Both roles change the local
// sets at once and differ only in the packet: the server sends the increment, a client sends a
// request to spend.
TEST(PlayerStats, SpendingCoinsOnServerAndClient)
{
    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        // A new world for each role, so the second round does not start from coins already spent.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        Kiv::Gameplay::setServer(server);
        CPlayerInfo* info = nullptr;
        Kiv::Gameplay::CActor* player = world.addPlayer(&info);
        info->mRunStats.setValue(0, 0, 12.0f);
        info->mRunStats.setValue(1, 0, 2.0f);
        info->mLifetimeStats.setValue(1, 0, 4.0f);
        Kiv::Testing::RecordingPacketSink sink;

        EXPECT_FALSE(PlayerInfo::trySpendCoins(player, 11)); // the balance + 1
        EXPECT_EQ(sink.count(), 0u);
        EXPECT_TRUE(PlayerInfo::trySpendCoins(player, 10));
        EXPECT_EQ(PlayerInfo::coinBalance(player), 0);
        // The spend counts in the lifetime set too, 4 + 10 = 14, while the run's spent value goes
        // from 2 to 12 and brings the balance to 0.
        EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(1, 0), 14.0f);
        EXPECT_FALSE(PlayerInfo::trySpendCoins(player, 1));

        const auto packets = sink.packets();
        // One packet for three attempts: the two refusals send nothing.
        ASSERT_EQ(packets.size(), 1u);
        const std::vector<uint8_t>& bytes = packets[0].bytes;
        const uint64_t guid = Kiv::Gameplay::getWorldId(player);
        if (server) {
            EXPECT_EQ(packets[0].name, "PktIncPlayerStatField");
            // The length is 2 bytes of id, two set images of 21 bytes each and an increment of 19:
            // 2 + 21 + 21 + 19 = 63. The images start at 2 and 23, the increment at 44.
            ASSERT_EQ(bytes.size(), 63u);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[0]), 226);
            // The two set images carry the values before the spend.
            EXPECT_EQ(Kiv::Base::readU16(&bytes[2]), 176);
            EXPECT_EQ(Kiv::Base::readU64(&bytes[4]), guid);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[12]), 1);
            // This byte names the set, 0 for the run; the second image has 1 for the lifetime set
            // at offset 35.
            EXPECT_EQ(bytes[14], 0);
            EXPECT_FLOAT_EQ(Kiv::Base::readF32(&bytes[19]), 2.0f);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[23]), 176);
            EXPECT_EQ(bytes[35], 1);
            EXPECT_FLOAT_EQ(Kiv::Base::readF32(&bytes[40]), 4.0f);
            EXPECT_EQ(Kiv::Base::readU64(&bytes[44]), guid);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[52]), 1);
            // The increment has 2 in the place where the images name one set, and this spend
            // raised both sets.
            EXPECT_EQ(bytes[54], 2);
            EXPECT_EQ(Kiv::Base::readU32(&bytes[55]), 0u);
            // The amount, not a new total. Added to the 2 and 4 in the images it gives the 12 and
            // 14 now stored.
            EXPECT_FLOAT_EQ(Kiv::Base::readF32(&bytes[59]), 10.0f);
        } else {
            EXPECT_EQ(packets[0].name, "PktSpendCoins");
            // 2 bytes of id, 8 of world id and 2 of amount. The amount travels as 16 bits here,
            // not as the float of the server's packet.
            ASSERT_EQ(bytes.size(), 12u);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[0]), 204);
            EXPECT_EQ(Kiv::Base::readU64(&bytes[2]), guid);
            EXPECT_EQ(Kiv::Base::readU16(&bytes[10]), 10);
        }
    }
}

// With 3 spent and nothing earned the balance is -3. Even a spend of 0 exceeds that, so it is
// refused and no packet goes out.
TEST(PlayerStats, NegativeBalanceSpendsNothing)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* player = world.addPlayer(&info);
    info->mRunStats.setValue(1, 0, 3.0f);
    Kiv::Testing::RecordingPacketSink sink;
    EXPECT_FALSE(PlayerInfo::trySpendCoins(player, 0));
    EXPECT_EQ(sink.count(), 0u);
}

// The search relies on ascending symbols. The misses cover a gap between entries, values below the
// first and values above the last.
TEST(PlayerStats, ArtifactSearch)
{
    // The last symbol exceeds INT32_MAX. Compared as signed numbers it would be negative and the
    // array would no longer be ascending.
    const uint32_t three[] = {5, 9, 4000000000u};
    struct Case {
        uint32_t symbol;
        bool found;
    };
    for (const Case c : {Case{5, true}, Case{9, true}, Case{4000000000u, true}, Case{10, false}, Case{0, false},
                         Case{4, false}, Case{0xffffffffu, false}}) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(PlayerInfo::containsSorted(three, 3, c.symbol), c.found);
    }
    EXPECT_FALSE(PlayerInfo::containsSorted(three, 0, 5));
    // The count still says 3, so the null array has to be caught by its own test.
    EXPECT_FALSE(PlayerInfo::containsSorted(nullptr, 3, 5));
    // Clustered symbols put the guess far from the entry: the scan stays in
    // the array either way.
    const uint32_t clustered[] = {0xfffffff0u, 0xfffffff1u, 0xfffffff2u, 0xfffffff3u};
    // The symbol is at index 0 although its value is near the top of the 32-bit range.
    EXPECT_TRUE(PlayerInfo::containsSorted(clustered, 4, 0xfffffff0u));
    EXPECT_FALSE(PlayerInfo::containsSorted(clustered, 4, 0xffffffffu));
    const uint32_t low[] = {1, 2, 3, 4};
    // The opposite case: a value near the bottom of the range that sits at the last index.
    EXPECT_TRUE(PlayerInfo::containsSorted(low, 4, 4));
    EXPECT_FALSE(PlayerInfo::containsSorted(low, 4, 0xffffffffu));

    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* player = world.addPlayer(&info);
    EXPECT_FALSE(PlayerInfo::hasArtifact(player, 5));
    // The symbols are appended in ascending order, as the search requires, with one count added
    // per id so that the two arrays stay parallel.
    for (uint32_t symbol : three) {
        info->mArtifactIds.add(symbol);
        info->mArtifactCounts.add(static_cast<uint8_t>(1));
    }
    EXPECT_TRUE(PlayerInfo::hasArtifact(player, 9));
    EXPECT_TRUE(PlayerInfo::hasArtifact(player, 4000000000u));
    EXPECT_FALSE(PlayerInfo::hasArtifact(player, 10));
}

// Flag 0 holds although no bit is set, while other flags need theirs. The second half maps an
// artifact's hashed buff name to the attribute that tells whether it is equipped.
TEST(PlayerStats, FlagsAndEquippedArtifacts)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* player = world.addPlayer(&info);
    EXPECT_TRUE(PlayerInfo::hasFlag(player, 0));
    EXPECT_FALSE(PlayerInfo::hasFlag(player, 9));
    // The flags are the profile's narrative bits.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] = 0x02;
    // Flag n is bit n % 8 of byte n / 8, so flag 9 is bit 1 of byte 1, the 0x02 just stored.
    EXPECT_TRUE(PlayerInfo::hasFlag(player, 9));
    // Far beyond the stored bits, a flag reads as false.
    EXPECT_FALSE(PlayerInfo::hasFlag(player, 100000));

    const uint32_t tessen = Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_005_Tessen");
    EXPECT_EQ(PlayerStats::attributeForArtifact(tessen), 271u);
    // A name without an entry of its own maps to 354.
    EXPECT_EQ(PlayerStats::attributeForArtifact(Kiv::Base::hashFnv1a("Buff_PermaUpgrade_Artifact_025_Missing")), 354u);
    EXPECT_FALSE(PlayerInfo::isArtifactEquippedThisRun(player, tessen));
    info->mLifetimeStats.setValue(271, 0, 1.0f);
    EXPECT_TRUE(PlayerInfo::isArtifactEquippedThisRun(player, tessen));
    // Only a value of 1 counts as equipped. Both 0 and 2 give false, so this must not become a
    // test for more than zero.
    info->mLifetimeStats.setValue(271, 0, 2.0f);
    EXPECT_FALSE(PlayerInfo::isArtifactEquippedThisRun(player, tessen));
}

// Without bit 12 the tier is 0, and with bit 12 but not flag 1 it is 2 whatever the victories.
// With both, the truncated victories decide: 0, 1, 2 and 3 give tiers 1, 3, 4 and 5, anything else
// gives 6. So 2.9 counts as 2 and gives 4, and -1 gives 6.
TEST(PlayerProgression, HostTierTable)
{
    struct Case {
        bool bit12;
        bool flag1;
        float victories;
        int32_t tier;
    };
    const Case cases[] = {
        {true, true, 0.0f, 1},  {true, true, 1.5f, 3},  {true, true, 2.9f, 4},  {true, true, 3.0f, 5},
        {true, true, 4.0f, 6},  {true, true, -1.0f, 6}, {true, false, 2.9f, 2}, {true, false, -1.0f, 2},
        {false, true, 2.9f, 0}, {false, false, 0.0f, 0},
    };
    for (const bool hostKnown : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << hostKnown << " " << c.bit12 << c.flag1 << " " << c.victories);
            DesignWorld world;
            ASSERT_TRUE(world.ready());
            MetaRecord& profile = GameStateRecord::instance()->mLifetime;
            // Bit 12 is bit 4 of byte 1, hence 0x10. It comes from the profile whether or not a
            // host is known.
            profile.mNarrative.mBits[1] = c.bit12 ? 0x10 : 0;
            profile.mStats.setValue(294, 0, c.victories);
            if (hostKnown) {
                CPlayerInfo* info = nullptr;
                world.makeHost(world.addPlayer(&info), "host");
                static_cast<void>(info);
                // With a host, flag 1 is bit 1 of the narrative bits. The next line gives mFtue
                // the opposite value, so reading the wrong source fails the case.
                profile.mNarrative.mBits[0] = c.flag1 ? 0x02 : 0;
                profile.mFtue = c.flag1 ? 0 : 2; // ignored while the host is known
            } else {
                profile.mFtue = c.flag1 ? 2 : 0;
            }
            EXPECT_EQ(PlayerProgression::hostTier(), c.tier);
        }
    }
}

// The flag has two sources: mFtue while there is no host, the narrative bits once there is one.
// Flag 0 is true even with everything clear.
TEST(PlayerProgression, HostFlagProfileBitAndAttributes)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_TRUE(PlayerProgression::hostFlag(0, 0)); // no host, flags clear
    EXPECT_FALSE(PlayerProgression::hostFlag(3, 0));
    GameStateRecord::instance()->mLifetime.mFtue = 1 << 3;
    EXPECT_TRUE(PlayerProgression::hostFlag(3, 0));
    EXPECT_TRUE(PlayerProgression::hostFlag(35, 0)); // bit mod 32

    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* host = world.addPlayer(&info);
    world.makeHost(host, "host");
    EXPECT_FALSE(PlayerProgression::hostFlag(3, 0)); // the narrative bits now
    // Bit 3 of byte 0 is 0x08.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[0] = 0x08;
    EXPECT_TRUE(PlayerProgression::hostFlag(3, 0));
    Kiv::Gameplay::freeComponentNow(host); // the handle goes stale
    // mFtue still has bit 3 from above, so the flag stays true once the host is gone. The null
    // handle on the next line shows that the stale host was noticed.
    EXPECT_TRUE(PlayerProgression::hostFlag(3, 0));
    EXPECT_EQ(SessionGlobals::instance().hostPlayerHandle().target(), nullptr); // reset on the way

    EXPECT_FALSE(PlayerProgression::profileBit(39));
    // Bit 39 is bit 7 of byte 4, since 39 = 4 x 8 + 7.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[4] = 0x80;
    EXPECT_TRUE(PlayerProgression::profileBit(39));
    EXPECT_FALSE(PlayerProgression::profileBit(1000));

    GameStateRecord::instance()->mLifetime.mStats.setValue(20, 0, 2.9995f);
    GameStateRecord::instance()->mLifetime.mStats.setValue(265, 77, 1.0f);
    EXPECT_FLOAT_EQ(PlayerProgression::attribute(20), 2.9995f);
    EXPECT_FLOAT_EQ(PlayerProgression::attributeForKey(265, 77), 1.0f);
    // A key that was not stored reads as 0, even though the same attribute has a value under key
    // 77.
    EXPECT_FLOAT_EQ(PlayerProgression::attributeForKey(265, 78), 0.0f);
}

// The comparison leaves a little slack for float values: 2.9995 passes a threshold of 3.0 but not
// one of 3.1.
TEST(PlayerProgression, UnlockTests)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    AttributeSet& stats = GameStateRecord::instance()->mLifetime.mStats;
    stats.setValue(20, 0, 2.9995f);
    EXPECT_TRUE(PlayerProgression::isUnlocked(20, 3.0f));
    EXPECT_FALSE(PlayerProgression::isUnlocked(20, 3.1f));
    // Attributes 136 and 212 pass with nothing stored, whatever the threshold.
    EXPECT_TRUE(PlayerProgression::isUnlocked(136, 100.0f));
    EXPECT_TRUE(PlayerProgression::isUnlocked(212, 100.0f));
    // 135: narrative bit 39 first, then attribute 189 against 2.999.
    EXPECT_FALSE(PlayerProgression::isUnlocked(135, 0.0f));
    stats.setValue(189, 0, 2.9985f);
    // For 135 the caller's threshold plays no part: 2.9985 passes with 50 given, and 2.0 fails
    // below with 0 given.
    EXPECT_TRUE(PlayerProgression::isUnlocked(135, 50.0f));
    stats.setValue(189, 0, 2.0f);
    EXPECT_FALSE(PlayerProgression::isUnlocked(135, 0.0f));
    // Attribute 189 is still 2.0 and fails, so the pass that follows comes from the bit alone.
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[4] = 0x80;
    EXPECT_TRUE(PlayerProgression::isUnlocked(135, 50.0f));
    // Unlock-all passes everything.
    world.addLevel();
    // The variable is level state, so the level has to be added before it can be set.
    world.setLevelInt(GameModeHelpers::kUnlockAllVariable, 1);
    EXPECT_TRUE(PlayerProgression::isUnlocked(20, 1000.0f));
}

// A gate opens when both of its attributes pass. One that fails in either position keeps it shut.
TEST(PlayerProgression, DefinitionUnlockRunsTheSecondTestOnlyAfterTheFirst)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // A gate record: attributes at 96 and 100, threshold at 104.
    auto gate = [](int32_t first, int32_t second, float threshold) {
        // 120 zero bytes leave room for the last field, which ends at 104 + 4 = 108.
        std::string bytes(120, '\0');
        Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(&bytes[96]), static_cast<uint32_t>(first));
        Kiv::Base::writeU32(reinterpret_cast<uint8_t*>(&bytes[100]), static_cast<uint32_t>(second));
        Kiv::Base::writeF32(reinterpret_cast<uint8_t*>(&bytes[104]), threshold);
        return bytes;
    };
    // Any registered record type of at least 108 bytes serves as the gate.
    ASSERT_TRUE(world.loadRecords({{"GateBoth", "BossEncounter", gate(20, 21, 2.0f)},
                                   {"GateFirstFails", "BossEncounter", gate(22, 20, 2.0f)},
                                   {"GateSecondFails", "BossEncounter", gate(20, 22, 2.0f)}}));
    AttributeSet& stats = GameStateRecord::instance()->mLifetime.mStats;
    // Equal to the threshold, which is enough. Attribute 22 is not stored, so it reads as 0 and
    // fails the gates that name it.
    stats.setValue(20, 0, 2.0f);
    stats.setValue(21, 0, 5.0f);
    EXPECT_TRUE(PlayerProgression::isDefinitionUnlocked(Kiv::Base::hashFnv1a("GateBoth")));
    EXPECT_FALSE(PlayerProgression::isDefinitionUnlocked(Kiv::Base::hashFnv1a("GateFirstFails")));
    EXPECT_FALSE(PlayerProgression::isDefinitionUnlocked(Kiv::Base::hashFnv1a("GateSecondFails")));
    // A hash without a loaded record counts as locked.
    EXPECT_FALSE(PlayerProgression::isDefinitionUnlocked(Kiv::Base::hashFnv1a("NoSuchGate")));
}

// The known artifacts are the context keys under attribute 265 in the host's lifetime set. A value
// of 0 means known but unseen, and without a host the list is empty and marking does nothing.
TEST(Artifacts, SeenListsAndMarks)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_TRUE(Artifacts::unseenList(0).empty()); // no host
    EXPECT_FALSE(Artifacts::isUnseen(1, 0));
    Artifacts::markAllSeen(0);

    CPlayerInfo* info = nullptr;
    Kiv::Gameplay::CActor* host = world.addPlayer(&info);
    world.makeHost(host, "host");
    const uint32_t a = 100, b = 200, c = 300;
    info->mLifetimeStats.setValue(265, a, 0.0f);
    info->mLifetimeStats.setValue(265, b, 1.0f);
    info->mLifetimeStats.setValue(265, c, 0.0f);
    EXPECT_EQ(Artifacts::unseenList(0), (std::vector<uint32_t>{a, c}));
    EXPECT_TRUE(Artifacts::isUnseen(a, 0));
    EXPECT_FALSE(Artifacts::isUnseen(b, 0));
    // A missing entry is not the same as a stored 0: an artifact the host does not know is not
    // reported as unseen.
    EXPECT_FALSE(Artifacts::isUnseen(400, 0)); // not known at all

    Kiv::Testing::RecordingPacketSink sink;
    Artifacts::markAllSeen(0);
    const auto packets = sink.packets();
    // One packet per known artifact, including b, which had been seen already.
    ASSERT_EQ(packets.size(), 3u);
    const uint32_t expected[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(packets[i].name, "PktMarkArtifactSeen");
        // 2 bytes of id, 8 of world id, 4 of symbol and 1 more byte: 15.
        ASSERT_EQ(packets[i].bytes.size(), 15u);
        EXPECT_EQ(Kiv::Base::readU16(&packets[i].bytes[0]), 223);
        EXPECT_EQ(Kiv::Base::readU64(&packets[i].bytes[2]), Kiv::Gameplay::getWorldId(host));
        EXPECT_EQ(Kiv::Base::readU32(&packets[i].bytes[10]), expected[i]);
        EXPECT_EQ(packets[i].bytes[14], 1);
    }
    // Marking sets the value and does not add to it, so b stays at 1.
    EXPECT_FLOAT_EQ(info->mLifetimeStats.getValue(265, b), 1.0f);
    // The host's own set changes during the call, without waiting for an answer to the packets.
    EXPECT_TRUE(Artifacts::unseenList(0).empty());
}
