#pragma once
// Whether the internet answers: one probe of a public test page through the
// simple HTTP client. The answer is published as
// "clientevent_onConnectivityUpdated" with one bool (reachable, status 200)
// after every check; in kiosk mode the check answers false without asking.
// The home screen listens. Frame thread only (the answer arrives in the
// simple client's poll).
#include "KivPlatform2/SimpleHttpClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Solvane {

class ConnectivityCheck {
public:
    // The page asked when the start-up settings name none.
    static constexpr const char* kDefaultPageUrl = "https://captive.apple.com/hotspot-detect.html";
    static constexpr float kTimeLimitSeconds = 10.0f;
    static constexpr float kConnectTimeLimitSeconds = 5.0f;

    // Makes the check and runs it; a second create keeps the first check.
    static void create();
    // Drops a pending probe (no event follows it).
    static void destroy();
    static ConnectivityCheck* get();
    // The last answer; false before one and without the check.
    static bool isReachable();
    // Asks again. A probe still pending is dropped for the new one, so one
    // event follows however often this runs. Nothing without the check.
    static void check();

    // Start-up settings [Connectivity] "url", else the default page.
    static std::string pageUrl();

    bool hasPendingProbe() const { return mpProbe != nullptr; }

private:
    ConnectivityCheck() = default;
    void answer(bool reachable);
    static void onProbeDone(Kiv::Platform::SimpleHttpResult& result);

    std::unique_ptr<Kiv::Platform::SimpleHttpRequest> mpProbe;
    bool mbReachable = false;
};

} // namespace Kiv::Solvane
