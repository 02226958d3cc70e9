#include "KivGameplay/Client/Presentation/PresentationBlocks.h"

#include "KivGameplay/Common/World/WorldRoles.h"

#include "KivGameplay/Common/Blocks/BlockRegistries.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Blocks/BlockFactories.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivParticles/EffectInstance.h"
#include "KivSound/SoundLayer.h"

#include <cstring>
#include <vector>

namespace Kiv::Gameplay {

namespace {

template <class Context>
float floatOr(const TypedValue32& value, Context& context, float fallback)
{
    return value.isSet() ? TypedValueDetail::evaluateWord(value, context, nullptr).asFloat() : fallback;
}

// 1 for an actor on another team than the local player's actor, else 0.
float allyEnemyOf(const CActor* actor)
{
    const CActor* local = ActorHelpers::getLocalPlayerActor(0);
    return actor && local && actor->mTeam != local->mTeam ? 1.0f : 0.0f;
}

// The effect on the actor: an instance of the record's effect, its colour
// (alpha times 255 as its fourth byte), radius, size, lifetime (-1
// unlimited), whether a stop kills it, the option (sort) value; placed on
// the actor, following it when the record asks, and started.
template <class Context>
CParticleFX* startEffect(CActor* actor, const PfxParams& params, Context& context)
{
    // A process that does not present (a dedicated server) shows nothing.
    if (!actor || !isClient())
        return nullptr;
    auto* effect = static_cast<CParticleFX*>(createComponent(actor, CParticleFX::sTypeIndex));
    if (!effect)
        return nullptr;
    effect->setEffect(params.mpPath, 0);
    uint32_t colour = uint32_t(params.mColor[0]) | uint32_t(params.mColor[1]) << 8 |
                      uint32_t(params.mColor[2]) << 16 | uint32_t(params.mColor[3]) << 24;
    if (params.mAlpha.isSet())
        colour = Kiv::Particles::colourWithAlpha(colour, floatOr(params.mAlpha, context, 1.0f));
    effect->setColor(colour);
    effect->setEnemy(allyEnemyOf(actor) != 0.0f);
    effect->setRadius(floatOr(params.mRadius, context, 0.0f));
    effect->setSize(params.mSize[0], params.mSize[1]);
    effect->setDuration(floatOr(params.mDuration, context, -1.0f));
    effect->setKillOnStop((params.mFlags & kPfxKillAtEnd) != 0);
    if (effect->mpInstance)
        applySortValue(params, *effect->mpInstance);
    effect->attachToActor(actor, (params.mFlags & kPfxFollow) != 0);
    effect->start();
    return effect;
}

void stopEffect(WeakHandle& handle, const PfxParams&)
{
    if (auto* effect = static_cast<CParticleFX*>(handle.resolve()))
        effect->stop(); // an effect that ends by a kill was told so at its start
    handle.reset();
}

// The sound component of the start, set up and played: a CSound2D under
// the actor (or the root), or a CSound3D following the actor or standing
// where the sound starts. A studio path is an event, anything else a file.
// A sound that cannot be set up is destroyed again. The start, with its
// global and event parameters, also goes to the sound layer's record.
WeakTarget* startSound(CActor* actor, const SoundParams& params, bool positional,
                       const Kiv::Math::Vector3* at = nullptr);

// The record's colour, or the colour callback's answer for the context.
uint32_t colourOf(const PfxParams& params, EvalContext& context)
{
    uint8_t rgba[4] = {params.mColor[0], params.mColor[1], params.mColor[2], params.mColor[3]};
    if (params.mpColorCallback)
        params.mpColorCallback(&context, rgba);
    const uint32_t colour = uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
    // The record's alpha, when it gives one, stays the effect's alpha.
    return params.mAlpha.isSet() ? Kiv::Particles::colourWithAlpha(colour, floatOr(params.mAlpha, context, 1.0f))
                                 : colour;
}

unsigned long long idOf(const Component* component)
{
    return component ? static_cast<unsigned long long>(getWorldId(component)) : 0ull;
}

void notePfx(const char* what, const CActor* actor, const PfxParams& params, const CParticleFX* effect)
{
    if (PresentationLog::isOn())
        PresentationLog::note("pfx %s %s on %012llx colour %08x", what, params.mpPath ? params.mpPath : "(none)",
                              idOf(actor), effect ? unsigned(effect->colour()) : 0u);
}

void noteSound(const char* what, const CActor* actor, const SoundParams& params)
{
    if (PresentationLog::isOn()) {
        const char* event = params.pathCount() ? params.mpEventPaths[0] : params.mpDefinitionName;
        PresentationLog::note("%s %s at %012llx", what, event ? event : "(none)", idOf(actor));
    }
}

} // namespace

void flashActor(CActor* actor, const ShaderFlashParams& params)
{
    if (CActorRep* rep = CActorRep::of(actor))
        rep->flash(params.mDuration, params.mStartValue, params.mEndValue, params.mStartColour, params.mEndColour);
}

// ---- timeline elements ------------------------------------------------------

void AB_ShaderFlash::update(TimelineContext& context) { flashActor(context.getOwnerActor(), mParams); }

void AB_PlayPfx::update(TimelineContext& context)
{
    stopEffect(mEffect, mParams);
    if (CParticleFX* effect = startEffect(context.getOwnerActor(), mParams, context)) {
        effect->setEffectId(mParams.mHandleVariable);
        mEffect.set(effect);
    }
}

void AB_PlayPfx::finish(TimelineContext&) { stopEffect(mEffect, mParams); }

void AB_Sound2D::update(TimelineContext& context)
{
    if (WeakTarget* sound = startSound(context.getOwnerActor(), mParams, false))
        mEmitter.set(sound);
}

void AB_Sound2D::finish(TimelineContext&)
{
    if (mParams.mbStopAtFinish) {
        Component* sound = mEmitter.resolve();
        if (auto* sound2D = componentAs<CSound2D>(sound))
            sound2D->stop(0.0f);
        else if (auto* sound3D = componentAs<CSound3D>(sound))
            sound3D->stop();
    }
    mEmitter.reset();
}

void AB_Sound3D::update(TimelineContext& context)
{
    if (WeakTarget* sound = startSound(context.getOwnerActor(), mParams, true))
        mEmitter.set(sound);
}

void AB_AttachPfx::update(TimelineContext& context)
{
    if (mParams.mbAttach)
        return;
    if (CParticleFX* effect = findEffect(context.getOwnerActor(), mParams.mEffectId))
        effect->detach();
}

void AB_PausePfx::update(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    if (!owner)
        return;
    if (mParams.mEffectId == 0) {
        // The message carries the effect id first: 0 reaches the effects
        // started without one.
        sendToChildren(owner, PausePfxParams::kMsgPausePfx, uint32_t(0), double(mParams.mDuration), mParams.mArgument);
        return;
    }
    if (CParticleFX* effect = findEffect(owner, mParams.mEffectId))
        effect->pause(false, mParams.mDuration);
}

// ---- buff blocks ---------------------------------------------------------------

int32_t BB_PlayPfx::execute(EvalContext& context)
{
    CParticleFX* effect = startEffect(context.getBearer(), mParams, context);
    if (effect)
        effect->setColor(colourOf(mParams, context));
    notePfx("start", context.getBearer(), mParams, effect);
    return 1;
}

void BB_PlayPfx::apply(EvalContext& context)
{
    stopEffect(mEffect, mParams);
    CParticleFX* effect = startEffect(context.getBearer(), mParams, context);
    if (effect) {
        effect->setColor(colourOf(mParams, context));
        mEffect.set(effect);
    }
    notePfx("start", context.getBearer(), mParams, effect);
}

void BB_PlayPfx::remove(EvalContext& context)
{
    notePfx("stop", context.getBearer(), mParams, static_cast<CParticleFX*>(mEffect.resolve()));
    stopEffect(mEffect, mParams);
}

void BB_PlayPfx::update(EvalContext& context)
{
    auto* held = static_cast<CParticleFX*>(mEffect.resolve());
    if (held && (mParams.mExtraFlag & 1)) {
        held->setColor(colourOf(mParams, context));
        held->attachToActor(context.getBearer(), false);
        notePfx("refresh", context.getBearer(), mParams, held);
        return;
    }
    apply(context);
}

int32_t BB_Sound3D::execute(EvalContext& context)
{
    startSound(context.getBearer(), mParams, true);
    noteSound("sound3d", context.getBearer(), mParams);
    return 1;
}

int32_t BB_Sound2D::execute(EvalContext& context)
{
    startSound(context.getBearer(), mParams, false);
    noteSound("sound2d", context.getBearer(), mParams);
    return 1;
}

uint32_t SB_Sound3D::execute(ShotContext& context)
{
    if (!context.mpShot)
        return 1;
    const Kiv::Math::Vector3 at = context.mpShot->getPosition();
    startSound(nullptr, mParams, true, &at);
    if (PresentationLog::isOn()) {
        const char* event = mParams.pathCount() ? mParams.mpEventPaths[0] : mParams.mpDefinitionName;
        PresentationLog::note("shot sound3d %s at (%g %g %g)", event ? event : "(none)", double(at.x), double(at.y),
                              double(at.z));
    }
    return 1;
}

void registerPresentationFactories()
{
    // Animation, mesh and shader parameters.
    registerTimelineElement(AB_PlayAnimation::kHash, &makeTimelineElement<AB_PlayAnimation, PlayAnimationParams>);
    registerBuildingBlock(BB_PlayAnimation::kHash, &makeBuffBlock<BB_PlayAnimation, PlayAnimationParams>);
    registerBuildingBlock(IdleReturnAnimationBlock::kHash,
                          &makeBuffBlock<IdleReturnAnimationBlock, PlayAnimationParams>);
    registerBuildingBlock(BB_OverrideAnimation::kHash, &makeBuffBlock<BB_OverrideAnimation, AnimationAliasParams>);
    registerTimelineElement(AB_LockAnimations::kHash,
                            &makeTimelineElement<AB_LockAnimations, LockAnimationsParams>);
    registerTimelineElement(AB_ShakeMesh::kHash, &makeTimelineElement<AB_ShakeMesh, ShakeMeshParams>);
    registerTimelineElement(AB_HideMesh::kHash, &makeTimelineElement<AB_HideMesh, HideMeshParams>);
    registerBuildingBlock(BB_HideMesh::kHash, &makeBuffBlock<BB_HideMesh, HideMeshParams>);
    registerBuildingBlock(BB_ConfigMesh::kHash, &makeBuffBlock<BB_ConfigMesh, ConfigMeshParams>);
    registerBuildingBlock(BB_SetShaderParam::kHash, &makeBuffBlock<BB_SetShaderParam, ShaderParamParams>);
    // The camera.
    registerCameraBlockFactories();
    // Haptics.
    registerTimelineElement(AB_Haptics::kHash, &makeTimelineElement<AB_Haptics, HapticsParams>);
    registerBuildingBlock(BB_Haptics::kHash, &makeBuffBlock<BB_Haptics, HapticsParams>);
    // Particle effects.
    registerTimelineElement(AB_PlayPfx::kHash, &makeTimelineElement<AB_PlayPfx, PfxParams>);
    registerBuildingBlock(BB_PlayPfx::kHash, &makeBuffBlock<BB_PlayPfx, PfxParams>);
    registerTimelineElement(AB_PausePfx::kHash, &makeTimelineElement<AB_PausePfx, PausePfxParams>);
    registerTimelineElement(AB_AttachPfx::kHash, &makeTimelineElement<AB_AttachPfx, AttachPfxParams>);
    // Sounds.
    registerTimelineElement(AB_Sound2D::kHash, &makeTimelineElement<AB_Sound2D, SoundParams>);
    registerTimelineElement(AB_Sound3D::kHash, &makeTimelineElement<AB_Sound3D, SoundParams>);
    registerBuildingBlock(BB_Sound2D::kHash, &makeBuffBlock<BB_Sound2D, SoundParams>);
    registerBuildingBlock(BB_Sound3D::kHash, &makeBuffBlock<BB_Sound3D, SoundParams>);
    ShotBlockRegistry::registerFactory(SB_Sound3D::kHash, &makeShotBlock<SB_Sound3D, SoundParams>);
    // Scene events, plaques and the fog of war.
    registerSceneBlockFactories();
    // The game's own client element outside the catalogue.
    registerTimelineElement(AB_ShaderFlash::kHash, &makeTimelineElement<AB_ShaderFlash, ShaderFlashParams>);
}

// ---- sound start ---------------------------------------------------------------

namespace {

WeakTarget* startSound(CActor* actor, const SoundParams& params, bool positional,
                       const Kiv::Math::Vector3* at)
{
    if (!isClient())
        return nullptr;
    const bool attach = positional && actor && (params.mFlags & kSoundFollow);
    const char* name = params.pathCount() ? params.mpEventPaths[0] : params.mpDefinitionName;
    const bool event = Kiv::Sound::isStudioPath(name);
    Component* parent = positional ? (attach ? static_cast<Component*>(actor) : nullptr) : actor;
    const uint32_t type = positional ? CSound3D::sTypeIndex : CSound2D::sTypeIndex;
    Component* made = parent ? createComponent(parent, type) : spawnComponent(type, nullptr);
    WeakTarget* sound = nullptr;
    if (auto* sound2D = componentAs<CSound2D>(made)) {
        if (event)
            sound2D->setEvent(name, false, params.mVolume);
        else
            sound2D->setSound(name, false, 0, params.mVolume);
        if (sound2D->state() == CSound2D::kReady) {
            sound2D->play();
            sound = sound2D;
        }
    } else if (auto* sound3D = componentAs<CSound3D>(made)) {
        if (event)
            sound3D->setEvent(name, false, false, true, 0, params.mVolume);
        else
            sound3D->setSound(name, false, 0, false, true, 0, params.mVolume);
        if (attach)
            sound3D->follow(actor);
        else if (at)
            sound3D->setPosition(*at);
        else if (actor)
            sound3D->setPosition(actor->getPosition());
        sound3D->setVolumeSpeed(params.mFadeRate);
        if (sound3D->state() == CSound3D::kReady) {
            sound3D->play();
            sound = sound3D;
        }
    }
    if (made && !sound && !made->isPendingDestroy())
        made->destroy(0);
    std::vector<Kiv::Sound::EventParameter> parameters;
    for (const SoundParameterList* list : {&params.mGlobalParameters, &params.mEventParameters})
        for (uint32_t i = 0; i < list->count(); ++i)
            if ((*list)[i].mpName)
                parameters.push_back({(*list)[i].mpName, (*list)[i].mValue});
    Kiv::Sound::startEvent(name, parameters, attach);
    return sound;
}

} // namespace

} // namespace Kiv::Gameplay

static_assert(Kiv::Base::hashFnv1a("SB_Sound3D") == Kiv::Gameplay::SB_Sound3D::kHash);
