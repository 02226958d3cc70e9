#include "Client/App/InGameHookSet.h"

#include "Client/Analytics/Analytics.h"
#include "Client/App/HostHooks.h"
#include "Client/App/SolvaneClientGameSessionDelegates.h"
#include "Client/App/SolvaneClientNetworking.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Flows/InGame/InGameView.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace {

Kiv::Gameplay::GameSessionDelegate* makeLocal(const std::vector<uint32_t>& inputDevices)
{
    return new SolvaneClientGameSessionDelegateLocalCoop(localSlotsOfDevices(inputDevices));
}

Kiv::Gameplay::GameSessionDelegate* makeOnline(const InGameOnlineMatch& match)
{
    OnlineMatchParams params;
    params.mSessionName = match.mSessionId;
    params.mSessionData = match.mSessionPin;
    params.mHost = match.mHost;
    params.mPort = match.mPort > 0 ? uint32_t(match.mPort) : 0u;
    params.mbFlagA = match.mClientFlag != 0;
    params.mbMatchVisible = match.mMatchVisible != 0;
    // The name the player gave this process, "" when none.
    params.mPlayerName = SolvaneClientNetworking::playerName();
    params.mHeroId = match.mHeroId;
    return new SolvaneClientGameSessionDelegateMP(std::move(params));
}

// The view hosts the world's own view (it takes it over when it is made),
// which the play camera of the local player drives: there is nothing more
// to hand the delegate than the record that the view is the match's.
void bindView(Kiv::Gameplay::GameSessionDelegate* delegate, InGameView* view)
{
    traceLine("in-game view bound %s", delegate && view ? "yes" : "no");
}

// The spawned local player's controller moves and frames the hero through
// the view's world view (until then through the play camera's) and takes
// the view's HUD controls.
void attachPlayer(Kiv::Gameplay::CActor* actor, InGameView* view)
{
    auto* controller = actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CClientPlayerController>(actor) : nullptr;
    Kiv::Gameplay::GameWorldView* world = view ? view->getWorldView() : nullptr;
    if (!controller || !world)
        return;
    const bool first = controller->mpWorldView != world || controller->mbPlayCameraView != 0;
    controller->attachToGameView(view);
    if (first)
        traceLine("in-game player controller %u sees through the view's world view", unsigned(controller->mPlayerSlot));
}

void leave(Kiv::Gameplay::GameSessionDelegate* delegate)
{
    if (auto* game = dynamic_cast<SolvaneClientGameSessionDelegate*>(delegate))
        game->requestLeave();
}

std::string valueText(const Kiv::Services::AnalyticsValue& value)
{
    char text[32];
    switch (value.mKind) {
    case Kiv::Services::AnalyticsValue::kText:
        return value.mText;
    case Kiv::Services::AnalyticsValue::kInt:
        std::snprintf(text, sizeof text, "%d", int(value.mPayload.mInt));
        return text;
    case Kiv::Services::AnalyticsValue::kFloat:
        std::snprintf(text, sizeof text, "%.2f", double(value.mPayload.mFloat));
        return text;
    case Kiv::Services::AnalyticsValue::kBool:
        return value.mPayload.mBool ? "true" : "false";
    default:
        return "";
    }
}

void sendAnalytics(const char* name, const Kiv::Services::AnalyticsParams& params)
{
    std::string line = name ? name : "";
    for (const auto& [key, value] : params)
        line += " " + key + "=" + valueText(value);
    traceLine("analytics event %s", line.c_str());
    Analytics::sendEventParams(name, params, Analytics::kProviderUploader);
}

} // namespace

std::vector<uint32_t> localSlotsOfDevices(const std::vector<uint32_t>& inputDevices)
{
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < inputDevices.size() && slot < Kiv::Gameplay::ActorHelpers::kLocalPlayerSlots;
         ++slot)
        slots.push_back(slot);
    if (slots.empty())
        slots.push_back(0);
    return slots;
}

InGameHooks gameInGameHooks()
{
    InGameHooks hooks;
    hooks.mpMakeLocal = &makeLocal;
    hooks.mpMakeOnline = &makeOnline;
    hooks.mpBindView = &bindView;
    hooks.mpLeave = &leave;
    hooks.mpAttachPlayer = &attachPlayer;
    hooks.mpAnalytics = &sendAnalytics;
    return hooks;
}

} // namespace Kiv::Solvane
