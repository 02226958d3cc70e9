#pragma once
// The model of the online match the player is in. This is its least form:
// the session text and match PIN it stores, its match flag, the
// out-of-game state word the menus set while they are up, and the match
// invitation it shares. Frame thread only.
#include <cstdint>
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
    // True while the model exists and its match flag is set.
    static bool matchFlag()
    {
        const MultiPlayerModel* model = get();
        return model && model->isInMatch();
    }

    // Changes the word only when it differs; true when it changed.
    bool setOutOfGameState(uint32_t state);
    uint32_t outOfGameState() const { return mOutOfGameState; }

    // The text the invitation is shared with.
    static constexpr uint32_t kInvitationText = 0x840027e9;
    // The link that lets a friend join the match: the base address (ending
    // in '/'), then "dropin/" with the match PIN and the timestamp. Empty
    // while there is no match PIN.
    std::string invitationLink(const std::string& baseUrl, unsigned long long timestamp) const;
    // What hands a text and a link to the system's share sheet.
    using ShareHandler = void (*)(const std::string& text, const std::string& link);
    static void setShareHandler(ShareHandler handler);
    // Shares the invitation with its localised text; false (and a log line)
    // without a match PIN or a share handler.
    bool shareInvitation(const std::string& baseUrl, unsigned long long timestamp) const;

private:
    std::string mSessionText;
    std::string mMatchPin;
    bool mbInMatch = false;
    uint32_t mOutOfGameState = 0;
};

} // namespace Kiv::Solvane
