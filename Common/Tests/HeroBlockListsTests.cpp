// The hero block-list appenders: block order per operation, a name without
// a factory skipped, the list's count, the records reaching their blocks.
#include "Common/Behaviors/HeroBlockLists.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Kiv::Solvane::HeroBlockLists;
using Kiv::Gameplay::BuildingBlock;

namespace {

// The position of a name is the template argument of its recording factory, so an entry added here
// gets a factory of its own through std::size in registerBlocks. A block name an appender uses but
// this list lacks would count as one without a factory and make the expected counts come out
// short.
constexpr const char* kNames[] = {
    "BB_PlayPfx",        "BB_Sound3D",          "BB_DestroyActor",           "BB_SelectActorOfInterest",
    "BB_ApplyBuff",      "BB_ClearSelection",   "BB_DealDamage",             "BB_ModifyDamageInstance",
    "BB_Callback",       "BB_If",               "BB_ModifyAbilityCharge",    "BB_CustomBuffEvent",
    "BB_ModifyResource", "BB_IncPlayerStat",    "BB_TriggerCustomLevelEvent", "BB_ModifySolvaneTag",
};

// One factory call as it happened. The params pointer is kept to be compared by address and is not
// read through anywhere in these tests.
struct Made {
    std::string name;
    const void* params;
    const BuildingBlock* block;
};
// At namespace scope because the factories are plain functions that receive nothing but the params
// pointer and have no other place to report to. It outlives a single test, so the fixture empties
// it on registration and on teardown.
std::vector<Made> gMade;

// One instantiation per name: a factory is not told the name it was looked up by, so the index is
// built into the function.
template <size_t I>
BuildingBlock* recordingFactory(const void* params)
{
    // The record is not handed on to the block, only noted below, which is why the tests can pass
    // addresses of plain ints.
    BuildingBlock* block = Kiv::Gameplay::makeBuffBlock<BuildingBlock>(nullptr);
    gMade.push_back({kNames[I], params, block});
    return block;
}

// The fold runs once per index, in order. The name equal to missing takes the void() branch and is
// left unregistered; an empty string equals none of the names, so all sixteen are registered.
template <size_t... I>
void registerAllBut(const std::string& missing, std::index_sequence<I...>)
{
    ((missing == kNames[I] ? void() : Kiv::Gameplay::registerBuildingBlock(blockKey(kNames[I]),
                                                                          &recordingFactory<I>)),
     ...);
}

class HeroBlockListsTest : public ::testing::Test {
protected:
    // The members are already constructed when this body runs, so the scope opens on a ready
    // arena, before a test makes its first block.
    HeroBlockListsTest() { Kiv::Gameplay::ScratchArena::open(&mScope, &mArena); }
    ~HeroBlockListsTest() override
    {
        // The list is emptied first, while the scope and arena that were in place when its blocks
        // were made still stand. The scope is closed before the arena under it is reset.
        mList.clear();
        Kiv::Gameplay::ScratchArena::close(&mScope);
        mArena.reset(false);
        // The factories sit in a registry outside the fixture, so they are removed here rather
        // than left for the next test to find.
        Kiv::Gameplay::clearBuildingBlockFactories();
        gMade.clear();
    }
    void registerBlocks(const std::string& missing = "")
    {
        // Clearing first lets one test call this twice with different missing names: the name left
        // out earlier comes back and only the new one is absent. mList is not touched, so a caller
        // that goes on to expectListIsMade has to clear it as well.
        Kiv::Gameplay::clearBuildingBlockFactories();
        registerAllBut(missing, std::make_index_sequence<std::size(kNames)>());
        gMade.clear();
    }
    std::vector<std::string> madeNames() const
    {
        std::vector<std::string> names;
        for (const Made& made : gMade)
            names.push_back(made.name);
        return names;
    }
    // The list holds exactly the blocks made, in order.
    void expectListIsMade() const
    {
        // The list is walked link by link and compared by address with the recorded blocks. This
        // holds only while mList and gMade cover the same calls, so the two must be cleared
        // together.
        std::vector<const BuildingBlock*> inList;
        for (const BuildingBlock* block = mList.mpFirst; block; block = block->mpNext)
            inList.push_back(block);
        std::vector<const BuildingBlock*> made;
        for (const Made& m : gMade)
            made.push_back(m.block);
        EXPECT_EQ(inList, made);
        // The walk above does not use the stored count, so a count that drifts from the links
        // shows up here.
        EXPECT_EQ(mList.mCount, made.size());
    }

    // Declared before the scope and the list, so it is destroyed after both of them.
    Kiv::Base::LinearArena mArena{&Kiv::Base::LinearArena::growHeap, 8000};
    Kiv::Gameplay::ScratchArena mScope{};
    Kiv::Gameplay::BuildingBlockList mList;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(HeroBlockListsTest, EachAppenderMakesItsBlocksInOrder)
{
    int records[20] = {};
    const void* const three[3] = {&records[0], &records[1], &records[2]};
    const void* const two[2] = {&records[3], &records[4]};
    const void* const threeTags[3] = {&records[3], &records[4], &records[5]};
    const void* const four[4] = {&records[3], &records[4], &records[5], &records[6]};
    const void* const five[5] = {&records[0], &records[1], &records[2], &records[3], &records[4]};
    const void* const six[6] = {&records[0], &records[1], &records[2], &records[3], &records[4], &records[5]};
    const void* nineteen[19];
    const void* twenty[20];
    for (int i = 0; i < 20; ++i) {
        twenty[i] = &records[i];
        if (i < 19)
            nineteen[i] = &records[i];
    }
    // The loop has to write the elements, so the arrays themselves are not const. These references
    // view them with const elements, the same form as the smaller arrays above.
    const void* const(&ifs)[19] = nineteen;
    const void* const(&grants)[20] = twenty;
    int event = 0;

    registerBlocks();
    // From here to expectListIsMade nothing is cleared, so the calls add up in one list: 3 + 3 + 3
    // + 3 + 4 = 16 blocks.
    EXPECT_EQ(appendEffectSoundDestroy(mList, &records[0], &records[1], &records[2]), 3u);
    EXPECT_EQ(madeNames(), (Names{"BB_PlayPfx", "BB_Sound3D", "BB_DestroyActor"}));
    // The middle record is checked by address, which shows that the arguments go to the blocks in
    // their own order.
    EXPECT_EQ(gMade[1].params, &records[1]);
    EXPECT_EQ(appendInterestApplyClear(mList, nullptr, &records[0], nullptr), 3u);
    EXPECT_EQ(appendInterestDamageClear(mList, nullptr, &records[0], nullptr), 3u);
    EXPECT_EQ(appendDamageCallbackIf(mList, nullptr, nullptr, nullptr), 3u);
    EXPECT_EQ(appendDamageCallbackEventCallback(mList, nullptr, nullptr, &event, nullptr), 4u);
    const Names expectedTail{"BB_SelectActorOfInterest", "BB_ApplyBuff",       "BB_ClearSelection",
                             "BB_SelectActorOfInterest", "BB_DealDamage",      "BB_ClearSelection",
                             "BB_ModifyDamageInstance",  "BB_Callback",        "BB_If",
                             "BB_ModifyDamageInstance",  "BB_Callback",        "BB_CustomBuffEvent",
                             "BB_Callback"};
    // The first three names were checked above, so the comparison starts at the fourth and covers
    // the remaining thirteen.
    const Names made = madeNames();
    EXPECT_EQ(Names(made.begin() + 3, made.end()), expectedTail);
    expectListIsMade();

    struct Shape {
        const char* name;
        uint32_t count;
        Names names;
    };
    // The appender runs while the arguments are evaluated, so gMade is already filled when this
    // body compares it. Both the list and the record are cleared at the end, so each run starts
    // from nothing.
    auto run = [&](uint32_t made, const Shape& shape) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(made, shape.count);
        EXPECT_EQ(madeNames(), shape.names);
        expectListIsMade();
        mList.clear();
        gMade.clear();
    };
    // run clears only after itself, so the sixteen blocks from above have to go before its first
    // call.
    mList.clear();
    gMade.clear();
    // Twenty charge blocks, one per grant record, then one event block: 21 in all.
    Names charges(20, "BB_ModifyAbilityCharge");
    charges.push_back("BB_CustomBuffEvent");
    run(appendChargeGrants(mList, grants, &event), {"charge grants", 21, charges});
    // Five applies and four single blocks make 9. The singles share one record address, so their
    // order is told by name alone.
    run(appendInterceptionBlocks(mList, five, &event, &event, &event, &event),
        {"interception", 9,
         {"BB_ApplyBuff", "BB_ApplyBuff", "BB_ApplyBuff", "BB_ApplyBuff", "BB_ApplyBuff", "BB_ModifyResource",
          "BB_TriggerCustomLevelEvent", "BB_CustomBuffEvent", "BB_IncPlayerStat"}});
    run(appendIfChain19(mList, ifs), {"if chain", 19, Names(19, "BB_If")});
    run(appendApplyBuff6(mList, six), {"six applies", 6, Names(6, "BB_ApplyBuff")});
    Names applies3(3, "BB_ApplyBuff");
    // Copies the three applies and puts the tag blocks behind them: withTags(2) gives five names,
    // applies first.
    auto withTags = [&](size_t tags) {
        Names names = applies3;
        names.insert(names.end(), tags, "BB_ModifySolvaneTag");
        return names;
    };
    run(appendApplyBuff3Tag2(mList, three, two), {"three and two", 5, withTags(2)});
    run(appendApplyBuff3Tag3(mList, three, threeTags), {"three and three", 6, withTags(3)});
    run(appendApplyBuff3Tag4(mList, three, four), {"three and four", 7, withTags(4)});
}

TEST(HeroBlockListKeys, NamesMapToTheKeysTheGameRegisters)
{
    // Written as literals because the fixture registers through blockKey too: a changed mapping
    // would still agree with itself in the other tests and would show only here.
    EXPECT_EQ(blockKey("BB_ApplyBuff"), 0xb74036a3u);
    EXPECT_EQ(blockKey("BB_If"), 0x23850639u);
    EXPECT_EQ(blockKey("BB_ModifySolvaneTag"), 0x42b328aeu); // a stored key of its own
}

TEST_F(HeroBlockListsTest, ANameWithoutAFactoryIsSkipped)
{
    // All three applies fall away and the two tags remain, so the returned number counts blocks
    // made, not records given.
    registerBlocks("BB_ApplyBuff");
    int records[3] = {};
    const void* const applies[3] = {&records[0], &records[1], &records[2]};
    const void* const tags[2] = {&records[0], &records[1]};
    EXPECT_EQ(appendApplyBuff3Tag2(mList, applies, tags), 2u);
    EXPECT_EQ(madeNames(), (Names{"BB_ModifySolvaneTag", "BB_ModifySolvaneTag"}));
    expectListIsMade();

    // Here the gap is in the middle: the block after it must still be made and linked directly
    // behind the first.
    registerBlocks("BB_Sound3D");
    mList.clear();
    EXPECT_EQ(appendEffectSoundDestroy(mList, nullptr, nullptr, nullptr), 2u);
    EXPECT_EQ(madeNames(), (Names{"BB_PlayPfx", "BB_DestroyActor"}));
    expectListIsMade();

    // An unknown name among known ones, through the general form.
    gMade.clear();
    mList.clear();
    // This name is in neither kNames nor the registry, and the entry behind it must still be
    // reached.
    EXPECT_EQ(appendNamedBlocks(mList, {{"BB_If", nullptr}, {"BB_NoSuchBlock", nullptr}, {"BB_Callback", nullptr}}),
              2u);
    EXPECT_EQ(madeNames(), (Names{"BB_If", "BB_Callback"}));
    expectListIsMade();
}
