#pragma once
// The client's sign-in flow. The full flow signs the player in to Game
// Center, checks the data-collection consent, re-applies the PlayFab title,
// logs in to PlayFab, sets up "game_api", registers the regions'
// quality-of-service servers with the ping probe and starts the backend
// session; the light flow only signs in to Game Center. The flow carries the
// client's session record; its owner (the session driver) starts it once,
// hears its end through the flow's callbacks and destroys it. Frame thread
// only.
#include "Client/Models/ClientSessionInfo.h"
#include "KivPlatform2/Modules/AuthCommon/AuthFlow.h"
#include "KivPlatform2/Modules/PlayFab/PlatformModule_PlayFab.h"

#include <cstdint>

namespace Kiv::Solvane {

class ClientAuthenticator : public Kiv::Platform::AuthFlow {
public:
    enum Kind { kFull, kLight };

    // The step indexes of the graph, in the map's key order (the steps run
    // in the order the next indexes give: 0, 2, 8, 3, 4, 5, 6, 9).
    static constexpr int32_t kNativeSignInStep = 0;
    static constexpr int32_t kConsentStep = 2;
    static constexpr int32_t kPlayFabLoginStep = 3;
    static constexpr int32_t kClientConnStep = 4;
    static constexpr int32_t kPingBeaconsStep = 5;
    static constexpr int32_t kStartSessionStep = 6;
    static constexpr int32_t kTitleResetStep = 8;
    static constexpr int32_t kFinalStep = 9;

    static constexpr const char* kGameId = "krvo";

    // Sets the kind's initial properties; the steps come with the start.
    explicit ClientAuthenticator(Kind kind = kFull);
    ~ClientAuthenticator() override = default;

    // Builds the step graph; a second start keeps the steps it has.
    void onStart(void* argument) override;
    // Copies the PlayFab entity the login left into the session record.
    void onFinished(int32_t index) override;
    Kiv::Platform::AuthSessionInfo* sessionInfo() override { return &mSessionInfo; }

    // The light flow asks no identity-verification token.
    bool isFull() const;
    ClientSessionInfo& clientSessionInfo() { return mSessionInfo; }
    const ClientSessionInfo& clientSessionInfo() const { return mSessionInfo; }

private:
    ClientSessionInfo mSessionInfo;
};

// "DataCollectionConsentCheck": reloads the data-collection consent and
// goes on with consent given (state 1); otherwise to the without-consent
// index, or, without one, fails the flow.
class DataCollectionConsentStep : public Kiv::Platform::AuthStep {
public:
    static constexpr const char* kFailureMessage = "Requires Data Collection Consent";
    static constexpr const char* kFailureCode = "no_data_collection_consent";

    const char* name() const override { return "DataCollectionConsentCheck"; }
    void run(Kiv::Platform::PlatformProperty* properties) override;
    // -1: none.
    void setNextWithoutConsent(int32_t index) { mNextWithoutConsent = index; }
    int32_t nextWithoutConsent() const { return mNextWithoutConsent; }

private:
    int32_t mNextWithoutConsent = -1;
};

// "ResetPlatformRedirection": hands the boot configuration's PlayFab title
// id to the module again (restoring the title's own address when something
// changed it) and goes on.
class ResetPlatformRedirectionStep : public Kiv::Platform::AuthStep {
public:
    const char* name() const override { return "ResetPlatformRedirection"; }
    void run(Kiv::Platform::PlatformProperty* properties) override;
};

// "RequestPingBeacons": asks PlayFab for the regions' quality-of-service
// servers, makes them the ping probe's targets (port 3075) and keeps the
// probe running and un-paused. A failed list fails the flow with PlayFab's
// error and leaves the probe's targets as they were.
class RequestPingBeaconsStep : public Kiv::Platform::AuthStep, public Kiv::Platform::PlayFab::Listener {
public:
    static constexpr int32_t kPingPort = 3075;
    static constexpr uint32_t kPingIntervalMs = 3000;

    RequestPingBeaconsStep();
    ~RequestPingBeaconsStep() override;
    const char* name() const override { return "RequestPingBeacons"; }
    void run(Kiv::Platform::PlatformProperty* properties) override;

    // Heard only while the step is current.
    void onQosServers(const Kiv::Platform::PlayFabQosServers& servers) override;
    void onQosServersFailed(const Kiv::Platform::PlatformError& error) override;
};

} // namespace Kiv::Solvane
