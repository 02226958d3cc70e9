#pragma once
// The out-of-game root: the front end's one navigation stack (in its view)
// with the home screen at the bottom. It opens screens by kind on request
// (OutOfGameScreen, each kind 2 to 5 with its argument record), shows the
// save-conflict popup, goes back to the home screen, stops opening anything
// from a click on play until an online start fails, and routes the global
// back press and deep links into the stack. Frame thread only.
#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>

namespace Kiv::Composite {
class DeepLink;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class HomeScreenMC;
class OutOfGameVC;

class OutOfGameMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kSubscriber = "OutOfGameMC";

    // The view with its navigation node, the five client events, then the
    // home screen pushed.
    OutOfGameMC();
    // Stops listening, then deletes the view with the stack and its screens.
    ~OutOfGameMC() override;

    OutOfGameVC* view() const;
    // The front end's stack (the view's), or null.
    Kiv::Composite::NavigationNode* navigation() const;
    // The bottom entry's screen, or null.
    HomeScreenMC* homeScreen() const;

    // Pushes the home screen as a covering entry.
    virtual void start();
    // Acts on the kind with its record (null for kinds without one); a kind
    // 2 to 5 without its record, or a push the full stack refuses, is dropped
    // with one Warning. Nothing while busy or for a kind outside the table.
    virtual void openScreen(uint32_t kind, void* arguments);
    // With more than one entry: the top's back handler, else an animated
    // pop. False at the home screen.
    bool onBack();
    // Goto-screen links open the named screen (unknown names: the home
    // screen), join-match links dismiss every popup and go home; both are
    // then offered to the top entry and answered true. A consumed link or
    // another kind answers false.
    virtual bool handleDeepLink(Kiv::Composite::DeepLink* link);
    // The kind of a deep-link screen name in any letter case: "home" and
    // "multiplayer"; MainMenu for any other.
    static uint32_t screenKindForName(const std::string& name);

    bool isBusy() const { return mbBusy; }
    uint32_t backPresses() const { return mBackPresses; }

    // The client-bus handlers.
    static void onForcedBackToMainMenu(void* self);
    static void onClickPlayGameMode(void* self, uint32_t mode, uint32_t online, uint32_t players,
                                    const HeroSkinList* heroes, uint32_t option);
    static void onSlotConflict(void* self, uint32_t slot);
    static void onDuplicatedSessionDetected(void* self);
    static void onMatchAllocateFailed(void* self);

private:
    void showSaveConflict();

    bool mbBusy = false;
    uint32_t mBackPresses = 0;
};

} // namespace Kiv::Solvane
