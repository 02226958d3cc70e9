// The selection and ability blocks: how an ability is named to the switch
// action, the players' ranking, and pets added to a selection.
#include "Common/Blocks/SelectionBlocks.h"
#include "Common/Actions/ActorStateActions.h"
#include "Common/Components/CLoadout.h"
#include "Common/Components/CPet.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/VisibilityRules.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

TEST(SelectionBlocks, AbilitiesAreNamedBySlotOrById)
{
    const uint32_t dash = Kiv::Base::hashFnv1a("dash");
    // Fixes the hash as a number, since the mapping under test recognises abilities by such
    // values.
    ASSERT_EQ(dash, 0x0179def5u);
    // In bySlot rows the value is the expected slot, otherwise the expected ability id. In rows
    // that make nothing it is not looked at.
    struct Case {
        const char* name;
        int32_t slot;
        uint32_t id;
        bool mapHashes;
        bool made;
        bool bySlot;
        uint32_t value; // slot or id
    };
    // Slot 4 means that the ability is named by id. With mapping on, the dash hash becomes slot 3
    // and the primary hash slot 0, while other ids pass through. With mapping off the dash hash
    // stays an id. An id of 0 names nothing, so no action is made.
    const Case cases[] = {
        {"a slot", 2, 0, true, true, true, 2},
        {"by id", 4, 0x1234, true, true, false, 0x1234},
        {"by id, none", 4, 0, true, false, false, 0},
        {"the dash hash on the buff block", 4, dash, true, true, true, 3},
        {"the dash hash on the level block", 4, dash, false, true, false, dash},
        {"the primary hash", 4, 0x5a2e5fd9, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionSetAbilityEnabled action;
        ASSERT_EQ(SelectionBlocks::abilityToggle(c.slot, c.id, false, c.mapHashes, action), c.made);
        // Without an action there are no fields to compare.
        if (!c.made)
            continue;
        EXPECT_EQ(action.mbBySlot, c.bySlot ? 1 : 0);
        EXPECT_EQ(c.bySlot ? action.mSlotIndex : action.mAbilityId, c.value);
        EXPECT_EQ(action.mbEnabled, 0);
    }
}

// Three players with different values, teams and keyed entries are the common ground for the tests
// below. Tests of buffs use player 0 as bearer and often player 2 as the other actor.
class SelectionBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        setServer(true);
        // Values 5, 9, 1 in field 0; teams 1, 2, 1.
        const float values[3] = {5.0f, 9.0f, 1.0f};
        for (int i = 0; i < 3; ++i) {
            CPlayerInfo* info = nullptr;
            mpPlayers[i] = mWorld.addPlayer(&info);
            ASSERT_TRUE(mpPlayers[i] && info);
            info->mInfoFields[0] = values[i];
            // The keyed entries are 10, 9 and 8, an order unlike that of field 0 (5, 9, 1), so
            // ranking by the wrong source gives a different list.
            info->setKeyedField(77, 10 - i);
            mpPlayers[i]->mTeam = i == 1 ? 2 : 1;
        }
    }

    // Ranks into a fixed array of 8, more than the three players need, and returns just the part
    // that was filled.
    std::vector<CActor*> rank(const SelectPlayersByValueParams& record)
    {
        CActor* out[8] = {};
        const uint32_t count = SelectionBlocks::rankPlayers(record, out, 8);
        return std::vector<CActor*>(out, out + count);
    }

    Testing::DesignWorld mWorld;
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpPlayers[3] = {};
};

TEST_F(SelectionBlocksTest, PlayersAreRankedByTheirValue)
{
    CActor** p = mpPlayers;
    // The record's values are, by position: the field, 1 for lowest first, the team or -1 for any,
    // 1 to leave out the dead, how many to take, and the key.
    struct Case {
        const char* name;
        SelectPlayersByValueParams record;
        std::vector<CActor*> expected;
    };
    // With 5, 9 and 1 the highest is player 1, and lowest first gives 2, 0, 1. Team 1 has two
    // players, so asking for 5 returns 2. Field 3 reads the keyed entry, and an unknown field or a
    // negative count gives nobody.
    const Case cases[] = {
        {"highest first, one", {0, 0, -1, 0, 1, 0}, {p[1]}},
        {"lowest first", {0, 1, -1, 0, 3, 0}, {p[2], p[0], p[1]}},
        {"one side", {0, 0, 1, 0, 5, 0}, {p[0], p[2]}},
        {"the keyed entry", {3, 0, -1, 0, 2, 77}, {p[0], p[1]}},
        {"no field 4", {4, 0, -1, 0, 3, 0}, {}},
        {"a negative count", {0, 0, -1, 0, -1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rank(c.record), c.expected);
    }
    // The dead are left out when asked.
    changeWorldFlags(mpPlayers[1], 0x800, true);
    // Player 1 has the highest value but is now flagged dead. Leaving out the dead moves player 0
    // up to first, and without that request player 1 leads again.
    EXPECT_EQ(rank({0, 0, -1, 1, 1, 0}), std::vector<CActor*>{mpPlayers[0]});
    EXPECT_EQ(rank({0, 0, -1, 0, 1, 0}), std::vector<CActor*>{mpPlayers[1]});

    // The level block adds to the run's selection without doubles.
    auto run = std::make_unique<LevelLogicRunContext>();
    // Player 0 is selected beforehand. The two lowest are players 2 and 0, so just player 2 is new
    // and the selection ends with 2 entries instead of 3.
    run->mSelection.add(mpPlayers[0]);
    LB_SelectPlayersByValue block;
    block.mParams = {0, 1, -1, 0, 2, 0};
    EXPECT_EQ(block.execute(*run), 1u);
    ASSERT_EQ(run->mSelection.count(), 2u);
    EXPECT_EQ(run->mSelection.actorAt(1), mpPlayers[2]);
}

TEST_F(SelectionBlocksTest, BearerPetJoinsTheSelection)
{
    auto context = std::make_unique<EvalContext>();
    context->init(mpPlayers[0]);
    BB_SelectBearerPet block;
    block.execute(*context); // no CPet
    EXPECT_EQ(context->mSelection.count(), 0u);
    CPet* pet = componentAs<CPet>(createComponent(mpPlayers[0], CPet::sTypeIndex));
    ASSERT_NE(pet, nullptr);
    block.execute(*context); // no pet linked
    EXPECT_EQ(context->mSelection.count(), 0u);
    // The link is set to player 2. Calling both apply and execute afterwards must still leave one
    // entry.
    pet->mPet.set(mpPlayers[2]);
    block.apply(*context);
    block.execute(*context);
    ASSERT_EQ(context->mSelection.count(), 1u);
    EXPECT_EQ(context->mSelection.actorAt(0), mpPlayers[2]);
}

// An empty builder: the buff has no behaviour of its own, so what the tests see comes from the
// block they run by hand.
void buildNothing(CBuff*) {}
// The name here, in the descriptor and in the hashed lookups of the tests must be the same, or the
// buff would not be found by its tag.
BuffDefinitionLink gAccessoryLink("Buff_Test_Accessory", &buildNothing);
const BuffDescriptor kAccessoryBuff{"Buff_Test_Accessory", 0, 20, 0, 0, {}, 0};

TEST_F(SelectionBlocksTest, AccessoryLivesAsLongAsItsBuff)
{
    mWorld.addBuff(mpPlayers[0], kAccessoryBuff, 1);
    CBuff* buff = findChild<CBuffSet>(mpPlayers[0])->findByTag(Kiv::Base::hashFnv1a("Buff_Test_Accessory"), 0);
    ASSERT_NE(buff, nullptr);
    auto context = std::make_unique<EvalContext>();
    // The context starts from the buff and not from the actor. The block keeps its accessory among
    // the buff's variables and reaches the player as the buff's bearer.
    context->init(buff);
    ASSERT_EQ(context->getBearer(), mpPlayers[0]);
    BB_CreateHeroAccessory block;
    block.mParams.mDefinitionId = 0x77;

    // End with nothing kept does nothing.
    block.remove(*context);
    EXPECT_EQ(mSink.count(), 0u);

    // A live accessory kept: begin makes no second one; end destroys it
    // and forgets it; a second end does nothing.
    auto* slot = static_cast<WeakHandle*>(buff->mVariables.find(BB_CreateHeroAccessory::kAccessoryVariable, true));
    ASSERT_NE(slot, nullptr);
    slot->set(mpPlayers[2]);
    block.apply(*context);
    EXPECT_EQ(slot->resolve(), mpPlayers[2]);
    EXPECT_EQ(mSink.count(), 0u);
    // Read while the actor still exists, because destroying it empties the handle.
    const uint64_t accessoryId = getWorldId(mpPlayers[2]);
    block.remove(*context);
    EXPECT_EQ(slot->resolve(), nullptr);
    const auto packets = mSink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktActorDestroy");
    // The world id follows the 16-bit packet id, hence the offset of 2.
    EXPECT_EQ(Kiv::Base::readU64(packets[0].bytes.data() + 2), accessoryId);
    mSink.clear();
    block.remove(*context);
    EXPECT_EQ(mSink.count(), 0u);
}

// Changes each channel in its own way. From black it gives 0, 0, 0.25, so the blue value shows
// that the callback ran and that its result was the one sent.
void halfColour(EvalContext&, float* red, float* green, float* blue, float r, float g, float b)
{
    *red = r * 0.5f;
    *green = g * 0.5f;
    *blue = b + 0.25f;
}

TEST_F(SelectionBlocksTest, AccessoryIsCreatedColouredAndSidedWhenAsked)
{
    // A side of 255 means that none is given. The sent list holds the expected packets in order,
    // and the colour and team are compared only when their packet is in it.
    struct Case {
        const char* name;
        float colour[3];
        HeroAccessoryParams::Colour callback;
        uint8_t side;
        uint8_t sideFromBearer;
        std::vector<std::string> sent;
        float sentColour[3];
        int8_t sentTeam;
    };
    // The bearer is on team 1.
    const Case cases[] = {
        {"plain", {0, 0, 0}, nullptr, 255, 0, {"PktHeroAccessoryCreate"}, {}, 0},
        {"coloured and sided", {1.0f, 0.5f, 0.0f}, nullptr, 4, 0,
         {"PktHeroAccessoryCreate", "PktSetUniformColor", "PktSetTeam"}, {1.0f, 0.5f, 0.0f}, 4},
        {"the callback's colour", {0, 0, 0}, &halfColour, 255, 0,
         {"PktHeroAccessoryCreate", "PktSetUniformColor"}, {0.0f, 0.0f, 0.25f}, 0},
        {"the bearer's side", {0, 0, 0}, nullptr, 255, 1, {"PktHeroAccessoryCreate", "PktSetTeam"}, {}, 1},
    };
    mWorld.addBuff(mpPlayers[0], kAccessoryBuff, 1);
    CBuff* buff = findChild<CBuffSet>(mpPlayers[0])->findByTag(Kiv::Base::hashFnv1a("Buff_Test_Accessory"), 0);
    ASSERT_NE(buff, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = std::make_unique<EvalContext>();
        context->init(buff);
        BB_CreateHeroAccessory block;
        // Takes the definition of an actor that is already in the world, so the block has a known
        // definition to create from.
        block.mParams.mDefinitionId = mpPlayers[0]->mDefinitionId;
        block.mParams.mSpawnValue = 9;
        std::copy(c.colour, c.colour + 3, block.mParams.mColour);
        block.mParams.mpColourCallback = c.callback;
        block.mParams.mSide.setConstant(c.side);
        block.mParams.mbSideFromBearer = c.sideFromBearer;
        mSink.clear();
        block.apply(*context);
        // Passing false looks the variable up without creating it, so finding it proves that the
        // block stored its accessory there.
        auto* slot = static_cast<WeakHandle*>(buff->mVariables.find(BB_CreateHeroAccessory::kAccessoryVariable, false));
        ASSERT_NE(slot, nullptr);
        auto* accessory = componentAs<CActor>(slot->resolve());
        ASSERT_NE(accessory, nullptr);
        EXPECT_EQ(mSink.names(), c.sent);
        for (const auto& packet : mSink.packets()) {
            // Every packet, whatever its kind, must name the new accessory. The id takes bytes 2
            // to 9, so the payload starts at 10.
            EXPECT_EQ(Kiv::Base::readU64(packet.bytes.data() + 2), getWorldId(accessory));
            if (packet.name == "PktSetUniformColor") {
                // The three channels are 16-bit floats at 10, 12 and 14. The expected values 0,
                // 0.25, 0.5 and 1 are exact in that format.
                for (int i = 0; i < 3; ++i)
                    EXPECT_FLOAT_EQ(Wire::readHalf(packet.bytes.data() + 10 + 2 * i), c.sentColour[i]);
            }
            if (packet.name == "PktSetTeam") {
                // Read as signed, the type of the expected team.
                EXPECT_EQ(int8_t(packet.bytes[10]), c.sentTeam);
            }
        }
        // A second begin keeps the one accessory.
        mSink.clear();
        block.apply(*context);
        EXPECT_EQ(mSink.count(), 0u);
        // The buff and its variable are shared by all rows, so the accessory must be gone here, or
        // the next row would keep it and create nothing.
        block.remove(*context);
        EXPECT_EQ(mSink.names(), std::vector<std::string>{"PktActorDestroy"});
        EXPECT_EQ(slot->resolve(), nullptr);
    }
    // The registry is not owned by the fixture, so the test that creates from it takes it down
    // itself.
    destroyArchetypeRegistry();
}

TEST_F(SelectionBlocksTest, LoadoutOverrideLastsAsLongAsTheBuff)
{
    auto context = std::make_unique<EvalContext>();
    context->init(mpPlayers[0]);
    BB_SetLoadoutOverride block;
    block.mParams.mValue = makeIntValue(6);
    block.apply(*context); // no loadout: nothing
    auto* loadout = componentAs<CLoadout>(createComponent(mpPlayers[0], CLoadout::sTypeIndex));
    ASSERT_NE(loadout, nullptr);
    // A value of -1 means no override, and it is also what the end of the buff puts back.
    EXPECT_EQ(loadout->mLoadoutOverride, -1);
    block.apply(*context);
    EXPECT_EQ(loadout->mLoadoutOverride, 6);
    block.remove(*context);
    EXPECT_EQ(loadout->mLoadoutOverride, -1);
    // Setting and removing the override is a local matter and sends no packet.
    EXPECT_EQ(mSink.count(), 0u);
}

// What the two handlers saw. It is a global because they are plain functions subscribed without an
// object, so each test has to reset it before use.
struct SeenTimeline {
    int events = 0;
    int32_t value = 0;
    CAbility* ability = nullptr;
    int signals = 0;
    CAbility* signalled = nullptr;
};
SeenTimeline gSeen;

// The table hands a handler the address of the raised word.
void onTimelineEvent(LocalEventHandler*, Component*, uint32_t*, void* argument)
{
    // Two steps are needed: the argument points to a 64-bit word, and that word holds the address
    // of the event. The fields are copied out at once, so the event need not outlive the call.
    const auto* event = reinterpret_cast<const AbilityTimelineEvent*>(*static_cast<uint64_t*>(argument));
    ++gSeen.events;
    gSeen.value = event->mValue;
    gSeen.ability = event->mpAbility;
}
void onTimelineSignal(LocalEventHandler*, Component*, uint32_t*, void* argument)
{
    ++gSeen.signals;
    // For a signal the word is the ability's own address, with no event structure in between.
    gSeen.signalled = reinterpret_cast<CAbility*>(*static_cast<uint64_t*>(argument));
}

TEST_F(SelectionBlocksTest, TimelineSignalsReachTheBuffsOfTheAbilitysActor)
{
    gSeen = SeenTimeline();
    mWorld.addBuff(mpPlayers[0], kAccessoryBuff, 1);
    CBuff* buff = findChild<CBuffSet>(mpPlayers[0])->findByTag(Kiv::Base::hashFnv1a("Buff_Test_Accessory"), 0);
    ASSERT_NE(buff, nullptr);
    // The handlers sit in the buff's own table, while the blocks start from an ability. A call
    // therefore proves the way from the ability to its actor and on to the actor's buffs.
    buff->mEvents.subscribe(SelectionBlocks::kOnAbilityTimelineEvent,
                            LocalEventHandler::make(nullptr, 0, &onTimelineEvent));
    buff->mEvents.subscribe(SelectionBlocks::kOnAbilityTimelineSignal,
                            LocalEventHandler::make(nullptr, 0, &onTimelineSignal));
    auto* ability = componentAs<CAbility>(createComponent(mpPlayers[0], CAbility::sTypeIndex));
    ASSERT_NE(ability, nullptr);
    TimelineContext timeline;
    // The timeline knows just the ability, and that is how the blocks find the actor.
    timeline.init(ability, 0.0f);

    AB_SendBuffEvent event;
    // A negative value shows that the sign comes through unharmed.
    event.mParams.mValue = -7;
    event.update(timeline);
    EXPECT_EQ(gSeen.events, 1);
    EXPECT_EQ(gSeen.value, -7);
    EXPECT_EQ(gSeen.ability, ability);
    AB_SendBuffSignal signal;
    signal.update(timeline);
    EXPECT_EQ(gSeen.signals, 1);
    EXPECT_EQ(gSeen.signalled, ability);
    // The event count is still 1, so a signal doesn't raise the event as well.
    EXPECT_EQ(gSeen.events, 1);
}

// Needed for its address only: the test compares function pointers, so the result doesn't matter.
bool ownTest(CActor*, CActor*) { return false; }

TEST_F(SelectionBlocksTest, VisibilityRulesAreBentWhileTheBuffLasts)
{
    auto* visibility = componentAs<CVisibility>(createComponent(mpPlayers[0], CVisibility::sTypeIndex));
    ASSERT_NE(visibility, nullptr);
    auto context = std::make_unique<EvalContext>();
    context->init(mpPlayers[0]);
    // The two rules expected while the buff lasts. The one a mode doesn't touch must still be
    // ownTest.
    struct Case {
        int32_t mode;
        CVisibility::Test main;
        CVisibility::Test reveal;
    };
    // Mode 1 replaces the force-visible test and leaves the main one. Modes 2 and 3 do the
    // opposite, each with its own rule, and a mode that is not known, such as 9, changes neither.
    const Case cases[] = {
        {1, &ownTest, &VisibilityRules::alwaysVisible},
        {2, &VisibilityRules::teamOrMask, &ownTest},
        {3, &VisibilityRules::teamOrMaskWhileTransformed, &ownTest},
        {9, &ownTest, &ownTest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both rules start from the same known function on every row, so whatever differs after
        // apply was put there by the mode.
        visibility->setVisibilityTest(&ownTest);
        visibility->setForceVisibleTest(&ownTest);
        BB_OverrideVisibility block;
        block.mParams.mMode = c.mode;
        block.apply(*context);
        EXPECT_EQ(visibility->mpfnVisibilityTest, c.main);
        EXPECT_EQ(visibility->mpfnForceVisible, c.reveal);
        // The end brings back the rule that was in force before, not some default, which is why
        // ownTest is expected again.
        block.remove(*context);
        EXPECT_EQ(visibility->mpfnVisibilityTest, &ownTest);
        EXPECT_EQ(visibility->mpfnForceVisible, &ownTest);
    }
    // An end without a saved rule leaves the current rules.
    visibility->setVisibilityTest(&VisibilityRules::teamOrMask);
    // A block that never began, ended on the same context as the rows above. Had a rule saved by
    // the mode 2 row been kept, the main test would go back to ownTest here.
    BB_OverrideVisibility block;
    block.mParams.mMode = 2;
    block.remove(*context);
    EXPECT_EQ(visibility->mpfnVisibilityTest, &VisibilityRules::teamOrMask);
    EXPECT_EQ(visibility->mpfnForceVisible, &ownTest);
}

TEST_F(SelectionBlocksTest, BlocksWithoutTargetsDoNothing)
{
    // Nothing is given to the run: its selection is empty and no buff or ability is attached.
    auto run = std::make_unique<LevelLogicRunContext>();
    // Each way of choosing a target comes up empty here, and the block must still return 1 as it
    // does after real work.
    for (int32_t target : {0, 1, 2}) {
        LB_SetAbilityEnabled block;
        block.mParams = {target, 4, 0x1234, 1};
        EXPECT_EQ(block.execute(*run), 1u);
    }
    // The context is not initialised, so there is no bearer. Each block is begun and ended, as the
    // end must also cope when the beginning did nothing.
    auto context = std::make_unique<EvalContext>();
    BB_DisableAbility disable;
    disable.mParams = {1, 0};
    disable.apply(*context);
    disable.remove(*context);
    BB_CreateHeroAccessory accessory;
    accessory.apply(*context);
    accessory.remove(*context);
    BB_SetLoadoutOverride loadout;
    loadout.apply(*context);
    loadout.remove(*context);
    BB_OverrideVisibility visibility;
    visibility.mParams.mMode = 2;
    visibility.apply(*context);
    visibility.remove(*context);
    // The timeline is not initialised either, so the blocks find no ability and no actor to start
    // from.
    TimelineContext timeline;
    AB_SendBuffEvent event;
    event.update(timeline);
    AB_SendBuffSignal signal;
    signal.update(timeline);
    AB_Transform transform;
    transform.update(timeline);
    AB_TargetOwnerPet pet;
    pet.update(timeline);
    // Reaching this line is half of the test, because following a missing target would have
    // crashed earlier. The other half is that no packet was sent.
    EXPECT_EQ(mSink.count(), 0u);
}

} // namespace
