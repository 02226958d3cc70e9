// The player-info packets on the receiving peer: an increment's two images
// and the increment bring the peer to the sender's values and raise the
// same event, names arrive decoded (invalid UTF-8 empties them), and a
// saved state whose sizes lie is dropped.
#include "Client/App/GamePackets.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::PacketRouter;

// Keeps each raised event as one text line, so a test can compare content, order and number of
// events in one check. std::to_string prints a double with six decimals, so a delta of 1.5 reads
// "1.500000".
struct StatAdded {
    std::vector<std::string> lines;
    // Static because the bus is given a plain function and an object pointer; self is the
    // StatAdded passed to subscribe.
    static void on(void* self, uint32_t stat, uint32_t mode, uint32_t key, double delta)
    {
        static_cast<StatAdded*>(self)->lines.push_back(std::to_string(stat) + " " + std::to_string(mode) + " " +
                                                       std::to_string(key) + " " + std::to_string(delta));
    }
};

class PlayerInfoPacketsTest : public ::testing::Test {
protected:
    // The order matters: the world must be ready before an actor is spawned in it, and the actor
    // must exist before its player info and its id. A failed ASSERT here keeps the test body from
    // running on null pointers.
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        registerGamePackets(mRouter);
        mpPlayer = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_NE(mpPlayer, nullptr);
        mpInfo = PlayerInfo::getOrCreate(mpPlayer);
        ASSERT_NE(mpInfo, nullptr);
        mGuid = Kiv::Gameplay::getWorldId(mpPlayer);
    }
    // Sends a raw packet the way the network would: encoded by the router's own codec, then
    // received as a frame. The flush at the end lets callers check the results as soon as this
    // returns. A failed ASSERT leaves only this helper; the calling test goes on.
    void deliver(const std::vector<uint8_t>& packet)
    {
        std::vector<uint8_t> frame(mRouter.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        ASSERT_TRUE(mRouter.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total));
        mRouter.receive(0, frame.data(), total);
        ActionQueue::flush();
    }
    // "PktIncPlayerStatField" as the sender writes it.
    std::vector<uint8_t> increment(uint16_t stat, uint8_t mode, uint32_t key, float before0, float before1,
                                   float delta) const
    {
        // 2 bytes of id, two images of 21 bytes, then 19 bytes for the increment itself: 2 + 42 +
        // 19 = 63.
        std::vector<uint8_t> p(63, 0);
        Kiv::Base::writeU16(p.data(), 226);
        for (uint32_t set = 0; set < 2; ++set) {
            // The images start at 2 and 23, so the second ends at 44, where the increment's own
            // fields begin. Each image is laid out as a packet of its own, with its own id and
            // actor.
            uint8_t* image = p.data() + 2 + 21 * set;
            Kiv::Base::writeU16(image, 176);
            Kiv::Base::writeU64(image + 2, mGuid);
            Kiv::Base::writeU16(image + 10, stat);
            image[12] = uint8_t(set);
            Kiv::Base::writeU32(image + 13, key);
            // An image carries the sender's value before the increment, not a difference; the
            // delta is written once, at the end of the packet.
            Kiv::Base::writeF32(image + 17, set == 0 ? before0 : before1);
        }
        Kiv::Base::writeU64(p.data() + 44, mGuid);
        Kiv::Base::writeU16(p.data() + 52, stat);
        p[54] = mode;
        Kiv::Base::writeU32(p.data() + 55, key);
        Kiv::Base::writeF32(p.data() + 59, delta);
        return p;
    }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    PacketRouter mRouter;
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    uint64_t mGuid = 0;
};

TEST_F(PlayerInfoPacketsTest, AnIncrementBringsThePeerToTheSendersValues)
{
    StatAdded added;
    Kiv::Base::gGameEventBus.subscribe(&added, PlayerInfo::kOnPlayerStatAdded, &StatAdded::on);
    // The peer had other values; the sender had none.
    mpInfo->mRunStats.setValue(7, 9, 40.0f);
    mpInfo->mLifetimeStats.setValue(7, 9, 11.0f);
    deliver(increment(7, 2, 9, 0.0f, 0.0f, 1.5f));
    // The images first replace 40 and 11 with the sender's 0, then the delta is added: 0 + 1.5. A
    // peer that only added the delta would end at 41.5 and 12.5.
    EXPECT_FLOAT_EQ(mpInfo->mRunStats.getValue(7, 9), 1.5f);
    EXPECT_FLOAT_EQ(mpInfo->mLifetimeStats.getValue(7, 9), 1.5f);
    EXPECT_EQ(added.lines, std::vector<std::string>{"7 2 9 1.500000"});

    // 354 changes nothing but still raises the event.
    added.lines.clear();
    deliver(increment(354, 2, 0, 0.0f, 0.0f, 3.0f));
    // Looks for the entry itself, so even a stored 0 would fail.
    EXPECT_EQ(mpInfo->mRunStats.findEntry(354), nullptr);
    EXPECT_EQ(added.lines, std::vector<std::string>{"354 2 0 3.000000"});
    EXPECT_EQ(mSink.count(), 0u); // received actions are not sent on
    // The bus holds a pointer to this local object, so it must be unsubscribed before the test
    // returns.
    Kiv::Base::gGameEventBus.unsubscribeAll(&added);
}

TEST_F(PlayerInfoPacketsTest, NamesArriveDecodedAndInvalidTextEmptiesThem)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string display;
    };
    const Case cases[] = {
        {"plain", "Mira#0417", "Mira"},
        {"invalid UTF-8", "Bad\xff\xfe#1", ""},
        {"cut UTF-8 at the end of the field", std::string(62, 'a') + "\xc3", ""},
        {"no NUL in the field", std::string(64, 'b'), std::string(63, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 2 bytes of id, 8 of actor id and a 64-byte name field; the zero fill ends any shorter
        // name.
        std::vector<uint8_t> p(74, 0);
        Kiv::Base::writeU16(p.data(), 173);
        Kiv::Base::writeU64(p.data() + 2, mGuid);
        // Capped at the field's 64 bytes. The 64 b's fill it and leave no NUL, and 63 of them are
        // expected back.
        std::memcpy(p.data() + 10, c.bytes.data(), std::min<size_t>(c.bytes.size(), 64));
        deliver(p);
        // All cases share one player, so "Mira" from the first is still set when the invalid name
        // arrives: that name has to clear it, not just be ignored.
        EXPECT_EQ(std::string(mpInfo->mDisplayName.str().c_str()), c.display);
    }
}

TEST_F(PlayerInfoPacketsTest, SavedStatesWithLyingSizesAreDropped)
{
    struct Saves {
        int count = 0;
        static void on(void* self, GameStateRecord*, int32_t, uint32_t) { ++static_cast<Saves*>(self)->count; }
    } saves;
    // Counts saves at the event, so a packet that gets past the size checks and is published shows
    // up here.
    Kiv::Base::gGameEventBus.subscribe(&saves, Kiv::Base::hashFnv1a("gameEvent_SaveGameState"), &Saves::on);
    struct Case {
        const char* name;
        uint32_t compressed;
        uint32_t text;
        uint32_t dataBytes;
    };
    const Case cases[] = {
        {"n past the packet", 500, 100, 20},
        {"text over the cap", 20, (1u << 20) + 1, 20},
        {"garbage stream", 20, 100, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 10-byte header (id and two sizes) and 20 bytes of filler. The first case claims 500
        // compressed bytes where 20 follow; the second claims a text of 1048577 bytes; in the
        // third the compressed size matches, and only the filler itself is bad.
        std::vector<uint8_t> p(10 + c.dataBytes, 0x5a);
        Kiv::Base::writeU16(p.data(), 198);
        Kiv::Base::writeU32(p.data() + 2, c.compressed);
        Kiv::Base::writeU32(p.data() + 6, c.text);
        deliver(p);
    }
    EXPECT_EQ(saves.count, 0);
    Kiv::Base::gGameEventBus.unsubscribeAll(&saves);
}

} // namespace
