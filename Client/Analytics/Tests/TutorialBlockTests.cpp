// The tutorial analytics block of the client's block table: each of its
// modes sends its tutorial event through the event builders.
#include "AnalyticsRecords.h"

#include "Client/Helpers/ClientHelperBlocks.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/LevelLogicBlock.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;
namespace G = Kiv::Gameplay;

namespace {

// Gives each test a started client in a hosted world and an open scratch scope, then runs one
// analytics block at a time from a parameter record and reads back what was cached.
class TutorialBlock : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        startClient();
        ASSERT_TRUE(mWorld.ready());
        G::ScratchArena::open(&mScope, &mArena);
    }
    void TearDown() override
    {
        // The sender is static to the block class, so it is cleared here to keep it from reaching
        // the next test.
        LB_TutorialAnalytics::setSender(nullptr);
        // The scope was opened over the arena and has to close before the arena is reset.
        G::ScratchArena::close(&mScope);
        mArena.reset(false);
        AnalyticsTest::TearDown();
    }

    // Creates the block by its hash with the record as its parameters and expects execute to
    // return 1, whatever the mode. The block gets the record's address, so the record must outlive
    // the call.
    void run(TutorialAnalyticsParams& record)
    {
        G::LevelLogicBlock* block = G::LevelLogicBlockRegistry::create(LB_TutorialAnalytics::kHash, "", &record);
        ASSERT_NE(block, nullptr);
        G::LevelLogicRunContext context{};
        EXPECT_EQ(block->execute(context), 1u);
        // The destructor is called by hand and nothing is deleted here.
        block->~LevelLogicBlock();
    }

    // The local game's world: its session registers the client's blocks.
    Kiv::Testing::RoleWorld mWorld{GameRole::kHost};
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 4096};
    G::ScratchArena mScope{};
};

} // namespace

TEST_F(TutorialBlock, EachModeSendsItsTutorialEvent)
{
    TutorialAnalyticsParams step;
    step.initWithTexts("tutorial_rooftops", "Tutorial_Rooftops_01_Initialization", "Completed", "1.0");
    run(step);
    TutorialAnalyticsParams started;
    started.init();
    started.mMode = 1;
    run(started);
    TutorialAnalyticsParams ended;
    ended.init().setMode2();
    run(ended);
    TutorialAnalyticsParams unknown;
    unknown.init();
    // No event belongs to mode 7: its execute still returns 1, but four runs leave three records.
    unknown.mMode = 7;
    run(unknown);

    const std::vector<rapidjson::Document> records = cachedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0]["event_type"].GetString(), "ftux_step_complete");
    EXPECT_EQ(parameterKeys(records[0]),
              (std::vector<std::string>{"ftux_chapter", "ftux_step_id", "ftux_step_status", "ftue_step_version"}));
    // Writes the whole record out as text, so the step id is found however deeply it is nested.
    const std::string text = [&] {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        records[0].Accept(writer);
        return std::string(buffer.GetString());
    }();
    EXPECT_NE(text.find("Tutorial_Rooftops_01_Initialization"), std::string::npos);
    EXPECT_STREQ(records[1]["event_type"].GetString(), "ftux_started");
    EXPECT_STREQ(records[2]["event_type"].GetString(), "ftux_ended");
}
