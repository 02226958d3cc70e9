/*
 * Builds the world, UI bench and cast that the HUD status scenarios share, steps them together and
 * wraps the host's run. The constructor can stop at several points and reports that through ready
 * alone, so callers test it before they use the heroes. The destructor resets the process-wide
 * session globals, which would otherwise carry over into the next scenario.
 */
#include "Testing/Scenarios/HudStatusRoom.h"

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
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/PropFixtures.h"
#include "Testing/Scenarios/ScenarioTrace.h"

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Solvane::CPlayerInfo;

constexpr uint64_t kCastIdBase = 0x1000;

} // namespace

HudStatusRoom::HudStatusRoom(ScenarioTrace& trace, bool host, const std::vector<Spot>& extra,
                             const HudRoomScreen& screen)
    : harness(screen.mWidth, screen.mHeight, screen.mbDevice),
      texturesAdded(addHudTextures(*harness.textures(), textureError)),
      world({}, {}, host, {}, true), cast(trace)
{
    if (!texturesAdded)
        trace.line("%s", textureError.c_str());
    if (!texturesAdded || !harness.ok() || !world.ready() || !markup.ok())
        return;
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!addSessionLevel() || !registry)
        return;
    std::vector<Spot> spots = {
        {Kiv::Solvane::Archetype::kPlayerHero, {"*Praxton*", "Praxton", {0, 0, 0}, 1}, true},
        {Kiv::Solvane::Archetype::kPlayerHero, {"*Zevrakin*", "Kettlejaw", {2, 0, 0}, 1}, true},
    };
    // The extra spots go behind the two heroes, so the heroes' world ids don't depend on what a
    // scenario adds.
    spots.insert(spots.end(), extra.begin(), extra.end());
    uint64_t id = kCastIdBase;
    for (const Spot& spot : spots) {
        // The id is raised before use: the heroes get 0x2000 and 0x3000, the first extra spot
        // 0x4000.
        setNextWorldId(id += kCastIdBase);
        const ActorSpawnParams params{spot.mPlace.at, {0.0f, 0.0f, 1.0f}, Kiv::Base::hashFnv1a(spot.mPlace.definition)};
        CActor* actor = componentAs<CActor>(registry->spawn(spot.mArchetype, &params, nullptr));
        if (!actor)
            return;
        actor->mTeam = spot.mPlace.team;
        if (spot.mbPlayer) {
            CPlayerInfo* info = findChild<CPlayerInfo>(actor);
            // A record the archetype already brought is reused; one is created just for an actor
            // without it, so the name isn't set on a second record.
            if (!info)
                info = componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex));
            if (!info)
                return;
            // The player's name, as the session's join leaves it.
            info->mDisplayName.assign(spot.mPlace.name);
        }
        cast.track(actor, spot.mPlace.name);
    }
    ready = true;
}

HudStatusRoom::~HudStatusRoom() { Kiv::Solvane::SessionGlobals::instance().reset(); }

void HudStatusRoom::frames(ScenarioTrace&, int count)
{
    for (int i = 0; i < count; ++i) {
        world.frame(kDelta);
        harness.step(1, 1.0f / kDelta);
        ActionQueue::flush();
        // Counted before the report, so the first report sees frame 1.
        ++mFrame;
        if (mReport)
            mReport();
    }
}

void hostStatusRoom(ScenarioTrace& trace, HudStatusRoom& room, const char* frames, const std::function<void()>& play)
{
    if (!room.ready) {
        trace.line("world not loaded");
        return;
    }
    Kiv::Solvane::registerGamePackets();
    RecordingConnection connection;
    hostForPeer(trace, room, connection, frames);
    play();
    trace.line("connection received %zu packets", connection.count());
    // The peers are removed while the local connection still exists, and the router is emptied
    // because it outlives this call.
    Kiv::Gameplay::PeerInfoManager::removeAll();
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
