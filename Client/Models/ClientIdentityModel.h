#pragma once
// The model of the player's identity with the back end. This is its least
// form: whether it is busy signing in. Frame thread only.
namespace Kiv::Solvane {

class ClientIdentityModel {
public:
    static void create();
    static void destroy();
    static ClientIdentityModel* get();

    bool isBusy() const { return mbBusy; }
    void setBusy(bool busy) { mbBusy = busy; }

private:
    bool mbBusy = false;
};

} // namespace Kiv::Solvane
