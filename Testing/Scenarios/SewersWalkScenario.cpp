// The sewers room walk on a host with two heroes: the first room's portal a
// second after the level is created, both heroes stepping into it in one
// tenth of a second (one move, one standard-output line), the new room's
// portal six seconds later, the walk through the boss room, a late hero
// sent to the entrance, and the walk past the last room (no portal, no
// crash). Per step the active room, the busy flag, the portals and the
// heroes' buffs.
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueSewers.h"
#include "Common/Tests/RogueFlowWorld.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StdoutCapture.h"
#include "Testing/Scenarios/SewersChapter.h"
#include "Testing/TimeHooks.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;
namespace W = Kiv::Solvane::SewersRooms;
using Kiv::Base::hashFnv1a;
using S::Testing::RogueFlowWorld;

// Every room's exit lies this far along z from its entrance.
constexpr float kExitZ = 10.0f;

// Room n's entrance at (100 n, 0, 0), its exit at (100 n, 0, 10).
void placeRooms()
{
    // Without a level or a locator set no marker is placed, and build() is not told, since there
    // is no result to check.
    G::CLevel* level = G::CLevel::findLive();
    G::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    for (int32_t room = 0; room < W::kRoomCount; ++room)
        for (const char* suffix : {"Entrance", "Exit"}) {
            // The matrix starts as all zeros, so the four ones make it an identity. Elements 12
            // and 14 then carry x and z: room 3's exit lands at (300, 0, 10).
            Kiv::Math::Matrix4 at{};
            at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
            at.m[12] = 100.0f * static_cast<float>(room);
            // The second letter tells the suffixes apart: 'x' in "Exit", 'n' in "Entrance".
            at.m[14] = suffix[1] == 'x' ? kExitZ : 0.0f;
            locators->setLocator(W::roomLocatorHash(room, suffix), at, 0, true);
        }
}

// A portal is known by the buff it carries, not by its name or archetype, so an actor without a
// buff set is never found. Callers fetch the list anew each time, because portals come and go
// between frames.
std::vector<G::CActor*> portals()
{
    // The size of this buffer and the limit passed to the enumeration must stay the same number.
    std::vector<G::Component*> all(512);
    const uint32_t n = G::enumerateComponents(all.data(), 512, G::CActor::sTypeIndex, false);
    std::vector<G::CActor*> found;
    for (uint32_t i = 0; i < n; ++i) {
        auto* actor = G::componentAs<G::CActor>(all[i]);
        const G::CBuffSet* set = actor ? G::findChild<G::CBuffSet>(actor) : nullptr;
        if (set && set->hasBuff(hashFnv1a("Buff_Sewers_ExitPortal")))
            found.push_back(actor);
    }
    return found;
}

// A hash cannot be turned back into a name, so each room's two marker names are hashed again and
// compared. A hash of 0 that matches no marker reads "none", any other stray value "unknown".
std::string roomName(uint32_t hash)
{
    for (int32_t room = 0; room < W::kRoomCount; ++room) {
        if (W::roomLocatorHash(room, "Entrance") == hash)
            return std::string(W::roomPrefix(room)) + "Entrance";
        if (W::roomLocatorHash(room, "Exit") == hash)
            return std::string(W::roomPrefix(room)) + "Exit";
    }
    return hash == 0 ? "none" : "unknown";
}

struct Walk {
    ScenarioTrace& trace;
    RogueFlowWorld flow;
    std::vector<G::CActor*> heroes;
    // Moves on only inside frames(), so the time that state() prints is the sum of the steps run
    // so far.
    float now = 0.0f;

    explicit Walk(ScenarioTrace& t) : trace(t) {}

    // Gives false when the world, the descriptors or one of the two heroes is lacking. The caller
    // has to stop then, because later steps index the second hero directly.
    bool build()
    {
        if (!flow.ready())
            return false;
        // The portal's buff and the teleport marker last until taken.
        std::vector<TestBuff> buffs = {{"Buff_Sewers_ExitPortal", 0, 1, false, true},
                                       {"Buff_Portal_ActorTeleported", 0, 1, false, true},
                                       {"Buff_Sewers_ExitToNewRoom", 0, 1, false, false},
                                       {"Buff_MobilityForceLockout", 0, 1, false, false}};
        if (!loadBuffDescriptors(buffs))
            return false;
        G::foldBuffDefinitions();
        placeRooms();
        if (G::CGameSession* session = flow.world().addSession())
            session->setLevel(G::CLevel::findLive());
        // Actors spawned with value 0 get a buff set from this factory, and portals() can only see
        // actors that have one.
        if (G::ArchetypeRegistry* registry = G::getArchetypeRegistry())
            registry->registerFactory(0, &createBuffCarryingActor);
        for (int i = 0; i < 2; ++i)
            if (G::CActor* hero = addHero())
                heroes.push_back(hero);
        return heroes.size() == 2;
    }
    // The hero starts at the origin, which is room 0's entrance in placeRooms(). Null when the
    // world gives no player.
    G::CActor* addHero()
    {
        G::CActor* actor = flow.world().addPlayer();
        if (!actor)
            return nullptr;
        actor->mTeam = 1;
        G::changeWorldFlags(actor, 0x1 | 0x20 | 0x20000 | 0x40000, true);
        G::createComponent(actor, G::CBuffSet::sTypeIndex);
        place(actor, 0.0f, 0.0f);
        return actor;
    }
    static void place(G::CActor* actor, float x, float z)
    {
        actor->setTransformFromFacing(Kiv::Math::Vector3{x, 0.0f, z}, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f});
    }
    // Steps the world in tenths and gathers everything printed meanwhile into one trace entry,
    // written after the last step. That is how a step in which both heroes touch the portal shows
    // whether the move was printed once or twice.
    void frames(float seconds)
    {
        const std::string out = captureStdout([&] {
            // The summed tenths are not exact, so the bound sits a thousandth lower. Without it a
            // sum ending just short of the goal would run one frame too many; frames(0.5f) runs
            // five.
            for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f) {
                flow.frame(0.1f);
                now += 0.1f;
            }
        });
        // Only one closing newline is cut; line breaks within the output stay.
        if (!out.empty())
            trace.line("  stdout: %s", out.substr(0, out.size() - (out.back() == '\n' ? 1 : 0)).c_str());
    }
    void state(const char* what)
    {
        trace.line("t=%.1f %s: active room %d, busy %d", now, what, flow.levelInt(W::kRogueVar_SewersActiveRoom, -1),
                   flow.levelInt(W::kRogueVar_SewersTransitionBusy, -1));
        const std::vector<G::CActor*> standing = portals();
        if (standing.empty())
            trace.line("  no portal");
        for (G::CActor* portal : standing) {
            const Kiv::Math::Vector3 at = portal->getPosition();
            trace.line("  portal at (%.1f, %.1f)", at.x, at.z);
        }
        for (size_t i = 0; i < heroes.size(); ++i) {
            const G::CBuffSet* set = G::findChild<G::CBuffSet>(heroes[i]);
            // The buff's fourth integer parameter holds the hash of the marker the hero is sent
            // to, which roomName() turns back into text.
            const G::CBuff* send = set ? set->findByTag(hashFnv1a("Buff_Sewers_ExitToNewRoom"), 0) : nullptr;
            std::string line = "  hero " + std::to_string(i) + ":";
            if (send)
                line += " sent to " + roomName(static_cast<uint32_t>(send->getIntParam4()));
            for (const char* buff : {"Buff_MobilityForceLockout", "Buff_Portal_ActorTeleported"})
                if (set && set->hasBuff(hashFnv1a(buff)))
                    line += std::string(" ") + buff;
            trace.line("%s", line.c_str());
        }
    }
    // Both heroes step into the portal (if one stands).
    void stepIn()
    {
        // With no portal the heroes stay where they are, and the steps that follow run without a
        // new touch.
        const std::vector<G::CActor*> standing = portals();
        if (standing.empty())
            return;
        const Kiv::Math::Vector3 at = standing.front()->getPosition();
        // Both heroes get the same spot, half a unit past the portal's centre: a portal at (100,
        // 10) puts them at (100, 10.5).
        for (G::CActor* hero : heroes)
            place(hero, at.x, at.z + 0.5f);
    }
    // Both heroes arrive at the active room's entrance.
    void arrive()
    {
        // The room is read at the time of the call, so this belongs after the frame that made the
        // move. Active room 2 gives x = 200, matching placeRooms().
        const float x = 100.0f * static_cast<float>(flow.levelInt(W::kRogueVar_SewersActiveRoom, 0));
        for (G::CActor* hero : heroes)
            place(hero, x, 0.0f);
    }
};

} // namespace

void runSewersWalk(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Walk walk(trace);
    if (!walk.build()) {
        trace.line("world not ready");
        return;
    }
    // Set only once the build has succeeded, so the early return above leaves the role untouched.
    G::setServer(true);
    // The logic has to exist before the ready event is raised, or it would not receive it.
    walk.flow.instantiate("RogueSewers_Common");
    walk.flow.raiseOnAll(G::BuffEvents::kOnLevelReady);
    walk.state("level created");
    walk.frames(1.0f);
    walk.state("one second later");
    trace.line("-- both heroes step into the portal in the same tenth");
    walk.stepIn();
    // A single frame, so both touches fall into the same step.
    walk.frames(0.1f);
    walk.state("after the touch");
    walk.arrive();
    // The touch ends at t=1.1, so the three states below are taken at 6.1, 7.1 and 7.6, on either
    // side of the six second wait.
    walk.frames(5.0f);
    walk.state("five seconds after the move");
    walk.frames(1.0f);
    walk.state("six seconds after the move");
    walk.frames(0.5f);
    walk.state("the next room's portal");

    for (int32_t from : {11, 12}) {
        trace.line("-- the walk from room %d", from);
        // Only the variable jumps ahead. The heroes and any standing portal stay, so stepIn() uses
        // the portal left by the stretch before.
        walk.flow.world().setLevelInt(W::kRogueVar_SewersActiveRoom, from);
        walk.stepIn();
        walk.frames(0.1f);
        walk.state("after the touch");
        walk.arrive();
        walk.frames(6.5f);
        walk.state("six and a half seconds after the move");
    }

    trace.line("-- a hero becomes ready");
    Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, walk.heroes[1]);
    walk.frames(0.5f);
    walk.state("half a second later");
    // Together with the half second above this makes 1.1 seconds, one frame beyond the full
    // second.
    walk.frames(0.6f);
    walk.state("one second later");
    walk.frames(5.0f);

    trace.line("-- the walk past the last room");
    // Rooms count from 0, so the portal used in room 22 is the 23rd.
    walk.flow.world().setLevelInt(W::kRogueVar_SewersActiveRoom, 22);
    walk.stepIn();
    walk.frames(0.1f);
    walk.state("after the 23rd use");
    walk.frames(6.5f);
    walk.state("six and a half seconds later");
    trace.line("-- a portal touch raised with no portal standing");
    // The capture covers the event alone, with no frame run inside it, so what it shows was
    // printed while the event was being raised.
    const std::string out = captureStdout([&] { walk.flow.raiseOnAll(W::RogueSewers_PortalEntered); });
    trace.line("  stdout: %s", out.substr(0, out.empty() ? 0 : out.size() - 1).c_str());
    walk.frames(6.5f);
    walk.state("after another touch");
    // The role is global and outlives this function, so it is put back for whatever runs next.
    G::setServer(false);
}

} // namespace Kiv::Testing
