#pragma once
// A session delegate for tests and scenarios: writes every named call to a
// list of lines ("start Mode extra", "onPeerJoined 3", ...). Header only, so
// that only executables linking the gameplay module pull it in.
#include "KivGameplay/Common/Components/GameSessionDelegate.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Testing {

class RecordingSessionDelegate : public Kiv::Gameplay::GameSessionDelegate {
public:
    using Session = Kiv::Gameplay::CGameSession;

    // The list outlives the delegate (the session deletes its delegate); a
    // null list keeps nothing. `updates` records the per-frame updates too.
    explicit RecordingSessionDelegate(std::vector<std::string>* calls, bool updates = false)
        : mpCalls(calls), mbUpdates(updates)
    {
    }
    // Each call handed to the function as it happens.
    explicit RecordingSessionDelegate(std::function<void(const std::string&)> sink, bool updates = false)
        : mpCalls(nullptr), mSink(std::move(sink)), mbUpdates(updates)
    {
    }
    ~RecordingSessionDelegate() override { record("deleted"); }

    void start(Session*, const char* modeName, const char* extra) override
    {
        record(std::string("start ") + modeName + " " + extra);
    }
    void stop(Session*) override { record("stop"); }
    void update(Session*) override
    {
        if (mbUpdates)
            record("update");
    }
    void onPeerJoined(Session*, uint32_t peerId) override { record("onPeerJoined " + std::to_string(peerId)); }
    void onPlayerLeft(Session*, uint32_t peerId) override { record("onPlayerLeft " + std::to_string(peerId)); }
    void onLevelSet(Session*) override { record("onLevelSet"); }
    void onLevelDestroyed(Session*) override { record("onLevelDestroyed"); }
    void onLevelSetAgain(Session*) override { record("onLevelSetAgain"); }
    void onSwitchMode(Session*, const char* modeName) override { record(std::string("onSwitchMode ") + modeName); }
    void onWorldSyncComplete(Session*) override { record("onWorldSyncComplete"); }
    void onMatchStateChanged(Session*, uint32_t oldState, uint32_t newState) override
    {
        char line[64];
        std::snprintf(line, sizeof(line), "onMatchStateChanged %08x %08x", oldState, newState);
        record(line);
    }
    bool isLocalSession() const override { return mbLocal; }
    // Answers isLocalSession from now on (online by default).
    void setLocalSession(bool local) { mbLocal = local; }

private:
    void record(const std::string& line)
    {
        if (mpCalls)
            mpCalls->push_back(line);
        if (mSink)
            mSink(line);
    }

    std::vector<std::string>* mpCalls;
    std::function<void(const std::string&)> mSink;
    bool mbUpdates;
    bool mbLocal = false;
};

} // namespace Kiv::Testing
