/*
 * Checks how a sound request is built and how chooseSoundEvent() turns it into one event path, or
 * none. A request carries its own paths or names a definition, which is looked up by the FNV-1a
 * hash of the name. The random source is passed in as a plain function, so the tests replace it
 * with counting, constant or seeded ones that share file-level state. That state outlives a single
 * test, so a test that depends on particular draws sets it first.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>

using namespace Kiv::Gameplay;

namespace {

// Sources as the gameplay random source is shaped: a plain function.
int gNext = 0;
// Hands out consecutive numbers, so gNext also tells how many draws have been taken since it was
// set.
int enumerating() { return gNext++; }
// Does not move gNext, so each draw within one choice sees the same number.
int constantDraw() { return gNext; }
std::mt19937 gSeeded;
// The generator yields 32 unsigned bits. Dropping one leaves at most 2^31 - 1, so the int is never
// negative.
int seeded() { return static_cast<int>(gSeeded() >> 1); }

// In-memory lookup; the tests fill mViews under the hash of each name.
class Definitions : public SoundDefinitionLookup {
public:
    // Leaves out untouched when the id is unknown, so the caller must go by the result.
    bool find(uint32_t id, SoundDefinitionView& out) const override
    {
        const auto found = mViews.find(id);
        if (found == mViews.end())
            return false;
        out = found->second;
        return true;
    }
    std::map<uint32_t, SoundDefinitionView> mViews;
};

} // namespace

TEST(SoundParams, ConstructorsAndSetters)
{
    SoundParams params;
    EXPECT_EQ(params.mpDefinitionName, nullptr);
    EXPECT_EQ(params.mUnused, -1);
    EXPECT_FLOAT_EQ(params.mVolume, 1.0f);
    EXPECT_FLOAT_EQ(params.mFadeRate, 0.25f);
    EXPECT_EQ(params.mPlayChance, 255);
    EXPECT_EQ(params.mFlags, kSoundFollow);
    EXPECT_EQ(params.pathCount(), 0u);
    EXPECT_EQ(params.mGlobalParameters.count(), 0u);
    EXPECT_EQ(params.mbStopAtFinish, 0);

    SoundParams timeline(0);
    EXPECT_EQ(timeline.mbStopAtFinish, 0);
    timeline.setStopAtFinish();
    EXPECT_EQ(timeline.mbStopAtFinish, 1);

    params.setFMODEventPath("event:/Hero/Step").setStationary();
    EXPECT_EQ(params.pathCount(), 1u);
    EXPECT_EQ(params.mFlags & kSoundFollow, 0);
    // Sets the low three bits, which carry the path count, as if many paths were present. Setting
    // a path must bring the count back to one, not add to it.
    params.mFlags |= 0x07;
    params.setFMODEventPath("event:/Hero/Jump");
    EXPECT_EQ(params.pathCount(), 1u);
}

// The list doubles its storage and keeps items in call order. A copy gets items of its own, while
// a move takes them over and leaves the source empty but readable.
TEST(SoundParams, GlobalParametersKeepCallOrderAndGrow)
{
    SoundParams params;
    params.addGlobalParameter("Intensity", 0.5f).addGlobalParameter("Wet", 1.0f).addGlobalParameter("Pitch", -2.0f);
    const SoundParameterList& list = params.mGlobalParameters;
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.capacity(), 4u); // 1, 2, 4
    EXPECT_STREQ(list[0].mpName, "Intensity");
    EXPECT_STREQ(list[1].mpName, "Wet");
    EXPECT_STREQ(list[2].mpName, "Pitch");
    EXPECT_FLOAT_EQ(list[2].mValue, -2.0f);
    // On a 64-bit target: an 8-byte pointer, a 4-byte float and 4 bytes of padding.
    EXPECT_EQ(sizeof(SoundParameter), 16u);

    SoundParams copy = params; // its own items
    SoundParams moved = std::move(params);
    EXPECT_EQ(params.mGlobalParameters.count(), 0u); // taken over
    EXPECT_EQ(moved.mGlobalParameters.count(), 3u);
    EXPECT_EQ(copy.mGlobalParameters.count(), 3u);
    EXPECT_STREQ(copy.mGlobalParameters[1].mpName, "Wet");
}

TEST(SoundParams, AnEventPathAloneAlwaysPlaysFollowingAtFullVolume)
{
    SoundParams params;
    params.setFMODEventPath("event:/Hero/Step");
    // No step in the loop header: choosing draws from enumerating, and that is what moves gNext
    // on.
    for (gNext = 0; gNext < 512;) {
        const SoundChoice choice = chooseSoundEvent(params, nullptr, &enumerating);
        ASSERT_STREQ(choice.mpEvent, "event:/Hero/Step");
        EXPECT_FLOAT_EQ(choice.mVolume, 1.0f);
        EXPECT_TRUE(choice.mbFollow);
    }
}

// The sound plays when the draw modulo 256 is not above the chance, so a chance of c plays on c +
// 1 of the 256 draws. Zero still plays on a draw of 0, and 255 plays on each of them.
TEST(SoundParams, PlayChanceAgainstEveryDraw)
{
    struct Case {
        uint8_t chance;
        int plays;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {127, 128}, {254, 255}, {255, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.chance));
        SoundParams params;
        params.setFMODEventPath("event:/X");
        params.mPlayChance = c.chance;
        int plays = 0;
        for (int r = 0; r < 256; ++r) {
            // Adds 1792, a multiple of 256, so r = 5 arrives as 1797 and must count as 5.
            gNext = r + 256 * 7; // the draw is taken modulo 256
            plays += chooseSoundEvent(params, nullptr, &constantDraw).mpEvent ? 1 : 0;
        }
        EXPECT_EQ(plays, c.plays);
    }
}

TEST(SoundParams, DrawsAmongPathsAndDefinitionEntries)
{
    const char* const entries[] = {"event:/A", "event:/B", "event:/C", "event:/D"};
    Definitions definitions;
    definitions.mViews[Kiv::Base::hashFnv1a("Footsteps")] = {nullptr, entries, 4};
    definitions.mViews[Kiv::Base::hashFnv1a("Single")] = {"event:/Only", nullptr, 0};
    definitions.mViews[Kiv::Base::hashFnv1a("Empty")] = {"", nullptr, 0};

    SoundParams fromList;
    fromList.mpDefinitionName = "Footsteps";
    // A fixed seed makes the counts below the same on each run.
    gSeeded.seed(99);
    std::map<std::string, int> counts;
    const int draws = 8000;
    for (int i = 0; i < draws; ++i) {
        const SoundChoice choice = chooseSoundEvent(fromList, &definitions, &seeded);
        ASSERT_NE(choice.mpEvent, nullptr);
        ++counts[choice.mpEvent];
    }
    ASSERT_EQ(counts.size(), 4u);
    // An even share is 8000 / 4 = 2000, and each event may be off by 400.
    for (const auto& [event, count] : counts)
        EXPECT_NEAR(count, draws / 4, draws / 20) << event;

    SoundParams single;
    single.mpDefinitionName = "Single";
    EXPECT_STREQ(chooseSoundEvent(single, &definitions, &seeded).mpEvent, "event:/Only");

    SoundParams paths;
    paths.mpEventPaths[0] = "event:/P0";
    paths.mpEventPaths[1] = "event:/P1";
    paths.mpEventPaths[2] = "event:/P2";
    // setFMODEventPath() would put the count at one, so three paths are written to the array and
    // the count is set by hand.
    paths.mFlags = uint8_t((paths.mFlags & ~kSoundPathCountMask) | 3);
    gNext = 0; // chance draw 0, path draw 1, chance draw 2, path draw 3, ...
    // The path draws are 1, 3 and 5; modulo three paths they give the indexes 1, 0 and 2.
    EXPECT_STREQ(chooseSoundEvent(paths, nullptr, &enumerating).mpEvent, "event:/P1");
    EXPECT_STREQ(chooseSoundEvent(paths, nullptr, &enumerating).mpEvent, "event:/P0");
    EXPECT_STREQ(chooseSoundEvent(paths, nullptr, &enumerating).mpEvent, "event:/P2");
}

// A request without a source, an empty or null path, an unknown name, a missing lookup and an
// empty definition each end in a null event, not in a failure.
TEST(SoundParams, NothingToPlayChoosesNothing)
{
    Definitions definitions;
    definitions.mViews[Kiv::Base::hashFnv1a("Empty")] = {"", nullptr, 0};
    SoundParams none;
    EXPECT_EQ(chooseSoundEvent(none, &definitions, &enumerating).mpEvent, nullptr);

    SoundParams emptyPath;
    emptyPath.setFMODEventPath("");
    EXPECT_EQ(chooseSoundEvent(emptyPath, nullptr, &enumerating).mpEvent, nullptr);
    SoundParams missingPath;
    missingPath.setFMODEventPath(nullptr);
    EXPECT_EQ(chooseSoundEvent(missingPath, nullptr, &enumerating).mpEvent, nullptr);

    SoundParams unknown;
    unknown.mpDefinitionName = "Nowhere";
    EXPECT_EQ(chooseSoundEvent(unknown, &definitions, &enumerating).mpEvent, nullptr);
    EXPECT_EQ(chooseSoundEvent(unknown, nullptr, &enumerating).mpEvent, nullptr);
    SoundParams empty;
    empty.mpDefinitionName = "Empty";
    EXPECT_EQ(chooseSoundEvent(empty, &definitions, &enumerating).mpEvent, nullptr);

    SoundParams tooMany; // a path count above five reads only the five
    for (const char*& path : tooMany.mpEventPaths)
        path = "event:/P";
    // Raises the count to seven with five paths stored. An index taken from seven could reach past
    // the array, so the count has to be limited before the path is drawn.
    tooMany.mFlags = uint8_t(tooMany.mFlags | 7);
    for (gNext = 0; gNext < 64;)
        EXPECT_STREQ(chooseSoundEvent(tooMany, nullptr, &enumerating).mpEvent, "event:/P");
}
