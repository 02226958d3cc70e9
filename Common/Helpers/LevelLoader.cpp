#include "Common/Helpers/LevelLoader.h"

#include "Common/Components/CSolvaneInteractionManagerDelegate.h"
#include "Common/Components/CSolvaneResponseManagerDelegate.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLevelSynchronizationHelper.h"
#include "KivGameplay/Common/Components/CResponseManager.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

void LevelLoader::decorate(CLevel* level)
{
    if (!level)
        return;
    if (auto* helper = componentAs<CLevelSynchronizationHelper>(
            createComponent(level, CLevelSynchronizationHelper::sTypeIndex)))
        helper->subscribe();
    else
        KIV_LOG(Kiv::Base::kLogError, "LevelLoader: no level synchronisation helper for level 0x%08x",
                level->mLevelId);
    auto* manager = static_cast<CResponseManager*>(createComponent(level, CResponseManager::sTypeIndex));
    auto* delegate = static_cast<CSolvaneResponseManagerDelegate*>(
        createComponent(level, CSolvaneResponseManagerDelegate::sTypeIndex));
    if (manager && delegate)
        manager->setDelegate(delegate);
    if (auto* interactions = componentAs<CSolvaneInteractionManagerDelegate>(
            createComponent(level, CSolvaneInteractionManagerDelegate::sTypeIndex))) {
        interactions->initialise();
        InteractionDelegate::attach(*interactions);
    }
}

void LevelLoader::attach(CLevel* level, CGameSession* session, const std::vector<uint8_t>& teams, bool teamMemory)
{
    if (!session)
        return;
    if (level)
        session->setLevel(level);
    for (uint8_t team : teams) {
        auto* component = componentAs<CTeam>(createComponent(session, CTeam::sTypeIndex));
        if (!component || (teamMemory && !createComponent(component, CScriptMemory::sTypeIndex))) {
            KIV_LOG(Kiv::Base::kLogError, "LevelLoader: no team left for team %u", unsigned(team));
            Kiv::Base::setErrorText("Inconsistency");
        }
        if (component)
            component->setTeam(team);
    }
}

CLevel* LevelLoader::load(const LevelDescription& description, CGameSession* session)
{
    if (!session)
        session = CGameSession::findLive();
    if (!session)
        session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    if (!session) {
        KIV_LOG(Kiv::Base::kLogError, "LevelLoader: no game session for level 0x%08x", description.mLevelId);
        return nullptr;
    }
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (!level) {
        KIV_LOG(Kiv::Base::kLogError, "LevelLoader: no level left for level 0x%08x", description.mLevelId);
        return nullptr;
    }
    level->setLevelId(description.mLevelId);
    level->setLevelKey(description.mLevelKey);
    decorate(level);
    attach(level, session, description.mTeams, false);

    const uint32_t* levelId = &level->mLevelId;
    Kiv::Base::gGameEventBus.publish(kEventOnLevelCreated, levelId);
    Kiv::Base::gGameEventBus.publish(kEventOnMatchStart);
    sendToSubtree(level, false, CLevelLogic::kMsgMatchStart);
    return level;
}

} // namespace Kiv::Solvane
