#pragma once
// The stage of the enemy scenes and the room benchmark: a world of the game
// on a flat floor of 60 x 60 around the origin, rows of enemies of the four
// tiers (plain, non-elite, first and second elite) on team 2 in front of
// the heroes on team 1, each a fighter with a combat component, the enemy
// content linked and folded before they spawn, the buff descriptors
// loaded. The host and the replaying client build the same stage, the
// enemies first, so the actors share world ids. Its traces: an ability's
// timeline element by element with the records the strikes read, the
// presentation log, and (through a recording connection) every packet in
// hex.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "Testing/Scenarios/ActorScene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Gameplay {
class CAbility;
class CActor;
class TimelineElement;
} // namespace Kiv::Gameplay

namespace Kiv::Testing {

class RecordingConnection;
class ScenarioTrace;
class ScenarioWatch;
class ShippedDataHold;

namespace EnemyStage {

// Enemy tiers, in spawn order.
enum Tier : uint32_t { kPlain, kNonElite, kElite1, kElite2, kTierCount };

struct StageOptions {
    // The abilities each enemy holds (many charges, no cool-down).
    std::vector<std::string> mAbilities;
    // Buffs beyond the tiers' and the content's that need descriptors: the
    // game's shipped ones where it has them, else nine stacks, removed at
    // zero.
    std::vector<std::string> mBuffs;
    uint32_t mHeroes = 1;
    // Enemies per tier: rows of the four tiers 1.5 apart, the first 2.5
    // ahead of the heroes, who stand 2 apart across the origin.
    uint32_t mEnemiesPerTier = 1;
    // Every fighter gets an authoritative movement controller on the floor,
    // so dashes, teleports and knockbacks move it.
    bool mbMovable = false;
    // The shipped props (among them "*GenericEffectsLocator*") join the
    // stage's definitions, for the content's locators.
    bool mbShippedProps = false;
    // Area records ("AOE") of the symbols, each placing the named area
    // buff with default damage 5 and follow-up value 2, ticking every 0.5 s.
    struct Area {
        std::string mSymbol;
        std::string mBuff;
    };
    std::vector<Area> mAreas;
    // Above 0: the enemies' tuning row is a fixture actor record whose body
    // scale is this (spawns read their full scale from it).
    float mTuningScale = 0.0f;
    // Further shipped documents (build:// paths) whose records join the
    // stage's definitions, e.g. the area records of the content's zones.
    std::vector<std::string> mShippedDocuments = {};
    // The shipped documents load before the enemies spawn, so the builders
    // of their abilities find those records (area records, say) already.
    bool mbShippedDocumentsFirst = false;
    // Abilities each enemy holds under a key of their own (name, key), as
    // the shipped records bind them.
    struct KeyedAbility {
        std::string mName;
        std::string mKey;
        // The range the trees read for the ability (0: none).
        float mRange = 0.0f;
    };
    std::vector<KeyedAbility> mKeyedAbilities = {};
    // Abilities each enemy holds that it plays while disabled too, as a
    // death ability plays on the dead actor (many charges, no cool-down).
    std::vector<std::string> mDeathAbilities = {};
    // Abilities each hero holds under its slot key (name, key), many
    // charges, no cool-down.
    std::vector<KeyedAbility> mHeroAbilities = {};
    // Each hero is a player: it gets a player info (its stats, its vote in
    // the run choices) and a tag manager.
    bool mbHeroPlayers = false;
    // Each hero gets the actor delegate the game's archetypes give every
    // actor, so the protection buffs' counts (invulnerability, say) reach
    // its world flags.
    bool mbHeroDelegates = false;
    // Walls of the level, from (x0, z0) to (x1, z1), 0.4 thick: bodies
    // without an owner that shots strike; the mask says which casts see one
    // (1, as actor bodies; 4, as the level's wall volumes, which beams see).
    struct Wall {
        float mX0, mZ0, mX1, mZ1;
        uint32_t mMask = 1;
    };
    std::vector<Wall> mWalls = {};
    // The body scale each tier's fighters are born with, as the game's
    // archetypes give a fighter its definition's (their abilities are built
    // after it is set).
    float mBodyScales[kTierCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    // By tier in spawn order: the symbol of the actor record (a shipped one,
    // from the documents above) the tier's enemies carry as their definition
    // once spawned, so what reads the record (its tags, say) reads that one;
    // an empty or missing entry keeps the stage's own.
    std::vector<std::string> mDefinitions = {};
    // Further floors of the walk mesh beside the 60 x 60 one, each the
    // rectangle from (x0, z0) to (x1, z1) at height y (a raised floor, say).
    struct Floor {
        float mX0, mZ0, mX1, mZ1, mY;
    };
    std::vector<Floor> mFloors = {};
    // A room of a shipped level the stage stands in (empty: none): the
    // level record's locators and navigation meshes join the stage's level,
    // and the stage's own coordinates (its floor, walls and floors, where
    // the fighters stand, place) are the room's, from its origin in the
    // level.
    struct ShippedRoom {
        std::string mLevelUrl;
        std::string mLevelName;
        float mX = 0.0f, mZ = 0.0f;
    };
    ShippedRoom mRoom = {};
};

// Draws come from a generator of the seed (Kiv::Base::drawRandom) until the
// object ends.
class SeededDraws {
public:
    explicit SeededDraws(uint32_t seed);
    ~SeededDraws();
    SeededDraws(const SeededDraws&) = delete;
    SeededDraws& operator=(const SeededDraws&) = delete;
};

class Stage {
public:
    // The host and the client build the same stage.
    explicit Stage(const StageOptions& options);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return mbReady; }
    // Null once the enemy or hero is gone (destroyed by a despawn, a death
    // or the scene).
    Kiv::Gameplay::CActor* enemy(uint32_t tier, uint32_t index = 0) const;
    Kiv::Gameplay::CActor* hero(uint32_t index = 0) const;
    // The enemies as spawned (for loops before any of them is destroyed).
    const std::vector<Kiv::Gameplay::CActor*>& enemies() const { return mEnemies; }
    uint32_t enemiesPerTier() const { return mEnemiesPerTier; }
    const std::vector<Kiv::Gameplay::CActor*>& heroes() const { return mHeroes; }
    // Names the actors in the trace.
    void nameActors(ScenarioTrace& trace) const;

    // The enemy plays the ability at the target (its charge filled first).
    static void play(Kiv::Gameplay::CActor* enemy, const char* ability, Kiv::Gameplay::CActor* target);
    // The same with the target actor alone (the ability targets the actor,
    // not its position).
    static void playAtActor(Kiv::Gameplay::CActor* enemy, const char* ability, Kiv::Gameplay::CActor* target);
    static Kiv::Gameplay::CAbility* ability(Kiv::Gameplay::CActor* actor, const char* name);
    // Builds the actor's ability anew in its own arena, as a fresh actor
    // would (values a builder reads, such as run modifiers and tuning rows,
    // are read again). The ability, or null.
    static Kiv::Gameplay::CAbility* rebuild(Kiv::Gameplay::CActor* actor, const char* name);
    // Moves the actor, facing the direction, through a teleport; `at` is
    // in the stage's coordinates (from the origin of its room).
    static void place(Kiv::Gameplay::CActor* actor, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing);
    // Where the stage's coordinates start in the world: the origin of its
    // shipped room, else (0, 0, 0).
    static Kiv::Math::Vector3 origin();
    // The host gives each enemy its tier's buff (once its peers are in).
    void applyTiers();
    // One world frame of the delta, through the game's frame step.
    void frame(float delta);

    // The actor's health and active buffs ("gone" without the actor), and
    // one line per actor.
    static std::string actorLine(const char* label, Kiv::Gameplay::CActor* actor);
    std::vector<std::string> state() const;
    // The ability's built timeline, one line per element with its record;
    // with `nested` the elements of branches and lists follow, indented.
    static void traceTimeline(ScenarioTrace& trace, Kiv::Gameplay::CAbility* ability, bool nested = false);
    // The element's kind as the traces name it ("AB_Time").
    static std::string elementKind(const Kiv::Gameplay::TimelineElement& element);
    // The element the running ability's timeline is at, as traceTimeline
    // numbers it ("element 7 AB_Time"); empty when the ability does not run
    // or its timeline is over.
    static std::string currentElement(const Kiv::Gameplay::CAbility* ability);
    // The effects the ability's timeline plays (at the top and in its
    // branches' then-lists), one line each: the path's last part, the joint
    // hash, the colour and "Color2", the follow flag and the value slots 4, 5
    // and 6 as they evaluate for the ability now; and the size values of the
    // warnings its branches apply.
    static void traceEffects(ScenarioTrace& trace, Kiv::Gameplay::CAbility* ability);
    // Presentation log lines go to the trace until the object ends, under
    // the running frame phase. With a clock, under its seconds instead, and
    // an effect's refresh that says what its last refresh said (a hero's
    // indicator, every frame) is left out.
    class PresentationTrace {
    public:
        explicit PresentationTrace(ScenarioTrace& trace, const float* clock = nullptr);
        ~PresentationTrace();
        PresentationTrace(const PresentationTrace&) = delete;
        PresentationTrace& operator=(const PresentationTrace&) = delete;

    private:
        static void note(void* self, const char* line);
        ScenarioTrace& mTrace;
        const float* mpClock;
        // By effect and actor, the last refresh written.
        std::map<std::string, std::string> mRefreshes;
    };

private:
    // The packed data, mounted for the world's life when the stage loads
    // shipped documents (the world reads files after them: skeletons, clips);
    // it ends after the scene.
    std::unique_ptr<Kiv::Testing::ShippedDataHold> mpDataHold;

public:
    ActorScene scene;

private:
    std::vector<Kiv::Gameplay::CActor*> mEnemies;
    mutable std::vector<Kiv::Gameplay::WeakHandle> mEnemyHandles;
    std::vector<Kiv::Gameplay::CActor*> mHeroes;
    mutable std::vector<Kiv::Gameplay::WeakHandle> mHeroHandles;
    uint32_t mEnemiesPerTier = 1;
    bool mbReady = false;
};

// Prints the stage's state (Stage::state), a line each.
void traceState(ScenarioTrace& trace, const Stage& stage);

// While it lives, traces the moves the attacks post: kind, destination and
// value.
class MoveTrace : public Kiv::Gameplay::ActionDispatchObserver {
public:
    explicit MoveTrace(ScenarioTrace& trace);
    ~MoveTrace() override;
    MoveTrace(const MoveTrace&) = delete;
    MoveTrace& operator=(const MoveTrace&) = delete;
    void onApplied(const Kiv::Gameplay::GameplayAction& action) override;

private:
    ScenarioTrace& mTrace;
};

// The host's remote peer of a stage scene: the connection records the
// frames it is sent under the scenario's name and prints each packet in
// hex; the peer plays the hero.
void watchPeer(ScenarioTrace& trace, RecordingConnection& remote, const char* scenario, Kiv::Gameplay::CActor* hero);

// The host's side of a stage scene: a world that is both server and client,
// with the seed's draws, builds the stage, names its actors, traces the
// presentation log and, through watchPeer, the remote peer's packets; then
// hands the stage and the watch to the scene, and ends with the count of
// packets the peer got. A stage that cannot be built is said so instead.
void runOnHost(ScenarioTrace& trace, const StageOptions& options, uint32_t seed, const char* scenario,
               const std::function<void(Stage& stage, ScenarioWatch& watch)>& scene);

// The client's side of a stage scene: the same stage built with the seed,
// the host's frames fed to the hero's client world, then the run-on
// frames of the delta.
void replayStage(ScenarioTrace& trace, const std::string& frames, const StageOptions& options, uint32_t seed,
                 float delta, uint32_t runOnFrames);
// The same, with each frame's state also listing the shots that appeared
// and the count of shots the client saw at the end.
void replayStageWatchingShots(ScenarioTrace& trace, const std::string& frames, const StageOptions& options,
                              uint32_t seed, float delta, uint32_t runOnFrames);
// The same as replayStage, with the client's sounds played on the sound
// layer (StageSounds) frame by frame: each call a trace line, all of them in
// the run's mix.
void replayStageMixingSounds(ScenarioTrace& trace, const std::string& frames, const StageOptions& options,
                             uint32_t seed, float delta, uint32_t runOnFrames);

} // namespace EnemyStage

} // namespace Kiv::Testing
