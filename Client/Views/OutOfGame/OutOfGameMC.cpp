#include "Client/Views/OutOfGame/OutOfGameMC.h"

#include "Client/Views/OutOfGame/OutOfGameEvents.h"
#include "Client/Views/OutOfGame/OutOfGameVC.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivComposite/Flow/DeepLink.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"

#include <memory>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

// The game's two deep-link records, known here by their kinds.
uint32_t gotoScreenKind()
{
    static const uint32_t sKind = C::deepLinkKindFromName("SOLVANE::DeepLinkGotoScreen");
    return sKind;
}

uint32_t joinMatchKind()
{
    static const uint32_t sKind = C::deepLinkKindFromName("SOLVANE::DeepLinkJoinMatch");
    return sKind;
}

} // namespace

OutOfGameMC::OutOfGameMC() { setViewController(std::make_unique<OutOfGameVC>(&onPlayClicked, this)); }

OutOfGameMC::~OutOfGameMC() = default;

OutOfGameVC* OutOfGameMC::view() const { return static_cast<OutOfGameVC*>(viewController()); }

uint32_t OutOfGameMC::handle(C::DeepLink* request)
{
    if (!request || request->mConsumed)
        return 0;
    if (request->mKind == gotoScreenKind()) {
        // The screens it can name come with the menus; this form records the
        // request.
        mOpenedScreens.push_back("goto");
        KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: deep link to a screen");
    } else if (request->mKind == joinMatchKind()) {
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissAll();
        KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: deep link to join a match, popups dismissed");
    } else {
        return 0;
    }
    if (mpNavigation)
        mpNavigation->forwardToTop(request);
    return 1;
}

bool OutOfGameMC::goBack()
{
    ++mGoBackCalls;
    return mpNavigation && mpNavigation->back(nullptr);
}

bool OutOfGameMC::onHomeDeepLink(void* self, C::DeepLink*)
{
    ++static_cast<OutOfGameMC*>(self)->mHomeDeepLinks;
    return false;
}

void OutOfGameMC::onPlay()
{
    ++mPlayRequests;
    HeroSkinList heroes;
    heroes.add(std::string(kDefaultSkin));
    KIV_LOG(Kiv::Base::kLogInfo, "OutOfGameMC: play mode %u with %s", unsigned(kPlayMode), kDefaultSkin);
    Kiv::Base::gClientEventBus.publish(kEventClickPlayGameMode, kPlayMode, uint32_t(0), uint32_t(1),
                                       static_cast<const HeroSkinList*>(&heroes), kPlayOption);
}

void OutOfGameMC::onPlayClicked(void* self) { static_cast<OutOfGameMC*>(self)->onPlay(); }

} // namespace Kiv::Solvane
