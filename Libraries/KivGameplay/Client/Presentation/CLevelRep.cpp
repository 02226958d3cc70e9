/*
 * Turns a level's design record into live presentation and takes down the parts that the component
 * tree does not own. build walks the record's null-terminated lists in a fixed order, making child
 * components for most placements and keeping bank ids, reverb zones and bounds in members. Meshes
 * with a group key also register a shader parameter block under that key, and the two message
 * handlers later reach those blocks through findGroup. release frees the blocks, bounds, banks and
 * zones and resets the renderer state; the destructor runs it before the containers go.
 */
#include "KivGameplay/Client/Presentation/CLevelRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/World/TypeHandlerMap.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CGlare.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "KivGameplay/Client/Shadowing/ShadowingTechniques.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

uint32_t CLevelRep::sTypeIndex = kNoTypeIndex;

namespace {

constexpr uint32_t kLayerBits = R::GeometryItem::kLayerMask << R::GeometryItem::kLayerShift;
constexpr uint8_t kNoLocalTeam = 255;

bool hasText(const char* text) { return text && text[0] != '\0'; }

// Replaces just the layer field of a flag word; a layer wider than the field is cut to its low
// bits and the other flags stay as they were.
uint32_t withLayer(uint32_t word, int32_t layer)
{
    return (word & ~kLayerBits) | (uint32_t(layer) & R::GeometryItem::kLayerMask) << R::GeometryItem::kLayerShift;
}

// The factor just under 256 gives the 256 byte values nearly equal shares and keeps 1.0 at 255
// instead of overflowing to 0; 0.5 gives 127. The input has to lie between 0 and 1 for the result
// to fit the byte.
uint8_t channel(float value) { return uint8_t(std::floor(value * 255.999f)); }

// The level's lighting data (its probe grid) into the light manager.
void loadLightingData(const char* path)
{
    void* data = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(path, data, false);
    if (!size)
        return;
    // The probe loader takes a 32-bit size, so a larger file is not handed over, but its buffer is
    // still freed below.
    if (size <= UINT32_MAX)
        R::loadProbeSamples(static_cast<const char*>(data), uint32_t(size));
    Kiv::Base::memFreeArray(data);
}

// Points the shadowing textures back at the defaults; nothing before the
// renderer has made its global parameters.
void resetShadowMaps()
{
    if (R::getGlobalShaderParams())
        resetShadowBindings();
}

} // namespace

uint32_t CLevelRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CLevelRep>(registry, "CLevelRep", kDefaultCapacity);
    registry.addMessageHandler(kMsgSetGroupParam, &CLevelRep::onSetGroupParam);
    registry.addMessageHandler(kMsgSetGroupTeamColor, &CLevelRep::onSetGroupTeamColor);
    return index;
}

// (component, hash, uint32_t key, int32_t parameter, uint32_t count, const uint32_t* words): the words are
// the values' float bits, as the level-material action carries them.
void CLevelRep::onSetGroupParam(Component* component, uint32_t messageHash, ...)
{
    // The arguments are read in the order and with the types listed above; a sender that passes
    // anything else makes every later read wrong.
    va_list arguments;
    va_start(arguments, messageHash);
    const uint32_t key = va_arg(arguments, uint32_t);
    const uint32_t parameter = uint32_t(va_arg(arguments, int32_t));
    const uint32_t count = va_arg(arguments, uint32_t);
    const uint32_t* words = va_arg(arguments, const uint32_t*);
    va_end(arguments);
    // Checked before the copy because the local array holds four floats, and a count of 0 would
    // set nothing.
    if (count < 1 || count > 4 || !words)
        return;
    float values[4];
    // Copies the bits unchanged, without converting numbers: the word 0x3f800000 becomes 1.0f.
    std::memcpy(values, words, count * sizeof(float));
    static_cast<CLevelRep*>(component)->setGroupParam(key, parameter, count, values);
}

// (component, hash, uint32_t key, int32_t parameter, uint32_t team): the team in the low byte, signed.
void CLevelRep::onSetGroupTeamColor(Component* component, uint32_t messageHash, ...)
{
    va_list arguments;
    va_start(arguments, messageHash);
    const uint32_t key = va_arg(arguments, uint32_t);
    const uint32_t parameter = uint32_t(va_arg(arguments, int32_t));
    const uint32_t team = va_arg(arguments, uint32_t);
    va_end(arguments);
    // Only the low byte counts: 0xff arrives as -1, and 0x101 as 1.
    static_cast<CLevelRep*>(component)->setGroupTeamColor(key, parameter, int8_t(uint8_t(team)));
}

// Opaque red, (1, 0, 0, 1), packs to 0xff0000ff.
uint32_t CLevelRep::packColour(const PlacementColour& colour)
{
    return uint32_t(channel(colour.mRed)) | uint32_t(channel(colour.mGreen)) << 8 |
           uint32_t(channel(colour.mBlue)) << 16 | uint32_t(channel(colour.mAlpha)) << 24;
}

CLevelRep::CLevelRep() = default;

CLevelRep::~CLevelRep()
{
    // Has to come first: the table stores bare Group pointers, so clearing it earlier would lose
    // the groups and their blocks.
    release();
    mGroups.clear();
    mBanks.release();
    mReverbs.release();
}

void CLevelRep::build(const LevelRepRecord* definition)
{
    // A null definition is stored too, and nothing is built from it.
    mpDefinition = definition;
    if (!definition)
        return;
    const LevelRepRecord& d = *definition;
    // The world view is found by name; without it the view's steps are skipped.
    const bool hasView = Kiv::Composite::findNodeByName("game-view") != nullptr;

    // Only lists 0 and 3 of the four are placed; the other two are not read here.
    for (uint32_t list : {0u, 3u})
        if (d.mppMeshes[list])
            for (MeshPlacementRecord* const* p = d.mppMeshes[list]; *p; ++p)
                addMeshPlacement(**p);

    // Runs before the camera exists. Attached effects get the address of mEffectView, a member
    // that lives as long as this component, and its camera is filled in further down.
    if (d.mppEffects[0])
        for (EffectPlacementRecord* const* p = d.mppEffects[0]; *p; ++p)
            addEffectPlacement(**p, hasView ? &mEffectView : nullptr);

    if (d.mppGlares)
        for (GlarePlacementRecord* const* p = d.mppGlares; *p; ++p) {
            const GlarePlacementRecord& g = **p;
            auto* glare = componentAs<CGlare>(createComponent(this, CGlare::sTypeIndex));
            // A glare that could not be made is skipped, and the rest of the list still goes on.
            if (!glare)
                continue;
            glare->spawn(g.mpImage, g.mpFrame, Kiv::Math::Vector3{g.mPosition[0], g.mPosition[1], g.mPosition[2]},
                         g.mbTargetControlled, packColour(g.mColour), g.mWorldSized != 0, g.mSize, g.mOffsetFactor,
                         g.mThird);
        }

    // The play camera; effects attached to the view follow it.
    if (auto* camera = componentAs<CCamera>(createComponent(this, CCamera::sTypeIndex))) {
        camera->configure(d.mCamera);
        mEffectView.mCamera.set(camera);
    }

    if (d.mppBanks)
        for (SoundBankRecord* const* p = d.mppBanks; *p; ++p) {
            const uint16_t bank = Kiv::Sound::loadBank((*p)->mpPath, 0);
            // Only banks that did load are recorded, so release unloads nothing it does not hold.
            // Reverb zones below follow the same rule.
            if (bank != Kiv::Sound::kNoBank)
                mBanks.add(bank);
        }
    if (d.mppSounds)
        for (SoundPlacementRecord* const* p = d.mppSounds; *p; ++p)
            addSoundPlacement(**p);
    if (d.mppReverbs)
        for (ReverbPlacementRecord* const* p = d.mppReverbs; *p; ++p) {
            const ReverbPlacementRecord& r = **p;
            // Design data: a preset outside the table takes the generic one.
            const int32_t preset = r.mPreset >= 0 && r.mPreset < Kiv::Sound::kReverbPresetCount
                                       ? r.mPreset
                                       : Kiv::Sound::kGenericReverbPreset;
            const uint16_t zone = Kiv::Sound::createReverbZone(
                Kiv::Math::Vector3{r.mPosition[0], r.mPosition[1], r.mPosition[2]}, preset, r.mMinDistance,
                r.mMaxDistance);
            if (zone != Kiv::Sound::kNoReverb)
                mReverbs.add(zone);
        }

    // An empty list counts as no bounds and leaves mpBounds null, which is what bounds() then
    // answers.
    if (d.mppBounds && d.mppBounds[0]) {
        mpBounds = new CameraBoundsPolygon;
        CCamera::buildBounds(*mpBounds, d.mppBounds);
    }

    // The list goes out by type: the handler registered for light placements makes the lights, so
    // this class keeps no list of them. That is why release clears them by component type.
    if (d.mLighting.mppLights)
        dispatchByType(getTypeHandlerMap(), &Kiv::RTTI::Engine::gLightPlacement.list,
                       reinterpret_cast<void* const*>(d.mLighting.mppLights));

    if (hasText(d.mLighting.mpDataPath))
        loadLightingData(d.mLighting.mpDataPath);

    // Before the renderer has made its global parameters the intensity is dropped, and nothing
    // here applies it later.
    if (R::GlobalShaderParams* globals = R::getGlobalShaderParams())
        globals->setFloat("Lightmapping.mIntensity", 0, d.mLighting.mLightmapIntensity);

    if (hasView) {
        dressView(d.mPostEffects);
        if (auto* weather = componentAs<CWeather>(createComponent(this, CWeather::sTypeIndex)))
            weather->setup(kWeatherKey, &mEffectView, kWeatherEffect, kWeatherSound, kWeatherSound);
        ++mView.mRefreshes;
    }

    // Both the build-wide switch and the level's own flag are needed. release destroys the fog
    // without asking either.
    if (kFogOfWarEnabled && d.mFogOfWar.mbPresent)
        ClientFogOfWar::create(d.mFogOfWar);

    if (d.mbShadows && shadowsSupported())
        resetShadowMaps();
}

// Translates the record's post effects into the values kept in mView. Empty text selects a default
// for the vignette, but for the overlay it means leaving the present one alone.
void CLevelRep::dressView(const PostEffectsRecord& post)
{
    mView.mbApplied = true;
    if (hasText(post.mpOverlay))
        mView.mOverlay = post.mpOverlay;
    mView.mVignetteFrame = "default";
    if (!hasText(post.mpVignette)) {
        mView.mVignette = kDefaultVignette;
        // White at full alpha; the record's own vignette colour and mode are used only together
        // with its own image.
        mView.mVignetteColour = 0xffffffffu;
        mView.mVignetteMode = kDefaultVignetteMode;
    } else {
        mView.mVignette = post.mpVignette;
        mView.mVignetteColour = packColour(post.mVignetteColour);
        mView.mVignetteMode = post.mVignetteMode;
    }
    if (post.mbTint) {
        mView.mbTintChanged = true;
        mView.mTintColour = packColour(post.mTintColour);
        mView.mTintAmount = post.mTintAmount;
    } else {
        mView.mbTintCleared = true;
    }
    // The record's alpha is not used, so it is forced to 1 and the top byte of the packed colour
    // is 255.
    PlacementColour base = post.mBaseColour;
    base.mAlpha = 1.0f;
    mView.mBaseColour = packColour(base);
}

void CLevelRep::addMeshPlacement(const MeshPlacementRecord& p)
{
    auto* mesh = componentAs<CMesh>(createComponent(this, CMesh::sTypeIndex));
    if (!mesh)
        return;
    float matrix[16];
    buildPlacementMatrix(p.mTransform, matrix);
    mesh->setMesh(p.mpMesh);
    mesh->setTransform(matrix);
    mesh->setCastsShadows(p.mbCastsShadows != 0);
    mesh->setStatic(true);
    mesh->setReflective(p.mbReflective != 0);
    // The record says whether the mesh receives ambient occlusion and the setter asks whether it
    // is left out, hence the inverted test.
    mesh->setExcludedFromSsao(p.mbReceivesAmbientOcclusion == 0);
    if (hasText(p.mpLightmap))
        mesh->getGeometryInstance()->setLightmap(p.mpLightmap);
    mesh->mFlags = withLayer(mesh->mFlags, p.mRenderLayer);

    // Key 0 means no group. A grouped mesh gets a parameter block of its own, so a message to the
    // key can recolour it while it runs.
    if (p.mGroupKey != 0) {
        R::ShaderParamTable* builder = R::ShaderParamTable::create();
        if (builder) {
            // Colour parameters are on a 0 to 255 scale here, as are the team colours in
            // setGroupTeamColor.
            const float white[3] = {255.0f, 255.0f, 255.0f};
            const float off = 0.0f;
            const float on = 1.0f;
            builder->setValueByName(0, white, 3, true, "u_tint_color");
            builder->setValueByName(1, white, 3, true, "u_team_color");
            builder->setValueByName(2, &off, 1, true, "u_team_color_on_off");
            builder->setValueByName(3, &on, 1, true, "u_state");
            builder->setValueByName(4, &on, 1, true, "u_flash_value");
            if (R::ShaderParamBlock* block = builder->compile()) {
                // The group keeps the pointer and release() deletes the block, so the block
                // outlives the builder destroyed below.
                addParamGroupBlock(p.mGroupKey, block);
                mesh->setParameters(block);
            }
            R::ShaderParamTable::destroy(&builder);
        }
    }
    if (mesh->usesDepthBuffer())
        mesh->setDepthReading(true);
    // The animation set becomes a child of the mesh, not of the level. A set without an animation
    // name is still made, but nothing is started.
    if (hasText(p.mpAnimSet))
        if (auto* anims = componentAs<CAnimSet>(createComponent(mesh, CAnimSet::sTypeIndex)))
            if (hasText(p.mpAnimation))
                anims->playByName(p.mpAnimation, 0, 0, nullptr, 1.0f);
}

void CLevelRep::addEffectPlacement(const EffectPlacementRecord& p, EffectView* view)
{
    auto* effect = componentAs<CParticleFX>(createComponent(this, CParticleFX::sTypeIndex));
    if (!effect)
        return;
    effect->setEffect(p.mpEffect, 0);
    Kiv::Math::Matrix4 matrix;
    buildPlacementMatrix(p.mTransform, matrix.m);
    effect->mParameterSlots &= ~CParticleFX::kRemoveScaleBit;
    effect->setTransform(matrix);
    effect->mFlags = withLayer(effect->mFlags, p.mRenderLayer);
    effect->setEffectId(p.mEffectId);
    effect->setDuration(-1.0f);
    // view is null when there is no game view; the effect then starts unattached, at its
    // placement.
    if (view && p.mbAttachToView)
        effect->attachToView(view, true);
    // Started last, once effect, transform, layer and duration are all in place.
    effect->start();
}

void CLevelRep::addSoundPlacement(const SoundPlacementRecord& p)
{
    // Two-dimensional sounds have no place in the world, so position and distances are applied
    // only on the other path.
    if (p.mbTwoDimensional) {
        auto* sound = componentAs<CSound2D>(createComponent(this, CSound2D::sTypeIndex));
        if (!sound)
            return;
        // Any kind other than 0 or 1 sets neither a file nor an event.
        if (p.mKind == 0)
            sound->setSound(p.mpFile, true, 1, p.mVolume);
        else if (p.mKind == 1)
            sound->setEvent(p.mpEvent, true, p.mVolume);
        sound->play();
        return;
    }
    auto* sound = componentAs<CSound3D>(createComponent(this, CSound3D::sTypeIndex));
    if (!sound)
        return;
    if (p.mKind == 0)
        sound->setSound(p.mpFile, true, 1, false, false, 0, p.mVolume);
    else if (p.mKind == 1)
        sound->setEvent(p.mpEvent, true, false, false, 0, p.mVolume);
    sound->setPosition(Kiv::Math::Vector3{p.mPosition[0], p.mPosition[1], p.mPosition[2]});
    sound->setDistances(p.mMinDistance, p.mMaxDistance);
    sound->play();
}

// Adds the block to the key's group and makes the group on first use: three meshes with the same
// key end up as one Group of three blocks. The registry stores the Group pointer itself as raw
// bytes, which is why it is copied in and out with memcpy.
void CLevelRep::addParamGroupBlock(uint32_t key, R::ShaderParamBlock* block)
{
    Group* group = nullptr;
    const uint32_t index = mGroups.find(key);
    if (index != Kiv::Base::HashRegistry::kNone) {
        std::memcpy(&group, mGroups.value(index), sizeof(group));
    } else {
        Kiv::Base::HashPair* pair = mGroups.insert(key);
        if (!pair)
            return;
        group = new Group;
        // Links the new pair to the slot that holds the pointer; lookups go from key to pair to
        // this index.
        pair->index = mGroups.append(&group);
    }
    group->add(block);
}

const CLevelRep::Group* CLevelRep::findGroup(uint32_t key) const
{
    // An empty table (no mesh registered a group) finds nothing.
    const uint32_t index = mGroups.find(key);
    if (index == Kiv::Base::HashRegistry::kNone)
        return nullptr;
    Group* group = nullptr;
    std::memcpy(&group, mGroups.value(index), sizeof(group));
    return group;
}

void CLevelRep::setGroupParam(uint32_t key, uint32_t paramHash, uint32_t count, const float* values)
{
    const Group* group = findGroup(key);
    if (!group)
        return;
    // Each mesh has its own block, so the value has to be written to every one of them.
    for (R::ShaderParamBlock* block : *group)
        block->set(paramHash, count, values);
}

void CLevelRep::setGroupTeamColor(uint32_t key, uint32_t paramHash, int8_t team)
{
    const uint8_t local = ActorHelpers::getLocalTeam();
    // Without this return a team of -1, which is 255 as a byte, would match the missing local team
    // and be painted as an ally.
    if (local == kNoLocalTeam)
        return;
    static const float kAlly[3] = {5.0f, 50.0f, 255.0f};
    static const float kEnemy[3] = {255.0f, 0.0f, 0.0f};
    // Compared as bytes: with local team 1, a team of 1 gets the ally colour, and 2 or -1 the
    // enemy colour.
    setGroupParam(key, paramHash, 3, uint8_t(team) == local ? kAlly : kEnemy);
}

// Pointers are nulled and lists emptied along the way, so when the destructor follows an explicit
// call it finds no bounds, blocks, banks or zones to free twice.
void CLevelRep::release()
{
    mpDefinition = nullptr;
    delete mpBounds;
    mpBounds = nullptr;

    // Walks every slot of the hash table, used or not; unused ones carry kNone and are passed
    // over.
    for (uint32_t i = 0; i < mGroups.capacity(); ++i) {
        const Kiv::Base::HashPair& pair = mGroups.pairs()[i];
        if (pair.index == Kiv::Base::HashRegistry::kNone)
            continue;
        Group* group = nullptr;
        std::memcpy(&group, mGroups.value(pair.index), sizeof(group));
        if (!group)
            continue;
        for (R::ShaderParamBlock* block : *group) {
            // The block gives up what it holds before the object itself is deleted.
            block->release();
            delete block;
        }
        delete group;
        // Wipes the stored pointer before the slot is handed back, so no address of a deleted
        // group stays behind.
        std::memset(mGroups.value(pair.index), 0, sizeof(group));
        mGroups.release(pair.index);
    }
    mGroups.empty();

    resetShadowMaps();
    ClientFogOfWar::destroy();
    R::clearProbes();
    // Goes by type, not by a list of this level's lights, so a CLight made elsewhere is covered
    // too. The check skips this where the type was never registered.
    if (CLight::sTypeIndex != kNoTypeIndex)
        destroyAllOfType(CLight::sTypeIndex);

    for (uint16_t bank : mBanks)
        Kiv::Sound::unloadBank(bank);
    mBanks.clear();
    for (uint16_t zone : mReverbs)
        Kiv::Sound::releaseReverbZone(zone);
    mReverbs.clear();
}

} // namespace Kiv::Gameplay
