#pragma once
// Fixture pieces for the content scenarios and tests of props, guidance and
// stations: a game session with a live level (spawned actors are created in
// it, level variables live in it), the scrap range record the destructibles
// read, the broken tiers' records, and a probe that reads the guidance
// arrows' alpha and colour as their effect does. Test support only.
#include <cstdint>
#include <map>

namespace Kiv::Gameplay {
class CLevel;
}

namespace Kiv::Testing {

// A game session and its level; the level, or null when either cannot be
// made.
Kiv::Gameplay::CLevel* addSessionLevel();
// Sets an integer variable of the level.
void setLevelInt(Kiv::Gameplay::CLevel* level, uint32_t key, int32_t value);

// The scrap range record in definition pool 0 (the minimum at byte 68, the
// maximum at byte 72); false when the pool has no room.
bool addScrapRecord(float minimum, float maximum);

// The archetype the broken tiers are spawned from (the game's AI actor), and
// the "Actor" records of the tiers below the top one it builds them from:
// health 100 of 100 and the tier's death ability; false when the pool
// refused them (the game's design types must be registered).
constexpr uint32_t kTierArchetype = 0xd2a23405;
bool loadTierActors();

// What an arrow effect read the last time it ran, by its bearer's world id:
// the alpha, the colour (red in the top byte, alpha in the lowest) and
// whether the effect is refreshed in place each frame (else remade).
struct ArrowReading {
    float mAlpha;
    uint32_t mColour;
    bool mbRefreshedInPlace;
};
std::map<uint64_t, ArrowReading>& arrowReadings();
// Adds the probe beside the effect block kind that the arrows use; blocks
// built from then on read into arrowReadings().
void registerArrowProbe();

} // namespace Kiv::Testing
