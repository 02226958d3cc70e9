// The choice component: its initialisation through the init action (and the
// id the shop's packs name it by), and the show-button buff it keeps on the
// player standing in its circle.
#include "Common/Behaviors/LevelLogic/LevelLogic_ArenaFlow_Shop.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CTriggerVolume.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kiv::Solvane;
using namespace Kiv::Solvane::Testing;

namespace {

// The second choice is left alone on purpose: its fields must stay at 0 after both actions, which
// shows that the id lookup reaches one actor and that the unknown id 0xdead does not fall back to
// another choice.
TEST(FlexHexChoice, InitActionInitialisesTheChoicesBelowTheActor)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    CFlexHexChoice* choice = world.addChoice();
    CFlexHexChoice* other = world.addChoice();
    ASSERT_NE(choice, nullptr);
    ActionInitFlexHexChoice(world.choiceId(0), 11, 22).execute(false);
    ActionInitFlexHexChoice(0xdead, 33, 44).execute(false); // no such actor: nothing

    EXPECT_EQ(choice->mFlexId, 11u);
    EXPECT_EQ(choice->mHexId, 22u);
    EXPECT_EQ(choice->mbInitialised, 1);
    // Fatal, because the next line dereferences the volume; the EXPECTs around it only compare
    // values.
    ASSERT_NE(choice->mpTriggerVolume, nullptr);
    EXPECT_EQ(choice->mpTriggerVolume->parent(), choice);
    EXPECT_EQ(other->mbInitialised, 0);
    EXPECT_EQ(other->mFlexId, 0u);
}

// The ids of the init actions applied.
class InitLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Registers itself for its whole lifetime, so the log sees only what is applied between its
    // construction and the end of its scope. The destructor sets the observer to null and does not
    // restore an earlier one, so keep a single log alive at a time.
    InitLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~InitLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would never be registered, yet its destructor would still clear the observer and
    // silence the log that is in use.
    InitLog(const InitLog&) = delete;
    InitLog& operator=(const InitLog&) = delete;
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // The observer is handed the base action type; the cast picks out the init actions and
        // drops the rest.
        if (const auto* init = dynamic_cast<const ActionInitFlexHexChoice*>(&action))
            mIds.push_back(init->mChoiceActorId);
    }
    std::vector<uint64_t> mIds;
};

// The shop's packs name each choice by the plain world id that the votes and
// the result name it by (no type bits above it), so the offer's packet
// carries the same eight bytes as a vote for that choice.
TEST(FlexHexChoice, TheShopsPacksNameTheChoiceByThePlainIdTheVotesUse)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addHost(), nullptr);
    // Two flexes and two hexes make exactly one pair for each of the two choices added below.
    ASSERT_TRUE(world.loadRewards({{"F1", "Buff_F1", CFlexHexManager::kFlexKind},
                                   {"H1", "Buff_H1", CFlexHexManager::kHexKind},
                                   {"F2", "Buff_F2", CFlexHexManager::kFlexKind},
                                   {"H2", "Buff_H2", CFlexHexManager::kHexKind}}));
    world.manager().resetForShopSession();
    ASSERT_NE(world.addChoice(), nullptr);
    ASSERT_NE(world.addChoice(), nullptr);
    auto context = std::make_unique<Kiv::Gameplay::LevelLogicRunContext>();
    for (size_t i = 0; i < 2; ++i)
        context->mSelection.add(Kiv::Gameplay::findByWorldId<Kiv::Gameplay::CActor>(world.choiceId(i)));
    // Created before the packs are assigned and read only after the flush, so actions that wait in
    // the queue are applied and logged before the checks.
    InitLog log;
    ArenaShop::assignFlexHexPacks(*context);
    Kiv::Gameplay::ActionQueue::flush();
    // Fatal, because the loop below indexes mIds[0] and mIds[1].
    ASSERT_EQ(log.mIds.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.mIds[i], world.choiceId(i));
        // The shift leaves the top 16 of the 64 bits. An id such as 0x0001000000000005 would give
        // 1 here and fail, while 5 gives 0.
        EXPECT_EQ(log.mIds[i] >> 48, 0u);
    }
}

TEST(FlexHexChoice, ShowButtonBuffForTheDevicesFirstPlayerAndRemotePlayers)
{
    // Inside and buff are separate expectations because they can differ: in the "after the vote"
    // row the player still counts as inside, but the disabled button means no buff.
    struct Case {
        const char* name;
        uint32_t slot; // 255: remote
        bool playerFlag;
        bool enabled;
        bool inside;
        bool buff;
    };
    const Case cases[] = {
        {"slot 0", 0, true, true, true, true},
        {"remote player", 255, true, true, true, true},
        {"slot 1 of a device", 1, true, true, false, false},
        {"slot 3 of a device", 3, true, true, false, false},
        {"not a player", 255, false, true, false, false},
        {"after the vote", 0, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexHexWorld world;
        ASSERT_TRUE(world.ready());
        // Slot 0 is itself the first player, so only the other rows need one added. In the slot 1
        // and slot 3 rows the occupant is thus a further player on a device that already has its
        // first.
        if (c.slot != 0)
            world.addPlayer(0, true); // the device's first player
        Kiv::Gameplay::CActor* player = world.addPlayer(c.slot);
        ASSERT_NE(player, nullptr);
        // "not a player" and "remote player" share slot 255, so this flag is all that separates
        // their results.
        Kiv::Gameplay::changeWorldFlags(player, 1, c.playerFlag);
        CFlexHexChoice* choice = world.addChoice();
        choice->init(5, 6);
        // Set after init, so the row's value holds whatever init leaves in the field.
        choice->mbShowButtonEnabled = c.enabled ? 1 : 0;
        FlexHexAppliedLog applied;
        Kiv::Gameplay::WeakHandle occupant(player);
        CFlexHexChoice::onOccupantStay(&choice->mpTriggerVolume->mShape, &occupant, choice);
        EXPECT_EQ(choice->mbPlayerInside, c.inside ? 1 : 0);
        // Values 5 and 6 are the flex and hex ids given to init above. The line is compared as
        // text, so the duration must keep its six decimals.
        const std::string buff = "buff " + std::to_string(CFlexHexChoice::kShowButtonBuff) + " on "
                                 + std::to_string(Kiv::Gameplay::getWorldId(player)) + " origin 0 values 5 6 for 0.200000";
        // Comparing the whole list also proves the count: one stay call gives one buff line, or
        // none at all.
        EXPECT_EQ(applied.of("buff"), c.buff ? std::vector<std::string>{buff} : std::vector<std::string>{});
        CFlexHexChoice::onOccupantExit(&choice->mpTriggerVolume->mShape, &occupant, choice);
        // Holds for every row, including those where the stay never set the flag.
        EXPECT_EQ(choice->mbPlayerInside, 0);
    }
}

TEST(FlexHexChoice, StaleOccupantIsIgnored)
{
    FlexHexWorld world;
    ASSERT_TRUE(world.ready());
    CFlexHexChoice* choice = world.addChoice();
    choice->init(1, 2);
    // A default-constructed handle refers to no actor; the second call below passes no handle at
    // all. Both must return without touching the choice.
    Kiv::Gameplay::WeakHandle stale;
    FlexHexAppliedLog applied;
    CFlexHexChoice::onOccupantStay(&choice->mpTriggerVolume->mShape, &stale, choice);
    CFlexHexChoice::onOccupantStay(&choice->mpTriggerVolume->mShape, nullptr, choice);
    EXPECT_EQ(choice->mbPlayerInside, 0);
    EXPECT_TRUE(applied.mLines.empty());
}

} // namespace
