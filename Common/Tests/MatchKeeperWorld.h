/*
 * Builds the world a keeper test drives by hand. The MatchKeeperWorld constructor makes the
 * session with its delegate, the level and the teams. A test then checks ready(), adds a keeper
 * and players, moves the clock and calls the keeper's update itself. What the keeper asks about
 * the host ends in plain fields of the delegate, which the test sets and reads back. KeeperActions
 * listens at the shared action queue, so it records just what is applied while it lives.
 */
#pragma once
// A simulating host world for the match keeper and the drop-in bots: the
// game's archetypes, a game session whose delegate answers the keeper (a
// local or online session, the host's peer id), its level, teams 1 and 2,
// human players with their CPlayerInfo, and the applied kicks, match ends
// and game closes, recorded in order.
#include "Common/Components/CDidoStrategy.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/MatchHost.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionCloseGame.h"
#include "KivGameplay/Common/Actions/ActionMatchEnd.h"
#include "KivGameplay/Common/Actions/ActionPlayerLeave.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "Testing/RecordingSessionDelegate.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

// Serves two callers from one object: the session sees its usual delegate, the host queries see a
// MatchHostDelegate. The saved second lives in a field, so a save can be checked and loaded again
// without any storage.
class KeeperSessionDelegate : public Kiv::Testing::RecordingSessionDelegate, public MatchHostDelegate {
public:
    KeeperSessionDelegate() : RecordingSessionDelegate(nullptr) {}
    std::string hostPeerId() const override { return mHost; }
    uint64_t loadHostGoneSince() const override { return mSavedHostGoneSince; }
    void saveHostGoneSince(uint64_t second) override { mSavedHostGoneSince = second; }

    std::string mHost;
    uint64_t mSavedHostGoneSince = 0;
};

// "leave H 2", "destroy 12", "end -1 1", "close".
class KeeperActions : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // The queue has one observer slot, so a second recorder would replace the first, and
    // destroying either empties the slot. Keep one alive at a time.
    KeeperActions() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~KeeperActions() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    // Not copyable, because the destructor of a copy would unregister the recorder still in use.
    KeeperActions(const KeeperActions&) = delete;
    KeeperActions& operator=(const KeeperActions&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // Starts empty, so an action of another kind leaves it empty and is not recorded. Longer
        // text is cut to 95 characters.
        char line[96] = {};
        if (const auto* leave = dynamic_cast<const Kiv::Gameplay::ActionPlayerLeave*>(&action))
            std::snprintf(line, sizeof line, "leave %s %d", leave->mPeerUuid.c_str(), int(leave->mLeaveFlags));
        else if (const auto* end = dynamic_cast<const Kiv::Gameplay::ActionMatchEnd*>(&action))
            std::snprintf(line, sizeof line, "end %d %d", int(end->mTeam), int(end->mEndCode));
        else if (dynamic_cast<const Kiv::Gameplay::ActionCloseGame*>(&action))
            std::snprintf(line, sizeof line, "close");
        else if (const auto* destroy = dynamic_cast<const Kiv::Gameplay::ActionActorDestroy*>(&action))
            std::snprintf(line, sizeof line, "destroy %llu", static_cast<unsigned long long>(destroy->mGuid));
        if (line[0])
            mLines.push_back(line);
    }

    std::vector<std::string> mLines;
};

class MatchKeeperWorld {
public:
    MatchKeeperWorld() : mWorld(Session::Simulating)
    {
        using namespace Kiv::Gameplay;
        mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
        // Without a session the delegate and the level stay null. ready() then says no, and
        // mpDelegate must not be used before it has been asked.
        if (mpSession) {
            mpDelegate = new KeeperSessionDelegate();
            mpSession->mpDelegate = mpDelegate;
            mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
            mpSession->setLevel(mpLevel);
        }
        for (uint8_t team : {uint8_t(1), uint8_t(2)})
            if (auto* entry = componentAs<CTeam>(spawnComponent(CTeam::sTypeIndex, nullptr)))
                entry->setTeam(team);
    }

    bool ready() const { return mWorld.ready() && mpSession && mpLevel; }

    // The keeper under the session, with its strategy, as the game mode
    // makes it.
    CDidoStrategy* addKeeper(int32_t minBots, int32_t extraPlayers)
    {
        // Created under the session, so ready() must hold. Returns null if the component cannot be
        // made. With 0 and 0 the tests get a keeper that is asked for no bots.
        auto* keeper = Kiv::Gameplay::componentAs<CDidoStrategy>(
            Kiv::Gameplay::createComponent(mpSession, CDidoStrategy::sTypeIndex));
        if (!keeper)
            return nullptr;
        keeper->installBotStrategy();
        keeper->mMinBots = minBots;
        keeper->mExtraPlayers = extraPlayers;
        keeper->mPlayerTeam = 1;
        return keeper;
    }

    // A human player's actor on the team with its CPlayerInfo.
    Kiv::Gameplay::CActor* addHuman(const char* peerId, uint8_t team = 1, CPlayerInfo** outInfo = nullptr)
    {
        using namespace Kiv::Gameplay;
        auto* actor = componentAs<CActor>(spawnComponent(CActor::sTypeIndex, mpLevel));
        if (!actor)
            return nullptr;
        actor->mTeam = team;
        // The keeper's flag for a human player. The CPlayerInfo added next carries the peer id and
        // the times that its checks read.
        changeWorldFlags(actor, CDidoStrategy::kHumanFlag, true);
        auto* info = componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex));
        if (info)
            info->mPeerId = peerId;
        // Handed out even when null, so a caller can get an actor and still no info.
        if (outInfo)
            *outInfo = info;
        return actor;
    }

    // A frame of the given length (world and real time advance).
    static void advance(float seconds)
    {
        // The milliseconds are cut to whole numbers while the seconds are passed on unrounded:
        // 0.0166 s becomes 16 ms.
        const auto milliseconds = static_cast<uint64_t>(seconds * 1000.0f);
        Kiv::Gameplay::beginWorldFrame(milliseconds, milliseconds, Kiv::Gameplay::getFrameNumber() + 1, seconds,
                                       seconds);
    }

    ArchetypeWorld mWorld;
    Kiv::Gameplay::CGameSession* mpSession = nullptr;
    Kiv::Gameplay::CLevel* mpLevel = nullptr;
    KeeperSessionDelegate* mpDelegate = nullptr;
};

} // namespace Kiv::Solvane::Testing
