// The scene pieces the encounter scenarios share: the AI actor records and
// the frame-by-frame roll of the world's actors.
#pragma once

#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CActor;
}
namespace Kiv::Math {
struct Vector3;
}

namespace Kiv::Testing {

// What the watch buffs heard, one "#<bearer> heard <event>" line for each
// start and end of a room encounter.
std::vector<std::string>& watchedEncounterEvents();

// Marker definitions for the buffs among names no unit defines, the one named
// watch hearing the room encounter's start and end (kept for the process:
// the links hold the names).
void linkMarkerBuffs(std::span<const char* const> names, const char* watch);

// The world flag of a dead actor.
constexpr uint64_t kEncounterDeadFlag = 0x800;

// An actor of the AI actor archetype from its record, made, put on the team
// and spawned at the point as the host makes actors (a peer gets all
// three); null when it cannot be made.
Kiv::Gameplay::CActor* addSceneActor(const char* definition, uint8_t team, const Kiv::Math::Vector3& at);

// An actor record of the AI actor archetype: body, speed, no attributes.
std::string aiActorRecord(const char* name, float radius);

// An actor a scene spawns, with the body radius of the record the scene
// writes while the shipped data holds none.
struct SceneActorRecord {
    const char* mpName;
    float mRadius;
};
// The AI actor records of those actors that definition pool 0 lacks.
std::string missingActorRecords(std::span<const SceneActorRecord> actors);
// The name among the actors whose hash is id, null when none is.
const char* sceneActorName(uint32_t id, std::span<const SceneActorRecord> actors);

// The one of names whose hash is id, "?" when none is.
const char* nameOfHash(uint32_t id, std::initializer_list<const char*> names);

// "<name> #<id> team <t> at (x, z)[ dead]:" and then the active buffs with
// their non-zero overrides, or " no buffs".
std::string actorWithBuffs(Kiv::Gameplay::CActor* actor, const char* name);

// Every actor of the world by world id, as its state line; after each frame
// the lines that changed and the actors gone.
class ActorRoll {
public:
    using StateOf = std::function<std::string(Kiv::Gameplay::CActor*)>;

    ActorRoll(ScenarioTrace& trace, StateOf stateOf) : mTrace(trace), mStateOf(std::move(stateOf)) {}

    void list();

private:
    ScenarioTrace& mTrace;
    StateOf mStateOf;
    std::map<uint64_t, std::string> mLast;
};

} // namespace Kiv::Testing
