#include "KivGameplay/Client/Presentation/CActorRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cmath>
#include <numbers>

namespace Kiv::Gameplay {

uint32_t CActorRep::sTypeIndex = kNoTypeIndex;

namespace {

float randomFraction() { return static_cast<float>(Kiv::Base::drawRandom()) * (1.0f / 2147483648.0f); }

} // namespace

uint32_t CActorRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CActorRep>(registry, "CActorRep", kDefaultCapacity);
    registry.setHandler(4, &CActorRep::update, false);
    registry.setHandler(6, &CActorRep::lateUpdate, false);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CActorRep::onMessage);
    return index;
}

void CActorRep::lateUpdate(Component*) {}

void CActorRep::onMessage(Component*, uint32_t, ...) {}

CActorRep* CActorRep::of(const Component* actor) { return actor ? findChild<CActorRep>(actor) : nullptr; }

bool CActorRep::setPlaqueOverlay(uint32_t label, const char* key, uint32_t style, bool direct)
{
    const uint32_t id = direct ? 0 : label;
    PlaqueOverlay* entry = const_cast<PlaqueOverlay*>(plaqueOverlay(id, direct));
    if (!entry) {
        if (mPlaqueOverlayCount >= kPlaqueOverlayCount)
            return false;
        entry = &mPlaqueOverlays[mPlaqueOverlayCount++];
    }
    *entry = PlaqueOverlay{id, key, style, uint8_t(direct ? 1 : 0)};
    return true;
}

const CActorRep::PlaqueOverlay* CActorRep::plaqueOverlay(uint32_t label, bool direct) const
{
    for (uint32_t i = 0; i < mPlaqueOverlayCount; ++i) {
        const PlaqueOverlay& entry = mPlaqueOverlays[i];
        if ((entry.mbDirect != 0) == direct && (direct || entry.mLabel == label))
            return &entry;
    }
    return nullptr;
}

bool CActorRep::setHidden(bool hidden)
{
    if (!hidden) {
        const Component* actor = parent();
        const CClientVisibility* visibility = actor ? findChild<CClientVisibility>(actor) : nullptr;
        if (visibility && !visibility->mbVisible)
            return false;
    }
    if (mbHidden != (hidden ? 1 : 0)) {
        mbHidden = hidden ? 1 : 0;
        ++(hidden ? mHideCount : mShowCount);
    }
    return true;
}

void CActorRep::flash(float duration, float startValue, float endValue, const Kiv::Math::Vector3& startColour,
                      const Kiv::Math::Vector3& endColour)
{
    mFlashColourStart = startColour;
    mFlashColourEnd = endColour;
    mFlashStartTime = getWorldTime();
    mFlashDuration = duration;
    mFlashFrom = startValue;
    mFlashTo = endValue;
    mFlashValue = duration > 0.0f ? startValue : 0.0f;
    mbFlashing = duration > 0.0f ? 1 : 0;
}

void CActorRep::shake(float duration, float amplitude, float rate)
{
    if (!(duration > 0.0f))
        return;
    float angle = randomFraction() * 2.0f * std::numbers::pi_v<float>;
    for (Kiv::Math::Vector2& offset : mShakeOffsets) {
        offset = {std::cos(angle) * amplitude, std::sin(angle) * amplitude};
        angle += (0.25f + randomFraction()) * std::numbers::pi_v<float>;
    }
    mShakeDuration = duration;
    mShakeElapsed = 0.0f;
    mShakeRate = rate;
    mShakeOffset = mShakeOffsets[0];
    mbShaking = 1;
}

void CActorRep::update(Component* component)
{
    auto* rep = static_cast<CActorRep*>(component);
    if (rep->mbFlashing) {
        const float t = (getWorldTime() - rep->mFlashStartTime) / rep->mFlashDuration;
        if (t >= 1.0f) {
            rep->mFlashValue = 0.0f;
            rep->mbFlashing = 0;
        } else {
            rep->mFlashValue = rep->mFlashFrom + (rep->mFlashTo - rep->mFlashFrom) * (t < 0.0f ? 0.0f : t);
        }
    }
    if (rep->mbShaking) {
        rep->mShakeElapsed += getFrameDelta();
        if (rep->mShakeElapsed >= rep->mShakeDuration) {
            rep->mShakeOffset = {0.0f, 0.0f};
            rep->mbShaking = 0;
        } else {
            const auto step = static_cast<uint32_t>(rep->mShakeElapsed * rep->mShakeRate);
            rep->mShakeOffset = rep->mShakeOffsets[step % kShakeOffsetCount];
        }
    }
}

} // namespace Kiv::Gameplay
