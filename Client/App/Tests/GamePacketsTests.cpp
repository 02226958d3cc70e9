// The game packet table: what is registered, and how each packet's bytes
// come back as the action they carry (fields at their offsets, actors as
// unresolved world ids, halves widened, texts cut at their NUL), applied
// here and never sent on.
#include "Client/App/GamePackets.h"
#include "Common/Actions/GameActions.h"
#include "Common/Actions/PingPetActions.h"
#include "Common/Components/CCapturePoint.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivGameplay/Client/Networking/CameraPacketReceivers.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/RecordingPacketSink.h"

#include "KivGameplay/Common/Actions/ActionSetTeam.h"

#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Kiv::Solvane;
using Kiv::Gameplay::ActionQueue;
using Kiv::Gameplay::GameplayAction;
using Kiv::Gameplay::PacketRouter;

// One row per registered packet, compared field by field with what the router reports.
struct TableRow {
    uint16_t id;
    const char* name;
    // Bits matched against the router's accept mask. The two rows with 8 are the set-up packets
    // that pass while the world role is still closed. The rows with 16 wait for the sync.
    uint32_t mask;
    // Whole packet in bytes, including the two-byte id at its start, so a row of size 2 is an id
    // and nothing else.
    uint32_t size;
};

// Written from the game's packet table.
const TableRow kExpected[] = {
    {160, "PktGameModeCreate", 8, 14},          {162, "PktStartWorldSync", 8, 6},
    {163, "PktSetLocalPlayerTeam", 16, 3},      {164, "PktSetLoadout", 16, 121},
    {165, "PktInitElo", 16, 14},                {166, "PktTransform", 16, 10},
    {167, "PktCaptureCapturePoint", 16, 11},    {168, "PktSetCapturePointState", 16, 14},
    {169, "PktAnnounce", 16, 36},               {170, "PktCancelAnnouncement", 16, 2},
    {172, "PktUpdateMatchVisibility", 16, 3},   {173, "PktSetPlayerName", 16, 74},
    {174, "PktSetPlayerInfo", 16, 253},         {175, "PktSetPlayerInfoField", 16, 19},
    {176, "PktSetPlayerStatField", 16, 21},     {177, "PktGamePing", 16, 23},
    {179, "PktAwardAssist", 16, 10},            {180, "PktSetAbilityEnabled", 16, 7},
    {182, "PktHeroAccessoryCreate", 16, 30},    {183, "PktHUDTimer", 16, 7},
    {184, "PktEventScoreboard", 16, 5},         {185, "PktCloseHUDElement", 16, 11},
    {186, "PktHighlightHudElement", 16, 4},
    {187, "PktIncScoreValue", 16, 16},          {188, "PktControlMusic", 16, 40},
    {192, "PktAddConquestPoints", 16, 11},      {194, "PktNarrativeDialog", 16, 7},
    {195, "PktHUDRewards", 16, 6},              {197, "PktRewardObtained", 16, 10},
    {198, "PktSaveGameState", 16, 10},          {199, "PktClearPlayerStats", 16, 11},
    {200, "PktRewards", 16, 77},                {201, "PktBonusRewards", 16, 18},
    {202, "PktRequestRewards", 16, 11},         {203, "PktRerollRewards", 16, 12},
    {204, "PktSpendCoins", 16, 12},             {206, "PktDoubleSelectSuccessful", 16, 11},
    {207, "PktClaimReward", 16, 18},
    {208, "PktDisplayQueuedRewards", 16, 76},   {209, "PktHUDBossHealth", 16, 10},
    {210, "PktForceCloseStore", 16, 2},         {211, "PktPermaUpgradePurchased", 16, 14},
    {212, "PktArtifactPurchased", 16, 14},      {213, "PktChooseArtifact", 16, 18},
    {214, "PktChosenArtifact", 16, 14},
    {215, "PktSetSimulationSpeed", 16, 6},      {217, "PktSetArtifactInventory", 16, 170},
    {218, "PktNotifyBecomingHost", 16, 10},     {219, "PktNarrativeRewardDialog", 16, 6},
    {220, "PktNarrativePause", 16, 3},          {221, "PktGiveUpRun", 16, 10},
    {222, "PktMarkCurrencySeen", 16, 14},       {223, "PktMarkArtifactSeen", 16, 15},
    {224, "PktNotifyPlayerActivity", 16, 10},   {226, "PktIncPlayerStatField", 16, 63},
    {227, "PktInitializePet", 16, 18},          {228, "PktInitFlexHexChoice", 16, 18},
    {229, "PktFlexHexVoteUpdate", 16, 18},      {230, "PktFlexHexVoteResult", 16, 11},
    {232, "PktRequestArenaBiome", 16, 3},       {233, "PktArenaAnalyticsGameStart", 16, 6},
    {234, "PktArenaAnalyticsStageStart", 16, 78}, {235, "PktArenaAnalyticsGameEnd", 16, 39},
    {236, "PktArenaAnalyticsFlexHexOffered", 16, 202}, {237, "PktArenaAnalyticsFlexHexChosen", 16, 74},
};

// The gaps in the range 160 to 237. The 65 rows above and these 13 ids make up its 78 values, so
// an id that gains a handler has to move from here into the table.
const uint16_t kUnhandled[] = {161, 171, 178, 181, 189, 190, 191, 193, 196,
                               205, 216, 225, 231};

// Rows are compared by index, so the router has to list its registrations in ascending id order,
// as kExpected does.
TEST(GamePacketTable, RegistersTheTableAndNothingElse)
{
    PacketRouter router;
    registerGamePackets(router);
    registerGamePackets(router); // a second call changes nothing
    const std::vector<PacketRouter::Registration> got = router.registrations();
    // This has to be fatal: the loop runs over the router's list and indexes kExpected with the
    // same i, so a longer list would read past the end of the table.
    ASSERT_EQ(got.size(), std::size(kExpected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(kExpected[i].name);
        EXPECT_EQ(got[i].mPacketId, kExpected[i].id);
        EXPECT_STREQ(got[i].mpName, kExpected[i].name);
        EXPECT_EQ(got[i].mRoleMask, kExpected[i].mask);
        EXPECT_EQ(got[i].mSize, kExpected[i].size);
    }
    // The count above already excludes extras. This loop prints which unhandled id was registered.
    for (uint16_t id : kUnhandled)
        EXPECT_FALSE(router.isRegistered(id)) << id;
}

// A packet written field by field from its layout.
struct Bytes {
    // Exactly as long as the size given and zeroed first, so a field a case does not write arrives
    // as 0, an empty text or a null id.
    std::vector<uint8_t> data;
    // The id takes bytes 0 and 1, so the first field of a packet is at offset 2. The size must be
    // at least 2 for this write to fit.
    Bytes(uint16_t id, uint32_t size) : data(size, 0) { Kiv::Base::writeU16(data.data(), id); }
    // Offsets count from the start of the packet, id included. The writers check no bounds, so
    // offset plus width has to stay within the size passed to the constructor. Each returns the
    // packet itself so a case can be written as one chain.
    Bytes& u8(uint32_t at, uint8_t v) { data[at] = v; return *this; }
    Bytes& u16(uint32_t at, uint16_t v) { Kiv::Base::writeU16(&data[at], v); return *this; }
    Bytes& u32(uint32_t at, uint32_t v) { Kiv::Base::writeU32(&data[at], v); return *this; }
    Bytes& u64(uint32_t at, uint64_t v) { Kiv::Base::writeU64(&data[at], v); return *this; }
    // Copies the bit pattern, so infinities and NaN reach the handler exactly as the case gives
    // them.
    Bytes& f32(uint32_t at, float v) { return u32(at, std::bit_cast<uint32_t>(v)); }
    // Takes the raw 16 bits and not a float, so a case can pick encodings such as a subnormal or
    // infinity directly.
    Bytes& half(uint32_t at, uint16_t bits) { return u16(at, bits); }
    // The whole field filled with the text and no NUL when it is as long.
    Bytes& text(uint32_t at, const std::string& v) { std::memcpy(&data[at], v.data(), v.size()); return *this; }
};

// Every action applied, as the check of the case sees it.
class Recorder : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Called by the action queue for each applied action. The type is stored before the check
    // runs, so the index passed on is the action's zero-based place since mTypes was last cleared.
    void onApplied(const GameplayAction& action) override
    {
        mTypes.push_back(typeid(action).name());
        EXPECT_EQ(action.mbReplicate, 0) << "a received action is never sent on";
        // An empty check is allowed: the action is then only counted.
        if (mCheck)
            mCheck(action, mTypes.size() - 1);
    }
    // Type names in the order applied. A test clears the list before each delivery it wants to
    // count.
    std::vector<std::string> mTypes;
    // Stays set until it is replaced, so it also runs on the actions of later packets. A check
    // that captures locals by reference must not outlive them.
    std::function<void(const GameplayAction&, size_t)> mCheck;
};

// Turns a check for one action type into the untyped form the recorder calls. An action of another
// type fails with its real type name, and the typed check is not run on it. The index is ignored,
// so a case with several actions writes its own lambda.
template <class T>
std::function<void(const GameplayAction&, size_t)> expect(std::function<void(const T&)> check)
{
    return [check](const GameplayAction& action, size_t) {
        const T* typed = dynamic_cast<const T*>(&action);
        // A fatal assertion returns from this lambda only. The test goes on to its next case, and
        // the null pointer is never dereferenced.
        ASSERT_NE(typed, nullptr) << typeid(action).name();
        check(*typed);
    };
}

// Stands for an actor this machine does not have. No spawned actor may carry this id: the case
// "209 none" expects it to resolve to nothing, and the 206 and 208 cases expect their packets to
// be dropped because of it.
constexpr uint64_t kGuid = 0x0000abcdef012345ull;
constexpr uint64_t kGuid2 = 0x0000000000000777ull;

// A reference made from the world id (resolved by then when apply looked
// the actor up).
void expectGuid(const ActorRef& reference, uint64_t guid) { EXPECT_EQ(reference.guid(), guid); }

// One packet and what it should lead to.
struct ReceiveCase {
    const char* name;
    Bytes bytes;
    // Null for a packet that applies nothing.
    std::function<void(const GameplayAction&, size_t)> check;
    // How many actions the packet applies: one by default, three for 226, which bundles several
    // changes, and none where a handler gives up.
    size_t actions = 1;
};

// Gives every test a client world, its own router with the game's table, and a recorder and sink
// hooked into the process-wide slots. Packets go through the real framing, so a test covers the
// path from encoded bytes to applied action.
class GamePacketReceiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(mWorld.ready());
        ASSERT_NE(ActionQueue::instance(), nullptr);
        registerGamePackets(mRouter);
        // The queue keeps a plain pointer to a member of this fixture, so TearDown has to take it
        // back.
        ActionQueue::setDispatchObserver(&mRecorder);
        Kiv::Gameplay::setPacketSink(&mSink);
        // Read before any packet is delivered, as 215 changes the value for the whole process.
        mSimulationSpeed = Kiv::Solvane::getSimulationSpeed();
    }
    void TearDown() override
    {
        // Both hooks are cleared while the recorder and the sink still exist. Members are
        // destroyed in reverse order, which leaves mWorld for last, so anything its teardown
        // applied or sent would otherwise reach destroyed objects.
        ActionQueue::setDispatchObserver(nullptr);
        Kiv::Gameplay::setPacketSink(nullptr);
        // The simulation speed packet changes the process's speed; later tests expect it back.
        Kiv::Solvane::setSimulationSpeed(mSimulationSpeed);
    }
    // Frames the bytes and hands them to the router.
    void deliver(const std::vector<uint8_t>& packet)
    {
        // Sized for the worst case of the encoding. The length actually used comes back in total,
        // and only that much is handed to the router.
        std::vector<uint8_t> frame(mRouter.codec().maxEncodedSize(uint32_t(packet.size())));
        uint32_t total = 0;
        // Fatal only for this helper: the calling test continues, and its own count of actions
        // then shows that nothing arrived.
        ASSERT_TRUE(mRouter.codec().encode(packet.data(), uint32_t(packet.size()), frame.data(), total));
        // The router has to consume the whole frame even when it drops the packet inside, so this
        // also holds for the short, unknown and masked packets of the tests below.
        EXPECT_EQ(mRouter.receive(0, frame.data(), total), total);
        // Handlers put their actions on the queue. Applying them here means the recorder has seen
        // everything by the time deliver returns.
        ActionQueue::flush();
    }

    // What an online client does with the server's packets.
    Kiv::Solvane::Testing::SolvaneWorld mWorld{&Kiv::Solvane::Testing::setTestCapacities,
                                               Kiv::Solvane::GameRole::kClient};
    // Separate from PacketRouter::instance(). A handler that acts on the instance does not change
    // this one, which matters for the accept mask in the world sync test.
    PacketRouter mRouter;
    Recorder mRecorder;
    Kiv::Testing::RecordingPacketSink mSink;
    // The default is what TearDown restores when SetUp stops before it has read the real speed.
    double mSimulationSpeed = 1.0;
};

// All cases run in one world, one after another, so the effects of an earlier packet are still
// there for a later one. Values are chosen to differ between neighbouring fields, so that a read
// at the wrong offset shows up as a wrong value.
TEST_F(GamePacketReceiveTest, EachPacketRebuildsItsActionWithItsFields)
{
    // A live actor with the world id some handlers need.
    auto* live = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
    ASSERT_NE(live, nullptr);
    const uint64_t liveGuid = Kiv::Gameplay::getWorldId(live);
    // 0 is the id of an empty reference, so a live actor with id 0 could not be told apart from
    // none in the 209 cases.
    ASSERT_NE(liveGuid, 0u);
    // Fills a 32-byte text field to its last byte and leaves no NUL in it.
    const std::string full32(32, 'x');

    std::vector<ReceiveCase> cases;
    cases.push_back({"160", Bytes(160, 14).u64(2, kGuid).u32(10, 0x1234),
                     expect<ActionGameModeCreate>([](const ActionGameModeCreate& a) {
                         EXPECT_EQ(a.mLevelWorldId, kGuid);
                         EXPECT_EQ(a.mDefinitionId, 0x1234u);
                     })});
    // Laid out by field and not by slot: three 32-byte texts at 10, 42 and 74, three ids from 106,
    // three level bytes from 118. Slot 1 therefore takes its text at 42, its id at 110 and its
    // level at 119.
    cases.push_back({"164", Bytes(164, 121).u64(2, kGuid).text(10, "item-a").text(42, full32).u32(106, 11).u32(110, 12).u32(114, 13).u8(118, 1).u8(119, 2).u8(120, 3),
                     expect<ActionSetLoadout>([&](const ActionSetLoadout& a) {
                         expectGuid(a.mActor, kGuid);
                         EXPECT_EQ(a.mLoadout.mSlots[0].mItem.mItemId, "item-a");
                         // The field holds 32 characters without a NUL and 31 come back, so an
                         // unterminated text neither runs into the next slot's bytes nor is
                         // rejected.
                         EXPECT_EQ(a.mLoadout.mSlots[1].mItem.mItemId, std::string(31, 'x')) << "cut to the field";
                         EXPECT_EQ(a.mLoadout.mSlots[2].mItem.mItemId, "");
                         EXPECT_EQ(a.mLoadout.mSlots[2].mItem.mDefinitionSymbol, 13u);
                         EXPECT_EQ(a.mLoadout.mSlots[1].mItem.mLevel, 2);
                     })});
    cases.push_back({"165", Bytes(165, 14).u64(2, kGuid).f32(10, 1500.5f), expect<ActionInitElo>([](const ActionInitElo& a) {
                         expectGuid(a.mActor, kGuid);
                         EXPECT_EQ(a.mRating, 1500.5f);
                     })});
    cases.push_back({"166", Bytes(166, 10).u64(2, kGuid), expect<ActionTransform>([](const ActionTransform& a) { expectGuid(a.mActor, kGuid); })});
    // The byte 0xfe is read as signed, 254 - 256 = -2, while the 32-bit 0xffffffff stays unsigned.
    // From offset 23 on, the 32-bit fields lie at odd offsets, so they cannot be read through an
    // aligned pointer.
    cases.push_back({"169", Bytes(169, 36).u32(2, 0xa11u).u64(6, kGuid).u64(14, 0).u8(22, 0xfe).u32(23, 0xffffffffu).u32(27, 7).u32(31, 8).u8(35, 9),
                     expect<ActionAnnounce>([](const ActionAnnounce& a) {
                         EXPECT_EQ(a.mAnnouncementId, 0xa11u);
                         expectGuid(a.mActorA, kGuid);
                         EXPECT_EQ(a.mActorB.guid(), 0u);
                         EXPECT_EQ(a.mP, -2);
                         EXPECT_EQ(a.mQ, 0xffffffffu);
                         EXPECT_EQ(a.mR, 7u);
                         EXPECT_EQ(a.mS, 8u);
                         EXPECT_EQ(a.mT, 9);
                         // The packet has no field for a recipient, so the rebuilt action must
                         // leave it empty.
                         EXPECT_EQ(a.mRecipient.guid(), 0u);
                     })});
    // The packet is only its id, so the type of the action is all there is to check.
    cases.push_back({"170", Bytes(170, 2), expect<ActionCancelAnnouncement>([](const ActionCancelAnnouncement&) {})});
    cases.push_back({"172", Bytes(172, 3).u8(2, 4), expect<ActionUpdateMatchVisibility>([](const ActionUpdateMatchVisibility& a) { EXPECT_EQ(a.mVisibility, 4); })});
    cases.push_back({"173", Bytes(173, 74).u64(2, kGuid).text(10, "Kit#1234"), expect<ActionSetPlayerName>([](const ActionSetPlayerName& a) {
                         expectGuid(a.mActor, kGuid);
                         EXPECT_EQ(std::string(a.mName.str().c_str()), "Kit#1234");
                         // The case writes only an actor and a name. The flag is not among the
                         // bytes it sets, yet it must come out as 1.
                         EXPECT_EQ(a.mIdentityFlag, 1);
                     })});
    // Four texts of different widths with numbers between them: 64 bytes at 10, 37 at 74, 64 at
    // 111 and 64 at 189, which ends at 253. The 37 bytes have room for a 36-character id and its
    // NUL.
    cases.push_back({"174", Bytes(174, 253).u64(2, kGuid).text(10, "Name").text(74, "uuid").text(111, "second").u8(175, 1).u64(176, 0x1122334455ull).f32(184, 12.5f).u8(188, 3).text(189, "third"),
                     expect<ActionSetPlayerInfo>([](const ActionSetPlayerInfo& a) {
                         expectGuid(a.mActor, kGuid);
                         EXPECT_EQ(std::string(a.mName.str().c_str()), "Name");
                         EXPECT_EQ(a.mPeerId, "uuid");
                         EXPECT_EQ(a.mSecondId, "second");
                         EXPECT_EQ(a.mbIsHost, 1);
                         EXPECT_EQ(a.mDisconnectTime, 0x1122334455ull);
                         EXPECT_EQ(a.mJoinOffset, 12.5f);
                         EXPECT_EQ(a.mPlatformFamily, 3);
                         EXPECT_EQ(a.mPlatformUserId, "third");
                     })});
    // The kind byte at 10 pushes the key to 11 and the float to 15. The fields are packed with no
    // padding, and 15 + 4 gives the size of 19.
    cases.push_back({"175", Bytes(175, 19).u64(2, kGuid).u8(10, 3).u32(11, 99).f32(15, 2.5f), expect<ActionSetPlayerInfoField>([](const ActionSetPlayerInfoField& a) {
                         EXPECT_EQ(a.mKind, 3);
                         EXPECT_EQ(a.mKey, 99u);
                         EXPECT_EQ(a.mValue, 2.5f);
                     })});
    // 265 does not fit in one byte (256 + 9), so reading the attribute as a byte would give 9 and
    // fail.
    cases.push_back({"176", Bytes(176, 21).u64(2, kGuid).u16(10, 265).u8(12, 1).u32(13, 77).f32(17, 4.0f), expect<ActionSetPlayerStatField>([](const ActionSetPlayerStatField& a) {
                         EXPECT_EQ(a.mAttribute, 265u);
                         EXPECT_EQ(a.mScope, 1);
                         EXPECT_EQ(a.mKey, 77u);
                         EXPECT_EQ(a.mValue, 4.0f);
                     })});
    // Halves: 0x3c00 1.0, 0xc000 -2.0, 0x7bff the largest finite 65504.
    cases.push_back({"177", Bytes(177, 23).u64(2, kGuid).u8(10, 2).u8(11, 1).half(12, 0x3c00).half(14, 0xc000).half(16, 0x7bff).f32(18, 0.0f).u8(22, 1),
                     expect<ActionGamePing>([](const ActionGamePing& a) {
                         EXPECT_EQ(a.mKind, 2);
                         EXPECT_EQ(a.mTeam, 1);
                         EXPECT_EQ(a.mPosition.x, 1.0f);
                         EXPECT_EQ(a.mPosition.y, -2.0f);
                         EXPECT_EQ(a.mPosition.z, 65504.0f);
                         EXPECT_EQ(a.mLifetime, 8.0f) << "kind 2 lasts 8 s when the packet says 0";
                         EXPECT_EQ(a.mExtra, 1);
                     })});
    cases.push_back({"179", Bytes(179, 10).u64(2, kGuid), expect<ActionAwardAssist>([](const ActionAwardAssist& a) { expectGuid(a.mActor, kGuid); })});
    // The enabled byte is sent as 3 and has to arrive as 1: a nonzero byte becomes a plain flag.
    // That the slot index selects the ability is set on this side and is not a field of the
    // packet.
    cases.push_back({"180", Bytes(180, 7).u32(2, 2).u8(6, 3), expect<ActionSetAbilityEnabled>([](const ActionSetAbilityEnabled& a) {
                         EXPECT_EQ(a.mSlotIndex, 2u);
                         EXPECT_EQ(a.mbBySlot, 1);
                         EXPECT_EQ(a.mbEnabled, 1);
                         EXPECT_EQ(a.mTarget.guid(), 0u) << "built without a target";
                     })});
    // Two ids with different roles: the one at 2 stays a plain number in the action, and the one
    // at 10 becomes a reference to the owner. Swapping them would exchange kGuid2 and kGuid.
    cases.push_back({"182", Bytes(182, 30).u64(2, kGuid2).u64(10, kGuid).u32(18, 5).u32(22, 0xacce55u).u32(26, 0x100),
                     expect<ActionHeroAccessoryCreate>([](const ActionHeroAccessoryCreate& a) {
                         EXPECT_EQ(a.mWorldId, kGuid2);
                         expectGuid(a.mOwner, kGuid);
                         EXPECT_EQ(a.mSpawnValue, 5u);
                         EXPECT_EQ(a.mDefinitionId, 0xacce55u);
                         EXPECT_EQ(a.mInstanceGroup, 0x100u);
                     })});
    // Both flags share the byte at 6. The value 2 has bit 0 clear and bit 1 set, so the first flag
    // is 0 and the second is 1.
    cases.push_back({"183", Bytes(183, 7).u8(2, 1).u8(3, 2).half(4, 0x0001).u8(6, 2), expect<ActionHUDTimer>([](const ActionHUDTimer& a) {
                         EXPECT_EQ(a.mA, 1);
                         EXPECT_EQ(a.mB, 2);
                         EXPECT_EQ(a.mTime, std::ldexp(1.0f, -24)) << "the smallest subnormal, widened exactly";
                         EXPECT_EQ(a.mbFlag1, 0);
                         EXPECT_EQ(a.mbFlag2, 1);
                     })});
    // 0x7c00 is infinity as a half and has to stay infinity when widened. The flag byte is 1 here,
    // so only the first flag is set, the reverse of the 183 case.
    cases.push_back({"184", Bytes(184, 5).half(2, 0x7c00).u8(4, 1), expect<ActionEventScoreboard>([](const ActionEventScoreboard& a) {
                         EXPECT_TRUE(std::isinf(a.mValue));
                         EXPECT_EQ(a.mbFlag1, 1);
                         EXPECT_EQ(a.mbFlag2, 0);
                     })});
    cases.push_back({"185", Bytes(185, 11).u8(2, 36).u64(3, kGuid), expect<ActionCloseHUDElement>([](const ActionCloseHUDElement& a) {
                         EXPECT_EQ(a.mElementId, 36u);
                         expectGuid(a.mActor, kGuid);
                     })});
    cases.push_back({"186", Bytes(186, 4).u8(2, 0x7f).u8(3, 1), expect<ActionHighlightHudElement>([](const ActionHighlightHudElement& a) {
                         EXPECT_EQ(a.mElementId, 127u);
                         EXPECT_EQ(a.mbHighlight, 1);
                     })});
    // The change is a signed byte: 0xff means one point less, not 255 more.
    cases.push_back({"187", Bytes(187, 16).u64(2, kGuid).u32(10, 44).u8(14, 0xff).u8(15, 1), expect<ActionIncScoreValue>([](const ActionIncScoreValue& a) {
                         EXPECT_EQ(a.mScoreKey, 44u);
                         EXPECT_EQ(a.mChange, -1);
                         EXPECT_EQ(a.mbFlag, 1);
                     })});
    // The halves 0x3800 and 0x4000 are 0.5 and 2.0. The text fills bytes 7 to 38 completely, so
    // the signed byte at 39 also shows that cutting the text did not move the next field. 0x80 is
    // the lowest value that byte can hold, -128.
    cases.push_back({"188", Bytes(188, 40).u8(2, 3).half(3, 0x3800).half(5, 0x4000).text(7, full32).u8(39, 0x80), expect<ActionControlMusic>([](const ActionControlMusic& a) {
                         EXPECT_EQ(a.mCommand, 3);
                         EXPECT_EQ(a.mParameterA, 0.5f);
                         EXPECT_EQ(a.mParameterB, 2.0f);
                         EXPECT_EQ(a.mName, std::string(31, 'x'));
                         EXPECT_EQ(a.mParameter, -128);
                     })});
    cases.push_back({"192", Bytes(192, 11).u64(2, kGuid).u8(10, 0xfd), expect<ActionAddConquestPoints>([](const ActionAddConquestPoints& a) { EXPECT_EQ(a.mPoints, -3); })});
    // No peer is named in the packet, and the action must say so with -1, since 0 would be a valid
    // index.
    cases.push_back({"194", Bytes(194, 7).u32(2, 31).u8(6, 1), expect<ActionNarrativeDialog>([](const ActionNarrativeDialog& a) {
                         EXPECT_EQ(a.mDialogId, 31u);
                         EXPECT_EQ(a.mbSignalEnd, 1);
                         EXPECT_EQ(a.mExcludedPeer, -1);
                     })});
    cases.push_back({"195", Bytes(195, 6).u32(2, 6), expect<ActionHUDRewards>([](const ActionHUDRewards& a) { EXPECT_EQ(a.mValue, 6u); })});
    cases.push_back({"199", Bytes(199, 11).u64(2, kGuid).u8(10, 2), expect<ActionClearPlayerStats>([](const ActionClearPlayerStats& a) { EXPECT_EQ(a.mMode, 2); })});
    {
        // Three arrays of four 32-bit values start at 19, 35 and 51, followed by single bytes from
        // 67 on. The claimed bytes take 68 to 71, between the doubled slots at 67 and the lock and
        // level bytes at 72 to 76.
        Bytes rewards(200, 77);
        rewards.u64(2, kGuid).u64(10, 0x5eed).u8(18, 1).u8(67, 6).u8(72, 1).u8(73, 2).u8(74, 3).u8(75, 4).u8(76, 5);
        // Each array has its own hundred, so a wrong value tells which array was read. With i = 3,
        // offset 19 + 12 = 31 holds 103 and byte 71 holds 4; with i = 2, offset 51 + 8 = 59 holds
        // 302.
        for (uint32_t i = 0; i < 4; ++i)
            rewards.u32(19 + 4 * i, 100 + i).u32(35 + 4 * i, 200 + i).u32(51 + 4 * i, 300 + i).u8(68 + i, uint8_t(i + 1));
        cases.push_back({"200", rewards, expect<ActionRewards>([](const ActionRewards& a) {
                             EXPECT_EQ(a.mRollId, 0x5eedu);
                             EXPECT_EQ(a.mOfferMode, 1);
                             EXPECT_EQ(a.mRewards[3], 103u);
                             EXPECT_EQ(a.mPowerChoices[0], 200u);
                             EXPECT_EQ(a.mUpgradeChoices[2], 302u);
                             EXPECT_EQ(a.mClaimed[3], 4);
                             EXPECT_EQ(a.mDoubledSlots, 6);
                             EXPECT_EQ(a.mRewardsSlotLocked, 1);
                             EXPECT_EQ(a.mRewardsTwoLevels, 2);
                             EXPECT_EQ(a.mPowerChoicesSlotLocked, 3);
                             EXPECT_EQ(a.mTwoLevels, 4);
                             EXPECT_EQ(a.mUpgradeChoicesSlotLocked, 5);
                         })});
    }
    // Eight bytes from 10, alternating kind and amount. Even entries are unsigned, so 200 stays
    // 200; odd entries are signed, so 0xff becomes -1. One signedness for all eight would break
    // one of the two.
    cases.push_back({"201", Bytes(201, 18).u64(2, kGuid).u8(10, 200).u8(11, 0xff).u8(16, 3).u8(17, 0x7f), expect<ActionBonusRewards>([](const ActionBonusRewards& a) {
                         EXPECT_EQ(a.mCounts[0], 200) << "kinds are unsigned";
                         EXPECT_EQ(a.mCounts[1], -1) << "amounts are signed";
                         EXPECT_EQ(a.mCounts[6], 3);
                         EXPECT_EQ(a.mCounts[7], 127);
                     })});
    // Uses the live actor because this handler drops the packet when the id resolves to none.
    cases.push_back({"206", Bytes(206, 11).u64(2, liveGuid).u8(10, 2), expect<ActionDoubleSelectSuccessful>([&](const ActionDoubleSelectSuccessful& a) {
                         expectGuid(a.mActor, liveGuid);
                         EXPECT_EQ(a.mValue, 2);
                     })});
    {
        // Seven 32-bit values fill 10 to 37, then nineteen 16-bit counters fill 38 to 75.
        Bytes queued(208, 76);
        queued.u64(2, liveGuid);
        // Value i is 10 + i, so each expected number names its position: mRewardId is 14 and comes
        // from entry 4 at offset 26, mValue7 is 16 and comes from entry 6 at offset 34.
        for (uint32_t i = 0; i < 7; ++i)
            queued.u32(10 + 4 * i, 10 + i);
        // The last counter, i = 18, lies at 38 + 36 = 74 and holds 1018. It ends exactly at the
        // packet's 76 bytes.
        for (uint32_t i = 0; i < 19; ++i)
            queued.u16(38 + 2 * i, uint16_t(1000 + i));
        cases.push_back({"208", queued, expect<ActionDisplayQueuedRewards>([](const ActionDisplayQueuedRewards& a) {
                             EXPECT_EQ(a.mCeremonyValue, 10);
                             EXPECT_EQ(a.mArtifactA, 11u);
                             EXPECT_EQ(a.mArtifactC, 13u);
                             EXPECT_EQ(a.mRewardId, 14u);
                             EXPECT_EQ(a.mValue7, 16);
                             EXPECT_EQ(a.mCounters[0], 1000);
                             EXPECT_EQ(a.mCounters[18], 1018);
                         })});
    }
    // This handler looks the actor up at once. The pair of cases shows both results: a known id is
    // kept, and an unknown one still applies the action but with an empty reference, where most
    // other packets keep the id they were sent.
    cases.push_back({"209 live", Bytes(209, 10).u64(2, liveGuid), expect<ActionHUDBossHealth>([&](const ActionHUDBossHealth& a) { expectGuid(a.mBoss, liveGuid); })});
    cases.push_back({"209 none", Bytes(209, 10).u64(2, kGuid), expect<ActionHUDBossHealth>([](const ActionHUDBossHealth& a) { EXPECT_EQ(a.mBoss.guid(), 0u); })});
    cases.push_back({"210", Bytes(210, 2), expect<ActionForceCloseStore>([](const ActionForceCloseStore& a) { EXPECT_EQ(a.mRecipient.guid(), 0u); })});
    // The upgrade id is signed, so 0xfffffff0 arrives as -16. The artifact ids in the next cases
    // are unsigned.
    cases.push_back({"211", Bytes(211, 14).u64(2, kGuid).u32(10, 0xfffffff0u), expect<ActionPermaUpgradePurchased>([](const ActionPermaUpgradePurchased& a) { EXPECT_EQ(a.mUpgradeId, -16); })});
    cases.push_back({"212", Bytes(212, 14).u64(2, kGuid).u32(10, 0xa7u), expect<ActionArtifactPurchased>([](const ActionArtifactPurchased& a) { EXPECT_EQ(a.mArtifactId, 0xa7u); })});
    cases.push_back({"214", Bytes(214, 14).u64(2, kGuid).u32(10, 0xa8u), expect<ActionChosenArtifact>([](const ActionChosenArtifact& a) { EXPECT_EQ(a.mArtifactId, 0xa8u); })});
    // Applying this really changes the simulation speed of the process, and it stays at 0.25 for
    // the cases that follow until TearDown restores it.
    cases.push_back({"215", Bytes(215, 6).f32(2, 0.25f), expect<ActionSetSimulationSpeed>([](const ActionSetSimulationSpeed& a) { EXPECT_EQ(a.mSpeed, 0.25f); })});
    // Room for 32 entries: ids of four bytes from 10 and counts of one byte from 138, which ends
    // at 170. Written here are the pairs (5, 1), (0, 9), (6, 0) and (7, 2). The two middle ones
    // are incomplete and dropped, so the pair (7, 2) moves from place 3 to index 1.
    cases.push_back({"217", Bytes(217, 170).u64(2, kGuid).u32(10, 5).u8(138, 1).u32(14, 0).u8(139, 9).u32(18, 6).u8(140, 0).u32(22, 7).u8(141, 2),
                     expect<ActionSetArtifactInventory>([](const ActionSetArtifactInventory& a) {
                         // Fatal, because the lines below index the second entry.
                         ASSERT_EQ(a.mValues32.count(), 2) << "entries with a zero id or count are left out";
                         EXPECT_EQ(a.mValues32[0], 5u);
                         EXPECT_EQ(a.mValues32[1], 7u);
                         EXPECT_EQ(a.mValues8[1], 2);
                     })});
    cases.push_back({"218", Bytes(218, 10).u64(2, kGuid), expect<ActionNotifyBecomingHost>([](const ActionNotifyBecomingHost& a) { expectGuid(a.mActor, kGuid); })});
    cases.push_back({"219", Bytes(219, 6).u32(2, 12), expect<ActionNarrativeRewardDialog>([](const ActionNarrativeRewardDialog& a) { EXPECT_EQ(a.mDialogId, 12u); })});
    cases.push_back({"220", Bytes(220, 3).u8(2, 1), expect<ActionNarrativePause>([](const ActionNarrativePause& a) { EXPECT_EQ(a.mState, 1); })});
    // One packet carries three changes. The first two are complete 176 packets of 21 bytes, each
    // with its own id at 2 and 23; the third, from 44, has no id and takes 19 bytes. 2 + 21 + 21 +
    // 19 gives 63, and the actions have to be applied in that order.
    cases.push_back({"226",
                     Bytes(226, 63).u16(2, 176).u64(4, kGuid).u16(12, 1).u8(14, 0).u32(15, 3).f32(19, 10.0f).u16(23, 176).u64(25, kGuid).u16(33, 1).u8(35, 1).u32(36, 3).f32(40, 20.0f).u64(44, kGuid).u16(52, 1).u8(54, 2).u32(55, 3).f32(59, 1.5f),
                     [](const GameplayAction& action, size_t index) {
                         if (index < 2) {
                             auto* set = dynamic_cast<const ActionSetPlayerStatField*>(&action);
                             ASSERT_NE(set, nullptr);
                             // The packet gives scope 0 to the first change and scope 1 to the
                             // second, so the scope equals the place in the order.
                             EXPECT_EQ(set->mScope, index);
                             EXPECT_EQ(set->mValue, index == 0 ? 10.0f : 20.0f);
                             return;
                         }
                         auto* inc = dynamic_cast<const ActionIncPlayerStatField*>(&action);
                         ASSERT_NE(inc, nullptr);
                         EXPECT_EQ(inc->mAttribute, 1u);
                         EXPECT_EQ(inc->mMode, 2);
                         EXPECT_EQ(inc->mKey, 3u);
                         EXPECT_EQ(inc->mDelta, 1.5f);
                     },
                     3});
    cases.push_back({"227", Bytes(227, 18).u64(2, kGuid).u64(10, kGuid2), expect<ActionInitializePet>([](const ActionInitializePet& a) {
                         expectGuid(a.mActor, kGuid);
                         expectGuid(a.mActor2, kGuid2);
                     })});
    // The same four bytes of ones that stay 0xffffffff in an unsigned field are -1 here, as both
    // choice ids are signed. The actor id stays a plain number and is not turned into a reference.
    cases.push_back({"228", Bytes(228, 18).u64(2, kGuid).u32(10, 4).u32(14, 0xffffffffu), expect<ActionInitFlexHexChoice>([](const ActionInitFlexHexChoice& a) {
                         EXPECT_EQ(a.mChoiceActorId, kGuid);
                         EXPECT_EQ(a.mFlexId, 4);
                         EXPECT_EQ(a.mHexId, -1);
                     })});
    // No manager exists in this world, so both handlers give up before they queue anything. The
    // count of 0 is the whole check.
    cases.push_back({"229 without a manager", Bytes(229, 18).u64(2, kGuid).u64(10, kGuid2), nullptr, 0});
    cases.push_back({"230 without a manager", Bytes(230, 11).u64(2, kGuid), nullptr, 0});
    cases.push_back({"232", Bytes(232, 3).u8(2, 1), expect<ActionRequestArenaBiome>([](const ActionRequestArenaBiome& a) { EXPECT_EQ(a.mBiome, 1); })});
    cases.push_back({"233", Bytes(233, 6).u32(2, 77), expect<ActionArenaAnalyticsGameStart>([](const ActionArenaAnalyticsGameStart& a) { EXPECT_EQ(a.mChallengeId, 77u); })});
    // The room name takes the last 64 bytes, 14 to 77. Filled without a NUL, it keeps 63
    // characters, so the cut depends on the width of the field.
    cases.push_back({"234", Bytes(234, 78).u32(2, 1).u32(6, 2).u32(10, 3).text(14, std::string(64, 'r')), expect<ActionArenaAnalyticsStageStart>([](const ActionArenaAnalyticsStageStart& a) {
                         EXPECT_EQ(a.mStageIndex, 2u);
                         EXPECT_EQ(a.mPlayerLevel, 3u);
                         EXPECT_EQ(a.mRoomName, std::string(63, 'r'));
                     })});
    cases.push_back({"235", Bytes(235, 39).u32(2, 1).u8(6, 2).text(7, "success"), expect<ActionArenaAnalyticsGameEnd>([](const ActionArenaAnalyticsGameEnd& a) {
                         EXPECT_EQ(a.mPlayerCount, 2);
                         EXPECT_EQ(a.mResult, "success");
                     })});
    {
        // Six names of 32 bytes each: 10 + 6 * 32 = 202. Name 5 starts at 170.
        Bytes offered(236, 202);
        offered.u32(2, 1).u32(6, 2);
        for (uint32_t i = 0; i < 6; ++i)
            offered.text(10 + 32 * i, "name" + std::to_string(i));
        cases.push_back({"236", offered, expect<ActionArenaAnalyticsFlexHexOffered>([](const ActionArenaAnalyticsFlexHexOffered& a) {
                             EXPECT_EQ(a.mNames[0], "name0");
                             EXPECT_EQ(a.mNames[5], "name5");
                         })});
    }
    cases.push_back({"237", Bytes(237, 74).u32(2, 1).u32(6, 2).text(10, "flex").text(42, "hex"), expect<ActionArenaAnalyticsFlexHexChosen>([](const ActionArenaAnalyticsFlexHexChosen& a) {
                         EXPECT_EQ(a.mFlexName, "flex");
                         EXPECT_EQ(a.mHexName, "hex");
                     })});

    // The recorder is cleared and given its check before the delivery, since the actions are
    // applied inside deliver. Clearing also restarts the index at 0, which the 226 case relies on.
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        mRecorder.mTypes.clear();
        mRecorder.mCheck = c.check;
        deliver(c.bytes.data);
        // Needed beside the checks themselves: a dropped packet applies nothing, so its check
        // never runs and could not fail.
        EXPECT_EQ(mRecorder.mTypes.size(), c.actions);
    }
    EXPECT_EQ(mSink.count(), 0u) << "nothing is sent back";
}

// The parts of a ping event that the test looks at or may want to see in a debugger.
struct ShownPing {
    uint8_t kind;
    uint8_t team;
    float lifetime;
};
// Global because the bus calls a plain function that cannot capture the test. Its address also
// serves as the subscriber's identity when subscribing and unsubscribing.
std::vector<ShownPing> gShownPings;
void onShownPing(void*, Kiv::Gameplay::CActor*, uint8_t kind, uint8_t team, const Kiv::Math::Vector3*, float lifetime,
                 uint8_t)
{
    gShownPings.push_back({kind, team, lifetime});
}

// What a received packet ends in on this machine, for the table's edge rows
// the per-packet cases above do not show: who sees a ping, a ping kind
// without a default lifetime, and the boss bar closed by id 0.
TEST_F(GamePacketReceiveTest, EdgeRowsEndAsThePlayerSeesThem)
{
    auto* live = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
    ASSERT_NE(live, nullptr);
    const uint64_t liveGuid = Kiv::Gameplay::getWorldId(live);
    // Team 2 is this machine's own, which gives the team rows their meaning: 0, 255 and 2 are
    // shown, 3 is not.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerTeam(0, 2);
    Kiv::Base::gGameEventBus.subscribe(&gShownPings, kOnPing, &onShownPing);

    struct Case {
        const char* name;
        Bytes bytes;
        // Tenths of a second in an integer, which leaves -1 free as the mark for a ping that must
        // not appear. 25 stands for 2.5 s.
        int shownLifetimeTenths; // -1: not shown
    };
    // No row writes the duration at 18, so it is 0 and the default of the kind applies: 2.5 s for
    // kind 1, 8 s for kind 2 and 0 s for kind 5. A kind without a default is still shown.
    const Case pings[] = {
        {"team 255 is everyone's", Bytes(177, 23).u64(2, liveGuid).u8(10, 1).u8(11, 255), 25},
        {"team 0 is everyone's", Bytes(177, 23).u64(2, liveGuid).u8(10, 1).u8(11, 0), 25},
        {"this machine's team", Bytes(177, 23).u64(2, liveGuid).u8(10, 1).u8(11, 2), 25},
        {"another team", Bytes(177, 23).u64(2, liveGuid).u8(10, 1).u8(11, 3), -1},
        {"kind 2 without a duration lasts 8 s", Bytes(177, 23).u64(2, liveGuid).u8(10, 2).u8(11, 255), 80},
        {"kind 5 without a duration lasts 0 s", Bytes(177, 23).u64(2, liveGuid).u8(10, 5).u8(11, 255), 0},
    };
    for (const Case& c : pings) {
        SCOPED_TRACE(c.name);
        gShownPings.clear();
        deliver(c.bytes.data);
        // The ping action may still be applied for another team. What counts here is that no event
        // reaches the listener.
        if (c.shownLifetimeTenths < 0) {
            EXPECT_TRUE(gShownPings.empty());
            continue;
        }
        ASSERT_EQ(gShownPings.size(), 1u);
        EXPECT_FLOAT_EQ(gShownPings[0].lifetime * 10.0f, float(c.shownLifetimeTenths));
    }
    // The bus and the local player table are global, so both are put back before the part about
    // the boss bar.
    Kiv::Base::gGameEventBus.unsubscribeAll(&gShownPings);
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();

    mRecorder.mTypes.clear();
    // An id of 0 must not be treated as a bad packet: the action has to be applied with an empty
    // reference, as this is how the bar is closed.
    mRecorder.mCheck = expect<ActionHUDBossHealth>([](const ActionHUDBossHealth& a) {
        EXPECT_EQ(a.mBoss.guid(), 0u) << "id 0 closes the boss bar";
    });
    deliver(Bytes(209, 10).u64(2, 0).data);
    EXPECT_EQ(mRecorder.mTypes.size(), 1u);
}

// Where the level scripts run a player may only resume them (its dialog
// closed); a client takes its server's pause and resume alike.
TEST_F(GamePacketReceiveTest, OnTheServerAPlayerMayOnlyResumeTheNarrative)
{
    struct Case {
        const char* name;
        // Whether this machine acts as the server while the packet arrives.
        bool server;
        uint8_t state;
        bool applied;
    };
    const Case cases[] = {
        {"server, a player's resume", true, 0, true},
        {"server, a player's pause", true, 1, false},
        {"client, its server's pause", false, 1, true},
        {"client, its server's resume", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's world starts as a client, so the role is set for each row and put back to
        // client after the loop.
        Kiv::Gameplay::setServer(c.server);
        mRecorder.mTypes.clear();
        // Holds c by reference, which is valid because the packet is delivered in the same pass
        // and the next pass sets a new check.
        mRecorder.mCheck = expect<ActionNarrativePause>([&](const ActionNarrativePause& a) { EXPECT_EQ(a.mState, c.state); });
        // Created anew in each pass, so a refusal logged for an earlier row cannot count for this
        // one.
        Kiv::Testing::LogCapture log;
        deliver(Bytes(220, 3).u8(2, c.state).data);
        EXPECT_EQ(mRecorder.mTypes.size(), c.applied ? 1u : 0u);
        // The message has to appear exactly when the pause is refused: a refusal is not silent,
        // and an accepted packet logs none.
        EXPECT_EQ(log.contains("PktNarrativePause from peer"), !c.applied);
    }
    Kiv::Gameplay::setServer(false);
}

// The same actor is used before and after it gets a capture point, so the missing component is the
// only difference between the dropped 167 packet and the applied one.
TEST_F(GamePacketReceiveTest, HandlersThatNeedALiveActorDropThePacketWithoutOne)
{
    auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
    ASSERT_NE(actor, nullptr);
    const uint64_t guid = Kiv::Gameplay::getWorldId(actor);
    auto* team = Kiv::Gameplay::componentAs<Kiv::Gameplay::CTeam>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CTeam::sTypeIndex, nullptr));
    ASSERT_NE(team, nullptr);
    // Gives the capture a team 2 to find. The packets carry a team number, and the handler has to
    // turn it into this component.
    team->setTeam(2);

    struct Case {
        const char* name;
        Bytes bytes;
        size_t actions;
    };
    // Two rows name an id no actor has. The other two name a live actor that has no capture point
    // yet, with the existing team 2 in the 167 row, so the team cannot be the reason for the drop.
    const Case withoutCapturePoint[] = {
        {"206 unknown actor", Bytes(206, 11).u64(2, kGuid), 0},
        {"208 unknown actor", Bytes(208, 76).u64(2, kGuid), 0},
        {"167 no capture point", Bytes(167, 11).u64(2, guid).u8(10, 2), 0},
        {"168 no capture point", Bytes(168, 14).u64(2, guid), 0},
    };
    for (const Case& c : withoutCapturePoint) {
        SCOPED_TRACE(c.name);
        mRecorder.mTypes.clear();
        deliver(c.bytes.data);
        EXPECT_EQ(mRecorder.mTypes.size(), c.actions);
    }

    auto* capturePoint = Kiv::Gameplay::componentAs<CCapturePoint>(
        Kiv::Gameplay::createComponent(actor, CCapturePoint::sTypeIndex));
    ASSERT_NE(capturePoint, nullptr);
    mRecorder.mTypes.clear();
    // The capture point now exists, so only the unknown team number can stop this packet.
    deliver(Bytes(167, 11).u64(2, guid).u8(10, 9).data);
    EXPECT_TRUE(mRecorder.mTypes.empty()) << "no team 9";
    // The capture takes the point's actor over for the team on this machine.
    mRecorder.mCheck = [&](const GameplayAction& action, size_t) {
        if (const auto* a = dynamic_cast<const ActionCaptureCapturePoint*>(&action)) {
            EXPECT_EQ(a->mpCapturePoint, capturePoint);
            EXPECT_EQ(a->mpTeam, team);
        }
    };
    // The same bytes that were dropped above now apply two actions. The recorder sees the team
    // change of the actor first and the capture second, and the order is part of the check.
    deliver(Bytes(167, 11).u64(2, guid).u8(10, 2).data);
    EXPECT_EQ(mRecorder.mTypes, (std::vector<std::string>{typeid(Kiv::Gameplay::ActionSetTeam).name(),
                                                          typeid(ActionCaptureCapturePoint).name()}));
    // Shows the result on the actor itself and not only that an action went by.
    EXPECT_EQ(actor->mTeam, 2);
    mRecorder.mTypes.clear();
    // Team 255 is accepted here although no such team exists, unlike in a capture: the state
    // carries the number as it is and needs no team component.
    mRecorder.mCheck = expect<ActionSetCapturePointState>([&](const ActionSetCapturePointState& a) {
        EXPECT_EQ(a.mpCapturePoint, capturePoint);
        EXPECT_EQ(a.mTeam, 255);
        EXPECT_EQ(a.mProgress, 0.75f);
        EXPECT_EQ(a.mbActive, 1);
    });
    // The half at 11 is 0x3a00: exponent 14 - 15 = -1 and fraction 0.5, so 1.5 * 0.5 = 0.75.
    deliver(Bytes(168, 14).u64(2, guid).u8(10, 255).half(11, 0x3a00).u8(13, 1).data);
    EXPECT_EQ(mRecorder.mTypes.size(), 1u);
}

TEST_F(GamePacketReceiveTest, InfiniteOrNaNSpeedPacketsLeaveTheSpeedAsItWas)
{
    // An infinite speed would make the frame clock's whole milliseconds
    // overflow; NaN would stop game time for good.
    struct Case {
        const char* name;
        float sent;
        // The speed expected after the packet. 1.5 means the value set beforehand was kept, and
        // 0.0 means the simulation stopped.
        double speed;
    };
    const Case cases[] = {
        {"positive infinity", std::numeric_limits<float>::infinity(), 1.5},
        {"negative infinity stops as any negative speed", -std::numeric_limits<float>::infinity(), 0.0},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 1.5},
        {"a finite speed", 0.5f, 0.5},
        {"a negative speed stops", -2.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, to a value no row sends and no stop produces, so "unchanged"
        // cannot be confused with another result.
        Kiv::Solvane::setSimulationSpeed(1.5);
        deliver(Bytes(215, 6).f32(2, c.sent).data);
        // Exact comparison is fine because 0, 0.5 and 1.5 have exact values both as float and as
        // double.
        EXPECT_EQ(Kiv::Solvane::getSimulationSpeed(), c.speed);
        // The time scale has to follow the speed, including when a packet is ignored.
        EXPECT_EQ(Kiv::Solvane::getTimeScale(), c.speed);
    }
}

TEST_F(GamePacketReceiveTest, ShortAndUnknownPacketsAreDroppedUnread)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each packet is one byte shorter than registered, the smallest shortage there is. Rows of
    // size 2 are left out, since one byte has no room for the id that Bytes writes.
    for (const TableRow& row : kExpected)
        if (row.size > 2)
            cases.push_back({row.name, std::vector<uint8_t>(Bytes(row.id, row.size - 1).data)});
    // A gap inside the table's range; the next row is an id beyond its end.
    cases.push_back({"unregistered 189", Bytes(189, 11).data});
    cases.push_back({"unknown 240", Bytes(240, 16).data});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRecorder.mTypes.clear();
        deliver(c.bytes);
        EXPECT_TRUE(mRecorder.mTypes.empty());
    }
}

TEST_F(GamePacketReceiveTest, WorldPacketsWaitForTheWorldSync)
{
    auto* session = Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr);
    ASSERT_NE(session, nullptr);
    // Closes only the world role and leaves the others open, so the packets that set up the game
    // still get through.
    mRouter.setAcceptMask(~uint32_t(PacketRouter::kRoleWorld)); // a client that just connected
    // The sync's handler opens the instance's router; this one follows it.
    PacketRouter::instance().setAcceptMask(mRouter.acceptMask());

    // Compare the same packet after the sync: only the accept mask differs between the two
    // deliveries.
    deliver(Bytes(170, 2).data);
    EXPECT_TRUE(mRecorder.mTypes.empty()) << "a world packet before the sync";
    deliver(Bytes(160, 14).u32(10, 0).data);
    EXPECT_EQ(mRecorder.mTypes.size(), 1u) << "set-up packets pass";
    deliver(Bytes(162, 6).f32(2, 5.0f).data);
    // The sync is seen by its effect on the instance's router, where its handler opens the world
    // role.
    EXPECT_TRUE(PacketRouter::instance().acceptMask() & PacketRouter::kRoleWorld);
    // The tests deliver through mRouter, which the handler did not touch, so the opened mask is
    // copied over by hand.
    mRouter.setAcceptMask(PacketRouter::instance().acceptMask());
    // The instance outlives this test, so it is left accepting every role.
    PacketRouter::instance().setAcceptMask(~0u);
    deliver(Bytes(170, 2).data);
    // One action from 160 and one from this last packet. The world packet sent before the sync was
    // dropped and not kept for later, or there would be three.
    EXPECT_EQ(mRecorder.mTypes.size(), 2u);
}

// Every handler of the client's tables, the engine's and the game's, with a
// packet of exactly its registered size in memory of that size: the router
// hands over no more, and a field read past it would take the stale bytes of
// an earlier frame (the address checker stops the test instead). Each packet
// goes in as zeros, as all ones, and as a pattern naming a live actor.
TEST_F(GamePacketReceiveTest, EveryHandlerReadsOnlyItsRegisteredSize)
{
    auto* live = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CActor::sTypeIndex, nullptr));
    ASSERT_NE(live, nullptr);
    const uint64_t liveGuid = Kiv::Gameplay::getWorldId(live);
    PacketRouter& engine = PacketRouter::instance();
    // Starts the instance from an empty table, so the loop covers just the client packets
    // registered next. It is emptied again at the end because it is shared by the whole process.
    engine.unregisterAll();
    Kiv::Gameplay::registerClientPackets();
    Kiv::Gameplay::registerCameraPacketReceivers(engine);
    // Without this an empty table would let the test pass with no engine handler called.
    ASSERT_FALSE(engine.registrations().empty());
    struct Fill {
        uint8_t mByte;
        bool mbLiveActor; // the live actor's world id at offset 2
    };
    // All ones gives the largest unsigned values, -1 in signed fields, NaN in floats and texts
    // with no NUL. 0xA5 gives large but irregular values, together with an actor that exists, so
    // handlers get past their lookup and read the rest.
    const Fill fills[] = {{0x00, false}, {0xFF, false}, {0xA5, true}};
    for (PacketRouter* router : {&mRouter, &engine}) {
        for (const PacketRouter::Registration& row : router->registrations()) {
            SCOPED_TRACE(row.mpName);
            for (const Fill& fill : fills) {
                // Allocated at exactly the registered size, with no spare capacity behind it that
                // could hide a read past the end.
                std::unique_ptr<uint8_t[]> packet(new uint8_t[row.mSize]);
                std::memset(packet.get(), fill.mByte, row.mSize);
                // Written after the fill, which also covered the first two bytes.
                Kiv::Base::writeU16(packet.get(), row.mPacketId);
                // The id needs bytes 2 to 9, so smaller packets keep the plain pattern. Where a
                // packet has other fields at offset 2, these bytes are simply more arbitrary
                // input.
                if (fill.mbLiveActor && row.mSize >= 10)
                    Kiv::Base::writeU64(packet.get() + 2, liveGuid);
                // Calls the handler directly, past framing, accept mask and size check, so it
                // reads this very buffer and not a copy inside the router.
                router->handlerFor(row.mPacketId)(0, packet.get(), row.mSize);
                // Applies what the handler queued, so the odd values go through the actions too.
                // Nothing is compared here beyond the recorder's own check; the test passes if
                // every handler and action gets through.
                ActionQueue::flush();
            }
        }
    }
    engine.unregisterAll();
}

} // namespace
