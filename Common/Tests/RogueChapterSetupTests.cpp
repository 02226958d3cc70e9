// A chapter's set-up: when the run is reset, when the room sequence is
// regenerated, and what the regeneration records; the party-wipe tracker
// reports once, only when dead heroes and no living one are left.
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterSetup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerSlots.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/RogueFlowWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;
using Testing::RogueFlowWorld;

const Kiv::Gameplay::BuffDescriptor kVonnel{"Buff_Vonnel", 0, 1, 0, 1, {}, 0};
// Marks a saved variable that a row leaves unwritten, so the level has no value for it at all,
// which is not the same as 0. It must stay different from real chapter and revision numbers.
constexpr int32_t kUnset = -77;

// One row of the table: the fields up to index describe the level, mode and save before set-up
// runs, the last three what must have happened afterwards. Reset and regeneration are separate
// because either can occur without the other.
struct SetupCase {
    const char* name;
    int32_t kind;
    int32_t revision;
    bool tutorial;
    int32_t savedChapter;   // kUnset: absent
    int32_t savedRevision;  // kUnset: absent
    int32_t generated;      // kUnset: absent
    int32_t directStart;
    int32_t index;
    bool reset;
    bool regenerated;
    bool invalidatedLine;
};

TEST(ChapterSetup, ResetAndRegenerationFollowTheSaveAndTheMode)
{
    // Compare rows to see the rules. With kind, saved and generated chapter all 3, nothing is
    // touched. With generated 2 the rooms are regenerated but the run is kept. A direct start
    // resets the run, yet regenerates only when the index is -1 and not when it is 3. A saved
    // chapter 2 against kind 3 does both and is the one case that logs the invalidated save.
    const SetupCase cases[] = {
        {"tutorial", 1, 5, true, 1, 5, 1, 0, 2, true, true, false},
        {"revision 0", 2, 0, false, 2, 0, 2, 0, 2, true, true, false},
        {"another chapter's save", 3, 1, false, 2, 1, 3, 0, 2, true, true, true},
        {"saved run continues", 3, 5, false, 3, 5, 3, 0, 2, false, false, false},
        {"chosen at character select", 3, 5, false, 3, 5, 3, 1, 3, true, false, false},
        {"chosen, run ended", 3, 5, false, 3, 5, 3, 1, -1, true, true, false},
        {"later chapter entered", 3, 5, false, 3, 5, 2, 0, 2, false, true, false},
        {"sewers after another run", 1, 5, false, 1, 5, 5, 0, 2, true, true, false},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, so variables written by one row cannot decide the next.
        RogueFlowWorld flow("Sewers", c.kind);
        ASSERT_TRUE(flow.ready());
        auto& world = flow.world();
        world.setModeI32(GameModeLayout::kSaveCompatibility, c.revision);
        world.setModeByte(GameModeLayout::kFlag564, c.tutorial ? 1 : 0);
        if (c.savedChapter != kUnset)
            world.setLevelInt(RogueVar_CurrentChapter, c.savedChapter);
        if (c.savedRevision != kUnset)
            world.setLevelInt(RogueVar_GeneratedRunRevision, c.savedRevision);
        if (c.generated != kUnset)
            world.setLevelInt(RogueVar_CurrentGeneratedChapter, c.generated);
        world.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, c.index);
        // Weather 3 and state 4 are nonzero on purpose: a 0 found afterwards shows that the set-up
        // wrote it.
        world.setLevelInt(kRogueVar_CurrentRoomWeather, 3);
        world.setLevelInt(kRogueVar_RoomState, 4);
        PlayMenu::setDirectStart(c.directStart);

        flow.instantiate("Rogue_ChapterFlow_Setup");
        flow.frame(0.05f);
        flow.frame(0.05f);
        // The direct-start choice is kept outside the flow world, so the new world of the next row
        // would not clear it.
        PlayMenu::setDirectStart(0);

        EXPECT_EQ(flow.levelInt(kRogueVar_ChapterSetupDone, -1), 1);
        // The reset clears the weather; the regeneration records the chapter
        // and revision and puts the room back to index 0, state 0.
        EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomWeather, -1) == 0, c.reset);
        // When the rooms are regenerated, chapter and revision must match the level and mode now
        // running, not the save; in the other case the old position has to survive.
        if (c.regenerated) {
            EXPECT_EQ(flow.levelInt(RogueVar_CurrentGeneratedChapter, -1), c.kind);
            EXPECT_EQ(flow.levelInt(RogueVar_CurrentChapter, -1), c.kind);
            EXPECT_EQ(flow.levelInt(RogueVar_GeneratedRunRevision, -1), c.revision);
            EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), 0);
            EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -1), 0);
        } else {
            // The reset forgets which chapter was generated.
            EXPECT_EQ(flow.levelInt(RogueVar_CurrentGeneratedChapter, -1), c.reset ? 0 : c.generated);
            // Holds even when the run was reset: the row chosen at character select keeps index 3
            // and state 4 while its weather is cleared.
            EXPECT_EQ(flow.levelInt(kRogueVar_CurrentRoomSequenceIndex, -1), c.index);
            EXPECT_EQ(flow.levelInt(kRogueVar_RoomState, -1), 4);
        }
        bool line = false;
        // Searches all info lines, so rows that expect no message also fail if it turns up
        // anywhere in the log.
        for (const std::string& text : flow.infoLines())
            line = line || text.find("SAVE GAME INVALIDATED DUE TO ENTERING A DIFFERENT CHAPTER THAN THE SAVE") !=
                               std::string::npos;
        EXPECT_EQ(line, c.invalidatedLine);
    }
}

// Two living heroes on team 1, which is the least that tells one death from a wipe. Definitions
// are folded before hero() adds its buff.
class VonnelTrackerTest : public ::testing::Test {
protected:
    VonnelTrackerTest()
    {
        HeroCore::linkDefinitions();
        Kiv::Gameplay::foldBuffDefinitions();
        mpFirst = hero();
        mpSecond = hero();
    }
    CActor* hero()
    {
        CActor* actor = mFlow.world().addPlayer();
        if (!actor)
            return nullptr;
        actor->mTeam = 1;
        Kiv::Gameplay::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000, true);
        Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CBuffSet::sTypeIndex);
        mFlow.world().addBuff(actor, kVonnel, 1);
        return actor;
    }
    // Sets a flag and leaves the actor in the world, so a killed hero can still be found and
    // counted as dead.
    static void kill(CActor* actor) { Kiv::Gameplay::changeWorldFlags(actor, 0x800, true); }
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0005f; t += 0.05f)
            mFlow.frame(0.05f);
    }

    RogueFlowWorld mFlow;
    CActor* mpFirst = nullptr;
    CActor* mpSecond = nullptr;
};

// The tracker removes itself right after its one report.
TEST_F(VonnelTrackerTest, OneDeadHeroIsNoWipeBothDeadIsOneWipe)
{
    ASSERT_TRUE(mFlow.ready());
    ASSERT_NE(mpSecond, nullptr);
    std::vector<Kiv::Gameplay::Component*> all(64);
    // The buffer is reused for each count; just the returned number matters, and it must stay
    // below 64 for the comparisons to mean anything.
    auto logics = [&all] {
        return Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
    };
    const uint32_t before = logics();
    mFlow.instantiate("Rogue_ChapterFlow_VonnelTracker");
    kill(mpFirst);
    // Nearly twice the 1.1 s that is enough for the report below, so a tracker that took one death
    // for a wipe would be gone by now.
    run(2.1f);
    EXPECT_EQ(logics(), before + 1); // still watching
    kill(mpSecond);
    run(1.1f);
    // The report is seen through its side effect: the tracker's logic has left the world and the
    // count is back where it began.
    EXPECT_EQ(logics(), before); // reported and gone
}

// With no living hero left, a tracker that checked just for that would report a wipe here. It must
// also find a dead one.
TEST_F(VonnelTrackerTest, NoHeroAtAllReportsNothing)
{
    ASSERT_TRUE(mFlow.ready());
    // Clearing this one flag of those set in hero() takes both actors out of the tracker's count,
    // neither living nor dead, without destroying them.
    Kiv::Gameplay::changeWorldFlags(mpFirst, 0x1, false);
    Kiv::Gameplay::changeWorldFlags(mpSecond, 0x1, false);
    std::vector<Kiv::Gameplay::Component*> all(64);
    const uint32_t before =
        Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false);
    mFlow.instantiate("Rogue_ChapterFlow_VonnelTracker");
    // Well past the 1.1 s in which a real wipe is reported, so a tracker still present has decided
    // against it and is not merely late.
    run(3.1f);
    EXPECT_EQ(Kiv::Gameplay::enumerateComponents(all.data(), 64, Kiv::Gameplay::CLevelLogic::sTypeIndex, false),
              before + 1);
}

} // namespace
} // namespace Kiv::Solvane
