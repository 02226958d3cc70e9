// The chapter plan: properties over many seeds and generated chapters, the
// edge cases of the room, portal, faction and weather stages, and the
// shimmering-modifier bookkeeping.
#include "Common/Components/LocalPlayerHandles.h"
#include "Common/Helpers/ChapterPlan.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Helpers/GameRandom.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Tests/PlanFixture.h"

#include "KivBase/Math/Random.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::PlanEncounter;
using Kiv::Solvane::Testing::PlanFixture;
using Kiv::Solvane::Testing::PlanScriptedRoom;
using Kiv::Solvane::Testing::PlanChapter;

namespace {

// A seeded source in place of the C library's, and a count of its draws.
uint32_t gState = 1;
// Counts fixed and generated draws alike. It stays readable after a SeededDraws ends and is reset
// when the next one starts.
uint32_t gDraws = 0;
std::vector<int> gFixedDraws; // served first when not empty

// Fixed values are served without touching gState, so the generated sequence starts from the seed
// once they run out. The unsigned arithmetic wraps modulo 2^32, and the shift leaves 31 bits, so
// results run from 0 to 0x7fffffff.
int seededDraw()
{
    ++gDraws;
    if (!gFixedDraws.empty()) {
        const int value = gFixedDraws.front();
        gFixedDraws.erase(gFixedDraws.begin());
        return value;
    }
    gState = gState * 1103515245u + 12345u;
    return static_cast<int>((gState >> 1) & 0x7fffffff);
}

// Installs the seeded source for one scope. The state is in globals, so two of these must not
// overlap: a second one would restart the seed, the count and the fixed list of the first. Tests
// create it after the fixture, so that draws made while setting up do not count.
class SeededDraws {
public:
    explicit SeededDraws(uint32_t seed, std::vector<int> fixed = {})
    {
        gState = seed;
        gDraws = 0;
        gFixedDraws = std::move(fixed);
        // Must be read before the new source is installed, or the destructor would put seededDraw
        // back.
        mpPrevious = Kiv::Base::getRandomSource();
        Kiv::Base::setRandomSource(&seededDraw);
    }
    ~SeededDraws()
    {
        Kiv::Base::setRandomSource(mpPrevious);
        gFixedDraws.clear();
    }

private:
    Kiv::Base::RandomSource mpPrevious;
};

// All tests work on this one plan, and generate rewrites mRooms, so a result to be kept past the
// next call has to be copied.
ChapterPlan& plan() { return GameStatics::chapterPlan(); }

// The largest draw: its unit value is exactly 1.
constexpr int kTop = 0x7fffffff;
// A draw whose unit value is about 0.
constexpr int kBottom = 0;

// Builds a chapter from its own engine, apart from the draws the planner makes. Many fields
// deliberately go outside the usual range, since the properties must hold for those too.
PlanChapter randomSpec(std::mt19937& engine)
{
    auto chance = [&engine] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine); };
    // The bound is inclusive: upTo(3) gives 0 to 3, so a test for 0 hits one time in four. n must
    // not be negative, as -1 would divide by zero.
    auto upTo = [&engine](int n) { return static_cast<int>(engine() % static_cast<uint32_t>(n + 1)); };
    PlanChapter chapter;
    chapter.modeKind = upTo(12);
    chapter.unlockAll = upTo(3) == 0;
    chapter.variant = upTo(4) == 0 ? upTo(2) : 0;
    for (auto& bag : chapter.bags) {
        // A bag is empty one time in three: one in five here, plus the times upTo(5) gives 0. Ids
        // come from only seven values, so a bag can hold duplicates.
        const int ids = upTo(4) == 0 ? 0 : upTo(5);
        for (int i = 0; i < ids; ++i)
            bag.push_back({100 + upTo(6), upTo(1) == 1, upTo(2) == 2});
    }
    const int rooms = 1 + upTo(9);
    for (int i = 0; i < rooms; ++i) {
        PlanScriptedRoom room;
        const int roll = upTo(20);
        // The last room has kind 9. Before it, rolls 0 to 9 give kinds 2 to 4, 10 to 12 give 6, 13
        // gives 5 and 14 to 20 give anything from 0 to 12, so kind 9 can also turn up in the
        // middle.
        room.kind = i == rooms - 1 ? 9 : roll < 10 ? 2 + upTo(2) : roll < 13 ? 6 : roll < 14 ? 5 : upTo(12);
        // One room in three gets -1. The rest run from -2 to 28, so ids below 1 occur on this path
        // as well.
        room.fixedId = upTo(2) == 0 ? -1 : upTo(30) - 2;
        room.rewardKind = upTo(6);
        room.plainModifier = upTo(1) == 1;
        room.powerTier = upTo(1) == 1;
        chapter.rooms.push_back(room);
    }
    // Runs from -1 to 4; the negative value has to act like 0.
    chapter.injectedMax = upTo(5) - 1;
    chapter.minibossChance = chance();
    for (float& f : chapter.factions)
        f = chance() * 0.5f;
    chapter.keep = chance();
    chapter.rise = chance();
    const int encounters = upTo(3);
    for (int i = 0; i < encounters; ++i) {
        PlanEncounter e;
        e.unlockAllOnly = upTo(3) == 0;
        // Runs from -1 to 2, so values other than 0 and 1 are covered.
        e.enabled = upTo(3) - 1;
        e.roomId = 500 + i;
        // The counter is the number of a chapter attribute, and the choice of an encounter reads
        // that attribute. Only number 60 gets a value below.
        e.counter = 60 + i;
        e.miniboss = 70 + i;
        chapter.encounters.push_back(e);
    }
    chapter.attributes[10] = static_cast<float>(upTo(10));
    chapter.attributes[60] = static_cast<float>(upTo(3));
    chapter.attributes[136] = static_cast<float>(upTo(1));
    chapter.attributes[111] = static_cast<float>(upTo(1));
    chapter.attributes[257] = static_cast<float>(upTo(1));
    chapter.attributes[191] = static_cast<float>(upTo(1));
    // Codes 0 to 18 are all the shimmering codes: 15 ordinary ones and the power tiers 7 to 10.
    // Each is marked as already used one time in five.
    for (int code = 0; code < 19; ++code)
        if (upTo(4) == 0)
            chapter.consumed.push_back(code);
    // Runs from -1 to 4, one step outside the planned range of 0 to 3 on both sides.
    chapter.currentWeather = upTo(5) - 1;
    return chapter;
}

// Checks the exits of the last room by mode kind. Kinds above 7 keep the defaults of 0 and 1, and
// flag1 matters for kind 2 alone: there the second exit is 16 with the flag and 1 without it.
void expectLastPortal(int32_t kind, const PlannedRoom& last, bool flag1)
{
    int32_t portal = 0;
    int32_t secondary = 1;
    if (kind == 0)
        portal = 13;
    else if (kind == 1)
        portal = 14;
    else if (kind == 2)
        portal = 15, secondary = flag1 ? 16 : 1;
    else if (kind == 3 || kind == 4)
        portal = 17;
    else if (kind >= 5 && kind <= 7)
        portal = 18;
    EXPECT_EQ(last.mPortal, portal);
    EXPECT_EQ(last.mPortalSecondary, secondary);
}

} // namespace

TEST(ChapterPlan, PropertiesOverSeedsAndChapters)
{
    // One engine feeds all rounds, so the chapter of a round depends on the rounds before it. To
    // replay a failing seed, run the loop from the start.
    std::mt19937 engine(2024);
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        const PlanChapter chapter = randomSpec(engine);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " kind " << chapter.modeKind << " rooms "
                                        << chapter.rooms.size() << " unlockAll " << chapter.unlockAll);
        PlanFixture fixture(chapter);
        ASSERT_TRUE(fixture.ready());
        SeededDraws draws(seed);
        plan().generate(fixture.mode());
        const std::vector<PlannedRoom>& rooms = plan().mRooms;
        const int32_t scripted = static_cast<int32_t>(chapter.rooms.size());
        const int32_t count = static_cast<int32_t>(rooms.size());

        // Every scripted room once, in order; at most one slot room.
        int32_t next = 0;
        int32_t slots = 0;
        int32_t injected = 0;
        for (const PlannedRoom& room : rooms) {
            // The upper bound is inclusive because an added entry may carry the index just past
            // the last scripted room. Scripted entries are held to the stricter check below: their
            // indices must count up from 0 without a gap.
            ASSERT_GE(room.mScriptedRoomIndex, 0);
            ASSERT_LE(room.mScriptedRoomIndex, scripted);
            // The marker tells the added slot from a scripted room of type 5, which has no marker
            // and falls to the last branch.
            if (room.mInjectedRoomMarker && room.mRoomType == 5) {
                ++slots;
            } else if (room.mInjectedRoomMarker) {
                ++injected;
            } else {
                EXPECT_EQ(room.mScriptedRoomIndex, next);
                ++next;
            }
        }
        EXPECT_EQ(next, scripted);
        EXPECT_LE(slots, 1);
        EXPECT_EQ(count, scripted + injected + slots);
        // injectedMax can be -1, which allows as many injected rooms as 0 does.
        EXPECT_LE(injected, std::max(chapter.injectedMax, 0));
        if (chapter.unlockAll) {
            EXPECT_EQ(injected, 0);
        }

        // Exits.
        expectLastPortal(chapter.modeKind, rooms.back(), false);
        if (count >= 2) {
            const PlannedRoom& penultimate = rooms[static_cast<size_t>(count - 2)];
            // Kinds 1 to 5 map to exits 7 to 11, so kind 3 gives 9; the other kinds give 0.
            EXPECT_EQ(penultimate.mPortal, chapter.modeKind >= 1 && chapter.modeKind <= 5 ? chapter.modeKind + 6 : 0);
        }
        // The last two entries are left out because their exits follow the mode kind, checked
        // above, and not the room that comes after.
        for (int32_t e = 0; e + 2 < count; ++e) {
            const PlannedRoom& room = rooms[static_cast<size_t>(e)];
            const PlannedRoom& after = rooms[static_cast<size_t>(e + 1)];
            if (after.mRoomType == 5) {
                EXPECT_EQ(room.mPortal, 6);
                EXPECT_TRUE(room.mPortalSecondary == 3 || room.mPortalSecondary == 1);
            } else if (after.mRoomType == 4) {
                EXPECT_EQ(room.mPortal, 12);
                EXPECT_EQ(room.mPortalSecondary, 1);
            }
        }
        // Collects the codes offered in this plan. insert reports false for a repeated code, so
        // the check below fails if one modifier is offered twice.
        std::set<int32_t> offered;
        for (int32_t e = 0; e < count; ++e) {
            const PlannedRoom& room = rooms[static_cast<size_t>(e)];
            if (room.mPortalSecondary == 5) {
                EXPECT_TRUE(offered.insert(room.mPortalIfShimmering).second) << room.mPortalIfShimmering;
                for (int32_t code : chapter.consumed) {
                    EXPECT_NE(room.mPortalIfShimmering, code);
                }
                // Planning itself marks an offered code as used, which is what keeps later entries
                // from picking it again.
                EXPECT_TRUE(ShimmeringPortals::isConsumed(room.mPortalIfShimmering));
            }
            // Works in one direction only: 0 is also a real code, so an offer of code 0 in the
            // room before cannot be recognised from this field.
            if (room.mRoomIfShimmering != 0) {
                ASSERT_GT(e, 0);
                EXPECT_EQ(rooms[static_cast<size_t>(e - 1)].mPortalSecondary, 5);
            }
        }
        // These mode kinds offer no shimmering modifier at all, even with unused codes left.
        if (chapter.modeKind == 0 || chapter.modeKind == 6 || chapter.modeKind == 7 || chapter.modeKind == 9) {
            EXPECT_TRUE(offered.empty());
        }

        // Weather, states, factions.
        for (int32_t e = 0; e < count; ++e) {
            const PlannedRoom& room = rooms[static_cast<size_t>(e)];
            EXPECT_GE(room.mWeatherState, 0);
            EXPECT_LE(room.mWeatherState, 3);
            // In mode kind 1 without a variant, weather is kept for the last room, so the entries
            // before it must stay at 0.
            if (chapter.variant == 0 && chapter.modeKind == 1 && e + 1 < count) {
                EXPECT_EQ(room.mWeatherState, 0);
            }
            // The start mark is set on entry 0 and wherever the state differs from the entry
            // before. States 1, 1, 2 give marks 1, 0, 1.
            EXPECT_EQ(room.mChapterStateStart,
                      e == 0 || room.mChapterState != rooms[static_cast<size_t>(e - 1)].mChapterState ? 1 : 0);
            // Faction 3 needs attribute 136 to be at least 1. at() relies on randomSpec having set
            // that attribute, which it does for each chapter.
            if (chapter.attributes.at(136) < 1.0f) {
                EXPECT_NE(room.mFaction, 3);
            }
            EXPECT_GE(room.mChapterState, 0);
            EXPECT_LE(room.mChapterState, 6);
        }
        // A state that occurs has exactly one final mark, and one that does not occur has none.
        for (int32_t state = 0; state <= 6; ++state) {
            int32_t present = 0;
            int32_t finals = 0;
            for (const PlannedRoom& room : rooms) {
                present += room.mChapterState == state;
                finals += room.mChapterState == state && room.mChapterStateFinal;
            }
            EXPECT_EQ(finals, present > 0 ? 1 : 0) << state;
        }
        // A bounded number of draws per entry.
        EXPECT_LE(gDraws, 8u * static_cast<uint32_t>(count + chapter.injectedMax + 1) + 4u);
    }
}

TEST(ChapterPlan, SameSeedSamePlanAnotherSeedAnotherPlan)
{
    PlanChapter chapter;
    chapter.modeKind = 3;
    chapter.bags[0] = {{1}, {2}, {3}, {4}};
    chapter.bags[1] = {{5}, {6}};
    chapter.rooms = {{-1, 2}, {-1, 3}, {-1, 4}, {-1, 7}, {-1, 9}};
    chapter.injectedMax = 3;
    chapter.keep = 0.3f;
    chapter.rise = 0.5f;
    chapter.factions[0] = 0.3f;
    // Builds a new fixture for each run, because planning marks shimmering codes as used and a
    // second run in the same world would start from other state. The rooms are copied out, as the
    // next run overwrites them.
    auto run = [&chapter](uint32_t seed) {
        PlanFixture fixture(chapter);
        EXPECT_TRUE(fixture.ready());
        SeededDraws draws(seed);
        plan().generate(fixture.mode());
        return std::vector<PlannedRoom>(plan().mRooms);
    };
    // Compares raw bytes, so a field added to PlannedRoom takes part without a change here. The
    // sizes are compared first, which keeps memcmp within both arrays.
    const auto same = [](const std::vector<PlannedRoom>& a, const std::vector<PlannedRoom>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(PlannedRoom)) == 0;
    };
    EXPECT_TRUE(same(run(7), run(7)));
    // Two seeds may happen to give the same plan, so one difference among the seeds 8 to 19 is
    // enough.
    bool differs = false;
    for (uint32_t seed = 8; seed < 20 && !differs; ++seed)
        differs = !same(run(7), run(seed));
    EXPECT_TRUE(differs);
}

TEST(ChapterPlan, NoScriptedRoomsGivesAnEmptyPlanWithoutDraws)
{
    PlanChapter chapter;
    // The bag has an id, so the absence of draws comes from the missing rooms and not from an
    // empty bag.
    chapter.bags[0] = {{1}};
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    SeededDraws draws(3);
    Kiv::Testing::LogCapture log;
    plan().generate(fixture.mode());
    EXPECT_TRUE(plan().mRooms.empty());
    EXPECT_EQ(gDraws, 0u);
    // Counted before the call without a mode, so whatever that call logs does not matter here.
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
    plan().generate(nullptr); // no mode at all
    EXPECT_TRUE(plan().mRooms.empty());
}

TEST(ChapterPlan, OneScriptedRoom)
{
    PlanChapter chapter;
    chapter.modeKind = 1;
    // The only entry is the first and the last at once, so it carries both the start and the final
    // mark. It gets the last room's exit for kind 1, 14, and the fixed id 7 is kept.
    chapter.rooms = {{7, 9}};
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    SeededDraws draws(5);
    plan().generate(fixture.mode());
    ASSERT_EQ(plan().mRooms.size(), 1u);
    const PlannedRoom& room = plan().mRooms[0];
    EXPECT_EQ(room.mRoomId, 7);
    EXPECT_EQ(room.mRoomType, 6);
    EXPECT_EQ(room.mReward, 11);
    EXPECT_EQ(room.mChapterStateStart, 1);
    EXPECT_EQ(room.mChapterStateFinal, 1);
    EXPECT_EQ(room.mPortal, 14);
}

TEST(ChapterPlan, UnlockAllTakesEveryEnabledEncounterAndNoInjectedRooms)
{
    PlanChapter chapter;
    chapter.modeKind = 1;
    chapter.unlockAll = true;
    // Asks for up to five injected rooms, yet the plan below must have just the three scripted
    // ones.
    chapter.injectedMax = 5;
    chapter.rooms = {{-1, 2}, {0, 5}, {-1, 9}};
    chapter.bags[0] = {{1}, {2}};
    // Gates that fail and the unlock-all-only flag: all pass in this mode.
    PlanEncounter gated;
    gated.roomId = 41;
    gated.counter = 60;
    gated.miniboss = 80;
    gated.firstGate = 20;
    gated.firstThreshold = 99;
    gated.unlockAllOnly = true;
    // Differs from the gated encounter only in the enabled value and the room id, so a 42 in the
    // plan would mean that a disabled encounter was taken.
    PlanEncounter disabled = gated;
    disabled.enabled = 0;
    disabled.roomId = 42;
    chapter.encounters = {gated, disabled};
    chapter.attributes[60] = 0.0f; // counter below 1: chosen
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    SeededDraws draws(11);
    plan().generate(fixture.mode());
    ASSERT_EQ(plan().mRooms.size(), 3u);
    for (const PlannedRoom& room : plan().mRooms) {
        EXPECT_FALSE(room.mInjectedRoomMarker && room.mRoomType == 3);
    }
    // The kind-5 room with a fixed id below 1 takes the chosen encounter.
    EXPECT_EQ(plan().mRooms[1].mRoomType, 5);
    EXPECT_EQ(plan().mRooms[1].mRoomId, 41);
    EXPECT_EQ(plan().mRooms[1].mSelectedMinibossId, 80);
    EXPECT_EQ(plan().mRooms[2].mSelectedMinibossId, ChapterPlan::kNoMiniboss); // after the kind-5 room
}

TEST(ChapterPlan, CandidatesBelowOneWinTheLastOne)
{
    PlanChapter chapter;
    chapter.modeKind = 2;
    chapter.rooms = {{-1, 5}, {3, 9}};
    for (int i = 0; i < 4; ++i) {
        PlanEncounter e;
        e.roomId = 10 + i;
        e.counter = 60 + i;
        e.miniboss = 90 + i;
        chapter.encounters.push_back(e);
    }
    // Counters 60 and 62 are below 1, at 0 and 0.5, while 61 and 63 are not. The later of the two
    // wins, though its value is higher: index 2, which has room 12 and miniboss 92.
    chapter.attributes[60] = 0.0f;
    chapter.attributes[61] = 4.0f;
    chapter.attributes[62] = 0.5f;
    chapter.attributes[63] = 2.0f;
    chapter.attributes[10] = 100.0f; // every candidate far behind: the counter rule still wins
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    SeededDraws draws(1);
    plan().generate(fixture.mode());
    ASSERT_EQ(plan().mRooms.size(), 2u);
    EXPECT_EQ(plan().mRooms[0].mRoomId, 12);
    EXPECT_EQ(plan().mRooms[0].mSelectedMinibossId, 92);
}

TEST(ChapterPlan, MinibossSlotIsPlacedOnceWithTheBossLast)
{
    // Break rooms everywhere: the placement test holds at nearly every entry.
    PlanChapter chapter;
    chapter.modeKind = 3;
    chapter.rooms = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 9}};
    // A chance of 1 is met by any draw, the largest included, so the hit does not hang on the
    // fixed value.
    chapter.minibossChance = 1.0f;
    PlanEncounter e;
    e.roomId = 77;
    e.miniboss = 88;
    chapter.encounters = {e};
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    // Injected count, miniboss chance (hit), placement coin (above 0.5).
    SeededDraws draws(1, {0, kBottom, kTop});
    plan().generate(fixture.mode());
    const auto& rooms = plan().mRooms;
    // Five scripted rooms and the slot. The injected count drawn is 0, so no other entry is added.
    ASSERT_EQ(rooms.size(), 6u);
    int slots = 0;
    for (const PlannedRoom& room : rooms)
        slots += room.mRoomType == 5;
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(rooms.back().mRoomType, 6);
    EXPECT_EQ(rooms.back().mRoomId, 5);
    EXPECT_EQ(rooms[0].mRoomType, 5); // the coin and the break room after it
    EXPECT_EQ(rooms[0].mRoomId, 1); // the next scripted room's fixed id, 1, is kept
    EXPECT_EQ(rooms[0].mSelectedMinibossId, 88);
}

TEST(ChapterPlan, MinibossSlotWithoutBreakRoomGoesBeforeTheLastScriptedRoom)
{
    PlanChapter chapter;
    chapter.modeKind = 4;
    // No break room of kind 6 here, and the last room's fixed id is 0, so that the slot has to
    // take its id from the encounter.
    chapter.rooms = {{1, 2}, {2, 3}, {3, 4}, {0, 9}};
    chapter.minibossChance = 1.0f;
    PlanEncounter e;
    e.roomId = 77;
    e.miniboss = 88;
    chapter.encounters = {e};
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    // The values follow the order in which generate draws: injected count, miniboss chance,
    // placement coin. A draw added before one of them in the planner shifts the meaning of the
    // list. The bottom coin does not pass the 0.5 test, so the slot is not placed early.
    SeededDraws draws(1, {0, kBottom, kBottom});
    plan().generate(fixture.mode());
    const auto& rooms = plan().mRooms;
    // Four scripted rooms and the slot. It lands at index 3, which pushes the last scripted room
    // to index 4.
    ASSERT_EQ(rooms.size(), 5u);
    EXPECT_EQ(rooms[3].mRoomType, 5);
    EXPECT_EQ(rooms[3].mRoomId, 77); // the boss's fixed id 0 is below 1
    EXPECT_EQ(rooms[3].mSelectedMinibossId, 88);
    EXPECT_EQ(rooms[4].mRoomType, 6);
    EXPECT_EQ(rooms[2].mPortal, 6); // the exit into the miniboss room
}

TEST(ChapterPlan, BagsAndInjection)
{
    // A one-id bag refills after every draw; the previous room is drawn
    // again after the refill.
    {
        PlanChapter chapter;
        chapter.modeKind = 3;
        chapter.rooms = {{-1, 2}, {-1, 2}, {-1, 2}, {9, 9}};
        // The third value of a bag entry comes back as mBehavior 1 on the planned rooms.
        chapter.bags[0] = {{5, false, true}};
        PlanFixture fixture(chapter);
        ASSERT_TRUE(fixture.ready());
        SeededDraws draws(4);
        plan().generate(fixture.mode());
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(plan().mRooms[static_cast<size_t>(e)].mRoomId, 5);
            EXPECT_EQ(plan().mRooms[static_cast<size_t>(e)].mBehavior, 1);
        }
    }

    // An empty bag gives -1 without a pick; a negative int at 92 is 0.
    {
    PlanChapter empty;
    empty.modeKind = 3;
    empty.rooms = {{-1, 4}, {9, 9}};
    // A negative maximum must add no rooms, so the plan keeps its two scripted entries.
    empty.injectedMax = -5;
    PlanFixture emptyFixture(empty);
    ASSERT_TRUE(emptyFixture.ready());
    ChapterPlan& p = plan();
    // The plan is shared between tests, so bag B is filled from this record before the direct
    // draw; otherwise ids of an earlier chapter could answer it.
    p.refillBagB(emptyFixture.mode()->record());
    {
        // Has its own scope so that the source is put back before draws2 is installed.
        SeededDraws none(4);
        EXPECT_EQ(p.drawFromBagB(emptyFixture.mode()->record(), -1, -1).mId, -1);
        EXPECT_EQ(gDraws, 0u);
    }
    SeededDraws draws2(4);
    p.generate(emptyFixture.mode());
    ASSERT_EQ(p.mRooms.size(), 2u);
    // The -1 from the empty bag stays as the room id, and the behavior is 0 since no bag entry was
    // picked.
    EXPECT_EQ(p.mRooms[0].mRoomId, -1);
    EXPECT_EQ(p.mRooms[0].mBehavior, 0);
    }

    // Injected entries never take entry 0 while 1..Q-1 has room.
    PlanChapter many;
    many.modeKind = 3;
    many.rooms = {{1, 2}, {2, 2}, {3, 2}, {4, 9}};
    // Three injected rooms fit exactly into entries 1 to 3 counted over the four scripted rooms,
    // so entry 0 has to stay scripted.
    many.injectedMax = 3;
    many.bags[0] = {{11}, {12}};
    // Only the count is fixed by the first draw; the positions come from the seeded sequence, so
    // the check runs over 39 seeds.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        PlanFixture f(many);
        ASSERT_TRUE(f.ready());
        SeededDraws d(seed, {3}); // the largest count: 3
        plan().generate(f.mode());
        int injected = 0;
        for (const PlannedRoom& room : plan().mRooms)
            injected += room.mInjectedRoomMarker;
        EXPECT_EQ(injected, 3);
        EXPECT_EQ(plan().mRooms[0].mInjectedRoomMarker, 0) << seed;
    }
}

TEST(ShimmeringPortals, ConsumeAndCount)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // The two counts do not overlap: 15 ordinary codes and 4 power tiers make up the codes 0 to
    // 18.
    EXPECT_EQ(ShimmeringPortals::countUnconsumed(), 15);
    EXPECT_EQ(ShimmeringPortals::countUnconsumedPowerTiers(), 4);
    {
        // Storms first when allowed, whatever the draw (which is still made).
        SeededDraws draws(1);
        int32_t code = -1;
        EXPECT_TRUE(ShimmeringPortals::consumeRandom(code, true));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(gDraws, 1u);
        EXPECT_TRUE(ShimmeringPortals::isConsumed(0)); // read back in the same pass
    }
    {
        // The walk order: draw 0 takes Mice, then draw 9 (the tenth free) StolenSlices.
        SeededDraws draws(1, {0, 9});
        int32_t code = -1;
        EXPECT_TRUE(ShimmeringPortals::consumeRandom(code, false));
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(ShimmeringPortals::consumeRandom(code, false));
        // With 0 and 1 used, 13 ordinary codes are free. The tenth in numeric order would be 15,
        // so 18 shows that the walk follows an order of its own; changing that order changes what
        // a given draw selects.
        EXPECT_EQ(code, 18);
    }
    // With 0, 1 and 18 taken above, these twelve use up all 15 ordinary codes.
    for (int32_t c : {2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17})
        world.setLevelInt(ShimmeringPortals::consumedFlagKey(c), 1);
    {
        SeededDraws draws(1);
        int32_t code = -1;
        // Code 0 is allowed here but already used, so permission alone does not bring it back. The
        // empty case is found before a draw is made.
        EXPECT_FALSE(ShimmeringPortals::consumeRandom(code, true));
        EXPECT_EQ(gDraws, 0u);
    }
    // Power tiers follow each other by mode kind.
    int32_t code = -1;
    // Kinds 1, 2, 4 and 5 stand for tiers 7, 8, 9 and 10, and a tier is given only after the one
    // before it is used. Kind 2 therefore fails here and succeeds below once 7 is taken. Kind 0
    // has no tier, and asking twice for kind 1 fails the second time.
    EXPECT_FALSE(ShimmeringPortals::consumePowerTier(code, 2));
    EXPECT_FALSE(ShimmeringPortals::consumePowerTier(code, 0));
    EXPECT_TRUE(ShimmeringPortals::consumePowerTier(code, 1));
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(ShimmeringPortals::consumePowerTier(code, 1));
    EXPECT_TRUE(ShimmeringPortals::consumePowerTier(code, 2));
    EXPECT_EQ(code, 8);
    EXPECT_TRUE(ShimmeringPortals::consumePowerTier(code, 4));
    EXPECT_EQ(code, 9);
    EXPECT_TRUE(ShimmeringPortals::consumePowerTier(code, 5));
    EXPECT_EQ(code, 10);
    EXPECT_EQ(ShimmeringPortals::countUnconsumedPowerTiers(), 0);

    EXPECT_EQ(ShimmeringPortals::countActivatedPower(), 0);
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(8), 1);
    // Only a flag of exactly 1 counts as activated: the 2 on tier 9 is ignored, which leaves tier
    // 8 alone.
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(9), 2);
    EXPECT_EQ(ShimmeringPortals::countActivatedPower(), 1);
    // Code 1 has two flags, this one and its ordinary one. With both set it still counts once, and
    // code 3 makes two; tier 8, still set from above, is not part of this count.
    world.setLevelInt(Kiv::Base::hashFnv1a("kRogueVar_HasActivated_Shimmering_Mice_Fake"), 1);
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(1), 1);
    world.setLevelInt(ShimmeringPortals::activatedFlagKey(3), 1);
    EXPECT_EQ(ShimmeringPortals::countActivatedOther(), 2); // Mice once
}

TEST(ChapterPlan, PortalsOfModesAndTiers)
{
    PlanChapter chapter;
    chapter.modeKind = 2;
    // All rooms allow both a plain modifier and a power tier, so the choice between the two is
    // left to the planner's rules.
    chapter.rooms = {{1, 2, 0, true, true}, {2, 2, 0, true, true}, {3, 2, 0, true, true}, {4, 9, 0, true, true}};
    chapter.attributes[257] = 1.0f; // the story gate is open
    PlanFixture fixture(chapter);
    ASSERT_TRUE(fixture.ready());
    fixture.world().setLevelInt(ShimmeringPortals::activatedFlagKey(3), 1); // kind 2 needs one taken
    SeededDraws draws(9);
    plan().generate(fixture.mode());
    // No tier before tier 1 is consumed: a plain modifier, Storms first.
    EXPECT_EQ(plan().mRooms[0].mPortal, 2);
    // Mode kind 2 would ask for tier 8, which needs tier 7 first, so the entry falls back to the
    // plain modifier. Its code 0 then appears both here and as the origin of the next room.
    EXPECT_EQ(plan().mRooms[0].mPortalSecondary, 5);
    EXPECT_EQ(plan().mRooms[0].mPortalIfShimmering, 0);
    EXPECT_EQ(plan().mRooms[1].mRoomIfShimmering, 0);
    // A tier that was refused must not be marked as used, or a later chapter could not offer it.
    EXPECT_FALSE(ShimmeringPortals::isConsumed(8));
    EXPECT_EQ(plan().mRooms[3].mPortal, 15);
}

// The last room's second exit: only the Docks' boss room offers the portal
// to the Junkyard (16), when bit 1 of the player's progression flags is set:
// the referenced player's narrative bits while the player reference holds,
// else bit 1 of the profile's ftue word (the home-lair tutorial finished, or
// both tutorials skipped).
TEST(ChapterPlan, TheDocksBossRoomOffersTheJunkyardOnFlagBit1)
{
    struct Case {
        const char* what;
        int32_t modeKind;
        int32_t ftue;
        bool narrativeBit1;
        bool referencedPlayer;
        int32_t portal;
        int32_t secondary;
    };
    // ftue is read as bits: 2 and 3 have bit 1, 0 and 1 do not. Once a player is referenced, the
    // profile word no longer counts, so the row with ftue 2 and no narrative bit gives 1. The last
    // four rows set both sources and show that other mode kinds ignore them.
    const Case cases[] = {
        {"a fresh profile", 2, 0, false, false, 15, 1},
        {"the home-lair tutorial finished", 2, 2, false, false, 15, 16},
        {"both tutorials skipped", 2, 3, false, false, 15, 16},
        {"only the rooftops tutorial", 2, 1, false, false, 15, 1},
        {"narrative bit 1 without a player reference", 2, 0, true, false, 15, 1},
        {"the referenced player's narrative bit 1", 2, 0, true, true, 15, 16},
        {"a referenced player without narrative bit 1", 2, 2, false, true, 15, 1},
        {"the Sewers", 1, 3, true, true, 14, 1},
        {"the Streets", 3, 3, true, true, 17, 1},
        {"the Junkyard", 4, 3, true, true, 17, 1},
        {"the Rooftops", 5, 3, true, true, 18, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanChapter chapter;
        chapter.modeKind = c.modeKind;
        chapter.rooms = {{1, 2}, {2, 9}};
        PlanFixture fixture(chapter);
        ASSERT_TRUE(fixture.ready());
        // Written after the fixture is built and before generate, which reads these values while
        // it plans the last exit.
        MetaRecord& lifetime = GameStateRecord::instance()->mLifetime;
        lifetime.mFtue = c.ftue;
        if (c.narrativeBit1)
            lifetime.mNarrative.mBits[0] |= 2;
        if (c.referencedPlayer)
            PlayerReference::set(fixture.world().addPlayer());
        SeededDraws draws(4);
        plan().generate(fixture.mode());
        // Reset before the assertion that can leave the test early, so the reference does not
        // outlive the player's world and reach another row.
        PlayerReference::reset();
        ASSERT_FALSE(plan().mRooms.empty());
        EXPECT_EQ(plan().mRooms.back().mPortal, c.portal);
        EXPECT_EQ(plan().mRooms.back().mPortalSecondary, c.secondary);
    }
}

TEST(ChapterPlan, Weather)
{
    // Mode kind 1: only the last room, and a one-room plan draws too.
    for (const size_t rooms : {size_t(1), size_t(4)}) {
        PlanChapter chapter;
        chapter.modeKind = 1;
        chapter.keep = 1.0f;
        chapter.rise = 1.0f;
        for (size_t i = 0; i + 1 < rooms; ++i)
            chapter.rooms.push_back({static_cast<int32_t>(i + 1), 2});
        chapter.rooms.push_back({9, 9});
        PlanFixture fixture(chapter);
        ASSERT_TRUE(fixture.ready());
        SeededDraws draws(3);
        plan().generate(fixture.mode());
        ASSERT_EQ(plan().mRooms.size(), rooms);
        for (size_t i = 0; i + 1 < rooms; ++i) {
            EXPECT_EQ(plan().mRooms[i].mWeatherState, 0);
        }
        EXPECT_EQ(plan().mRooms.back().mWeatherState, 2);
    }
    // Keep 1.0: unchanged from entry 0's, which comes from the current room.
    PlanChapter chapter;
    chapter.modeKind = 3;
    chapter.keep = 1.0f;
    chapter.rise = 1.0f;
    chapter.rooms = {{1, 2}, {2, 2}, {3, 2}, {4, 9}};
    // A current weather other than 0 lets the check tell a value that was carried over from one
    // that was simply left unset.
    chapter.currentWeather = 2;
    {
        PlanFixture fixture(chapter);
        ASSERT_TRUE(fixture.ready());
        SeededDraws draws(3);
        plan().generate(fixture.mode());
        for (const PlannedRoom& room : plan().mRooms) {
            EXPECT_EQ(room.mWeatherState, 2);
        }
    }
    // A variant: the fixed ramp.
    chapter.variant = 1;
    // The ramp replaces both the current weather of 2 and the keep chance of 1: entry 0 gets 1,
    // not 2. No seeded source is installed, as the checked values do not depend on draws.
    PlanFixture ramp(chapter);
    ASSERT_TRUE(ramp.ready());
    plan().generate(ramp.mode());
    EXPECT_EQ(plan().mRooms[0].mWeatherState, 1);
    EXPECT_EQ(plan().mRooms[1].mWeatherState, 2);
    EXPECT_EQ(plan().mRooms[3].mWeatherState, 3);
}

TEST(ChapterPlan, MissingChapterMapPlansWithAZeroMap)
{
    Kiv::Solvane::Testing::DesignWorld world;
    ASSERT_TRUE(world.ready());
    world.addLevel();
    // Scripted rooms, but no chapter map in the pool and no bag lists.
    std::vector<uint8_t> roomA(SolvaneRoomLayout::kSize, 0);
    std::vector<uint8_t> roomB(SolvaneRoomLayout::kSize, 0);
    const int32_t kindBoss = 9;
    std::memcpy(roomB.data() + SolvaneRoomLayout::kKind, &kindBoss, sizeof kindBoss);
    // The list has no length of its own: the null entry ends it.
    const void* rooms[] = {roomA.data(), roomB.data(), nullptr};
    // The helper for text fields is used because the room list is also reached through a pointer,
    // hence the cast. The array must remain in place until the plan is made.
    world.setModeText(GameModeLayout::kScriptedRooms, reinterpret_cast<const char*>(rooms));
    world.setModeText(GameModeLayout::kChapterMap, "NoSuchMap");
    world.setModeI32(GameModeLayout::kModeKind, 4);
    world.addMode();
    // Starts after the world is set up, so that the single expected message can only come from
    // planning.
    Kiv::Testing::LogCapture log;
    SeededDraws draws(6);
    plan().generate(GameModeHelpers::currentMode());
    // The missing map does not stop planning: both scripted rooms are there, and the last exit
    // still follows mode kind 4.
    ASSERT_EQ(plan().mRooms.size(), 2u);
    EXPECT_EQ(plan().mRooms[0].mRoomType, 1);
    EXPECT_EQ(plan().mRooms[1].mRoomType, 6);
    EXPECT_EQ(plan().mRooms[1].mPortal, 17);
    EXPECT_EQ(log.count(), 1u); // the missing map
}
