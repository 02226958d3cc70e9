// The client world's switches (haptics, camera-shake scale), the mesh
// component's scene entry and the light component's lights.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivBase/Components/VolumeHandlePool.h"
#include "KivGameEntry/Input/Haptics.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivRasterizer/Lighting/Light.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "Platform/CoreHaptics/HapticRecorder.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Kiv::Gameplay;
namespace R = Kiv::Rasterizer;

namespace {

// Plays haptics against scripted input devices, and checks mesh and light components in an
// ActorScene whose types come from the function below. The mesh tests change a component and read
// the effect back from the volume handle pool by mask. The light tests send placements through the
// creation handler and inspect the resulting light objects and the counts in the light sets. Both
// fixtures record the components they make and free them in TearDown, so a test that frees one
// itself must also drop it from that list. The light manager is created before lights are placed
// and destroyed after they are freed.
void registerClientScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerClientComponents(registry);
}

// --- Haptics -------------------------------------------------------------------

TEST(ClientHapticsTest, PlaysOnlyWhenOnAndAGamepadIsActive)
{
    // mImpacts and mPatterns count what play() alone should log; the pattern from playCustom() is
    // added in the loop. mStyle is compared only when an impact is expected, so in the other rows
    // it is a filler value.
    struct Case {
        const char* mpName;
        bool mbEnabled;
        bool mbGamepad;
        uint32_t mKind;
        size_t mImpacts;
        size_t mPatterns;
        Kiv::Platform::UIImpactFeedbackStyle mStyle;
    };
    const Case cases[] = {
        {"kind 1", true, true, 1, 1, 0, Kiv::Platform::kImpactLight},
        {"kind 2", true, true, 2, 1, 0, Kiv::Platform::kImpactMedium},
        {"kind 3", true, true, 3, 1, 0, Kiv::Platform::kImpactHeavy},
        {"kind 4 plays nothing", true, true, 4, 0, 0, Kiv::Platform::kImpactLight},
        {"an unknown kind plays the transient", true, true, 9, 0, 1, Kiv::Platform::kImpactLight},
        {"kind 0 plays the transient", true, true, 0, 0, 1, Kiv::Platform::kImpactLight},
        {"no active gamepad", true, false, 2, 0, 0, Kiv::Platform::kImpactLight},
        {"the switch off", false, true, 2, 0, 0, Kiv::Platform::kImpactLight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // The log is emptied for each row, or the impact of the "kind 1" row would still be
        // counted when "kind 2" expects exactly one.
        Kiv::Platform::resetHapticRecorder();
        Kiv::Platform::setHapticsSupported(true);
        // A pad with a button down makes the gamepad the active device; a
        // key alone makes the keyboard the active one.
        Kiv::Testing::ScriptedGamepads* pads = Kiv::Testing::ScriptedGamepads::install();
        // Both scripted devices are installed in every row, but without mbGamepad no pad is
        // connected and the key press is the only input.
        Kiv::Testing::ScriptedKeyboard* keyboard = Kiv::Testing::ScriptedKeyboard::install();
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_GAMEPADS | Kiv::Input::INPUT_INIT_KEYBOARD);
        if (c.mbGamepad) {
            pads->connect(0);
            pads->setButtons(0, 1);
        } else {
            keyboard->press(4);
        }
        // The scripted presses count only once input has been updated. The assertion that follows
        // proves the row's precondition, so a silent "no gamepad" row is silent because of the
        // device and not because the set-up failed.
        Kiv::Input::updateInput();
        ASSERT_EQ(Kiv::Input::isActiveDevice(Kiv::Input::INPUT_KIND_GAMEPAD, 1), c.mbGamepad);

        ClientHaptics::setEnabled(c.mbEnabled);
        ClientHaptics::play(Kiv::Input::kHapticDevice, c.mKind);
        ClientHaptics::playCustom(Kiv::Input::kHapticDevice, 0.5f, 0.5f, 0.1f);
        // The switch is static and outlives the row. It is turned on again before the assertions,
        // because a failed ASSERT leaves the test at once and would otherwise hand later tests a
        // disabled switch.
        ClientHaptics::setEnabled(true);
        const Kiv::Platform::HapticLog log = Kiv::Platform::copyHapticLog();
        ASSERT_EQ(log.mImpacts.size(), c.mImpacts);
        // Guards the index below: rows that expect no impact have an empty list here.
        if (c.mImpacts) {
            EXPECT_EQ(log.mImpacts[0].mStyle, c.mStyle);
        }
        // The custom pattern follows the same two conditions.
        const size_t custom = c.mbEnabled && c.mbGamepad ? 1 : 0;
        // For kind 9 with the switch on and a pad active, play() logs one pattern and playCustom()
        // another, so 1 + 1 = 2. Kind 4 expects 0 + 1, and the switched-off row 0 + 0.
        EXPECT_EQ(log.mPatterns.size(), c.mPatterns + custom);
        Kiv::Input::shutdownInput();
    }
    Kiv::Platform::resetHapticRecorder();
}

TEST(ClientWorldTest, CameraShakeScaleIsOne) { EXPECT_EQ(getCameraShakeScale(), 1.0f); }

// --- Mesh ----------------------------------------------------------------------

// A mesh with a loaded record of its own, outside the mesh manager: the
// binding points at it, and the fixture unbinds it before the mesh goes.
struct LoadedMesh {
    // The six floats are the minimum corner followed by the maximum corner. The half sizes 1, 2
    // and 3 differ so that mixed-up axes show in the results. The entry points at this object's
    // own mData, so a copied LoadedMesh would still refer to the original's data.
    LoadedMesh()
    {
        const float bounds[6] = {-1.0f, -2.0f, -3.0f, 1.0f, 2.0f, 3.0f};
        std::memcpy(mData.mBounds, bounds, sizeof bounds);
        mEntry.mpData = &mData;
    }
    // Puts the entry straight into the mesh's geometry instance without telling the mesh that
    // anything has loaded. A transform set between bind() and load() therefore takes the path for
    // a mesh that is not loaded yet.
    void bind(CMesh& mesh) { mesh.getGeometryInstance()->mpEntry = &mEntry; }
    void load(CMesh& mesh)
    {
        // The entry's state is stored before the component is notified, so whatever the handler
        // reads from the entry already says loaded.
        mEntry.mState.store(R::kMeshLoaded);
        mesh.onMeshState(R::kMeshLoaded);
    }

    R::MeshData mData;
    R::MeshEntry mEntry;
};

class MeshTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }
    // Runs while mScene is still alive, since members are destroyed only after TearDown. The
    // geometry binding is cleared before each mesh is freed. The list may hold only live meshes;
    // one that a test has already freed would be freed twice here.
    void TearDown() override
    {
        for (CMesh* mesh : mMeshes) {
            mesh->getGeometryInstance()->clear();
            detachAndFree(mesh);
        }
    }

    // Gives a spawned mesh to the fixture, which frees it in TearDown. A spawn that yields no
    // CMesh returns null and is not recorded, so the callers check the result and TearDown meets
    // no null.
    CMesh* make()
    {
        auto* mesh = componentAs<CMesh>(spawnComponent(CMesh::sTypeIndex, nullptr));
        if (mesh)
            mMeshes.push_back(mesh);
        return mesh;
    }
    // The user pointers of the entries whose flags have a bit of the mask.
    static std::vector<void*> found(uint16_t anyMask)
    {
        // Sixteen slots are enough because no test here holds more than three meshes at a time.
        // The vector is then cut to the returned count, which lets tests compare it with an exact
        // list.
        std::vector<void*> out(16);
        out.resize(getVolumeHandlePool()->queryMasks(out.data(), uint32_t(out.size()), anyMask, 0));
        return out;
    }
    // The pool stores untyped pointers, so they are compared by address. The cast goes through
    // GeometryItem first, because a base part need not share the address of the whole CMesh.
    static void* userOf(CMesh* mesh) { return static_cast<R::GeometryItem*>(mesh); }

    Kiv::Testing::ActorScene mScene{{}, &registerClientScene};
    std::vector<CMesh*> mMeshes;
};

TEST_F(MeshTest, ANewMeshIsRegisteredWithTheInitialWordAndFlags)
{
    CMesh* mesh = make();
    ASSERT_NE(mesh, nullptr);
    // 0x1c00000 has just bits 22 to 24 set, which read as a three-bit field give 7, the same
    // number as the layer checked next.
    EXPECT_EQ(mesh->mFlags, 0x1c00000u);
    EXPECT_EQ(static_cast<R::GeometryItem*>(mesh)->layer(), 7u);
    // 257 is 1 + 256. The flag test below shows that depth reading replaces the 1 with 2 and that
    // exclusion from ambient occlusion replaces the 256 with 512.
    EXPECT_EQ(mesh->sceneFlags(), 257u);
    ASSERT_NE(mesh->sceneEntry(), CMesh::kNoEntry);
    EXPECT_EQ(getVolumeHandlePool()->userPointer(mesh->sceneEntry()), userOf(mesh));
    // Comparing with a one-element list proves both that the mesh is found and that it was entered
    // just once, with nothing else in the scene.
    EXPECT_EQ(found(0xffff), std::vector<void*>{userOf(mesh)});
    EXPECT_FALSE(mesh->usesDepthBuffer());
}

TEST_F(MeshTest, BoundsFollowTheTransformOnceTheMeshHasLoaded)
{
    // A translation by (10, 0, 0) and a mirror on X with scale 2.
    const float mirrored[16] = {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    // The translation sits in elements 12 to 14. The default box (-1, -2, -3) to (1, 2, 3) moved
    // by (5, 6, 7) becomes (4, 4, 4) to (6, 8, 10).
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    struct Case {
        const char* mpName;
        bool mbLoadFirst;
        const float* mpFirst;
        const float* mpSecond; // null: not set again
        // Compared only in rows that set the transform before the load; mUpdates is the total at
        // the end of the row.
        uint32_t mUpdatesBeforeLoad;
        uint32_t mUpdates;
        BoundsBox mBox;
    };
    // Loading sends one update and a new transform on a loaded mesh sends another, hence 2 in the
    // first and third rows; repeating the same matrix adds none. In the mirrored row x runs from
    // -1 x -2 + 10 = 12 to 1 x -2 + 10 = 8, so the ends must be swapped to give 8 to 12.
    const Case cases[] = {
        {"the same transform twice sends one update", true, moved, moved, 1, 2, {{4, 4, 4}, {6, 8, 10}}},
        {"a transform before the load keeps the default box", false, moved, nullptr, 0, 1, {{4, 4, 4}, {6, 8, 10}}},
        {"a negative scale keeps min below max", true, mirrored, nullptr, 1, 2, {{8, -2, -3}, {12, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        CMesh* mesh = make();
        ASSERT_NE(mesh, nullptr);
        // Lives for one pass of the loop, while the mesh stays in mMeshes until TearDown. The
        // binding must therefore be cleared at the end of the pass, or the mesh would keep a
        // pointer to a destroyed entry.
        LoadedMesh fixture;
        fixture.bind(*mesh);
        if (c.mbLoadFirst)
            fixture.load(*mesh);
        mesh->setTransform(c.mpFirst);
        if (c.mpSecond)
            mesh->setTransform(c.mpSecond);
        // The transform has already moved x by 5, yet the box still reads -1 to 1. Only the load
        // that follows applies the stored transform, with a single update.
        if (!c.mbLoadFirst) {
            EXPECT_EQ(mesh->boundsUpdateCount(), c.mUpdatesBeforeLoad);
            EXPECT_EQ(mesh->bounds().mMaximum.x, 1.0f);
            EXPECT_EQ(mesh->bounds().mMinimum.x, -1.0f);
            fixture.load(*mesh);
        }
        EXPECT_EQ(mesh->boundsUpdateCount(), c.mUpdates);
        const BoundsBox& box = mesh->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ((&box.mMinimum.x)[axis], (&c.mBox.mMinimum.x)[axis]) << axis;
            EXPECT_FLOAT_EQ((&box.mMaximum.x)[axis], (&c.mBox.mMaximum.x)[axis]) << axis;
            EXPECT_LT((&box.mMinimum.x)[axis], (&box.mMaximum.x)[axis]);
        }
        mesh->getGeometryInstance()->clear();
    }
}

TEST_F(MeshTest, FlagSettersRewriteOnlyTheirBits)
{
    struct Case {
        const char* mpName;
        void (*mpApply)(CMesh&);
        uint32_t mFlags;
    };
    // A new mesh starts at 1 | 256, and each row lists the whole word after its setters. Static
    // and skinned exclude each other, so 8 disappears when 16 is set. setSceneFlags replaces the
    // word outright: 0x24 is 4 | 32, and the initial 1 and 256 are gone.
    const Case cases[] = {
        {"excluded from ambient occlusion", [](CMesh& m) { m.setExcludedFromSsao(true); }, 1 | 512},
        {"back with ambient occlusion", [](CMesh& m) { m.setExcludedFromSsao(true), m.setExcludedFromSsao(false); },
         1 | 256},
        {"reads depth", [](CMesh& m) { m.setDepthReading(true); }, 2 | 256},
        {"casts shadows", [](CMesh& m) { m.setCastsShadows(true); }, 1 | 4 | 256},
        {"static", [](CMesh& m) { m.setStatic(true); }, 1 | 8 | 256},
        {"skinned after static", [](CMesh& m) { m.setStatic(true), m.setSkinned(true); }, 1 | 16 | 256},
        {"reflective", [](CMesh& m) { m.setReflective(true); }, 1 | 32 | 256},
        {"the whole word", [](CMesh& m) { m.setSceneFlags(0x24); }, 0x24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        CMesh* mesh = make();
        ASSERT_NE(mesh, nullptr);
        c.mpApply(*mesh);
        EXPECT_EQ(mesh->sceneFlags(), c.mFlags);
        // The registry holds the same word: the mesh is found by each bit.
        for (uint32_t bit = 1; bit < 0x10000; bit <<= 1) {
            // Both directions are checked: for 0x24 the mesh must turn up for bits 4 and 32 and
            // must be missing for the other fourteen.
            const std::vector<void*> hits = found(uint16_t(bit));
            const bool listed = std::find(hits.begin(), hits.end(), userOf(mesh)) != hits.end();
            EXPECT_EQ(listed, (c.mFlags & bit) != 0) << bit;
        }
        // This mesh is the last one recorded, so pop_back removes exactly it and TearDown will not
        // free it again.
        mMeshes.pop_back();
        detachAndFree(mesh);
    }
}

TEST_F(MeshTest, AHiddenMeshIsFoundByNoPassUntilShown)
{
    CMesh* mesh = make();
    ASSERT_NE(mesh, nullptr);
    // Set before hiding, while the reflective bit is set during hiding; after show() both have to
    // be found.
    mesh->setCastsShadows(true);
    mesh->hide();
    EXPECT_TRUE(mesh->isHidden());
    EXPECT_TRUE(found(0xffff).empty());
    // A setter stores its bits without revealing the mesh.
    mesh->setReflective(true);
    EXPECT_TRUE(found(0xffff).empty());
    // The mesh still reports its full word although the pool returns nothing for any mask, so
    // hiding affects what queries find and leaves the stored bits alone.
    EXPECT_EQ(mesh->sceneFlags(), 1u | 4u | 32u | 256u);
    mesh->show();
    EXPECT_FALSE(mesh->isHidden());
    EXPECT_EQ(found(32), std::vector<void*>{userOf(mesh)});
    EXPECT_EQ(found(4), std::vector<void*>{userOf(mesh)});
}

TEST_F(MeshTest, DestroyingAMeshRemovesItsSceneEntry)
{
    CMesh* kept = make();
    CMesh* gone = make();
    ASSERT_NE(gone, nullptr);
    // gone was made last, so this drops it and keeps the other mesh for TearDown.
    mMeshes.pop_back();
    detachAndFree(gone);
    EXPECT_EQ(found(0xffff), std::vector<void*>{userOf(kept)});
}

// --- Light ---------------------------------------------------------------------

LightPlacement placement(int32_t type)
{
    LightPlacement p;
    // Zeroing the whole struct leaves the rotation and the falloff at zero, and a test then sets
    // just the fields it is about.
    std::memset(&p, 0, sizeof p);
    p.mTransform.mScale[0] = p.mTransform.mScale[1] = p.mTransform.mScale[2] = 1.0f;
    p.mTransform.mPosition[0] = 3.0f;
    p.mTransform.mPosition[1] = 4.0f;
    p.mTransform.mPosition[2] = 5.0f;
    // These values are exact binary fractions, so tests can compare the stored colour without a
    // tolerance.
    p.mColour = {0.5f, 0.25f, 0.125f, 1.0f};
    p.mIntensity = 2.0f;
    p.mType = type;
    p.mRange = 6.0f;
    return p;
}

// Adds up the used counts of a pool's blocks. The kind is deduced from the argument, so one
// function serves all five pools.
template <typename Kind>
uint32_t used(const R::LightPool<Kind>& pool)
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < pool.blockCount(); ++i)
        count += pool.block(i)->mUsed;
    return count;
}

uint32_t liveLights()
{
    // Without light sets the count is 0. Summing the five kinds means a light that landed in the
    // wrong pool is still counted.
    const R::LightSets* sets = R::getLightSets();
    return sets ? used(sets->mAmbient) + used(sets->mPoint) + used(sets->mSpot) + used(sets->mDirectional) +
                      used(sets->mLocalDirectional)
                : 0;
}

class LightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        R::createLightManager();
    }
    // The components go first, since freeing one also removes its light, and only then the light
    // manager.
    void TearDown() override
    {
        for (CLight* light : mLights)
            detachAndFree(light);
        R::destroyLightManager();
    }
    // The creation function hands nothing back here, so the new component is found by elimination:
    // the used count must rise by exactly one, and the first listed light that is not in mLights
    // is the new one. This relies on earlier lights being recorded there and on no more than 64
    // existing.
    CLight* place(const LightPlacement& p)
    {
        const uint32_t before = getComponentTypes().mpTypes[CLight::sTypeIndex].used();
        // The handler takes a pointer it could write through, so it gets a copy and the caller's
        // placement stays as it was.
        LightPlacement copy = p;
        CLight::createFromPlacement(getTypeHandlerMap(), nullptr, &copy);
        if (getComponentTypes().mpTypes[CLight::sTypeIndex].used() != before + 1)
            return nullptr;
        Component* all[64];
        const uint32_t count = enumerateComponents(all, 64, CLight::sTypeIndex, false);
        for (uint32_t i = 0; i < count; ++i) {
            auto* light = static_cast<CLight*>(all[i]);
            if (std::find(mLights.begin(), mLights.end(), light) == mLights.end()) {
                mLights.push_back(light);
                return light;
            }
        }
        return nullptr;
    }

    Kiv::Testing::ActorScene mScene{{}, &registerClientScene};
    std::vector<CLight*> mLights;
};

TEST_F(LightTest, PlacementsBecomeLightsOfTheirKind)
{
    // mKind 0 means that a component is made but carries no light. mDirection matters only for
    // directional rows, and the falloff mode and stored range only for point and spot rows.
    struct Case {
        const char* mpName;
        int32_t mType;
        float mZScale;
        float mFalloff;
        float mRange;
        int mKind;
        float mDirection[3];
        int32_t mFalloffMode;
        float mStoredRange;
    };
    // The falloff number picks a mode without rounding up: 0.99 gives 0, 1.5 gives 1 and 2.0 gives
    // 2. Negative ranges such as -3 are stored as 0. A directional light with a Z scale of 0.005
    // points along +X instead of -Z.
    const Case cases[] = {
        {"directional, zero rotation", 2, 1.0f, 0.0f, 0.0f, R::kLightDirectional, {0, 0, -1}, 0, 0},
        {"directional, flat Z scale", 2, 0.005f, 0.0f, 0.0f, R::kLightDirectional, {1, 0, 0}, 0, 0},
        {"omni, falloff 1.5", 0, 1.0f, 1.5f, 6.0f, R::kLightPoint, {}, 1, 6.0f},
        {"omni, falloff 2.0", 0, 1.0f, 2.0f, 6.0f, R::kLightPoint, {}, 2, 6.0f},
        {"omni, falloff 0.99", 0, 1.0f, 0.99f, 6.0f, R::kLightPoint, {}, 0, 6.0f},
        {"omni, negative range", 0, 1.0f, 0.0f, -3.0f, R::kLightPoint, {}, 0, 0.0f},
        {"spot, falloff 1.5", 1, 1.0f, 1.5f, -1.0f, R::kLightSpot, {}, 1, 0.0f},
        {"ambient volume", 3, 1.0f, 0.0f, 0.0f, R::kLightAmbient, {}, 0, 0},
        {"local directional", 4, 1.0f, 0.0f, 0.0f, R::kLightLocalDirectional, {}, 0, 0},
        {"an unknown type", 7, 1.0f, 0.0f, 0.0f, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        LightPlacement p = placement(c.mType);
        p.mTransform.mScale[2] = c.mZScale;
        p.mFalloff = c.mFalloff;
        p.mRange = c.mRange;
        CLight* light = place(p);
        ASSERT_NE(light, nullptr);
        // An unknown type has no light to look into, so the row ends before the pointer is used.
        if (c.mKind == 0) {
            EXPECT_EQ(light->mpLight, nullptr);
            continue;
        }
        ASSERT_NE(light->mpLight, nullptr);
        EXPECT_EQ(light->mpLight->kind(), c.mKind);
        EXPECT_EQ(light->mpLight->mActive, 1);
        EXPECT_GE(light->mpLight->mRegistryIndex, 0);
        EXPECT_EQ(light->mpLight->mGroups, CLight::kLightGroups);
        if (c.mKind == R::kLightDirectional) {
            auto* directional = static_cast<R::DirLight*>(light->mpLight);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(directional->mDirection[i], c.mDirection[i], 1e-6f) << i;
            EXPECT_EQ(directional->mIntensity, 2.0f);
            EXPECT_EQ(directional->mColour.g, 0.25f);
        }
        if (c.mKind == R::kLightPoint) {
            auto* point = static_cast<R::PointLight*>(light->mpLight);
            EXPECT_EQ(point->mFalloffKind, c.mFalloffMode);
            EXPECT_EQ(point->mRange, c.mStoredRange);
            EXPECT_EQ(point->mPosition[2], 5.0f);
        }
        if (c.mKind == R::kLightSpot) {
            auto* spot = static_cast<R::SpotLight*>(light->mpLight);
            EXPECT_EQ(spot->mFalloffKind, c.mFalloffMode);
            EXPECT_EQ(spot->mRange, c.mStoredRange);
            // A spot keeps a whole matrix where a point light keeps a position; the placed x = 3
            // and z = 5 are found in elements 12 and 14.
            EXPECT_EQ(spot->mTransform.m[12], 3.0f);
            EXPECT_EQ(spot->mTransform.m[14], 5.0f);
        }
    }
}

TEST_F(LightTest, TheIntensityMessageChangesOnlyTheIntensity)
{
    LightPlacement p = placement(0);
    p.mFalloff = 2.0f;
    CLight* light = place(p);
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->mpLight, nullptr);
    auto* point = static_cast<R::PointLight*>(light->mpLight);
    // A copy taken before the message serves as the reference, so the later comparisons show that
    // nothing but the intensity moved.
    const R::PointLight before = *point;
    // The placement's intensity is 2, so the change is visible. The message carries a double, and
    // 0.75 is exact in both double and float, which permits the exact comparison.
    sendToSubtree(light, true, CLight::kMsgSetIntensity, 0.75);
    EXPECT_EQ(point->mIntensity, 0.75f);
    R::PointLight expected = before;
    expected.mIntensity = 0.75f;
    EXPECT_EQ(std::memcmp(point->mPosition, expected.mPosition, sizeof point->mPosition), 0);
    EXPECT_EQ(point->mColour.r, expected.mColour.r);
    EXPECT_EQ(point->mRange, expected.mRange);
    EXPECT_EQ(point->mFalloffKind, expected.mFalloffKind);
    EXPECT_EQ(point->mCutoff, expected.mCutoff);
}

TEST_F(LightTest, DestroyingEveryLightRemovesItsLight)
{
    const uint32_t before = liveLights();
    // Type 9 is unknown: it makes a component without a light, so four placements add three
    // lights.
    for (int32_t type : {0, 1, 2, 9})
        ASSERT_NE(place(placement(type)), nullptr);
    EXPECT_EQ(liveLights(), before + 3);
    for (CLight* light : mLights)
        detachAndFree(light);
    // The components are already freed, so the list is emptied to keep TearDown from freeing them
    // again.
    mLights.clear();
    EXPECT_EQ(liveLights(), before);
}

TEST_F(LightTest, NoPlacementMakesNoLight)
{
    const uint32_t before = getComponentTypes().mpTypes[CLight::sTypeIndex].used();
    CLight::createFromPlacement(getTypeHandlerMap(), nullptr, nullptr);
    EXPECT_EQ(getComponentTypes().mpTypes[CLight::sTypeIndex].used(), before);
    // The light placements reach the light component through the world's
    // type handlers.
    EXPECT_EQ(getTypeHandlerMap()->find(Kiv::Base::hashLookup2("LightPlacement", 14, Kiv::Base::kLookup2TypeSeed)),
              &CLight::createFromPlacement);
}

} // namespace
