#pragma once
// The model of the player's identity with the back end. This is its least
// form: whether it is busy signing in, and its consent record (made before
// the model, destroyed after it). Frame thread only.
namespace Kiv::Solvane {

class StateCounterRecord;

class ClientIdentityModel {
public:
    // The consent record, then the model; a second create keeps both.
    static void create();
    // The model, then its consent record.
    static void destroy();
    static ClientIdentityModel* get();
    // Null outside create .. destroy.
    static StateCounterRecord* consentRecord();

    bool isBusy() const { return mbBusy; }
    void setBusy(bool busy) { mbBusy = busy; }

private:
    bool mbBusy = false;
};

} // namespace Kiv::Solvane
