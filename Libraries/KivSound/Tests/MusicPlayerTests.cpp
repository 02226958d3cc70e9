// The music player: part lengths from WAV headers, the part order of a
// track (intro, walks in order, weighted draws, transitions and the
// outro), group switches and the rule for the queued part, fades that stop
// a track, and removal.
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"

#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <string>

using namespace Kiv::Sound;

namespace {

// Seconds as the player's samples, and the seconds of a sample count.
float secondsOf(uint64_t samples) { return float(double(samples) / kMusicSampleRate); }

// The name a "mus://" file is stored under, as packed data stores it.
std::string stored(const std::string& url)
{
    // The hashed name comes back with its scheme, while the device stores files without one, so
    // everything up to and including "://" is cut off below.
    Kiv::Base::String hashed;
    EXPECT_TRUE(Kiv::VFS::hashedPath(url.c_str(), hashed)) << url;
    const std::string text = hashed.c_str();
    return text.substr(text.find("://") + 3);
}

// Feeds the player one-second files from memory and steps its clock by hand with updateMusic().
// Nothing is heard: tests read which part is current, which is queued and at which sample each
// starts. Tracks are kept by the player, not the fixture, so both SetUp() and TearDown() reset it.
class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        // addDevice() takes this raw pointer and the fixture never deletes it; mpDevice is kept
        // for reading the open counts.
        auto* device = new Kiv::Testing::MemoryFileDevice("mus");
        // Each file holds kMusicSampleRate frames, so each part lasts exactly one second and one
        // updateMusic(1.0f) moves on by one part.
        for (const char* name : {"intro.wav", "a.wav", "b.wav", "c.wav", "x.wav", "y.wav"})
            device->putFile(stored(std::string("mus://") + name),
                            Kiv::Testing::silentWav(kMusicSampleRate, 1, 2, kMusicSampleRate)); // 1 s
        // Present but without a WAV header, for the case of a file that is found and yet gives no
        // length.
        device->putFile(stored("mus://not-wav.ogg"), std::string("OggS and more"));
        // Under its own name only: packed data never holds it so.
        device->putFile("plain.wav", Kiv::Testing::silentWav(kMusicSampleRate, 1, 2, kMusicSampleRate));
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
        mpDevice = device;
        resetMusicPlayer();
    }
    void TearDown() override
    {
        // The player lets go of its tracks while the file system their files came from still
        // exists.
        resetMusicPlayer();
        Kiv::VFS::destroyFileSystem();
    }

    // A track: group "calm" (intro, a, b, c in list order), group "wild"
    // (x, y in list order).
    uint16_t layered()
    {
        // Registration works on a current track and a current group: parts go into the group begun
        // last, and groups into the track begun last, until endMusicTrack(). The order of these
        // calls is therefore the structure of the track.
        const uint16_t id = beginMusicTrack("layered");
        // The 0 makes the group play its parts in list order; 1 would draw them by weight.
        beginMusicGroup("calm", 0);
        addMusicPart("mus://intro.wav", nullptr, "intro", 1.0f);
        for (const char* part : {"mus://a.wav", "mus://b.wav", "mus://c.wav"})
            addMusicPart(part, nullptr, nullptr, 1.0f);
        beginMusicGroup("wild", 0);
        addMusicPart("mus://x.wav", nullptr, nullptr, 1.0f);
        addMusicPart("mus://y.wav", nullptr, nullptr, 1.0f);
        endMusicTrack();
        return id;
    }

    MusicTrackState state(uint16_t id)
    {
        MusicTrackState out;
        // An unknown id fails the test here but does not stop it; the caller then gets a default
        // state.
        EXPECT_TRUE(musicTrackState(id, out));
        return out;
    }

    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

TEST_F(MusicPlayerTest, IdsAreTheMaskedLookup2OfTheNameAndOnlyRegisteredNamesResolve)
{
    // Asked before layered() runs: the id can be computed from the name at any time, but the
    // lookup gives it out only once the track is registered.
    EXPECT_EQ(musicTrackIdFromName("layered"), kNoMusic);
    const uint16_t id = layered();
    EXPECT_EQ(id, soundIdFromName("layered"));
    EXPECT_EQ(musicTrackIdFromName("layered"), id);
    EXPECT_EQ(musicTrackIdFromName(nullptr), kNoMusic);
    EXPECT_EQ(musicTrackName(id), "layered");
    // The braces make a list holding the one id, not a vector of `id` elements.
    EXPECT_EQ(musicTracks(), std::vector<uint16_t>{id});
    EXPECT_FALSE(isMusicTrackPlaying(id)) << "registering plays nothing";
}

TEST_F(MusicPlayerTest, PartLengthsComeFromTheFilesAndAMissingFileWarnsOnce)
{
    // Has to exist before the parts are added, since the warnings come during registration and not
    // when the track is played.
    Kiv::Testing::LogCapture log;
    beginMusicTrack("lengths");
    beginMusicGroup("default", 1);
    addMusicPart("mus://a.wav", nullptr, nullptr, 1.0f);
    addMusicPart("mus://gone.ogg", nullptr, nullptr, 1.0f);
    // The same missing file a second time: it gets its own entry in the group but no second
    // warning.
    addMusicPart("mus://gone.ogg", nullptr, nullptr, 1.0f);
    addMusicPart("mus://not-wav.ogg", nullptr, nullptr, 1.0f);
    addMusicPart("mus://plain.wav", nullptr, nullptr, 1.0f);
    addMusicPart("no-scheme.wav", nullptr, nullptr, 1.0f);
    endMusicTrack();
    const std::vector<MusicGroup>* groups = musicTrackGroups(musicTrackIdFromName("lengths"));
    ASSERT_NE(groups, nullptr);
    // Parts that cannot be measured stay in the list with length 0, so the indexes below match the
    // order of the calls above.
    ASSERT_EQ(groups->at(0).mParts.size(), 6u);
    EXPECT_EQ(groups->at(0).mParts[0].mLength, kMusicSampleRate);
    EXPECT_EQ(groups->at(0).mParts[1].mLength, 0u);
    EXPECT_EQ(groups->at(0).mParts[3].mLength, 0u);
    EXPECT_EQ(groups->at(0).mParts[4].mLength, 0u) << "found by its hashed name only";
    EXPECT_EQ(groups->at(0).mParts[5].mLength, 0u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "Music part not found: 'mus://gone.ogg'"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "Music part has no length: 'mus://not-wav.ogg'"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "Music part not found: 'mus://plain.wav'"), 1u);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogWarning, "Music part not found: 'no-scheme.wav'"), 1u);
    // One open is enough to measure a part.
    EXPECT_EQ(mpDevice->openCount(stored("mus://a.wav")), 1u);
    EXPECT_EQ(mpDevice->openCount("plain.wav"), 0u);
}

TEST_F(MusicPlayerTest, PartsOutsideATrackOrGroupAreDropped)
{
    Kiv::Testing::LogCapture log;
    addMusicPart("mus://a.wav", nullptr, nullptr, 1.0f);
    beginMusicGroup("orphan", 0);
    EXPECT_EQ(beginMusicTrack(""), kNoMusic);
    beginMusicTrack("empty");
    addMusicPart("mus://a.wav", nullptr, nullptr, 1.0f); // no group yet
    endMusicTrack();
    // One line for each refused call: the part without a track, the group without a track, the
    // track without a name, and the part added before any group. The track "empty" itself is
    // registered.
    EXPECT_EQ(log.count(), 4u);
    ASSERT_NE(musicTrackGroups(musicTrackIdFromName("empty")), nullptr);
    EXPECT_TRUE(musicTrackGroups(musicTrackIdFromName("empty"))->empty());
    // A track without groups does not start.
    playMusic(musicTrackIdFromName("empty"), 1.0f);
    EXPECT_FALSE(isMusicTrackPlaying(musicTrackIdFromName("empty")));
}

TEST_F(MusicPlayerTest, ATrackStartsWithItsIntroThenPlaysItsPartsInListOrder)
{
    const uint16_t id = layered();
    // A negative volume stands for the default; the state below shows 1.0.
    playMusic(id, -1.0f);
    MusicTrackState now = state(id);
    EXPECT_TRUE(now.mbPlaying);
    EXPECT_EQ(now.mGroup, "calm");
    EXPECT_EQ(now.mPart, "mus://intro.wav");
    EXPECT_EQ(now.mPartStart, kMusicStartDelay);
    EXPECT_EQ(now.mQueued, "mus://a.wav");
    // 2,048 + 48,000 = 50,048: a queued part starts on the very sample where the current one ends,
    // leaving no gap.
    EXPECT_EQ(now.mQueuedStart, kMusicStartDelay + kMusicSampleRate);
    EXPECT_FLOAT_EQ(now.mVolume, 1.0f);
    // Parts start 2,048 samples after the clock.
    updateMusic(secondsOf(kMusicStartDelay));
    const char* const order[] = {"mus://a.wav", "mus://b.wav", "mus://c.wav", "mus://a.wav"};
    // The clock now stands at the intro's start, so each second lands on the next part's start:
    // 50,048 for a, 98,048 for b, and so on. After c the walk wraps to a, passing over the intro.
    for (const char* part : order) {
        updateMusic(1.0f);
        EXPECT_EQ(state(id).mPart, part);
    }
}

TEST_F(MusicPlayerTest, WeightedGroupsDrawTheirUnnamedPartsAndNeverTheIntro)
{
    const uint16_t id = beginMusicTrack("drawn");
    beginMusicGroup("default", 1);
    // Only a part named exactly "intro" opens a track. Any other name keeps a part out of the
    // draw, so this file must never show up below.
    addMusicPart("mus://intro.wav", nullptr, "intro-like", 1.0f); // named, but not "intro"
    addMusicPart("mus://a.wav", nullptr, nullptr, 1.0f);
    addMusicPart("mus://b.wav", nullptr, nullptr, 3.0f);
    endMusicTrack();
    playMusic(id, 0.4f);
    EXPECT_FLOAT_EQ(state(id).mVolume, 0.4f);
    std::set<std::string> seen;
    // Reads the part first and then moves on, so the opening part counts too. The check is about
    // which parts turn up, not about the 1 to 3 ratio of the weights.
    for (int i = 0; i < 40; ++i) {
        seen.insert(state(id).mPart);
        updateMusic(1.0f);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"mus://a.wav", "mus://b.wav"}));
}

// The order parts play in, from the start: each row a track of one group
// (a second group "end" holds a lone "outro"), the parts heard one second
// each. An empty name stands for an unnamed part.
TEST_F(MusicPlayerTest, PartsFollowThePickingRules)
{
    struct Part {
        const char* file;
        const char* name;
    };
    struct Case {
        const char* what;
        int32_t order;
        std::vector<Part> parts;
        // Besides file names, "alternate" accepts any file other than the one heard just before.
        std::vector<const char*> heard; // "|" separates files either of which may come first
    };
    // In the fourth row the list is a, intro, b. The intro opens, the walk goes on behind it with
    // b, wraps to a, skips the named intro and reaches b again.
    const Case cases[] = {
        {"a single part repeats", 0, {{"a", ""}}, {"a", "a", "a", "a"}},
        {"a single named part repeats too", 1, {{"x", "intro"}}, {"x", "x", "x"}},
        {"in order, wrapping, named parts skipped", 0, {{"a", ""}, {"x", "bridge"}, {"b", ""}, {"c", ""}},
         {"a", "b", "c", "a", "b"}},
        {"the intro opens, then the walk from the part after it", 0, {{"a", ""}, {"intro", "intro"}, {"b", ""}},
         {"intro", "b", "a", "b", "a"}},
        {"drawn: the intro, then the two loops alternate without a gap", 1,
         {{"intro", "intro"}, {"a", ""}, {"b", ""}}, {"intro", "a|b", "alternate", "alternate", "alternate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows reuse one track name, and each expects to start from a fresh clock.
        resetMusicPlayer();
        const uint16_t id = beginMusicTrack("picked");
        beginMusicGroup("main", c.order);
        for (const Part& part : c.parts)
            addMusicPart((std::string("mus://") + part.file + ".wav").c_str(), nullptr, *part.name ? part.name : nullptr,
                         1.0f);
        endMusicTrack();
        playMusic(id, 1.0f);
        // Brings the clock to the first part's start, so the one-second steps below fall on the
        // part boundaries.
        updateMusic(secondsOf(kMusicStartDelay));
        std::string previous;
        for (const char* expected : c.heard) {
            const std::string file = state(id).mPart;
            ASSERT_EQ(file.rfind("mus://", 0), 0u) << file;
            const std::string heard = file.substr(6, file.size() - 10);
            if (std::string(expected) == "alternate")
                EXPECT_NE(heard, previous);
            else if (std::string(expected) == "a|b")
                EXPECT_TRUE(heard == "a" || heard == "b") << heard;
            else
                EXPECT_EQ(heard, expected);
            previous = heard;
            updateMusic(1.0f);
        }
    }
}

// A switch into a group with a part named like the group left plays that
// part as the transition; a lone "outro" ends the track: nothing is queued
// after it, and the track stays playing, silent, until stopped.
TEST_F(MusicPlayerTest, TransitionsAndTheOutro)
{
    // The clock stays at 0 until the first update, so the queued part, due at 50,048, is far
    // enough away for the switch to replace it.
    const uint16_t id = beginMusicTrack("ending");
    beginMusicGroup("calm", 0);
    addMusicPart("mus://a.wav", nullptr, nullptr, 1.0f);
    addMusicPart("mus://b.wav", nullptr, nullptr, 1.0f);
    beginMusicGroup("wild", 0);
    addMusicPart("mus://x.wav", nullptr, nullptr, 1.0f);
    // Named after the group being left, not the one it belongs to; that is what makes it the
    // transition from calm to wild.
    addMusicPart("mus://c.wav", nullptr, "calm", 1.0f);
    beginMusicGroup("end", 0);
    addMusicPart("mus://y.wav", nullptr, "outro", 1.0f);
    endMusicTrack();
    playMusic(id, 1.0f);
    EXPECT_EQ(state(id).mQueued, "mus://b.wav");
    setMusicTrackGroup(id, "wild");
    EXPECT_EQ(state(id).mQueued, "mus://c.wav") << "the transition from calm";
    // Reaches sample 50,048, where a ends and the transition begins. As c is last in its group,
    // the walk wraps to x.
    updateMusic(secondsOf(kMusicStartDelay) + 1.0f);
    EXPECT_EQ(state(id).mPart, "mus://c.wav");
    EXPECT_EQ(state(id).mQueued, "mus://x.wav") << "then the walk from the part after it";
    // At 50,048 the queued x is due a full second later, so this switch replaces it as well.
    setMusicTrackGroup(id, "end");
    EXPECT_EQ(state(id).mQueued, "mus://y.wav");
    updateMusic(1.0f);
    EXPECT_EQ(state(id).mPart, "mus://y.wav");
    EXPECT_EQ(state(id).mQueued, "") << "nothing after the outro";
    // Goes well past the outro's one second, to show that running out of parts does not stop the
    // track by itself.
    updateMusic(5.0f);
    EXPECT_TRUE(isMusicTrackPlaying(id));
    EXPECT_EQ(state(id).mPart, "mus://y.wav");
    stopMusic("ending");
    EXPECT_FALSE(isMusicTrackPlaying(id));
}

TEST_F(MusicPlayerTest, AGroupSwitchReplacesTheQueuedPartOnlyWhenItStartsLaterThanHalfASecond)
{
    struct Case {
        const char* what;
        float before;        // seconds played before the switch
        const char* queued;  // the queued part after the switch
    };
    // The intro ends 2,048 + 48,000 samples after the start.
    const Case cases[] = {
        {"far from the boundary", 0.0f, "mus://x.wav"},
        {"just past half a second", secondsOf(kMusicStartDelay + kMusicSampleRate - kMusicRequeueSamples - 1), "mus://x.wav"},
        {"half a second or less", secondsOf(kMusicStartDelay + kMusicSampleRate - kMusicRequeueSamples), "mus://a.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetMusicPlayer();
        const uint16_t id = layered();
        playMusic(id, 1.0f);
        updateMusic(c.before);
        setMusicTrackGroup(id, "wild");
        EXPECT_EQ(state(id).mGroup, "wild");
        // The group changes at once in all rows, even where the old group's part stays queued.
        EXPECT_EQ(state(id).mQueued, c.queued);
        // From the next pick on the parts come from the new group.
        updateMusic(1.0f + secondsOf(kMusicStartDelay));
        // The update above adds 50,048 samples, which crosses one part boundary in each row: the
        // clock ends at 50,048, 76,095 or 76,096, and the boundary after that lies at 98,048.
        EXPECT_EQ(state(id).mPart, c.queued);
        // If a was kept, the new group starts with its first part, x; if x was already queued, y
        // follows.
        EXPECT_EQ(state(id).mQueued, std::string(c.queued) == "mus://x.wav" ? "mus://y.wav" : "mus://x.wav");
    }
}

TEST_F(MusicPlayerTest, SwitchesThatChangeNothing)
{
    const uint16_t id = layered();
    // Made before playMusic() on purpose: the request is not remembered for when the track starts.
    setMusicTrackGroup(id, "wild");
    playMusic(id, 1.0f);
    EXPECT_EQ(state(id).mGroup, "calm") << "a track that does not play keeps its first group";
    // No name, an empty name, the group already playing and an unknown group. The cast gives the
    // list one element type, which a bare nullptr beside string literals would not.
    for (const char* group : {(const char*)nullptr, "", "calm", "missing"}) {
        setMusicTrackGroup(id, group);
        EXPECT_EQ(state(id).mGroup, "calm");
        EXPECT_EQ(state(id).mQueued, "mus://a.wav");
    }
    // No state to compare for an id that names no track; the call just has to return.
    setMusicTrackGroup(kNoMusic, "wild");
}

TEST_F(MusicPlayerTest, FadingOutStopsTheTrackWhenSilentAndStopMusicStopsAtOnce)
{
    const uint16_t id = layered();
    playMusic(id, 1.0f);
    // The volume falls in a straight line: 0.5 after a quarter of a second, 0 after the second
    // quarter, and reaching 0 is what stops the track.
    fadeOutMusicTrack(id, 0.5f);
    EXPECT_TRUE(state(id).mbStopping);
    EXPECT_FLOAT_EQ(state(id).mRampSeconds, 0.5f);
    updateMusic(0.25f);
    EXPECT_NEAR(state(id).mVolume, 0.5f, 1e-4f);
    EXPECT_TRUE(isMusicTrackPlaying(id));
    updateMusic(0.25f);
    EXPECT_FALSE(isMusicTrackPlaying(id));
    // At once for a sixtieth of a second or less.
    playMusic(id, 1.0f);
    EXPECT_FALSE(state(id).mbStopping) << "starting again clears the stop";
    // The limit itself counts as immediate, so the track stops inside this call, without an
    // updateMusic().
    fadeOutMusicTrack(id, 1.0f / 60.0f);
    EXPECT_FALSE(isMusicTrackPlaying(id));
    playMusic(id, 1.0f);
    stopMusic("layered");
    EXPECT_FALSE(isMusicTrackPlaying(id));
    // A null name has to be accepted and do nothing.
    stopMusic(nullptr);
}

TEST_F(MusicPlayerTest, PartsOfLengthZeroNeverEndAndTheSoundLayerMovesTheClock)
{
    const uint16_t id = beginMusicTrack("silent");
    beginMusicGroup("default", 1);
    addMusicPart("mus://gone.ogg", nullptr, "intro", 1.0f);
    addMusicPart("mus://gone.ogg", nullptr, nullptr, 1.0f);
    endMusicTrack();
    playMusic(id, 1.0f);
    // With length 0 the current part has no end, so there is no sample at which a next one could
    // start and nothing is queued.
    EXPECT_EQ(state(id).mQueued, "");
    // This is the sound layer's update(), not updateMusic(): it passes its time on to the player,
    // here 10 s or 480,000 samples.
    update(10.0f);
    EXPECT_EQ(musicClock(), uint64_t(10 * kMusicSampleRate));
    EXPECT_EQ(state(id).mPart, "mus://gone.ogg");
    EXPECT_TRUE(isMusicTrackPlaying(id));
    suspend();
    update(1.0f);
    EXPECT_EQ(musicClock(), uint64_t(10 * kMusicSampleRate)) << "held while suspended";
    // Suspension belongs to the sound layer, which resetMusicPlayer() is not shown to touch here,
    // so the test ends it itself.
    resume();
}

TEST_F(MusicPlayerTest, RemovingATrackDropsItAndReRegisteringReplacesIt)
{
    const uint16_t id = layered();
    playMusic(id, 1.0f);
    // The id is made from the name, so registering again hits the same entry while it is playing.
    // The old track is stopped and replaced, leaving one entry in the list.
    EXPECT_EQ(layered(), id);
    EXPECT_EQ(musicTracks().size(), 1u);
    EXPECT_FALSE(isMusicTrackPlaying(id)) << "the replaced track stopped";
    removeMusicTrack(id);
    EXPECT_EQ(musicTrackIdFromName("layered"), kNoMusic);
    MusicTrackState out;
    EXPECT_FALSE(musicTrackState(id, out));
    // Removing a track twice, or playing one that was removed, has to be accepted without effect.
    removeMusicTrack(id);
    playMusic(id, 1.0f);
}

} // namespace
