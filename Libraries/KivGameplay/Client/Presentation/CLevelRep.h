#pragma once
// The client's presentation of the level, a child of the CLevel. Built once
// from the level's "LevelRep" record: the static meshes, effects, glares,
// sounds and reverb zones as children, the sound banks, the play camera
// with the level's settings and bounds, the lights and the lightmap
// intensity, the dressing of the game view and the weather; it keeps the
// parameter blocks of grouped level meshes so that gameplay can recolour
// them by message. Release (run by the destructor) undoes everything held
// outside the component tree. Frame thread only.
#include "KivBase/Components/Component.h"
#include "KivBase/Containers/Array.h"
#include "KivBase/Hash/HashRegistry.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Client/Presentation/LightPlacement.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kiv::Rasterizer {
class ShaderParamBlock;
}

namespace Kiv::Gameplay {

class ComponentRegistry;

// The level's design records as they lie in memory (text members are
// pointers to UTF-8 text, lists null-terminated arrays of record pointers).
struct MeshPlacementRecord {
    PlacementTransform mTransform;
    const char* mpMesh;
    const char* mpAnimSet; // may be empty
    const char* mpAnimation;
    int32_t mRenderLayer; // low 7 bits used
    uint8_t mbCastsShadows;
    const char* mpLightmap; // may be empty
    uint32_t mGroupKey;     // 0: none
    uint8_t mbReflective;
    uint8_t mbReceivesAmbientOcclusion;
};
static_assert(sizeof(MeshPlacementRecord) == 88);
static_assert(offsetof(MeshPlacementRecord, mpMesh) == 40);
static_assert(offsetof(MeshPlacementRecord, mRenderLayer) == 64);
static_assert(offsetof(MeshPlacementRecord, mpLightmap) == 72);
static_assert(offsetof(MeshPlacementRecord, mGroupKey) == 80);
static_assert(offsetof(MeshPlacementRecord, mbReceivesAmbientOcclusion) == 85);

struct EffectPlacementRecord {
    PlacementTransform mTransform;
    const char* mpEffect;
    uint8_t mbAttachToView;
    uint32_t mEffectId;
    int32_t mRenderLayer;
};
static_assert(sizeof(EffectPlacementRecord) == 64);
static_assert(offsetof(EffectPlacementRecord, mEffectId) == 52);

struct GlarePlacementRecord {
    float mPosition[3];
    const char* mpImage; // the glare atlas
    const char* mpFrame; // the glyph set within it
    PlacementColour mColour;
    float mSize;
    float mOffsetFactor;
    float mThird;
    uint8_t mbTargetControlled;
    int32_t mWorldSized;
};
static_assert(sizeof(GlarePlacementRecord) == 72);
static_assert(offsetof(GlarePlacementRecord, mpImage) == 16);
static_assert(offsetof(GlarePlacementRecord, mColour) == 32);
static_assert(offsetof(GlarePlacementRecord, mbTargetControlled) == 60);
static_assert(offsetof(GlarePlacementRecord, mWorldSized) == 64);

struct SoundPlacementRecord {
    float mPosition[3];
    int32_t mKind; // 0 sound file, 1 sound event
    const char* mpFile;
    const char* mpEvent;
    float mVolume;
    float mMinDistance;
    float mMaxDistance;
    uint8_t mbTwoDimensional;
};
static_assert(sizeof(SoundPlacementRecord) == 48);
static_assert(offsetof(SoundPlacementRecord, mpFile) == 16);
static_assert(offsetof(SoundPlacementRecord, mbTwoDimensional) == 44);

struct ReverbPlacementRecord {
    float mPosition[3];
    float mMinDistance;
    float mMaxDistance;
    int32_t mPreset; // 0..23
};
static_assert(sizeof(ReverbPlacementRecord) == 24);

struct SoundBankRecord {
    const char* mpPath;
};

struct LightingSettingsRecord {
    LightPlacement* const* mppLights;
    const char* mpDataPath;
    const void* mpUnread;
    float mLightmapIntensity;
};
static_assert(sizeof(LightingSettingsRecord) == 32);

struct PostEffectsRecord {
    const char* mpVignette;
    PlacementColour mVignetteColour;
    int32_t mVignetteMode;
    const char* mpOverlay;
    uint8_t mbTint;
    PlacementColour mTintColour;
    float mTintAmount;
    PlacementColour mBaseColour; // red, green, blue read
};
static_assert(sizeof(PostEffectsRecord) == 80);
static_assert(offsetof(PostEffectsRecord, mVignetteMode) == 24);
static_assert(offsetof(PostEffectsRecord, mpOverlay) == 32);
static_assert(offsetof(PostEffectsRecord, mTintColour) == 44);
static_assert(offsetof(PostEffectsRecord, mBaseColour) == 64);

struct LevelRepRecord {
    CameraSettings mCamera;
    const Kiv::Math::Vector3* const* mppBounds;
    LightingSettingsRecord mLighting;
    uint8_t mbShadows;
    FogOfWarSettings mFogOfWar;
    PostEffectsRecord mPostEffects;
    MeshPlacementRecord* const* mppMeshes[4];
    EffectPlacementRecord* const* mppEffects[3];
    GlarePlacementRecord* const* mppGlares;
    SoundBankRecord* const* mppBanks;
    SoundPlacementRecord* const* mppSounds;
    ReverbPlacementRecord* const* mppReverbs;
};
static_assert(sizeof(LevelRepRecord) == 344);
static_assert(offsetof(LevelRepRecord, mppBounds) == 72);
static_assert(offsetof(LevelRepRecord, mLighting) == 80);
static_assert(offsetof(LevelRepRecord, mbShadows) == 112);
static_assert(offsetof(LevelRepRecord, mFogOfWar) == 120);
static_assert(offsetof(LevelRepRecord, mPostEffects) == 176);
static_assert(offsetof(LevelRepRecord, mppMeshes) == 256);
static_assert(offsetof(LevelRepRecord, mppEffects) == 288);
static_assert(offsetof(LevelRepRecord, mppGlares) == 312);
static_assert(offsetof(LevelRepRecord, mppReverbs) == 336);

// What the level asks of the game world view. The view itself is not part
// of this client yet, so the values are kept here, as the view would take
// them, whenever the "game-view" node is present.
struct LevelViewDressing {
    bool mbApplied = false;
    std::string mOverlay; // empty: unchanged
    std::string mVignette;
    std::string mVignetteFrame;
    uint32_t mVignetteColour = 0;
    int32_t mVignetteMode = 0;
    bool mbTintChanged = false; // tint on: colour and amount set
    bool mbTintCleared = false; // tint off: the view's switch cleared
    uint32_t mTintColour = 0;
    float mTintAmount = 0.0f;
    uint32_t mBaseColour = 0;
    uint32_t mRefreshes = 0;
};

class CLevelRep : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1;
    static constexpr uint32_t kMsgSetGroupParam = 0x62d50829;     // (key, hash, count, const uint32_t* words)
    static constexpr uint32_t kMsgSetGroupTeamColor = 0xa90e0ad7; // (key, hash, team)
    static constexpr uint32_t kMessages[] = {kMsgSetGroupParam, kMsgSetGroupTeamColor};

    static constexpr uint32_t kWeatherKey = 0x66eab633;
    static constexpr const char* kWeatherEffect = "build://Effects/Environment/WeatherSystems/RainAndSnow.pfx";
    static constexpr const char* kWeatherSound = "event:/DEBUG/BEEPS/DEBUG_EVENT";
    static constexpr const char* kDefaultVignette = "build://FogVignette.tga";
    static constexpr int32_t kDefaultVignetteMode = 3;
    static constexpr float kDegreesToRadians = 0.017453294f;

    using Group = Kiv::Base::Array<Kiv::Rasterizer::ShaderParamBlock*>;

    // Registers the type and its two message handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onSetGroupParam(Component* component, uint32_t messageHash, ...);
    static void onSetGroupTeamColor(Component* component, uint32_t messageHash, ...);

    // floor(value x 255.999) per channel, red in the low byte.
    static uint32_t packColour(const PlacementColour& colour);

    CLevelRep();
    ~CLevelRep() override;
    CLevelRep(const CLevelRep&) = delete;
    CLevelRep& operator=(const CLevelRep&) = delete;


    // The level's set-up, once, right after the component is made.
    void build(const LevelRepRecord* definition);
    // Undoes what is held outside the tree; the children stay.
    void release();

    void addMeshPlacement(const MeshPlacementRecord& placement);
    void addEffectPlacement(const EffectPlacementRecord& placement, EffectView* view);
    void addSoundPlacement(const SoundPlacementRecord& placement);

    // Every block of the group; nothing for a key no mesh registered.
    void setGroupParam(uint32_t key, uint32_t paramHash, uint32_t count, const float* values);
    // Blue (5, 50, 255) for the local team, red (255, 0, 0) for any other;
    // nothing while this client has no local team.
    void setGroupTeamColor(uint32_t key, uint32_t paramHash, int8_t team);

    // The group of the key, or null.
    const Group* findGroup(uint32_t key) const;
    uint32_t groupCount() const { return mGroups.usedCount(); }

    const LevelRepRecord* definition() const { return mpDefinition; }
    const CameraBoundsPolygon* bounds() const { return mpBounds; }
    const Kiv::Base::Array<uint16_t>& banks() const { return mBanks; }
    const Kiv::Base::Array<uint16_t>& reverbs() const { return mReverbs; }
    const LevelViewDressing& viewDressing() const { return mView; }

private:
    void addParamGroupBlock(uint32_t key, Kiv::Rasterizer::ShaderParamBlock* block);
    void dressView(const PostEffectsRecord& post);

    const LevelRepRecord* mpDefinition = nullptr;
    CameraBoundsPolygon* mpBounds = nullptr;
    Kiv::Base::HashRegistry mGroups{sizeof(Group*)};
    Kiv::Base::Array<uint16_t> mBanks;
    Kiv::Base::Array<uint16_t> mReverbs;
    LevelViewDressing mView;
    EffectView mEffectView;
};

} // namespace Kiv::Gameplay
