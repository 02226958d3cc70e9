#pragma once
// The out-of-game flow: everything outside a match. It owns the out-of-game
// model controller and puts the root's view on the flow's layer as the root
// screen of its navigation, starts the menu music ("track_menu_main_full"
// the first time in the process, "track_menu_main" later), turns a play
// choice into a solo, local co-op, direct or matchmade start through the
// five callbacks the parent bound, and handles the tutorial and restart
// requests and the global back input. Deep links go to the model
// controller.
//
// A play, tutorial or restart request posts a call aimed at the
// coordinator: the parent's flow never changes inside the handler that got
// the request. Destroying the coordinator cancels those calls and the
// scheduled interrupted-online notice, so nothing starts after it is gone.
// Each callback is invoked with an OutOfGameRequest. Frame thread only.
#include "Client/Flows/FlowCoordinator.h"
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "KivBase/Containers/Array.h"

#include <string>
#include <vector>

namespace Kiv::Solvane {

class OutOfGameCoordinator;

struct OutOfGameRequest {
    OutOfGameCoordinator* mpFlow = nullptr;
    std::string mModeName;
    std::vector<uint32_t> mHeroIds;
};

struct OutOfGameCallbacks {
    // A game for one hero id.
    Kiv::Composite::Callable mStartHero;
    // A game on a named level for one hero id.
    Kiv::Composite::Callable mStartModeWithHero;
    // A game on a named level for a list of hero ids (local co-op).
    Kiv::Composite::Callable mStartModeWithHeroes;
    // The client flow again, the short splash.
    Kiv::Composite::Callable mRestart;
    // The parent looks at its flow state again.
    Kiv::Composite::Callable mFinished;
};

class OutOfGameCoordinator : public FlowCoordinator {
public:
    static constexpr const char* kSubscriber = "OutOfGameCoordinator";
    static constexpr const char* kFirstMusic = "track_menu_main_full";
    static constexpr const char* kMusic = "track_menu_main";
    // The interrupted-online notice: its message and its button.
    static constexpr uint32_t kNoticeText = 0x20EEE0D4;
    static constexpr uint32_t kNoticeLabel = 0x923B623F;
    static constexpr float kNoticeDelaySeconds = 1.0f;
    static constexpr uint32_t kNoMode = 34;
    static constexpr uint32_t kLastMode = 33;
    static constexpr uint32_t kTutorialMode = 20;
    static constexpr uint32_t kSecondTutorialMode = 21;
    static constexpr uint32_t kDefaultMatchOption = 4;
    static constexpr const char* kTutorialSkin = "Skin_Hero_Zevrakin";

    // Subscribes the three requests, sets the multiplayer model's
    // out-of-game state to 1 and listens to the back input.
    OutOfGameCoordinator(Kiv::Composite::LayoutNode* layer, const OutOfGameCallbacks& callbacks);
    // Closes the open store screen, dismisses the template popups, cancels
    // the scheduled and posted calls, stops listening to the back input and
    // the bus, sets the out-of-game state to 0, then takes the menu down.
    ~OutOfGameCoordinator() override;

    // Shows the menu, plays its music, turns local co-op input off and
    // clears the input contexts; when the client was still flagged online,
    // the interrupted-online notice follows one second later.
    void start() override;
    // Offered to the model controller; true when it took the request.
    bool handle(Kiv::Composite::DeepLink* request) override;

    // The client-bus handlers.
    static void onClickPlayGameMode(void* self, uint32_t mode, uint32_t online, uint32_t players,
                                    const HeroSkinList* heroes, uint32_t option);
    static void onRequestTutorial(void* self, uint32_t kind);
    static void onRequestClientRestart(void* self);
    // The back input: the top popup goes, or the menus go back one screen;
    // the two back events around it carry the flag.
    static void onGlobalBack(void* self, int32_t flag);
    // The deferred launch of the stored choice.
    void launchGameMode();

    // The parent's callbacks, reached directly.
    void startHero(uint32_t heroId);
    void startModeWithHero(const std::string& modeName, uint32_t heroId);
    void startModeWithHeroes(const std::string& modeName, const std::vector<uint32_t>& heroIds);
    void restart();
    // Finishes the flow and reports it.
    void endFlow();

    OutOfGameMC& outOfGameMC() { return mOutOfGameMC; }
    uint32_t gameMode() const { return mGameMode; }
    uint32_t matchOption() const { return mMatchOption; }
    uint32_t localPlayerCount() const { return mLocalPlayerCount; }
    const HeroSkinList& heroSkins() const { return mHeroSkins; }
    bool isOnline() const { return (mFlags & kOnlineFlag) != 0; }

private:
    static constexpr uint8_t kOnlineFlag = 1;

    void send(const Kiv::Composite::Callable& callback, std::string modeName, std::vector<uint32_t> heroIds);
    void setHeroSkins(const HeroSkinList& heroes);
    static void runLaunch(void* self, void* unused);
    static void runRestart(void* self, void* unused);
    static void onNoticeDue(void* self, void* elapsed);

    OutOfGameCallbacks mCallbacks;
    OutOfGameMC mOutOfGameMC;
    uint32_t mGameMode = kNoMode;
    uint32_t mMatchOption = kDefaultMatchOption;
    uint32_t mLocalPlayerCount = 1;
    HeroSkinList mHeroSkins;
    uint8_t mFlags = 0;
};

} // namespace Kiv::Solvane
