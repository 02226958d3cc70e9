/*
 * Gives a shot its effects and its hit sound. Initialisation copies the look from a visuals record
 * and starts the flying, beam and shadow effects, which the update moves along with the parent
 * shot. Messages from the shot then start hit or expiry effects, or release the flying ones.
 * Effects are held by handle, one per slot, and looked up anew at each use, so one that has ended
 * simply reads as null. Hit and expiry effects are left running when the shot is released.
 */
#include "KivGameplay/Client/Presentation/CShotRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/ParticleBlocks.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivSound/SoundLayer.h"

#include <cmath>
#include <cstdarg>

namespace Kiv::Gameplay {

using Kiv::Math::Matrix4;
using Kiv::Math::Vector3;

uint32_t CShotRep::sTypeIndex = kNoTypeIndex;

namespace {

bool hasText(const char* text) { return text && *text; }

// The type index is checked first because the type may not be registered. The buffer holds one
// entry, so only the first component found is wanted.
Component* firstOfType(uint32_t typeIndex)
{
    Component* first = nullptr;
    return typeIndex != kNoTypeIndex && enumerateComponents(&first, 1, typeIndex, false) == 1 ? first : nullptr;
}

// Without a root the component is spawned with no parent instead of failing.
Component* createUnder(Component* root, uint32_t typeIndex)
{
    return root ? createComponent(root, typeIndex) : spawnComponent(typeIndex, nullptr);
}

Vector3 positionOf(const Matrix4& m) { return {m.m[12], m.m[13], m.m[14]}; }

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Normalised when its squared length is above 0.001, else as it is.
Vector3 normalisedIfLong(const Vector3& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!(lengthSquared > 0.001f))
        return v;
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}

// The frame of a hit: the transform's forward row f kept, right = u x f and
// up = f x right for the world up u, at the point.
Matrix4 hitFrame(const Matrix4& transform, const Vector3& at)
{
    const Vector3 forward{transform.m[8], transform.m[9], transform.m[10]};
    const Vector3 right = normalisedIfLong(cross({0.0f, 1.0f, 0.0f}, forward));
    const Vector3 up = normalisedIfLong(cross(forward, right));
    Matrix4 frame{};
    const float rows[4][3] = {{right.x, right.y, right.z}, {up.x, up.y, up.z}, {forward.x, forward.y, forward.z},
                              {at.x, at.y, at.z}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            frame.m[row * 4 + column] = rows[row][column];
        frame.m[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return frame;
}

// Drops the shot's rotation and height: the shadow follows x and z only and lies at the constant
// kShadowHeight.
Matrix4 shadowFrame(const Vector3& at)
{
    Matrix4 frame{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    frame.m[12] = at.x;
    frame.m[13] = CShotRep::kShadowHeight;
    frame.m[14] = at.z;
    return frame;
}

// Replaces only the layer bits of the item's flags. The layer must fit in kLayerMask, since it is
// not masked and larger values would spill into neighbouring flags.
void setRenderLayer(CParticleFX& fx, uint32_t layer)
{
    using Item = Kiv::Rasterizer::GeometryItem;
    fx.Item::mFlags = (fx.Item::mFlags & ~(Item::kLayerMask << Item::kLayerShift)) | layer << Item::kLayerShift;
}

} // namespace

uint32_t CShotRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CShotRep>(registry, "CShotRep", kDefaultCapacity);
    registry.setHandler(6, &CShotRep::update, false);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CShotRep::onMessage);
    return index;
}

// Releasing touches only the effect handles and never the parent shot, so it does not depend on
// the shot still being usable.
CShotRep::~CShotRep() { releaseEffects(false, false); }

CShot* CShotRep::shot() { return componentAs<CShot>(parent()); }

// A component whose parent is not a shot gets a neutral scale of 1.
float CShotRep::shotScale()
{
    const CShot* owner = shot();
    return owner ? owner->mRadiusScale : 1.0f;
}

// A negative override means none. With a factor of 2 and a shot scale of 1.5 the radius is 3,
// while an override of 0.5 gives 0.5 whatever the shot's scale.
float CShotRep::flyingRadius() { return mRadiusOverride >= 0.0f ? mRadiusOverride : mRadiusFactor * shotScale(); }

CParticleFX* CShotRep::effect(Effect which) { return componentAs<CParticleFX>(mEffects[which].resolve()); }

// Creates an effect in the slot and sets it up fully before starting it. A null colour leaves the
// effect's own. A negative radius selects the override or else the plain shot scale, without the
// radius factor that flyingRadius applies: with a shot scale of 1.5 and a factor of 2 that is 1.5,
// not 3.
CParticleFX* CShotRep::spawnEffect(Effect which, const char* path, const Matrix4& transform, const uint32_t* colour,
                                   float radius)
{
    if (path) {
        if (CParticleFX* fx = createLevelPfx())
            mEffects[which].set(fx);
    }
    CParticleFX* fx = effect(which);
    if (!fx)
        return nullptr;
    fx->setEffect(path, 0);
    fx->setTransform(transform);
    if (colour)
        fx->setColor(*colour);
    fx->setScale(mEffectScale);
    fx->setEnemy((mFlags & kFlagEnemy) != 0);
    if (radius < 0.0f)
        radius = mRadiusOverride >= 0.0f ? mRadiusOverride : shotScale();
    fx->setRadius(radius);
    fx->start();
    return fx;
}

// Layer 0 means that the effect keeps the layer it already has.
void CShotRep::decorate(CParticleFX& fx, uint32_t layer)
{
    fx.setSize(mSize[0], mSize[1]);
    if (layer != 0)
        setRenderLayer(fx, layer);
}

// Does nothing without a record or a parent shot, so the component must already hang under its
// shot. The values copied first are read by spawnEffect and flyingRadius, and have to be in place
// before the first effect starts.
void CShotRep::init(const ShotVisuals* record)
{
    CShot* owner = shot();
    if (!record || !owner)
        return;
    mSize[0] = record->mSize[0];
    mSize[1] = record->mSize[1];
    for (uint32_t i = 0; i < kEffectCount; ++i)
        mReleaseModes[i] = record->mReleaseModes[i];
    mEffectScale = record->mEffectScale;
    mRadiusOverride = record->mRadiusOverride;
    mRadiusFactor = record->mRadiusFactor;
    mHitRadii[0] = record->mImpactRadius;
    mHitRadii[1] = record->mElementImpactRadius;
    mHitColours[0] = record->mSecondColour.packed();
    mHitColours[1] = record->mThirdColour.packed();
    mHitSoundVolume = record->mHitSoundVolume;
    // Set before any effect is spawned, because spawnEffect passes the enemy flag on to each one.
    mFlags = ActorHelpers::isLocalTeam(owner->mTeam) ? 0 : kFlagEnemy;

    const float radius = flyingRadius();
    const Matrix4 transform = owner->getTransform();
    const uint32_t flyingColour = record->mTint.packed();
    const char* flying[3] = {record->mpProjectileEffect, record->mpExtraEffects[ShotVisuals::kTrail],
                             record->mpExtraEffects[ShotVisuals::kSecondTrail]};
    const uint32_t layers[3] = {kLayerFlyingA, kLayerFlyingB, kLayerFlyingC};
    for (uint32_t i = 0; i < 3; ++i) {
        if (!hasText(flying[i]))
            continue;
        // Relies on the three flying slots being consecutive in the enum, in the same order as the
        // paths and layers above.
        CParticleFX* fx = spawnEffect(Effect(kFlyingA + i), flying[i], transform, &flyingColour, radius);
        if (!fx)
            continue;
        // The parameter belongs to the projectile effect alone, not to the two trails.
        if (i == 0 && record->mpEffectParameter)
            fx->setParameter(record->mpEffectParameter, record->mEffectParameterCount,
                             record->mEffectParameterValues);
        decorate(*fx, layers[i]);
    }
    const char* beam = record->mpExtraEffects[ShotVisuals::kBeam];
    if (hasText(beam)) {
        CParticleFX* fx = spawnEffect(kBeam, beam, transform, nullptr, -1.0f);
        if (fx && record->mpBeamLocator) {
            // The shot keeps one target handle; a homing shot follows it.
            CActor* target = owner->getTarget();
            // An empty locator name is passed as hash 0 instead of being hashed.
            fx->setBeamTargetLocator(target, *record->mpBeamLocator ? Kiv::Base::hashFnv1a(record->mpBeamLocator) : 0);
        }
    }
    const char* shadow = record->mpExtraEffects[ShotVisuals::kShadow];
    if (hasText(shadow))
        spawnEffect(kShadow, shadow, shadowFrame(owner->getPosition()), nullptr, -1.0f);
    // Only noted here; the effects themselves are created when the shot hits or expires.
    mpHitPaths[0] = record->mpExtraEffects[ShotVisuals::kImpact];
    mpHitPaths[1] = record->mpExtraEffects[ShotVisuals::kElementImpact];
    if (hasText(record->mpExtraEffects[ShotVisuals::kExpiry]))
        mpExpiryPath = record->mpExtraEffects[ShotVisuals::kExpiry];
    uint32_t sounds = 0;
    for (const char* sound : record->mpHitSounds)
        if (hasText(sound))
            ++sounds;
    if (sounds > 0) {
        // The pick counts the filled slots only, so a gap never silences it.
        uint32_t pick = uint32_t(Kiv::Base::drawPresentationRandom()) % sounds;
        for (const char* sound : record->mpHitSounds)
            if (hasText(sound) && pick-- == 0) {
                mpHitSound = sound;
                break;
            }
    }
}

// Moves the effects that travel with the shot. Hit and expiry effects are left out on purpose of
// their slots: they stay where they were started.
void CShotRep::update(Component* component)
{
    auto* rep = static_cast<CShotRep*>(component);
    CShot* owner = rep->shot();
    if (!owner)
        return;
    const Matrix4& transform = owner->getTransform();
    if (CParticleFX* fx = rep->effect(kFlyingA)) {
        fx->setTransform(transform);
        // Only the first flying effect has its radius refreshed, so it alone follows a scale that
        // changes in flight; the others keep the radius they started with.
        fx->setRadius(rep->flyingRadius());
    }
    for (Effect which : {kFlyingB, kFlyingC, kBeam})
        if (CParticleFX* fx = rep->effect(which))
            fx->setTransform(transform);
    if (CParticleFX* fx = rep->effect(kShadow))
        fx->setTransform(shadowFrame(owner->getPosition()));
}

// Ends one effect if it is still there. A nonzero release mode from the record, or endNow, kills
// it; otherwise it is stopped.
void CShotRep::releaseEffect(Effect which, bool endNow)
{
    CParticleFX* fx = effect(which);
    if (!fx)
        return;
    fx->setDuration(0.0f);
    if (mReleaseModes[which] || endNow)
        fx->kill();
    else
        fx->stop();
}

// The hit and expiry slots are released only when asked for; both callers here pass false, so an
// impact can play on after the shot is gone.
void CShotRep::releaseEffects(bool includeHit, bool endNow)
{
    for (Effect which : {kFlyingA, kFlyingB, kFlyingC})
        releaseEffect(which, endNow);
    if (includeHit)
        for (Effect which : {kHit1, kHit2, kExpiry})
            releaseEffect(which, endNow);
    releaseEffect(kBeam, endNow);
    releaseEffect(kShadow, endNow);
}

// A real hit replaces older effects, while a call without one plays only if no hit or expiry
// effect is still there. Returning early also skips the sound, so effects and sound go together.
void CShotRep::onHit(const Matrix4& transform, const Vector3& position, bool hit)
{
    bool kept = false;
    if (hit) {
        releaseEffect(kExpiry, false);
        for (Effect which : {kHit1, kHit2}) {
            CParticleFX* fx = effect(which);
            if (!fx)
                continue;
            const Vector3 at = positionOf(fx->mTransform);
            const float dx = at.x - position.x;
            const float dy = at.y - position.y;
            const float dz = at.z - position.z;
            // A hit close to a living hit effect keeps that effect and starts nothing new, which
            // avoids restarting it on the spot for repeated hits. Squared distances are compared,
            // so no root is needed.
            if (dx * dx + dy * dy + dz * dz < kKeepHitDistanceSquared) {
                kept = true;
                break;
            }
            fx->setDuration(0.0f);
            fx->kill();
        }
        if (kept)
            return;
    } else if (effect(kHit1) || effect(kExpiry) || effect(kHit2)) {
        return;
    }
    const Matrix4 frame = hitFrame(transform, position);
    for (uint32_t i = 0; i < 2; ++i) {
        if (!mpHitPaths[i])
            continue;
        // Slot, path, colour and radius share the index: 0 for the impact, 1 for the element
        // impact.
        if (CParticleFX* fx = spawnEffect(Effect(kHit1 + i), mpHitPaths[i], frame, &mHitColours[i], mHitRadii[i])) {
            decorate(*fx, kLayerHit);
            fx->setDuration(0.0f);
        }
    }
    if (!mpHitSound)
        return;
    // The sound is created under the game session, or with no parent when there is none, and not
    // under the shot, so it does not go away with the shot.
    auto* sound = componentAs<CSound3D>(createUnder(firstOfType(CGameSession::sTypeIndex), CSound3D::sTypeIndex));
    if (!sound)
        return;
    // The two kinds of path need different loading calls; both take the record's volume.
    if (Kiv::Sound::isStudioPath(mpHitSound))
        sound->setEvent(mpHitSound, false, false, true, 0, mHitSoundVolume);
    else
        sound->setSound(mpHitSound, false, 0, false, true, 0, mHitSoundVolume);
    // Checked right after loading, before the sound is placed and played.
    if (sound->isPendingDestroy())
        return; // the sound did not load
    sound->setPosition(position);
    sound->play();
}

// Plays at the shot's own position, taken from the transform, and not at a separate hit point. A
// living first hit effect or expiry effect suppresses it, so a shot that has just hit does not
// also show its expiry.
void CShotRep::onExpired(const Matrix4& transform)
{
    if (effect(kHit1) || effect(kExpiry) || !mpExpiryPath)
        return;
    const Matrix4 frame = hitFrame(transform, positionOf(transform));
    // The expiry has no colour or radius of its own and borrows those of the first hit effect.
    if (CParticleFX* fx = spawnEffect(kExpiry, mpExpiryPath, frame, &mHitColours[0], mHitRadii[0])) {
        decorate(*fx, 0);
        fx->setDuration(0.0f);
    }
}

void CShotRep::onMessage(Component* component, uint32_t messageHash, ...)
{
    auto* rep = static_cast<CShotRep*>(component);
    // Handled before any argument is read, because this message is sent without a record.
    if (messageHash == kMsgShotRelease) {
        // The shot's finish carries no flags: both read as clear.
        rep->releaseEffects(false, false);
        return;
    }
    // Other hashes leave before va_start, since their arguments would not have the layout read
    // below.
    if (messageHash != kMsgShotHit && messageHash != kMsgShotExpired)
        return;
    va_list args;
    va_start(args, messageHash);
    const auto* record = va_arg(args, const CShot::DetonationRecord*);
    // Read for both messages, so the sender must pass an int each time, though only the hit uses
    // it.
    const int flag = va_arg(args, int);
    va_end(args);
    if (!record)
        return;
    Matrix4 transform{};
    for (int i = 0; i < 16; ++i)
        transform.m[i] = record->mTransform[i];
    if (messageHash == kMsgShotHit)
        rep->onHit(transform, record->mEndPosition, flag != 0);
    else
        rep->onExpired(transform);
}

} // namespace Kiv::Gameplay
