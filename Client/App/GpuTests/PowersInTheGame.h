#pragma once
// What the tests of the powers as the game draws them share: the whole
// client as the program starts it on the repeatable display (the Metal
// stand-in), the home lair it plays in, and what they count in the world
// and in the presented frame.
#include "Client/App/GpuTests/RepeatableDisplay.h"
#include "Client/App/Tests/GameInTheTest.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/ImageGolden.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiv::Solvane::Testing {

constexpr char kHomeLair[] = "*GameMode_HomeLair_0*";

class PowersInTheGame : public GameOnTheTestClock {
protected:
    void beforeTheStart() override
    {
        GameOnTheTestClock::beforeTheStart();
        mDisplay.attach();
    }
    void SetUp() override
    {
        GameOnTheTestClock::SetUp();
        mDisplay.sizeTheGame();
    }
    void TearDown() override
    {
        GameOnTheTestClock::TearDown();
        mDisplay.detach();
    }

    // The particle effects attached to the actor or held under it.
    static size_t effectsOn(Kiv::Gameplay::CActor* actor)
    {
        namespace G = Kiv::Gameplay;
        std::vector<G::Component*> all(256);
        all.resize(G::enumerateComponents(all.data(), uint32_t(all.size()), G::CParticleFX::sTypeIndex, false));
        size_t on = 0;
        for (G::Component* component : all) {
            auto* fx = static_cast<G::CParticleFX*>(component);
            bool under = fx->mAttachTarget.resolve() == actor;
            for (G::Component* up = fx->parent(); up && !under; up = up->parent())
                under = up == actor;
            on += under ? 1 : 0;
        }
        return on;
    }

    // The shots in flight.
    static size_t shotsInFlight()
    {
        namespace G = Kiv::Gameplay;
        std::vector<G::Component*> all(256);
        all.resize(G::enumerateComponents(all.data(), uint32_t(all.size()), G::CShot::sTypeIndex, false));
        size_t flying = 0;
        for (G::Component* component : all) {
            auto* shot = static_cast<G::CShot*>(component);
            flying += shot->mbLaunched && !shot->mbMotionResult1 && !shot->mbMotionResult2 ? 1 : 0;
        }
        return flying;
    }

    RepeatableDisplay mDisplay;
};

// The buff at one stack from the source (none: a buff of the world's) on
// the target, for the seconds (-1: no limit).
inline void applyBuff(Kiv::Gameplay::CActor* from, Kiv::Gameplay::CActor* to, const char* buff, float seconds = -1.0f)
{
    namespace G = Kiv::Gameplay;
    G::ActionApplyBuff(G::ActorReference(from), G::ActorReference(to), Kiv::Base::hashFnv1a(buff), 0, 0, 0, 0, seconds,
                       1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// A hit of the hero's on the enemy through the game's damage pipeline, its
// bonuses allowed.
inline void heroHits(Kiv::Gameplay::CActor* hero, Kiv::Gameplay::CActor* enemy, float amount, uint64_t flags)
{
    DamageHit blow;
    blow.mpAttacker = hero;
    blow.mpVictim = enemy;
    blow.mValue = amount;
    blow.mFlags = flags;
    blow.mbAllowBonuses = true;
    dealDamage(blow);
}

// The pixels of exactly this colour.
inline uint32_t pixelsOf(const Kiv::Testing::RgbaImage& image, uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t count = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        count += image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b ? 1 : 0;
    return count;
}

} // namespace Kiv::Solvane::Testing
