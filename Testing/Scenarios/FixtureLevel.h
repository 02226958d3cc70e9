#pragma once
// A small level record for the level presentation's scenario and
// benchmark: floor and pillar (first mesh list) share one parameter group,
// a crate (fourth list, turned a quarter about Y and doubled) has none; a
// mesh of the second list and an effect of the second list, which the
// presentation does not read. A torch (attached to the view, layer 9) and
// a haze, one glare, a bank, a 2D wind event and a 3D water event, reverb
// presets 7 and 30 (out of range), one point light, a triangle of camera
// bounds and a lightmap intensity of 1.75. spawn() puts it in a level
// record and spawns that through the game's level archetype.
#include "KivGameplay/Client/Presentation/CLevelRep.h"

#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {
class CLevel;
}

namespace Kiv::Testing {

struct FixtureLevel {
    static constexpr uint32_t kGroupKey = 0x5eed;

    FixtureLevel();
    FixtureLevel(const FixtureLevel&) = delete;
    FixtureLevel& operator=(const FixtureLevel&) = delete;

    // The level decorated by the game's level archetype (its presentation
    // built from mRep), or null. The record lives as long as the fixture.
    Kiv::Gameplay::CLevel* spawn();

    Kiv::Gameplay::MeshPlacementRecord mMeshes[4] = {};
    Kiv::Gameplay::MeshPlacementRecord* mMeshList0[3] = {&mMeshes[0], &mMeshes[1], nullptr};
    Kiv::Gameplay::MeshPlacementRecord* mMeshList1[2] = {&mMeshes[2], nullptr};
    Kiv::Gameplay::MeshPlacementRecord* mMeshList3[2] = {&mMeshes[3], nullptr};
    Kiv::Gameplay::EffectPlacementRecord mEffects[3] = {};
    Kiv::Gameplay::EffectPlacementRecord* mEffectList0[3] = {&mEffects[0], &mEffects[1], nullptr};
    Kiv::Gameplay::EffectPlacementRecord* mEffectList1[2] = {&mEffects[2], nullptr};
    Kiv::Gameplay::GlarePlacementRecord mGlare = {};
    Kiv::Gameplay::GlarePlacementRecord* mGlares[2] = {&mGlare, nullptr};
    Kiv::Gameplay::SoundBankRecord mBank = {"bank://Levels/Room"};
    Kiv::Gameplay::SoundBankRecord* mBanks[2] = {&mBank, nullptr};
    Kiv::Gameplay::SoundPlacementRecord mSounds[2] = {};
    Kiv::Gameplay::SoundPlacementRecord* mSoundList[3] = {&mSounds[0], &mSounds[1], nullptr};
    Kiv::Gameplay::ReverbPlacementRecord mReverbs[2] = {{{1, 0, 2}, 3, 9, 7}, {{-4, 0, 0}, 1, 5, 30}};
    Kiv::Gameplay::ReverbPlacementRecord* mReverbList[3] = {&mReverbs[0], &mReverbs[1], nullptr};
    Kiv::Gameplay::LightPlacement mLight = {};
    Kiv::Gameplay::LightPlacement* mLights[2] = {&mLight, nullptr};
    Kiv::Math::Vector3 mPoints[3] = {{-10, 0, -10}, {10, 0, -10}, {0, 0, 10}};
    const Kiv::Math::Vector3* mBounds[4] = {&mPoints[0], &mPoints[1], &mPoints[2], nullptr};
    Kiv::Gameplay::LevelRepRecord mRep = {};
    std::vector<uint8_t> mRecord;
};

} // namespace Kiv::Testing
