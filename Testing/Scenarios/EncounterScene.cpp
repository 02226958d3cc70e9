/*
 * Sets up actors and marker buffs for encounter scenes and turns what happens to them into trace
 * text. Definitions are looked up by the FNV-1a hash of their names, both in the pools and when a
 * hash is turned back into a name. Watch buffs append what they hear to one process-wide list,
 * which callers reach by reference. The actor roll keeps the state lines of its previous call and
 * traces only the differences, so its output depends on being called in frame order.
 */
#include "Testing/Scenarios/EncounterScene.h"

#include "Common/Behaviors/LevelLogic/EncounterIds.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <cstdio>
#include <deque>
#include <vector>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

namespace {

using namespace Kiv::Solvane::EncounterIds;

void buildNothing(G::CBuff*) {}

// Runs with the buff as owner, and a buff without a bearer is logged as #0. The last label is the
// fallback for any other hash, so an event added to buildWatch needs its own case here.
void onWatched(G::LocalEventHandler*, G::Component* owner, uint32_t* eventHash, void*)
{
    G::CActor* bearer = static_cast<G::CBuff*>(owner)->getBearer();
    char line[128];
    std::snprintf(line, sizeof line, "#%llu heard %s",
                  static_cast<unsigned long long>(bearer ? G::getWorldId(bearer) : 0),
                  *eventHash == LevelLogic_RoomEncounter_Start ? "LevelLogic_RoomEncounter_Start"
                  : *eventHash == LevelLogic_RoomEncounter_End ? "LevelLogic_RoomEncounter_End"
                                                               : "LevelLogic_RoomEncounter_End (opponents)");
    watchedEncounterEvents().push_back(line);
}

void buildWatch(G::CBuff* buff)
{
    for (uint32_t event :
         {LevelLogic_RoomEncounter_Start, LevelLogic_RoomEncounter_End, LevelLogic_RoomEncounter_End_Opponents})
        buff->mEvents.subscribe(event, G::LocalEventHandler::make(nullptr, 0, &onWatched));
}

} // namespace

std::vector<std::string>& watchedEncounterEvents()
{
    // Lives across scenarios in one process, so lines heard earlier stay until a caller clears
    // them.
    static std::vector<std::string> lines;
    return lines;
}

void linkMarkerBuffs(std::span<const char* const> names, const char* watch)
{
    // A deque, because emplace_back leaves the existing links at their addresses, where a growing
    // vector would move them.
    static std::deque<G::BuffDefinitionLink> links;
    G::foldBuffDefinitions();
    // The watch is matched by pointer, not by text: pass the same pointer that names holds. A name
    // that already has a definition is skipped, even when it is the watch.
    for (const char* name : names)
        if (!G::hasBuffDefinition(Kiv::Base::hashFnv1a(name)))
            links.emplace_back(name, name == watch ? &buildWatch : &buildNothing);
    G::foldBuffDefinitions();
}

G::CActor* addSceneActor(const char* definition, uint8_t team, const Kiv::Math::Vector3& at)
{
    G::ActionActorCreate create(S::Archetype::kAIActor, Kiv::Base::hashFnv1a(definition), 0, 0,
                                Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}, Kiv::Math::Vector3{1.0f, 0.0f, 0.0f}, 1);
    create.execute(false);
    // Team and spawn both work through this reference, so a failed creation ends here, before
    // either runs.
    if (!create.mActor.resolve())
        return nullptr;
    G::ActionSetTeam(create.mActor, team).execute(false);
    G::ActionActorSpawn(create.mActor, at, Kiv::Math::Vector3{0.0f, 0.0f, 1.0f}, 0).execute(false);
    return create.mActor.resolve();
}

std::string aiActorRecord(const char* name, float radius)
{
    // The fixed text takes 56 characters, leaving 199 for name and radius together; anything
    // longer is cut from the end, losing the closing "end" first.
    char record[256];
    std::snprintf(record, sizeof record, "object Actor %s\nBodyRadius %g\nBodyScale 1\nMoveSpeed 4.5\nend\n", name,
                  double(radius));
    return record;
}

std::string missingActorRecords(std::span<const SceneActorRecord> actors)
{
    const G::DefinitionPools* pools = G::getDefinitionPools();
    std::string text;
    // Without pools every actor counts as missing and gets a record; when all are found the result
    // is empty.
    for (const SceneActorRecord& actor : actors)
        if (!pools || !pools->find(0, Kiv::Base::hashFnv1a(actor.mpName), nullptr))
            text += aiActorRecord(actor.mpName, actor.mRadius);
    return text;
}

const char* sceneActorName(uint32_t id, std::span<const SceneActorRecord> actors)
{
    for (const SceneActorRecord& actor : actors)
        if (Kiv::Base::hashFnv1a(actor.mpName) == id)
            return actor.mpName;
    return nullptr;
}

const char* nameOfHash(uint32_t id, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (Kiv::Base::hashFnv1a(name) == id)
            return name;
    return "?";
}

std::string actorWithBuffs(G::CActor* actor, const char* name)
{
    char text[200];
    const Kiv::Math::Vector3 at = actor->getPosition();
    std::snprintf(text, sizeof text, "%s #%llu team %d at (%.1f, %.1f)%s:", name,
                  static_cast<unsigned long long>(G::getWorldId(actor)), int(actor->getTeam()), double(at.x),
                  double(at.z), (G::getWorldFlags(actor) & kEncounterDeadFlag) ? " dead" : "");
    // Copies the heading out, since text is reused below for each override.
    std::string line = text;
    G::CBuffSet* set = G::findBuffSet(actor);
    bool any = false;
    for (G::CBuff* buff : set ? set->listBuffs() : std::vector<G::CBuff*>{}) {
        // Inactive buffs leave any false, so an actor with only those still reads " no buffs".
        if (!buff->isActive())
            continue;
        any = true;
        line += std::string(" ") + (buff->getName() ? buff->getName() : "?");
        const float floats[3] = {buff->getFloatParam1(), buff->getFloatParam2(), buff->getFloatParam3()};
        const int32_t ints[4] = {buff->getIntParam1(), buff->getIntParam2(), buff->getIntParam3(),
                                 buff->getIntParam4()};
        // Floats are numbered 1 to 3 and integers 4 to 7. A second float of 1.5 and a first
        // integer of 16 give " [2=1.5 4=0x00000010]", with substr dropping the leading space.
        std::string overrides;
        for (int i = 0; i < 3; ++i)
            if (floats[i] != 0.0f) {
                std::snprintf(text, sizeof text, " %d=%g", i + 1, double(floats[i]));
                overrides += text;
            }
        for (int i = 0; i < 4; ++i)
            if (ints[i] != 0) {
                std::snprintf(text, sizeof text, " %d=0x%08x", i + 4, static_cast<uint32_t>(ints[i]));
                overrides += text;
            }
        if (!overrides.empty())
            line += " [" + overrides.substr(1) + "]";
    }
    if (!any)
        line += " no buffs";
    return line;
}

void ActorRoll::list()
{
    G::Component* all[128];
    const uint32_t count = G::enumerateComponents(all, 128, G::CActor::sTypeIndex, false);
    // Keyed by world id, so the trace order does not depend on the order of enumeration.
    std::map<uint64_t, std::string> now;
    for (uint32_t i = 0; i < count; ++i)
        if (auto* actor = G::componentAs<G::CActor>(all[i]))
            now[G::getWorldId(actor)] = mStateOf(actor);
    // On the first call mLast is empty and every actor is listed. Later, going from {1: a, 2: b}
    // to {1: a, 3: c} traces c as new and then #2 as gone.
    for (const auto& [id, line] : now) {
        auto known = mLast.find(id);
        if (known == mLast.end() || known->second != line)
            mTrace.line("  actor %s", line.c_str());
    }
    for (const auto& [id, line] : mLast)
        if (!now.count(id))
            mTrace.line("  actor #%llu is gone", static_cast<unsigned long long>(id));
    // Replaced only after both loops, which still compare against the previous call.
    mLast = std::move(now);
}

} // namespace Kiv::Testing
