// The game's deep links: the input is the URL an opened link hands the
// client game, parsed and given to the game's factory. A record is of one
// of the game's two kinds, its texts come from the input, and its clone
// holds the same values, not consumed. The out-of-game root takes every
// record of the game's kinds once and refuses it once handled, its stack
// never past its room. The home screen then takes the link (its join path)
// and runs its join offer on a fake clock; a second home screen offers the
// link's PIN as the remembered one, stored at the link's timestamp.
#include "FuzzSupport.h"

#include "Client/App/SolvaneDeepLinks.h"
#include "Client/Views/OutOfGame/OutOfGameMC.h"
#include "Client/Views/HomeScreen/HomeScreenMC.h"
#include "Client/Views/HomeScreen/HomeScreenTasks.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Navigation/NavigationNode.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/ScriptedOnlineEntry.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

Kiv::Testing::ScriptedOnlineEntry gServices;
Kiv::Composite::LayoutNode gPopupHost;

// The home screen's join path for the record: the link taken, the join
// offer, then a remembered PIN offered by a fresh screen.
void offerToTheHomeScreen(Kiv::Composite::DeepLink& record, const std::string& pin, int64_t timestamp)
{
    using Kiv::Solvane::HomeScreenMC;
    Kiv::Solvane::HomeScreenTasks::clear();
    {
        HomeScreenMC home;
        home.handleDeepLink(&record);
        home.offerJoin();
    }
    Kiv::UI::PopupManager::get()->dismissAll();
    gServices.setStoredPin(pin, timestamp);
    {
        HomeScreenMC home;
        home.offerJoin();
    }
    Kiv::UI::PopupManager::get()->dismissAll();
    Kiv::Solvane::HomeScreenTasks::clear();
}

// The out-of-game root with only its home screen: the link is taken, the
// screen it names opened over the home screen, and the same link, now
// handled, refused.
void offerToTheRoot(const Kiv::Composite::DeepLink& record)
{
    std::unique_ptr<Kiv::Composite::DeepLink> link(record.clone());
    Kiv::Solvane::HomeScreenTasks::clear();
    {
        Kiv::Solvane::OutOfGameMC root;
        if (!root.handleDeepLink(link.get()))
            __builtin_trap();
        link->mConsumed = 1;
        if (root.handleDeepLink(link.get()))
            __builtin_trap();
        const Kiv::Composite::NavigationNode* stack = root.navigation();
        if (!stack || stack->getEntryCount() == 0 ||
            stack->getEntryCount() > Kiv::Composite::NavigationNode::kMaxEntries)
            __builtin_trap();
    }
    Kiv::UI::PopupManager::get()->dismissAll();
    Kiv::Solvane::HomeScreenTasks::clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::UI::createPopupManager(&gPopupHost);
    Kiv::Solvane::OnlineEntryServices::install(&gServices);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Kiv::Solvane::DeepLinkGotoScreen;
    using Kiv::Solvane::DeepLinkJoinMatch;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Kiv::Composite::DeepLink> record(
        Kiv::Composite::createDeepLink(&Kiv::Solvane::SolvaneDeepLinkFactory::instance(), url));
    if (!record)
        return 0;
    record->mConsumed = 1;
    std::unique_ptr<Kiv::Composite::DeepLink> copy(record->clone());
    if (!copy || copy->mConsumed != 0)
        __builtin_trap();
    if (record->isType(DeepLinkGotoScreen::KIND)) {
        const auto* screen = static_cast<const DeepLinkGotoScreen*>(record.get());
        const auto* cloned = static_cast<const DeepLinkGotoScreen*>(copy.get());
        if (record->isType(DeepLinkJoinMatch::KIND) || url.find(screen->mScreen) == std::string_view::npos ||
            cloned->mScreen != screen->mScreen || cloned->mParameters != screen->mParameters)
            __builtin_trap();
        offerToTheRoot(*copy);
        return 0;
    }
    if (!record->isType(DeepLinkJoinMatch::KIND))
        __builtin_trap();
    const auto* join = static_cast<const DeepLinkJoinMatch*>(record.get());
    const auto* cloned = static_cast<const DeepLinkJoinMatch*>(copy.get());
    if (url.find(join->mMatchPin) == std::string_view::npos || cloned->mMatchPin != join->mMatchPin ||
        cloned->mTimestamp != join->mTimestamp)
        __builtin_trap();
    offerToTheRoot(*copy);
    offerToTheHomeScreen(*copy, join->mMatchPin, int64_t(join->mTimestamp));
    return 0;
}
