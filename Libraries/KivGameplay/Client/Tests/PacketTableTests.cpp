// The client's whole packet table: which ids it answers, with which sizes
// and roles; the world gate; and every handler fed packets of every length
// with random contents.
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Client/Camera/CameraRequests.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Common/Networking/NetworkPing.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// Short names for the router's role bits. They are masks, so ~kWorld accepts every role but the
// world one.
constexpr uint32_t kSession = PacketRouter::kRoleSession;
constexpr uint32_t kDebug = PacketRouter::kRoleDebug;
constexpr uint32_t kWorld = PacketRouter::kRoleWorld;

// One expected registration. The size counts the two id bytes, so a row of size 2, such as id 59,
// is a packet without contents.
struct Row {
    uint16_t id;
    uint32_t size;
    uint32_t role;
};

// Every packet a client answers: id, the size its sender writes (id
// included; the camera animation's fixed part) and the role.
const Row kTable[] = {
    {1, 56, kSession},  {2, 39, kSession},  {3, 51, kSession},  {4, 48, kWorld},    {6, 48, kSession},
    {8, 35, kWorld},    {9, 10, kWorld},    {10, 23, kWorld},   {11, 10, kWorld},   {12, 19, kWorld},
    {13, 25, kWorld},   {14, 30, kWorld},   {16, 22, kWorld},   {17, 16, kWorld},   {18, 26, kWorld},
    {19, 26, kWorld},   {20, 22, kWorld},   {21, 40, kWorld},   {22, 26, kWorld},   {23, 26, kWorld},
    {24, 21, kWorld},   {25, 10, kWorld},   {26, 18, kWorld},   {28, 28, kWorld},   {29, 6, kWorld},
    {31, 66, kWorld},   {32, 87, kWorld},   {33, 81, kWorld},   {34, 81, kWorld},   {35, 25, kWorld},
    {37, 142, kWorld},  {40, 40, kWorld},   {41, 27, kWorld},   {42, 16, kWorld},   {43, 26, kWorld},
    {44, 25, kWorld},   {45, 25, kWorld},   {46, 46, kWorld},   {47, 64, kWorld},   {48, 26, kWorld},
    {49, 22, kWorld},   {50, 28, kWorld},   {51, 30, kWorld},   {52, 43, kWorld},   {53, 18, kWorld},
    {54, 38, kWorld},   {55, 11, kWorld},   {56, 18, kWorld},   {57, 11, kWorld},   {58, 4, kWorld},
    {59, 2, kWorld},    {60, 2, kWorld},    {61, 10, kWorld},   {62, 10, kWorld},   {63, 21, kWorld},
    {64, 18, kWorld},   {65, 18, kWorld},   {66, 2, kWorld},    {67, 31, kWorld},   {68, 35, kWorld},
    {69, 31, kWorld},   {70, 31, kWorld},   {73, 27, kWorld},   {74, 31, kWorld},   {75, 27, kWorld},
    {76, 27, kWorld},   {79, 35, kWorld},   {80, 39, kWorld},   {81, 35, kWorld},   {82, 35, kWorld},
    {85, 11, kWorld},   {86, 15, kWorld},   {87, 11, kWorld},   {88, 11, kWorld},   {91, 12, kWorld},
    {92, 16, kWorld},   {93, 12, kWorld},   {94, 12, kWorld},   {97, 6, kSession},  {98, 16, kDebug},
    {99, 22, kDebug},   {100, 24, kDebug},  {101, 20, kDebug},  {102, 20, kDebug},  {103, 270, kDebug},
    {105, 23, kWorld},  {106, 22, kWorld},  {107, 13, kWorld},  {108, 11, kWorld},  {109, 39, kWorld},
    {110, 24, kWorld},  {111, 32, kWorld},  {112, 21, kWorld},
};

// The router is a process-wide singleton, so the fixture fills it for each test and empties it
// afterwards. The scene and connection are members: they are built before the constructor body
// registers handlers and destroyed after the destructor body has removed them.
class PacketTableTest : public ::testing::Test {
protected:
    PacketTableTest()
    {
        setClient(true);
        // Clears what earlier tests may have registered; leftovers would upset the exact count in
        // AnswersExactlyTheTablesPackets.
        PacketRouter::instance().unregisterAll();
        registerAllClientPackets();
    }
    ~PacketTableTest() override
    {
        // The gate test narrows the mask, and the singleton would carry that into later tests, so
        // every role is accepted again.
        PacketRouter::instance().setAcceptMask(~0u);
        PacketRouter::instance().unregisterAll();
    }

    // Sends one packet, id included, through the codec and into the router as if it had arrived on
    // the connection. A failed ASSERT here leaves only this helper, not the calling test.
    void receive(const std::vector<uint8_t>& bytes)
    {
        PacketRouter& router = PacketRouter::instance();
        // The encoded frame is longer than the packet, so 64 spare bytes are left for what the
        // codec adds; total receives the real length.
        std::vector<uint8_t> frame(bytes.size() + 64);
        uint32_t total = 0;
        ASSERT_TRUE(router.codec().encode(bytes.data(), uint32_t(bytes.size()), frame.data(), total));
        // The router must report the whole frame as consumed even when the packet is gated or has
        // a wrong length. Otherwise the remainder would be taken for the start of the next frame.
        EXPECT_EQ(router.receive(mConnection.id(), frame.data(), total), total);
    }

    Kiv::Testing::ActorScene mScene{{{"Walker", 0.5f, {}, {}, ""}}};
    Kiv::Testing::RecordingConnection mConnection;
};

TEST_F(PacketTableTest, AnswersExactlyTheTablesPackets)
{
    const auto registered = PacketRouter::instance().registrations();
    // Fatal on purpose: the loop below indexes both lists by the same i.
    ASSERT_EQ(registered.size(), std::size(kTable));
    // Rows are matched by position, and registrations come in ascending id order, so a new row has
    // to be inserted in kTable at its id's place.
    for (size_t i = 0; i < registered.size(); ++i) {
        SCOPED_TRACE(kTable[i].id);
        EXPECT_EQ(registered[i].mPacketId, kTable[i].id);
        EXPECT_EQ(registered[i].mSize, kTable[i].size);
        EXPECT_EQ(registered[i].mRoleMask, kTable[i].role);
        EXPECT_NE(registered[i].mpName, nullptr);
    }
    // These 19 ids are the gaps between 1 and 112; with the 93 rows of the table they cover the
    // range. An id that gains a handler moves from here to kTable.
    for (uint16_t id : {5, 7, 15, 27, 30, 36, 38, 39, 104, 71, 72, 77, 78, 83, 84, 89, 90, 95, 96})
        EXPECT_FALSE(PacketRouter::instance().isRegistered(id)) << id;
}

// The context is the test's int counter, and the value passed with the reply is ignored.
void countReply(void* context, uint32_t) { ++*static_cast<int*>(context); }

TEST_F(PacketTableTest, WorldPacketsWaitForTheWorldGate)
{
    PacketRouter& router = PacketRouter::instance();
    // Both packets have exactly their table size, so only the gate can stop them. Ids are
    // little-endian and below 256, so setting the first byte is enough.
    std::vector<uint8_t> zoom(21, 0);
    zoom[0] = 112;
    std::vector<uint8_t> ping(6, 0);
    ping[0] = 97;
    int replies = 0;
    NetworkPing::addRoundTripSubscriber(&countReply, &replies);
    // Requests are kept globally; taking them now makes the counts below start from zero.
    CameraRequests::takeAll();

    router.setAcceptMask(~kWorld);
    receive(zoom);
    receive(ping);
    EXPECT_EQ(CameraRequests::takeAll().size(), 0u); // consumed, not applied
    EXPECT_EQ(replies, 1);                            // session packets pass

    router.setAcceptMask(~0u);
    receive(zoom);
    receive(ping);
    // Exactly one request: the zoom sent while the gate was closed was dropped, not held back
    // until it opened.
    EXPECT_EQ(CameraRequests::takeAll().size(), 1u);
    EXPECT_EQ(replies, 2);
    // The subscription holds the address of a local, so it must be removed, with the same function
    // and context, before the test returns.
    NetworkPing::removeRoundTripSubscriber(&countReply, &replies);
}

TEST_F(PacketTableTest, EveryLengthWithRandomContentsIsHandledOrDropped)
{
    Kiv::Testing::LogCapture quiet;
    // A fixed seed makes a failure repeatable. One generator runs through the whole table, so
    // changing a row's size or place also changes the bytes that later rows receive.
    std::mt19937 random(20261217);
    for (const Row& row : kTable) {
        SCOPED_TRACE(row.id);
        // Starts at 2, the least that holds an id, and goes 8 past the full size. Id 97 with size
        // 6 is sent at lengths 2 to 14, so short, exact and overlong packets all occur.
        for (uint32_t length = 2; length <= row.size + 8; ++length) {
            std::vector<uint8_t> bytes(length);
            for (uint8_t& b : bytes)
                b = uint8_t(random());
            // Written after the random fill, which would otherwise overwrite the id and send the
            // packet to another handler.
            Kiv::Base::writeU16(bytes.data(), row.id);
            receive(bytes);
            // Steps the scene after each packet, so that state a handler accepted from random
            // contents is also put through an update, not just stored.
            mScene.advance(0.05f);
        }
    }
}

} // namespace
