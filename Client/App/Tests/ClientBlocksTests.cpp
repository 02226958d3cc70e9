/*
 * Checks the table of the client's building blocks and what happens when blocks are built from it.
 * Two tests compare the table itself, first with a fixed list in registration order and then with
 * the game's own table. The others register all rows and build blocks by key, with a parameter
 * record or without one. The registries are shared by the whole program, so these tests clear them
 * at their end. Building also needs an open scratch arena, which the OpenArena tests have and the
 * last test deliberately lacks.
 */
#include "Client/App/ClientBlocks.h"
#include "Client/Helpers/ClientHelperBlocks.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/Presentation/SceneBlocks.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/RoleWorld.h"

#include "OpenArenaTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
namespace G = Kiv::Gameplay;

namespace {

// One row the table has to hold, at the same position as in kExpected.
struct Expected {
    const char* mpName; // "#" and the key for a block known by its key only
    GameBlockKind mKind;
};

constexpr auto kAB = GameBlockKind::kTimelineElement;
constexpr auto kBB = GameBlockKind::kBuffBlock;
constexpr auto kSB = GameBlockKind::kShotBlock;
constexpr auto kLB = GameBlockKind::kLevelLogicBlock;

// The client's blocks in registration order.
const Expected kExpected[] = {
    {"AB_ApplyClientOnlyBuff", kAB}, {"AB_ControlMusic", kAB}, {"AB_DeathSink", kAB},
    {"AB_DrawDebugShape", kAB}, {"AB_DrawDebugString", kAB}, {"AB_Haptics", kAB}, {"AB_HideMesh", kAB},
    {"#93018c0f", kAB}, {"AB_OverrideCamera", kAB}, {"AB_PlayAnimation", kAB}, {"AB_PlayPfx", kAB},
    {"AB_AttachPfx", kAB}, {"AB_PausePfx", kAB}, {"AB_ResetDeathSink", kAB}, {"AB_ShaderFlash", kAB},
    {"AB_ShakeCamera", kAB}, {"AB_ShakeMesh", kAB}, {"AB_Sound2D", kAB}, {"AB_Sound3D", kAB},
    {"AB_CompositeEvent", kAB},
    {"BB_ConfigMesh", kBB}, {"BB_DisableAbility", kBB}, {"BB_DisplayBuffCounter", kBB},
    {"BB_DrawDebugShape", kBB}, {"BB_DrawDebugString", kBB}, {"#b1569356", kBB}, {"BB_Haptics", kBB},
    {"BB_HideMesh", kBB}, {"BB_HidePlaque", kBB}, {"BB_HighlightHUDElement", kBB}, {"BB_HideHUDElement", kBB},
    {"BB_ShowHUDElement", kBB}, {"BB_LockMovement", kBB}, {"BB_OverrideAnimation", kBB},
    {"BB_OverrideCamera", kBB}, {"#a5a14ec3", kBB}, {"BB_PlayAnimation", kBB}, {"BB_PlayPfx", kBB},
    {"BB_AttachPfx", kBB}, {"BB_RequestRoomRewards", kBB}, {"BB_SetShaderParam", kBB}, {"BB_SetPlaqueName", kBB},
    {"BB_SetPlaqueTextOverlay", kBB}, {"BB_Sound2D", kBB}, {"BB_Sound3D", kBB}, {"BB_ShaderFlash", kBB},
    {"BB_ShakeCamera", kBB}, {"BB_SetPlaqueIcon", kBB}, {"BB_ControlMusic", kBB}, {"BB_ZoomCamera", kBB},
    {"BB_CompositeEvent", kBB},
    {"SB_Sound3D", kSB},
    {"LB_Sound2D", kLB}, {"LB_ShowHUDElement", kLB}, {"LB_HideHUDElement", kLB}, {"LB_ShowHUDTutorialMessage", kLB},
    {"LB_CloseHUDTutorialMessage", kLB}, {"LB_TutorialIndicator", kLB}, {"LB_JoystickDemo", kLB},
    {"LB_TutorialAnalytics", kLB}, {"#fed53738", kLB}, {"LB_AnimateCamera", kLB},
    {"LB_CameraFollowActor", kLB}, {"LB_RotateCamera", kLB}, {"LB_ShakeCamera", kLB}, {"LB_ZoomCamera", kLB},
};

// Turns an expected name into the key the table holds. "#93018c0f" is read as hexadecimal after
// the "#" and gives 2466352143; other names are hashed whole, with their prefix. Eight hexadecimal
// digits fill the 32 bits exactly, so a longer number would be cut by the cast.
uint32_t keyOf(const Expected& expected)
{
    const std::string name = expected.mpName;
    return name[0] == '#' ? uint32_t(std::stoul(name.substr(1), nullptr, 16)) : Kiv::Base::hashFnv1a(name.c_str());
}

// The blocks one key builds from its registry (every block of a buff
// chain), each destroyed again; the first kept for a type check.
struct Built {
    uint32_t mCount = 0;
    bool mbFirstIsExpected = false;
};

template <class Block>
Built build(GameBlockKind kind, uint32_t key)
{
    Built built;
    switch (kind) {
    case GameBlockKind::kTimelineElement:
        if (G::TimelineElement* element = G::createTimelineElement(key, nullptr)) {
            built = {1, dynamic_cast<Block*>(element) != nullptr};
            element->~TimelineElement();
        }
        break;
    case GameBlockKind::kBuffBlock: {
        G::BuildingBlockList list = G::createBuildingBlocks(key, nullptr);
        built = {list.mCount, dynamic_cast<Block*>(list.mpFirst) != nullptr};
        break;
    }
    case GameBlockKind::kLevelLogicBlock:
        if (G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(key, "", nullptr)) {
            built = {1, dynamic_cast<Block*>(block) != nullptr};
            block->~LevelLogicBlock();
        }
        break;
    case GameBlockKind::kShotBlock:
        if (G::ShotBlock* block = G::ShotBlockRegistry::create(key, "", nullptr)) {
            built = {1, dynamic_cast<Block*>(block) != nullptr};
            block->~ShotBlock();
        }
        break;
    }
    return built;
}

// Empties the registries of all four block kinds, because registerAll fills them together. What a
// test leaves registered would still be there for the next one in the process.
void clearRegistries()
{
    G::clearTimelineElementFactories();
    G::clearBuildingBlockFactories();
    G::LevelLogicBlockRegistry::clear();
    G::ShotBlockRegistry::clear();
}

// A scratch arena open for the test, as a definition build holds it.
class OpenArena : public OpenArenaTest {};

} // namespace

TEST(ClientBlockTable, HoldsTheClientKeysInRegistrationOrder)
{
    const auto rows = ClientBlocks::table();
    // This has to be an ASSERT: the loop uses the table's row numbers to index kExpected and would
    // read past its end if the table were longer.
    ASSERT_EQ(rows.size(), std::size(kExpected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const ClientBlocks::Row& row = rows[i];
        EXPECT_EQ(row.mKey, keyOf(kExpected[i])) << kExpected[i].mpName;
        EXPECT_EQ(row.mKind, kExpected[i].mKind) << kExpected[i].mpName;
        // Each comparison counts as 0 or 1, so the sum is the number of factories set in the row.
        // It must be exactly one: with none the block could not be built, and with two the row
        // would not say which to use.
        const int factories = (row.mpElement != nullptr) + (row.mpBuff != nullptr) + (row.mpLevel != nullptr)
            + (row.mpShot != nullptr);
        EXPECT_EQ(factories, 1) << kExpected[i].mpName;
    }
}

TEST(ClientBlockTable, NoClientKeyIsInTheGameTable)
{
    // Keys are compared together with their kind, because each kind has a registry of its own and
    // equal keys in different registries do not collide.
    std::set<std::pair<GameBlockKind, uint32_t>> game;
    for (const GameBlockRow& row : gameBlockTable())
        game.insert({row.mKind, row.mKey});
    for (const ClientBlocks::Row& row : ClientBlocks::table())
        EXPECT_EQ(game.count({row.mKind, row.mKey}), 0u) << std::hex << row.mKey;
}

TEST_F(OpenArena, ABlockTakesItsRecordOver)
{
    MusicControlParams record;
    G::StringValue track;
    ASSERT_TRUE(track.setConstant("music_boss"));
    G::TypedValue32 first;
    first.setConstant(7u);
    record.setTrack(track, first);
    // Both values start as constants, kind 1. Without this check, the kind 0 expected after the
    // build could also mean that they were never set.
    ASSERT_EQ(record.mTrack.kind(), 1);
    ASSERT_EQ(record.mFirstFloat.kind(), 1);
    // Noted before the build, because the build resets the source to kind 0. setTrack was given no
    // second value, so the kind is taken as found and not assumed.
    const uint8_t secondKind = record.mSecondFloat.kind();

    ClientBlocks::registerAll();
    // The factory moves the values out of the record into the new block, so one record can supply
    // its values to one block only.
    G::BuildingBlockList list = G::createBuildingBlocks(BB_ControlMusic::kHash, &record);
    ASSERT_EQ(list.mCount, 1u);
    auto* block = dynamic_cast<BB_ControlMusic*>(list.mpFirst);
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->mParams.mTrack.text(), "music_boss");
    EXPECT_EQ(block->mParams.mFirstFloat.constant(), 7u);
    EXPECT_EQ(block->mParams.mSecondFloat.kind(), secondKind);
    EXPECT_EQ(block->mParams.mOperation, MusicControlParams::kOperationTrack);
    // The source keeps no value and no text.
    EXPECT_EQ(record.mTrack.kind(), 0);
    // An emptied text reads as "" and not as null, so it can still be compared or printed.
    EXPECT_STREQ(record.mTrack.text(), "");
    EXPECT_EQ(record.mFirstFloat.kind(), 0);
    EXPECT_EQ(record.mSecondFloat.kind(), 0);
    // The block lies in the arena, so its destructor is called directly. Using delete would also
    // hand memory to the heap that did not come from it.
    block->~BB_ControlMusic();
    clearRegistries();
}

namespace {
// Global, because the sender is a plain function without an argument through which a test could
// pass its own list.
std::vector<std::string> gTutorialEvents;
// Joins the mode and the four texts with single spaces, so one comparison covers all five fields
// and their order. None of the texts may be null, since appending a null pointer to a std::string
// is undefined.
void recordTutorialEvent(const TutorialAnalyticsParams& record)
{
    gTutorialEvents.push_back(std::to_string(record.mMode) + " " + record.mpCategory + " " + record.mpStep + " "
                              + record.mpStatus + " " + record.mpVersion);
}
} // namespace

TEST_F(OpenArena, TheTutorialAnalyticsBlockKeepsItsModeAndTexts)
{
    TutorialAnalyticsParams record;
    record.initWithTexts("tutorial_rooftops", "Tutorial_Rooftops_01_Initialization", "Completed", "1.0");
    // Set after initWithTexts, so the result does not depend on the mode which that call leaves
    // behind.
    record.mMode = 1;
    ClientBlocks::registerAll();
    G::LevelLogicBlock* made = G::LevelLogicBlockRegistry::create(LB_TutorialAnalytics::kHash, "", &record);
    auto* block = dynamic_cast<LB_TutorialAnalytics*>(made);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mParams.mMode, 1);
    // These four checks compare pointers, not characters. The block refers to the same texts as
    // the record, so they have to live as long as the block does.
    EXPECT_EQ(block->mParams.mpCategory, record.mpCategory);
    EXPECT_EQ(block->mParams.mpStep, record.mpStep);
    EXPECT_EQ(block->mParams.mpStatus, record.mpStatus);
    EXPECT_EQ(block->mParams.mpVersion, record.mpVersion);

    // The analytics code's sender gets the record on each run; without one
    // the run sends nothing and goes on.
    gTutorialEvents.clear();
    // Value-initialized and otherwise empty: the block needs nothing from its run context to send.
    G::LevelLogicRunContext context{};
    // Runs without a sender and still answers 1, the same as the run with one.
    EXPECT_EQ(block->execute(context), 1u);
    LB_TutorialAnalytics::setSender(&recordTutorialEvent);
    EXPECT_EQ(block->execute(context), 1u);
    // Removed before the assertions below, because a failed ASSERT would return with the sender
    // still set for later tests.
    LB_TutorialAnalytics::setSender(nullptr);
    // Two runs but one event: the run without a sender is lost and not kept for the sender that
    // came later.
    ASSERT_EQ(gTutorialEvents.size(), 1u);
    EXPECT_EQ(gTutorialEvents[0], "1 tutorial_rooftops Tutorial_Rooftops_01_Initialization Completed 1.0");
    block->~LB_TutorialAnalytics();
    clearRegistries();
}

// A plain TEST without the OpenArena fixture, so no scratch arena is open while the factories are
// called.
TEST(ClientBlockFactories, OutsideADefinitionBuildAnswerNull)
{
    // With the blocks registered, both keys are known, so the empty answers below come from the
    // closed arena and not from an unknown key. The buff registry answers with a list of 0 blocks,
    // the timeline one with a null pointer.
    ClientBlocks::registerAll();
    EXPECT_EQ(G::createBuildingBlocks(Kiv::Base::hashFnv1a("BB_PlayPfx"), nullptr).mCount, 0u);
    EXPECT_EQ(G::createTimelineElement(Kiv::Base::hashFnv1a("AB_PlayPfx"), nullptr), nullptr);
    clearRegistries();
}
