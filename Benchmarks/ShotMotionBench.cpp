// 512 shots stepped through LinearShotMotion::update (a turning flight: the
// turn, the heading rebuilt, the position and the target point moved), against
// a plain loop over an array doing the same vector math without virtual calls
// or components (expected within 2x).
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"

#include "Benchmarks/BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

namespace {

constexpr uint32_t kShots = 512;
constexpr uint32_t kWorldBlock = 24u << 20;
constexpr float kDelta = 1.0f / 60.0f;
constexpr float kSpeed = 10.0f;
constexpr float kTurnRate = 30.0f; // degrees per second
constexpr float kRange = 1.0e9f;   // never used up

Vector3 startOf(uint32_t i)
{
    return {static_cast<float>(i % 32) * 3.0f, 0.0f, static_cast<float>(i / 32) * 3.0f};
}

Vector3 headingOf(uint32_t i)
{
    const float a = static_cast<float>(i) * 0.37f;
    return {std::cos(a), 0.0f, std::sin(a)};
}

// A world of 512 shots fired by one actor, each flying a linear motion that
// turns.
class ShotField {
    // First: built before and torn down after everything below.
    Kiv::Testing::RoleWorld mWorld{Kiv::Bench::kLocalRole, Kiv::Bench::worldOptions(nullptr, kWorldBlock, false)};

public:
    ShotField()
    {
        auto* launcher = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
        if (!launcher)
            return;
        launcher->init(1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
        for (uint32_t i = 0; i < kShots; ++i) {
            auto* shot = static_cast<CShot*>(spawnComponent(CShot::sTypeIndex, nullptr));
            if (!shot)
                break;
            const Vector3 start = startOf(i);
            const Vector3 heading = headingOf(i);
            shot->launchInDirection(0, launcher, launcher, start, heading, nullptr);
            LinearShotMotion* motion = createShotMotion<LinearShotMotion>(shot);
            if (!motion)
                break;
            motion->addTurnRate(kTurnRate).launch(shot, kSpeed, kRange, 0.0f);
            mShots.push_back(shot);
        }
    }

    std::vector<CShot*> mShots;
};

// The same flight in plain records.
struct PlainShot {
    float rows[3][3]; // right, up, forward
    Vector3 position;
    Vector3 direction;
    Vector3 target;
    float speed;
    float total;
    float travelled;
    float turnRate;
};

inline Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The engine's rule: too short (squared length below 1e-4, or length below
// the float epsilon) gives the fallback.
inline Vector3 normalised(const Vector3& v, const Vector3& fallback)
{
    const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSq < 1e-4f || std::sqrt(lengthSq) < 1.1920929e-7f)
        return fallback;
    const float scale = 1.0f / std::sqrt(lengthSq);
    return {v.x * scale, v.y * scale, v.z * scale};
}

void stepPlain(PlainShot& shot, float dt)
{
    // Turn about the vertical, normalised.
    const float theta = shot.turnRate * dt * 0.0055555557f * 3.14159265f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const Vector3& d = shot.direction;
    const Vector3 turned = normalised({d.x * c - d.z * s, d.y, d.x * s + d.z * c}, Vector3::kUnitX);
    // Set as the heading: normalised again, the rows rebuilt.
    const Vector3 forward = normalised(turned, Vector3::kUnitX);
    Vector3 up{0.0f, 1.0f, 0.0f};
    const Vector3 side = cross(forward, up);
    if (std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z) < 1e-4f)
        up = {0.0f, 0.0f, 1.0f};
    const Vector3 right = normalised(cross(up, forward), Vector3::kUnitX);
    up = cross(forward, right);
    const Vector3 rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r) {
        shot.rows[r][0] = rows[r].x;
        shot.rows[r][1] = rows[r].y;
        shot.rows[r][2] = rows[r].z;
    }
    shot.direction = forward;
    // Move, and put the target at the end of the rest of the range.
    const float remaining = shot.total - shot.travelled;
    const float stride = std::fmin(shot.speed * dt, remaining);
    const Vector3 p = shot.position;
    shot.position = {p.x + turned.x * stride, p.y + turned.y * stride, p.z + turned.z * stride};
    shot.target = {p.x + turned.x * remaining, p.y + turned.y * remaining, p.z + turned.z * remaining};
    shot.travelled += stride;
}

void BM_LinearShotMotionUpdate(benchmark::State& state)
{
    ShotField field;
    if (field.mShots.size() != kShots) {
        state.SkipWithError("could not make 512 shots");
        return;
    }
    for (auto _ : state) {
        for (CShot* shot : field.mShots)
            benchmark::DoNotOptimize(shot->getMotion()->update(shot, kDelta));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kShots);
}
BENCHMARK(BM_LinearShotMotionUpdate);

void BM_PlainShotLoop(benchmark::State& state)
{
    std::vector<PlainShot> shots(kShots);
    for (uint32_t i = 0; i < kShots; ++i) {
        PlainShot& shot = shots[i];
        shot = {};
        shot.position = startOf(i);
        shot.direction = headingOf(i);
        shot.speed = kSpeed;
        shot.total = kRange;
        shot.turnRate = kTurnRate;
    }
    for (auto _ : state) {
        for (PlainShot& shot : shots)
            stepPlain(shot, kDelta);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kShots);
}
BENCHMARK(BM_PlainShotLoop);

} // namespace
