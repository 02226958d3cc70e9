#pragma once
// The home screen's online entry on scripted answers: every service the
// entry asks answers as its fields say (by default a signed-in player with a
// platform session, consent given and a usable ping), and what the entry
// asked for is counted. Install it with OnlineEntryServices::install.
#include "Client/Views/HomeScreen/OnlineEntryServices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// Answers as scripted; records what the entry asked for.
class ScriptedOnlineEntry final : public Kiv::Solvane::OnlineEntryServices {
public:
    static constexpr int64_t kNow = 1'700'000'000;

    bool isKioskMode() override { return mbKiosk; }
    bool hasSaveConflict() override { return mbConflict; }
    bool isNetworkReady() override { return mbNetworkReady; }
    void startConnectivityTest() override { ++mConnectivityTests; }
    bool wasReachable() override { return mbReachable; }
    bool isCloudAccountAvailable() override { return mbCloudAccount; }
    bool isGameCenterSignedIn() override { return mSignInState > 0; }
    void startGameCenterSignIn() override { ++mGameCenterSignIns; }
    bool isPlayerUnderAge() override { return mbUnderAge; }
    bool isMultiplayerRestricted() override { return mbRestricted; }
    void reportMultiplayerRestriction() override { ++mRestrictionReports; }
    void refreshSignInState() override {}
    int32_t signInState() override { return mSignInState; }
    void startPlatformSession() override { ++mPlatformSessions; }
    void endPlatformSession() override { mSessionCalls.emplace_back("end session"); }
    void cancelMatchmaking() override { mSessionCalls.emplace_back("cancel matchmaking"); }
    void resetQueue() override { mSessionCalls.emplace_back("reset queue"); }
    std::string platformUserId() override { return mUserId; }
    bool hasAnyValidPing() override { return mbPing; }
    void dataSharingConsent(Kiv::Solvane::StateCounterRecord& record) override { record.mState = mConsentState; }
    void setDataSharingConsent(const Kiv::Solvane::StateCounterRecord& record) override { mConsentState = record.mState; }
    void analyticsConsent(Kiv::Solvane::StateCounterRecord& record) override
    {
        record.mCounter = mAnalyticsCounter;
        record.mState = mAnalyticsState;
    }
    void setAnalyticsConsent(const Kiv::Solvane::StateCounterRecord& record, bool granted) override
    {
        mAnalyticsState = record.mState;
        mAnalyticsGrants.push_back(granted);
    }
    int32_t sessionCount() override { return mSessionCount; }
    int64_t now() override { return mNow; }
    void storedPin(std::string& pin, int64_t& timeSeconds) override
    {
        pin = mStoredPin;
        timeSeconds = mStoredPinTime;
    }
    void setStoredPin(const std::string& pin, int64_t timeSeconds) override
    {
        mStoredPin = pin;
        mStoredPinTime = timeSeconds;
    }
    void openUrl(const std::string& address) override { mOpened.push_back(address); }
    std::string communityUrl() override { return mCommunityUrl; }
    void showGameCenterDashboard() override { ++mDashboards; }
    void quitApplication() override { ++mQuits; }

    bool mbKiosk = false;
    bool mbConflict = false;
    bool mbNetworkReady = true;
    bool mbRestricted = false;
    bool mbPing = true;
    // The last connectivity test's answer and the cloud account: both make
    // the cloud-save notice pass quietly.
    bool mbReachable = true;
    bool mbCloudAccount = true;
    bool mbUnderAge = false;
    // The analytics consent record {counter, state}; the question is due
    // at counter 2, state 0.
    int32_t mAnalyticsCounter = 0;
    int32_t mAnalyticsState = 0;
    int32_t mSessionCount = 1;
    int32_t mSignInState = 2;
    int32_t mConsentState = 1;
    std::string mUserId = "player-1";
    int64_t mNow = kNow;
    std::string mStoredPin;
    int64_t mStoredPinTime = 0;
    uint32_t mConnectivityTests = 0;
    uint32_t mGameCenterSignIns = 0;
    uint32_t mRestrictionReports = 0;
    uint32_t mPlatformSessions = 0;
    std::vector<std::string> mOpened;
    std::string mCommunityUrl;
    uint32_t mDashboards = 0;
    uint32_t mQuits = 0;
    // The platform session's end and the matchmaking queue's calls, in
    // order.
    std::vector<std::string> mSessionCalls;
    // Each analytics consent stored: granted or denied.
    std::vector<bool> mAnalyticsGrants;
};

// Installs the scripted answers for its lifetime (a failed assertion that
// leaves the test early still puts the client's own services back).
class InstalledOnlineEntry {
public:
    InstalledOnlineEntry() { Kiv::Solvane::OnlineEntryServices::install(&mServices); }
    ~InstalledOnlineEntry() { Kiv::Solvane::OnlineEntryServices::install(nullptr); }
    InstalledOnlineEntry(const InstalledOnlineEntry&) = delete;
    InstalledOnlineEntry& operator=(const InstalledOnlineEntry&) = delete;
    ScriptedOnlineEntry& services() { return mServices; }

private:
    ScriptedOnlineEntry mServices;
};

} // namespace Kiv::Testing
