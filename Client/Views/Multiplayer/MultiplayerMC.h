#pragma once
// The multiplayer lobby's model controller over its view MultiplayerVC:
// the receiver of every join-by-PIN request of the front end
// ("clientevent_request_join_pin", judged by its origin), which asks the
// queueing model for the match of the PIN and then joins, warns first or
// explains the failure in a named popup; it hosts (the character selection
// in host mode), shares invitations, opens the PIN entry and find-run
// popups, keeps the crossplay state and the best ping of the view current
// and watches the online session for expiry. Reports itself to analytics
// as "Multiplayer". Frame thread only.
#include "Client/Views/Multiplayer/JoinPinOrigin.h"
#include "Client/Views/Multiplayer/MultiplayerVC.h"
#include "KivServices/GameConnectListener.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::Solvane {

class MultiplayerMC : public Kiv::UI::ScreenModelController,
                      public MultiplayerListener,
                      public Kiv::Services::GameConnectListener {
public:
    static constexpr const char* kAnalyticsName = "Multiplayer";
    static constexpr const char* kSubscriber = "MultiplayerMC";
    // The play modes of the lobby's screen requests.
    static constexpr uint32_t kPlayModeMatchmaking = 1;
    static constexpr uint32_t kPlayModeHost = 2;
    static constexpr uint32_t kPlayModeJoin = 3;
    // The game mode a rejoin starts with.
    static constexpr uint32_t kRejoinGameMode = 22;
    static constexpr uint32_t kMatchFullPlayers = 4;
    static constexpr float kPingSeconds = 0.5f;
    static constexpr float kSessionCheckSeconds = 5.0f;

    MultiplayerMC();
    ~MultiplayerMC() override;

    MultiplayerVC* view() const { return static_cast<MultiplayerVC*>(viewController()); }

    void onCreateMatchClicked() override;
    void onBackClicked() override;
    void onInviteFriendsClicked() override;
    // Presents the PIN entry popup, then prepares it with clear (a save
    // conflict asks for its screen instead).
    void showPinPopup(bool clear) override;
    void showFindRunPopup() override;
    void onEnableCrossplayClicked() override;
    void onCrossPlayPrivilegesSuccess() override;
    void onCrossPlayPrivilegesFailure() override;

    // A six-byte PIN asks for its match (the busy overlay shown once); any
    // other shows "Request_Math_Info_Bad_Pin" and sends nothing.
    void onRequestJoinPin(const char* pin, JoinPinOrigin origin);
    void onMatchScreenRequestSuccess();
    void onMatchScreenRequestFailed(int32_t status);
    void onDuplicatedSessionDetected();
    void onMatchAllocateFailed();
    void onAllocateSuccess();
    void onJoinMultiplayerRun();
    void updateCrossplayStatus();
    // The best ping of the measured regions, with its severity: 2 above
    // 250 ms, 1 above 99 ms, else 0; 1999 ms or more is no measurement.
    void pingUpdate();
    static int32_t pingSeverity(uint32_t milliseconds);
    void checkSessionExpired();

    JoinPinOrigin pendingOrigin() const { return mPendingOrigin; }
    uint32_t pinPopupsShown() const { return mPinPopups; }

    // What the lobby asks of the pings and the session; tests replace it.
    struct Probes {
        // Region -> milliseconds of the measured regions (below 10,000).
        void (*mpPings)(std::map<std::string, int>& pings) = nullptr;
        bool (*mpSessionExpired)() = nullptr;
    };
    static void setProbes(const Probes* probes);

private:
    void request(uint32_t kind, void* record);
    void showLobbyPopup(const char* name, const char* textKey, void (*button)(void*), bool closable);
    static void onPingTimer(void* self, void* argument);
    static void onSessionTimer(void* self, void* argument);
    static void onDeferredCrossplay(void* self, void* argument);

    JoinPinOrigin mPendingOrigin = JoinPinOriginNone;
    uint32_t mPinPopups = 0;
};

} // namespace Kiv::Solvane
