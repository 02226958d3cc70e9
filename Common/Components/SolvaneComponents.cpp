#include "Common/Components/SolvaneComponents.h"

#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CArenaManager.h"
#include "Common/Components/CAuthoritativePlayerController.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CInvalidUpgradeStorage.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPickup.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneResponderDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "KivBase/Components/ComponentClass.h"

namespace Kiv::Solvane {

void registerSolvaneComponents(Kiv::Gameplay::ComponentRegistry& registry)
{
    using Kiv::Gameplay::registerComponentClass;
    registerComponentClass<CActorDelegate>(registry, "CActorDelegate", 256);
    registerComponentClass<CPickup>(registry, "CPickup", 128);
    registerComponentClass<CPlayerInfo>(registry, "CPlayerInfo", 8);
    registerComponentClass<CSolvaneResponseManagerDelegate>(registry, "CSolvaneResponseManagerDelegate", 1);
    registerComponentClass<CSolvaneInteractionManagerDelegate>(registry, "CSolvaneInteractionManagerDelegate", 1);
    registerComponentClass<CGameMode>(registry, "CGameMode", 1);
    registerComponentClass<CArenaManager>(registry, "CArenaManager", 1);
    registerComponentClass<CPet>(registry, "CPet", 4);
    registerComponentClass<CInvalidUpgradeStorage>(registry, "CInvalidUpgradeStorage", 4);
    registerAuthoritativePlayerController(registry);
    registerComponentClass<CSolvaneResponderDelegate>(registry, "CSolvaneResponderDelegate", 384);
    registry.addMessageHandler(kMsgBuffCategory, &CSolvaneResponderDelegate::onMessage);
}

} // namespace Kiv::Solvane
