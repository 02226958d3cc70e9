#include "Client/Models/Announcer.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "Common/Actions/HudActions.h"
#include "Common/Actions/NarrativeActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "Testing/DesignImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Composite::Callable;

struct Definition {
    const char* mpName;
    float mDuration;
    float mGap;
    bool mbCountdown;
};

// The fixture's announcements: texts derived from the name.
const Definition kDefinitions[] = {
    {"Ann_Quick", 0.5f, 0.5f, false},    {"Ann_Gap", 1.0f, 1.5f, false}, {"Ann_Long", 3.0f, 1.5f, false},
    {"Ann_Countdown", 0.0f, 0.0f, true}, {"Ann_Now", 1.0f, 1.0f, false},
};
constexpr uint32_t kRatDefinition = 0x0000DA7Au;

// Loads the fixture's announcement set and the rat's definition into the
// current world's design data.
bool loadAnnouncements()
{
    Kiv::Testing::DesignImage image;
    std::vector<uint32_t> entries;
    for (const Definition& definition : kDefinitions) {
        const uint32_t at = image.record(64);
        const std::string name = definition.mpName;
        image.text(at + AnnouncementLayout::kName, name);
        image.i32(at + AnnouncementLayout::kSkin, 2);
        image.text(at + AnnouncementLayout::kGlyph, name == "Ann_Now" ? "ATTACK" : "");
        image.text(at + AnnouncementLayout::kSound, name == "Ann_Now" ? "event:/UI/Now" : "");
        image.text(at + AnnouncementLayout::kText, "TEXT_" + name);
        image.text(at + AnnouncementLayout::kSubtext, "SUB_" + name);
        image.f32(at + AnnouncementLayout::kDuration, definition.mDuration);
        image.f32(at + AnnouncementLayout::kGap, definition.mGap);
        if (definition.mbCountdown)
            image.i32(at + AnnouncementLayout::kCountdown, 1);
        image.symbol(at, "Announcement", name);
        entries.push_back(at);
    }
    const uint32_t set = image.record(8);
    image.list(set, entries);
    image.keyed(set, "AnnouncementSet", kAnnouncementSetKey);
    const uint32_t rat = image.record(ActorLayout::kSize);
    image.text(rat + ActorLayout::kPlaqueText, "NAME_RAT");
    image.keyed(rat, "Actor", kRatDefinition);
    return image.load(0);
}

// A design world with the announcement set and an actor definition, the
// announcer with a show and a clear listener, and a frame clock of quarter
// seconds; every show and clear is logged with the time it happened.
class AnnouncerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        ASSERT_TRUE(loadAnnouncements());
        Kiv::Gameplay::resetWorldFrame();

        mpAnnouncer = Announcer::instance();
        mpAnnouncer->addShowHandler(Callable::fromFunction(&onShow, this));
        mpAnnouncer->addClearListener(Callable::fromFunction(&onClear, this));
    }
    void TearDown() override
    {
        Announcer::destroy();
        Kiv::Gameplay::resetWorldFrame();
    }

    static void onShow(void* self, void* argument)
    {
        auto* test = static_cast<AnnouncerTest*>(self);
        const auto* record = static_cast<const AnnouncementRecord*>(argument);
        test->mShown.push_back(*record);
        char line[96];
        std::snprintf(line, sizeof line, "%.2f show %s %d", test->mTime, record->mName.c_str(), record->mValues[0]);
        test->mLog.push_back(line);
    }
    static void onClear(void* self, void*)
    {
        auto* test = static_cast<AnnouncerTest*>(self);
        char line[32];
        std::snprintf(line, sizeof line, "%.2f clear", test->mTime);
        test->mLog.push_back(line);
    }

    static void announce(const char* name, int32_t var1 = 0, bool immediate = false, G::CActor* first = nullptr,
                         G::CActor* second = nullptr)
    {
        Kiv::Base::gGameEventBus.publish(kOnAnnouncement, hashFnv1a(name), first, second, int8_t(0), uint32_t(var1),
                                         uint32_t(7), uint32_t(8), uint8_t(immediate ? 1 : 0));
    }
    static void spawn()
    {
        Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnLocalPlayerActorSpawn, static_cast<G::CActor*>(nullptr));
    }
    static void narrativePause(bool paused)
    {
        Kiv::Base::gGameEventBus.publish(kOnNarrativePause, uint8_t(paused ? 1 : 0));
    }
    // Frames of a quarter second until `seconds` have passed.
    void run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds; passed += kFrame) {
            ++mFrame;
            mTime += kFrame;
            Kiv::Gameplay::beginWorldFrame(250, 250, mFrame, kFrame, kFrame);
            mpAnnouncer->tick();
        }
    }

    static constexpr float kFrame = 0.25f;
    Kiv::Solvane::Testing::DesignWorld mWorld;
    Announcer* mpAnnouncer = nullptr;
    std::vector<std::string> mLog;
    std::vector<AnnouncementRecord> mShown;
    float mTime = 0.0f;
    uint64_t mFrame = 0;
};

// Nothing shows before the local player's actor spawns; then the first
// queued announcement waits two seconds.
TEST_F(AnnouncerTest, NothingShowsBeforeTheSpawnAndTheFirstWaitsTwoSeconds)
{
    announce("Ann_Quick", 1);
    announce("Ann_Now", 2, true);
    run(5.0f);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mpAnnouncer->queuedCount(), 1u);
    spawn();
    run(3.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"7.00 show Ann_Quick 1"}));
}

// Eleven queued in one frame: the first is lost, the other ten show in
// their order of arrival.
TEST_F(AnnouncerTest, AFullQueueLosesItsOldestEntry)
{
    spawn();
    for (int32_t i = 0; i < 11; ++i)
        announce("Ann_Quick", i);
    EXPECT_EQ(mpAnnouncer->queuedCount(), 10u);
    run(10.0f);
    ASSERT_EQ(mShown.size(), 10u);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(mShown[size_t(i)].mValues[0], i + 1);
    EXPECT_EQ(mLog.front(), "2.00 show Ann_Quick 1");
    EXPECT_EQ(mLog.back(), "6.50 show Ann_Quick 10");
}

// Each follows its predecessor's gap; one still on screen is cleared first.
TEST_F(AnnouncerTest, GapsPaceTheQueueAndALongOneIsClearedFirst)
{
    spawn();
    announce("Ann_Gap", 1);
    announce("Ann_Gap", 2);
    announce("Ann_Long", 3);
    announce("Ann_Gap", 4);
    run(8.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"2.00 show Ann_Gap 1", "3.50 show Ann_Gap 2", "5.00 show Ann_Long 3",
                                               "6.50 clear", "6.50 show Ann_Gap 4"}));
}

// A countdown stays VAR1 seconds and holds the queue as long.
TEST_F(AnnouncerTest, ACountdownTakesItsFirstNumberAsDurationAndGap)
{
    spawn();
    announce("Ann_Countdown", 10);
    announce("Ann_Quick", 1);
    run(13.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"2.00 show Ann_Countdown 10", "12.00 show Ann_Quick 1"}));
    ASSERT_FALSE(mShown.empty());
    EXPECT_FLOAT_EQ(mShown[0].mDuration, 10.0f);
    EXPECT_FLOAT_EQ(mShown[0].mGap, 10.0f);
    EXPECT_EQ(mShown[0].mbCountdown, 1u);
}

// A cancel empties the queue and clears the banner; the timers run on, so a
// new announcement waits for the rest of the gap.
TEST_F(AnnouncerTest, ACancelEmptiesTheQueueAndClearsTheDisplay)
{
    spawn();
    announce("Ann_Long", 1);
    announce("Ann_Gap", 2);
    announce("Ann_Gap", 3);
    run(2.5f);
    Kiv::Base::gGameEventBus.publish(kOnCancelAnnouncement);
    EXPECT_EQ(mpAnnouncer->queuedCount(), 0u);
    announce("Ann_Quick", 4);
    run(3.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"2.00 show Ann_Long 1", "2.50 clear", "3.50 clear",
                                               "3.50 show Ann_Quick 4"}));
}

// A narrative pause freezes the timers and loses immediate announcements;
// queued ones wait for its end.
TEST_F(AnnouncerTest, ANarrativePauseLosesImmediateOnesAndKeepsTheQueue)
{
    spawn();
    run(1.0f);
    narrativePause(true);
    announce("Ann_Now", 1, true);
    announce("Ann_Quick", 2);
    run(5.0f);
    EXPECT_TRUE(mLog.empty());
    narrativePause(false);
    run(1.25f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"7.00 show Ann_Quick 2"})) << "the spawn's gap ran one second first";
    announce("Ann_Now", 3, true);
    EXPECT_EQ(mLog.back(), "7.25 show Ann_Now 3");
    ASSERT_EQ(mShown.size(), 2u);
    EXPECT_EQ(mShown[1].mIntent, "ATTACK");
    EXPECT_EQ(mShown[1].mSound, "event:/UI/Now");
    EXPECT_EQ(mShown[1].mTitleKey, "TEXT_Ann_Now");
    EXPECT_EQ(mShown[1].mSubtitleKey, "SUB_Ann_Now");
    EXPECT_EQ(mShown[1].mSkin, 2);
    EXPECT_EQ(mShown[1].mValues[1], 7);
    EXPECT_EQ(mShown[1].mValues[2], 8);
}

// A player is named by its CPlayerInfo, another actor by its definition's
// name key, also as the second actor with no first one.
TEST_F(AnnouncerTest, ActorsAreNamedByTheirPlayerInfoOrTheirDefinition)
{
    spawn();
    CPlayerInfo* info = nullptr;
    G::CActor* player = mWorld.addPlayer(&info);
    ASSERT_TRUE(player && info);
    info->mDisplayName.assign("Ondra");
    G::CActor* rat = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    G::CActor* stranger = G::componentAs<G::CActor>(G::spawnComponent(G::CActor::sTypeIndex, nullptr));
    ASSERT_TRUE(rat && stranger);
    rat->mDefinitionId = kRatDefinition;
    stranger->mDefinitionId = 0x5757u;
    run(2.0f);
    announce("Ann_Now", 0, true, nullptr, rat);
    announce("Ann_Now", 0, true, player, stranger);
    ASSERT_EQ(mShown.size(), 2u);
    const AnnouncementRecord& second = mShown[0];
    EXPECT_EQ(second.mbHasPlayer1, 0u);
    EXPECT_EQ(second.mbHasPlayer2, 1u);
    EXPECT_EQ(second.mbPlayer2Literal, 0u);
    EXPECT_EQ(second.mbPlayer2Key, 1u);
    EXPECT_EQ(second.mPlayer2Key, "NAME_RAT");
    const AnnouncementRecord& both = mShown[1];
    EXPECT_EQ(both.mbHasPlayer1, 1u);
    EXPECT_EQ(both.mbPlayer1Literal, 1u);
    EXPECT_EQ(both.mPlayer1Name.str(), "Ondra");
    EXPECT_EQ(both.mbHasPlayer2, 1u);
    EXPECT_EQ(both.mbPlayer2Literal, 0u);
    EXPECT_EQ(both.mbPlayer2Key, 0u) << "no definition: no name";
}

// After the match state is posted new announcements are lost while the
// queue drains; an unknown key shows an empty record and lets the next
// follow at once.
TEST_F(AnnouncerTest, TheMatchEndDropsNewOnesAndAnUnknownKeyShowsEmpty)
{
    spawn();
    announce("Ann_Unknown", 1);
    announce("Ann_Quick", 2);
    Kiv::Base::gGameEventBus.publish(Kiv::Base::hashFnv1a("gameEvent_onMatchStatePost"));
    announce("Ann_Quick", 3);
    announce("Ann_Now", 4, true);
    run(4.0f);
    EXPECT_EQ(mLog, (std::vector<std::string>{"2.00 show  0", "2.25 show Ann_Quick 2"}));
    ASSERT_FALSE(mShown.empty());
    EXPECT_TRUE(mShown[0].mTitleKey.empty());
    EXPECT_FLOAT_EQ(mShown[0].mGap, 0.0f);
}

// The announcer outlives a run's world: the next world's design data gives
// the next announcements their records (the queue is kept).
TEST(AnnouncerAcrossWorlds, TheNextWorldsSetNamesTheAnnouncements)
{
    std::vector<std::string> names;
    for (int run = 0; run < 2; ++run) {
        Kiv::Solvane::Testing::DesignWorld world;
        ASSERT_TRUE(world.ready());
        ASSERT_TRUE(loadAnnouncements());
        Announcer* announcer = Announcer::instance();
        Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnLocalPlayerActorSpawn,
                                         static_cast<G::CActor*>(nullptr));
        Kiv::Base::gGameEventBus.publish(kOnAnnouncement, hashFnv1a("Ann_Now"), static_cast<G::CActor*>(nullptr),
                                         static_cast<G::CActor*>(nullptr), int8_t(0), uint32_t(run), uint32_t(0),
                                         uint32_t(0), uint8_t(0));
        EXPECT_EQ(announcer->queuedCount(), uint32_t(run + 1)) << "run " << run;
    }
    Announcer::destroy();
}

TEST(AnnouncerWithoutData, NoSetDropsEveryAnnouncement)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    Announcer* announcer = Announcer::instance();
    Kiv::Base::gGameEventBus.publish(G::ActorLifecycle::kOnLocalPlayerActorSpawn, static_cast<G::CActor*>(nullptr));
    Kiv::Base::gGameEventBus.publish(kOnAnnouncement, hashFnv1a("Ann_Quick"), static_cast<G::CActor*>(nullptr),
                                     static_cast<G::CActor*>(nullptr), int8_t(0), uint32_t(0), uint32_t(0),
                                     uint32_t(0), uint8_t(0));
    EXPECT_EQ(announcer->queuedCount(), 0u);
    Announcer::destroy();
}

// The announcer outlives a world: the next world's definitions are read,
// never the freed ones of the last (the address sanitizer would report it).
TEST(AnnouncerAcrossWorlds, EachWorldsOwnSetIsRead)
{
    Announcer* announcer = nullptr;
    {
        Kiv::Solvane::Testing::DesignWorld world;
        ASSERT_TRUE(world.ready());
        Kiv::Testing::DesignImage image;
        const uint32_t at = image.record(64);
        image.text(at + AnnouncementLayout::kName, "Ann_Quick");
        image.text(at + AnnouncementLayout::kText, "TEXT_Ann_Quick");
        image.f32(at + AnnouncementLayout::kDuration, 1.0f);
        image.f32(at + AnnouncementLayout::kGap, 1.0f);
        image.symbol(at, "Announcement", "Ann_Quick");
        const uint32_t set = image.record(8);
        image.list(set, {at});
        image.keyed(set, "AnnouncementSet", kAnnouncementSetKey);
        ASSERT_TRUE(image.load(0));
        announcer = Announcer::instance();
        Kiv::Base::gGameEventBus.publish(kOnAnnouncement, hashFnv1a("Ann_Quick"), static_cast<G::CActor*>(nullptr),
                                         static_cast<G::CActor*>(nullptr), int8_t(0), uint32_t(0), uint32_t(0),
                                         uint32_t(0), uint8_t(0));
        EXPECT_EQ(announcer->queuedCount(), 1u);
    }
    Kiv::Solvane::Testing::DesignWorld next;
    ASSERT_TRUE(next.ready());
    ASSERT_EQ(Announcer::instance(), announcer);
    Kiv::Base::gGameEventBus.publish(kOnAnnouncement, hashFnv1a("Ann_Quick"), static_cast<G::CActor*>(nullptr),
                                     static_cast<G::CActor*>(nullptr), int8_t(0), uint32_t(0), uint32_t(0),
                                     uint32_t(0), uint8_t(0));
    EXPECT_EQ(announcer->queuedCount(), 1u) << "the new world has no set";
    Announcer::destroy();
}

} // namespace

#include "KivBase/Loc/Localization.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/ShippedData.h"

#include <set>

namespace {

// The English strings of the packed data, loaded into the localisation.
bool loadShippedEnglish()
{
    std::string hashed;
    std::string strings;
    if (!Kiv::Testing::readShippedFile("build://Localization/english.strings", hashed, strings))
        return false;
    Kiv::Base::Localization::init();
    return Kiv::Base::Localization::loadTable(nullptr, strings.data(), uint32_t(strings.size()), true);
}

// The packed announcement set of the running world.
DesignRecord shippedAnnouncementSet()
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* set = G::getDefinitionPools()->find(0, kAnnouncementSetKey, &type);
    return DesignRecord::ofType(set, type, DesignTypes::gAnnouncementSet.value);
}

// The packed data's announcement set: every entry has a distinct name and
// an English main line, and leaves the screen before its gap runs out; the
// unit of decimal values reads "s".
TEST(ShippedAnnouncements, EveryEntryHasItsEnglishTextAndFitsItsGap)
{
    Kiv::Solvane::Testing::DesignWorld world(&Kiv::Solvane::Testing::setTestCapacities,
                                             Kiv::Solvane::GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(loadShippedEnglish());
    EXPECT_EQ(Kiv::Base::getLocalizedText(0xa1220115u).str(), "s");

    const DesignRecord record = shippedAnnouncementSet();
    ASSERT_TRUE(record.isValid());
    const uint32_t count = record.listCount(AnnouncementSetLayout::kList);
    EXPECT_GT(count, 0u);
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i) {
        const DesignRecord entry(record.listAt(AnnouncementSetLayout::kList, i), AnnouncementLayout::kSize);
        ASSERT_TRUE(entry.isValid());
        const char* name = entry.readText(AnnouncementLayout::kName);
        ASSERT_TRUE(name && *name) << i;
        EXPECT_TRUE(names.insert(name).second) << name;
        const char* text = entry.readText(AnnouncementLayout::kText);
        ASSERT_TRUE(text && *text) << name;
        EXPECT_FALSE(Kiv::Base::getLocalizedText(hashFnv1a(text)).isEmpty()) << name;
        if (const char* subtext = entry.readText(AnnouncementLayout::kSubtext); subtext && *subtext) {
            EXPECT_FALSE(Kiv::Base::getLocalizedText(hashFnv1a(subtext)).isEmpty()) << name;
        }
        if (!entry.readBool(AnnouncementLayout::kCountdown)) {
            EXPECT_GT(entry.readF32(AnnouncementLayout::kDuration), 0.0f) << name;
            EXPECT_LE(entry.readF32(AnnouncementLayout::kDuration), entry.readF32(AnnouncementLayout::kGap)) << name;
        }
    }
    Kiv::Base::Localization::shutdown();
}

} // namespace

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_TandW.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Zorva.h"

namespace {

// The announcements the three bosses' encounters ask for by name are
// entries of the packed set: a name the set lacks shows an empty banner.
// Morthane's fight start, each family's attunement and the challenge's;
// Mirefang's and the GrimVelk mech's fight starts and variants; the two-boss
// fight's start and Zorva's start by variant and her shadow phase.
TEST(ShippedAnnouncements, TheBossesBannersAreInTheSet)
{
    Kiv::Solvane::Testing::DesignWorld world(&Kiv::Solvane::Testing::setTestCapacities,
                                             Kiv::Solvane::GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    const DesignRecord record = shippedAnnouncementSet();
    ASSERT_TRUE(record.isValid());
    std::set<std::string> names;
    for (uint32_t i = 0; i < record.listCount(AnnouncementSetLayout::kList); ++i) {
        const DesignRecord entry(record.listAt(AnnouncementSetLayout::kList, i), AnnouncementLayout::kSize);
        if (const char* name = entry.isValid() ? entry.readText(AnnouncementLayout::kName) : nullptr)
            names.insert(name);
    }
    std::vector<std::string> asked = {"Morthane_Base",         "Morthane_Attuned_All",  "Mirefang_Base",
                                      "Mirefang_Hard",         "Mirefang_Grims",        "Mirefang_Bubbles",
                                      "GrimVelkMech_Base",     "GrimVelkMech_Hard",     "GrimVelkMech_VariantA",
                                      "GrimVelkMech_VariantB", "GrimVelkMech_VariantC",
                                      Kiv::Solvane::TandWEncounter::kAnnouncementHard,
                                      Kiv::Solvane::TandWEncounter::kAnnouncementBase,
                                      Kiv::Solvane::ZorvaEncounter::kAnnouncementHard,
                                      Kiv::Solvane::ZorvaEncounter::kAnnouncementMystic,
                                      Kiv::Solvane::ZorvaEncounter::kAnnouncementBase,
                                      Kiv::Solvane::ZorvaEncounter::kAnnouncementShadow};
    for (const Kiv::Solvane::Morthane::FamilyRow& family : Kiv::Solvane::Morthane::kFamilies)
        asked.push_back(family.mpAnnouncement);
    for (const std::string& name : asked)
        EXPECT_EQ(names.count(name), 1u) << name;
}

} // namespace

#include "Common/Behaviors/LevelLogic/LevelLogic_LairRuleSet.h"

namespace {

// The banner the home lair's welcome ends with is an entry of the packed
// set with its English lines: without it the lair's name showed as an empty
// banner of no duration.
TEST(ShippedAnnouncements, TheLairsWelcomeEndsWithTheLairsName)
{
    Kiv::Solvane::Testing::DesignWorld world(&Kiv::Solvane::Testing::setTestCapacities,
                                             Kiv::Solvane::GameRole::kHost, true);
    ASSERT_TRUE(world.ready());
    ASSERT_TRUE(loadShippedEnglish());
    const DesignRecord record = shippedAnnouncementSet();
    ASSERT_TRUE(record.isValid());
    const std::string asked = Kiv::Solvane::LairRuleSet::kZoneAnnouncement;
    const void* found = nullptr;
    for (uint32_t i = 0; i < record.listCount(AnnouncementSetLayout::kList) && !found; ++i) {
        const DesignRecord entry(record.listAt(AnnouncementSetLayout::kList, i), AnnouncementLayout::kSize);
        const char* name = entry.isValid() ? entry.readText(AnnouncementLayout::kName) : nullptr;
        if (name && asked == name)
            found = record.listAt(AnnouncementSetLayout::kList, i);
    }
    ASSERT_NE(found, nullptr) << asked;
    const DesignRecord entry(found, AnnouncementLayout::kSize);
    EXPECT_EQ(Kiv::Base::getLocalizedText(hashFnv1a(entry.readText(AnnouncementLayout::kText))).str(),
              "The Home Lair");
    EXPECT_FALSE(entry.readBool(AnnouncementLayout::kCountdown));
    EXPECT_FLOAT_EQ(entry.readF32(AnnouncementLayout::kDuration), 3.0f);

    Kiv::Base::Localization::shutdown();
}

} // namespace
