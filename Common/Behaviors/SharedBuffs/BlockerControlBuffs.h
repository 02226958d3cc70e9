#pragma once
// The shared blockers, walls and bearer control buffs: arena blockers (a
// circle or a rectangle body held by the buff), the zone that pushes actors
// out of a spot, the shield generator's wall, the kill and destroy buffs,
// the astral form of the lair's mentor and a few small ones.
#include <cstdint>

namespace Kiv::Gameplay {
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::BlockerControlBuffs {

// The depth (along the bearer's facing) and width (across it) of a sized
// arena blocker, computed once from the arena units 1.5 and 1.4.
struct ArenaSize {
    float mDepth;
    float mWidth;
};
enum class Arena : uint8_t { kMedium, kSmall, kSewersLarge, kSewersMedium, kSewersSmall };
ArenaSize arenaSize(Arena arena);

// The rectangle a rectangle blocker makes from its three arguments: depth
// (3 when not above 0), width (30 when not above 0), forward offset (not
// below 0).
struct RectangleBody {
    float mDepth;
    float mWidth;
    float mForward;
};
RectangleBody rectangleBody(float argFloat1, float argFloat2, float argFloat3);

// The wall colour for the bearer's health fraction, the time of its last hit
// (-0.6 when never hit) and the world time; packed alpha << 24 | blue << 16
// | green << 8 | red.
uint32_t wallColour(float healthFraction, float damagedTime, float now);

// The ejection of a target from a zone of radius `zoneRadius` centred at
// (bx, bz): the unit ground direction (the default direction when closer
// than 0.01) and how far the target must move to leave the zone.
struct Ejection {
    float mX;
    float mZ;
    float mDistance;
};
Ejection ejection(float bx, float bz, float tx, float tz, float zoneRadius);

// The builders.
void buildHeroTeleportEffect(Kiv::Gameplay::CBuff* buff);
void buildForceSevereWeather(Kiv::Gameplay::CBuff* buff);
void buildDestroyBearerOnEnd(Kiv::Gameplay::CBuff* buff);
void buildKillBearerOnApply(Kiv::Gameplay::CBuff* buff);
void buildKillBearerOnEnd(Kiv::Gameplay::CBuff* buff);
void buildBlockingZone(Kiv::Gameplay::CBuff* buff);
void buildSmokeBombTeleport(Kiv::Gameplay::CBuff* buff);
void buildShieldWall(Kiv::Gameplay::CBuff* buff);
void buildGeneratorIndestructible(Kiv::Gameplay::CBuff* buff);
void buildGeneratorDestructible(Kiv::Gameplay::CBuff* buff);
void buildAstralHideMesh(Kiv::Gameplay::CBuff* buff);
void buildAstralIdle(Kiv::Gameplay::CBuff* buff);
void buildAstralMeshCheck(Kiv::Gameplay::CBuff* buff);
void buildArenaBlocker(Kiv::Gameplay::CBuff* buff);
void buildArenaBlockerRect(Kiv::Gameplay::CBuff* buff);
void buildArenaBlockerCircle(Kiv::Gameplay::CBuff* buff);
void buildArenaMedium(Kiv::Gameplay::CBuff* buff);
void buildArenaSmall(Kiv::Gameplay::CBuff* buff);
void buildSewersLarge(Kiv::Gameplay::CBuff* buff);
void buildSewersMedium(Kiv::Gameplay::CBuff* buff);
void buildSewersSmall(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::BlockerControlBuffs
