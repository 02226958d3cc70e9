#pragma once
// The game's world facts of the dialogue responses: the heroes present, the
// game mode, the current room, the weather, the host player's profile and
// the progression flags, written into the response manager's world store
// at the start of each query. Bool facts are stored as 1 and 0, numbers as
// numbers and the current room's id as a symbol. Frame thread only.
#include <bit>
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CResponseManager;
}

namespace Kiv::Solvane {

class GameModeDefinition;

namespace WorldFacts {

// Where the facts go: each write replaces an earlier value of the id.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void setBool(uint32_t fact, bool value) = 0;
    virtual void setNumber(uint32_t fact, float value) = 0;
    virtual void setSymbol(uint32_t fact, uint32_t value) = 0;
};

// One fact: its id, its kind and its value's bits (a float for bools and
// numbers, the hash for a symbol).
struct Fact {
    static constexpr uint8_t kBool = 0;
    static constexpr uint8_t kNumber = 1;
    static constexpr uint8_t kSymbol = 2;

    uint32_t mId;
    uint8_t mKind;
    uint32_t mBits;
};

// The facts of one query in the order written (an id may come twice: the
// later value wins). Reserve once and reuse.
class FactList {
public:
    void setBool(uint32_t fact, bool value) { mFacts.push_back({fact, Fact::kBool, value ? 0x3f800000u : 0u}); }
    void setNumber(uint32_t fact, float value)
    {
        mFacts.push_back({fact, Fact::kNumber, std::bit_cast<uint32_t>(value)});
    }
    void setSymbol(uint32_t fact, uint32_t value) { mFacts.push_back({fact, Fact::kSymbol, value}); }

    std::vector<Fact> mFacts;
};

// The game-mode fields the facts read: the narrative-facts flag (0: the
// mode gets only the current room's symbol) and the option word.
struct ModeFields {
    uint8_t mNarrativeFacts = 0;
    uint32_t mOptions = 0;
};
// Their place in the "GameMode" record.
constexpr uint32_t kModeNarrativeFactsOffset = 600; // bool
constexpr uint32_t kModeOptionsOffset = 344; // i32
ModeFields modeFields(const GameModeDefinition& mode);

// Every world fact of the current game state, in order.
void collect(FactList& out);
void write(Sink& sink);
// The same into the manager's world store.
void write(Kiv::Gameplay::CResponseManager& manager);

} // namespace WorldFacts

// The camera's yaw in degrees, in [0, 360), as the local player's camera
// controller publishes it each frame for the game's scripts and facts; 0
// until the first publication.
void setCameraYaw(float degrees);
float getCameraYaw();

// The criteria callback of the room's voice responses: the run's and the
// current room's facts (the world facts) written into the manager before it
// selects a response.
namespace RoomResponseCriteria {
void fill(void* user, Kiv::Gameplay::CResponseManager& manager, uint64_t extra);
} // namespace RoomResponseCriteria

} // namespace Kiv::Solvane
