#pragma once
// The out-of-game root model controller: it owns the menu view and keeps
// the menus' screens on a navigation stack. In this form the menu is one
// screen whose "Play" button asks for a solo run of mode 0 with
// "Skin_Hero_Zevrakin" ("clientevent_clickPlayGameMode": mode 0, offline,
// one player, option 4). Deep links offered to it go to the top screen of
// its navigation; the calls it answers are recorded. Frame thread only.
#include "KivUIML/Elements/ScreenModelController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Composite {
class DeepLink;
class NavigationNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class OutOfGameVC;

class OutOfGameMC : public Kiv::UI::ScreenModelController {
public:
    static constexpr const char* kDefaultSkin = "Skin_Hero_Zevrakin";
    static constexpr uint32_t kPlayMode = 0;
    static constexpr uint32_t kPlayOption = 4;

    OutOfGameMC();
    ~OutOfGameMC() override;

    OutOfGameVC* view() const;
    // The stack the menus' screens lie on (the flow's, given by the
    // coordinator); null leaves goBack and the forwarding without a stack.
    void setNavigation(Kiv::Composite::NavigationNode* navigation) { mpNavigation = navigation; }
    Kiv::Composite::NavigationNode* navigation() const { return mpNavigation; }

    // A record not consumed yet: "SOLVANE::DeepLinkGotoScreen" opens the
    // screen it names, "SOLVANE::DeepLinkJoinMatch" first dismisses every
    // popup; both are passed to the top screen and answered with 1. Any
    // other request (or none) answers 0.
    uint32_t handle(Kiv::Composite::DeepLink* request);
    // With more than one screen stacked, the top screen handles the back
    // itself or is popped; answers whether more than one was stacked.
    bool goBack();
    // The menu's "Play": the play request on the client bus.
    void onPlay();

    // The home screen's deep-link hook: records the request; takes none.
    static bool onHomeDeepLink(void* self, Kiv::Composite::DeepLink* request);

    // Recorded calls.
    const std::vector<std::string>& openedScreens() const { return mOpenedScreens; }
    uint32_t goBackCalls() const { return mGoBackCalls; }
    uint32_t playRequests() const { return mPlayRequests; }
    uint32_t homeDeepLinks() const { return mHomeDeepLinks; }

private:
    static void onPlayClicked(void* self);

    Kiv::Composite::NavigationNode* mpNavigation = nullptr;
    std::vector<std::string> mOpenedScreens;
    uint32_t mGoBackCalls = 0;
    uint32_t mPlayRequests = 0;
    uint32_t mHomeDeepLinks = 0;
};

} // namespace Kiv::Solvane
