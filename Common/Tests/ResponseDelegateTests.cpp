// The response delegate as the game's player of responses: busy answers by
// response kind, what scenes, sounds, voices and event responses send, the
// finishing events, the late joiner, the restored facts and the missing
// document.
#include "Common/Tests/NarrativeWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/ActionSignalFlowContinue.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/Scenarios/HudSoundDriver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::NarrativeWorld;
using Bytes = std::vector<uint8_t>;
using Delegate = CSolvaneResponseManagerDelegate;

// Fixture for the delegate tests. mWorld owns the level, the manager and the packet sink, while
// mpDelegate only borrows the level's delegate, so a test that frees that component has to stop
// using the pointer. The tests set the delegate's flags directly or through its play calls and
// then read the flags and the sink.
class ResponseDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies use mpDelegate
        // and the manager without checking them again.
        ASSERT_TRUE(mWorld.ready());
        mpDelegate = mWorld.mpResponses;
        // Drops what building the world may have sent, so that index 0 of the sink is the first
        // packet of the test itself.
        mWorld.mSink.clear();
    }
    // The peer registry is static and outlives the fixture; peer 6 of the late-joiner test would
    // otherwise still be known to the next test.
    void TearDown() override { Kiv::Gameplay::PeerInfoManager::removeAll(); }

    NarrativeWorld mWorld;
    Delegate* mpDelegate = nullptr;
};

TEST_F(ResponseDelegateTest, BusyByResponseKind)
{
    struct Case {
        const char* name;
        uint8_t scene, sound;
        bool busy;
        // The array index is the response kind that asks to start, not the kind that is playing.
        bool busyFor[5]; // kinds 0 to 4
    };
    const Case cases[] = {
        {"idle", 0, 0, false, {false, false, false, false, false}},
        {"a sound plays: a scene may start, sounds and voices wait", 0, 1, true, {false, false, false, true, true}},
        {"a scene is open: everything but events waits", 1, 0, true, {false, false, true, true, true}},
        {"both", 1, 1, true, {false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpDelegate->mbScenePlaying = c.scene;
        mpDelegate->mbSoundPlaying = c.sound;
        EXPECT_EQ(mpDelegate->isBusy(*mWorld.mpManager), c.busy);
        for (uint32_t kind = 0; kind < 5; ++kind)
            EXPECT_EQ(ResponseDelegate::isBusyFor(*mpDelegate, kind), c.busyFor[kind]) << kind;
        // Kind 9 lies beyond the five kinds of the table and is expected to be free to start even
        // with both flags set.
        EXPECT_FALSE(ResponseDelegate::isBusyFor(*mpDelegate, 9));
    }
}

TEST_F(ResponseDelegateTest, WhatEachResponseSends)
{
    auto& manager = *mWorld.mpManager;
    mpDelegate->playScene(manager, "A", 0);
    EXPECT_EQ(mpDelegate->mSceneId, hashFnv1a("A"));
    EXPECT_EQ(mpDelegate->mbScenePlaying, 1);
    // The expected scene packet is seven bytes: the id 194 as a 16-bit value in bytes 0 and 1, the
    // hash of the scene name in bytes 2 to 5, and a zero in byte 6.
    Bytes scene(7, 0);
    scene[0] = 194;
    Kiv::Base::writeU32(scene.data() + 2, hashFnv1a("A"));
    ASSERT_GE(mWorld.mSink.count(), 1u);
    EXPECT_EQ(mWorld.mSink.packets()[0].bytes, scene);
    EXPECT_EQ(mWorld.mSink.names()[1], "PktNarrativePause") << "the server pauses for the scene";

    mWorld.mSink.clear();
    // The two voice calls differ in the speaker alone, so a difference at offset 130 can only come
    // from the speaker's name.
    mpDelegate->playVoice(manager, "VO/Line", "", 0.5f, 3);
    mpDelegate->playVoice(manager, "VO/Line", "Ann", 0.5f, 3);
    mpDelegate->playEvent(manager, 0x1234);
    ASSERT_EQ(mWorld.mSink.count(), 3u);
    std::vector<Kiv::Testing::SentPacket> packets = mWorld.mSink.packets();
    EXPECT_EQ(packets[0].bytes.size(), 142u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 37);
    EXPECT_EQ(Kiv::Base::readU32(packets[0].bytes.data() + 130), 0u) << "an empty speaker name";
    EXPECT_EQ(Kiv::Base::readU32(packets[1].bytes.data() + 130), hashFnv1a("Ann"));
    // The expected signal is zero everywhere between its id in byte 0 and its mode in byte 258.
    // Comparing the whole buffer therefore also shows that 0x1234 was not written anywhere in it.
    Bytes signal(259, 0);
    signal[0] = 104;
    signal[258] = 1;
    EXPECT_EQ(packets[2].bytes, signal) << "mode 1, no name; the value does not travel";
    EXPECT_EQ(packets[2].name, "PktSignalResponse");
    // Set by the voices and still set after the event response, which does not touch it.
    EXPECT_EQ(mpDelegate->mbSoundPlaying, 1);
}

TEST_F(ResponseDelegateTest, OnlyTheirOwnEventsClearTheFlags)
{
    auto& manager = *mWorld.mpManager;
    // Both flags are raised first, so each finishing action below can be seen to clear one and
    // leave the other.
    mpDelegate->playScene(manager, "A", 0);
    mpDelegate->playSound(manager, "SFX/Hit", 1.0f, 0);
    // The HUD's sound-response-finished action clears the sound only.
    Kiv::Gameplay::ActionSignalFlowContinue().execute(false);
    EXPECT_EQ(mpDelegate->mbSoundPlaying, 0);
    EXPECT_EQ(mpDelegate->mbScenePlaying, 1);
    // This dialog action and the one after it differ only in the last argument: 0 leaves the scene
    // open, 1 carries the end bit and clears the flag.
    ActionNarrativeDialog(0, ActorRef(), -1, 0).execute(false);
    EXPECT_EQ(mpDelegate->mbScenePlaying, 1) << "closing without the end bit";
    ActionNarrativeDialog(0, ActorRef(), -1, 1).execute(false);
    EXPECT_EQ(mpDelegate->mbScenePlaying, 0);
}

TEST_F(ResponseDelegateTest, TheHudFinishesALineWhenItStopsOrWhenTheNextArrives)
{
    // The driver is built before the first sound, so that it is there to take the line up.
    Kiv::Testing::HudSoundDriver hud;
    auto& manager = *mWorld.mpManager;
    mpDelegate->playSound(manager, "SFX/One", 1.0f, 0);
    EXPECT_TRUE(hud.isPlaying());
    // The next line arrives while the first is still marked: the first is
    // finished before it (the flag is set again by the new line).
    mpDelegate->playVoice(manager, "VO/Two", "Ann", 1.0f, 0);
    // The old line has to finish before the new one sets the flag. In the opposite order the
    // finish of SFX/One would clear the flag of VO/Two, and the delegate would count as free while
    // the voice still plays.
    EXPECT_EQ(hud.finishedCount(), 1u);
    EXPECT_EQ(hud.line(), "VO/Two");
    EXPECT_EQ(mpDelegate->mbSoundPlaying, 1);
    // The first stop takes the count from 1 to 2 and unmarks the line; the second finds no marked
    // line and leaves it at 2.
    hud.soundStopped();
    hud.soundStopped();
    EXPECT_EQ(hud.finishedCount(), 2u) << "a stop without a marked line finishes nothing";
    EXPECT_EQ(mpDelegate->mbSoundPlaying, 0);
}

TEST_F(ResponseDelegateTest, ALateJoinerSeesTheOpenSceneOnlyOnline)
{
    CActor* joiner = mWorld.addPlayer();
    ASSERT_NE(joiner, nullptr);
    // Peer 6 is tied to the joiner through the actor's world id, the same id the connect event
    // carries, which is how the expected recipient 6 comes about.
    Kiv::Gameplay::PeerInfo peer;
    peer.mActor = Kiv::Gameplay::getWorldId(joiner);
    ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(6, peer));
    ASSERT_NE(mWorld.mWorld.addSession(), nullptr);
    const uint64_t guid = Kiv::Gameplay::getWorldId(joiner);
    // Clears the sink before it raises the connect event, so each case collects only the packets
    // its own join caused. The event takes the guid by address, hence the named local.
    const auto join = [&] {
        mWorld.mSink.clear();
        Kiv::Base::gGameEventBus.publish(Kiv::Gameplay::SessionEvents::kOnPlayerConnect, "joiner-uuid", &guid,
                                         uint8_t(1));
    };

    struct Case {
        const char* name;
        bool online;
        bool sceneOpen;
        std::vector<int32_t> peers;
    };
    const Case cases[] = {
        {"online with scene A open: the joiner alone gets it", true, true, {6}},
        {"local co-op: nothing", false, true, {}},
        {"online without an open scene: nothing", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An online case is set up as a world without the authority flag, a local co-op case as
        // one with it.
        mWorld.mWorld.mbAuthority = !c.online;
        mpDelegate->mbScenePlaying = c.sceneOpen ? 1 : 0;
        // The scene id stays set in the third case too, which shows that the open flag decides and
        // not a leftover id.
        mpDelegate->mSceneId = hashFnv1a("A");
        join();
        std::vector<int32_t> peers;
        for (const auto& packet : mWorld.mSink.packets()) {
            peers.push_back(packet.peer);
            EXPECT_EQ(Kiv::Base::readU32(packet.bytes.data() + 2), hashFnv1a("A"));
        }
        // Comparing the whole list checks the recipient and the number of packets at once: a
        // second copy or a broadcast to -1 would fail against {6}.
        EXPECT_EQ(peers, c.peers);
    }
}

TEST_F(ResponseDelegateTest, RestoredFactsAndTheMissingDocument)
{
    // Id 0x11 is stored both as the integer 4 and as the float 2.5, id 0x22 as a float only, so
    // the lookup below can tell which of the two entries for 0x11 was kept.
    FactsRecord& facts = GameStateRecord::instance()->mLifetime.mNarrative;
    facts.mFacts.add(0x11, 4);
    facts.mNumericFacts.add(0x11u, 2.5f);
    facts.mNumericFacts.add(0x22u, 0.5f);
    // Emptied so that the text read further down comes from creating the new delegate.
    Kiv::Base::setErrorText("");
    // No rule system to ask: the document is missing. (One delegate per
    // level: the level's goes first.)
    mWorld.mpManager->setDelegate(nullptr);
    // The manager let go of the delegate first, as it would otherwise keep a pointer to freed
    // memory. From here on the test works with fresh, and mpDelegate must not be used.
    Kiv::Gameplay::freeComponentNow(mpDelegate);
    auto* fresh = static_cast<Delegate*>(Kiv::Gameplay::createComponent(mWorld.mpLevel, Delegate::sTypeIndex));
    ASSERT_NE(fresh, nullptr);
    EXPECT_STREQ(Kiv::Base::getErrorText(), "Inconsistency");
    EXPECT_EQ(fresh->mDataListener, -1);

    // Integers first, then floats: the float of the same id wins.
    Kiv::Gameplay::ResponseFactSet criteria;
    // The set starts empty and no fact is passed in by the test, so what is found in it afterwards
    // was put there during the dispatch.
    mWorld.mpManager->dispatch(1, criteria, {}, {}, 0);
    const Kiv::Gameplay::ResponseFact* first = criteria.find(0x11);
    const Kiv::Gameplay::ResponseFact* second = criteria.find(0x22);
    ASSERT_TRUE(first && second);
    float value = 0.0f;
    // The fact holds the float's bit pattern, so it is copied and not converted: 2.5 is stored as
    // 0x40200000, which a numeric cast would turn into 1075838976. The integer 4 read this way
    // would be a tiny number near zero, not 2.5.
    std::memcpy(&value, &first->mValue, sizeof value);
    EXPECT_EQ(value, 2.5f);
    std::memcpy(&value, &second->mValue, sizeof value);
    EXPECT_EQ(value, 0.5f);
    // The handler hands back the very pointer it was given.
    EXPECT_EQ(ResponseDelegate::onDocumentData(&value), &value);
}

} // namespace
