// Definition tables, the building-block factory, the engine's "BB_" blocks
// and the application of buffs by name.
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Tests/BuffTestSupport.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
namespace {

using Kiv::Base::hashFnv1a;
using TestSupport::parameterBits;

// One actor definition with the given abilities.
std::vector<Kiv::Testing::TestActor> oneActor(const char* name, std::vector<Kiv::Testing::TestAbility> abilities = {})
{
    // Fields other than the name and the abilities keep the defaults of TestActor. The list is
    // taken by value, so it can be moved into the actor without touching the caller's copy.
    Kiv::Testing::TestActor actor;
    actor.name = name;
    actor.abilities = std::move(abilities);
    return {actor};
}

// --- Definition lists, linked the way content links them -----------------

CAbility* gBuiltAbility = nullptr;
// Which builder ran last: 1 or 2 after one of the two below, 0 while none has run since SetUp
// cleared it.
int gAbilityBuilder = 0;
// Both ability builders only store the pointer and do not look through it. The tests rely on this
// when they pass a null or a made-up ability.
void buildAbilityOne(CAbility* ability)
{
    gBuiltAbility = ability;
    gAbilityBuilder = 1;
}
void buildAbilityTwo(CAbility* ability)
{
    gBuiltAbility = ability;
    gAbilityBuilder = 2;
}

// Linked first, so it ends up nearer the end of the list: it wins.
AbilityDefinitionLink gAbilityLate("DefinitionTests_Twice", &buildAbilityOne);
// The order of these three definitions is part of the test. Statics of one unit are constructed
// from top to bottom and each link goes in at the head, so the list reads Once, Early, Late.
// Moving a line changes which builder answers for the name used twice.
AbilityDefinitionLink gAbilityEarly("DefinitionTests_Twice", &buildAbilityTwo);
AbilityDefinitionLink gAbilityOnce("DefinitionTests_Once", &buildAbilityTwo);

// Names of the buff builders that ran, in call order. It shows both which of two records with one
// name was used and how often it was called.
std::vector<std::string> gBuffBuilds;
void buildBurn(CBuff* buff)
{
    gBuffBuilds.push_back("Burn");
    // A builder sees the buff fully initialised.
    EXPECT_EQ(getSlotTag(buff), hashFnv1a("DefinitionTests_Burn"));
}
// Linked after buildBurn under the same name, so it stands nearer the head and has to lose. A
// "BurnOld" in gBuffBuilds would mean the wrong record was picked.
void buildBurnOld(CBuff*) { gBuffBuilds.push_back("BurnOld"); }

// As with the abilities, the order of these two lines decides the winner: the first one linked
// ends up behind the second and is the one used.
BuffDefinitionLink gBurn("DefinitionTests_Burn", &buildBurn);
BuffDefinitionLink gBurnOld("DefinitionTests_Burn", &buildBurnOld);

// The tables and factory registries are global, so each test fills the definition tables from the
// static lists and empties everything again afterwards. Without that, a registration made in one
// test would still answer in the next.
class DefinitionTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folding reads the static lists and leaves them in place, so it can be done again for
        // each test even though TearDown clears the tables.
        foldAbilityDefinitions();
        foldBuffDefinitions();
        gBuiltAbility = nullptr;
        gAbilityBuilder = 0;
        gBuffBuilds.clear();
    }
    void TearDown() override
    {
        clearAbilityDefinitions();
        clearBuffDefinitions();
        clearTimelineElementFactories();
        clearBuildingBlockFactories();
    }
};

TEST_F(DefinitionTableTest, StaticLinksPutTheNewestRecordAtTheHead)
{
    // Units linked after this file (content of the libraries) may stand
    // before it; of this file's records the newest comes first.
    const AbilityDefinitionRecord* record = getAbilityDefinitionList();
    // The walk stops at whichever of the three records comes first, or at null if none is in the
    // list. The comparison after it therefore fails both for a wrong order and for a missing
    // record.
    while (record && record != &gAbilityOnce.mRecord && record != &gAbilityEarly.mRecord &&
           record != &gAbilityLate.mRecord)
        record = record->mpNext;
    EXPECT_EQ(record, &gAbilityOnce.mRecord);
    EXPECT_EQ(gAbilityOnce.mRecord.mpNext, &gAbilityEarly.mRecord);
    EXPECT_EQ(gAbilityEarly.mRecord.mpNext, &gAbilityLate.mRecord);
}

TEST_F(DefinitionTableTest, TheRecordNearerTheEndOfTheListWins)
{
    // A stand-alone address in place of a real ability. This works because the builder only stores
    // the pointer, and it lets the test check that buildAbility hands on exactly the pointer it
    // was given.
    auto* ability = reinterpret_cast<CAbility*>(&gAbilityBuilder);
    buildAbility(ability, "DefinitionTests_Twice");
    // gAbilityLate carries buildAbilityOne and was linked before gAbilityEarly, so it lies further
    // from the head; the 1 shows that it beat buildAbilityTwo.
    EXPECT_EQ(gAbilityBuilder, 1);
    EXPECT_EQ(gBuiltAbility, ability);

    buildAbility(ability, "DefinitionTests_Once");
    EXPECT_EQ(gAbilityBuilder, 2);
}

// A missing, a null and an empty name must all return without calling a builder, so the counter
// stays at the 0 set by SetUp.
TEST_F(DefinitionTableTest, UnknownAbilityNamesBuildNothing)
{
    buildAbility(nullptr, "DefinitionTests_Missing");
    buildAbility(nullptr, nullptr);
    buildAbility(nullptr, "");
    EXPECT_EQ(gAbilityBuilder, 0);
}

TEST_F(DefinitionTableTest, AbilitiesAreKeyedByLookup2AndBuffsByFnv1a)
{
    // The buff table answers FNV-1a hashes; an ability name is not a buff.
    EXPECT_TRUE(hasBuffDefinition(hashFnv1a("DefinitionTests_Burn")));
    // This also checks the rule for duplicates on the buff side: two records carry this name and
    // the one linked first, buildBurn, is returned rather than buildBurnOld.
    EXPECT_EQ(findBuffBuilder(hashFnv1a("DefinitionTests_Burn")), &buildBurn);
    // The name does exist, but only as an ability, so looking it up among the buffs has to fail.
    EXPECT_FALSE(hasBuffDefinition(hashFnv1a("DefinitionTests_Twice")));
    EXPECT_FALSE(hasBuffDefinition(0));
}

TEST_F(DefinitionTableTest, ClearingEmptiesEachTable)
{
    clearAbilityDefinitions();
    // A null ability is enough here: no builder should run, and one that did would only store the
    // pointer and set the counter.
    buildAbility(nullptr, "DefinitionTests_Twice");
    EXPECT_EQ(gAbilityBuilder, 0);
    EXPECT_TRUE(hasBuffDefinition(hashFnv1a("DefinitionTests_Burn")));

    clearBuffDefinitions();
    EXPECT_FALSE(hasBuffDefinition(hashFnv1a("DefinitionTests_Burn")));

    // Folding again fills them as before.
    foldAbilityDefinitions();
    // Getting 1 again shows that the second fold restores the choice between the two records of
    // this name as well as the entries themselves.
    buildAbility(nullptr, "DefinitionTests_Twice");
    EXPECT_EQ(gAbilityBuilder, 1);
}

// --- Timeline elements ----------------------------------------------------

// Elements are opaque here: the factories answer distinct addresses.
int gElementA;
int gElementB;
// The parameter pointer last given to either element factory, kept so that a test can compare it
// with the pointer it passed in.
const void* gElementParams = nullptr;
TimelineElement* makeElementA(const void* params)
{
    gElementParams = params;
    return reinterpret_cast<TimelineElement*>(&gElementA);
}
TimelineElement* makeElementB(const void* params)
{
    gElementParams = params;
    return reinterpret_cast<TimelineElement*>(&gElementB);
}

TEST_F(DefinitionTableTest, AnElementRegisteredTwiceUsesTheSecondFactory)
{
    const uint32_t hash = hashFnv1a("AB_DefinitionTests");
    const uint32_t first = registerTimelineElement(hash, &makeElementA);
    const uint32_t second = registerTimelineElement(hash, &makeElementB);
    // The key is the same, yet each registration returns a value of its own.
    EXPECT_NE(first, second);

    int params = 7;
    // Here the later registration replaces the earlier one for the key. Building blocks behave
    // differently: there each registration under a key adds one more block to the result.
    EXPECT_EQ(createTimelineElement(hash, &params), reinterpret_cast<TimelineElement*>(&gElementB));
    EXPECT_EQ(gElementParams, &params);
}

TEST_F(DefinitionTableTest, UnknownOrClearedElementsAreNull)
{
    EXPECT_EQ(createTimelineElement(hashFnv1a("AB_Missing"), nullptr), nullptr);
    const uint32_t hash = hashFnv1a("AB_DefinitionTests");
    registerTimelineElement(hash, &makeElementA);
    // A null factory may be registered; creating the element then gives null instead of calling
    // through the null pointer.
    registerTimelineElement(hashFnv1a("AB_Null"), nullptr);
    EXPECT_EQ(createTimelineElement(hashFnv1a("AB_Null"), nullptr), nullptr);
    clearTimelineElementFactories();
    // This key had a working factory until the line above, so the null comes from the clearing and
    // not from an unknown key.
    EXPECT_EQ(createTimelineElement(hash, nullptr), nullptr);
}

// --- Building-block factory ----------------------------------------------

// Opens a scratch arena for the blocks of a test and destroys them after.
class ScratchScope {
public:
    // The factories take memory from the current scratch arena, so a scope has to be open before
    // createBuildingBlocks is called. Block lists must be cleared while the scope still exists,
    // because their blocks live in its memory.
    ScratchScope() : mArena(&Kiv::Base::LinearArena::growHeap, 4096) { ScratchArena::open(&mScope, &mArena); }
    ~ScratchScope()
    {
        // The scope was opened on mArena, so it is closed before the arena's memory is given back.
        ScratchArena::close(&mScope);
        mArena.reset(false);
    }

private:
    Kiv::Base::LinearArena mArena;
    ScratchArena mScope{};
};

// A log of what happened to the tagged blocks: executing one appends its tag, destroying one
// appends the negative tag. Tests that read it clear it first, since earlier tests leave entries
// behind.
std::vector<int> gBlockOrder;

class TaggedBlock : public BuildingBlock {
public:
    explicit TaggedBlock(int tag) : mTag(tag) {}
    ~TaggedBlock() override { gBlockOrder.push_back(-mTag); }
    int32_t execute(EvalContext&) override
    {
        gBlockOrder.push_back(mTag);
        return 1;
    }
    void onCreated(const void*) override { mbCreated = true; }

    int mTag;
    // Set through onCreated, which makeTagged calls after construction; false would mean the block
    // was built without that step.
    bool mbCreated = false;
};

// A factory is a plain function without state, so the tag is a template argument and each tag
// gives a function of its own. It reads its parameters unconditionally: a test that reaches it
// must pass a pointer to an int holding 42.
template <int Tag>
BuildingBlock* makeTagged(const void* params)
{
    EXPECT_EQ(*static_cast<const int*>(params), 42);
    // The block is constructed in place in arena memory, so it must not be deleted. Its destructor
    // runs when the list holding it is cleared.
    void* memory = ScratchArena::allocate(ScratchArena::current(), sizeof(TaggedBlock), alignof(TaggedBlock));
    auto* block = new (memory) TaggedBlock(Tag);
    // If the value stayed, a walk along the list would run on into address 1 after the last block
    // instead of stopping at null.
    block->mpNext = reinterpret_cast<BuildingBlock*>(0x1); // the factory clears it
    block->onCreated(params);
    return block;
}

TEST(BuildingBlockFactory, BlockNamesHashWithFnv1a)
{
    // Compared with a fixed number, not with a second call of the hash, so a change in the hash
    // function itself is noticed here.
    EXPECT_EQ(hashFnv1a("BB_ApplyBuff"), 0xb74036a3u);
}

TEST(BuildingBlockFactory, ANameRegisteredTwiceBuildsBothBlocksInOrder)
{
    ScratchScope scratch;
    gBlockOrder.clear();
    const uint32_t hash = hashFnv1a("BB_DefinitionTests");
    registerBuildingBlock(hash, &makeTagged<1>);
    registerBuildingBlock(hash, &makeTagged<2>);
    // A block under another key, registered so that the count of 2 below also shows that chains of
    // different keys are kept apart.
    registerBuildingBlock(hashFnv1a("BB_Other"), &makeTagged<9>);

    const int params = 42;
    BuildingBlockList list = createBuildingBlocks(hash, &params);
    ASSERT_EQ(list.mCount, 2u);
    ASSERT_NE(list.mpFirst, nullptr);
    EXPECT_EQ(static_cast<TaggedBlock*>(list.mpFirst)->mTag, 1);
    EXPECT_EQ(static_cast<TaggedBlock*>(list.mpLast)->mTag, 2);
    EXPECT_EQ(list.mpFirst->mpNext, list.mpLast);
    EXPECT_EQ(list.mpLast->mpNext, nullptr);
    EXPECT_TRUE(static_cast<TaggedBlock*>(list.mpFirst)->mbCreated);

    EvalContext context;
    list.executeAll(context);
    list.clear();
    // Both blocks execute in the order of registration, then clear() destroys them from the front.
    // The negative entries stand after both positive ones, so nothing is destroyed during
    // execution.
    EXPECT_EQ(gBlockOrder, (std::vector<int>{1, 2, -1, -2}));
    EXPECT_EQ(list.mpFirst, nullptr);
    EXPECT_EQ(list.mpLast, nullptr);
    EXPECT_EQ(list.mCount, 0u);

    // A third registration extends the chain again.
    registerBuildingBlock(hash, &makeTagged<3>);
    // Building and clearing a list does not use up the registrations: the first two factories
    // still answer, and with the third the count becomes 3.
    list = createBuildingBlocks(hash, &params);
    EXPECT_EQ(list.mCount, 3u);
    list.clear();
    // These tests have no fixture to tidy up after them, and the factory table is global, so each
    // one that registers blocks empties it itself.
    clearBuildingBlockFactories();
}

// A copyable record as the presentation blocks keep: typed values with
// defaults that differ from the caller's values.
struct ChainRecord {
    TypedValue32 mRadius = makeFloatValue(1.0f);
    TypedValue32 mDuration = makeFloatValue(1.0f);
    // A plain number next to the typed values. It has no kind that could become kValueNone, so the
    // test reads the take-over from the other two fields.
    uint32_t mPlain = 0;
};

class ChainBlock : public BuildingBlock {
public:
    int32_t execute(EvalContext&) override { return 1; }
    // Where makeBuffBlock stores its record; the test reads it back block by block.
    ChainRecord mParams;
};

TEST(BuildingBlockFactory, EveryFactoryOfAChainGetsTheCallersValuesAndTheLastTakesThemOver)
{
    ScratchScope scratch;
    const uint32_t hash = hashFnv1a("BB_DefinitionTestsChain");
    // The same function registered three times under one key counts three times; equal factories
    // are not merged. Three are needed to have a first, a middle and a last one.
    registerBuildingBlock(hash, &makeBuffBlock<ChainBlock, ChainRecord>);
    registerBuildingBlock(hash, &makeBuffBlock<ChainBlock, ChainRecord>);
    registerBuildingBlock(hash, &makeBuffBlock<ChainBlock, ChainRecord>);

    ChainRecord record;
    record.mRadius = makeFloatValue(1.1f);
    record.mDuration = makeFloatValue(10.0f);
    record.mPlain = 7;
    // The record is passed as non-const on purpose: the last factory moves the typed values out of
    // it. The first two must copy, for if the first one took the values, the others would find
    // kValueNone instead of 1.1 and 10.
    BuildingBlockList list = createBuildingBlocks(hash, &record);
    ASSERT_EQ(list.mCount, 3u);
    int index = 0;
    for (BuildingBlock* block = list.mpFirst; block; block = block->mpNext, ++index) {
        SCOPED_TRACE(index);
        const ChainRecord& kept = static_cast<ChainBlock*>(block)->mParams;
        // The kinds are asserted before the payloads are read, because only a constant value has a
        // float in its payload.
        ASSERT_EQ(kept.mRadius.kind(), kValueConstant);
        ASSERT_EQ(kept.mDuration.kind(), kValueConstant);
        float radius = 0.0f;
        float duration = 0.0f;
        std::memcpy(&radius, kept.mRadius.payload(), sizeof radius);
        std::memcpy(&duration, kept.mDuration.payload(), sizeof duration);
        EXPECT_FLOAT_EQ(radius, 1.1f);
        EXPECT_FLOAT_EQ(duration, 10.0f);
        EXPECT_EQ(kept.mPlain, 7u);
    }
    // Following mpNext has to reach as many blocks as mCount reports, so the links and the count
    // agree.
    EXPECT_EQ(index, 3);
    // The last factory took the record over, as a lone factory does.
    EXPECT_EQ(record.mRadius.kind(), kValueNone);
    EXPECT_EQ(record.mDuration.kind(), kValueNone);
    // The setting must be off again once the chain is built, or it would still be in force for the
    // builds that follow.
    EXPECT_FALSE(BlockFactoryDetail::keepCallersRecord());
    list.clear();
    clearBuildingBlockFactories();
}

TEST(BuildingBlockFactory, ALoneFactoryStillTakesTheCallersRecordOver)
{
    ScratchScope scratch;
    const uint32_t hash = hashFnv1a("BB_DefinitionTestsLone");
    registerBuildingBlock(hash, &makeBuffBlock<ChainBlock, ChainRecord>);
    ChainRecord record;
    record.mRadius = makeFloatValue(2.5f);
    BuildingBlockList list = createBuildingBlocks(hash, &record);
    ASSERT_EQ(list.mCount, 1u);
    EXPECT_EQ(static_cast<ChainBlock*>(list.mpFirst)->mParams.mRadius.kind(), kValueConstant);
    // A single factory is also the last of its chain, so it moves the values out. A caller
    // therefore can't use the typed values of a record for a second build.
    EXPECT_EQ(record.mRadius.kind(), kValueNone);
    list.clear();
    clearBuildingBlockFactories();
}

TEST(BuildingBlockFactory, AnUnregisteredKeyBuildsNothingAndARegistrationStartsItAgain)
{
    ScratchScope scratch;
    const int params = 42;
    const uint32_t hash = hashFnv1a("BB_DefinitionTests");
    const uint32_t other = hashFnv1a("BB_Other");
    registerBuildingBlock(hash, &makeTagged<1>);
    registerBuildingBlock(hash, &makeTagged<2>);
    registerBuildingBlock(other, &makeTagged<9>);
    unregisterBuildingBlock(hash);
    // Unregistering a key that has no chain is allowed and leaves the other chains alone.
    unregisterBuildingBlock(hashFnv1a("BB_NeverRegistered"));
    BuildingBlockList list = createBuildingBlocks(hash, &params);
    EXPECT_EQ(list.mCount, 0u);
    list = createBuildingBlocks(other, &params);
    EXPECT_EQ(list.mCount, 1u) << "other keys keep their chains";
    list.clear();
    registerBuildingBlock(hash, &makeTagged<3>);
    list = createBuildingBlocks(hash, &params);
    // Had the old chain survived, the count would be 3, with tag 1 in front. One block with tag 3
    // shows that the new registration began an empty chain.
    ASSERT_EQ(list.mCount, 1u);
    EXPECT_EQ(static_cast<TaggedBlock*>(list.mpFirst)->mTag, 3);
    list.clear();
    clearBuildingBlockFactories();
}

TEST(BuildingBlockFactory, UnknownOrClearedNamesGiveTheEmptyList)
{
    ScratchScope scratch;
    // Null parameters do no harm for an unknown name, since there is no factory to read them.
    BuildingBlockList list = createBuildingBlocks(hashFnv1a("BB_NeverRegistered"), nullptr);
    EXPECT_EQ(list.mpFirst, nullptr);
    EXPECT_EQ(list.mpLast, nullptr);
    EXPECT_EQ(list.mCount, 0u);

    const uint32_t hash = hashFnv1a("BB_DefinitionTests");
    registerBuildingBlock(hash, &makeTagged<1>);
    registerBuildingBlock(hash, &makeTagged<2>);
    clearBuildingBlockFactories();
    // makeTagged would read through this null pointer, so the call also depends on both factories
    // really being gone.
    list = createBuildingBlocks(hash, nullptr);
    EXPECT_EQ(list.mCount, 0u);
    EXPECT_EQ(list.mpFirst, nullptr);
}

TEST(BuildingBlockFactory, AppendingAListMovesItsBlocks)
{
    ScratchScope scratch;
    gBlockOrder.clear();
    const int params = 42;
    registerBuildingBlock(hashFnv1a("BB_A"), &makeTagged<1>);
    registerBuildingBlock(hashFnv1a("BB_B"), &makeTagged<2>);
    registerBuildingBlock(hashFnv1a("BB_B"), &makeTagged<3>);
    BuildingBlockList own = createBuildingBlocks(hashFnv1a("BB_A"), &params);
    BuildingBlockList more = createBuildingBlocks(hashFnv1a("BB_B"), &params);
    // The blocks are relinked, not copied. The source list ends up empty, so each block belongs to
    // one list and is destroyed once.
    own.appendList(more);
    EXPECT_EQ(own.mCount, 3u);
    EXPECT_EQ(more.mCount, 0u);
    EXPECT_EQ(more.mpFirst, nullptr);
    EvalContext context;
    own.executeAll(context);
    // The block of BB_A comes first and those of BB_B follow in their own order. There are no
    // negative entries, as appending destroys nothing.
    EXPECT_EQ(gBlockOrder, (std::vector<int>{1, 2, 3}));
    own.clear();
    clearBuildingBlockFactories();
}

// --- Named definitions in definition pool 0 -------------------------------

// A DEF0 blob with a "Buff**" list named listName holding Buff records of
// the given names ("" leaves the name field empty).
std::string buffListBlob(const std::string& listName, const std::vector<std::string>& names)
{
    // The image holds the records, their texts and then the list, and a patch says which offset is
    // to point to which other offset. For the one name "Burn" the record is at 0, its text at 40
    // to 44, and the list starts at 48 after padding. The patches are {0, 40} for the name and
    // {48, 0} for the first list slot.
    std::string image;
    std::vector<Kiv::Testing::BlobWriter::Patch> patches;
    // Pads the image to a multiple of 8, appends zeroed room and returns its offset. Offsets are
    // used because appending may move the string's memory, which would leave pointers into it
    // dangling.
    auto reserve = [&image](size_t size) {
        while (image.size() % 8)
            image.push_back('\0');
        const auto at = static_cast<uint32_t>(image.size());
        image.append(size, '\0');
        return at;
    };
    std::vector<uint32_t> records;
    for (const std::string& name : names) {
        // Only the name pointer at the start of the 40 bytes is ever filled in; the rest of the
        // record stays zero.
        const uint32_t record = reserve(40);
        records.push_back(record);
        // An empty name gets neither a text nor a patch, so its pointer field stays zero and reads
        // as null after loading.
        if (!name.empty()) {
            const uint32_t text = reserve(name.size() + 1);
            std::memcpy(&image[text], name.c_str(), name.size() + 1);
            patches.push_back({record, text});
        }
    }
    // One slot more than there are records. No patch is made for the last slot, so it stays zero
    // and ends the list with a null pointer.
    const uint32_t list = reserve(8 * (records.size() + 1));
    for (size_t i = 0; i < records.size(); ++i)
        patches.push_back({list + static_cast<uint32_t>(8 * i), records[i]});

    Kiv::Testing::BlobWriter writer;
    writer.addImage(image);
    writer.addPatches(patches);
    // The symbol ties the list name to the offset of the pointer list; findNamedDefinition is
    // asked for the list by that name.
    writer.addSymbol(list, Kiv::Testing::BlobWriter::typeHash("Buff**"), listName);
    return writer.bytes();
}

class NamedDefinitionTest : public ::testing::Test {
protected:
    NamedDefinitionTest() : mScene(oneActor("Dummy")) {}

    bool load(const std::string& blob)
    {
        // With no pools the function returns false, so a test stops at its ASSERT_TRUE and does
        // not run into a null pointer.
        DefinitionPool* pool = getDefinitionPools() ? getDefinitionPools()->pool(0) : nullptr;
        return pool && pool->loadBlob(blob.data(), blob.size());
    }
    // Reads the pointer stored in the first bytes of an entry, the place buffListBlob patches. The
    // result is null for an entry without a name.
    static const char* nameOf(const void* entry)
    {
        const char* name = nullptr;
        std::memcpy(&name, entry, sizeof(name));
        return name;
    }

    Kiv::Testing::ActorScene mScene;
};

TEST_F(NamedDefinitionTest, FindsTheFirstEntryWithTheNameHash)
{
    ASSERT_TRUE(mScene.loaded());
    // Entries 1 and 3 share a name and entry 2 has none, so one blob covers both the duplicate and
    // the look-up with hash 0.
    ASSERT_TRUE(load(buffListBlob("*AllBuffs*", {"Burn", "Freeze", "", "Freeze"})));

    const void* freeze = findNamedDefinition(hashFnv1a("Freeze"), "*AllBuffs*");
    ASSERT_NE(freeze, nullptr);
    EXPECT_STREQ(nameOf(freeze), "Freeze");
    const void* burn = findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*");
    ASSERT_NE(burn, nullptr);
    EXPECT_STREQ(nameOf(burn), "Burn");
    EXPECT_NE(burn, freeze);

    // Hash 0 finds the first entry without a name.
    const void* unnamed = findNamedDefinition(0, "*AllBuffs*");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(nameOf(unnamed), nullptr);
}

TEST_F(NamedDefinitionTest, MissingListsAndNamesFindNothing)
{
    ASSERT_TRUE(load(buffListBlob("*AllBuffs*", {"Burn"})));
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Poison"), "*AllBuffs*"), nullptr);
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Burn"), "*NoSuchList*"), nullptr);
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Burn"), nullptr), nullptr);
    // Hash 0 stands for an entry without a name. The only entry here has one, so nothing matches.
    EXPECT_EQ(findNamedDefinition(0, "*AllBuffs*"), nullptr);
}

// Look-ups keep an index of the list: a document gathered into it later, and
// a pool emptied and filled again, are seen by the next look-up.
TEST_F(NamedDefinitionTest, LaterDocumentsAndAResetPoolAreSeen)
{
    ASSERT_TRUE(load(buffListBlob("*AllBuffs*", {"Burn"})));
    ASSERT_NE(findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*"), nullptr);
    // This miss comes before the second blob is loaded. If it were remembered, the look-up of the
    // same name below would still fail.
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Freeze"), "*AllBuffs*"), nullptr);

    // A second blob with the same list name adds to the list and does not replace it. It also
    // holds a "Burn", which is needed to see which of the two is found.
    ASSERT_TRUE(load(buffListBlob("*AllBuffs*", {"Freeze", "Burn"})));
    const void* freeze = findNamedDefinition(hashFnv1a("Freeze"), "*AllBuffs*");
    ASSERT_NE(freeze, nullptr);
    EXPECT_STREQ(nameOf(freeze), "Freeze");
    // The first document's entry still comes first.
    const void* burn = findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*");
    ASSERT_NE(burn, nullptr);
    // In the second blob "Freeze" is at offset 0 and "Burn" at 48, so the second "Burn" lies above
    // "Freeze". A "Burn" below it can only be the one from the first document.
    EXPECT_LT(reinterpret_cast<uintptr_t>(burn), reinterpret_cast<uintptr_t>(freeze));

    resetDefinitionPool(0);
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*"), nullptr);
    ASSERT_TRUE(load(buffListBlob("*AllBuffs*", {"Poison"})));
    // The pool holds entries again, but "Burn" must stay unknown. An index left over from before
    // the reset would still lead to its old address.
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*"), nullptr);
    const void* poison = findNamedDefinition(hashFnv1a("Poison"), "*AllBuffs*");
    ASSERT_NE(poison, nullptr);
    EXPECT_STREQ(nameOf(poison), "Poison");
}

TEST(NamedDefinitions, WithoutPoolsNothingIsFound)
{
    // No scene is created in this test, and the look-up only shows something if scenes of earlier
    // tests have left no pools behind.
    ASSERT_EQ(getDefinitionPools(), nullptr);
    EXPECT_EQ(findNamedDefinition(hashFnv1a("Burn"), "*AllBuffs*"), nullptr);
}

// --- Buffs by name and the engine's blocks --------------------------------

class BuffSceneTest : public ::testing::Test {
protected:
    BuffSceneTest() : mScene(oneActor("Hero", {{"Strike", ""}}))
    {
        // Runs after the members are initialised, so the hero has already been spawned when the
        // buff table is filled. Nothing may apply a buff by name before this point.
        foldBuffDefinitions();
        gBuffBuilds.clear();
    }
    ~BuffSceneTest() override
    {
        clearBuffDefinitions();
        clearBuildingBlockFactories();
    }

    // Counts the buffs in use over all actors, so a buff created and then not attached to the hero
    // would show as well.
    uint32_t buffCount() const { return getComponentTypeUsed(CBuff::sTypeIndex); }

    // A buff of the given duration on the hero, built by name.
    CBuff* burn(float duration)
    {
        // The duration is the only thing set; the source actor and the parameters keep their
        // defaults. The result can be null, which is why callers assert it before use.
        BuffApplication application;
        application.mDuration = duration;
        return applyBuffByName(mpHero, "DefinitionTests_Burn", application);
    }

    // A context of the buff whose event argument is the record.
    EvalContext contextOf(CBuff* buff, BuffReapplyRecord* record)
    {
        // The context keeps only a pointer to the record, so the caller's record must outlive it.
        // A null record stands for a buff that was not applied again.
        EvalContext context;
        context.init(buff);
        context.mpEventArgument = record;
        return context;
    }

    // The one block a factory builds.
    BuildingBlock* build(BuildingBlockFactory factory, const void* params = nullptr)
    {
        // The key is arbitrary and is used for one build at a time. Clearing the table after each
        // build is what keeps the count at 1; otherwise a second call would also build the block
        // of the first. The block then moves to mBlocks, which owns it, and the returned pointer
        // is only borrowed.
        registerBuildingBlock(0x1234, factory);
        BuildingBlockList list = createBuildingBlocks(0x1234, params);
        clearBuildingBlockFactories();
        EXPECT_EQ(list.mCount, 1u);
        mBlocks.appendList(list);
        return mBlocks.mpLast;
    }

    // The order of the members matters. The hero is spawned from mScene, and the blocks lie in the
    // memory of mScratch, so each is declared after what it needs and destroyed before it.
    Kiv::Testing::ActorScene mScene;
    CActor* mpHero = mScene.spawnStandard("Hero");
    ScratchScope mScratch;
    BuildingBlockList mBlocks;
    Kiv::Testing::RecordingPacketSink mPackets;

    // Destroys the blocks while the scratch arena and the scene still exist; the members
    // themselves are torn down only after this.
    void TearDown() override { mBlocks.clear(); }
};

TEST_F(BuffSceneTest, ApplyingAnUnknownNameCreatesNothing)
{
    ASSERT_NE(mpHero, nullptr);
    const uint32_t before = buffCount();
    BuffApplication application;
    EXPECT_EQ(applyBuffByName(mpHero, "DefinitionTests_Unknown", application), nullptr);
    EXPECT_EQ(applyBuffByName(mpHero, nullptr, application), nullptr);
    // Both the number of buffs and the hero's own set are checked, so a buff that was created and
    // then dropped again is not overlooked.
    EXPECT_EQ(buffCount(), before);
    EXPECT_EQ(findChild<CBuffSet>(mpHero)->getCount(), 0u);
    EXPECT_TRUE(gBuffBuilds.empty());
}

TEST_F(BuffSceneTest, ApplyingByNameInitialisesTheBuffThenBuildsIt)
{
    ASSERT_NE(mpHero, nullptr);
    // The 3 is the maximum number of stacks. The application below asks for 5, so the buff has to
    // start with 3.
    const BuffDescriptor descriptor{"DefinitionTests_Burn", 0, 3, 0, 0, {}, 0};
    BuffApplication application;
    application.mSourceActorId = getWorldId(mpHero);
    application.mpDefinition = &descriptor;
    application.mDefinitionKey = 77;
    application.mInitialStacks = 5;
    application.mDuration = 4.0f;
    // The second float and the middle two words are left out on purpose; further down they must
    // read as 0.
    application.mFloats[0] = 1.5f;
    application.mFloats[2] = -2.0f;
    application.mWords[0] = 11;
    application.mWords[3] = 44;
    // Wider than 32 bits, so a value cut short on its way into the buff would be noticed.
    application.mUserValue = 0x123456789ull;
    application.mUserValue2 = 99;
    application.mWorldId = 0x4242;

    CBuff* buff = applyBuffByName(mpHero, "DefinitionTests_Burn", application);
    ASSERT_NE(buff, nullptr);
    // One entry means one builder call. The check inside buildBurn adds the order: the buff
    // already has its tag when its builder runs.
    EXPECT_EQ(gBuffBuilds, (std::vector<std::string>{"Burn"}));
    EXPECT_EQ(buff->getBearer(), mpHero);
    EXPECT_TRUE(findChild<CBuffSet>(mpHero)->hasBuff(hashFnv1a("DefinitionTests_Burn")));
    EXPECT_EQ(buff->getInstigatorId(), getWorldId(mpHero));
    EXPECT_EQ(buff->mpDescriptor, &descriptor);
    EXPECT_EQ(buff->mDataKey, 77u);
    EXPECT_EQ(buff->getMaxStacks(), 3u);
    EXPECT_EQ(buff->getAppliedStacks(), 3); // capped at the definition's maximum
    EXPECT_EQ(buff->getDuration(), 4.0f);
    EXPECT_EQ(buff->getRemaining(), 4.0f);
    EXPECT_EQ(buff->getUserValue(), 0x123456789ull);
    EXPECT_EQ(buff->mUserValue2, 99u);
    EXPECT_EQ(getWorldId(buff), 0x4242u);

    // The seven parameters share one index range: 0 to 2 are the floats, 3 to 6 the words.
    // parameterBits gives raw bits, so the floats are compared by their bit pattern; 1.5f has to
    // read as 0x3fc00000.
    const float floats[3] = {1.5f, 0.0f, -2.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &floats[i], sizeof(bits));
        EXPECT_EQ(parameterBits(buff, i), bits) << "float parameter " << i + 1;
    }
    const uint32_t words[4] = {11, 0, 0, 44};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(parameterBits(buff, 3 + i), words[i]) << "word parameter " << i + 1;
}

TEST_F(BuffSceneTest, ABearerWithoutABuffSetGetsNoBuff)
{
    // An actor of the bare archetype, which comes without a buff set, although it names the same
    // definition as the hero.
    const ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a("Hero")};
    Component* bare = getArchetypeRegistry()->spawn(BareActorArchetype, &params, nullptr);
    ASSERT_NE(bare, nullptr);
    const uint32_t before = buffCount();
    BuffApplication application;
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(applyBuffByName(bare, "DefinitionTests_Burn", application), nullptr);
    EXPECT_EQ(applyBuffByName(nullptr, "DefinitionTests_Burn", application), nullptr);
    EXPECT_TRUE(log.contains("has no buff set"));
    EXPECT_EQ(buffCount(), before);
    // The bearer is checked before the builder is called: the name is known here, and still
    // buildBurn does not run.
    EXPECT_TRUE(gBuffBuilds.empty());
}

struct ExpandCase {
    const char* name;
    float buffDuration;
    float newDuration;
    // Whether the buff is expected to change. The return value can't tell, since execute returns 1
    // in both cases.
    bool executes;
    float remaining = -2.0f; // below -1: as long as the duration
};

TEST_F(BuffSceneTest, ExpandDurationOnlyLengthens)
{
    // A finite new duration counts only if it is greater than the time left, and a negative one
    // means unlimited and is always taken. With 8 given, 3 left and 5 asked, 5 is greater than 3
    // and the time left becomes 5. An unlimited buff is not cut down to 5, but asking for -2 on
    // one with -1 does run and stores -2.
    const ExpandCase cases[] = {
        {"shorter", 8.0f, 5.0f, false},
        {"equal", 8.0f, 8.0f, false},
        {"longer", 8.0f, 10.0f, true},
        {"to unlimited", 8.0f, -1.0f, true},
        {"unlimited, finite asked", -1.0f, 5.0f, false},
        {"unlimited, unlimited asked", -1.0f, -2.0f, true},
        // Against the time left, not the full duration.
        {"shorter than the time left", 8.0f, 2.0f, false, 3.0f},
        {"longer than the time left, shorter than the duration", 8.0f, 5.0f, true, 3.0f},
    };
    BuildingBlock* block = build(&createExpandDurationBlock);
    ASSERT_NE(block, nullptr);
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(c.name);
        CBuff* buff = burn(c.buffDuration);
        ASSERT_NE(buff, nullptr);
        if (c.remaining >= -1.0f)
            buff->setRemaining(c.remaining);
        // Read after the time left may have been changed, so cases that must do nothing are
        // compared with 3 and not with the full 8.
        const float before = buff->getRemaining();
        // Drops what applying the buff may have sent, so that only packets of the block itself are
        // compared.
        mPackets.clear();
        BuffReapplyRecord record{};
        record.mNewDuration = c.newDuration;
        EvalContext context = contextOf(buff, &record);
        EXPECT_EQ(block->execute(context), 1);
        EXPECT_EQ(buff->getRemaining(), c.executes ? c.newDuration : before);
        EXPECT_EQ(mPackets.names(),
                  c.executes ? std::vector<std::string>{"PktModifyBuffDuration"} : std::vector<std::string>{});
    }
}

TEST_F(BuffSceneTest, ExpandDurationNeedsAContextThatMayChangeTheWorld)
{
    BuildingBlock* block = build(&createExpandDurationBlock);
    // The buff is applied before the session becomes a networked one, so only the block is subject
    // to the restriction.
    CBuff* buff = burn(8.0f);
    ASSERT_NE(buff, nullptr);
    BuffReapplyRecord record{};
    // 10 is more than the 8 left, so the block would lengthen the buff if the context allowed it.
    record.mNewDuration = 10.0f;
    // A networked peer that is not the host and does not simulate the buff.
    setNetworkedSession(true);
    EvalContext context = contextOf(buff, &record);
    EXPECT_FALSE(context.mayChangeWorld());
    block->execute(context);
    // Switched back before the second half. The next context may change the world again, so there
    // only the missing record can stop the block.
    setNetworkedSession(false);
    EXPECT_EQ(buff->getDuration(), 8.0f);
    EXPECT_EQ(mPackets.count(), 0u);

    // No re-application record: nothing.
    context = contextOf(buff, nullptr);
    block->execute(context);
    EXPECT_EQ(buff->getDuration(), 8.0f);
}

// The hero is the client's local player and applied the buff itself, so the
// client may send changes of it; a re-application (the server's apply of it
// arriving, or the client's own) still lengthens it where it runs, but only
// the server sends the new time: the client's copy would come back to the
// server as an echo of what the server already sent every peer.
TEST_F(BuffSceneTest, ExpandDurationOnAClientLengthensWithoutSending)
{
    struct Case {
        const char* name;
        bool server;
        // Number of packets expected from the block. The new time itself must be reached in both
        // rows.
        size_t sent;
    };
    const Case cases[] = {
        {"host", true, 1},
        {"only a client", false, 0},
    };
    BuildingBlock* block = build(&createExpandDurationBlock);
    ASSERT_NE(block, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServer(c.server);
        setClient(true);
        // The hero is both the local player and, below, the source of the buff. Together these let
        // a mere client change the buff, which the assertion on mayChangeWorld confirms before the
        // block runs.
        ActorHelpers::setLocalPlayerActor(mpHero, 0, 0);
        BuffApplication application;
        application.mDuration = 8.0f;
        application.mSourceActorId = getWorldId(mpHero);
        CBuff* buff = applyBuffByName(mpHero, "DefinitionTests_Burn", application);
        ASSERT_NE(buff, nullptr);
        mPackets.clear();
        BuffReapplyRecord record{};
        record.mNewDuration = 12.0f;
        EvalContext context = contextOf(buff, &record);
        ASSERT_TRUE(context.mayChangeWorld());
        EXPECT_EQ(block->execute(context), 1);
        EXPECT_EQ(buff->getRemaining(), 12.0f);
        EXPECT_EQ(mPackets.count(), c.sent);
        // The local player is global state, so it is removed after each row and set anew for the
        // next.
        ActorHelpers::clearLocalPlayers();
    }
}

TEST_F(BuffSceneTest, SaveReapplyVariablesCopiesTheSevenParameters)
{
    BuildingBlock* block = build(&createSaveReapplyVariablesBlock);
    CBuff* buff = burn(3.0f);
    ASSERT_NE(buff, nullptr);
    // The order in the record differs from the order of the parameters. The 30 and 40 at its front
    // end up in the last two, 5 and 6, while the 10 and 20 at its end go to 3 and 4.
    BuffReapplyRecord record{30, 40, 9.0f, 2, 1.0f, 2.0f, 3.0f, 10, 20};
    EvalContext context = contextOf(buff, &record);
    block->execute(context);
    const float floats[3] = {1.0f, 2.0f, 3.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &floats[i], sizeof(bits));
        EXPECT_EQ(parameterBits(buff, i), bits);
    }
    EXPECT_EQ(parameterBits(buff, 3), 10u);
    EXPECT_EQ(parameterBits(buff, 4), 20u);
    EXPECT_EQ(parameterBits(buff, 5), 30u);
    EXPECT_EQ(parameterBits(buff, 6), 40u);
    // The block saves parameters only: the buff keeps its duration of 3 whatever else the record
    // contains.
    EXPECT_EQ(buff->getDuration(), 3.0f);
}

TEST_F(BuffSceneTest, SetDurationAndCallbackBlocks)
{
    const SetDurationBlockParams duration{2.5f};
    BuildingBlock* set = build(&createSetDurationBlock, &duration);
    // The callback is a plain function pointer, so its lambda can't capture anything; a static is
    // the way to get the address of the context out.
    static EvalContext* sSeen = nullptr;
    const CallbackBlockParams callback{[](EvalContext& context) { sSeen = &context; }};
    BuildingBlock* call = build(&createCallbackBlock, &callback);

    CBuff* buff = burn(8.0f);
    ASSERT_NE(buff, nullptr);
    EvalContext context = contextOf(buff, nullptr);
    // Runs both blocks in the order they were built, with one context.
    mBlocks.executeAll(context);
    EXPECT_EQ(buff->getRemaining(), 2.5f);
    EXPECT_EQ(buff->getDuration(), 8.0f); // a shorter time leaves the duration
    // Equal addresses show that the callback receives the very context of the caller and not a
    // copy.
    EXPECT_EQ(sSeen, &context);
    (void)set;
    (void)call;
}

TEST_F(BuffSceneTest, LockMovementLocksThroughTheNavigationAction)
{
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    // The first field asks for a lock, the second limits it to movement. With the second at 0 the
    // navigation lock is counted too.
    const LockMovementBlockParams movementOnly{1, 1};
    const LockMovementBlockParams withFacing{1, 0};
    BuildingBlock* plain = build(&createLockMovementBlock, &movementOnly);
    BuildingBlock* facing = build(&createLockMovementBlock, &withFacing);
    CBuff* buff = burn(8.0f);
    EvalContext context = contextOf(buff, nullptr);

    // execute and apply both take a lock, and remove gives back what the same block took. The
    // suspend count goes 1, 2, 1, 0, while the navigation count rises to 1 only between apply and
    // remove of the second block.
    plain->execute(context);
    EXPECT_EQ(controller->mSuspendCount, 1);
    EXPECT_EQ(controller->mNavLockCount, 0);
    facing->apply(context);
    EXPECT_EQ(controller->mSuspendCount, 2);
    EXPECT_EQ(controller->mNavLockCount, 1);
    facing->remove(context);
    EXPECT_EQ(controller->mSuspendCount, 1);
    EXPECT_EQ(controller->mNavLockCount, 0);
    plain->remove(context);
    EXPECT_EQ(controller->mSuspendCount, 0);
    // One packet for each of the four calls, two locks and two releases.
    EXPECT_EQ(mPackets.names(), std::vector<std::string>(4, "PktLockNavigation"));

    // Defaults (null parameters): lock, movement only.
    BuildingBlock* defaults = build(&createLockMovementBlock);
    defaults->execute(context);
    EXPECT_EQ(controller->mSuspendCount, 1);
    EXPECT_EQ(controller->mNavLockCount, 0);
}

// The server decides the locks its rules make and sends them; its client
// takes them as they come and sends only the locks of the buffs its own
// players applied: one sent back would be counted twice on the server.
TEST_F(BuffSceneTest, AClientSendsTheLockOfABuffOnlyWhenItsOwnPlayerAppliedIt)
{
    CActor* foe = mScene.spawnStandard("Hero");
    ASSERT_NE(foe, nullptr);
    auto* controller = static_cast<MovementController*>(
        createComponent(mpHero, CMovementControllerAuthoritative::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    const LockMovementBlockParams withFacing{1, 0};
    BuildingBlock* lock = build(&createLockMovementBlock, &withFacing);
    enum Applier { kTheHero, kAFoe, kNobody };
    struct Case {
        const char* name;
        bool server;
        bool client;
        Applier applier;
        // Whether the lock is expected to be sent. The lock itself has to take effect on the
        // controller in every row.
        bool sent;
    };
    const Case cases[] = {
        {"host, a foe's buff", true, true, kAFoe, true},
        {"host, the hero's own buff", true, true, kTheHero, true},
        {"server, a foe's buff", true, false, kAFoe, true},
        {"client, its hero's own buff", false, true, kTheHero, true},
        {"client, a foe's buff on its hero", false, true, kAFoe, false},
        {"client, a buff nobody applied", false, true, kNobody, false},
    };
    // The hero stays the local player for all rows; what changes is the role of this peer and who
    // applied the buff.
    ActorHelpers::setLocalPlayerActor(mpHero, 0, ActorHelpers::kNoPlayerIndex);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setServer(c.server);
        setClient(c.client);
        BuffApplication application;
        application.mDuration = 8.0f;
        // An id of 0 stands for a buff without a source actor, which must not be taken for one of
        // the local player's own.
        application.mSourceActorId = c.applier == kTheHero ? getWorldId(mpHero)
                                     : c.applier == kAFoe  ? getWorldId(foe)
                                                           : 0;
        CBuff* buff = applyBuffByName(mpHero, "DefinitionTests_Burn", application);
        ASSERT_NE(buff, nullptr);
        EvalContext context = contextOf(buff, nullptr);
        mPackets.clear();
        // Applied here whoever decided it.
        lock->apply(context);
        EXPECT_EQ(controller->mSuspendCount, 1);
        EXPECT_EQ(controller->mNavLockCount, 1);
        lock->remove(context);
        EXPECT_EQ(controller->mSuspendCount, 0);
        EXPECT_EQ(controller->mNavLockCount, 0);
        // Two packets, one for the lock and one for its release; when nothing is to be sent,
        // neither of them may appear.
        EXPECT_EQ(mPackets.count(), c.sent ? 2u : 0u);
        // Ends this row's buff before the next is applied, so the rows do not pile up buffs on the
        // hero.
        buff->end();
    }
    // The local player and both roles are global, so they are put back for the tests that follow.
    ActorHelpers::clearLocalPlayers();
    setServer(false);
    setClient(false);
}

TEST_F(BuffSceneTest, LockAbilitiesAdjustsTheSetsLockCount)
{
    // 0 asks for a release; built without parameters, the block locks.
    const LockAbilitiesBlockParams unlock{0};
    BuildingBlock* lock = build(&createLockAbilitiesBlock);
    BuildingBlock* release = build(&createLockAbilitiesBlock, &unlock);
    CBuff* buff = burn(8.0f);
    EvalContext context = contextOf(buff, nullptr);
    CAbilitySet* set = findChild<CAbilitySet>(mpHero);
    ASSERT_NE(set, nullptr);
    lock->execute(context);
    lock->execute(context);
    // Locks are counted, not switched on and off: two locks and one release leave 1, so every lock
    // needs a release of its own.
    EXPECT_EQ(set->mBlockCount, 2);
    release->execute(context);
    EXPECT_EQ(set->mBlockCount, 1);
}

TEST_F(BuffSceneTest, CancelAbilitiesStopsRunningAndQueuedAbilities)
{
    CAbilitySet* set = findChild<CAbilitySet>(mpHero);
    ASSERT_NE(set, nullptr);
    CAbility* strike = set->findAbility(hashFnv1a("Strike"));
    ASSERT_NE(strike, nullptr);
    // Created directly on the hero, so the test needs no real queueing of an ability.
    Component* queued = createComponent(mpHero, CQueuedAbility::sTypeIndex);
    ASSERT_NE(queued, nullptr);
    CBuff* buff = burn(8.0f);
    EvalContext context = contextOf(buff, nullptr);

    // The first field decides about queued abilities: 0 leaves them, 1 cancels them as well.
    const CancelAbilitiesBlockParams keepQueued{0, 1};
    strike->changeState(CAbility::kStateRunning);
    ASSERT_TRUE(strike->isRunning());
    build(&createCancelAbilitiesBlock, &keepQueued)->execute(context);
    EXPECT_FALSE(strike->isRunning());
    EXPECT_FALSE(queued->isPendingDestroy());

    const CancelAbilitiesBlockParams withQueued{1, 1};
    // The first cancel stopped the ability, so it is set running again; otherwise the second check
    // would pass without the block doing anything.
    strike->changeState(CAbility::kStateRunning);
    build(&createCancelAbilitiesBlock, &withQueued)->execute(context);
    EXPECT_FALSE(strike->isRunning());
    // The queued ability is marked for destruction and not removed at once, so the pointer can
    // still be asked here.
    EXPECT_TRUE(queued->isPendingDestroy());
}

TEST_F(BuffSceneTest, BlocksWithoutTheirComponentsDoNothing)
{
    // A context whose owner is no buff: the buff blocks find nothing to act on.
    BuildingBlock* expand = build(&createExpandDurationBlock);
    BuildingBlock* save = build(&createSaveReapplyVariablesBlock);
    BuildingBlock* duration = build(&createSetDurationBlock);
    BuildingBlock* cancel = build(&createCancelAbilitiesBlock);
    BuildingBlock* lock = build(&createLockAbilitiesBlock);
    BuildingBlock* move = build(&createLockMovementBlock);
    BuffReapplyRecord record{};
    // Long enough to lengthen any finite buff here, so the missing owner is what keeps the block
    // from acting.
    record.mNewDuration = 100.0f;
    EvalContext context;
    context.init(nullptr);
    context.mpEventArgument = &record;
    for (BuildingBlock* block : {expand, save, duration, cancel, lock, move}) {
        // All six report 1 even without anything to act on, so the return value is no sign that a
        // block did something.
        EXPECT_EQ(block->execute(context), 1);
        block->apply(context);
        block->remove(context);
        block->update(context);
    }
    EXPECT_EQ(mPackets.count(), 0u);
}

// The engine's factories allocate from the current scratch arena. No ScratchScope is open here, so
// the factory has to log the problem and return null; it is called directly, without the registry
// in between.
TEST(BuildingBlockFactory, EngineFactoriesNeedAScratchArena)
{
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(createSetDurationBlock(nullptr), nullptr);
    EXPECT_TRUE(log.contains("outside a definition build"));
}

} // namespace
} // namespace Kiv::Gameplay
