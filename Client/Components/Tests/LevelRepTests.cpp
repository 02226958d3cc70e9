// The level's presentation built from a level record through the game's
// level archetype: its children, the camera settings and bounds, the banks
// and reverb zones and what release gives back, the dressing of the game
// view, the parameter groups that the level-material messages recolour,
// and the glares.
#include "KivGameplay/Client/Presentation/CLevelRep.h"

#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Tests/SolvaneWorld.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/Input.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CGlare.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "KivGameplay/Client/UI/GlareOverlay.h"
#include "KivGameplay/Common/Actions/ActionSetLevelMeshShaderParam.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace G = Kiv::Gameplay;
namespace R = Kiv::Rasterizer;
using G::CLevelRep;
using Kiv::Math::Vector3;

// Two of the fixture's meshes carry this key, so they land in one group with two parameter blocks.
// The message tests send 0x999 as a key that no mesh has registered.
constexpr uint32_t kGroupKey = 0x1234;

// A small level: meshes in lists 0, 1 and 3 (list 1 is not read), effects
// in lists 0 and 1, one glare, two banks (one without a path), a 2D event
// and a 3D file sound, two reverb zones (one preset out of range) and a
// triangle of camera bounds.
struct LevelFixture {
    // The pointer lists below point into this object's own arrays, so a copied or moved fixture
    // would still refer to the first one. The tests build it in place, and change it only through
    // a reference.
    G::MeshPlacementRecord mMeshes[3] = {};
    // Each placement list is an array of pointers that ends at a null entry; the record carries no
    // count. The extra slots here simply stay null.
    G::MeshPlacementRecord* mMeshList0[3] = {&mMeshes[0], nullptr, nullptr};
    G::MeshPlacementRecord* mMeshList1[2] = {&mMeshes[1], nullptr};
    G::MeshPlacementRecord* mMeshList3[2] = {&mMeshes[2], nullptr};
    G::EffectPlacementRecord mEffects[2] = {};
    G::EffectPlacementRecord* mEffectList0[2] = {&mEffects[0], nullptr};
    G::EffectPlacementRecord* mEffectList1[2] = {&mEffects[1], nullptr};
    G::GlarePlacementRecord mGlare = {};
    G::GlarePlacementRecord* mGlares[2] = {&mGlare, nullptr};
    G::SoundBankRecord mBanks[2] = {{"bank://level"}, {""}};
    G::SoundBankRecord* mBankList[3] = {&mBanks[0], &mBanks[1], nullptr};
    G::SoundPlacementRecord mSounds[2] = {};
    G::SoundPlacementRecord* mSoundList[3] = {&mSounds[0], &mSounds[1], nullptr};
    G::ReverbPlacementRecord mReverbs[2] = {{{1, 2, 3}, 4, 5, 7}, {{0, 0, 0}, 1, 2, 30}};
    G::ReverbPlacementRecord* mReverbList[3] = {&mReverbs[0], &mReverbs[1], nullptr};
    Vector3 mPoints[3] = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    // Three points and a null end marker: the presentation is expected to count 3 points, so the
    // marker is not one of them.
    const Vector3* mBounds[4] = {&mPoints[0], &mPoints[1], &mPoints[2], nullptr};
    // Value-initialised, so that every list the constructor does not set, such as mppMeshes[2],
    // stays a null pointer and every unset switch stays off.
    G::LevelRepRecord mRep = {};

    LevelFixture()
    {
        for (G::MeshPlacementRecord& m : mMeshes) {
            m.mTransform = {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}};
            m.mpMesh = "build://Meshes/Rock.mesh";
            m.mpAnimSet = "";
            m.mpAnimation = "";
            m.mpLightmap = "";
        }
        mMeshes[0].mRenderLayer = 0x83; // low 7 bits: 3
        mMeshes[0].mbCastsShadows = 1;
        // The first and the last mesh share the key on purpose: they sit in different lists, 0 and
        // 3, so one group has to gather blocks across lists.
        mMeshes[0].mGroupKey = kGroupKey;
        // This is the mesh of list 3, the one the first test calls fourth. It differs from
        // mMeshes[0] in layer, shadow and occlusion settings, so that swapped placements would
        // show up in the checks.
        mMeshes[2].mRenderLayer = 5;
        mMeshes[2].mbReceivesAmbientOcclusion = 1;
        mMeshes[2].mGroupKey = kGroupKey;
        for (G::EffectPlacementRecord& e : mEffects) {
            // The scale of 2 differs from the meshes' scale of 1, so that the first test can see
            // it arrive as the first element of the effect's matrix.
            e.mTransform = {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}};
            e.mpEffect = "build://Effects/Torch.pfx";
        }
        mEffects[0].mEffectId = 77;
        mEffects[0].mRenderLayer = 0x89; // 9
        mGlare = {{5, 6, 7}, "build://UI/Glares.atlas", "sun", {1.0f, 0.5f, 0.0f, 1.0f}, 2, 0.5f, 3, 1, 1};
        mSounds[0] = {{0, 0, 0}, 1, "", "event:/Ambience/Wind", 0.5f, 0, 0, 1};
        mSounds[1] = {{4, 0, 4}, 0, "build://Sounds/Water.wav", "", 0.8f, 2, 20, 0};
        mRep.mCamera = {40.0f, 1.0f, 500.0f, {0, 0, 0}, {0, 0}, {{60, 45}, {50, 45}, {55, 45}}, {30, 40, 50}};
        mRep.mppBounds = mBounds;
        mRep.mLighting.mpDataPath = "";
        mRep.mLighting.mLightmapIntensity = 1.5f;
        mRep.mPostEffects.mpVignette = "";
        mRep.mPostEffects.mpOverlay = "";
        mRep.mppMeshes[0] = mMeshList0;
        // List 1 is filled although no mesh is expected from it: were it read, the first test
        // would find three meshes instead of two. mppEffects[1] does the same for the effects.
        mRep.mppMeshes[1] = mMeshList1;
        mRep.mppMeshes[3] = mMeshList3;
        mRep.mppEffects[0] = mEffectList0;
        mRep.mppEffects[1] = mEffectList1;
        mRep.mppGlares = mGlares;
        mRep.mppBanks = mBankList;
        mRep.mppSounds = mSoundList;
        mRep.mppReverbs = mReverbList;
    }
};

// The game's level archetype over a level record holding the presentation.
CLevelRep* spawnLevel(const G::LevelRepRecord& rep, std::vector<uint8_t>& record)
{
    using namespace Kiv::Solvane;
    // The buffer belongs to the caller because the presentation's definition() points into it
    // rather than to a copy. Keep it alive for as long as the returned presentation is used. The
    // zero fill makes every field not written below read as zero or null.
    record.assign(LevelLayout::kSize, 0);
    // This is a flat copy: the lists inside still point into the fixture. Changes to the fixture's
    // mRep itself after this call no longer reach the level, so a test has to make them before it
    // spawns.
    std::memcpy(record.data() + LevelLayout::kRepresentation, &rep, sizeof(rep));
    const char* name = "TestLevel";
    // Copies the pointer, not the characters, since the name field holds a pointer. The string
    // literal lives for the whole program, so the pointer stays valid after this function returns.
    std::memcpy(record.data() + LevelLayout::kName, &name, sizeof(name));
    const LevelSpawnParams params{0x51, record.data(), 0x52};
    auto* level = G::componentAs<G::CLevel>(G::getArchetypeRegistry()->spawn(Archetype::kLevel, &params, nullptr));
    // Null means that there was no level or that it has no presentation child. Each caller stops
    // its test on null before it touches the result.
    return level ? G::findChild<CLevelRep>(level) : nullptr;
}

// Keeps the order in which childrenOfType lists them, newest first, and the first test relies on
// that order to tell the two meshes apart. The buffer takes at most 64 children, far more than the
// fixture places.
std::vector<G::Component*> childrenOf(const G::Component* parent, uint32_t typeIndex)
{
    G::Component* found[64];
    const uint32_t count = G::childrenOfType(parent, typeIndex, found, 64);
    return std::vector<G::Component*>(found, found + count);
}

// Takes the render layer out of a packed flags word: the shift brings the field down to bit 0 and
// the mask drops whatever lies above it. It serves both meshes and particle effects.
uint32_t layerOf(uint32_t word) { return (word >> R::GeometryItem::kLayerShift) & R::GeometryItem::kLayerMask; }

// Strings together the parameter's values from each block of the kGroupKey group, in group order.
// Two blocks holding {1, 2, 3} give {1, 2, 3, 1, 2, 3}. A missing group gives an empty list, which
// is what the case without groups expects.
std::vector<float> groupValue(const CLevelRep& rep, const char* name)
{
    std::vector<float> values;
    const CLevelRep::Group* group = rep.findGroup(kGroupKey);
    if (!group)
        return values;
    for (R::ShaderParamBlock* block : *group) {
        float out[3] = {};
        // get returns how many values it wrote, and only those are appended. A colour adds three
        // per block, while the on/off switch adds one, hence {0, 0} for two blocks.
        const uint32_t n = block->get(R::paramNameHash(name), 3, out);
        values.insert(values.end(), out, out + n);
    }
    return values;
}

// A named node in the composite root, standing for the game world view or
// the glare layer.
class RootNodes {
public:
    // Input is started before the composite library, and the destructor shuts them down in the
    // opposite order.
    RootNodes()
    {
        Kiv::Input::initInput(Kiv::Input::kDefaultInputFlags);
        Kiv::Composite::initialize(nullptr);
    }
    ~RootNodes()
    {
        // The nodes are detached and freed while the root they hang from still exists; only then
        // is the library shut down.
        for (auto& node : mNodes)
            node->detach(false, false);
        mNodes.clear();
        Kiv::Composite::shutdown();
        Kiv::Input::shutdownInput();
    }
    void add(const char* name)
    {
        mNodes.push_back(std::make_unique<Kiv::Composite::Node>());
        // The name is stored as a hash, and it is the name that makes the node count as the game
        // view or the glare layer. Add nodes before the level is spawned, because the dressing is
        // already expected right after the spawn.
        mNodes.back()->setNameHash(Kiv::Composite::hashNodeName(name));
        mNodes.back()->attachTo(Kiv::Composite::getRoot(), true);
    }

private:
    // Held by pointer so that a node keeps its address when the vector grows; the root has already
    // been given that address.
    std::vector<std::unique_ptr<Kiv::Composite::Node>> mNodes;
};

// Spawns the unchanged fixture and compares each kind of child with its placements. No RootNodes
// is made here, which is why the parts that depend on a view are expected to be absent at the end.
TEST(LevelRep, TheGameLevelBuildsItsPresentationFromTheRecord)
{
    Kiv::Solvane::Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    LevelFixture fixture;
    std::vector<uint8_t> record;
    CLevelRep* rep = spawnLevel(fixture.mRep, record);
    ASSERT_NE(rep, nullptr);
    // Shows that the presentation uses the record in place. The 24 is the byte offset that
    // spawnLevel writes to as LevelLayout::kRepresentation, so a change of layout has to be made
    // here as well.
    EXPECT_EQ(rep->definition(), reinterpret_cast<const G::LevelRepRecord*>(record.data() + 24));

    // Lists 0 and 3 of the meshes, list 0 of the effects.
    const auto meshes = childrenOf(rep, G::CMesh::sTypeIndex);
    ASSERT_EQ(meshes.size(), 2u);
    // Children are listed newest first.
    auto* first = G::componentAs<G::CMesh>(meshes[1]);
    auto* fourth = G::componentAs<G::CMesh>(meshes[0]);
    // The placement's 0x83 loses its top bit: 0x83 & 0x7f = 3. The other mesh's 5 has no top bit
    // and passes through unchanged.
    EXPECT_EQ(layerOf(first->mFlags), 3u);
    EXPECT_EQ(layerOf(fourth->mFlags), 5u);
    EXPECT_TRUE(first->sceneFlags() & G::kSceneCastsShadows);
    EXPECT_TRUE(first->sceneFlags() & G::kSceneStatic);
    // The scene flag has the opposite sense to the record's field: mMeshes[0] leaves
    // mbReceivesAmbientOcclusion at 0 and so gets the "without" flag, while mMeshes[2] sets it to
    // 1 and does not.
    EXPECT_TRUE(first->sceneFlags() & G::kSceneWithoutAmbientOcclusion);
    EXPECT_FALSE(fourth->sceneFlags() & G::kSceneWithoutAmbientOcclusion);
    // Elements 12 and 14 of the matrix hold the x and z translation, here 1 and 3 from the
    // placement's position {1, 2, 3}.
    EXPECT_EQ(first->getWorldTransform()[12], 1.0f);
    EXPECT_EQ(first->getWorldTransform()[14], 3.0f);

    const auto effects = childrenOf(rep, G::CParticleFX::sTypeIndex);
    ASSERT_EQ(effects.size(), 1u);
    auto* effect = G::componentAs<G::CParticleFX>(effects[0]);
    EXPECT_EQ(effect->mEffectId, 77u);
    EXPECT_EQ(layerOf(effect->mFlags), 9u);
    EXPECT_EQ(effect->mTransform.m[0], 2.0f); // the placement's scale stays

    // The camera takes the level's settings; the bounds are the triangle.
    const auto cameras = childrenOf(rep, G::CCamera::sTypeIndex);
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(G::componentAs<G::CCamera>(cameras[0])->getZoomDistance(1), 40.0f);
    ASSERT_NE(rep->bounds(), nullptr);
    EXPECT_EQ(rep->bounds()->mPoints.count(), 3u);
    EXPECT_EQ(childrenOf(rep, G::CAudioListener::sTypeIndex).size(), 1u);

    // The bank without a path is skipped; the out-of-range preset is generic.
    ASSERT_EQ(rep->banks().count(), 1u);
    EXPECT_TRUE(Kiv::Sound::isBankLoaded(rep->banks()[0]));
    ASSERT_EQ(rep->reverbs().count(), 2u);
    // Preset 7 is taken over as it stands, while the second zone's 30 falls back to the generic
    // preset. The zone with the bad preset is still made, so both count.
    EXPECT_EQ(Kiv::Sound::getReverbPreset(rep->reverbs()[0]), 7);
    EXPECT_EQ(Kiv::Sound::getReverbPreset(rep->reverbs()[1]), Kiv::Sound::kGenericReverbPreset);
    EXPECT_EQ(childrenOf(rep, G::CSound2D::sTypeIndex).size(), 1u);
    const auto sounds3d = childrenOf(rep, G::CSound3D::sTypeIndex);
    ASSERT_EQ(sounds3d.size(), 1u);

    // Both grouped meshes share the group, in white with the team colour off.
    const CLevelRep::Group* group = rep->findGroup(kGroupKey);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count(), 2u);
    EXPECT_EQ(groupValue(*rep, "u_team_color"), (std::vector<float>{255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(groupValue(*rep, "u_team_color_on_off"), (std::vector<float>{0, 0}));

    // No game view, no glare layer: no dressing, no weather, glare index -1.
    EXPECT_FALSE(rep->viewDressing().mbApplied);
    EXPECT_TRUE(childrenOf(rep, G::CWeather::sTypeIndex).empty());
    const auto glares = childrenOf(rep, G::CGlare::sTypeIndex);
    ASSERT_EQ(glares.size(), 1u);
    EXPECT_EQ(G::componentAs<G::CGlare>(glares[0])->glareIndex(), -1);
}

// The level-material messages as the gameplay action delivers them to the
// level's children.
TEST(LevelRep, LevelMaterialMessagesRecolourTheGroups)
{
    struct Case {
        const char* name;
        bool noGroups;
        // Set as the local player's team after the spawn and just before the message goes out.
        uint8_t localTeam;
        std::function<void(G::CLevel*)> send;
        std::vector<float> teamColour; // of both blocks
    };
    const uint32_t hash = R::paramNameHash("u_team_color");
    // Five values although a colour takes three, so that the case with a count of 5 still points
    // at real memory. Their bits are copied into words because the message passes its values as
    // 32-bit words.
    const float red[5] = {1, 2, 3, 4, 5};
    uint32_t words[5];
    std::memcpy(words, red, sizeof(words));
    const std::vector<float> white = {255, 255, 255, 255, 255, 255};
    // The helpers return the sending function for a table row. key is captured by value because
    // the parameter is gone once the helper returns; hash and words are captured by reference and
    // live as long as the test.
    auto values = [&](uint32_t key) {
        return [&, key](G::CLevel* level) {
            G::sendToChildren(level, G::kMsgSetLevelMeshShaderValues, key, int32_t(hash), uint32_t(3),
                              static_cast<const uint32_t*>(words));
        };
    };
    // Makes the two malformed messages: a count of 5, and a null pointer with a valid count of 3.
    // Both must leave the blocks in the white they were built with.
    auto badValues = [&](uint32_t count, bool null) {
        return [&, count, null](G::CLevel* level) {
            G::sendToChildren(level, G::kMsgSetLevelMeshShaderValues, kGroupKey, int32_t(hash), count,
                              null ? static_cast<const uint32_t*>(nullptr) : static_cast<const uint32_t*>(words));
        };
    };
    // Sends a team index instead of a colour; the receiver picks the colour by comparing it with
    // the local team. With local team 1, index 1 gives {5, 50, 255}, while 2 and 0xff both give
    // {255, 0, 0}. Without a local team the blocks stay white.
    auto team = [&](uint32_t key, uint32_t t) {
        return [&, key, t](G::CLevel* level) {
            G::sendToChildren(level, G::kMsgSetLevelMeshShaderIndex, key, int32_t(hash), t);
        };
    };
    const Case cases[] = {
        {"values reach every block of the group", false, 1, values(kGroupKey), {1, 2, 3, 1, 2, 3}},
        {"a key no mesh registered changes nothing", false, 1, values(0x999), white},
        {"no groups at all: nothing, no crash", true, 1, values(kGroupKey), {}},
        {"five values are refused", false, 1, badValues(5, false), white},
        {"no values are refused", false, 1, badValues(3, true), white},
        {"team message without a local team", false, G::ActorHelpers::kNoTeam, team(kGroupKey, 1), white},
        {"the local team is blue", false, 1, team(kGroupKey, 1), {5, 50, 255, 5, 50, 255}},
        {"another team is red", false, 1, team(kGroupKey, 2), {255, 0, 0, 255, 0, 0}},
        {"team -1 is another team", false, 1, team(kGroupKey, 0xff), {255, 0, 0, 255, 0, 0}},
        {"team message for another key", false, 1, team(0x999, 1), white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Solvane::Testing::SolvaneWorld world;
        ASSERT_TRUE(world.ready());
        LevelFixture fixture;
        // Has to happen before the spawn, since the groups are formed while the level is built.
        // With key 0 on all three meshes the presentation ends up with no group.
        if (c.noGroups)
            for (G::MeshPlacementRecord& m : fixture.mMeshes)
                m.mGroupKey = 0;
        std::vector<uint8_t> record;
        CLevelRep* rep = spawnLevel(fixture.mRep, record);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(rep->groupCount(), c.noGroups ? 0u : 1u);
        // Set in every case, including those that do not depend on it, so that no case can run
        // with the team of the one before.
        G::ActorHelpers::setLocalPlayerTeam(0, c.localTeam);
        // The message goes to the level, which hands it to its children; the presentation is one
        // of them and is not called directly.
        c.send(G::componentAs<G::CLevel>(rep->parent()));
        EXPECT_EQ(groupValue(*rep, "u_team_color"), c.teamColour);
    }
}

// The rows of the level presentation's behaviour, each on a fresh world.
TEST(LevelRep, PresentationRows)
{
    struct Case {
        const char* name;
        // May be null, in which case the row uses the fixture unchanged.
        std::function<void(LevelFixture&)> prepare;
        bool gameView;
        bool glareLayer;
        std::function<void(CLevelRep&)> check;
    };
    const Case cases[] = {
        {"no vignette path: the default vignette in opaque white, mode 3", nullptr, true, false,
         [](CLevelRep& rep) {
             const G::LevelViewDressing& v = rep.viewDressing();
             EXPECT_TRUE(v.mbApplied);
             EXPECT_EQ(v.mVignette, "build://FogVignette.tga");
             EXPECT_EQ(v.mVignetteFrame, "default");
             EXPECT_EQ(v.mVignetteColour, 0xffffffffu);
             EXPECT_EQ(v.mVignetteMode, 3);
             EXPECT_TRUE(v.mbTintCleared);
             EXPECT_EQ(v.mRefreshes, 1u);
             // The weather with its fixed key and effect.
             const auto weather = childrenOf(&rep, G::CWeather::sTypeIndex);
             ASSERT_EQ(weather.size(), 1u);
         }},
        {"channels 1.0 and 0.5 become 255 and 127",
         [](LevelFixture& f) {
             f.mRep.mPostEffects.mpVignette = "build://Vignette.tga";
             f.mRep.mPostEffects.mVignetteColour = {1.0f, 0.5f, 0.0f, 1.0f};
             f.mRep.mPostEffects.mVignetteMode = 1;
             // With the switch on, the dressing reports a changed tint. The row above leaves it at
             // 0 and sees the tint reported as cleared instead.
             f.mRep.mPostEffects.mbTint = 1;
             f.mRep.mPostEffects.mTintColour = {0.5f, 1.0f, 0.5f, 0.0f};
             f.mRep.mPostEffects.mTintAmount = 0.25f;
             f.mRep.mPostEffects.mBaseColour = {0.0f, 0.5f, 1.0f, 0.0f};
             f.mRep.mPostEffects.mpOverlay = "build://Overlay.tga";
         },
         true, false,
         [](CLevelRep& rep) {
             const G::LevelViewDressing& v = rep.viewDressing();
             EXPECT_EQ(v.mVignette, "build://Vignette.tga");
             // Each channel is multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127,
             // or 0x7f. Red goes into the lowest byte and alpha into the highest, so {1, 0.5, 0,
             // 1} packs to 0xff007fff.
             EXPECT_EQ(v.mVignetteColour, 0xff007fffu);
             EXPECT_EQ(v.mVignetteMode, 1);
             EXPECT_TRUE(v.mbTintChanged);
             EXPECT_EQ(v.mTintColour, 0x007fff7fu);
             EXPECT_EQ(v.mTintAmount, 0.25f);
             // The base colour comes out opaque whatever the record says: {0, 0.5, 1, 0} packs to
             // blue 0xff, green 0x7f and red 0x00, but the top byte is 0xff although the record's
             // alpha is 0. The tint colour above keeps its alpha of 0.
             EXPECT_EQ(v.mBaseColour, 0xffff7f00u);
             EXPECT_EQ(v.mOverlay, "build://Overlay.tga");
         }},
        {"release unloads exactly the loaded banks and made zones", nullptr, false, false,
         [](CLevelRep& rep) {
             // The handles are copied first because release empties both arrays, and the expected
             // calls are built from them afterwards.
             const uint16_t bank = rep.banks()[0];
             const uint16_t zones[2] = {rep.reverbs()[0], rep.reverbs()[1]};
             // Recording is on only around the release, and the record is cleared first, so that
             // calls made while building the level do not count.
             Kiv::Sound::setCallRecording(true);
             Kiv::Sound::clearCallRecord();
             rep.release();
             std::vector<std::string> calls;
             // rfind with position 0 tests whether the line starts with the word. Other sound
             // calls that release may make are left out, but the order of the kept ones is
             // checked: the bank first, then the zones in the order they were made.
             for (const std::string& line : Kiv::Sound::callRecord())
                 if (line.rfind("unloadBank", 0) == 0 || line.rfind("releaseReverbZone", 0) == 0)
                     calls.push_back(line);
             Kiv::Sound::setCallRecording(false);
             EXPECT_EQ(calls, (std::vector<std::string>{"unloadBank " + std::to_string(bank),
                                                         "releaseReverbZone " + std::to_string(zones[0]),
                                                         "releaseReverbZone " + std::to_string(zones[1])}));
             EXPECT_FALSE(Kiv::Sound::isBankLoaded(bank));
             EXPECT_EQ(rep.banks().count(), 0u);
             EXPECT_EQ(rep.groupCount(), 0u);
             EXPECT_EQ(rep.definition(), nullptr);
             EXPECT_EQ(rep.bounds(), nullptr);
             rep.release(); // a second release gives back nothing more
         }},
        {"a glare layer gives the glare its index", nullptr, false, true,
         [](CLevelRep& rep) {
             const auto glares = childrenOf(&rep, G::CGlare::sTypeIndex);
             ASSERT_EQ(glares.size(), 1u);
             // The client world's game view holds the glare overlay of that
             // name, which takes the glare with the placement's values.
             EXPECT_EQ(G::componentAs<G::CGlare>(glares[0])->glareIndex(), 0);
             auto* overlay = dynamic_cast<G::GlareOverlay*>(Kiv::Composite::findNodeByName(G::CGlare::kOverlayName));
             ASSERT_NE(overlay, nullptr);
             ASSERT_EQ(overlay->glareCount(), 1u);
             const G::GlareOverlay::Glare& glare = overlay->glare(0);
             // The values come from the fixture's glare: position {5, 6, 7}, and colour {1, 0.5,
             // 0, 1}, packed in the same way as the vignette's.
             EXPECT_EQ(glare.mPosition.x, 5.0f);
             EXPECT_EQ(glare.mPosition.z, 7.0f);
             EXPECT_EQ(glare.mColour, 0xff007fffu);
             EXPECT_EQ(glare.mSize, 2.0f);
             EXPECT_EQ(glare.mOffsetFactor, 0.5f);
             EXPECT_EQ(glare.mThird, 3.0f);
             EXPECT_EQ(glare.mbTargetControlled, 1);
             EXPECT_EQ(glare.mbWorldSized, 1u);
             ASSERT_NE(glare.mpGlyphSet, nullptr);
             EXPECT_EQ(glare.mpGlyphSet->mNameHash, Kiv::Base::hashFnv1a("sun"));
         }},
        {"a present fog record makes no fog while the switch is off",
         [](LevelFixture& f) {
             // The record is filled in with an extent and a texture size, so that the absence of
             // fog comes from the switch and not from an empty record.
             f.mRep.mFogOfWar.mbPresent = 1;
             f.mRep.mFogOfWar.mWorldMax = {10, 10};
             f.mRep.mFogOfWar.mTextureSize = 64;
         },
         false, false, [](CLevelRep&) { EXPECT_FALSE(G::ClientFogOfWar::exists()); }},
        {"a level without camera bounds keeps none",
         [](LevelFixture& f) { f.mRep.mppBounds = nullptr; }, false, false,
         [](CLevelRep& rep) { EXPECT_EQ(rep.bounds(), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kiv::Solvane::Testing::SolvaneWorld world;
        ASSERT_TRUE(world.ready());
        // Made after the world and before the level, so that the build can already find the nodes.
        // Being declared later, it is also torn down before the world.
        RootNodes nodes;
        if (c.gameView)
            nodes.add("game-view");
        if (c.glareLayer)
            nodes.add(G::CGlare::kOverlayName);
        LevelFixture fixture;
        if (c.prepare)
            c.prepare(fixture);
        std::vector<uint8_t> record;
        CLevelRep* rep = spawnLevel(fixture.mRep, record);
        ASSERT_NE(rep, nullptr);
        c.check(*rep);
    }
}

// The level's lighting data is its probe grid: loaded at build, dropped at
// release; a path that names no file or unreadable text leaves the grid empty.
TEST(LevelRep, TheLightingDataFillsTheProbeGridUntilRelease)
{
    struct Case {
        const char* name;
        const char* path;
        int32_t sizeX; // 0: the grid stays empty
        int32_t sizeZ;
    };
    const Case cases[] = {
        {"a grid of 2 x 1 probes", "leveltest://Lighting/Room.probes", 2, 1},
        {"a path without a file", "leveltest://Lighting/Missing.probes", 0, 0},
        {"text without a grid size", "leveltest://Lighting/Broken.probes", 0, 0},
        {"no path", "", 0, 0},
    };
    Kiv::Solvane::Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    // The file system and the light manager may already exist. The test creates only what is
    // absent and, at the end, destroys only what it created, in reverse order.
    const bool madeFileSystem = !Kiv::VFS::getFileSystem();
    if (madeFileSystem)
        Kiv::VFS::createFileSystem(false);
    const bool madeManager = !R::getLightManager();
    if (madeManager)
        R::createLightManager();
    auto* device = new Kiv::Testing::MemoryFileDevice("leveltest");
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    // Stores a file under the name it will be looked up by: the URL is turned into its hashed
    // path, and everything up to and including "://" is cut off, since the device keeps names
    // without the scheme. A failed ASSERT_TRUE in here leaves only the lambda, not the test.
    auto put = [device](const char* url, const std::string& text) {
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        const std::string path = hashed.c_str();
        device->putFile(path.substr(path.find("://") + 3), text);
    };
    // One probe line is a leading 1 followed by six groups of three numbers, 19 in all. The size
    // line "2 1" of the good file calls for 2 * 1 = 2 such lines, and Broken.probes stops before
    // its size line.
    std::string probe = "1";
    for (int sample = 0; sample < 6; ++sample)
        probe += " 0.5 0.25 0.125";
    put("leveltest://Lighting/Room.probes", "-5 -5 5 5\n2 1\n" + probe + "\n" + probe + "\n");
    put("leveltest://Lighting/Broken.probes", "-5 -5 5 5\n");
    // Held by reference, so each case looks at the light manager's live grid. The manager must
    // therefore not be destroyed before the loop ends.
    const Kiv::Rasterizer::ProbeGrid& grid = R::getLightManager()->mRegistry.probes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFixture fixture;
        fixture.mRep.mLighting.mpDataPath = c.path;
        std::vector<uint8_t> record;
        CLevelRep* rep = spawnLevel(fixture.mRep, record);
        ASSERT_NE(rep, nullptr);
        EXPECT_EQ(grid.isEmpty(), c.sizeX == 0);
        EXPECT_EQ(grid.sizeX(), c.sizeX);
        EXPECT_EQ(grid.sizeZ(), c.sizeZ);
        if (!grid.isEmpty()) {
            // The last of the four numbers in the file's first line, "-5 -5 5 5".
            EXPECT_EQ(grid.bounds()[3], 5.0f);
        }
        // Freeing the level runs the presentation's release.
        G::Component* level = rep->parent();
        // The presentation goes with its parent, so rep must not be used after this line. The
        // check that follows looks only at the grid, and also makes sure that the next case starts
        // with an empty one.
        G::freeComponent(level->type(), level);
        EXPECT_TRUE(grid.isEmpty());
    }
    if (madeManager)
        R::destroyLightManager();
    if (madeFileSystem)
        Kiv::VFS::destroyFileSystem();
}

// Release points the shadowing textures back at the defaults, so that no
// shadow map of the level stays bound after it.
TEST(LevelRep, ReleaseResetsTheShadowTextures)
{
    Kiv::Solvane::Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    const bool madeGlobals = !R::getGlobalShaderParams();
    if (madeGlobals)
        R::initGlobalShaderParams();
    R::GlobalShaderParams* globals = R::getGlobalShaderParams();
    ASSERT_NE(globals, nullptr);
    // The slots are set to null further down, so a default that is not null is needed to tell a
    // reset slot from an untouched one.
    ASSERT_NE(R::getDefaultTextureBinding(), nullptr);
    // Looks the slot up again on each call, so it gives the texture bound at that moment.
    auto bound = [globals](const char* name) { return *globals->resourceSlot(globals->indexOf(name), 0); };
    {
        LevelFixture fixture;
        std::vector<uint8_t> record;
        CLevelRep* rep = spawnLevel(fixture.mRep, record);
        ASSERT_NE(rep, nullptr);
        // The level's shadow maps, as the shadowing techniques bind them.
        globals->setResource("Shadowing0.mMap", 0, nullptr);
        globals->setResource("Shadowing1.mMask", 0, nullptr);
        EXPECT_FALSE(globals->floatSlot(globals->indexOf("Lightmapping.mIntensity"), 0) == nullptr);
        // The 1.5 is the fixture's mLightmapIntensity, which building the level has written to the
        // global parameter.
        EXPECT_EQ(*globals->floatSlot(globals->indexOf("Lightmapping.mIntensity"), 0), 1.5f);
        G::Component* level = rep->parent();
        G::freeComponent(level->type(), level);
    }
    EXPECT_EQ(bound("Shadowing0.mMap"), R::getDefaultTextureBinding());
    EXPECT_EQ(bound("Shadowing1.mMask"), R::getDefaultMaskBindings());
    if (madeGlobals)
        R::releaseGlobalShaderParams();
}

// Full pools skip placements silently: one mesh and no glare fit.
void smallPools(G::ComponentRegistry& registry)
{
    // The usual test capacities come first so that the two overrides, keyed by the hash of the
    // type's name, have the last word.
    Kiv::Solvane::Testing::setTestCapacities(registry);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CMesh"), 1);
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CGlare"), 0);
}

TEST(LevelRep, AFullPoolSkipsThePlacement)
{
    Kiv::Solvane::Testing::SolvaneWorld world(&smallPools);
    ASSERT_TRUE(world.ready());
    LevelFixture fixture;
    std::vector<uint8_t> record;
    CLevelRep* rep = spawnLevel(fixture.mRep, record);
    ASSERT_NE(rep, nullptr);
    // Two mesh placements are read but the pool holds one. The spawn still succeeds, and the
    // camera check below shows that a skipped placement does not stop the rest of the build.
    EXPECT_EQ(childrenOf(rep, G::CMesh::sTypeIndex).size(), 1u);
    EXPECT_TRUE(childrenOf(rep, G::CGlare::sTypeIndex).empty());
    EXPECT_EQ(childrenOf(rep, G::CCamera::sTypeIndex).size(), 1u);
    ASSERT_NE(rep->findGroup(kGroupKey), nullptr);
    // Only a mesh that was really made adds its block, so the group holds 1 instead of the usual
    // 2, with no empty entry for the skipped one.
    EXPECT_EQ(rep->findGroup(kGroupKey)->count(), 1u);
}

} // namespace
