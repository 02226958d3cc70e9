#include "Testing/Scenarios/InGameViewWorld.h"

#include "Client/Helpers/InputMap.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/PropFixtures.h"

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::Testing::CastSpot;

const CastSpot kHeroes[] = {
    {"*Praxton*", "Praxton", {0, 0, 0}, 1},
    {"*Zevrakin*", "Zevrakin", {2, 0, 0}, 1},
};
constexpr uint64_t kCastIdBase = 0x1000;

} // namespace

InGameViewWorld::InGameViewWorld(ScenarioTrace& trace, bool host)
    : mWorld({}, {}, host, {}, true), mCast(trace), mHarness(512, 256)
{
    mpInput = Kiv::Solvane::InputMap::create();
    mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!mWorld.ready() || !addSessionLevel() || !registry)
        return;
    uint64_t id = kCastIdBase;
    for (const CastSpot& spot : kHeroes) {
        setNextWorldId(id += kCastIdBase);
        const ActorSpawnParams params{spot.at, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(spot.definition)};
        CActor* actor = componentAs<CActor>(registry->spawn(Kiv::Solvane::Archetype::kPlayerHero, &params, nullptr));
        if (!actor)
            return;
        actor->mTeam = spot.team;
        if (!findChild<Kiv::Solvane::CPlayerInfo>(actor) &&
            !componentAs<Kiv::Solvane::CPlayerInfo>(createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex)))
            return;
        mCast.track(actor, spot.name);
    }
    mbReady = mpInput && mpPopups;
}

InGameViewWorld::~InGameViewWorld()
{
    ActorHelpers::clearLocalPlayers();
    if (mpPopups)
        Kiv::UI::destroyPopupManager();
    if (mpInput)
        Kiv::Solvane::InputMap::destroy();
    Kiv::Solvane::SessionGlobals::instance().reset();
}

void InGameViewWorld::step(uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        mWorld.frame(kFrame);
        ActionQueue::flush();
        mHarness.step(1);
    }
}

} // namespace Kiv::Testing
