#include "KivParticles/EffectInstance.h"

namespace Kiv::Particles {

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

} // namespace Kiv::Particles
