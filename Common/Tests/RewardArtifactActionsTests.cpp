// The reward, artifact and store actions: what each applies, which events
// it raises where, the bytes of its packet and who receives it.
#include "Common/Tests/AppliedBuffs.h"
#include "Common/Actions/GameActions.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Artifacts.h"
#include "Common/Helpers/GameModeTable.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

namespace {

constexpr const char* kGuitar = "Buff_PermaUpgrade_Artifact_014_UntunedGuitar";
constexpr const char* kManhole = "Buff_PermaUpgrade_Artifact_001_ManholeCover";
constexpr const char* kLockBuff = "Buff_Lock_Artifact_Cabinet_For_Bearer";
constexpr const char* kOtherBuff = "Buff_Test_NotAnArtifact";
constexpr uint32_t kGuitarArtifact = 0x00a10014u;
constexpr uint32_t kManholeArtifact = 0x00a10001u;
// Players hold this artifact in the tests, but SetUp gives it no "Artifact" record, so there is no
// buff to look up for it.
constexpr uint32_t kDefinitionlessArtifact = 0x00a10099u;

// The two artifacts are the game's own definitions, which carry the
// equipped-artifact flag.
void buildPlainBuff(CBuff*) {}

// The lock buff's definition is the game's own (a plain marker).
Kiv::Gameplay::BuffDefinitionLink gOtherLink{kOtherBuff, &buildPlainBuff};

// Every action the queue applies, by kind.
class AppliedLog : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // Setting the observer replaces the one before it, and the destructor sets none. Two logs must
    // therefore not overlap: the inner one would silence the outer. Tests with several cases build
    // a new log in each pass.
    AppliedLog() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~AppliedLog() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // A copy would clear the observer when it is destroyed while the original is still in use.
    AppliedLog(const AppliedLog&) = delete;
    AppliedLog& operator=(const AppliedLog&) = delete;

    // Turns the action kinds the tests look at into text and drops the others. Statistics are
    // floats and print with six decimals, as in "set 301 1.000000". A cancel does not say which
    // buff it ends, so the tests can only count cancels. Actions started while another is being
    // applied come out before it, which is why a buff's own statistic precedes its "apply" line.
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (const auto* a = dynamic_cast<const ActionMarkArtifactSeen*>(&action))
            mLines.push_back("seen " + std::to_string(a->mArtifact));
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            mLines.push_back("apply " + std::to_string(a->mBuffHash));
        else if (dynamic_cast<const Kiv::Gameplay::ActionCancelBuff*>(&action))
            mLines.push_back("cancel");
        else if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionModifyBuffScriptInt*>(&action))
            mLines.push_back("script " + std::to_string(a->mVariableHash) + " " + std::to_string(a->mOperand));
        else if (const auto* a = dynamic_cast<const ActionSetPlayerStatField*>(&action))
            mLines.push_back("set " + std::to_string(a->mAttribute) + " " + std::to_string(a->mValue));
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            mLines.push_back("inc " + std::to_string(a->mAttribute) + " " + std::to_string(a->mDelta));
        else if (const auto* a = dynamic_cast<const ActionChosenArtifact*>(&action))
            mLines.push_back("chosen " + std::to_string(a->mArtifactId));
    }
    // Compares whole lines, so "seen 5" does not count "seen 51".
    size_t count(const std::string& line) const { return size_t(std::count(mLines.begin(), mLines.end(), line)); }

    std::vector<std::string> mLines;
};

// What the events of these actions were raised with.
struct Heard {
    std::vector<uint32_t> purchased;
    std::vector<uint32_t> chosen;
    std::vector<std::pair<CActor*, uint32_t>> requested;
    std::vector<std::vector<int32_t>> bonus;
    std::vector<CActor*> bonusActors;
    std::vector<uint32_t> doubleSelect;
    int closeStore = 0;
};

// The bus hands each callback the pointer given to subscribe, so these functions may only be
// subscribed with a Heard, which they cast back to.
void onPurchased(void* s, uint32_t id) { static_cast<Heard*>(s)->purchased.push_back(id); }
void onChosen(void* s, uint32_t id) { static_cast<Heard*>(s)->chosen.push_back(id); }
void onRequested(void* s, CActor* actor, uint32_t id) { static_cast<Heard*>(s)->requested.emplace_back(actor, id); }
void onBonus(void* s, CActor* actor, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
             int32_t h)
{
    // The two lists grow together: entry n of bonusActors belongs to entry n of bonus.
    static_cast<Heard*>(s)->bonusActors.push_back(actor);
    static_cast<Heard*>(s)->bonus.push_back({a, b, c, d, e, f, g, h});
}
void onDoubleSelect(void* s, uint32_t value) { static_cast<Heard*>(s)->doubleSelect.push_back(value); }
void onCloseStore(void* s) { ++static_cast<Heard*>(s)->closeStore; }

// Fixture for the actions: a server with one player who has a CPlayerInfo and a buff set, two
// artifacts with definitions, and mHeard listening to six events. The player is not marked as
// local, so a test that expects events raised on the player's own machine has to mark it first.
class RewardActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The roles are global state. The tests start as a server and switch to a client where
        // they need one.
        Kiv::Gameplay::setServer(true);
        Kiv::Gameplay::setClient(false);
        Kiv::Gameplay::foldBuffDefinitions();
        ASSERT_TRUE(Kiv::Testing::loadBuffDescriptors(
            {{kGuitar, 0, 9}, {kManhole, 0, 9}, {kLockBuff, 0, 9}, {kOtherBuff, 0, 9}}));
        // Only the guitar and the manhole cover get a record here, which is what makes
        // kDefinitionlessArtifact differ from them.
        Kiv::Testing::DesignImage image;
        addArtifact(image, kGuitarArtifact, kGuitar);
        addArtifact(image, kManholeArtifact, kManhole);
        ASSERT_TRUE(image.load());
        // Also fills mpInfo with the player's CPlayerInfo, which hold() and the list checks write
        // and read directly.
        mpPlayer = mWorld.addPlayer(&mpInfo);
        ASSERT_NE(mpInfo, nullptr);
        // give() and buffs() use the set without checking for it.
        Kiv::Gameplay::createComponent(mpPlayer, Kiv::Gameplay::CBuffSet::sTypeIndex);
        auto& bus = Kiv::Base::gGameEventBus;
        bus.subscribe(&mHeard, kOnArtifactPurchased, &onPurchased);
        bus.subscribe(&mHeard, kOnArtifactChosen, &onChosen);
        bus.subscribe(&mHeard, kOnArtifactChoiceRequested, &onRequested);
        bus.subscribe(&mHeard, kOnBonusRewards, &onBonus);
        bus.subscribe(&mHeard, kOnDoubleSelectSuccessful, &onDoubleSelect);
        bus.subscribe(&mHeard, kOnCloseHUDRewards, &onCloseStore);
    }
    void TearDown() override
    {
        // The bus is global and holds the address of mHeard, which is about to be destroyed with
        // the fixture.
        Kiv::Base::gGameEventBus.unsubscribeAll(&mHeard);
        Kiv::Gameplay::PeerInfoManager::removeAll();
        // The table, the current category and the server role are global too and would carry over
        // into the next test.
        GameModeTable::setCategories({});
        GameModeTable::setCurrentCategory(0);
        Kiv::Gameplay::setServer(false);
    }

    // Writes one artifact record into the image: it reserves the record, puts the buff name at its
    // offset and files the record under "Artifact" with the artifact's id as the key. That key is
    // how an artifact id leads to its buff.
    static void addArtifact(Kiv::Testing::DesignImage& image, uint32_t key, const char* buff)
    {
        const uint32_t at = image.record(ArtifactLayout::kSize);
        image.text(at + ArtifactLayout::kBuffName, buff);
        image.keyed(at, "Artifact", key);
    }
    // Ties a peer id to an actor by world id, so that packets for this actor have a receiver. The
    // tests expect that id in the packet's peer field.
    void addPeer(int32_t peerId, CActor* actor)
    {
        Kiv::Gameplay::PeerInfo peer;
        peer.mActor = Kiv::Gameplay::getWorldId(actor);
        ASSERT_TRUE(Kiv::Gameplay::PeerInfoManager::addPeer(peerId, peer));
    }
    // Inserts an artifact into the two parallel lists and keeps the ids in ascending order. With
    // {4, 12} held, adding 9 finds position 1, grows the list to {4, 12, 0}, moves 12 up and
    // writes 9: {4, 9, 12}. It inserts without looking for the same id, so use it only for an
    // artifact that is not held yet.
    void hold(uint32_t artifact, uint8_t count)
    {
        const uint32_t at = PlayerInfo::sortedPosition(mpInfo->mArtifactIds.data(), mpInfo->mArtifactIds.count(), artifact);
        mpInfo->mArtifactIds.add(0u);
        mpInfo->mArtifactCounts.add(uint8_t(0));
        // Runs from the end downwards so that each entry is copied before it is overwritten. For a
        // new last entry the loop does not run at all.
        for (uint32_t i = mpInfo->mArtifactIds.count() - 1; i > at; --i) {
            mpInfo->mArtifactIds[i] = mpInfo->mArtifactIds[i - 1];
            mpInfo->mArtifactCounts[i] = mpInfo->mArtifactCounts[i - 1];
        }
        mpInfo->mArtifactIds[at] = artifact;
        mpInfo->mArtifactCounts[at] = count;
    }
    std::vector<uint32_t> heldIds() const { return {mpInfo->mArtifactIds.begin(), mpInfo->mArtifactIds.end()}; }
    std::vector<uint8_t> heldCounts() const { return {mpInfo->mArtifactCounts.begin(), mpInfo->mArtifactCounts.end()}; }
    Kiv::Gameplay::CBuffSet* buffs() const { return Kiv::Gameplay::findChild<Kiv::Gameplay::CBuffSet>(mpPlayer); }
    // Applies a buff to the player through the action, then looks it up by the guid found in the
    // action after it ran. Callers check the result for null.
    CBuff* give(const char* name)
    {
        Kiv::Gameplay::ActionApplyBuff apply(mpPlayer, mpPlayer, hashFnv1a(name), 0, 0, 0, 0, -1.0f, 1, 0, 0, 0, 0, 0);
        apply.execute(false);
        return buffs()->findByNetId(apply.mBuffGuid);
    }
    uint64_t guid() const { return Kiv::Gameplay::getWorldId(mpPlayer); }

    Testing::DesignWorld mWorld;
    CActor* mpPlayer = nullptr;
    CPlayerInfo* mpInfo = nullptr;
    Heard mHeard;
    Kiv::Testing::RecordingPacketSink mSink;
};

// Builds an expected packet from pairs of offset and value; widths names the bytes of each field
// in the same order and needs an entry for each of them. Values are written low byte first: the
// artifact 0x00a10001 in four bytes becomes 01 00 a1 00. Bytes outside the fields stay zero.
std::vector<uint8_t> bytesOf(std::initializer_list<std::pair<uint32_t, uint64_t>> fields, uint32_t size,
                             std::initializer_list<uint32_t> widths)
{
    std::vector<uint8_t> bytes(size, 0);
    auto width = widths.begin();
    for (const auto& [at, value] : fields) {
        for (uint32_t i = 0; i < *width; ++i)
            bytes[at + i] = uint8_t(value >> (8 * i));
        ++width;
    }
    return bytes;
}

} // namespace

TEST_F(RewardActionsTest, BuyingArtifactsCountsThemAndMarksOnlyTheFirstCopySeen)
{
    AppliedLog log;
    // Five purchases in mixed order, with the manhole cover bought twice, so insertion at several
    // positions and the counting of a second copy are checked together.
    for (uint32_t artifact : {kManholeArtifact, 0x7fffffffu, kManholeArtifact, 0x00000005u, 0xffffff00u})
        ActionArtifactPurchased(mpPlayer, artifact).execute(false);
    // The ids are ordered as unsigned numbers: 0xffffff00 comes last, where a signed comparison
    // would put it first as a negative one.
    EXPECT_EQ(heldIds(), (std::vector<uint32_t>{0x5u, kManholeArtifact, 0x7fffffffu, 0xffffff00u}));
    // The counts stand in the order of the ids, so the 2 belongs to the manhole cover at index 1.
    EXPECT_EQ(heldCounts(), (std::vector<uint8_t>{1, 2, 1, 1}));
    EXPECT_EQ(log.count("seen " + std::to_string(kManholeArtifact)), 1u);
    EXPECT_EQ(log.count("seen 5"), 1u);
    // Unlike the held ids, the events keep the order of purchase and include the second copy.
    EXPECT_EQ(mHeard.purchased,
              (std::vector<uint32_t>{kManholeArtifact, 0x7fffffffu, kManholeArtifact, 0x5u, 0xffffff00u}));
    // Broadcast, id then the player then the artifact.
    std::vector<std::vector<uint8_t>> purchases;
    for (const auto& packet : mSink.packets())
        if (packet.name == "PktArtifactPurchased") {
            EXPECT_EQ(packet.peer, -1);
            purchases.push_back(packet.bytes);
        }
    ASSERT_EQ(purchases.size(), 5u);
    // Fourteen bytes: two for the packet id, eight for the player's guid and four for the
    // artifact.
    EXPECT_EQ(purchases[0], bytesOf({{0, 212}, {2, guid()}, {10, kManholeArtifact}}, 14, {2, 8, 4}));
    // A count stays at 255 once there.
    mpInfo->mArtifactCounts[1] = 255;
    ActionArtifactPurchased(mpPlayer, kManholeArtifact).execute(false);
    EXPECT_EQ(mpInfo->mArtifactCounts[1], 255);
    // Without a CPlayerInfo: nothing, not even the event.
    CActor* stranger = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    // Remembered before the two calls below, which try an actor without a CPlayerInfo and a
    // reference that names no actor.
    const size_t heard = mHeard.purchased.size();
    ActionArtifactPurchased(stranger, kManholeArtifact).execute(false);
    ActionArtifactPurchased(ActorRef::fromGuid(0), kManholeArtifact).execute(false);
    EXPECT_EQ(mHeard.purchased.size(), heard);
}

TEST_F(RewardActionsTest, ChoosingAnArtifactOnTheServer)
{
    struct Case {
        const char* name;
        uint32_t artifact;
        bool server;
        bool peer;
        // The exact order counts, as the whole log is compared with it.
        std::vector<std::string> applied; // the actions that follow the choice
        std::optional<uint32_t> sent;     // the artifact in "PktChosenArtifact"
        const char* equipped;             // the equipped buff afterwards
    };
    const std::string guitar = std::to_string(hashFnv1a(kGuitar));
    const std::string manhole = std::to_string(hashFnv1a(kManhole));
    // Each accepted choice starts with two cancels, one for each equipped artifact; the buff that
    // is no artifact is left alone. The script value 77 of the request is written for the guitar
    // only: the cover's single script line holds its own counter. A refused choice logs nothing,
    // not even a cancel, so the artifact worn before it stays on.
    const Case cases[] = {
        {"unequip", 0, true, true, {"cancel", "cancel", "chosen 0"}, 0u, nullptr},
        {"unequip, peer unknown", 0, true, false, {"cancel", "cancel", "chosen 0"}, {}, nullptr},
        {"a held special artifact",
         kGuitarArtifact,
         true,
         true,
         // The guitar sets its "equipped" statistic while it is applied.
         {"cancel", "cancel", "set 301 1.000000", "apply " + guitar, "script " + std::to_string(0x1263f12du) + " 77",
          "chosen " + std::to_string(kGuitarArtifact)},
         kGuitarArtifact,
         kGuitar},
        {"a held artifact",
         kManholeArtifact,
         true,
         true,
         // The cover's own counter is set while it is applied.
         {"cancel", "cancel", "script " + std::to_string(0x1263f12du) + " 1", "apply " + manhole,
          "chosen " + std::to_string(kManholeArtifact)},
         kManholeArtifact,
         kManhole},
        {"an artifact not held", 0x00a10002u, true, true, {}, {}, kManhole},
        {"a held artifact without a definition", kDefinitionlessArtifact, true, true, {}, {}, kManhole},
        {"on a client", kGuitarArtifact, false, true, {}, {}, kManhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::PeerInfoManager::removeAll();
        if (c.peer)
            addPeer(7, mpPlayer);
        Kiv::Gameplay::setServer(c.server);
        // The guitar's count of 3 is checked again further down, where it has to turn up as the
        // second integer parameter of the buff.
        hold(kGuitarArtifact, 3);
        hold(kManholeArtifact, 1);
        hold(kDefinitionlessArtifact, 1);
        // Two equipped artifacts and a buff that is none.
        ASSERT_NE(give(kManhole), nullptr);
        ASSERT_NE(give(kOtherBuff), nullptr);
        ASSERT_NE(give(kGuitar), nullptr);
        // The sink, the events and the log are started afresh after the buffs were given, so that
        // only what the choice itself does is recorded.
        mSink.clear();
        // Assigned in place, so the address the bus was given at SetUp still leads to this object.
        mHeard = Heard();
        AppliedLog log;
        ActionChooseArtifact(mpPlayer, c.artifact, 77).execute(false);
        EXPECT_EQ(log.mLines, c.applied);
        // The request event is raised in every case, including the refused ones and the one on a
        // client.
        ASSERT_EQ(mHeard.requested.size(), 1u);
        EXPECT_EQ(mHeard.requested[0], std::make_pair(mpPlayer, c.artifact));
        std::vector<uint8_t> chosen;
        for (const auto& packet : mSink.packets())
            if (packet.name == "PktChosenArtifact") {
                EXPECT_EQ(packet.peer, 7);
                chosen = packet.bytes;
            }
        // The player is remote: the choice is shown on its own machine only.
        EXPECT_TRUE(mHeard.chosen.empty());
        if (c.sent) {
            // Packet 214 carries the player and the artifact now worn. An unequip sends it as
            // well, with the artifact 0.
            EXPECT_EQ(chosen, bytesOf({{0, 214}, {2, guid()}, {10, *c.sent}}, 14, {2, 8, 4}));
        } else {
            EXPECT_TRUE(chosen.empty());
        }
        // The refused cases expect the manhole cover because it was given before the guitar and is
        // the first artifact buff found.
        const CBuff* equipped = equippedArtifactBuff(mpPlayer);
        if (c.equipped) {
            ASSERT_NE(equipped, nullptr);
            // A client changes nothing: the first equipped buff is still there.
            EXPECT_EQ(Kiv::Gameplay::getSlotTag(equipped), hashFnv1a(c.equipped));
        } else {
            EXPECT_EQ(equipped, nullptr);
        }
        // The pointer may be used here without another check: the guitar's server case names an
        // equipped buff, so the null check above has already passed.
        if (c.artifact == kGuitarArtifact && c.server) {
            // The artifact and the count held travel as the buff's values.
            EXPECT_EQ(equipped->getIntParam1(), int32_t(kGuitarArtifact));
            EXPECT_EQ(equipped->getIntParam2(), 3);
            // The variable is returned as an untyped pointer and is read as the 32-bit integer
            // that the script action wrote.
            const void* script = equipped->mVariables.find(0x1263f12du, false);
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(*static_cast<const int32_t*>(script), 77);
        }
        // A client's choice goes to the server; the server carries its
        // own out and sends no request.
        size_t requests = 0;
        // The request of a client is packet 213. It has the fields of 214 and, from offset 14, the
        // script value 77 in four more bytes.
        for (const auto& packet : mSink.packets()) {
            if (packet.name != "PktChooseArtifact")
                continue;
            ++requests;
            EXPECT_EQ(packet.bytes,
                      bytesOf({{0, 213}, {2, guid()}, {10, c.artifact}, {14, 77}}, 18, {2, 8, 4, 4}));
        }
        EXPECT_EQ(requests, c.server ? 0u : 1u);
        // Clean up for the next case.
        for (CBuff* buff : buffs()->listBuffs())
            buff->end();
        // hold() does not look for an id that is already there, so leaving the lists filled would
        // give the next case each artifact twice. Ids and counts are cleared together because they
        // are read by the same index.
        mpInfo->mArtifactIds.clear();
        mpInfo->mArtifactCounts.clear();
    }
}

TEST_F(RewardActionsTest, CabinetLocksOnceInCategoryFour)
{
    struct Case {
        const char* name;
        int32_t category;
        bool equipped;
        float before; // the run attribute before
        std::vector<std::string> applied;
    };
    // Asks for the statistic by the buff's hash, the same call that prepares the run statistics in
    // the loop, so the expected text follows the table when it changes.
    const std::string manholeAttribute = std::to_string(PlayerStats::attributeForArtifact(hashFnv1a(kManhole)));
    const std::string lock = "apply " + std::to_string(hashFnv1a(kLockBuff));
    // The second case shows that the statistic is written again even when it already holds 1,
    // while the lock buff is applied only when it was 0 before. With another category or nothing
    // equipped neither happens.
    const Case cases[] = {
        {"first lock", 4, true, 0.0f, {"set " + manholeAttribute + " 1.000000", lock}},
        {"already recorded", 4, true, 1.0f, {"set " + manholeAttribute + " 1.000000"}},
        {"another category", 3, true, 0.0f, {}},
        {"nothing equipped", 4, false, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModeTable::setCurrentCategory(c.category);
        // The artifact is given before the log exists, so the actions this causes do not appear in
        // the compared lines.
        CBuff* artifact = c.equipped ? give(kManhole) : nullptr;
        mpInfo->mRunStats = AttributeSet();
        mpInfo->mRunStats.setValue(PlayerStats::attributeForArtifact(hashFnv1a(kManhole)), 0, c.before);
        AppliedLog log;
        ActionLockArtifactCabinet(mpPlayer).execute(false);
        EXPECT_EQ(log.mLines, c.applied);
        // The lock is expected exactly where two actions are listed. A new case with two actions
        // but no lock would need a field of its own.
        EXPECT_EQ(buffs()->hasBuff(hashFnv1a(kLockBuff)), c.applied.size() == 2);
        for (CBuff* buff : buffs()->listBuffs())
            buff->end();
        (void)artifact;
    }
    // The level's entry of the game-mode table wins over the current category.
    GameModeTable::setCategories({1, 4});
    // With the table {1, 4} the level's entry counts from 0: entry 1 picks category 4. Before a
    // level exists, and with entry 2, which is past the end, the current category decides; it is 0
    // here, so the answer is false.
    GameModeTable::setCurrentCategory(0);
    EXPECT_FALSE(isLevelModeCategory4());
    mWorld.addLevel();
    mWorld.setLevelInt(GameModeTable::kLevelModeEntryVariable, 1);
    EXPECT_TRUE(isLevelModeCategory4());
    mWorld.setLevelInt(GameModeTable::kLevelModeEntryVariable, 2); // outside the table
    EXPECT_FALSE(isLevelModeCategory4());
}

TEST_F(RewardActionsTest, BonusRewardsTravelAsInterleavedPairsToTheRecipientOnly)
{
    ActionBonusRewards bonus(mpPlayer);
    // The counts include negative values and 300, which does not fit into a byte, to show the
    // difference between the event and the packet.
    const int32_t counts[] = {1, -3, 2, 5, 300, 200, 255, -128};
    std::copy(std::begin(counts), std::end(counts), bonus.mCounts);

    // The recipient is not this machine's player: nothing raised, and no
    // peer is known: nothing sent.
    bonus.execute(false);
    EXPECT_TRUE(mHeard.bonus.empty());
    EXPECT_EQ(mSink.count(), 0u);

    addPeer(4, mpPlayer);
    // With the local-player flag set the event is raised here, and with the peer known the packet
    // is sent too: the two are decided separately.
    Kiv::Gameplay::changeWorldFlags(mpPlayer, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    bonus.execute(false);
    ASSERT_EQ(mHeard.bonus.size(), 1u);
    // The event on this machine gets the full integers, so 300 arrives as 300.
    EXPECT_EQ(mHeard.bonus[0], std::vector<int32_t>(std::begin(counts), std::end(counts)));
    EXPECT_EQ(mHeard.bonusActors[0], mpPlayer);
    ASSERT_EQ(mSink.count(), 1u);
    const Kiv::Testing::SentPacket sent = mSink.packets()[0];
    EXPECT_EQ(sent.peer, 4);
    // Eighteen bytes: the id 201, the guid in eight bytes with its top two expected to be zero,
    // then the low byte of each count. So -3 travels as 0xfd, 300 (0x12c) as 0x2c, which is 44,
    // and -128 as 0x80.
    const std::vector<uint8_t> expected = {201, 0, uint8_t(guid()), uint8_t(guid() >> 8), uint8_t(guid() >> 16),
                                           uint8_t(guid() >> 24), uint8_t(guid() >> 32), uint8_t(guid() >> 40), 0, 0,
                                           1, 0xfd, 2, 5, 0x2c, 0xc8, 0xff, 0x80};
    EXPECT_EQ(sent.bytes, expected);

    // A reference that resolves to nothing does not hold the event back.
    ActionBonusRewards lost(ActorRef::fromGuid(0x00001234ull));
    lost.mCounts[1] = 9;
    lost.execute(false);
    ASSERT_EQ(mHeard.bonus.size(), 2u);
    // A handler of this event has to accept a null actor, since the event is raised even when its
    // recipient cannot be found.
    EXPECT_EQ(mHeard.bonusActors[1], nullptr);
    EXPECT_EQ(mHeard.bonus[1][1], 9);
}

TEST_F(RewardActionsTest, DoubleSelectHudRewardsAndStoreClose)
{
    // 206: raised where the actor is controlled, broadcast while it resolves.
    ActionDoubleSelectSuccessful(mpPlayer, 2).execute(false);
    // The value 2 was sent but not raised, as the player holds no local slot yet.
    EXPECT_TRUE(mHeard.doubleSelect.empty());
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(mpPlayer, 0, 0);
    ActionDoubleSelectSuccessful(mpPlayer, 3).execute(false);
    EXPECT_EQ(mHeard.doubleSelect, std::vector<uint32_t>{3});
    ActionDoubleSelectSuccessful(ActorRef::fromGuid(0), 4).execute(false);
    std::vector<std::vector<uint8_t>> doubles;
    for (const auto& packet : mSink.packets())
        if (packet.name == "PktDoubleSelectSuccessful")
            doubles.push_back(packet.bytes);
    // Two packets for three actions: the values 2 and 3 went out, and the 4 did not because its
    // actor reference names nothing.
    ASSERT_EQ(doubles.size(), 2u);
    // The value takes a single byte at offset 10, which makes the packet eleven bytes long.
    EXPECT_EQ(doubles[1], bytesOf({{0, 206}, {2, guid()}, {10, 3}}, 11, {2, 8, 1}));

    // 195: carries its value, applies nothing; to the recipient's peer.
    mSink.clear();
    addPeer(5, mpPlayer);
    ActionHUDRewards(0xa1b2c3d4u, mpPlayer).execute(false);
    // Without a recipient the packet goes to -1, so to everybody. The recipient picks the peer and
    // does not travel: the six bytes hold only the id and the value.
    ActionHUDRewards(0x01020304u).execute(false);
    ASSERT_EQ(mSink.count(), 2u);
    EXPECT_EQ(mSink.packets()[0].peer, 5);
    EXPECT_EQ(mSink.packets()[0].bytes, bytesOf({{0, 195}, {2, 0xa1b2c3d4u}}, 6, {2, 4}));
    EXPECT_EQ(mSink.packets()[1].peer, -1);

    // 210: sent by the server only, to the recipient's peer; the HUD's close
    // event is raised on the recipient's machine (or with no recipient).
    mSink.clear();
    ActionForceCloseStore(mpPlayer).execute(false);
    // The player holds local slot 0 since the double select above, yet the close event stays away:
    // this action goes by the local-player flag, which is set only further down.
    EXPECT_EQ(mHeard.closeStore, 0);
    Kiv::Gameplay::setServer(false);
    // On a client without a recipient the event is raised but no packet is added, so the sink
    // still holds the server's one.
    ActionForceCloseStore().execute(false);
    EXPECT_EQ(mHeard.closeStore, 1);
    ASSERT_EQ(mSink.count(), 1u);
    EXPECT_EQ(mSink.packets()[0].peer, 5);
    EXPECT_EQ(mSink.packets()[0].bytes, (std::vector<uint8_t>{210, 0}));

    // 214 on the recipient's machine.
    Kiv::Gameplay::changeWorldFlags(mpPlayer, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    // With the flag set, both the choice and the close of the store reach this machine's
    // listeners, and the close count goes from 1 to 2.
    ActionChosenArtifact(mpPlayer, 0x1234u).execute(true);
    ActionForceCloseStore(mpPlayer).execute(true);
    EXPECT_EQ(mHeard.chosen, std::vector<uint32_t>{0x1234u});
    EXPECT_EQ(mHeard.closeStore, 2);
    // TearDown does not empty the local player slots, so the test that fills one clears them
    // itself.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

namespace {

struct CeremonySeen {
    std::vector<RewardCeremonyRecord> records;
};
// Copies the record, because the callback is only handed a pointer and the tests read the values
// after the event is over.
void onCeremony(void* s, const RewardCeremonyRecord* record) { static_cast<CeremonySeen*>(s)->records.push_back(*record); }

} // namespace

TEST_F(RewardActionsTest, CeremonyOnTheServerDrainsTheQueuesIntoCounters)
{
    addPeer(3, mpPlayer);
    hold(9, 1);
    // Of these ids 9 is already held, so 5 and 12 are the candidates and 12 is the one picked. The
    // 5 is dropped with the rest of the queue and does not reach the held ids.
    mpInfo->mQueuedIdsA = {5, 9, 12};
    mpInfo->mQueuedIdsB = {100, 200};
    // setQueuedAmount changes an entry that exists and returns false for a kind the list does not
    // have, which is then appended. The amount 9 of kind 7 appears neither in the actions nor in
    // the counters.
    for (auto [kind, amount] : {std::pair{3, 5}, {4, 2}, {13, 0}, {7, 9}})
        if (!PlayerInfo::setQueuedAmount(mpInfo->mQueuedCurrencies, uint32_t(kind), amount))
            mpInfo->mQueuedCurrencies.add(QueuedAmount{uint32_t(kind), amount}); // a kind the ceremony ignores
    // The amount 70000 is chosen because it is larger than a 16-bit counter can hold. The 7 of
    // kind 15 leaves no trace in the results.
    for (auto [kind, amount] : {std::pair{9, 4}, {2, 3}, {14, 0}, {15, 7}, {18, 70000}})
        if (!PlayerInfo::setQueuedAmount(mpInfo->mQueuedMaterials, uint32_t(kind), amount))
            mpInfo->mQueuedMaterials.add(QueuedAmount{uint32_t(kind), amount}); // a kind the ceremony ignores
    CeremonySeen seen;
    Kiv::Base::gGameEventBus.subscribe(&seen, kOnPlayRewardCeremony, &onCeremony);
    AppliedLog log;
    ActionDisplayQueuedRewards ceremony(mpPlayer);
    ceremony.mCeremonyValue = 77;
    ceremony.mArtifactB = 0x33;
    ceremony.mArtifactC = 9;
    ceremony.execute(false);
    // The list seen is a local of this test, so it must leave the bus before the function ends.
    Kiv::Base::gGameEventBus.unsubscribeAll(&seen);

    // Buffs for the currencies come first, then the materials' statistics, then the seen marks.
    // There are two marks: 12 from the queue and 51, which is 0x33 from mArtifactB. The artifact 9
    // in mArtifactC is held already and gets none.
    const std::vector<std::string> expected = {
        "apply " + std::to_string(hashFnv1a("Buff_Currency_Gained_FromBoss")),
        "apply " + std::to_string(hashFnv1a("Buff_Currency_Gained_DarkCoins_FromBoss")),
        // light coins queued 0: no buff
        "inc 18 3.000000", // the others added, in the queue's kind order
        "set 27 4.000000", // wraps are set
        "inc 263 70000.000000",
        "seen 12",
        "seen 51",
    };
    EXPECT_EQ(log.mLines, expected);
    EXPECT_EQ(ceremony.mArtifactA, 12u); // the largest queued artifact not held
    // The larger of 100 and 200 is reported, and the check below shows that the whole queue is
    // emptied with it.
    EXPECT_EQ(ceremony.mRewardId, 200u);
    // Counters 0 to 2 are the currencies and the materials follow from 3 in the order of their
    // list: kind 2 at position 0 lands in counter 3, kind 9 at position 8 in counter 11. The last
    // amount is cut to 16 bits, 70000 - 65536 = 4464, while the statistic above received all
    // 70000.
    const uint16_t counters[ActionDisplayQueuedRewards::kCounterCount] = {5, 2, 0, 3, 0, 0, 0, 0, 0, 0,
                                                                           0, 4, 0, 0, 0, 0, 0, 0, uint16_t(70000)};
    EXPECT_TRUE(std::equal(std::begin(counters), std::end(counters), ceremony.mCounters));
    EXPECT_TRUE(mpInfo->mQueuedIdsA.empty() && mpInfo->mQueuedIdsB.empty());
    // The lists keep their kinds with the amounts drained, so the next
    // queueing lands in them again (below).
    for (const QueuedAmount& queued : mpInfo->mQueuedCurrencies)
        EXPECT_EQ(queued.mAmount, 0) << queued.mKind;
    for (const QueuedAmount& queued : mpInfo->mQueuedMaterials)
        EXPECT_EQ(queued.mAmount, 0) << queued.mKind;
    // The two new artifacts are sorted in around the 9, and the count of 9 stays at 1.
    EXPECT_EQ(heldIds(), (std::vector<uint32_t>{9, 12, 0x33}));
    EXPECT_EQ(heldCounts(), (std::vector<uint8_t>{1, 1, 1})); // C was held: not added
    EXPECT_TRUE(seen.records.empty()); // no session here

    // The packet, to the player's peer only, carries what apply filled in.
    std::vector<uint8_t> bytes(ActionDisplayQueuedRewards::kPacketSize, 0);
    Kiv::Base::writeU16(bytes.data(), 208);
    Kiv::Base::writeU64(bytes.data() + 2, guid());
    // Seven 32-bit values from offset 10: the ceremony value, the artifacts A, B and C, the reward
    // id and two that stay 0 here. They end at 10 + 7 * 4 = 38, where the 16-bit counters begin. C
    // is sent as 9 although it was not added.
    const uint32_t values[] = {77, 12, 0x33, 9, 200, 0, 0};
    for (uint32_t i = 0; i < 7; ++i)
        Kiv::Base::writeU32(bytes.data() + 10 + 4 * i, values[i]);
    for (uint32_t i = 0; i < ActionDisplayQueuedRewards::kCounterCount; ++i)
        Kiv::Base::writeU16(bytes.data() + 38 + 2 * i, counters[i]);
    std::vector<Kiv::Testing::SentPacket> sent;
    for (const auto& packet : mSink.packets())
        if (packet.name == "PktDisplayQueuedRewards")
            sent.push_back(packet);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].peer, 3);
    EXPECT_EQ(sent[0].bytes, bytes);

    // Without a peer for the player nothing is sent; without a CPlayerInfo
    // nothing happens.
    Kiv::Gameplay::PeerInfoManager::removeAll();
    // Emptied after the first packet was checked, so the count of 0 below covers both of the
    // following ceremonies.
    mSink.clear();
    ActionDisplayQueuedRewards(mpPlayer).execute(false);
    CActor* stranger = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ActionDisplayQueuedRewards(stranger).execute(false);
    EXPECT_EQ(mSink.count(), 0u);

    ActionQueueCeremonyRewards next(mpPlayer);
    next.mCurrencies = {{4, 6}};
    next.mMaterials = {{9, 1}};
    next.execute(true);
    // The amounts land in existing entries instead of new ones: kind 3 stands at index 0 and kind
    // 4 at index 1. If the ceremony had removed the drained kinds, these indexes would no longer
    // fit.
    EXPECT_EQ(mpInfo->mQueuedCurrencies[1].mAmount, 6);
    EXPECT_EQ(mpInfo->mQueuedMaterials[8].mAmount, 1); // kind 9 follows 2-8 and 19
}

TEST_F(RewardActionsTest, CeremonyCurrencyBuffsCarryTheAmountAsTheirIntegerParameter)
{
    addPeer(3, mpPlayer);
    for (auto [kind, amount] : {std::pair{3, 5}, {4, 2}})
        if (!PlayerInfo::setQueuedAmount(mpInfo->mQueuedCurrencies, uint32_t(kind), amount))
            mpInfo->mQueuedCurrencies.add(QueuedAmount{uint32_t(kind), amount});
    // AppliedLog keeps only the buff's hash, so this test uses a recorder that also has the
    // parameters and stacks. It is created after the amounts are queued and just before the
    // ceremony runs.
    Kiv::Solvane::Testing::AppliedBuffs applies;
    ActionDisplayQueuedRewards(mpPlayer).execute(false);
    // A currency buff grants its integer parameter: one stack each, the
    // queued amount as the parameter.
    ASSERT_EQ(applies.mApplies.size(), 2u);
    EXPECT_EQ(applies.mApplies[0].mBuffHash, hashFnv1a("Buff_Currency_Gained_FromBoss"));
    EXPECT_EQ(applies.mApplies[0].mIntParam1, 5);
    EXPECT_EQ(applies.mApplies[0].mStacks, 1);
    EXPECT_EQ(applies.mApplies[1].mBuffHash, hashFnv1a("Buff_Currency_Gained_DarkCoins_FromBoss"));
    EXPECT_EQ(applies.mApplies[1].mIntParam1, 2);
    EXPECT_EQ(applies.mApplies[1].mStacks, 1);
}

TEST_F(RewardActionsTest, CeremonyOnThePlayersMachineAddsArtifactsAndShowsIt)
{
    // A client with a level and a session: the server test above has no session and sees no
    // ceremony event, so this one has to add it.
    Kiv::Gameplay::setServer(false);
    mWorld.addLevel();
    mWorld.addSession();
    // Held once before the loop and not reset between the cases, so each case builds on the lists
    // the one before it left, and their order matters.
    hold(9, 1);
    CeremonySeen seen;
    Kiv::Base::gGameEventBus.subscribe(&seen, kOnPlayRewardCeremony, &onCeremony);
    struct Case {
        const char* name;
        bool local; // slot 0's actor is of the player's definition
        uint32_t a, b, c;
        std::vector<uint32_t> ids;
        std::vector<uint8_t> counts;
    };
    // In the first case A and B each add one to the single 9, giving 3, while C finds it held and
    // adds nothing. The second case adds 4 in front of it. An id of 0 stands for no artifact and
    // changes nothing, as the third case shows.
    const Case cases[] = {
        {"A and B each time, C only when absent", true, 9, 9, 9, {9}, {3}},
        {"C when absent", true, 0, 0, 4, {4, 9}, {1, 3}},
        {"no local player: no ceremony", false, 0, 0, 0, {4, 9}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        CActor* local = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        // The local actor is a new one and not mpPlayer, so the ceremony is matched by definition
        // id and not by the actor itself. Adding 1 makes the ids differ for the last case.
        local->mDefinitionId = c.local ? mpPlayer->mDefinitionId : mpPlayer->mDefinitionId + 1;
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(local, 0, 0);
        seen.records.clear();
        ActionDisplayQueuedRewards ceremony(mpPlayer);
        ceremony.mCeremonyValue = 5;
        ceremony.mArtifactA = c.a;
        ceremony.mArtifactB = c.b;
        ceremony.mArtifactC = c.c;
        ceremony.mCounters[18] = 6;
        ceremony.execute(true);
        EXPECT_EQ(heldIds(), c.ids);
        EXPECT_EQ(heldCounts(), c.counts);
        // The artifacts were added in each case, but the event depends on the local player: no
        // record is expected where the definitions differ.
        ASSERT_EQ(seen.records.size(), c.local ? 1u : 0u);
        if (c.local) {
            EXPECT_EQ(seen.records[0].mCeremonyValue, 5u);
            EXPECT_EQ(seen.records[0].mArtifactC, c.c);
            EXPECT_EQ(seen.records[0].mCounters[18], 6);
            // Counter 0 was left alone and must still be 0, which shows that the 6 reached slot 18
            // without shifting the others.
            EXPECT_EQ(seen.records[0].mCounters[0], 0);
        }
    }
    Kiv::Base::gGameEventBus.unsubscribeAll(&seen);
    // The slot still points at the last actor spawned in the loop, and TearDown does not clear it.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

// Every machine adds the artifacts a ceremony brings; only the server's
// seen mark goes out, so a client does not send the server its own change
// back.
TEST_F(RewardActionsTest, OnlyTheServerSendsTheSeenMarkOfAnArtifactTheCeremonyAdds)
{
    struct Case {
        const char* name;
        bool server;
        size_t marks;
    };
    const Case cases[] = {{"server", true, 1}, {"client", false, 0}};
    // Raised before each ceremony, so the server case adds 41 and the client case 42. With the
    // same id twice the client would already hold it, nothing would be added, and the missing mark
    // would prove nothing.
    uint32_t artifact = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Gameplay::setServer(c.server);
        // Both roles are set in each case, so that the client case is a client and not merely a
        // machine that is no server.
        Kiv::Gameplay::setClient(!c.server);
        mSink.clear();
        ActionDisplayQueuedRewards ceremony(mpPlayer);
        ceremony.mArtifactC = ++artifact;
        ceremony.execute(true);
        // Shows that the artifact was added in both roles, so a count of 0 marks comes from the
        // role and not from a ceremony that did nothing.
        EXPECT_TRUE(PlayerInfo::hasArtifact(mpPlayer, artifact));
        size_t marks = 0;
        // Packets are told apart by the 16-bit id in their first two bytes, since the ceremony may
        // send others besides the mark.
        for (const auto& packet : mSink.packets())
            marks += Kiv::Base::readU16(packet.bytes.data()) == ActionMarkArtifactSeen::kPacketId ? 1 : 0;
        EXPECT_EQ(marks, c.marks);
    }
}
