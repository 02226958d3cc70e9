#include "KivParticles/EffectInstance.h"

#include <algorithm>
#include <memory>

namespace Kiv::Particles {

namespace {

struct Live {
    std::vector<std::unique_ptr<EffectInstance>> mOwned;
    std::vector<EffectInstance*> mOrder;
};

Live& live()
{
    static Live effects;
    return effects;
}

} // namespace

void EffectInputs::setAlpha(float value)
{
    const float held = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; // NaN fails both tests: 0
    mColor = (mColor & 0x00ffffffu) | uint32_t(held * 255.0f) << 24;
}

void EffectInstance::stop()
{
    if (mState == EffectState::Playing)
        mState = EffectState::Stopping;
}

void EffectInstance::kill() { mState = EffectState::Dead; }

void EffectInstance::advance(float seconds)
{
    if (mState == EffectState::Dead)
        return;
    mElapsed += seconds * mSpeed;
    if (mDuration > 0.0f && mElapsed >= mDuration) {
        if (mbKillAtEnd)
            kill();
        else
            stop();
    }
}

EffectInstance* spawnEffect(const char* path)
{
    auto effect = std::make_unique<EffectInstance>();
    effect->mPath = path ? path : "";
    effect->mDuration = -1.0f;
    EffectInstance* raw = effect.get();
    live().mOwned.push_back(std::move(effect));
    live().mOrder.push_back(raw);
    return raw;
}

void releaseEffect(EffectInstance* effect)
{
    if (!effect)
        return;
    Live& effects = live();
    const auto owned = std::find_if(effects.mOwned.begin(), effects.mOwned.end(),
                                    [effect](const std::unique_ptr<EffectInstance>& item) { return item.get() == effect; });
    if (owned == effects.mOwned.end())
        return;
    effects.mOrder.erase(std::find(effects.mOrder.begin(), effects.mOrder.end(), effect));
    effects.mOwned.erase(owned);
}

const std::vector<EffectInstance*>& liveEffects() { return live().mOrder; }

void releaseAllEffects()
{
    live().mOrder.clear();
    live().mOwned.clear();
}

} // namespace Kiv::Particles
