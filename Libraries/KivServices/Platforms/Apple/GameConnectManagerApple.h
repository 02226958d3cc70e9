#pragma once
// The player network over Game Center. initialize asks the helper to
// authenticate the local player; the answer, on the helper's callback
// thread, signs the player in (or leaves the manager signed out). Friends
// and achievements are loaded through the helper once signed in; before
// that a request fails at once.
#include "KivServices/GameConnectManager.h"
#include "Platform/GameKit/GameCenterHelper.h"

namespace Kiv::Services {

class GameConnectManagerApple : public GameConnectManager {
public:
    GameConnectManagerApple() = default;
    // Ends the helper's callbacks before the manager's state goes.
    ~GameConnectManagerApple() override;

    void initialize() override;
    void clearFriends() override;
    void clearAchievements() override;
    // Game Center blocks no notify B.
    bool isNotifyBBlocked() const override { return false; }

    Kiv::Platform::GameCenterHelper& helper() { return mHelper; }

private:
    Kiv::Platform::GameCenterHelper mHelper;
};

} // namespace Kiv::Services
