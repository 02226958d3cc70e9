/*
 * Builds a small level out of records held inside the fixture and has the level archetype spawn
 * it. The constructor fills the placement records and points the representation record at their
 * null-terminated lists. spawn() then copies that representation into a zeroed byte buffer and
 * hands the buffer to the archetype. The copy is shallow: the buffer's pointers still lead into
 * the fixture's members, so edits to a placement show through it, while edits to mRep itself need
 * another spawn().
 */
#include "Testing/Scenarios/FixtureLevel.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"

#include <cstring>

namespace Kiv::Testing {

namespace G = Kiv::Gameplay;
namespace S = Kiv::Solvane;

FixtureLevel::FixtureLevel()
{
    const char* names[4] = {"level://Meshes/Floor.mesh", "level://Meshes/Pillar.mesh",
                            "level://Meshes/Unread.mesh", "level://Meshes/Crate.mesh"};
    // Each mesh starts at the origin, unscaled, with empty strings in place of null pointers. The
    // lines after the loop overwrite only what differs, so the third mesh keeps exactly these
    // defaults.
    for (int i = 0; i < 4; ++i) {
        mMeshes[i].mTransform = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
        mMeshes[i].mpMesh = names[i];
        mMeshes[i].mpAnimSet = "";
        mMeshes[i].mpAnimation = "";
        mMeshes[i].mpLightmap = "";
    }
    mMeshes[0].mRenderLayer = 3;
    mMeshes[0].mbCastsShadows = 1;
    mMeshes[0].mbReceivesAmbientOcclusion = 1;
    mMeshes[0].mGroupKey = kGroupKey;
    mMeshes[1].mTransform = {{2, 0, -3}, {0, 0, 0}, {1, 3, 1}};
    mMeshes[1].mRenderLayer = 0x85; // low 7 bits: 5
    mMeshes[1].mGroupKey = kGroupKey;
    mMeshes[3].mTransform = {{-2, 0.5f, 4}, {0, 90, 0}, {2, 2, 2}};
    mMeshes[3].mRenderLayer = 7;
    mMeshes[3].mbReflective = 1;
    mMeshes[3].mbReceivesAmbientOcclusion = 1;
    const char* effects[3] = {"level://Effects/Torch.pfx", "level://Effects/Haze.pfx",
                              "level://Effects/Unread.pfx"};
    for (int i = 0; i < 3; ++i) {
        mEffects[i].mTransform = {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};
        mEffects[i].mpEffect = effects[i];
    }
    mEffects[0].mTransform = {{2, 2.5f, -3}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    mEffects[0].mbAttachToView = 1;
    mEffects[0].mEffectId = 0x77;
    mEffects[0].mRenderLayer = 0x89; // 9
    mEffects[1].mTransform = {{0, 1, 0}, {-90, 0, 0}, {4, 4, 4}};
    mEffects[1].mEffectId = 0x78;
    mEffects[1].mRenderLayer = 11;
    mGlare = {{2, 3, -3}, "level://UI/Glares.atlas", "torch", {1.0f, 0.5f, 0.0f, 1.0f}, 2, 0.5f, 3, 1, 1};
    mSounds[0] = {{0, 0, 0}, 1, "", "event:/Ambience/Wind", 0.5f, 0, 0, 1};
    mSounds[1] = {{4, 0, 4}, 1, "", "event:/Ambience/Water", 0.8f, 2, 20, 0};
    mLight.mTransform = {{0, 4, 0}, {0, 0, 0}, {1, 1, 1}};
    mLight.mColour = {1.0f, 0.9f, 0.8f, 1.0f};
    mLight.mIntensity = 1.5f;
    mLight.mType = 0;
    mLight.mFalloff = 1.0f; // linear
    mLight.mFlags[0] = 1;   // diffuse
    mLight.mFlags[1] = 1;   // specular
    mLight.mRange = 12.0f;
    mRep.mCamera = {40.0f, 1.0f, 500.0f, {0, 0, 0}, {0, 0}, {{60, 45}, {50, 45}, {55, 45}}, {30, 40, 50}};
    mRep.mppBounds = mBounds;
    mRep.mLighting.mppLights = mLights;
    mRep.mLighting.mpDataPath = "";
    mRep.mLighting.mLightmapIntensity = 1.75f;
    mRep.mbShadows = 1;
    mRep.mPostEffects.mpVignette = "";
    mRep.mPostEffects.mpOverlay = "";
    // Slot 2 is skipped and keeps the null from mRep's initialiser, so the crate's list sits
    // behind a gap.
    mRep.mppMeshes[0] = mMeshList0;
    mRep.mppMeshes[1] = mMeshList1;
    mRep.mppMeshes[3] = mMeshList3;
    mRep.mppEffects[0] = mEffectList0;
    mRep.mppEffects[1] = mEffectList1;
    mRep.mppGlares = mGlares;
    mRep.mppBanks = mBanks;
    mRep.mppSounds = mSoundList;
    mRep.mppReverbs = mReverbList;
}

G::CLevel* FixtureLevel::spawn()
{
    // Bytes not written below stay zero. The buffer is a member and is refilled on a repeated
    // call.
    mRecord.assign(S::LevelLayout::kSize, 0);
    std::memcpy(mRecord.data() + S::LevelLayout::kRepresentation, &mRep, sizeof(mRep));
    const char* name = "FixtureLevel";
    // The record stores a pointer to the name, so the pointer's own bytes are copied, not the
    // characters. The literal it leads to lives for the whole program.
    std::memcpy(mRecord.data() + S::LevelLayout::kName, &name, sizeof(name));
    const S::LevelSpawnParams params{0x51, mRecord.data(), 0x52};
    G::ArchetypeRegistry* archetypes = G::getArchetypeRegistry();
    return archetypes ? G::componentAs<G::CLevel>(archetypes->spawn(S::Archetype::kLevel, &params, nullptr)) : nullptr;
}

} // namespace Kiv::Testing
