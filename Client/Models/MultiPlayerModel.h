#pragma once
// The model of the online match the player is in. This is its least form:
// the session text and match PIN it stores, and its match flag. Frame
// thread only.
#include <string>

namespace Kiv::Solvane {

class MultiPlayerModel {
public:
    // A second create keeps the first.
    static void create();
    static void destroy();
    // Null outside create .. destroy.
    static MultiPlayerModel* get();

    void setSessionText(const std::string& text) { mSessionText = text; }
    const std::string& sessionText() const { return mSessionText; }
    void setMatchPin(const std::string& pin) { mMatchPin = pin; }
    const std::string& matchPin() const { return mMatchPin; }
    void clearMatchPin() { mMatchPin.clear(); }
    void setInMatch(bool inMatch) { mbInMatch = inMatch; }
    bool isInMatch() const { return mbInMatch; }
    void resetMatch() { mbInMatch = false; }

private:
    std::string mSessionText;
    std::string mMatchPin;
    bool mbInMatch = false;
};

} // namespace Kiv::Solvane
