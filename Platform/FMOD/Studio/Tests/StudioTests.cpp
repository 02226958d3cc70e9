/*
 * Plays events from a bank held in memory into a memory sink and checks states, groups and exact
 * sample levels. The fixture builds the files and the system, and its update() moves a simulated
 * clock on by one block before updating the system, so no test depends on real time. Sounds have
 * constant levels, so the last left sample directly shows the product of the gains on its way. The
 * order within a test matters: a start is heard after an update.
 */
#include "Platform/FMOD/ChannelControl.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/Studio/Studio.h"
#include "Platform/FMOD/System.h"
#include "Testing/BankWriter.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/MemorySoundFiles.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Kiv::Platform::FMOD::Studio::Tests {

using namespace Kiv::Testing;

namespace {

constexpr uint32_t kBlock = 512;

// Mono at 48 kHz; with the same value in each frame, a mixed sample shows the gain wherever in the
// sound it is read.
std::vector<uint8_t> constantWav(float value, uint32_t frames)
{
    return encodeSound(std::vector<float>(frames, value), 48000, 1, SoundFileFormat::WavFloat);
}

BankEvent event(const std::string& path, const std::string& bus, std::vector<std::string> files)
{
    BankEvent e;
    e.path = path;
    e.bus = bus;
    for (const std::string& file : files)
        e.sounds.push_back({file, 1.0f});
    return e;
}

// A bank of two buses under the master bus, a snapshot, a global parameter
// on the effects bus and events over constant-level sounds.
BankContent fixtureContent()
{
    BankContent c;
    c.buses = {{"bus:/Music", "bus:/", 1.0f}, {"bus:/SFX", "bus:/", 0.5f}};
    c.snapshots = {{"snapshot:/Pause", {{"bus:/Music", -6.0f}}}};
    // A straight line from 0 to 1, so the gain equals the value, and the default of 1 leaves the
    // bus as it is.
    BankParameter global;
    global.name = "PARAM_GLOBAL_SFX";
    global.defaultValue = 1.0f;
    global.curveBus = "bus:/SFX";
    global.curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    // Not global, so it works on the instances of events that list it; here that is event:/One
    // alone.
    BankParameter local;
    local.name = "Intensity";
    local.global = false;
    local.defaultValue = 1.0f;
    local.curve = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    c.parameters = {global, local};
    BankEvent one = event("event:/One", "bus:/SFX", {"one.wav"});
    one.parameters = {"Intensity"};
    BankEvent music = event("event:/Music", "bus:/Music", {"one.wav"});
    music.loop = true;
    BankEvent held = event("event:/Held", "bus:/SFX", {"one.wav"});
    held.sustain = true;
    BankEvent faded = event("event:/Faded", "bus:/SFX", {"one.wav"});
    faded.fadeOut = 0.5f;
    faded.loop = true;
    BankEvent far = event("event:/Far", "bus:/SFX", {"one.wav"});
    far.is3D = true;
    far.minDistance = 2.0f;
    far.maxDistance = 12.0f;
    // Cancels the 0.5 of the effects bus, so the roll-off test reads the distance gain directly.
    far.volume = 2.0f;
    BankEvent sequence = event("event:/Sequence", "bus:/SFX", {"quarter.wav", "half.wav"});
    sequence.mode = BankEventMode::Sequence;
    // The file is never put in the memory file system, so the bank loads and just the samples
    // fail.
    BankEvent missing = event("event:/Missing", "bus:/SFX", {"gone.wav"});
    c.events = {one, music, held, faded, far, sequence, missing};
    return c;
}

class StudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMODHost::reset();
        MemorySoundFiles::files().clear();
        // Two seconds, longer than the tests play it without a loop. The two below last 600
        // frames, just over one block of 512, so the last frame of the first block still has
        // sound.
        MemorySoundFiles::files()["one.wav"] = constantWav(1.0f, 96000);
        MemorySoundFiles::files()["quarter.wav"] = constantWav(0.25f, 600);
        MemorySoundFiles::files()["half.wav"] = constantWav(0.5f, 600);
        MemorySoundFiles::files()["fixture.bank"] = bankBytes(fixtureContent());
        // An empty bank is refused on load, so the test ends here rather than failing later with a
        // less telling error.
        ASSERT_FALSE(MemorySoundFiles::files()["fixture.bank"].empty());
        mpSink = std::make_shared<MemoryAudioSink>();
        FMODHost::setSinkOverride(mpSink);
        // Time is the number of frames counted so far: one update of 512 frames is about 10.7 ms.
        FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
        ASSERT_EQ(System::create(&mpStudio, FMOD_VERSION), FMOD_OK);
        ASSERT_EQ(mpStudio->getCoreSystem(&mpCore), FMOD_OK);
        // Has to come before initialize(), as the buffer size is fixed once the core starts.
        mpCore->setDSPBufferSize(kBlock, 4);
        ASSERT_EQ(mpStudio->initialize(64, FMOD_STUDIO_INIT_NORMAL,
                      FMOD_INIT_3D_RIGHTHANDED | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr),
            FMOD_OK);
        // Set before the first bank load, because loadBankFile() copies the callbacks when it is
        // called.
        mpCore->setFileSystem(MemorySoundFiles::open, MemorySoundFiles::close, MemorySoundFiles::read,
            MemorySoundFiles::seek, nullptr, nullptr, -1);
    }
    void TearDown() override
    {
        // Released while the files and the sink are still there; this also unloads the banks a
        // test left loaded.
        if (mpStudio)
            mpStudio->release();
        FMODHost::reset();
        MemorySoundFiles::files().clear();
    }
    // The clock moves first, so the update finds one more block of time gone by.
    void update()
    {
        mFrames += kBlock;
        mpStudio->update();
    }
    Bank* loadFixture()
    {
        Bank* bank = nullptr;
        EXPECT_EQ(mpStudio->loadBankFile("fixture.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK);
        return bank;
    }
    // Leaves the instance waiting: the caller needs an update() before it plays. Gives null, with
    // a failed expectation, if the path is unknown.
    EventInstance* start(const char* path)
    {
        EventDescription* description = nullptr;
        EXPECT_EQ(mpStudio->getEvent(path, &description), FMOD_OK) << path;
        EventInstance* instance = nullptr;
        if (!description)
            return nullptr;
        EXPECT_EQ(description->createInstance(&instance), FMOD_OK);
        EXPECT_EQ(instance->start(), FMOD_OK);
        return instance;
    }
    FMOD_STUDIO_PLAYBACK_STATE state(EventInstance* instance)
    {
        FMOD_STUDIO_PLAYBACK_STATE s = FMOD_STUDIO_PLAYBACK_STOPPED;
        instance->getPlaybackState(&s);
        return s;
    }
    // The left sample of the last frame mixed.
    float lastLeft() const { return mpSink->left(mpSink->framesWritten() - 1); }

    System* mpStudio = nullptr;
    FMOD::System* mpCore = nullptr;
    std::shared_ptr<MemoryAudioSink> mpSink;
    uint64_t mFrames = 0;
};

} // namespace

// The accepted version is covered by SetUp; this one differs in the last digit.
TEST_F(StudioTest, OnlyTheOneInterfaceVersionIsAccepted)
{
    System* other = nullptr;
    EXPECT_EQ(System::create(&other, 0x00020221), FMOD_ERR_HEADER_MISMATCH);
    EXPECT_EQ(other, nullptr);
}

// Each malformed file goes through both ways of loading: blocking fails at once with no bank,
// non-blocking hands out a bank that turns to ERROR in an update.
TEST_F(StudioTest, BadBanksAreRefusedAndKeepNothing)
{
    const std::vector<uint8_t> good = bankBytes(fixtureContent());
    // Builds a file with a correct header around the given text, so the refusal comes from the
    // JSON. The length is stored low byte first: the 5 bytes of "{} {}" give 5, 0, 0, 0.
    auto withJson = [](const std::string& json) {
        std::vector<uint8_t> out{'K', 'B', 'N', 'K', 1, 0, 0, 0};
        const uint32_t n = uint32_t(json.size());
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)});
        out.insert(out.end(), json.begin(), json.end());
        return out;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    cases.push_back({"bad magic", magic});
    std::vector<uint8_t> version = good;
    // The version field starts at byte 4, right after the four letters.
    version[4] = 2;
    cases.push_back({"bad version", version});
    std::vector<uint8_t> length = good;
    // The header still states the full length, so one byte is missing at the end.
    length.pop_back();
    cases.push_back({"short length", length});
    cases.push_back({"invalid JSON", withJson("{\"buses\": [")});
    cases.push_back({"trailing text", withJson("{} {}")});
    cases.push_back({"unknown field", withJson("{\"busses\": []}")});
    // loop is given as a number where a boolean belongs.
    cases.push_back({"wrong field type", withJson("{\"events\": [{\"path\": \"event:/A\", \"loop\": 1}]}")});
    cases.push_back({"undeclared bus", withJson("{\"events\": [{\"path\": \"event:/A\", \"bus\": \"bus:/None\"}]}")});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySoundFiles::files()["bad.bank"] = c.bytes;
        Bank* bank = nullptr;
        EXPECT_EQ(mpStudio->loadBankFile("bad.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_ERR_FILE_BAD);
        EXPECT_EQ(bank, nullptr);
        ASSERT_EQ(mpStudio->loadBankFile("bad.bank", FMOD_STUDIO_LOAD_BANK_NONBLOCKING, &bank), FMOD_OK);
        FMOD_STUDIO_LOADING_STATE loading = FMOD_STUDIO_LOADING_STATE_LOADED;
        bank->getLoadingState(&loading);
        EXPECT_EQ(loading, FMOD_STUDIO_LOADING_STATE_LOADING);
        update();
        bank->getLoadingState(&loading);
        EXPECT_EQ(loading, FMOD_STUDIO_LOADING_STATE_ERROR);
        int32_t events = -1;
        // The failed bank is still a valid object to ask, and it reports no events.
        bank->getEventCount(&events);
        EXPECT_EQ(events, 0);
        Bus* bus = nullptr;
        // Nothing of a refused bank may reach the shared maps.
        EXPECT_NE(mpStudio->getBus("bus:/Music", &bus), FMOD_OK);
        // Takes the failed bank off the list, so the next case starts clean.
        bank->unload();
    }
    Bank* bank = nullptr;
    EXPECT_EQ(mpStudio->loadBankFile("absent.bank", FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_ERR_FILE_NOTFOUND);
}

// With a setting of 3, the state is read as LOADING before each of the three updates and as LOADED
// after the third. The event cannot be found until then.
TEST_F(StudioTest, NonBlockingBankIsLoadingForTheLoadUpdates)
{
    for (uint32_t updates : {1u, 3u}) {
        SCOPED_TRACE(updates);
        ASSERT_TRUE(FMODHost::setValue("fmod_load_updates", std::to_string(updates)));
        Bank* bank = nullptr;
        ASSERT_EQ(mpStudio->loadBankFile("fixture.bank", FMOD_STUDIO_LOAD_BANK_NONBLOCKING, &bank), FMOD_OK);
        FMOD_STUDIO_LOADING_STATE loading = FMOD_STUDIO_LOADING_STATE_ERROR;
        for (uint32_t i = 0; i < updates; ++i) {
            bank->getLoadingState(&loading);
            EXPECT_EQ(loading, FMOD_STUDIO_LOADING_STATE_LOADING);
            EventDescription* description = nullptr;
            EXPECT_EQ(mpStudio->getEvent("event:/One", &description), FMOD_ERR_EVENT_NOTFOUND);
            update();
        }
        bank->getLoadingState(&loading);
        EXPECT_EQ(loading, FMOD_STUDIO_LOADING_STATE_LOADED);
        EventDescription* description = nullptr;
        EXPECT_EQ(mpStudio->getEvent("event:/One", &description), FMOD_OK);
        // Gives the paths up again; the second round loads the same file and finds them free.
        bank->unload();
        EXPECT_EQ(mpStudio->getEvent("event:/One", &description), FMOD_ERR_EVENT_NOTFOUND);
    }
}

TEST_F(StudioTest, EventPlaysItsSoundInItsBusGroup)
{
    loadFixture();
    Bus* bus = nullptr;
    ASSERT_EQ(mpStudio->getBus("bus:/SFX", &bus), FMOD_OK);
    ChannelGroup* group = nullptr;
    // Groups are made on demand, so loading a bank alone does not give a bus one.
    EXPECT_EQ(bus->getChannelGroup(&group), FMOD_ERR_STUDIO_NOT_LOADED);
    EventInstance* instance = start("event:/One");
    EventDescription* description = nullptr;
    instance->getDescription(&description);
    FMOD_STUDIO_LOADING_STATE samples = FMOD_STUDIO_LOADING_STATE_ERROR;
    description->getSampleLoadingState(&samples);
    // Starting the event asked for its samples; nobody did so explicitly.
    EXPECT_EQ(samples, FMOD_STUDIO_LOADING_STATE_LOADING);
    EXPECT_EQ(state(instance), FMOD_STUDIO_PLAYBACK_STARTING);
    update();
    description->getSampleLoadingState(&samples);
    EXPECT_EQ(samples, FMOD_STUDIO_LOADING_STATE_LOADED);
    EXPECT_EQ(state(instance), FMOD_STUDIO_PLAYBACK_PLAYING);
    EXPECT_EQ(bus->getChannelGroup(&group), FMOD_OK) << "an event on the bus made its group";
    // The effects bus stands at 0.5 in the bank.
    EXPECT_EQ(lastLeft(), 0.5f);
    instance->stop(FMOD_STUDIO_STOP_IMMEDIATE);
    EXPECT_EQ(state(instance), FMOD_STUDIO_PLAYBACK_STOPPED);
    instance->release();
    // The stop takes effect on the state at once, while silence shows in the next frames mixed.
    update();
    EXPECT_EQ(lastLeft(), 0.0f);
}

TEST_F(StudioTest, LockedBusGetsItsGroupInTheNextUpdate)
{
    loadFixture();
    Bus* bus = nullptr;
    ASSERT_EQ(mpStudio->getBus("bus:/Music", &bus), FMOD_OK);
    ChannelGroup* group = nullptr;
    EXPECT_EQ(bus->lockChannelGroup(), FMOD_OK);
    // The lock just sets a request, so the group is not there before the update.
    EXPECT_EQ(bus->getChannelGroup(&group), FMOD_ERR_STUDIO_NOT_LOADED);
    update();
    ASSERT_EQ(bus->getChannelGroup(&group), FMOD_OK);
    ChannelGroup* parent = nullptr;
    ChannelGroup* master = nullptr;
    group->getParentGroup(&parent);
    mpCore->getMasterChannelGroup(&master);
    // The fixture puts bus:/Music directly under the master bus, and the groups must nest in the
    // same way.
    EXPECT_EQ(parent, master);
}

TEST_F(StudioTest, SnapshotLowersItsBusWhilePlaying)
{
    loadFixture();
    EventInstance* music = start("event:/Music");
    update();
    EXPECT_EQ(lastLeft(), 1.0f);
    EventInstance* pause = start("snapshot:/Pause");
    // One update is enough: the snapshot starts in the instance step, and the gains are worked out
    // after it.
    update();
    // The music bus stands at 1, so what is left is the snapshot's -6 dB, about 0.501.
    EXPECT_FLOAT_EQ(lastLeft(), float(std::pow(10.0, -6.0 / 20.0)));
    pause->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT);
    update();
    // The level comes back exactly, as gains are rebuilt on each update and not undone step by
    // step.
    EXPECT_EQ(lastLeft(), 1.0f);
    music->stop(FMOD_STUDIO_STOP_IMMEDIATE);
}

// Follows one constant sound of 1.0 through its gains: 0.5 from the bus, 0.25 with the global at
// 0.5, 0.125 with the instance at 0.5 as well, and back to 0.25 once the instance value is held at
// 1.
TEST_F(StudioTest, ParameterCurvesScaleTheBusAndTheInstance)
{
    loadFixture();
    EventInstance* instance = start("event:/One");
    update();
    EXPECT_EQ(lastLeft(), 0.5f);
    FMOD_STUDIO_PARAMETER_DESCRIPTION global;
    ASSERT_EQ(mpStudio->getParameterDescriptionByName("PARAM_GLOBAL_SFX", &global), FMOD_OK);
    EXPECT_STREQ(global.name, "PARAM_GLOBAL_SFX");
    EXPECT_EQ(global.flags, FMOD_STUDIO_PARAMETER_GLOBAL);
    ASSERT_EQ(mpStudio->setParameterByID(global.id, 0.5f), FMOD_OK);
    update();
    EXPECT_EQ(lastLeft(), 0.25f);
    EventDescription* description = nullptr;
    instance->getDescription(&description);
    FMOD_STUDIO_PARAMETER_DESCRIPTION local;
    ASSERT_EQ(description->getParameterDescriptionByName("Intensity", &local), FMOD_OK);
    EXPECT_NE(mpStudio->getParameterDescriptionByName("Intensity", &global), FMOD_OK) << "no global";
    // The count of frames so far is also the index of the next one to be mixed.
    const uint64_t before = mpSink->framesWritten();
    ASSERT_EQ(instance->setParameterByID(local.id, 0.5f), FMOD_OK);
    update();
    // The next frame mixed has the new gain.
    EXPECT_EQ(mpSink->left(before), 0.125f);
    // Out of range values hold at the ends.
    ASSERT_EQ(instance->setParameterByID(local.id, 7.0f), FMOD_OK);
    update();
    EXPECT_EQ(lastLeft(), 0.25f);
}

TEST_F(StudioTest, InstanceStatesThroughSustainAndFadeOut)
{
    loadFixture();
    EventInstance* held = start("event:/Held");
    EXPECT_EQ(state(held), FMOD_STUDIO_PLAYBACK_STARTING);
    update();
    EXPECT_EQ(state(held), FMOD_STUDIO_PLAYBACK_SUSTAINING);
    held->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT);
    // The fixture gives this event no fade-out, so even a stop that allows fading ends it at once.
    EXPECT_EQ(state(held), FMOD_STUDIO_PLAYBACK_STOPPED);

    EventInstance* faded = start("event:/Faded");
    update();
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_PLAYING);
    const uint64_t from = mpSink->framesWritten();
    faded->stop(FMOD_STUDIO_STOP_ALLOWFADEOUT);
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_STOPPING);
    // 47 updates move the clock by 47 x 512 = 24064 frames, just past the 24000 of the fade. The
    // state is still STOPPING because an update looks at the channel before it runs the core's
    // update, so the end is noticed later.
    for (int i = 0; i < 47; ++i)
        update();
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_STOPPING);
    // Half-way through the 0.5 s fade the level is half the bus's 0.5.
    EXPECT_FLOAT_EQ(mpSink->left(from + 12000), 0.25f);
    update();
    update();
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(mpSink->left(from + 24000), 0.0f);
}

// Levels are those of the files times the bus's 0.5: 0.25 gives 0.125, 0.5 gives 0.25, and the
// third start wraps round to the first file. Each start uses a new instance, so the turn must be
// kept by the description.
TEST_F(StudioTest, SequenceEventsTakeTheirSoundsInTurn)
{
    loadFixture();
    const float expected[] = {0.125f, 0.25f, 0.125f};
    for (float level : expected) {
        EventInstance* instance = start("event:/Sequence");
        update();
        EXPECT_EQ(lastLeft(), level);
        // Stopped at once, so its level does not add to that of the next round.
        instance->stop(FMOD_STUDIO_STOP_IMMEDIATE);
        instance->release();
    }
}

TEST_F(StudioTest, MissingSoundFileMakesTheSamplesFail)
{
    loadFixture();
    EventInstance* instance = start("event:/Missing");
    update();
    EventDescription* description = nullptr;
    instance->getDescription(&description);
    FMOD_STUDIO_LOADING_STATE samples = FMOD_STUDIO_LOADING_STATE_LOADED;
    description->getSampleLoadingState(&samples);
    EXPECT_EQ(samples, FMOD_STUDIO_LOADING_STATE_ERROR);
    // The start request was taken up and ended, so the instance does not hang in STARTING.
    EXPECT_EQ(state(instance), FMOD_STUDIO_PLAYBACK_STOPPED);
}

// Moves the sound straight away from the listener and checks the linear roll-off between 2 and 12:
// at 4.5 the gain is 0.75, at 7 it is 0.5, and from 12 on it is 0.
TEST_F(StudioTest, ThreeDimensionalEventFollowsTheRollOff)
{
    loadFixture();
    FMOD_3D_ATTRIBUTES listener{};
    listener.forward = {0.0f, 0.0f, 1.0f};
    listener.up = {0.0f, 1.0f, 0.0f};
    ASSERT_EQ(mpStudio->setListenerAttributes(0, &listener), FMOD_OK);
    EventInstance* instance = start("event:/Far");
    // A source dead ahead is shared equally between left and right at constant power, so each side
    // gets about 0.707.
    const float centre = float(std::cos(3.14159265358979323846 / 4.0));
    for (float d : {1.0f, 4.5f, 7.0f, 9.5f, 12.0f, 15.0f}) {
        SCOPED_TRACE(d);
        FMOD_3D_ATTRIBUTES where = listener;
        where.position = {0.0f, 0.0f, d};
        instance->set3DAttributes(&where);
        update();
        const float roll = d <= 2.0f ? 1.0f : (d >= 12.0f ? 0.0f : (12.0f - d) / 10.0f);
        // Event volume 2 on the bus's 0.5.
        EXPECT_NEAR(lastLeft(), roll * centre, 1e-6f);
    }
}

} // namespace Kiv::Platform::FMOD::Studio::Tests
