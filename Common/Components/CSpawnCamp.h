#pragma once
// A camp of spawning enemies on the level: it waits a random delay, spawns a
// wave of minions around itself, and when the last one dies waits again.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include <cstdint>

namespace Kiv::Gameplay {
class CTimer;
class ComponentRegistry;
struct TimerCallback;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CSpawnCamp : public Kiv::Gameplay::Component, public Kiv::Gameplay::WeakTarget {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kMsgStart = 0x23ed04d9;
    static constexpr float kAlertSeconds = 3.0f;

    CSpawnCamp();

    const Kiv::Gameplay::Component* getObject() const override { return this; }
    Kiv::Gameplay::Component* getObject() override { return this; }

    // CTimer callbacks; the callback's target is the camp. The spawn timer
    // spawns a wave, the alert timer ends the alert; each then destroys its
    // timer unless the timer is already on its way out.
    static void onSpawnTimer(Kiv::Gameplay::TimerCallback* callback, Kiv::Gameplay::CTimer* timer, float remainingMs,
                             float previousMs);
    static void onAlertTimer(Kiv::Gameplay::TimerCallback* callback, Kiv::Gameplay::CTimer* timer, float remainingMs,
                             float previousMs);

    // The camp's "SpawnCamp" entry and the transform of the locator it was
    // placed at.
    const void* mpDefinition = nullptr;
    Kiv::Math::Matrix4 mTransform{};
    Kiv::Gameplay::WeakHandle mSpawnTimer;
    Kiv::Gameplay::WeakHandle mAlertTimer;
    Kiv::Math::Vector3 mPosition;
    // Degrees about x, y (the yaw) and z.
    Kiv::Math::Vector3 mRotation;
    uint32_t mAlive = 0;
    uint8_t mbAlerted = 0;
    uint32_t mWavesSpawned = 0;
};

// The archetypes that build a camp's minions (the entry picks one).
uint32_t spawnCampArchetype(bool alternative);

namespace SpawnCamp {
void startInitialTimer(CSpawnCamp& camp);
void scheduleRespawn(CSpawnCamp& camp, bool heldBack);
void alert(CSpawnCamp& camp);
// True when a gate held the wave back and the spawn timer was restarted.
bool spawnWave(CSpawnCamp& camp);
// A random delay in [min, max); min when min is not below max.
float randomDelay(float min, float max);
} // namespace SpawnCamp

void registerSpawnCamp(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
