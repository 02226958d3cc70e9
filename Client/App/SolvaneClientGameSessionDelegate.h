#pragma once
// The client's session delegate in its least form: it keeps a log of every
// call the session makes to it, and its game operations do nothing yet. The
// local co-op and online delegates derive from it. For the match keeper it
// knows no host peer id and keeps the second since which the host is gone.
// From the first level set until stop it holds the animation manager's
// keep-alive scope, so clips released during the session stay loaded.
#include "Common/Helpers/MatchHost.h"
#include "KivGameplay/Common/Components/GameSessionDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

class SolvaneClientGameSessionDelegate : public Kiv::Gameplay::GameSessionDelegate, public MatchHostDelegate {
public:
    using Session = Kiv::Gameplay::CGameSession;

    SolvaneClientGameSessionDelegate() = default;
    ~SolvaneClientGameSessionDelegate() override = default;

    void start(Session* session, const char* modeName, const char* extra) override;
    void stop(Session* session) override;
    void gameOperation1() override {}
    void gameOperation2() override {}
    void update(Session* session) override;
    void gameOperation3() override {}
    void gameOperation4() override {}
    void gameOperation5() override {}
    void gameOperation6() override {}
    void gameOperation7() override {}
    void gameOperation8() override {}
    void onPeerJoined(Session* session, uint32_t peerId) override;
    void onPlayerLeft(Session* session, uint32_t peerId) override;
    void onLevelSet(Session* session) override;
    void onLevelDestroyed(Session* session) override;
    void onLevelSetAgain(Session* session) override;
    void onSwitchMode(Session* session, const char* modeName) override;
    void onWorldSyncComplete(Session* session) override;
    void onMatchStateChanged(Session* session, uint32_t oldState, uint32_t newState) override;
    void gameOperation9() override {}
    void gameOperation10() override {}
    void gameOperation11() override {}
    void gameOperation12() override {}
    void gameOperation13() override {}
    void gameOperation14() override {}
    void gameOperation15() override {}
    void gameOperation16() override {}
    void gameOperation17() override {}
    void gameOperation18() override {}
    void gameOperation19() override {}
    void gameOperation20() override {}

    std::string hostPeerId() const override { return {}; }
    uint64_t loadHostGoneSince() const override { return mHostGoneSince; }
    void saveHostGoneSince(uint64_t second) override { mHostGoneSince = second; }

    // The calls so far, one line each ("onPeerJoined 3"); updates are
    // counted instead.
    const std::vector<std::string>& calls() const { return mCalls; }
    uint64_t updateCount() const { return mUpdates; }
    const std::string& modeName() const { return mModeName; }

private:
    std::vector<std::string> mCalls;
    uint64_t mUpdates = 0;
    std::string mModeName;
    uint64_t mHostGoneSince = 0;
    bool mbKeepingClips = false;
};

} // namespace Kiv::Solvane
