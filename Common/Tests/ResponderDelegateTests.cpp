// The responder delegate's facts: the event facts of a death, a hit and
// damage taken, the message routing, and the world facts of the game (mode,
// heroes, room, profile, progression flags), the last also as a golden
// dump of a full fixture.
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/ResponseWorldFacts.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/NarrativeWorld.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CResponder.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::NarrativeWorld;

// Facts as written: the latest value per id, and every write in order.
class RecordingFacts : public WorldFacts::Sink {
public:
    // Values are kept as text so that the three kinds fit one map. A bool and a number can then
    // look alike, such as true and 1; the kind survives in mLines.
    void setBool(uint32_t fact, bool value) override { put(fact, value ? "1" : "0", "bool"); }
    void setNumber(uint32_t fact, float value) override
    {
        char text[32];
        // %g prints six significant digits, which hides the float error of a ratio: 8 / 40 reads
        // as 0.2.
        std::snprintf(text, sizeof text, "%g", double(value));
        put(fact, text, "number");
    }
    void setSymbol(uint32_t fact, uint32_t value) override
    {
        char text[16];
        std::snprintf(text, sizeof text, "#%08x", value);
        put(fact, text, "symbol");
    }
    bool has(uint32_t fact) const { return mValues.count(fact) != 0; }
    // Unlike the map's own operator, this adds no entry for an unknown id. It returns a word no
    // setter writes, so comparing a fact that was never written with "0" fails and says why.
    std::string operator[](uint32_t fact) const
    {
        const auto found = mValues.find(fact);
        return found == mValues.end() ? "absent" : found->second;
    }
    void clear()
    {
        mValues.clear();
        mLines.clear();
    }

    std::map<uint32_t, std::string> mValues;
    std::vector<std::string> mLines;

private:
    // The map keeps the last value while the list grows with each write, so a fact written twice
    // is one entry in mValues and two lines in mLines.
    void put(uint32_t fact, const std::string& value, const char* kind)
    {
        mValues[fact] = value;
        char line[96];
        std::snprintf(line, sizeof line, "%s %08x %s", kind, fact, value.c_str());
        mLines.push_back(line);
    }
};

// An id as the store keeps a number: through float.
std::string number(uint32_t id)
{
    char text[32];
    // Going through int32_t makes ids with the top bit set negative: 0x80000000 prints as
    // -2.14748e+09. Float and %g both round, so ids close to each other can give the same text.
    std::snprintf(text, sizeof text, "%g", double(static_cast<float>(static_cast<int32_t>(id))));
    return text;
}

// Must keep the format of RecordingFacts::setSymbol, since the two texts are compared directly.
std::string symbol(const char* name)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", hashFnv1a(name));
    return text;
}

// Gives each test a loaded world and a sink for event facts. The sink is registered globally, so
// it has to be taken out again before mFacts is destroyed.
class ResponderDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The definitions are added before the image is loaded. The rat's three tags come back in
        // the tests as the facts RAT, ENEMY and ELITE.
        mWorld.addActorDefinition("Rat_Grunt", {13, 5, 4});
        mWorld.addActorDefinition("Hero_Ann", {10});
        ASSERT_TRUE(mWorld.loadImage());
        ResponderDelegate::setEventFactSink(&mFacts);
    }
    void TearDown() override { ResponderDelegate::setEventFactSink(nullptr); }

    // An actor with health h of m, a combatable, a responder speaking as
    // `who` and the delegate.
    CActor* addSpeaker(const char* definition, float health, float maximum, uint32_t who,
                       CSolvaneResponderDelegate** outDelegate = nullptr)
    {
        CActor* actor = mWorld.addPlayer(hashFnv1a(definition));
        auto* attributes = Kiv::Gameplay::findChild<Kiv::Gameplay::CAttributeSet>(actor);
        // Attribute 1 is the maximum and attribute 0 the current health; facts about health are
        // ratios of the two, such as 30 of 120 giving 0.25.
        attributes->setBase(1, maximum);
        attributes->setBase(0, health);
        auto* combatable = Kiv::Gameplay::componentAs<Kiv::Gameplay::CCombatable>(
            Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CCombatable::sTypeIndex));
        combatable->linkAttributeSet();
        auto* responder = Kiv::Gameplay::componentAs<Kiv::Gameplay::CResponder>(
            Kiv::Gameplay::createComponent(actor, Kiv::Gameplay::CResponder::sTypeIndex));
        // A `who` of 0 makes a mute speaker, whose hits and damage write no facts.
        responder->init(who);
        auto* delegate = Kiv::Gameplay::componentAs<CSolvaneResponderDelegate>(
            Kiv::Gameplay::createComponent(actor, CSolvaneResponderDelegate::sTypeIndex));
        delegate->attachTo(*responder);
        if (outDelegate)
            *outDelegate = delegate;
        return actor;
    }
    // Adds an entry to the victim's combat log and leaves its health alone. The rat that is hurt
    // for 8 below still reads 20 of 40.
    static void hurt(CActor* victim, CActor* source, float amount)
    {
        Kiv::Gameplay::findChild<Kiv::Gameplay::CCombatable>(victim)->logEntry(0, Kiv::Gameplay::getWorldId(source),
                                                                              1, amount);
    }

    NarrativeWorld mWorld;
    RecordingFacts mFacts;
};

TEST_F(ResponderDelegateTest, ADeathWithoutKillerSetsOnlyTheVictimsFacts)
{
    CSolvaneResponderDelegate* delegate = nullptr;
    CActor* rat = addSpeaker("Rat_Grunt", 0.0f, 40.0f, hashFnv1a("Rat"), &delegate);
    // Calls the handler directly, with no killer and ability 0. Comparing the whole map afterwards
    // also catches a fact that should not have been written, which single lookups would miss.
    ResponderDelegate::onDied(*delegate, nullptr, 0);
    EXPECT_EQ(mFacts.mValues, (std::map<uint32_t, std::string>{{0x1524d3b3, number(rat->mDefinitionId)},
                                                                {hashFnv1a("RAT"), "1"},
                                                                {hashFnv1a("ENEMY"), "1"},
                                                                {hashFnv1a("ELITE"), "1"}}))
        << "no killer, no ability: the victim, its tags (and a rank when it has one)";

    // Through the message, with an ability; the ranks, the last match wins.
    mFacts.clear();
    CActor* ann = addSpeaker("Hero_Ann", 30.0f, 120.0f, hashFnv1a("Ann"));
    // Both rank buffs end up on the rat. The second one decides the rank, so swapping the two
    // names would change the expected symbol.
    for (const char* rank : {"Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1"})
        Kiv::Gameplay::ActionApplyBuff(ActorRef(rat), ActorRef(rat), hashFnv1a(rank), 0, 0, 0, 0, -1.0f, 1, 0.0f,
                                       0.0f, 0.0f, 0, 0)
            .execute(false);
    // Has to be logged before the message, because the handler looks into the killer's combat log
    // while it handles the death.
    hurt(ann, rat, 5.0f);
    Kiv::Gameplay::sendMessage(delegate, CSolvaneResponderDelegate::kMsgDied, ann, uint32_t(77));
    EXPECT_EQ(mFacts[0xc2db26e6], "77");
    EXPECT_EQ(mFacts[0xdef86a29], symbol("Veteran"));
    EXPECT_EQ(mFacts[0x2162a122], number(hashFnv1a("Hero_Ann")));
    EXPECT_EQ(mFacts[0xe6b9b2af], "0.25") << "the killer's health, 30 of 120";
    EXPECT_EQ(mFacts[0xb6ace933], "1") << "the rat hurt its killer just now";
}

TEST_F(ResponderDelegateTest, DamageBelowHalfHealthAndTheHitsFacts)
{
    // `health` is what the actor still holds when the message arrives, and the handler takes the
    // amount off itself. The fact marks the crossing: 60 to 40 gives 1, 45 to 30 was already below
    // half, and exactly 50 does not count as below.
    struct Case {
        const char* name;
        float health;
        float amount;
        const char* belowHalf;
    };
    const Case cases[] = {
        {"60 % to 40 %", 60.0f, 20.0f, "1"},
        {"45 % to 30 %", 45.0f, 15.0f, "0"},
        {"60 % to 50 %", 60.0f, 10.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mFacts.clear();
        CSolvaneResponderDelegate* delegate = nullptr;
        CActor* ann = addSpeaker("Hero_Ann", c.health, 100.0f, hashFnv1a("Ann"), &delegate);
        CActor* rat = addSpeaker("Rat_Grunt", 10.0f, 40.0f, hashFnv1a("Rat"));
        Kiv::Gameplay::DamageRecord damage;
        damage.mSource.set(rat);
        damage.mTarget.set(ann);
        // Two flag bits are set, and two of the facts checked below read 1. The third must read 0,
        // which means written as false; a fact left out would read "absent".
        damage.mFlags = (1ull << 21) | (1ull << 26);
        damage.mResult[0] = c.amount;
        Kiv::Gameplay::sendMessage(delegate, CSolvaneResponderDelegate::kMsgDamaged, &damage);
        EXPECT_EQ(mFacts[0x43bc7aec], c.belowHalf);
        EXPECT_EQ(mFacts[0xa8bc4dcd], "1");
        EXPECT_EQ(mFacts[0x3b5d3382], "1");
        EXPECT_EQ(mFacts[0x63a0fda7], "0");
        EXPECT_EQ(mFacts[hashFnv1a("RAT")], "1") << "the source's tags";
        EXPECT_FALSE(mFacts.has(0xc2db26e6)) << "no ability";
    }
}

TEST_F(ResponderDelegateTest, HitsAndDamageNeedASpeakerAndALiveOtherActor)
{
    CSolvaneResponderDelegate* mute = nullptr;
    CSolvaneResponderDelegate* ann = nullptr;
    CActor* muteActor = addSpeaker("Hero_Ann", 50.0f, 100.0f, 0, &mute);
    CActor* annActor = addSpeaker("Hero_Ann", 80.0f, 100.0f, hashFnv1a("Ann"), &ann);
    CActor* rat = addSpeaker("Rat_Grunt", 20.0f, 40.0f, hashFnv1a("Rat"));
    // One entry in each direction: the first feeds the fact that the rat hurt ann, the second the
    // share of the rat's health that ann took lately.
    hurt(annActor, rat, 4.0f);
    hurt(rat, annActor, 8.0f);

    // One record serves both speakers, and its source stays the mute actor. The facts about ann
    // further down therefore come from the delegate's own actor, not from the record's source.
    Kiv::Gameplay::DamageRecord hit;
    hit.mSource.set(muteActor);
    hit.mTarget.set(rat);
    hit.mResult[0] = 10.0f;
    hit.mFlags = 1u << 8;
    hit.mSourceAbilityId = 5;
    ResponderDelegate::onAbilityHit(*mute, hit);
    ResponderDelegate::onDamaged(*mute, hit);
    EXPECT_TRUE(mFacts.mValues.empty()) << "speaker id 0: nothing";

    ResponderDelegate::onAbilityHit(*ann, hit);
    EXPECT_EQ(mFacts[0xe770f790], "1");
    EXPECT_EQ(mFacts[0xc2db26e6], "5");
    EXPECT_EQ(mFacts[0xa0bec62d], "0.5") << "the rat's health, 20 of 40";
    // The hit's result of 10 against the rat's maximum of 40, not against its current 20.
    EXPECT_EQ(mFacts[0x2b0ec747], "0.25");
    EXPECT_EQ(mFacts[0xc45bb7d6], "1") << "the rat hurt ann just now";
    EXPECT_EQ(mFacts[0x16f68bf5], "0.2") << "8 of the rat's 40 lately";

    // A stale source: no source facts, and the handle is cleared.
    mFacts.clear();
    Kiv::Gameplay::DamageRecord damage;
    // The handle is set while the rat still exists and goes stale when the rat is freed, which is
    // the state the handler has to cope with.
    damage.mSource.set(rat);
    Kiv::Gameplay::freeComponentNow(rat);
    ResponderDelegate::onDamaged(*ann, damage);
    EXPECT_FALSE(mFacts.has(0x6cad9006));
    EXPECT_EQ(damage.mSource.target(), nullptr);
    // A hit on an actor that is gone does nothing at all.
    mFacts.clear();
    // The hit's target is the rat freed above. Ann can speak and the ability is set, so the lost
    // target alone is what keeps the facts empty.
    ResponderDelegate::onAbilityHit(*ann, hit);
    EXPECT_TRUE(mFacts.mValues.empty());
}

TEST_F(ResponderDelegateTest, TheResponderGetsTheActorsHealth)
{
    CSolvaneResponderDelegate* delegate = nullptr;
    addSpeaker("Hero_Ann", 64.9f, 100.0f, hashFnv1a("Ann"), &delegate);
    Kiv::Gameplay::ResponseFactSet criteria;
    // A fact set by the caller beforehand, so the health is added to a set that is not empty.
    criteria.setNumber(0x1234, true, 1.0f);
    EXPECT_EQ(delegate->addCriteria(*delegate->responder(), criteria, {}), 0u);
    const Kiv::Gameplay::ResponseFact* health = criteria.find(CSolvaneResponderDelegate::kHealthFact);
    ASSERT_NE(health, nullptr);
    float value = 0.0f;
    // The fact stores the float's bit pattern in its value field, so the bits are copied instead
    // of converting the integer. 64.9 arrives as 64: cut off, not rounded.
    std::memcpy(&value, &health->mValue, sizeof value);
    EXPECT_EQ(value, 64.0f) << "health read as a whole number";
}

// ------------------------------------------------------------ world facts

class WorldFactsTest : public ResponderDelegateTest {
protected:
    void SetUp() override
    {
        ResponderDelegateTest::SetUp();
        // The chapter plan is global and tests overwrite it, so a copy is kept and put back in
        // TearDown.
        mSavedPlan = GameStatics::chapterPlan();
        setMode(1, 5, 0);
    }
    void TearDown() override
    {
        GameStatics::chapterPlan() = mSavedPlan;
        // Tests register a host player here. Without the reset it would carry over into the next
        // test, where the one without a host expects none.
        SessionGlobals::instance().reset();
        ResponderDelegateTest::TearDown();
    }
    // Writes straight to the mode's memory at fixed offsets, so the width matters: the first field
    // is one byte, the other two are 32-bit integers.
    void setMode(uint8_t narrativeFacts, int32_t kind, int32_t options)
    {
        mWorld.mWorld.setModeByte(WorldFacts::kModeNarrativeFactsOffset, narrativeFacts);
        mWorld.mWorld.setModeI32(GameModeLayout::kModeKind, kind);
        mWorld.mWorld.setModeI32(WorldFacts::kModeOptionsOffset, options);
    }
    // Hands its own sink to the writer, so world facts do not mix with the event facts in mFacts,
    // and each call starts from an empty record.
    RecordingFacts facts()
    {
        RecordingFacts written;
        WorldFacts::write(written);
        return written;
    }

    ChapterPlan mSavedPlan;
};

TEST_F(WorldFactsTest, AModeWithoutNarrativeFactsGetsOnlyTheCurrentRoom)
{
    setMode(0, 5, 3);
    GameStatics::chapterPlan().mRoomSequence = {0xaaaa0001, 0xaaaa0002};
    struct Case {
        const char* name;
        int32_t room; // -2: the variable is absent
        std::vector<std::string> lines;
    };
    // The absent case has to stay first: the cases share one world, and once a later case has set
    // the variable it stays set. The index counts from 0, so 1 picks the second entry of the
    // sequence.
    const Case cases[] = {
        {"absent", -2, {}},
        {"negative", -1, {}},
        {"past the list", 2, {}},
        {"the second room", 1, {"symbol c31bcb37 #aaaa0002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.room != -2)
            mWorld.mWorld.setLevelInt(kRogueVar_CurrentRoom, c.room);
        // Comparing the full list of lines proves that nothing besides the room was written, in
        // contrast to the mode set in SetUp.
        EXPECT_EQ(facts().mLines, c.lines);
    }
}

TEST_F(WorldFactsTest, HeroesPresentDeadAndMine)
{
    using HeroPredicates::Hero;
    using HeroPredicates::symbolsOf;
    CActor* mine = mWorld.addPlayer(symbolsOf(Hero::kYuskavarin).mPrimary);
    // One actor is made both dead and the host's own, so the present, dead and mine facts of a
    // single hero can be checked together.
    Kiv::Gameplay::changeWorldFlags(mine, Kiv::Gameplay::kActorFlagDead, true);
    SessionGlobals::instance().setHostPlayer(mine, "host");
    mWorld.addPlayer(symbolsOf(Hero::kPraxton).mAlternative); // alive, not mine
    mWorld.addPlayer(0x12345678); // no hero of the table: only counted
    RecordingFacts written = facts();
    EXPECT_EQ(written[0xeb134473], "1");
    EXPECT_EQ(written[0x035c9e8d], "1");
    EXPECT_EQ(written[0xaf747481], "1");
    EXPECT_EQ(written[0x1dc46c8e], "1");
    // For the living Praxton one fact is written as 0 and the next one is not written at all. The
    // writer treats the two differently, so the test does too.
    EXPECT_EQ(written[0xae821962], "0");
    EXPECT_FALSE(written.has(0xebb06094));
    EXPECT_FALSE(written.has(0x7c083c86)) << "Ulvey Dorsk is not here";
    // The count takes in the dead hero and the actor outside the table: 3 actors, although two
    // heroes are known.
    EXPECT_EQ(written[0xa54d9a03], "3");

    // A second actor of the same hero writes the same facts again.
    mWorld.addPlayer(symbolsOf(Hero::kYuskavarin).mAlternative);
    written = facts();
    EXPECT_EQ(written[0xa54d9a03], "4");
    // The new actor is alive and not the host's, yet both facts stay 1: another actor of the same
    // hero does not take them back. Joining the two texts checks both at once.
    EXPECT_EQ(written[0x035c9e8d] + written[0xaf747481], "11");
}

// Every shipped hero, by either of its symbols, sets its own present fact
// and no other hero's.
TEST_F(WorldFactsTest, EveryShippedHeroIsKnownByBothSymbols)
{
    using HeroPredicates::Hero;
    struct Case {
        Hero hero;
        uint32_t present;
    };
    const Case cases[] = {{Hero::kYuskavarin, 0xeb134473}, {Hero::kPraxton, 0x1dc46c8e},
                          {Hero::kUlveyDorsk, 0x7c083c86}, {Hero::kKettlejaw, 0xf88b7838},
                          {Hero::kZevrakin, 0xef614edd},   {Hero::kJexamunde, 0x2cb667cf}};
    for (const Case& c : cases) {
        const HeroPredicates::HeroSymbols symbols = HeroPredicates::symbolsOf(c.hero);
        for (uint32_t symbol : {symbols.mPrimary, symbols.mAlternative}) {
            SCOPED_TRACE(testing::Message() << "hero " << int(c.hero) << " symbol " << std::hex << symbol);
            CActor* actor = mWorld.addPlayer(symbol);
            const RecordingFacts written = facts();
            // Looks at all six heroes, so a symbol matching a second hero fails as well as one
            // matching none.
            for (const Case& other : cases)
                EXPECT_EQ(written.has(other.present), other.present == c.present) << std::hex << other.present;
            // The actor must go before the next pass, or its present fact would still be written
            // and break the check for the next hero.
            Kiv::Gameplay::freeComponentNow(actor);
        }
    }
}

TEST_F(WorldFactsTest, WithoutAHostPlayerNoProfileButTheProgressionFlags)
{
    // Flag n sits in byte n / 8 at bit n % 8, lowest bit first. Flag 37 is byte 4, bit 5, which
    // 0x70 sets; flag 53 is byte 6, bit 5.
    uint8_t* bits = GameStateRecord::instance()->mLifetime.mNarrative.mBits;
    bits[0] = 0x31; // bits 0, 4 and 5
    bits[4] = 0x70; // bits 36, 37 and 38
    bits[6] = 0xff; // bits 48 to 55
    RecordingFacts written = facts();
    EXPECT_FALSE(written.has(0xd15032e1));
    EXPECT_FALSE(written.has(0x131fc2da));
    EXPECT_FALSE(written.has(0x7e03bca1));
    EXPECT_EQ(written[0xe55a52f1], "1");
    // A flag that is not set is still written, as 0. The profile facts above are left out
    // altogether when there is no host player.
    EXPECT_EQ(written[0x28cbd59c], "0");
    EXPECT_EQ(written[0x88689055], "1") << "bit 37";
    EXPECT_EQ(written[0xdc3bbb4b], "1") << "bit 53";
    uint32_t progression = 0;
    // Counts lines, not ids, so a bool fact written twice counts twice. A new bool fact of the
    // flags, the mode or the room changes the sum of 74 below.
    for (const std::string& line : written.mLines)
        progression += line.compare(0, 4, "bool") == 0;
    // 47 flag bits, the mode's 9 bool facts and the room's 18.
    EXPECT_EQ(progression, 47u + 9u + 18u);
}

TEST_F(WorldFactsTest, ARoomIndexPastThePlanReadsTheDefaultRoom)
{
    PlannedRoom room;
    room.mRoomId = 31;
    room.mChapterState = 2;
    room.mChapterStateStart = 1;
    room.mRoomType = 4;
    room.mFaction = 3;
    // The plan has one room, so index 0 is the sole valid one.
    GameStatics::chapterPlan().mRooms = {room};
    struct Case {
        const char* name;
        int32_t index;
        std::string roomId, middle, middleFromStart, breakRoom, faction3;
    };
    // Outside the plan the facts are still written, with the values of a default room: id -1 and 0
    // for the rest. They do not vanish, and the planned room's values do not linger from the case
    // before.
    const Case cases[] = {
        {"the planned room", 0, "31", "1", "1", "1", "1"},
        {"past the plan", 1, "-1", "0", "0", "0", "0"},
        {"negative", -1, "-1", "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld.mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, c.index);
        RecordingFacts written = facts();
        EXPECT_EQ(written[0x1939a063], c.roomId);
        EXPECT_EQ(written[0x68c712b5], c.middle);
        EXPECT_EQ(written[0x87c26ed8], c.middleFromStart);
        EXPECT_EQ(written[0x3440f8db], c.breakRoom);
        EXPECT_EQ(written[0xadf5ddf9], c.faction3);
    }
}

TEST_F(WorldFactsTest, AFullFixtureMatchesTheGoldenDump)
{
    setMode(1, 5, 0);
    CPlayerInfo* info = nullptr;
    using HeroPredicates::Hero;
    // The host's player info comes back through the second argument. The statistics and artifacts
    // set on it below are the profile that the world facts read for the host.
    CActor* host = mWorld.addPlayer(HeroPredicates::symbolsOf(Hero::kYuskavarin).mAlternative, &info);
    SessionGlobals::instance().setHostPlayer(host, "host");
    for (Hero hero : {Hero::kPraxton, Hero::kUlveyDorsk, Hero::kKettlejaw, Hero::kZevrakin, Hero::kJexamunde})
        mWorld.addPlayer(HeroPredicates::symbolsOf(hero).mAlternative);
    info->mLifetimeStats.setValue(8, hashFnv1a("*Mirefang*"), 3.0f);
    info->mLifetimeStats.setValue(17, 0xea1b1b95, 1.0f);
    info->mLifetimeStats.setValue(257, 0, 2.0f);
    info->mLifetimeStats.setValue(342, 0, 6.0f);
    info->mArtifactIds.add(1);
    info->mArtifactIds.add(2);
    // A negative index selects the default room, so the golden file holds that room's values and
    // does not depend on a chapter plan.
    mWorld.mWorld.setLevelInt(kRogueVar_CurrentRoomSequenceIndex, -1);
    mWorld.mWorld.setLevelInt(hashFnv1a("kRogueVar_CurrentRoomWeather"), 2);
    GameStateRecord::instance()->mLifetime.mNarrative.mBits[1] = 0x81; // bits 8 and 15

    // The lines are joined in the order they were written, so moving a write inside the writer
    // changes the dump even when all values stay the same.
    std::ostringstream dump;
    for (const std::string& line : facts().mLines)
        dump << line << "\n";
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/WorldFacts.golden");
    // Setting the variable, to whatever value, rewrites the golden file from the current output.
    // The comparison below then reads back what was just written, so such a run says nothing about
    // the facts; the change in the file has to be read instead. The temporary stream closes at the
    // end of its statement, before the file is opened again.
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << dump.str();
    std::ifstream in(path);
    std::stringstream golden;
    // If the file cannot be opened, nothing is copied and golden stays empty, so the test fails on
    // the comparison with the dump.
    golden << in.rdbuf();
    EXPECT_EQ(dump.str(), golden.str());
}

} // namespace
