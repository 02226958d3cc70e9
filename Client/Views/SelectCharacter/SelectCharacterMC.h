#pragma once
// The character selection screen's model controller. Before a run each
// local player picks one of the six heroes in turn; confirmed heroes are
// marked taken so that no two players share one, and when every choice is
// made the run's start goes to the out-of-game coordinator
// ("clientevent_clickPlayGameMode"). The very first run of one player asks
// for a confirmation first; a full tutorial skip rewrites the saved game
// before the hand-off. Online, the one local player's hero must also win a
// resource lock in the game session: the model polls the session, marks the
// heroes other players hold, locks the chosen one and hands it off once the
// lock succeeds, and leaves when the match is full. Opened inside the game
// (the lair's swap station) the same model swaps the hero being played and
// closes every popup. It owns its view and is the view's listener. Frame
// thread only.
#include "Client/Views/SelectCharacter/SelectCharacterVC.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

// One row of the hero table: the columns the model reads first.
struct VonnelInfo {
    const char* mpSkinSymbol;
    uint32_t mSkinHash;
    uint32_t mHeroId;
    const char* mpDidoBarWindowId;
    const char* mpWindowHeaderId;
    const char* mpPortraitId;
    uint32_t mNameTextId;
};

// Hero index 0 to 5 (Yuskavarin, Zevrakin, Praxton, Jexamunde, Ulvey Dorsk,
// Kettlejaw); 6 stands for no hero and has no row.
inline constexpr uint32_t kVonnelCount = 6;
inline constexpr uint32_t kNoVonnel = 6;
extern const std::array<VonnelInfo, kVonnelCount> VonnelInfoTable;

// The hero index of a hero id, kNoVonnel when the table has no such hero.
uint32_t vonnelIndexOfHeroId(uint32_t heroId);
// The hero id of an index; 0 for kNoVonnel or beyond.
uint32_t vonnelHeroId(uint32_t index);

class SelectCharacterMC : public Kiv::UI::ScreenModelController, public SelectCharacterListener {
public:
    static constexpr const char* kSubscriber = "SelectCharacterMC";
    static constexpr const char* kScreenName = "Select_Character";
    static constexpr uint32_t kSlotCount = 4;
    static constexpr int32_t kSinglePlayerMode = 1;
    static constexpr int32_t kMultiplayerMode = 22;
    // The first-run confirmation: its body and its two answers.
    static constexpr const char* kConfirmPopupName = "Popup_Character_Select_Confirm";
    static constexpr uint32_t kConfirmText = 0x0b142736;
    static constexpr uint32_t kConfirmYesText = 0x623b07e1;
    static constexpr uint32_t kConfirmNoText = 0x640713e5;
    // The online popups.
    static constexpr const char* kMatchFullPopupName = "Popup_Match_Full";
    static constexpr uint32_t kMatchFullText = 0x98a846c9;
    static constexpr const char* kErrorPopupName = "Popup_Select_Character_Error";
    static constexpr uint32_t kErrorText = 0xf43d8cda;
    static constexpr uint32_t kOkText = 0x923b623f;
    static constexpr uint32_t kMatchFullCount = 4;
    // The session poll's interval when the configuration gives none.
    static constexpr int32_t kDefaultPollingMs = 1000;
    // A hero without a definition starts a skipped tutorial's run with it.
    static constexpr float kDefaultStartingHealth = 100.0f;
    // The event whose listener swaps the hero inside the game.
    static constexpr const char* kSelectGameModeName = "clientevent_selectGameMode";
    static constexpr const char* kFullTutorialSkipName = "clientevent_request_full_tutorial_skip";

    // Builds the view and starts the first turn on the hero being played.
    SelectCharacterMC();
    ~SelectCharacterMC() override;

    SelectCharacterVC* view() const { return mpView; }

    // What the creators give: the local players choosing (1 to 4; two or
    // more turn online play off), online play, keeping the saved run,
    // opened inside the game, and the value handed through to the start.
    void setPlayerCount(int32_t count);
    void setOnlineMode(bool online);
    void setResumeRun(bool resume) { mbResumeRun = resume; }
    void setInGame(bool inGame) { mbInGame = inGame; }
    void setPlayRequestKind(int32_t kind) { mPlayRequestKind = kind; }

    // The turns and the hand-offs.
    void beginPlayerTurn();
    void updateVonnelUsed();
    bool swapVonnelInGame();
    void finishLocalSelection();
    void startGame(int32_t mode);
    void resetSavedRun();
    void refreshHeroGates();

    // The online side.
    void attemptVonnelLockIn();
    void startOnlineWithoutSession();
    uint32_t countLockedVonnels() const;
    void showMatchFullPopup();
    void onMatchStateUpdated();
    void onMatchStateFailed();
    void onMatchAllocateFailed();
    void onGetLockedResourcesSuccess();
    void onLockResourceSuccess();
    void onVonnelAlreadyPicked();
    void onLockResourceFailure();

    // The view's listener.
    void onHero0Chosen(Kiv::Composite::Event&) override { onHeroChosen(0); }
    void onHero1Chosen(Kiv::Composite::Event&) override { onHeroChosen(1); }
    void onHero2Chosen(Kiv::Composite::Event&) override { onHeroChosen(2); }
    void onHero3Chosen(Kiv::Composite::Event&) override { onHeroChosen(3); }
    void onHero4Chosen(Kiv::Composite::Event&) override { onHeroChosen(4); }
    void onHero5Chosen(Kiv::Composite::Event&) override { onHeroChosen(5); }
    void onExitClicked() override;
    void onSelectClicked() override;
    void releaseInput() override;
    void onCallToAction(Kiv::Composite::Event&) override { mReports.emplace_back("cta"); }
    void onHeroShown(int32_t index) override;

    // State, as the tests and the flows read it.
    const std::array<uint32_t, kSlotCount>& selectedVonnels() const { return mSelectedVonnels; }
    int32_t currentPlayer() const { return mCurrentPlayer; }
    int32_t playerCount() const { return mPlayerCount; }
    int32_t playRequestKind() const { return mPlayRequestKind; }
    int32_t shownVonnel() const { return mShownVonnel; }
    bool isOnline() const { return mbOnline; }
    bool isResumeRun() const { return mbResumeRun; }
    bool isInGame() const { return mbInGame; }
    bool isTutorialSkipRequested() const { return mbTutorialSkipRequested; }
    bool isInputContextPushed() const { return mbInputContextPushed; }
    bool isLockInPending() const { return mbLockInPending; }
    uint32_t lockResourceId() const { return mLockResourceId; }

    // The view's reports as the model received them, one line each
    // ("chosen 3", "shown 3", "select", "exit", "cta").
    const std::vector<std::string>& reports() const { return mReports; }
    void clearReports() { mReports.clear(); }

private:
    void onHeroChosen(uint32_t index);
    // The hero index of the first actor flagged as the local player; 6
    // without one or with a hero the table does not hold.
    static uint32_t playedVonnel();
    // The slot of a player index, kept inside the player count and the
    // four slots.
    uint32_t slotOf(int32_t player) const;
    void publishSelectedVonnel(int32_t player) const;
    void handOffOnline(const std::vector<std::string>& skins);
    void requestBack();
    void showOnlineMessage(const char* name, uint32_t text);
    void schedulePolling();

    static void onFullTutorialSkip(void* self);
    static void onSelectGameMode(void* self);
    static void onConfirmYes(void* unused);
    static void onConfirmNo(void* unused);
    static void onPoll(void* self, void* elapsed);
    static void onMatchStateUpdatedEvent(void* self);
    static void onMatchStateFailedEvent(void* self);
    static void onMatchAllocateFailedEvent(void* self);
    static void onGetLockedResourcesSuccessEvent(void* self);
    static void onLockResourceSuccessEvent(void* self);
    static void onVonnelAlreadyPickedEvent(void* self);
    static void onLockResourceFailureEvent(void* self);

    SelectCharacterVC* mpView = nullptr;
    std::array<uint32_t, kSlotCount> mSelectedVonnels{kNoVonnel, kNoVonnel, kNoVonnel, kNoVonnel};
    int32_t mCurrentPlayer = 0;
    int32_t mPlayerCount = 1;
    int32_t mPlayRequestKind = 4;
    int32_t mShownVonnel = 0;
    bool mbOnline = false;
    bool mbResumeRun = false;
    bool mbInGame = false;
    bool mbTutorialSkipRequested = false;
    bool mbInputContextPushed = false;
    bool mbLockInPending = false;
    uint32_t mLockResourceId = 0;
    // The last lock request succeeded: this player holds mLockResourceId.
    bool mbLockWon = false;
    std::vector<std::string> mReports;
};

} // namespace Kiv::Solvane
