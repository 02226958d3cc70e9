// The sound components over the headless sound layer, in a world started as
// the game starts it: the state machine they run on, CSound2D, CSound3D
// and the weather that drives two sounds and an effect from level logic's
// messages. The layer's call record and its playing entries are what a
// mixer would hear.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "KivGameplay/Client/Presentation/SoundStateMachine.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivParticles/EffectInstance.h"
#include "KivParticles/ParticleSystem.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/Devices/Disk/FileDeviceDisk.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/FakeEffectCatalogue.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/TempDir.h"
#include "Testing/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
namespace S = Kiv::Sound;

namespace {

// ---- the state machine ----

struct Owner {
    std::vector<std::string> mLog;
    SoundStateMachine* mpMachine = nullptr;
    bool mbBounce = false; // entering B goes on to C
};

void log(void* owner, const char* what) { static_cast<Owner*>(owner)->mLog.push_back(what); }

const SoundStateMachine::State kTable[] = {
    {10, [](void* o) { log(o, "enter A"); }, [](void* o) { log(o, "update A"); }, [](void* o) { log(o, "exit A"); },
     1u << 1},
    {20,
     [](void* o) {
         log(o, "enter B");
         auto* owner = static_cast<Owner*>(o);
         if (owner->mbBounce)
             owner->mpMachine->changeTo(30);
     },
     nullptr, [](void* o) { log(o, "exit B"); }, 1u << 0 | 1u << 2},
    {30, [](void* o) { log(o, "enter C"); }, nullptr, nullptr, 0},
};

TEST(SoundStateMachine, ChangesOnlyWhereTheMaskAllows)
{
    Owner owner;
    SoundStateMachine machine(&owner, kTable, 3);
    owner.mpMachine = &machine;
    EXPECT_EQ(machine.stateCount(), 3u);
    EXPECT_EQ(machine.currentIndex(), SoundStateMachine::kNone);
    EXPECT_EQ(machine.pendingIndex(), SoundStateMachine::kNone);
    machine.update(); // no state: nothing runs
    EXPECT_TRUE(owner.mLog.empty());

    struct Step {
        uint32_t id;
        bool changed;
        uint32_t nowId;
        std::vector<std::string> log;
    };
    const Step steps[] = {
        {30, true, 30, {"enter C"}},                 // with no state, any state
        {10, false, 30, {}},                         // C allows nothing
    };
    for (const Step& step : steps) {
        owner.mLog.clear();
        EXPECT_EQ(machine.changeTo(step.id), step.changed) << step.id;
        EXPECT_EQ(machine.currentId(), step.nowId);
        EXPECT_EQ(owner.mLog, step.log);
    }

    SoundStateMachine other(&owner, kTable, 3);
    owner.mpMachine = &other;
    const Step walk[] = {
        {10, true, 10, {"enter A"}},
        {10, false, 10, {}},                       // already there
        {99, false, 10, {}},                       // unknown id
        {30, false, 10, {}},                       // A may not go to C
        {20, true, 20, {"exit A", "enter B"}},
        {10, true, 10, {"exit B", "enter A"}},
    };
    for (const Step& step : walk) {
        owner.mLog.clear();
        EXPECT_EQ(other.changeTo(step.id), step.changed) << step.id;
        EXPECT_EQ(other.currentId(), step.nowId) << step.id;
        EXPECT_EQ(owner.mLog, step.log) << step.id;
    }
    owner.mLog.clear();
    other.update();
    EXPECT_EQ(owner.mLog, std::vector<std::string>{"update A"});

    // An enter action that changes again: the second change completes.
    owner.mbBounce = true;
    owner.mLog.clear();
    EXPECT_TRUE(other.changeTo(20));
    EXPECT_EQ(other.currentId(), 30u);
    EXPECT_EQ(owner.mLog, (std::vector<std::string>{"exit A", "enter B", "exit B", "enter C"}));
    EXPECT_EQ(other.pendingIndex(), SoundStateMachine::kNone);

    // Tear-down leaves the state (its exit runs) and no state is left.
    SoundStateMachine third(&owner, kTable, 3);
    third.changeTo(10);
    owner.mLog.clear();
    third.tearDown();
    EXPECT_EQ(owner.mLog, std::vector<std::string>{"exit A"});
    EXPECT_EQ(third.currentId(), SoundStateMachine::kNone);
    SoundStateMachine empty(&owner, nullptr, 3);
    EXPECT_FALSE(empty.changeTo(10));
    EXPECT_EQ(empty.stateCount(), 0u);
}

// ---- the components ----

Kiv::Testing::TestActor figure(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

constexpr const char* kLoop = "event:/Test/Loop";
constexpr const char* kShort = "event:/Test/Short"; // 0.5 s
constexpr const char* kBroken = "event:/Test/Broken"; // load state 3
constexpr const char* kFile = "soundtest://Ambience/Wind.wav";
constexpr float kFrame = 1.0f / 60.0f;

bool lookAtActor(Component* camera, Kiv::Math::Vector3& out)
{
    const CActor* actor = componentAs<CActor>(camera);
    if (!actor)
        return false;
    out = actor->getPosition();
    out.x += 1.0f; // a horizontal offset from the focus
    return true;
}

class SoundComponentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        // Resolves every url of its scheme to a native path; nothing is read.
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(new Kiv::VFS::FileDeviceDisk("/tmp/soundtest-root",
                                                                                      "soundtest")));
        mpBank = std::make_unique<Kiv::Testing::FixtureSoundBank>();
        mpBank->setEvent(kLoop, -1.0f, 1, {"Intensity"});
        mpBank->setEvent(kShort, 0.5f);
        mpBank->setEvent(kBroken, -1.0f, 3);
        mpBank->setLoops({"event:/DEBUG/BEEPS/DEBUG_EVENT"});
        S::setCallRecording(true);
        S::clearCallRecord();
        CSound3D::resetBoost();
    }
    void TearDown() override
    {
        CParticleFX::setLookAtSource(nullptr);
        S::setCallRecording(false);
        S::clearCallRecord();
        CSound3D::resetBoost();
        mpBank.reset();
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }

public:
    // One world frame of the delta; the layer first moves what plays.
    void frame(float delta = kFrame)
    {
        S::update(delta);
        mScene.advance(delta);
        updateWorld();
        lateUpdateWorld();
    }
    void frames(float seconds, float delta = kFrame)
    {
        for (int i = 0, n = int(std::lround(seconds / delta)); i < n; ++i)
            frame(delta);
    }
    static size_t count(const std::string& prefix)
    {
        return size_t(std::count_if(S::callRecord().begin(), S::callRecord().end(),
                                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }
    CSound2D* sound2D() { return componentAs<CSound2D>(spawnComponent(CSound2D::sTypeIndex, nullptr)); }
    CSound3D* sound3D() { return componentAs<CSound3D>(spawnComponent(CSound3D::sTypeIndex, nullptr)); }

    Kiv::Testing::ActorScene mScene{{figure("Walker")}, Kiv::Testing::SceneRole{}};
    // Made once the file system is there, gone before it goes.
    std::unique_ptr<Kiv::Testing::FixtureSoundBank> mpBank;
    bool mbMadeFileSystem = false;
};

TEST_F(SoundComponentsTest, ASound2DStartsFadesAndDestroysItselfThroughItsStates)
{
    struct Case {
        const char* name;
        // Sets the sound up and drives it; answers the seconds to wait after.
        float (*drive)(CSound2D& sound, SoundComponentsTest& test);
        bool gone;              // destroyed once the wait is over
        uint32_t state;         // the state when not gone
        const char* absent;     // a call the record must not hold (or null)
    };
    const Case cases[] = {
        {"stop(0) destroys at once",
         [](CSound2D& s, SoundComponentsTest& t) {
             s.setEvent(kLoop, false, 1.0f);
             s.play();
             t.frame();
             s.stop(0.0f);
             EXPECT_TRUE(s.isPendingDestroy());
             return kFrame;
         },
         true, 0, nullptr},
        {"a sound that ends by itself",
         [](CSound2D& s, SoundComponentsTest&) {
             s.setEvent(kShort, false, 1.0f);
             s.play();
             return 0.6f;
         },
         true, 0, nullptr},
        {"an event that fails to load finishes without playing",
         [](CSound2D& s, SoundComponentsTest&) {
             s.setEvent(kBroken, false, 1.0f);
             s.play();
             return kFrame;
         },
         true, 0, "setEventVolume"},
        {"play while Playing does nothing",
         [](CSound2D& s, SoundComponentsTest& t) {
             s.setEvent(kLoop, false, 1.0f);
             s.play();
             t.frame();
             s.play();
             EXPECT_EQ(t.count("playEvent"), 1u);
             return kFrame;
         },
         false, CSound2D::kPlaying, nullptr},
        {"a url that does not resolve stays Idle",
         [](CSound2D& s, SoundComponentsTest&) {
             s.setSound("nowhere://Missing.wav", false, 0, 1.0f);
             return kFrame;
         },
         false, CSound2D::kIdle, "loadSound"},
        {"play before a sound is set does nothing",
         [](CSound2D& s, SoundComponentsTest&) {
             s.play();
             return kFrame;
         },
         false, CSound2D::kIdle, "play"},
        {"an event the layer does not know destroys the sound",
         [](CSound2D& s, SoundComponentsTest&) {
             s.setEvent("Test/NotAnEvent", false, 1.0f);
             return kFrame;
         },
         true, 0, "playEvent"},
        {"stop with a fade before playing finishes",
         [](CSound2D& s, SoundComponentsTest&) {
             s.setSound(kFile, false, 0, 1.0f);
             s.stop(1.0f);
             return kFrame;
         },
         true, 0, "playSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S::clearCallRecord();
        CSound2D* sound = sound2D();
        ASSERT_NE(sound, nullptr);
        WeakHandle handle(sound);
        const float wait = c.drive(*sound, *this);
        frames(wait);
        if (c.gone) {
            EXPECT_EQ(handle.resolve(), nullptr);
        } else {
            ASSERT_NE(handle.resolve(), nullptr);
            EXPECT_EQ(sound->state(), c.state);
            sound->destroy(0);
            frame();
        }
        if (c.absent) {
            EXPECT_EQ(count(c.absent), 0u) << c.absent;
        }
    }
}

// stop(2.0) lowers the volume linearly to 0 over 2 s, then destroys; a
// fading event that reaches 0 ends the same way, and the destruction stops
// and releases what it held.
TEST_F(SoundComponentsTest, AFadeLowersTheVolumeLinearlyThenDestroys)
{
    for (bool event : {false, true}) {
        SCOPED_TRACE(event ? "event" : "file");
        CSound2D* sound = sound2D();
        ASSERT_NE(sound, nullptr);
        WeakHandle handle(sound);
        if (event)
            sound->setEvent(kLoop, true, 0.8f);
        else
            sound->setSound(kFile, true, 1, 0.8f);
        ASSERT_EQ(sound->state(), CSound2D::kReady);
        sound->play();
        frame();
        const uint16_t playing = event ? sound->mInstance : sound->mChannel;
        const auto volume = [&] { return event ? S::getEventVolume(playing) : S::getSoundVolume(playing); };
        EXPECT_FLOAT_EQ(volume(), 0.8f);
        EXPECT_TRUE(sound->isPlaying());
        sound->stop(2.0f);
        EXPECT_EQ(sound->state(), CSound2D::kFading);
        EXPECT_TRUE(sound->isPlaying());
        for (float expected : {0.6f, 0.4f, 0.2f}) {
            frames(0.5f, 0.25f);
            EXPECT_NEAR(volume(), expected, 1e-5f);
        }
        frames(0.5f, 0.25f);
        EXPECT_EQ(handle.resolve(), nullptr);
        EXPECT_FALSE(event ? S::isEventPlaying(playing) : S::isSoundPlaying(playing));
        if (!event) {
            EXPECT_EQ(count("releaseSound"), 1u);
        }
    }
}

TEST_F(SoundComponentsTest, Sound2DParametersReachThePlayingInstance)
{
    CSound2D* sound = sound2D();
    ASSERT_NE(sound, nullptr);
    sound->setEvent(kLoop, false, 1.0f);
    sound->setParameter("Intensity", 0.5f); // nothing plays yet: nothing set
    EXPECT_EQ(count("setEventParameter"), 0u);
    sound->play();
    sound->setParameter("Intensity", 0.5f);
    EXPECT_FLOAT_EQ(S::getEventParameter(sound->mInstance, S::findEventParameter(sound->mEvent, "Intensity")), 0.5f);
    CSound2D::setGlobalParameter("PARAM_DASH_GLOBAL", 3.0f, false);
    EXPECT_FLOAT_EQ(S::globalParameter("PARAM_DASH_GLOBAL"), 3.0f);
    S::resetGlobalParameters();
    // The stored volume follows setVolume: the next update keeps it.
    sound->setVolume(0.3f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(S::getEventVolume(sound->mInstance), 0.3f);
    sound->destroy(0);
    frame();
}

TEST_F(SoundComponentsTest, ASound3DRampsPausesFollowsAndFadesOut)
{
    // A looping ambient set with the kind flag rises from 0 to 1.0 in 4 s at
    // the default speed.
    {
        SCOPED_TRACE("ambient");
        CSound3D* sound = sound3D();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->mFlags, 0x0c);
        EXPECT_FLOAT_EQ(sound->mMinDistance, 2.0f);
        EXPECT_FLOAT_EQ(sound->mMaxDistance, 30.0f);
        EXPECT_FLOAT_EQ(sound->mVolumeSpeed, 0.25f);
        sound->setEvent(kLoop, true, false, false, 7, 1.0f);
        EXPECT_EQ(sound->mFlags, CSound3D::kStartSilent | CSound3D::kBoost);
        EXPECT_EQ(sound->mCategory, 7u);
        sound->play();
        EXPECT_FLOAT_EQ(sound->mCurrentVolume, 0.0f);
        frames(2.0f);
        EXPECT_NEAR(sound->mCurrentVolume, 0.5f, 1e-3f);
        frames(2.0f);
        EXPECT_NEAR(sound->mCurrentVolume, 1.0f, 1e-5f);
        frame();
        EXPECT_NEAR(S::getEventVolume(sound->mInstance), 1.2f, 1e-5f) << "scaled by the settled boost";
        sound->destroy(0);
        frame();
    }
    // stop at 1.0 fades at twice the speed: gone after 2 s; with the base
    // kept every frame it still ends.
    for (bool keepBase : {false, true}) {
        SCOPED_TRACE(keepBase ? "stop, keeping the base" : "stop");
        CSound3D* sound = sound3D();
        ASSERT_NE(sound, nullptr);
        WeakHandle handle(sound);
        sound->setSound(kFile, false, 0, false, keepBase, 0, 1.0f);
        sound->play();
        EXPECT_FLOAT_EQ(sound->mCurrentVolume, 1.0f);
        frame();
        const uint16_t channel = sound->mChannel;
        sound->stop();
        EXPECT_EQ(sound->state(), CSound3D::kFading);
        frames(1.9f);
        ASSERT_NE(handle.resolve(), nullptr) << "still fading at 1.9 s";
        EXPECT_NEAR(sound->mCurrentVolume, 0.05f, 0.01f);
        frames(0.15f);
        EXPECT_EQ(handle.resolve(), nullptr);
        EXPECT_FALSE(S::isSoundPlaying(channel));
    }
    // stop with no channel does nothing.
    {
        SCOPED_TRACE("stop before playing");
        CSound3D* sound = sound3D();
        ASSERT_NE(sound, nullptr);
        sound->setEvent(kLoop, false, false, false, 0, 1.0f);
        sound->stop();
        EXPECT_EQ(sound->state(), CSound3D::kReady);
        sound->play();
        EXPECT_EQ(sound->state(), CSound3D::kPlaying);
        sound->destroy(0);
        frame();
    }
}

// With pause-while-silent the channel is released once the volume falls to
// 0.001 and a new one starts when the target rises again.
TEST_F(SoundComponentsTest, ASilentSound3DReleasesItsChannelAndRestarts)
{
    // The sound stays opening for the whole test, so both of its plays get a
    // channel (a sound whose open failed would refuse the second).
    struct HeldOpen {
        HeldOpen() { EXPECT_TRUE(Kiv::Platform::FMODHost::setValue("fmod_load_updates", "1000")); }
        ~HeldOpen() { Kiv::Platform::FMODHost::setValue("fmod_load_updates", "1"); }
    } held;
    CSound3D* sound = sound3D();
    ASSERT_NE(sound, nullptr);
    sound->setSound(kFile, false, 0, true, false, 0, 0.5f);
    sound->play();
    frame();
    const uint16_t first = sound->mChannel;
    ASSERT_NE(first, S::kNoSound);
    sound->mTargetVolume = 0.0f;
    frames(1.9f);
    EXPECT_EQ(sound->state(), CSound3D::kPlaying);
    frames(0.2f);
    EXPECT_EQ(sound->state(), CSound3D::kPaused);
    EXPECT_EQ(sound->mChannel, S::kNoSound);
    EXPECT_FALSE(S::isSoundPlaying(first));
    frames(1.0f);
    EXPECT_EQ(sound->state(), CSound3D::kPaused) << "silent: stays paused";
    EXPECT_FALSE(S::isSoundPlaying(sound->mChannel));
    const size_t starts = count("playSound3D");
    sound->mTargetVolume = 0.5f;
    frame();
    frame();
    EXPECT_EQ(sound->state(), CSound3D::kPlaying);
    EXPECT_NE(sound->mChannel, S::kNoSound);
    EXPECT_TRUE(S::isSoundPlaying(sound->mChannel));
    EXPECT_EQ(count("playSound3D"), starts + 1);
    sound->destroy(0);
    frame();
}

// A followed actor moves the sound; once destroyed the sound stays at its
// last position.
TEST_F(SoundComponentsTest, AFollowingSound3DStaysWhereItsActorDied)
{
    // A bare actor: nothing else moves it.
    CActor* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    actor->init(0, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
    CSound3D* sound = sound3D();
    ASSERT_NE(sound, nullptr);
    sound->setEvent(kLoop, false, false, false, 0, 1.0f);
    sound->follow(actor);
    sound->play();
    Kiv::Math::Vector3 at;
    ASSERT_TRUE(S::getPlayingPosition(sound->mInstance, true, at));
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.z, 4.0f);
    EXPECT_FLOAT_EQ(sound->mForward.z, 1.0f);
    EXPECT_FLOAT_EQ(sound->mUp.y, 1.0f);
    actor->setTransformFromFacing({5.0f, 0.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
    frame();
    ASSERT_TRUE(S::getPlayingPosition(sound->mInstance, true, at));
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.z, 6.0f);
    EXPECT_FLOAT_EQ(sound->mForward.x, 1.0f);
    actor->destroy(0);
    frame();
    frame();
    EXPECT_EQ(sound->state(), CSound3D::kPlaying);
    ASSERT_TRUE(S::getPlayingPosition(sound->mInstance, true, at));
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    EXPECT_FLOAT_EQ(at.z, 6.0f);
    sound->destroy(0);
    frame();
}

// An actor teleported after a sound on it started in the frame (a client's
// timeline plays the sound, the frame's packets then bring the move) is
// heard from its new place in that frame's mix, before the next update: the
// following sound moves with the teleport itself. A sound placed on the same
// actor without following it stays where it was put.
TEST_F(SoundComponentsTest, AFollowingSound3DMovesWithItsActorsTeleportAtOnce)
{
    CActor* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    actor->init(0, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
    auto* following = componentAs<CSound3D>(spawnComponent(CSound3D::sTypeIndex, actor));
    auto* placed = componentAs<CSound3D>(spawnComponent(CSound3D::sTypeIndex, actor));
    ASSERT_NE(following, nullptr);
    ASSERT_NE(placed, nullptr);
    following->setEvent(kLoop, false, false, false, 0, 1.0f);
    following->follow(actor);
    following->play();
    placed->setEvent(kLoop, false, false, false, 0, 1.0f);
    placed->setPosition({1.0f, 0.0f, 1.0f});
    placed->play();
    ASSERT_NE(ActionQueue::instance(), nullptr);

    ActionTeleport(ActorReference(actor), {-7.0f, 0.5f, 9.0f}, {1.0f, 0.0f, 0.0f}, -1, 0.0f).execute(true);
    Kiv::Math::Vector3 at;
    ASSERT_TRUE(S::getPlayingPosition(following->mInstance, true, at));
    EXPECT_FLOAT_EQ(at.x, -7.0f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_FLOAT_EQ(at.z, 9.0f);
    EXPECT_FLOAT_EQ(following->mForward.x, 1.0f);
    ASSERT_TRUE(S::getPlayingPosition(placed->mInstance, true, at));
    EXPECT_FLOAT_EQ(at.x, 1.0f);
    EXPECT_FLOAT_EQ(at.z, 1.0f);

    following->destroy(0);
    placed->destroy(0);
    actor->destroy(0);
    frame();
}

// What the layer plays is the volume the sound computed, whether the sound
// stands or follows an actor: moving a followed instance puts back the
// volume it was started with, which is 0 for a sound that starts silent and
// for one started before the shared boost has risen (the first sound of a
// session). Each rises as its ramp and the boost rise, and its fade is heard
// down to its end.
TEST_F(SoundComponentsTest, ASound3DIsHeardAtItsVolumeWhetherItStandsOrFollows)
{
    CActor* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    actor->init(0, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
    struct Case {
        const char* name;
        bool startSilent; // the kind flag, as the sound blocks give it to a loop
        bool following;
        float at;    // seconds after the start
        float heard; // the layer's volume then
    };
    // Boost at 0.5 s: 1.2 - 0.5^3; settled: 1.2.
    const Case cases[] = {
        {"starting silent, standing", true, false, 2.0f, 0.5f * 1.2f},
        {"starting silent, following", true, true, 2.0f, 0.5f * 1.2f},
        {"at once, following, the session's first sound", false, true, 0.5f, 1.2f - 0.125f},
        {"at once, standing, the session's first sound", false, false, 0.5f, 1.2f - 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSound3D::resetBoost();
        CSound3D* sound = sound3D();
        ASSERT_NE(sound, nullptr);
        WeakHandle handle(sound);
        // As the sound blocks set one up: the base kept every frame.
        sound->setEvent(kLoop, c.startSilent, false, true, 0, 1.0f);
        if (c.following)
            sound->follow(actor);
        sound->play();
        const uint16_t instance = sound->mInstance;
        ASSERT_NE(instance, S::kNoEvent);
        EXPECT_FLOAT_EQ(S::getEventVolume(instance), 0.0f) << "no boost yet, or silent";
        frames(0.25f);
        EXPECT_GT(S::getEventVolume(instance), 0.01f) << "heard from the first frames on";
        frames(c.at - 0.25f);
        EXPECT_NEAR(S::getEventVolume(instance), c.heard, 0.02f);
        frames(4.1f - c.at);
        EXPECT_NEAR(S::getEventVolume(instance), 1.2f, 1e-4f);
        EXPECT_EQ(sound->state(), CSound3D::kPlaying);
        // The fade lowers what is heard too, and ends the sound.
        sound->stop();
        frames(1.0f);
        ASSERT_NE(handle.resolve(), nullptr);
        EXPECT_NEAR(S::getEventVolume(instance), 0.5f * 1.2f, 0.02f);
        frames(1.1f);
        EXPECT_EQ(handle.resolve(), nullptr);
        EXPECT_FALSE(S::isEventPlaying(instance));
    }
    actor->destroy(0);
    frame();
}

// Pause-while-silent with a sound that starts silent: it keeps its instance
// while its ramp rises towards an audible target, however slowly, and is
// released only while both its volume and its target are silent; raised
// again, it starts once more and fades in from 0.
TEST_F(SoundComponentsTest, ASilentStartSound3DPausesOnlyWhileItsTargetIsSilent)
{
    struct Case {
        const char* name;
        float volume;  // the target at the start
        float speed;
        float raiseTo; // the target set after the first second (0: none)
        float after;   // seconds after that
        float current; // the ramp's volume then
        size_t starts; // instances started
    };
    const Case cases[] = {
        {"the default speed", 1.0f, 0.25f, 0.0f, 1.0f, 0.5f, 1},
        {"a ramp of less than the silent level a frame", 1.0f, 0.03f, 0.0f, 9.0f, 0.3f, 1},
        {"a silent target pauses it, a raised one fades it in again", 0.0f, 0.25f, 0.5f, 2.0f, 0.5f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S::clearCallRecord();
        CSound3D::resetBoost();
        CSound3D* sound = sound3D();
        ASSERT_NE(sound, nullptr);
        sound->setEvent(kLoop, true, true, false, 0, c.volume);
        sound->setVolumeSpeed(c.speed);
        ASSERT_EQ(sound->mFlags, CSound3D::kStartSilent | CSound3D::kPauseSilent | CSound3D::kBoost);
        sound->play();
        frames(1.0f);
        if (c.raiseTo > 0.0f) {
            EXPECT_EQ(sound->state(), CSound3D::kPaused) << "silent: stays paused";
            EXPECT_EQ(sound->mInstance, S::kNoEvent);
            EXPECT_FLOAT_EQ(sound->mCurrentVolume, 0.0f);
            sound->mTargetVolume = c.raiseTo;
        }
        frames(c.after);
        EXPECT_EQ(sound->state(), CSound3D::kPlaying);
        EXPECT_NEAR(sound->mCurrentVolume, c.current, 0.01f);
        ASSERT_NE(sound->mInstance, S::kNoEvent);
        EXPECT_TRUE(S::isEventPlaying(sound->mInstance));
        EXPECT_NEAR(S::getEventVolume(sound->mInstance), sound->effectiveVolume(), 0.01f);
        EXPECT_EQ(count("playEvent3D"), c.starts);
        sound->destroy(0);
        frame();
    }
}

// The shared boost factor: 1.2 + (t - 1)^3, t advanced by every update of
// every live sound and held at 1.
TEST_F(SoundComponentsTest, TheBoostFactorRisesWithinASecondOfUpdates)
{
    CSound3D* sound = sound3D();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(CSound3D::boostFactor(), 0.0f);
    const struct {
        float t;
        float factor;
    } steps[] = {{0.25f, 1.2f - 0.421875f}, {0.5f, 1.2f - 0.125f}, {0.75f, 1.2f - 0.015625f}, {1.0f, 1.2f},
                 {1.0f, 1.2f}};
    for (const auto& step : steps) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(CSound3D::boostTime(), step.t);
        EXPECT_NEAR(CSound3D::boostFactor(), step.factor, 1e-6f) << step.t;
    }
    // Two live sounds advance it twice a frame.
    CSound3D::resetBoost();
    CSound3D* second = sound3D();
    ASSERT_NE(second, nullptr);
    frame(0.25f);
    EXPECT_FLOAT_EQ(CSound3D::boostTime(), 0.5f);
    sound->destroy(0);
    second->destroy(0);
    frame();
}

// ---- the weather ----

class WeatherTest : public SoundComponentsTest {
public:
    void SetUp() override
    {
        SoundComponentsTest::SetUp();
        mpCamera = mScene.spawnStandard("Walker", {2.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 1.0f});
        ASSERT_NE(mpCamera, nullptr);
        mView.mCamera.set(mpCamera);
        CParticleFX::setLookAtSource(&lookAtActor);
        ASSERT_TRUE(Kiv::Testing::registerFakeEffect(
            "weather", {"u_weather_intensity", "u_snow_intensity", "u_mist_intensity"}));
        mpWeather = componentAs<CWeather>(spawnComponent(CWeather::sTypeIndex, nullptr));
        ASSERT_NE(mpWeather, nullptr);
        mpWeather->setup(0x66eab633, &mView, "weather", "soundtest://Rain.wav",
                         "soundtest://Snow.wav");
    }
    CSound2D* rain() { return componentAs<CSound2D>(mpWeather->mRainSound.resolve()); }
    CSound2D* snow() { return componentAs<CSound2D>(mpWeather->mSnowSound.resolve()); }
    CParticleFX* effect() { return componentAs<CParticleFX>(mpWeather->mEffect.resolve()); }
    static float volumeOf(CSound2D* sound) { return sound ? S::getSoundVolume(sound->mChannel) : -2.0f; }

    struct Particles {
        Particles() { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
        ~Particles() { Kiv::Particles::ParticleSystem::shutdown(); }
    } mParticles;
    EffectView mView;
    CActor* mpCamera = nullptr;
    CWeather* mpWeather = nullptr;
};

TEST_F(WeatherTest, SetUpMakesTheEffectAndTwoSilentSounds)
{
    EXPECT_EQ(mpWeather->mWeatherKey, 0x66eab633u);
    ASSERT_NE(effect(), nullptr);
    ASSERT_NE(rain(), nullptr);
    ASSERT_NE(snow(), nullptr);
    EXPECT_EQ(rain()->state(), CSound2D::kReady) << "not started";
    EXPECT_FLOAT_EQ(rain()->mVolume, 0.0f);
    EXPECT_EQ(count("loadSound"), 2u);
    EXPECT_EQ(count("loadSound soundtest://"), 2u) << "loaded by url, a new copy, kind 4";
    // A studio path is loaded as an event.
    auto* other = componentAs<CWeather>(spawnComponent(CWeather::sTypeIndex, nullptr));
    ASSERT_NE(other, nullptr);
    other->setup(1, nullptr, nullptr, "event:/DEBUG/BEEPS/DEBUG_EVENT", nullptr);
    EXPECT_EQ(componentAs<CSound2D>(other->mRainSound.resolve())->mbEvent, 1);
    EXPECT_EQ(other->mSnowSound.resolve(), nullptr);
    EXPECT_EQ(other->mEffect.resolve(), nullptr);
    other->destroy(0);
    frame();
}

TEST_F(WeatherTest, IntensitiesRampAndTheSoundsFollowThem)
{
    struct Step {
        const char* name;
        uint32_t message; // 0: none, only frames
        double value;
        double ramp;
        float seconds; // frames after it, of 0.25 s
        double weather;
        double weatherRate;
        double snow;
    };
    const Step steps[] = {
        {"(0.8, 2.0) from 0 rises by 0.4/s", CWeather::kMsgSetIntensity, 0.8, 2.0, 1.0f, 0.4, 0.4, 0.0},
        {"and stops at 0.8", 0, 0, 0, 1.5f, 0.8, 0.0, 0.0},
        {"(0.2, 1.0) from 0.8 falls by 0.6/s", CWeather::kMsgSetIntensity, 0.2, 1.0, 0.5f, 0.5, -0.6, 0.0},
        {"and stops at 0.2", 0, 0, 0, 1.0f, 0.2, 0.0, 0.0},
        {"(1.5, 2.0) ramps to the clamped 1.0", CWeather::kMsgSetIntensity, 1.5, 2.0, 3.0f, 1.0, 0.0, 0.0},
        {"(1.5, 0) sets 1.5", CWeather::kMsgSetIntensity, 1.5, 0.0, 0.25f, 1.5, 0.0, 0.0},
        {"snow (0.5, 1.0)", CWeather::kMsgSetSnow, 0.5, 1.0, 1.0f, 1.5, 0.0, 0.5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.message)
            mpWeather->type()->findMessageHandler(step.message)->mpHandler(mpWeather, step.message, step.value,
                                                                             step.ramp);
        frames(step.seconds, 0.25f);
        EXPECT_NEAR(mpWeather->mWeather.mCurrent, step.weather, 1e-9);
        EXPECT_NEAR(mpWeather->mSnow.mCurrent, step.snow, 1e-9);
        if (step.weatherRate != 0.0) {
            EXPECT_NEAR(mpWeather->mWeather.mRate, step.weatherRate, 1e-9);
        }
        // After an update each sound plays at its own value.
        EXPECT_NEAR(volumeOf(rain()), float(step.weather), 1e-6f);
        EXPECT_NEAR(volumeOf(snow()), float(step.snow), 1e-6f);
    }
    ASSERT_NE(effect(), nullptr);
    EXPECT_TRUE(effect()->isPlaying());
    ASSERT_NE(effect()->mpInstance, nullptr);
    const struct {
        const char* name;
        float value;
    } shown[] = {{"u_weather_intensity", 1.5f}, {"u_snow_intensity", 0.5f}, {"u_mist_intensity", 0.0f}};
    for (const auto& parameter : shown) {
        const float* value = effect()->mpInstance->parameterValue(parameter.name);
        ASSERT_NE(value, nullptr) << parameter.name;
        EXPECT_FLOAT_EQ(*value, parameter.value) << parameter.name;
    }
    // The effect stands at the camera's look-at point.
    EXPECT_FLOAT_EQ(effect()->mTransform.m[12], 3.0f);
    EXPECT_FLOAT_EQ(effect()->mTransform.m[14], -3.0f);
}

TEST_F(WeatherTest, TheRainSoundPlaysTheRainAboveTheSnowWhenSet)
{
    EXPECT_FALSE(rain()->isPlaying());
    mpWeather->setSnowIntensity(0.3, 0.0);
    EXPECT_TRUE(snow()->isPlaying());
    EXPECT_FALSE(rain()->isPlaying()) << "the snow starts only the snow sound";
    mpWeather->setWeatherIntensity(0.8, 0.0);
    EXPECT_TRUE(rain()->isPlaying());
    EXPECT_NEAR(volumeOf(rain()), 0.5f, 1e-6f) << "weather - snow";
    EXPECT_NEAR(volumeOf(snow()), 0.8f, 1e-6f) << "the weather value, until the next update";
    mpWeather->setWeatherIntensity(0.1, 0.0);
    EXPECT_FLOAT_EQ(volumeOf(rain()), 0.0f) << "clamped to 0";
    frame();
    EXPECT_NEAR(volumeOf(rain()), 0.1f, 1e-6f);
    EXPECT_NEAR(volumeOf(snow()), 0.3f, 1e-6f);
}

TEST_F(WeatherTest, MistAndAMissingCameraLeaveThingsAsTheyAre)
{
    mpWeather->setMistIntensity(0.0);
    frame();
    ASSERT_NE(effect(), nullptr);
    EXPECT_FALSE(effect()->isPlaying()) << "mist 0 leaves a stopped effect stopped";
    mpWeather->type()->findMessageHandler(CWeather::kMsgSetMist)->mpHandler(mpWeather, CWeather::kMsgSetMist, 0.4);
    EXPECT_DOUBLE_EQ(mpWeather->mMist, 0.4);
    frame();
    EXPECT_TRUE(effect()->isPlaying());
    mpWeather->setWeatherIntensity(1.0, 1.0);
    frame(0.5f);
    EXPECT_NEAR(mpWeather->mWeather.mCurrent, 0.5, 1e-9);
    const float placedX = effect()->mTransform.m[12];
    // The camera goes: nothing moves, the ramp pauses.
    mpCamera->setTransformFromFacing({20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    mpCamera->destroy(0);
    frame(0.25f);
    frame(0.25f);
    EXPECT_NEAR(mpWeather->mWeather.mCurrent, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(effect()->mTransform.m[12], placedX);
    // Without a view as well.
    mpWeather->mpView = nullptr;
    frame(0.25f);
    EXPECT_NEAR(mpWeather->mWeather.mCurrent, 0.5, 1e-9);
}

} // namespace

namespace {

// The host's audio as the start-up finds it: a memory sink on a clock the
// test moves. Set before the scene, whose role start-up makes the mixer
// that takes the sink (one left by an earlier world goes first).
struct HeardAudio {
    HeardAudio()
    {
        if (S::getSoundSystem())
            S::shutdown();
        Kiv::Platform::FMODHost::reset();
        Kiv::Platform::FMODHost::setSinkOverride(mpSink);
        Kiv::Platform::FMODHost::setHostClock([this] { return double(mFrames) / 48000.0; });
    }
    ~HeardAudio()
    {
        S::shutdown();
        Kiv::Platform::FMODHost::reset();
    }
    std::shared_ptr<Kiv::Testing::MemoryAudioSink> mpSink = std::make_shared<Kiv::Testing::MemoryAudioSink>();
    uint64_t mFrames = 0;
};

class HeardSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        if (!Kiv::VFS::getFileSystem()) {
            Kiv::VFS::createFileSystem(false);
            mbMadeFileSystem = true;
        }
        ASSERT_TRUE(Kiv::VFS::mount("heardtest", mDir.path().c_str(), false));
        // Stored as packed content is: under the url's hashed name.
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(kTone, hashed));
        const std::string stored = std::string(hashed).substr(sizeof("heardtest://") - 1);
        std::filesystem::create_directories(mDir.path() + stored.substr(0, 2));
        const std::vector<uint8_t> bytes = Kiv::Testing::encodeSound(
            std::vector<float>(96000, 1.0f), 48000, 1, Kiv::Testing::SoundFileFormat::WavFloat);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(mDir.write(stored, std::string(bytes.begin(), bytes.end())));
    }
    void TearDown() override
    {
        if (mbMadeFileSystem)
            Kiv::VFS::destroyFileSystem();
    }
    // One game frame of one 512-frame mixer block.
    void frame()
    {
        mAudio.mFrames += 512;
        S::update(512.0f / 48000.0f);
        mScene.advance(512.0f / 48000.0f);
        updateWorld();
        lateUpdateWorld();
    }
    // The loudest sample written from the frame on.
    float peak(size_t from) const
    {
        float most = 0.0f;
        const std::vector<float>& samples = mAudio.mpSink->samples();
        for (size_t i = from * 2; i < samples.size(); ++i)
            most = std::max(most, std::fabs(samples[i]));
        return most;
    }

    static constexpr const char* kTone = "heardtest://Ambience/Tone.wav";
    HeardAudio mAudio;
    Kiv::Testing::ActorScene mScene{{figure("Walker")}, Kiv::Testing::SceneRole{}};
    Kiv::Testing::TempDir mDir;
    bool mbMadeFileSystem = false;
};

// A sound file set on a component opens through the file system and is
// heard: a constant tone at 0.5 in the flat case, something in the spatial.
TEST_F(HeardSoundTest, AComponentsSoundFileReachesTheMix)
{
    for (bool spatial : {false, true}) {
        SCOPED_TRACE(spatial ? "CSound3D" : "CSound2D");
        const size_t from = size_t(mAudio.mpSink->framesWritten());
        Component* component = nullptr;
        if (spatial) {
            CSound3D* sound = componentAs<CSound3D>(spawnComponent(CSound3D::sTypeIndex, nullptr));
            ASSERT_NE(sound, nullptr);
            sound->setSound(kTone, false, 0, false, false, 0, 1.0f);
            ASSERT_EQ(sound->state(), CSound3D::kReady);
            sound->play();
            component = sound;
        } else {
            CSound2D* sound = componentAs<CSound2D>(spawnComponent(CSound2D::sTypeIndex, nullptr));
            ASSERT_NE(sound, nullptr);
            sound->setSound(kTone, false, 0, 0.5f);
            ASSERT_EQ(sound->state(), CSound2D::kReady);
            sound->play();
            component = sound;
        }
        for (int i = 0; i < 8; ++i)
            frame();
        ASSERT_GT(mAudio.mpSink->framesWritten(), from);
        if (spatial)
            EXPECT_GT(peak(from), 0.0f);
        else
            EXPECT_EQ(mAudio.mpSink->left(mAudio.mpSink->framesWritten() - 1), 0.5f);
        component->destroy(0);
        frame();
    }
}

} // namespace
