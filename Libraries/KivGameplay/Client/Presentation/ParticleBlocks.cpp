/*
 * Turns effect records into live CParticleFX components and keeps track of them through weak
 * handles. A spawn first evaluates the record into a PfxSpawnDesc, then creates, configures and
 * starts the component, and last sends the parameters that go to a started effect. The play blocks
 * hold their effect in mEffect and can also store the handle in a behavior memory variable, where
 * the pause and attach blocks find an effect again. A buff's refresh reuses the same evaluation
 * but writes the results onto the running effect instead of making a new one.
 */
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivParticles/EffectInstance.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Attach mode 3's query: only actors, among the children of the reference.
constexpr uint16_t kChildActorQuery = 0x121;

// The enumeration is capped at one entry, so with several components of the type the answer is
// whichever is listed first; null when the type has no index or no component exists.
Component* firstOfType(uint32_t typeIndex)
{
    Component* first = nullptr;
    return typeIndex != kNoTypeIndex && enumerateComponents(&first, 1, typeIndex, false) == 1 ? first : nullptr;
}

// The first byte lands in the lowest bits and alpha in the highest: {255, 128, 0, 255} becomes
// 0xff0080ff.
uint32_t packColour(const uint8_t rgba[4])
{
    return uint32_t(rgba[0]) | uint32_t(rgba[1]) << 8 | uint32_t(rgba[2]) << 16 | uint32_t(rgba[3]) << 24;
}

uint32_t withAlpha(uint32_t colour, float alpha)
{
    return (colour & 0x00ffffffu) | uint32_t(uint8_t(alpha * 255.0f)) << 24;
}

template <class Context>
float floatOf(const TypedValue32& value, Context& context, CActor* subject)
{
    return TypedValueDetail::evaluateWord(value, context, subject).asFloat();
}

// The condition's byte form: 0 is false.
template <class Context>
bool holds(const TypedValue32& condition, Context& context, CActor* subject)
{
    return (TypedValueDetail::evaluateWord(condition, context, subject).mBits & 0xffu) != 0;
}

// The path, the description and the points the record's callbacks wrote,
// built as a spawn and an update in place both need them.
struct SpawnInputs {
    char mPath[PfxParams::kPathCapacity] = {};
    // Comes to hold pointers into this same struct (path, beam point, placement point), so the
    // inputs must stay where they are and outlive every use of the description; a copy would still
    // point into the original.
    PfxSpawnDesc mDesc;
    Kiv::Math::Vector3 mBeamPoint{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mPlacementPoint{0.0f, 0.0f, 0.0f};
    const char* mpLocatorName = nullptr;
    // Set when the target callback named no actor. A spawn is given up on it, while a refresh does
    // not look at it.
    bool mbMissingBeamTarget = false;
};

// False when the path is empty or hashes to 0.
template <class Context>
bool buildInputs(SpawnInputs& in, CActor* spawnAt, CActor* evaluator, Context& context, const PfxParams& params,
                 KeptPathHash* kept = nullptr)
{
    // A fixed path is the definition's text, which does not change: an
    // effect refreshed every frame copies and hashes it once (a refresh
    // reads neither the copy nor the name).
    const bool fixed = kept && !params.mpPathCallback && params.mpPath;
    uint32_t hash = 0;
    const char* name = in.mPath;
    // The address is compared, not the text, so the kept hash serves only as long as the record
    // points at the same string. On this branch mPath stays empty and the name is the record's own
    // pointer.
    if (fixed && kept->mpPath == params.mpPath) {
        hash = kept->mHash;
        name = params.mpPath;
    } else {
        // A path callback wins over the fixed path, which is then not read at all.
        if (params.mpPathCallback)
            params.mpPathCallback(&context, in.mPath, PfxParams::kPathCapacity);
        else if (params.mpPath)
            Kiv::Base::strCopy(in.mPath, PfxParams::kPathCapacity, params.mpPath);
        // The callback fills the buffer itself, so the last byte is forced to 0 before the text is
        // tested and hashed.
        in.mPath[PfxParams::kPathCapacity - 1] = 0;
        if (in.mPath[0] == 0)
            return false;
        hash = Kiv::Base::hashFnv1a(in.mPath);
        // A hash of 0 is refused just below, so it is not kept as a result either.
        if (fixed && hash != 0)
            *kept = {params.mpPath, hash};
    }
    if (hash == 0)
        return false;
    PfxSpawnDesc& d = in.mDesc;
    d.mpEffectName = name;
    d.mEffectNameHash = hash;
    d.mDuration = floatOf(params.mDuration, context, evaluator);
    d.mbFollow = (params.mFlags & kPfxFollow) != 0;
    d.mbUnderActor = (params.mFlags & kPfxParentToActor) != 0;
    d.mbSurvivesStop = (params.mFlags & kPfxComponentOption) != 0;
    d.mbKillOnStop = (params.mFlags & kPfxKillAtEnd) != 0;
    d.mbYawEnabled = params.mbRotationEnabled;
    d.mEffectId = params.mMessageId;
    // Evaluated once but applied twice: the colour callback further down replaces all four bytes,
    // so a set alpha has to be written over its result again.
    const bool alpha = params.mAlpha.isSet();
    const float alphaValue = alpha ? floatOf(params.mAlpha, context, evaluator) : 1.0f;
    d.mColour = packColour(params.mColor);
    if (alpha)
        d.mColour = withAlpha(d.mColour, alphaValue);
    d.mScale = floatOf(params.mScale, context, evaluator);
    // Divides the wanted scale by the actor's: 3 on an actor of scale 2 gives 1.5. An actor scale
    // of 0.001 or less gives 0, which avoids dividing by zero or a tiny number. Absolute scales
    // and the point mode keep the record's value.
    if (!params.mbAbsoluteScale && params.attachMode() != kPfxAttachPoint) {
        const float actorScale = spawnAt ? spawnAt->mScale : 1.0f;
        d.mScale = actorScale <= 0.001f ? 0.0f : d.mScale / actorScale;
    }
    d.mSize[0] = params.mSize[0];
    d.mSize[1] = params.mSize[1];
    d.mRadius = floatOf(params.mRadius, context, evaluator);
    // The factor multiplies only when set: a radius of 4 with a factor of 0.5 gives 2, and without
    // a factor it stays 4.
    if (params.mRadiusFactor.isSet())
        d.mRadius *= floatOf(params.mRadiusFactor, context, evaluator);
    d.mTimeScale = floatOf(params.mSpeed, context, evaluator);
    if (d.mbYawEnabled)
        d.mYaw = floatOf(params.mRotation, context, evaluator);
    if (params.mpOrbitCallback) {
        // The callback's last output is not carried into the description; the variable is there to
        // give it somewhere to write.
        float value = 0.0f;
        params.mpOrbitCallback(&context, &d.mOrbit.mAxis, &d.mOrbit.mRadius, &d.mOrbit.mSpeed, &d.mOrbit.mAngle,
                               &value);
    }
    if (params.mpColorCallback) {
        // Starts from the record's colour, so bytes the callback leaves alone keep their recorded
        // values.
        uint8_t rgba[4] = {params.mColor[0], params.mColor[1], params.mColor[2], params.mColor[3]};
        params.mpColorCallback(&context, rgba);
        d.mColour = packColour(rgba);
        if (alpha)
            d.mColour = withAlpha(d.mColour, alphaValue);
    }
    if (params.mpSecondPointCallback) {
        params.mpSecondPointCallback(&context, &in.mPlacementPoint);
        d.mpPlacementPoint = &in.mPlacementPoint;
    }
    // A target callback excludes the first point callback: a beam ends at an actor or at a point,
    // not both, even when the target callback yields no actor.
    if (params.mpTargetCallback) {
        Kiv::Math::Matrix4 unused;
        const char* bone = nullptr;
        params.mpTargetCallback(&context, &d.mpBeamTargetActor, &bone, &unused);
        // An empty bone name is turned into null because applyBeam chooses the bone by the pointer
        // alone.
        d.mpBeamTargetBone = bone && *bone ? bone : nullptr;
        d.mBeamTargetLocator = in.mpLocatorName ? Kiv::Base::hashFnv1a(in.mpLocatorName) : 0;
        in.mbMissingBeamTarget = d.mpBeamTargetActor == nullptr;
    } else if (params.mpFirstPointCallback) {
        params.mpFirstPointCallback(&context, &in.mBeamPoint);
        d.mpBeamTargetPoint = &in.mBeamPoint;
    }
    return true;
}

// The most specific target wins: a bone, then a locator, then the actor as a whole, and a fixed
// point only without an actor. When the description names none, the effect's beam is left
// untouched, which matters for a refresh.
void applyBeam(CParticleFX& fx, const PfxSpawnDesc& d)
{
    if (d.mpBeamTargetActor) {
        if (d.mpBeamTargetBone)
            fx.setBeamTargetBone(d.mpBeamTargetActor, Kiv::Base::hashFnv1a(d.mpBeamTargetBone));
        else if (d.mBeamTargetLocator != 0)
            fx.setBeamTargetLocator(d.mpBeamTargetActor, d.mBeamTargetLocator);
        else
            fx.setBeamTarget(d.mpBeamTargetActor);
    } else if (d.mpBeamTargetPoint) {
        fx.setBeamTargetPoint(*d.mpBeamTargetPoint);
    }
}

// An orbit whose radius and speed are both 0 is not passed on, so a refresh with such values
// leaves the effect's orbit as it is. One nonzero value is enough to set it.
void applyOrbit(CParticleFX& fx, const PfxOrbit& orbit)
{
    if (orbit.mRadius != 0.0f || orbit.mSpeed != 0.0f)
        fx.setOrbit(orbit.mAxis, orbit.mRadius, orbit.mSpeed, orbit.mAngle);
}

void applyRenderLayer(CParticleFX& fx, const PfxParams& params)
{
    // The sort value is written to the instance itself, so an effect without one is passed over.
    if (fx.mpInstance)
        applySortValue(params, *fx.mpInstance);
}

// The percent, the named parameter, the record's named parameters, then
// whether the effect belongs to an enemy of the local player.
template <class Context>
void applyPostParameters(CParticleFX& fx, CActor* owner, CActor* evaluator, Context& context,
                         const PfxParams& params)
{
    if (params.mpPercentCallback) {
        float percent = 0.0f;
        params.mpPercentCallback(&context, &percent);
        fx.setParameter("Percent", 1, &percent);
    }
    if (params.mpParameterCallback) {
        const char* name = nullptr;
        uint32_t count = 0;
        const float* values = nullptr;
        params.mpParameterCallback(&context, &name, &count, &values);
        // The callback may decline by leaving any of its outputs null, empty or 0.
        if (name && *name && values && count)
            fx.setParameter(name, count, values);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const char* name = params.mpFloatParameterNames[i];
        // Unnamed or unset entries are skipped one by one, so the three places need not be filled
        // in order.
        if (name && *name && params.mFloatParameters[i].isSet()) {
            const float value = floatOf(params.mFloatParameters[i], context, evaluator);
            fx.setParameter(name, 1, &value);
        }
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const char* name = params.mpVectorParameterNames[i];
        if (name && *name && params.mVectorParameters[i].isSet()) {
            const Kiv::Math::Vector3 v = params.mVectorParameters[i].evaluate(context, evaluator);
            const float values[3] = {v.x, v.y, v.z};
            fx.setParameter(name, 3, values);
        }
    }
    for (uint32_t i = 0; i < 3; ++i) {
        const char* name = params.mpColorParameterNames[i];
        // Colours have no unset state here: a name alone is enough to send one.
        if (name && *name) {
            // The three low bytes become fractions of 255 and the top byte is dropped: 0x000080ff
            // is sent as about (1, 0.5, 0).
            const uint32_t c = params.mColorParameters[i];
            const float values[3] = {float(c & 0xffu) / 255.0f, float((c >> 8) & 0xffu) / 255.0f,
                                     float((c >> 16) & 0xffu) / 255.0f};
            fx.setParameter(name, 3, values);
        }
    }
    // A refresh can come without a bearer; the team test then gets 255 in place of a team.
    fx.setEnemy(!ActorHelpers::isLocalTeam(owner ? owner->mTeam : uint8_t(255)));
}

// The spawn of the blocks: at S, the record's values evaluated for E.
// H becomes the new effect (none when the spawn fails), except where the
// spawn is given up before it is tried (no path, a false condition, no beam
// target, attach mode 3 without a match) or the attach mode spawns nothing.
template <class Context>
void spawnFromRecord(WeakHandle& handle, CActor* spawnAt, CActor* evaluator, Context& context, const PfxParams& params)
{
    if (!spawnAt || !isClient())
        return; // a process that does not present (a dedicated server) shows nothing
    SpawnInputs in;
    // The inputs are built before the condition is tested, so the record's callbacks can run for
    // an effect that is then not spawned.
    if (!buildInputs(in, spawnAt, evaluator, context, params) || in.mbMissingBeamTarget)
        return;
    if (params.mCondition.isSet() && !holds(params.mCondition, context, evaluator))
        return;
    CParticleFX* fx = nullptr;
    switch (params.attachMode()) {
    // Both modes spawn the same way; they differ in buildInputs, where the point mode is not
    // divided by the actor's scale.
    case kPfxAttachOrigin:
    case kPfxAttachPoint:
        fx = spawnPfxAtActor(spawnAt, in.mDesc);
        break;
    case kPfxAttachJoint:
        fx = spawnPfxAtBone(spawnAt, in.mDesc, params.mpJoint);
        break;
    case kPfxAttachJointHash:
        fx = spawnPfxAtLocator(spawnAt, in.mDesc, params.mJointHash);
        break;
    case kPfxAttachChildJoint: {
        // Works on a copy, so the record's query stays as authored. Type and parent are
        // overwritten, while the flags are added to the record's own. The effect goes on the first
        // match, but its scale and team still come from spawnAt.
        ComponentQuery query = params.mChildQuery;
        query.mTypeIndex = CActor::sTypeIndex;
        query.mpParent = spawnAt;
        query.mFlags = uint16_t(query.mFlags | kChildActorQuery);
        auto* match = componentAs<CActor>(query.first());
        if (!match)
            return;
        fx = spawnPfxAtBone(match, in.mDesc, params.mpJoint);
        break;
    }
    default:
        return;
    }
    // Set before the null test, so a failed spawn also clears the handle of an earlier effect.
    handle.set(fx);
    if (!fx)
        return;
    // These follow the spawn because the sort value needs the instance, which a started effect may
    // have and an unstarted description cannot.
    applyRenderLayer(*fx, params);
    applyPostParameters(*fx, spawnAt, evaluator, context, params);
}

void stopRemembered(WeakHandle& handle, const PfxParams& params)
{
    // An effect that has already gone resolves to null, so only the handle is reset and stopping
    // twice does no harm.
    if (auto* fx = static_cast<CParticleFX*>(handle.resolve())) {
        if (params.mFlags & kPfxKillAtEnd)
            fx->kill();
        else
            fx->stop();
    }
    handle.reset(); // a stopped effect is no longer the block's
}

// The variable's value as a handle: pointer and serial in its 16 bytes.
void remember(BehaviorMemory* memory, uint32_t variable, WeakHandle& handle)
{
    // Variable 0 means that the record names none. A dead handle is not written, so the variable
    // keeps what it held before.
    if (!memory || variable == 0 || !handle.resolve())
        return;
    if (void* value = memory->find(variable, true))
        std::memcpy(value, &handle, sizeof(handle));
}

// The live effect remembered under the variable; a stale one is cleared.
CParticleFX* recall(BehaviorMemory* memory, uint32_t variable)
{
    void* value = memory && variable ? memory->find(variable, false) : nullptr;
    if (!value)
        return nullptr;
    WeakHandle handle;
    std::memcpy(&handle, value, sizeof(handle));
    // The variable is untyped storage, so what it resolves to is checked to be an effect before it
    // is used as one.
    auto* fx = componentAs<CParticleFX>(handle.resolve());
    if (!fx)
        std::memcpy(value, &handle, sizeof(handle)); // resolve reset it
    return fx;
}

// Null without an owning buff; remember accepts that and stores nothing.
BehaviorMemory* buffVariables(EvalContext& context)
{
    CBuff* buff = context.getOwnerBuff();
    return buff ? &buff->mVariables : nullptr;
}

void detachRemembered(BehaviorMemory* memory, const AttachPfxParams& params)
{
    // Acts only when the attach byte is 0. The handle stays in the variable afterwards, so a later
    // block can still find the detached effect.
    if (params.mEffectId == 0 || params.mbAttach != 0)
        return;
    if (CParticleFX* fx = recall(memory, params.mEffectId))
        fx->detach();
}

unsigned long long idOf(const Component* component)
{
    // 0 stands for no component, which lets the log line print an actor that is missing.
    return component ? static_cast<unsigned long long>(getWorldId(component)) : 0ull;
}

void notePfx(const char* what, const CActor* actor, const PfxParams& params, const CParticleFX* effect)
{
    // The switch is tested first, so no id or colour is looked up while the log is off. The path
    // shown is the fixed one; a record with only a path callback logs "(none)".
    if (PresentationLog::isOn())
        PresentationLog::note("pfx %s %s on %012llx colour %08x", what, params.mpPath ? params.mpPath : "(none)",
                              idOf(actor), effect ? unsigned(effect->colour()) : 0u);
}

} // namespace

CParticleFX* createLevelPfx()
{
    // Effects that belong to no actor are gathered under the level's representation, where
    // broadcastToEffects reaches them. Without a level the effect is spawned with no parent.
    Component* level = firstOfType(CLevelRep::sTypeIndex);
    Component* made = level ? createComponent(level, CParticleFX::sTypeIndex)
                            : spawnComponent(CParticleFX::sTypeIndex, nullptr);
    return componentAs<CParticleFX>(made);
}

// The shared end of all three spawn variants: picks the parent, copies the description onto the
// new component, attaches it and starts it. Answers null when no component could be made. At most
// one of boneName and locatorId is passed by the callers here.
CParticleFX* spawnPfx(CActor* actor, const PfxSpawnDesc& d, const char* boneName, const uint32_t* locatorId)
{
    CParticleFX* fx = nullptr;
    if (d.mbUnderActor) {
        // An actor shown without a representation of its own (a marker)
        // carries the effect itself.
        CActorRep* rep = CActorRep::of(actor);
        Component* parent = rep ? static_cast<Component*>(rep) : actor;
        fx = parent ? componentAs<CParticleFX>(createComponent(parent, CParticleFX::sTypeIndex)) : nullptr;
        // A new effect takes over the representation's present state, so one spawned on a hidden
        // actor does not appear alone.
        if (fx && rep)
            fx->setVisible(!rep->isHidden());
    } else {
        fx = createLevelPfx();
    }
    if (!fx)
        return nullptr;
    fx->setEffect(d.mpEffectName, 0);
    fx->setEffectId(d.mEffectId);
    fx->setDuration(d.mDuration);
    fx->setKillOnStop(d.mbKillOnStop != 0);
    // Written both ways, set or cleared, with the other flag bits preserved.
    fx->mFxFlags = d.mbSurvivesStop ? uint8_t(fx->mFxFlags | CParticleFX::kFlagSurvivesStop)
                                    : uint8_t(fx->mFxFlags & ~CParticleFX::kFlagSurvivesStop);
    fx->setColor(d.mColour);
    fx->setScale(d.mScale);
    fx->setRadius(d.mRadius);
    fx->setSize(d.mSize[0], d.mSize[1]);
    fx->setTimeScale(d.mTimeScale);
    // The first match decides: locator, bone, placement point, then the actor itself. A placement
    // point is therefore ignored by a spawn at a bone or locator.
    if (locatorId)
        fx->attachToLocator(actor, *locatorId, d.mbFollow != 0);
    else if (boneName)
        fx->attachToBone(actor, boneName, d.mbFollow != 0);
    else if (d.mpPlacementPoint)
        fx->attachToPoint(*d.mpPlacementPoint);
    else
        fx->attachToActor(actor, d.mbFollow != 0);
    if (d.mbYawEnabled)
        fx->setYaw(d.mYaw);
    applyBeam(*fx, d);
    applyOrbit(*fx, d.mOrbit);
    // Start comes last, so the effect begins with its name, colour, size, attachment and beam
    // already in place.
    fx->start();
    return fx;
}

CParticleFX* spawnPfxAtActor(CActor* actor, const PfxSpawnDesc& desc) { return spawnPfx(actor, desc, nullptr, nullptr); }

CParticleFX* spawnPfxAtBone(CActor* actor, const PfxSpawnDesc& desc, const char* boneName)
{
    // A missing bone name spawns nothing; passing the null on would attach the effect to the actor
    // instead.
    return boneName ? spawnPfx(actor, desc, boneName, nullptr) : nullptr;
}

CParticleFX* spawnPfxAtLocator(CActor* actor, const PfxSpawnDesc& desc, uint32_t locatorId)
{
    // The locator goes by address so that its presence is told by the pointer, and an id of 0
    // still counts as a locator.
    return spawnPfx(actor, desc, nullptr, &locatorId);
}

// ---- timeline elements --------------------------------------------------------

void AB_PlayPfx::update(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    // The owner is both the place of the effect and the actor the values are evaluated for, unlike
    // in the buff block, where these are two actors.
    spawnFromRecord(mEffect, owner, owner, context, mParams);
    if (mParams.mHandleVariable != 0 && mEffect.resolve())
        remember(findScriptMemory(owner), mParams.mHandleVariable, mEffect);
}

// Clears only the block's own handle. A copy in script memory is left to recall, which clears it
// once the effect is gone.
void AB_PlayPfx::finish(TimelineContext&) { stopRemembered(mEffect, mParams); }

namespace {

// Pause (or resume) by message: first the level presentation's direct
// children, then the owner's subtree.
template <class... Args>
void broadcastToEffects(CActor* owner, uint32_t message, Args... args)
{
    // Effects spawned outside an actor are children of the level's representation, so a search of
    // the owner's subtree alone would miss them.
    if (Component* level = firstOfType(CLevelRep::sTypeIndex))
        sendToSubtree(level, SubtreeDepth{SubtreeDepth::kLevelPresentationLevels}, message, args...);
    if (owner)
        sendToSubtree(owner, SubtreeDepth{}, message, args...);
}

} // namespace

void AB_PausePfx::update(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    // A remembered effect takes precedence; the broadcast by id is used only when no variable is
    // named. With both at 0 the element does nothing.
    if (mParams.mEffectId != 0) {
        if (CParticleFX* fx = recall(owner ? findScriptMemory(owner) : nullptr, mParams.mEffectId))
            fx->pause(true, mParams.mDuration); // paused and hidden
    } else if (mParams.mArgument != 0) {
        broadcastToEffects(owner, CParticleFX::kMsgPauseId, mParams.mArgument, 1, double(mParams.mDuration));
    }
}

void AB_PausePfx::finish(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    // Makes the same choice as update, so what was paused one way is resumed the same way. The
    // effect is looked up afresh, and one that ended during the pause is simply not found.
    if (mParams.mEffectId != 0) {
        if (CParticleFX* fx = recall(owner ? findScriptMemory(owner) : nullptr, mParams.mEffectId))
            fx->resume();
    } else if (mParams.mArgument != 0) {
        broadcastToEffects(owner, CParticleFX::kMsgResumeId, mParams.mArgument);
    }
}

void AB_AttachPfx::update(TimelineContext& context)
{
    CActor* owner = context.getOwnerActor();
    // Without an owner there is no memory to search, and recall answers null for that.
    detachRemembered(owner ? findScriptMemory(owner) : nullptr, mParams);
}

// ---- buff blocks -------------------------------------------------------------------

int32_t BB_AttachPfx::execute(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    // The handle is sought in the bearer's script memory, the store AB_PlayPfx writes to when that
    // actor is its owner.
    detachRemembered(bearer ? findScriptMemory(bearer) : nullptr, mParams);
    return 1;
}

void BB_PlayPfx::spawnAndRemember(EvalContext& context)
{
    CActor* bearer = context.getBearer();
    CBuff* buff = context.getOwnerBuff();
    // The effect appears on the bearer, but its values and condition are evaluated for the actor
    // the buff came from; that is null without an owning buff.
    CActor* bestower = buff ? findBuffSourceActor(buff) : nullptr;
    spawnFromRecord(mEffect, bearer, bestower, context, mParams);
    if (mParams.mHandleVariable != 0 && mEffect.resolve())
        remember(buffVariables(context), mParams.mHandleVariable, mEffect);
    // Logged even when nothing was spawned; the colour is then 0.
    notePfx("start", bearer, mParams, static_cast<CParticleFX*>(mEffect.resolve()));
}

int32_t BB_PlayPfx::execute(EvalContext& context)
{
    // Must come before the spawn, which overwrites the handle: the earlier effect would otherwise
    // play on with nothing left here to stop it.
    stopRemembered(mEffect, mParams);
    spawnAndRemember(context);
    return 1;
}

void BB_PlayPfx::apply(EvalContext& context)
{
    // These two lines change the block's own record, so the duration of -1 and the place under the
    // actor also hold for later executes and refreshes.
    mParams.mDuration = makeFloatValue(-1.0f);
    mParams.mFlags = uint8_t(mParams.mFlags | kPfxParentToActor);
    spawnAndRemember(context);
}

void BB_PlayPfx::remove(EvalContext& context)
{
    // Logged before the stop, which resets the handle and with it the colour the line reports.
    notePfx("stop", context.getBearer(), mParams, static_cast<CParticleFX*>(mEffect.resolve()));
    stopRemembered(mEffect, mParams);
}

void BB_PlayPfx::update(EvalContext& context)
{
    // With bit 0 of the extra flag clear, each update stops the effect and spawns a new one; with
    // it set, the running effect is refreshed in place.
    if (!(mParams.mExtraFlag & 1)) {
        execute(context);
        return;
    }
    auto* fx = static_cast<CParticleFX*>(mEffect.resolve());
    // A refresh does not bring back an effect that has ended.
    if (!fx)
        return;
    CBuff* buff = context.getOwnerBuff();
    // An effect that cannot show (no instance) takes no parameters: only its
    // condition can end it. The presentation log still sees every refresh.
    // The bestower is looked up only when something reads it.
    if (!fx->mpInstance && !PresentationLog::isOn()) {
        if (mParams.mCondition.isSet() &&
            !holds(mParams.mCondition, context, buff ? findBuffSourceActor(buff) : nullptr))
            stopRemembered(mEffect, mParams);
        return;
    }
    CActor* bearer = context.getBearer();
    CActor* bestower = buff ? findBuffSourceActor(buff) : nullptr;
    SpawnInputs in;
    // Passing the kept hash spares a fixed path from being copied and hashed on each refresh. An
    // empty path leaves the effect as it was, before its condition is even read.
    if (!buildInputs(in, bearer, bestower, context, mParams, &mPathHash))
        return;
    // A false condition ends the effect for good as far as refreshes go: the handle is reset, so
    // the next one returns early even if the condition holds again.
    if (mParams.mCondition.isSet() && !holds(mParams.mCondition, context, bestower)) {
        notePfx("stop", bearer, mParams, fx);
        stopRemembered(mEffect, mParams);
        return;
    }
    // Only what may change while the effect runs is written again. Name, duration, follow and stop
    // options keep the values they had at the spawn.
    const PfxSpawnDesc& d = in.mDesc;
    if (d.mbYawEnabled)
        fx->setYaw(d.mYaw);
    if (d.mpPlacementPoint)
        fx->attachToPoint(*d.mpPlacementPoint);
    applyBeam(*fx, d);
    applyOrbit(*fx, d.mOrbit);
    fx->setColor(d.mColour);
    fx->setRadius(d.mRadius);
    fx->setSize(d.mSize[0], d.mSize[1]);
    fx->setScale(d.mScale);
    fx->setTimeScale(d.mTimeScale);
    // The same two closing steps as in a spawn, so percent, named parameters and the enemy mark
    // follow changes in the bearer and the context.
    applyRenderLayer(*fx, mParams);
    applyPostParameters(*fx, bearer, bestower, context, mParams);
    notePfx("refresh", bearer, mParams, fx);
}

} // namespace Kiv::Gameplay

// Each kHash has to equal the FNV-1a hash of the name given here, so a mistyped constant or a
// changed name stops the build.
static_assert(Kiv::Base::hashFnv1a("AB_PlayPfx") == Kiv::Gameplay::AB_PlayPfx::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_PlayPfx") == Kiv::Gameplay::BB_PlayPfx::kHash);
static_assert(Kiv::Base::hashFnv1a("AB_PausePfx") == Kiv::Gameplay::AB_PausePfx::kHash);
static_assert(Kiv::Base::hashFnv1a("AB_AttachPfx") == Kiv::Gameplay::AB_AttachPfx::kHash);
static_assert(Kiv::Base::hashFnv1a("BB_AttachPfx") == Kiv::Gameplay::BB_AttachPfx::kHash);
