// The level's mesh shader parameters: kept as the match changes them and
// sent to a player who connects later, on that player's connection only.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Actions/SessionEvents.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Gameplay;

namespace {

using Bytes = std::vector<uint8_t>;

// The level and its helper live in a real scene with the server role set. Two peers are
// registered, 2 and 5, though the tests connect at most "late-joiner", which is peer 5. A resend
// that went to everybody would therefore show up as extra packets for peer 2.
class LevelSyncTest : public ::testing::Test {
protected:
    LevelSyncTest() : mScene({})
    {
        setServer(true);
        mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        if (mpLevel)
            mpHelper = static_cast<CLevelSynchronizationHelper*>(
                createComponent(mpLevel, CLevelSynchronizationHelper::sTypeIndex));
        if (mpHelper)
            mpHelper->subscribe();
        PeerInfo early;
        early.mUuid = "early";
        PeerInfoManager::addPeer(2, early);
        PeerInfo late;
        late.mUuid = "late-joiner";
        PeerInfoManager::addPeer(5, late);
    }
    // The peer list and the role are global, so both are put back here; otherwise they would carry
    // over into the next test.
    ~LevelSyncTest() override
    {
        PeerInfoManager::removeAll();
        setServer(false);
    }
    // ASSERT_TRUE returns from the function it is in and cannot be used in a constructor, so a
    // failed spawn is reported here.
    void SetUp() override { ASSERT_TRUE(mpLevel && mpHelper); }

    static void setValues(uint32_t mesh, int32_t param, std::vector<uint32_t> values)
    {
        ActionSetLevelMeshShaderParam(mesh, param, uint32_t(values.size()), values.data()).execute(false);
    }
    static void setIndex(uint32_t mesh, int32_t param, uint8_t index)
    {
        ActionSetLevelMeshShaderParam(mesh, param, index).execute(false);
    }
    void connect(const char* uuid)
    {
        // Packets recorded before this connect are dropped, so resent() lists just what the
        // connect caused.
        mSink.clear();
        const uint64_t actor = 77;
        Kiv::Base::gGameEventBus.publish(SessionEvents::kOnPlayerConnect, uuid, static_cast<const uint64_t*>(&actor),
                                         uint8_t(1));
    }
    // The packets of the connect, each with the peer it went to.
    std::vector<std::pair<int32_t, Bytes>> resent() const
    {
        std::vector<std::pair<int32_t, Bytes>> out;
        for (const auto& packet : mSink.packets()) {
            EXPECT_EQ(packet.name, "PktSetLevelMeshShaderParam");
            out.push_back({packet.peer, packet.bytes});
        }
        return out;
    }

    Kiv::Testing::ActorScene mScene;
    Kiv::Testing::RecordingPacketSink mSink;
    CLevel* mpLevel = nullptr;
    CLevelSynchronizationHelper* mpHelper = nullptr;
};

// The 28 bytes of "PktSetLevelMeshShaderParam": id 28, mesh, parameter,
// four values, the count and the index (255 for the value form).
Bytes packet(uint32_t mesh, uint32_t param, std::vector<uint32_t> values, uint8_t index = 255)
{
    // Numbers are stored low byte first: mesh 0x200 becomes 00 02 00 00 at bytes 2 to 5. The
    // parameter follows at 6 and the values from 10 to 25. At most four values may be passed, as a
    // fifth would start at byte 26, over the count, and run past the end.
    Bytes bytes(28, 0);
    bytes[0] = 28;
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
    };
    put(2, mesh);
    put(6, param);
    // Value places that are not filled stay zero, so a comparison also demands zeros there.
    for (size_t i = 0; i < values.size(); ++i)
        put(10 + 4 * i, values[i]);
    bytes[26] = uint8_t(values.size());
    bytes[27] = index;
    return bytes;
}

TEST_F(LevelSyncTest, ALaterPlayerGetsTheLatestParametersInFirstTouchedOrder)
{
    // The resend goes mesh by mesh, then slot by slot. Parameter 8 of mesh 0x200 is set after
    // parameter 3 of mesh 0x100, yet it is sent before it because 0x200 was touched first.
    setValues(0x200, 7, {1, 2});
    setValues(0x100, 3, {9});
    setValues(0x200, 8, {5, 6, 7, 8});
    setValues(0x200, 7, {3, 4, 5}); // same slot, latest values
    setIndex(0x100, 4, 2);
    const LevelMeshParamRecord* record = mpHelper->findMesh(0x200);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mSlots[0].mParamId, 7u);
    EXPECT_EQ(record->mSlots[0].mValueCount, 3u);
    // Parameter id 0 marks a slot not yet taken: setting parameter 7 again reused slot 0 and
    // raised its count from 2 to 3.
    EXPECT_EQ(record->mSlots[2].mParamId, 0u);

    connect("late-joiner");
    const std::vector<std::pair<int32_t, Bytes>> expected = {
        {5, packet(0x200, 7, {3, 4, 5})},
        {5, packet(0x200, 8, {5, 6, 7, 8})},
        {5, packet(0x100, 3, {9})},
        {5, packet(0x100, 4, {}, 2)},
    };
    EXPECT_EQ(resent(), expected);
    // One literal check of the layout.
    EXPECT_EQ(expected[3].second, (Bytes{28, 0, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 2}));
}

TEST_F(LevelSyncTest, TheLastFormSetIsTheFormResent)
{
    // Parameter 1 goes from index to values and parameter 2 from values to index. Each must be
    // resent once, with nothing of the earlier form: the 13 is gone and the count is 0 in the
    // second packet.
    setIndex(0x10, 1, 4);
    setValues(0x10, 1, {11, 12});
    setValues(0x10, 2, {13});
    setIndex(0x10, 2, 6);
    connect("late-joiner");
    const std::vector<std::pair<int32_t, Bytes>> expected = {
        {5, packet(0x10, 1, {11, 12})},
        {5, Bytes{28, 0, 0x10, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}},
    };
    EXPECT_EQ(resent(), expected);
}

TEST_F(LevelSyncTest, CountsAboveFourAreCutAndANinthParameterIsRefused)
{
    const uint32_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    // The message goes straight to the level's children, not through the action, so the count of 7
    // reaches the helper itself.
    sendToChildren(mpLevel, kMsgSetLevelMeshShaderValues, uint32_t(0x30), int32_t(1), uint32_t(7),
                   static_cast<const uint32_t*>(seven));
    EXPECT_EQ(mpHelper->findMesh(0x30)->mSlots[0].mValueCount, 4u);
    // Parameter 1 already holds a slot; 2 to 8 take seven more, which makes the eight a mesh can
    // keep. Parameter 9 then finds no slot and is logged once.
    for (int32_t param = 2; param <= 8; ++param)
        setIndex(0x30, param, uint8_t(param));
    {
        Kiv::Testing::LogCapture log;
        setIndex(0x30, 9, 9);
        EXPECT_EQ(log.count(), 1u);
    }
    connect("late-joiner");
    const auto packets = resent();
    ASSERT_EQ(packets.size(), 8u);
    EXPECT_EQ(packets[0].second, packet(0x30, 1, {1, 2, 3, 4}));
    EXPECT_EQ(packets[7].second, packet(0x30, 8, {}, 8));
}

TEST_F(LevelSyncTest, NothingIsSentByAClientOrForAnUnknownPeer)
{
    setValues(0x40, 1, {1});
    connect("nobody");
    EXPECT_EQ(mSink.count(), 0u);
    // The stored parameter is still there, so the role alone keeps this connect silent.
    setServer(false);
    setClient(true);
    connect("late-joiner");
    EXPECT_EQ(mSink.count(), 0u);
    setClient(false);
    // Gone helpers leave the bus.
    setServer(true);
    // With the server role back and a known peer, a helper still subscribed would answer the next
    // connect.
    detachAndFree(mpHelper);
    mpHelper = nullptr;
    connect("late-joiner");
    EXPECT_EQ(mSink.count(), 0u);
}

} // namespace
