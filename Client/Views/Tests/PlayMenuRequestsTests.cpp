// What the pause menu asks of an online session, as the bytes a client
// sends: a kick names the player (nothing for an empty id), making the match
// public asks with 1, and the leader's give-up clears the saved run and
// then names the local player's hero; a follower's give-up clears the run
// and leaves without asking.
#include "Client/Models/ProgressionModel.h"
#include "Client/Views/PlayMenu/PlayMenuMC.h"
#include "Client/Views/PlayMenu/PlayMenuPlayers.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Actions/SessionActions.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/SaveRecordPackets.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Gameplay::CActor;

// A saved run in progress.
void saveRun()
{
    GameStateRecord saved;
    // The room index and the hero are what this record adds to a default one; the callers that
    // need a run check hasRunInProgress after saving.
    saved.mLevel.mCurrentRoomSequenceIndex = 2;
    saved.mRun.mHero = Kiv::Base::hashFnv1a("*Praxton*");
    ProgressionModel::saveGameState(saved, false, true);
}

TEST(PlayMenuRequests, TheMenusRequestsAsTheClientSendsThem)
{
    Testing::SolvaneWorld world(&Testing::setTestCapacities, GameRole::kClient);
    ASSERT_TRUE(world.ready());
    // The model is static: this create is paired with the destroy at the end of the test.
    ProgressionModel::create();
    auto* hero = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    ASSERT_NE(hero, nullptr);
    // The give-up packet names the local player's hero, so the actor must be registered before
    // endRun. Its world id is kept for the expected bytes.
    Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
    const uint64_t heroId = Kiv::Gameplay::getWorldId(hero);
    // Turns each recorded packet into its name, a space and its bytes in hex, so that a failed
    // compare prints readable lines.
    const auto sent = [](const Kiv::Testing::RecordingPacketSink& sink) {
        std::vector<std::string> lines;
        for (const Kiv::Testing::SentPacket& packet : sink.packets())
            lines.push_back(packet.name + " " + Kiv::Testing::hexPacked(packet.bytes));
        return lines;
    };

    {
        // Nothing hands the sink to the menu; its construction starts the recording, so it has to
        // exist before the first request. A new sink also starts with an empty list.
        Kiv::Testing::RecordingPacketSink sink;
        PlayMenuMC menu;
        menu.kickPlayer("");
        menu.kickPlayer("00000000-0000-4000-8000-000000000302");
        menu.makeMatchPublic();
        // Queued actions leave on the flush, so it must come before the sink is read.
        Kiv::Gameplay::ActionQueue::flush();
        const std::vector<std::string> lines = sent(sink);
        ASSERT_EQ(lines.size(), 2u) << "an empty id sends nothing";
        // The buffer starts as zeros, so bytes not written below are expected as zero. The
        // two-byte packet id comes first and the 36 characters of the player id follow from offset
        // 2, filling bytes 2 to 37.
        std::vector<uint8_t> kick(SaveRecordPackets::kPlayMenuRequestSize, 0);
        Kiv::Base::writeU16(kick.data(), SaveRecordPackets::kPlayMenuRequestId);
        const std::string uuid = "00000000-0000-4000-8000-000000000302";
        std::copy(uuid.begin(), uuid.end(), kick.begin() + 2);
        EXPECT_EQ(lines[0], "PktPlayMenuRequest " + Kiv::Testing::hexPacked(kick));
        // Three bytes: the packet id 0x00AB with its low byte first (ab 00), then the value 1.
        EXPECT_EQ(lines[1], "PktPlayMenuRequest ab0001");
    }

    struct Case {
        const char* name;
        bool leader;
        std::vector<std::string> expected;
    };
    // Ten bytes are written: the id at offset 0 and the hero's 64-bit world id at offset 2, both
    // little-endian.
    std::vector<uint8_t> giveUp(ActionGiveUpRun::kPacketSize, 0);
    Kiv::Base::writeU16(giveUp.data(), uint16_t(ActionGiveUpRun::kPacketId));
    Kiv::Base::writeU64(giveUp.data() + 2, heroId);
    const Case cases[] = {
        {"a follower leaves", false, {}},
        {"the leader gives up for the match", true, {"PktGiveUpRun " + Kiv::Testing::hexPacked(giveUp)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The give-up of the previous case cleared the run, so each case saves a new one;
        // otherwise the check after endRun would hold without endRun doing anything.
        saveRun();
        ASSERT_TRUE(ProgressionModel::currentGameState().hasRunInProgress());
        Kiv::Testing::RecordingPacketSink sink;
        PlayMenuMC menu;
        // The leader of a session local to this device holds its host slot;
        // an online client follows another player.
        Kiv::Gameplay::ActorHelpers::setLocalPlayerUuid(0, "me");
        SessionGlobals::instance().setHostPlayer(nullptr, c.leader ? "me" : "other");
        menu.open(c.leader, false);
        // The host slot is static. It is emptied before endRun, so the give-up goes by what open
        // took in, and the next case starts clean.
        SessionGlobals::instance().clearHostPlayerId();
        menu.endRun();
        Kiv::Gameplay::ActionQueue::flush();
        EXPECT_FALSE(ProgressionModel::currentGameState().hasRunInProgress()) << "the run is cleared and saved";
        // The follower's list is empty although its run was cleared: clearing the run and asking
        // the session are separate steps.
        EXPECT_EQ(sent(sink), c.expected);
    }
    // The local player registry is static and refers to an actor of this world, so it is emptied
    // before the world is destroyed.
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    ProgressionModel::destroy();
}

// The player list comes from the player actors: their records' ids,
// platforms and leader flags, the local one, and their heroes' skins.
TEST(PlayMenuRequests, ThePlayerListComesFromThePlayerActors)
{
    Testing::SolvaneWorld world(&Testing::setTestCapacities, GameRole::kClient);
    ASSERT_TRUE(world.ready());
    // The world flag that makes an actor count as a player. The actor "not-a-player" has a player
    // record like the others but lacks this flag, and is left out of the list.
    constexpr uint64_t kPlayerActorFlag = 0x40000;
    struct Made {
        const char* id;
        const char* hero;
        bool player;
        bool leader;
        bool local;
    };
    // Each row tests one rule: the leader flag, the local player, a record without the player
    // flag, and a hero that has no skin.
    const Made made[] = {
        {"p-leader", "*Praxton*", true, true, false},
        {"p-local", "*Zevrakin*", true, false, true},
        {"not-a-player", "*Praxton*", false, false, false},
        {"p-unknown-hero", "*Nobody*", true, false, false},
    };
    for (const Made& m : made) {
        auto* actor = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
        ASSERT_NE(actor, nullptr);
        // The skin is found through the actor's definition id: the hash of "*Praxton*" leads to
        // that of "Skin_Hero_Praxton".
        actor->mDefinitionId = Kiv::Base::hashFnv1a(m.hero);
        auto* info = Kiv::Gameplay::componentAs<CPlayerInfo>(Kiv::Gameplay::createComponent(actor, CPlayerInfo::sTypeIndex));
        ASSERT_NE(info, nullptr);
        info->mPeerId = m.id;
        info->mbIsHost = m.leader ? 1 : 0;
        // This comes back as mPlatformCode in the entry, which is checked for the local player.
        info->mPlatformFamily = 2;
        Kiv::Gameplay::changeWorldFlags(actor, kPlayerActorFlag, m.player);
        // Being local is not part of the player record; the entry's flag follows this
        // registration.
        if (m.local)
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
    }
    PlayMenuMC menu;
    // Opening fills the view's player list, so the actors must exist by now.
    menu.open(false, false);
    // In the order of the component iteration.
    const std::vector<PlayMenuPlayerEntry>& players = menu.view()->players();
    ASSERT_EQ(players.size(), 3u);
    // Entries are looked up by id, so the checks do not depend on the iteration order. An id that
    // is not listed gives null.
    const auto entry = [&](const char* id) -> const PlayMenuPlayerEntry* {
        for (const PlayMenuPlayerEntry& player : players)
            if (player.mPlayerId == id)
                return &player;
        return nullptr;
    };
    const PlayMenuPlayerEntry* leader = entry("p-leader");
    const PlayMenuPlayerEntry* local = entry("p-local");
    const PlayMenuPlayerEntry* unknown = entry("p-unknown-hero");
    ASSERT_TRUE(leader && local && unknown);
    EXPECT_EQ(entry("not-a-player"), nullptr);
    EXPECT_TRUE(leader->mbLeader);
    EXPECT_FALSE(leader->mbLocal);
    EXPECT_EQ(leader->mSkinHash, Kiv::Base::hashFnv1a("Skin_Hero_Praxton"));
    EXPECT_TRUE(local->mbLocal);
    EXPECT_FALSE(local->mbLeader);
    EXPECT_EQ(local->mSkinHash, Kiv::Base::hashFnv1a("Skin_Hero_Zevrakin"));
    EXPECT_EQ(local->mPlatformCode, 2u);
    // The player is still listed; an unknown hero costs the entry its skin and nothing else.
    EXPECT_EQ(unknown->mSkinHash, 0u) << "a hero without a skin record";
    EXPECT_EQ(menu.localPlayerId(), "p-local");
    Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
}

} // namespace
} // namespace Kiv::Solvane
