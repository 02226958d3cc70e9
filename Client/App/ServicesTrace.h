#pragma once
// A listener of both service managers that writes what reaches the game into
// the host trace: "services signed in ID NAME", "services signed out" and
// "services data changed" (another device changed the records), each with
// the frame it arrived in; and, as a
// service of the hub, the client's status notifications: "services status
// CODE[ TEXT]".
#include "KivServices/CloudStorageListener.h"
#include "KivServices/GameConnectListener.h"
#include "KivServices/GameConnectManager.h"

#include <atomic>
#include <cstdint>

namespace Kiv::Solvane {

class ServicesTrace : public Kiv::Services::GameConnectListener,
                      public Kiv::Services::CloudStorageListener,
                      public Kiv::Services::StatusService {
public:
    // `frames` counts the frames begun; read when an event arrives.
    explicit ServicesTrace(const std::atomic<uint64_t>& frames) : mFrames(frames) {}

    // Joins the services that exist (after the services start) and leaves
    // them (before the services stop).
    void attach();
    void detach();

    void onAuthenticated(const Kiv::Base::String& playerId, const Kiv::Base::WString& displayName,
                         const Kiv::Base::String& token, const Kiv::Services::GameConnectExtras& extras) override;
    void onAuthenticationFailed() override;
    void onDataChanged() override;
    void onStatus(uint32_t code, const char* text) override;

private:
    const std::atomic<uint64_t>& mFrames;
};

} // namespace Kiv::Solvane
