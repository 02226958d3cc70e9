#pragma once
// The rats' poison volley: the rat charges a glow at its head, then lobs
// toxic globs at a pattern of markers, each marker carrying a toxin zone
// that strikes as its glob lands. The five patterns are lines from the rat
// toward its target (three lines, the rabid line) and scatters around the
// target (the carrier ring, the elite trio, the single zone). Points are
// drawn afresh each time a marker is placed; the zones' jitters once, when
// the volley is built.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class CAbility;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RatVolley {

using Kiv::Math::Vector3;

// A line pair: turned by the angle (radians) from the aim, the distance
// from the rat, scattered within the radius; its marker moved onto the
// navigation mesh within the extent (skipped without a polygon within
// 0.25); its zone's warning and size offsets.
struct LinePair {
    float mAngle;
    float mDistance;
    float mScatter;
    float mExtent;
    float mWarningOffset;
    float mSizeOffset;
};
// A ring pair: angle (angleBase + draw mod angleModulus) degrees from the
// back direction, radius (distanceBase + draw mod distanceModulus) / 100.
struct RingPair {
    int32_t mAngleBase;
    int32_t mAngleModulus;
    int32_t mDistanceBase;
    int32_t mDistanceModulus;
};

// The aim direction (x, z) from `from` toward `to`, divided by their
// three-dimensional distance; else the facing so divided; else (1, 0).
Kiv::Math::Vector2 aimDirection(const Vector3& from, const Vector3& to, const Vector3& facing);

// A line point from the rat at `rat` facing `facing`, aimed at `target`,
// with the three draws (each in [0, 2^31)): θ = w1 π / 2^30, v = w2 / 2^30
// - 1, u = w3 / 2^31; the scatter u R √(1 - v²) at θ. At the rat's height.
Vector3 linePoint(const Vector3& rat, const Vector3& facing, const Vector3& target, const LinePair& pair, int32_t w1,
                  int32_t w2, int32_t w3);
// A ring point around `target` with the two draws, at the target's height;
// angle 0 points from the target back toward the rat.
Vector3 ringPoint(const Vector3& rat, const Vector3& facing, const Vector3& target, const RingPair& pair, int32_t w1,
                  int32_t w2);

enum class Pattern : uint32_t { kThreeLines, kCarrierRing, kRabidLine, kEliteTrio, kSingle, kCount };
// The pairs of a pattern, in list order: the line pairs of the two line
// patterns, the ring pairs of the others.
std::span<const LinePair> linePairs(Pattern pattern);
std::span<const RingPair> ringPairs(Pattern pattern);
uint32_t pairCount(Pattern pattern);

using PointFn = Vector3 (*)(Kiv::Gameplay::TimelineContext& context);
// The placement callback of the pattern's pair (drawing with
// Kiv::Base::drawRandom when its spawn runs); null outside the pattern.
PointFn pointOf(Pattern pattern, uint32_t pair);

// One zone request: size, lifetime and warning (the glob's flight time) in
// seconds, and the zone's amount.
struct Request {
    float mSize;
    float mLifetime;
    float mWarning;
    float mAmount;
};
constexpr const char* kToxinZone = "*AOE_Rat_Toxin_Zone_Default*";

// The pattern's pairs appended to the list, two sequence elements a pair:
// the marker spawn, then the zone, the glob thrown at the marker and the
// cleared selection. Answers the elements appended.
uint32_t appendPattern(Kiv::Gameplay::Timeline& list, Pattern pattern, const Request& request, const char* spit);

// One volley: its three requests, the glob it throws, whether it is the
// Carrier's and whether it is the special one. Request 1 grows by 1.3 under
// Projection and warns 0.8 as long under Pacing, read when it builds.
struct Volley {
    Request mRequests[3];
    const char* mpSpit;
    uint32_t mCarrier;
    uint32_t mSpecial;
};
void buildVolley(Kiv::Gameplay::CAbility* ability, const Volley& volley);

constexpr Volley kRabid{{{1.6f, 2.0f, 1.5f, 10.0f}, {1.7f, 2.5f, 1.3f, 10.0f}, {1.8f, 4.5f, 0.9f, 12.0f}},
                        "Rat_SpitShot_Rabid", 0, 0};
constexpr Volley kRabidSpecial{{{1.8f, 4.5f, 0.9f, 12.0f}, {1.8f, 4.5f, 0.9f, 12.0f}, {1.8f, 4.5f, 0.9f, 12.0f}},
                               "Rat_SpitShot_Rabid", 0, 1};
constexpr Volley kCarrier{{{1.9f, 3.0f, 1.2f, 14.0f}, {1.9f, 3.0f, 1.2f, 14.0f}, {2.1f, 5.0f, 0.7f, 16.0f}},
                          "Rat_SpitShot_Carrier", 1, 0};
constexpr Volley kCarrierSpecial{{{2.1f, 5.0f, 0.7f, 16.0f}, {2.1f, 5.0f, 0.7f, 16.0f}, {2.1f, 5.0f, 0.7f, 16.0f}},
                                 "Rat_SpitShot_Carrier", 1, 1};

} // namespace Kiv::Solvane::RatVolley
