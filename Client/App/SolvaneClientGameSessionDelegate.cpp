#include "Client/App/SolvaneClientGameSessionDelegate.h"

#include "KivRasterizer/Animation/AnimationManager.h"

#include <cstdio>

namespace Kiv::Solvane {

void SolvaneClientGameSessionDelegate::start(Session*, const char* modeName, const char* extra)
{
    mModeName = modeName ? modeName : "";
    mCalls.push_back("start " + mModeName + " " + (extra ? extra : ""));
}

void SolvaneClientGameSessionDelegate::stop(Session*)
{
    mCalls.push_back("stop");
    // Clips released during the session go now.
    Kiv::Rasterizer::AnimationManager* animation = Kiv::Rasterizer::AnimationManager::getInstance();
    if (mbKeepingClips && animation)
        animation->endKeepAlive();
    mbKeepingClips = false;
}

void SolvaneClientGameSessionDelegate::update(Session*) { ++mUpdates; }

void SolvaneClientGameSessionDelegate::onPeerJoined(Session*, uint32_t peerId)
{
    mCalls.push_back("onPeerJoined " + std::to_string(peerId));
}

void SolvaneClientGameSessionDelegate::onPlayerLeft(Session*, uint32_t peerId)
{
    mCalls.push_back("onPlayerLeft " + std::to_string(peerId));
}

void SolvaneClientGameSessionDelegate::onLevelSet(Session*)
{
    mCalls.push_back("onLevelSet");
    // Clips stay resident from the first level until the session stops.
    Kiv::Rasterizer::AnimationManager* animation = Kiv::Rasterizer::AnimationManager::getInstance();
    if (!mbKeepingClips && animation) {
        animation->beginKeepAlive();
        mbKeepingClips = true;
    }
}

void SolvaneClientGameSessionDelegate::onLevelDestroyed(Session*) { mCalls.push_back("onLevelDestroyed"); }

void SolvaneClientGameSessionDelegate::onLevelSetAgain(Session*) { mCalls.push_back("onLevelSetAgain"); }

void SolvaneClientGameSessionDelegate::onSwitchMode(Session*, const char* modeName)
{
    mModeName = modeName ? modeName : "";
    mCalls.push_back("onSwitchMode " + mModeName);
}

void SolvaneClientGameSessionDelegate::onWorldSyncComplete(Session*) { mCalls.push_back("onWorldSyncComplete"); }

void SolvaneClientGameSessionDelegate::onMatchStateChanged(Session*, uint32_t oldState, uint32_t newState)
{
    char line[64];
    std::snprintf(line, sizeof(line), "onMatchStateChanged %08x %08x", oldState, newState);
    mCalls.push_back(line);
}

} // namespace Kiv::Solvane
