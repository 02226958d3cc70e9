#pragma once
// Test support: a headless world in which the game's behaviour trees run on
// fake clocks. A flat navigation mesh, the level's CCombatManager and a
// level logic; heroes (players the combat manager tracks) and other actors
// on team 2; mobs on team 1 built from one definition that carries every
// ability the tests name, each mob with its tree built by name. Whether an
// ability may be played is a switch of the scene, which holds while a tree
// decides; buffs are put on and taken off by name. A step advances the
// clocks and ticks every mob's tree once, recording the abilities played,
// the moves asked for and the level events raised; a played ability is then
// ready again, as on a client that showed the play. What the scene changes
// in a fight (health, buffs taken off or put on as the content does) goes
// through the game's replicated actions, decided where the world holds the
// authority, so a client world holding the same actors ends where the host
// does.
#include "KivBase/Math/Vector.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class BehaviorTree;
class BehaviorTreeContext;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

class ActorScene;
class ScopedTimebase;

class AiTreeScene {
public:
    struct Mob {
        Kiv::Gameplay::CActor* mpActor = nullptr;
        bool mbActive = true; // an inactive mob's tree is not ticked
        std::unique_ptr<Kiv::Gameplay::BehaviorTree> mpTree;
        std::unique_ptr<Kiv::Gameplay::BehaviorTreeContext> mpContext;
    };

    // What one step recorded, in order per mob (plays in the order the
    // scene's ability list names them).
    struct Record {
        enum Kind : uint8_t { kPlay, kMove, kLevelEvent };
        Kind mKind;
        Kiv::Gameplay::CActor* mpActor; // the mob
        std::string mName;              // ability or event
        Kiv::Gameplay::CActor* mpTarget = nullptr;
        Kiv::Math::Vector3 mPoint{};    // a play's point or a move's destination
    };

    // A rectangle of floor (x and z bounds).
    struct Floor {
        float mMinX, mMinZ, mMaxX, mMaxZ;
    };

    // Every ability named may be played until switched off. The random
    // generators are seeded with the seed. The mesh is made of the floors.
    // With shipped actors named, the world starts on the game's own data and
    // the mobs also carry every ability of those actors' records, in order;
    // with `shippedData` it starts on that data without them (so the buffs
    // the trees apply find the game's own descriptors).
    explicit AiTreeScene(std::vector<std::string> abilities, uint32_t seed = 1,
                         std::vector<Floor> floors = {{-80.0f, -80.0f, 80.0f, 80.0f}}, float cellSize = 0.5f,
                         const std::vector<std::string>& shippedActors = {}, bool shippedData = false);
    ~AiTreeScene();
    AiTreeScene(const AiTreeScene&) = delete;
    AiTreeScene& operator=(const AiTreeScene&) = delete;

    bool ready() const { return mbReady; }

    // A player of team 2 tracked by the combat manager.
    Kiv::Gameplay::CActor* hero(float x, float z);
    // A perceivable actor of the team that is no player.
    Kiv::Gameplay::CActor* other(float x, float z, int32_t team = 2);
    // A mob of team 1 facing +z, running the named tree (built now with the
    // configuration name).
    Mob* mob(const char* treeName, float x, float z, const char* configName = nullptr);

    void allow(const char* ability, bool mayPlay);
    // Records the level event whenever a tree raises it.
    void listenFor(const char* event);
    // A level locator of the name at (x, 0, z).
    void addLocator(const char* name, float x, float z);
    // The scene's own marker of the name, made in place (each peer's scene
    // makes the markers of its actors as it builds them).
    void give(Kiv::Gameplay::CActor* actor, const char* buff);
    // The buff the world's data describes under the name, put on as the
    // game's content does: applied and replicated, unlimited, one stack.
    void apply(Kiv::Gameplay::CActor* actor, const char* buff);
    // Cancels every buff and marker of the name, replicated.
    void take(Kiv::Gameplay::CActor* actor, const char* buff);
    bool holds(Kiv::Gameplay::CActor* actor, const char* buff) const;
    // Health as a fraction of the maximum (100), set and replicated.
    void setHealth(Kiv::Gameplay::CActor* actor, float fraction);
    // Frees the actor's ability set.
    void removeAbilities(Kiv::Gameplay::CActor* actor);
    void setUntargetable(Kiv::Gameplay::CActor* actor, bool untargetable);
    // The observer's team no longer sees the actor (visibility channels).
    void hideFrom(Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* observer);
    static void place(Kiv::Gameplay::CActor* actor, float x, float z);
    static void face(Kiv::Gameplay::CActor* actor, float x, float z);

    // Advances the real clock by dt and, unless paused, the world clock by
    // dt and ticks every mob's tree once (a paused game updates no tree).
    // Answers what the step recorded.
    std::vector<Record> step(float dt, bool paused = false);
    // Advances the real clock and, unless paused, the world clock by dt,
    // without ticking any tree.
    void advanceClocks(float dt, bool paused = false);
    // Without ticking: the abilities now running on the mobs and the moves
    // and events seen since the last step or collect (a replay applies
    // frames this way); the abilities are made ready again.
    std::vector<Record> collect();
    // Steps n times, the records of all of them.
    std::vector<Record> run(int steps, float dt);

    // The goal point of the mob's last tick.
    static Kiv::Math::Vector3 goalOf(const Mob* mob);

    const std::vector<Mob*>& mobs() const { return mMobList; }
    // The abilities the mobs carry, in the order plays are recorded.
    const std::vector<std::string>& abilities() const { return mAbilities; }

    // Called by the scene's hooks.
    void recordMove(Kiv::Gameplay::CActor* actor, const Kiv::Math::Vector3& destination);
    void recordEvent(const char* name);

private:
    // Every ability named becomes ready, or blocked where the switches say
    // it may not be played (with switches set).
    void prepareAbilities(Kiv::Gameplay::CActor* actor, bool switches);
    void collectPlays(Kiv::Gameplay::CActor* actor);
    static void onActivate(void* self, Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CAbility* ability);

    std::unique_ptr<ScopedTimebase> mpTimebase;
    std::unique_ptr<ActorScene> mpScene;
    std::vector<std::string> mAbilities;
    std::map<std::string, bool> mMayPlay;
    std::vector<std::unique_ptr<Mob>> mMobs;
    std::vector<Mob*> mMobList;
    std::vector<uint8_t> mMeshBlob;
    std::vector<Record> mRecords;
    // The abilities that started since the last collection: one that ends
    // in the step that starts it is a play too.
    std::vector<std::pair<Kiv::Gameplay::CActor*, Kiv::Gameplay::CAbility*>> mActivated;
    std::vector<std::string> mEvents;
    Kiv::Gameplay::CActor* mpTicking = nullptr;
    bool mbReady = false;
};

} // namespace Kiv::Testing
