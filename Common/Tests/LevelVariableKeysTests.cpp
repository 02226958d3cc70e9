/*
 * Checks the registered level variables against a separate list of names and kinds, with keys
 * hashed here instead of by the game's own code. It then sets one variable through
 * SV::modifyLevelVariable in different roles and looks at both the stored value and the packets
 * sent. The first four tests only need the process-wide registry, while the fixture adds a world,
 * a level and a packet sink. The server and client flags are shared by the whole process and
 * change what the registry answers, so each test that sets them holds a RoleGuard.
 */
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_GrimVelkMech.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Mirefang.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_Miniboss_Ruzz.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
namespace SV = Kiv::Gameplay::ScriptVariables;

namespace {

// One row per variable. The row's position counts too, since row i is compared with registered
// entry i, so a new variable must be inserted here at the place where it is registered.
struct ExpectedVariable {
    const char* name;
    // Compared twice: with the type in the game's table and with what the registry reports for the
    // key.
    uint8_t kind;
};

// The game's level variables as the design lists them, in registration order.
constexpr ExpectedVariable kExpected[] = {
    {"RogueVar_CurrentChapter", 0},
    {"kRogueVar_RoomType", 0},
    {"kRogueVar_RoomState", 0},
    {"kRogueVar_RoomId", 0},
    {"kRogueVar_CurrentRoomWeather", 0},
    {"kRogueVar_LastRoomWeather", 0},
    {"kRogueVar_LastRoomLightning", 0},
    {"kRogueVar_CurrentRoomLightning", 0},
    {"kRogueVar_CurrentRoomChallenge", 0},
    {"kRogueVar_CurrentRoomShimmering", 0},
    {"kRogueVar_HasActivated_Shimmering_Storms", 0},
    {"kRogueVar_HasActivated_Shimmering_Mice", 0},
    {"kRogueVar_HasActivated_Shimmering_Mice_Fake", 0},
    {"kRogueVar_HasActivated_Shimmering_Thorn", 0},
    {"kRogueVar_HasActivated_Shimmering_Pacing", 0},
    {"kRogueVar_HasActivated_Shimmering_Projection", 0},
    {"kRogueVar_HasActivated_Shimmering_PlunderedPizza", 0},
    {"kRogueVar_HasActivated_Shimmering_Paupers", 0},
    {"kRogueVar_HasActivated_Shimmering_Protection", 0},
    {"kRogueVar_HasActivated_Shimmering_Scarcity", 0},
    {"kRogueVar_HasActivated_Shimmering_Coffers", 0},
    {"kRogueVar_HasActivated_Shimmering_Pockets", 0},
    {"kRogueVar_HasActivated_Shimmering_Utility", 0},
    {"kRogueVar_HasActivated_Shimmering_Specials", 0},
    {"kRogueVar_HasActivated_Shimmering_Dashes", 0},
    {"kRogueVar_HasActivated_Shimmering_StolenSlices", 0},
    {"kRogueVar_HasActivated_Shimmering_Power1", 0},
    {"kRogueVar_HasActivated_Shimmering_Power2", 0},
    {"kRogueVar_HasActivated_Shimmering_Power3", 0},
    {"kRogueVar_HasActivated_Shimmering_Power4", 0},
    {"kRogueVar_HasDeclined_Shimmering_Portal", 0},
    {"kRogueVar_PortalChallengeActivated", 0},
    {"kRogueVar_ShouldSeeAnnouncement_Sewers", 0},
    {"kRogueVar_ShouldSeeAnnouncement_Docks", 0},
    {"kRogueVar_ShouldSeeAnnouncement_Streets", 0},
    {"kRogueVar_ShouldSeeAnnouncement_Junkyard", 0},
    {"kRogueVar_ShouldSeeAnnouncement_Rooftops", 0},
    {"kRogueVar_ShouldSkipJoinNarrative", 0},
    {"kRogueVar_BossRoom_CanOpenExitPortal", 0},
    {"kRogueVar_CurrentRoom", 0},
    {"kRogueVar_CurrentRoomSequenceIndex", 0},
    {"kScriptVar_Transitions_CurrentRoom_Bounds", 3},
    {"kScriptVar_Transitions_CurrentRoom_ForceTransition", 0},
    {"kScriptVar_Transitions_CurrentRoom_Entry", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry1", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry2", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry3", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedEntry4", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart1", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart2", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart3", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitStart4", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd1", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd2", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd3", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitEnd4", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd1", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd2", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd3", 3},
    {"kScriptVar_Transitions_CurrentRoom_NamedExitHardEnd4", 3},
    {"kScriptVar_Transitions_PortalModifierType", 3},
    {"kScriptVar_Transitions_IsHardPortal", 0},
    {"kScriptVar_Transitions_PortalType", 0},
    {"kScriptVar_Transitions_AnimType", 0},
    {"kScriptVar_Transitions_MoveToNextRoom", 0},
    {"kScriptVar_Transitions_ExitLogicActive", 0},
    {"kScriptVar_Transitions_MoveToNextRoomTriggerActivated", 0},
    {"kScriptVar_Transitions_PlayersNearExit", 0},
    {"kScriptVar_Transitions_ExitTimerCount", 0},
    {"kScriptVar_Transitions_PlayersNearThisExit", 0},
    {"kScriptVar_Transitions_LeavingBreakRoom", 0},
    {"kScriptVar_Transitions_LatestProximitiedPortalType", 0},
    {"kScriptVar_Arena_Transition_ForceNextStageTimer", 0},
    {"kScriptVar_Arena_Transition_PortalForExit", 3},
    {"kScriptVar_FlexHex_VotingTimerCount", 0},
    {"kArenaVar_EnemyMod_Damage", 2},
    {"kArenaVar_EnemyMod_Health", 2},
    {"kArenaVar_EnemyMod_Movespeed", 2},
    {"kRogueVar_MusicState", 0},
    {"kScriptVar_StoryMode_IsActive", 0},
    {"kScriptVar_MirefangAmbushIsEastWest", 0},
    {"MirefangDiveIntoWater_In", 3},
    {"MirefangDiveIntoWater_Out", 3},
    {"MirefangDiveOutOfWater_In", 3},
    {"MirefangDiveOutOfWater_Out", 3},
    {"kScriptVar_MirefangWaveIsEastWest", 0},
    {"MirefangWave1Start", 3},
    {"MirefangWave2Start", 3},
    {"MirefangWave3Start", 3},
    {"MirefangWave1End", 3},
    {"MirefangWave2End", 3},
    {"MirefangWave3End", 3},
    {"kScriptVar_SecondaryResource", 2},
    {"kScriptVar_SecondaryResource_TimeModified", 2},
    {"kScriptVar_HardModeTriggerEnd", 2},
    {"shieldDamagedTime", 2},
    {"kScriptVar_Arena_ChallengeBuilderSymbol", 3},
    {"kScriptVar_Arena_CurrentRoomCount", 0},
    {"kScriptVar_Arena_TotalRoomCount", 0},
    {"kScriptVar_Arena_NextRoomType", 3},
    {"kScriptVar_Arena_EncounterCount", 0},
    {"kScriptVar_Arena_RoomCount", 0},
    {"kScriptVar_Arena_SelectedRoomName", 3},
    {"kScriptVar_Arena_EnemySetsSpawned", 0},
    {"kScriptVar_Arena_EnemySetsTotal", 0},
    {"kScriptVar_Arena_EnemySpawnLocation", 5},
    {"kScriptVar_Arena_AllySpawnLocation", 5},
    {"kScriptVar_Arena_StageIndex", 3},
    {"kRogueVar_TutorialPrimaryCount", 0},
    {"kRogueVar_TutorialDashDone", 0},
    {"kRogueVar_TutorialSpecialDone", 0},
    {"kRogueVar_TutorialToolDone", 0},
    {"kRogueVar_TutorialRoom1PointerSpawned", 0},
    {"kRogueVar_TutorialRoom2PointerSpawned", 0},
    {"kRogueVar_TutorialRoom2RewardTaken", 0},
};

// Textbook FNV-1a over the bytes of the name (the names are plain ASCII).
uint32_t referenceFnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    // Taken as unsigned char, a byte stays within 0 to 255 and the xor touches only the low eight
    // bits. A negative plain char would widen and flip the upper bits as well.
    for (unsigned char c : text) {
        // The xor comes before the multiply; that order is what separates FNV-1a from FNV-1, and
        // swapping the two gives other keys. The product wraps modulo 2^32. For the single letter
        // "a" the result is 0xE40C292C.
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Reads both role flags when built and writes them back when destroyed. Because the destructor
// does the restoring, the flags also come back when a failed ASSERT returns from the test early.
class RoleGuard {
public:
    RoleGuard() : mbServer(isServer()), mbClient(isClient()) {}
    ~RoleGuard()
    {
        setServer(mbServer);
        setClient(mbClient);
    }

private:
    bool mbServer;
    bool mbClient;
};

} // namespace

// The registry is filled by the game's statics before main: this test
// registers nothing itself.
TEST(LevelVariableKeys, AllRegisteredBeforeTheFirstWorldInTableOrder)
{
    // Must stand before the first setServer call, or it would save the flag the loop sets instead
    // of the one the test started with.
    RoleGuard roles;
    uint32_t count = 0;
    const GameScriptVariable* variables = gameScriptVariables(&count);
    // Fatal on purpose: the loop below indexes kExpected by the registered count, and a larger
    // count would read past its end.
    ASSERT_EQ(count, std::size(kExpected));
    std::set<uint32_t> keys;
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(kExpected[i].name);
        EXPECT_STREQ(variables[i].mpName, kExpected[i].name);
        EXPECT_EQ(variables[i].mType, kExpected[i].kind);
        const uint32_t key = referenceFnv1a(kExpected[i].name);
        EXPECT_EQ(variables[i].mKey, key);
        keys.insert(key);
        // The answer depends on the current role, so the same key is asked twice. The two expected
        // values differ only in the lowest bit, present while the server flag is set; 0x100
        // remains without it, which still tells a registered key from an unknown one, for which 0
        // is expected.
        setServer(true);
        EXPECT_EQ(SV::replicationOf(key), 0x101);
        setServer(false);
        EXPECT_EQ(SV::replicationOf(key), 0x100);
        // Starts at a value no row uses, so a typeOf that returned true without writing the kind
        // would fail the comparison that follows.
        uint8_t kind = 0xff;
        EXPECT_TRUE(SV::typeOf(key, &kind));
        EXPECT_EQ(kind, kExpected[i].kind);
    }
    // The set drops repeats, so its size equals the count only when no two names hash to the same
    // key.
    EXPECT_EQ(keys.size(), count);
    uint32_t encounterCount = 0;
    encounterScriptVariables(&encounterCount);
    // The total must be exactly the two tables together. A variable registered from anywhere else
    // would raise it and fail here, even with both tables intact.
    EXPECT_EQ(SV::registeredCount(), count + encounterCount);
    EXPECT_TRUE(SV::registryIsUnique());
}

// The boss fights' level variables replicate from the server as the
// table's do, under the keys the encounters write them by.
TEST(LevelVariableKeys, TheEncountersVariantVariablesReplicateFromTheServer)
{
    namespace F = Kiv::Solvane::MirefangEncounter;
    namespace E = Kiv::Solvane::GrimVelkMechEncounter;
    namespace M = Kiv::Solvane::MorthaneEncounter;
    namespace T = Kiv::Solvane::TandWEncounter;
    namespace Z = Kiv::Solvane::ZorvaEncounter;
    namespace R = Kiv::Solvane::RuzzEncounter;
    using Kiv::Solvane::Morthane::kFamilies;
    RoleGuard roles;
    uint32_t count = 0;
    const GameScriptVariable* variables = encounterScriptVariables(&count);
    // These are the encounters' own key constants rather than hashes of names, so the test ties
    // each table entry to the key the fight code uses. The order is that of the encounter table:
    // swapping two entries on one side alone fails at both positions.
    const uint32_t expected[] = {F::kScriptVar_Mirefang_GrimVelkChosen, F::kMirefangGrimVelks, F::kMirefangWaves,
                                 F::kScriptVar_Mirefang_StormActive, F::kScriptVar_BossAmbushStarted,
                                 E::kVariant, E::kVariantA, E::kVariantB, E::kVariantC, E::kBossSpawned,
                                 E::kIntroGuard, M::kScriptVar_Morthane_AttunedFamily, kFamilies[0].mCountVariable,
                                 kFamilies[1].mCountVariable, kFamilies[2].mCountVariable,
                                 kFamilies[3].mCountVariable, kFamilies[4].mCountVariable,
                                 kFamilies[5].mCountVariable, kFamilies[6].mCountVariable,
                                 T::kTazloDead,               T::kWendolvastDead,
                                 Z::kGuideActive,             Z::kFlameVariant,
                                 R::kVariantAPlayed,          R::kVariantBPlayed,
                                 R::kVariantCPlayed};
    ASSERT_EQ(count, std::size(expected));
    for (uint32_t i = 0; i < count; ++i) {
        // The expected list holds only keys, so the name for a failure message comes from the
        // registered entry.
        SCOPED_TRACE(variables[i].mpName);
        EXPECT_EQ(variables[i].mKey, expected[i]);
        setServer(true);
        EXPECT_EQ(SV::replicationOf(variables[i].mKey), 0x101);
        setServer(false);
        EXPECT_EQ(SV::replicationOf(variables[i].mKey), 0x100);
        uint8_t kind = 0xff;
        EXPECT_TRUE(SV::typeOf(variables[i].mKey, &kind));
        // There is no kind column here because each encounter variable is expected to be an
        // integer.
        EXPECT_EQ(kind, SV::kTypeInt);
    }
}

// The statics have already filled the registry by the time a test runs, so this explicit call is a
// repeat. It must leave the count as it was and keep the keys unique.
TEST(LevelVariableKeys, ASecondRegistrationAddsNothing)
{
    const uint32_t before = SV::registeredCount();
    registerScriptVariables();
    EXPECT_EQ(SV::registeredCount(), before);
    EXPECT_TRUE(SV::registryIsUnique());
}

// Samples the globals that code uses as keys, the first table entry among them, against the hash
// of their spelled names. A global that drifted from its name would address a variable nobody
// registered. No RoleGuard is needed, as the test sets no role and expects 0 for the unknown key,
// which a registered key gives in neither role.
TEST(LevelVariableKeys, KeyGlobalsHoldTheHashOfTheirNames)
{
    EXPECT_EQ(RogueVar_CurrentChapter, referenceFnv1a("RogueVar_CurrentChapter"));
    EXPECT_EQ(kRogueVar_CurrentRoomSequenceIndex, referenceFnv1a("kRogueVar_CurrentRoomSequenceIndex"));
    EXPECT_EQ(kScriptVar_Arena_StageIndex, referenceFnv1a("kScriptVar_Arena_StageIndex"));
    EXPECT_EQ(shieldDamagedTime, referenceFnv1a("shieldDamagedTime"));
    EXPECT_EQ(MirefangWave3End, referenceFnv1a("MirefangWave3End"));
    // The first variable has no "k": the name with one is not registered.
    EXPECT_EQ(SV::replicationOf(referenceFnv1a("kRogueVar_CurrentChapter")), 0);
}

class LevelVariableRequestTest : public ::testing::Test {
protected:
    // The checks sit here and not in a constructor because ASSERT needs a function returning void.
    // A fatal failure in SetUp also makes googletest skip the test body, so the tests can use
    // mpLevel without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(mpLevel, nullptr);
    }

    // Reads the stored value straight from the level, past the request path under test. A missing
    // slot gives 0, the same as a stored 0, which is why the tests set only nonzero values. The
    // slot is an untyped pointer, so the bytes are copied out instead of being read through a
    // cast.
    int32_t roomType()
    {
        int32_t value = 0;
        if (const void* slot = mpLevel->mVariables.find(kRogueVar_RoomType, false))
            std::memcpy(&value, slot, sizeof(value));
        return value;
    }

    // Declared first, so it is built before the world and destroyed after it. The flags saved are
    // those from before the world existed, and whatever the world or a test does to them is undone
    // last.
    RoleGuard mRoles;
    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    CLevel* mpLevel = nullptr;
};

TEST_F(LevelVariableRequestTest, PureClientChangesItsOwnValueOnly)
{
    setServer(false);
    setClient(true);
    SV::modifyLevelVariable(SV::kOpSet, kRogueVar_RoomType, int32_t(4));
    EXPECT_EQ(roomType(), 4);
    // The sink is not cleared in this test, so the count also covers the spawning of the level in
    // SetUp.
    EXPECT_EQ(mSink.count(), 0u);
}

// Runs the same request with the server flag set, first without and then with the client flag.
// Both must store the value and send one packet, so being a client as well does not suppress
// replication.
TEST_F(LevelVariableRequestTest, ServerAndHostReplicate)
{
    struct Case {
        bool client;
        int32_t value;
    };
    // Both passes share one level, so the values differ: if the second request did nothing, the 3
    // left by the first pass would not match 5.
    for (const Case c : {Case{false, 3}, Case{true, 5}}) {
        SCOPED_TRACE(c.client ? "host" : "server");
        // Without this the second pass would count the first pass's packet too and find 2.
        mSink.clear();
        setServer(true);
        setClient(c.client);
        SV::modifyLevelVariable(SV::kOpSet, kRogueVar_RoomType, c.value);
        EXPECT_EQ(roomType(), c.value);
        // Fatal, because the next line reads the first name and an empty list has none.
        ASSERT_EQ(mSink.count(), 1u);
        EXPECT_EQ(mSink.names()[0], "PktModifyLevelScriptInt");
    }
}
