#include "KivGameplay/Common/World/ValueSource.h"

#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cstdlib>

namespace Kiv::Gameplay {

ValueSource::ValueSource() { mValue = makeFloatValue(0.0f); }

void ValueSource::setValue(const TypedValue32& value) { value.copyTo(mValue); }

void ValueSource::setConstant(FinaliseFn finalise, float value)
{
    makeFloatValue(value).copyTo(mValue);
    mpfnFinalise = finalise;
}

void ValueSource::setFactor(const TypedValue32& factor) { factor.copyTo(mFactor); }

// 1. The value, evaluated with the ability's owner as extra argument.
// 2. Times the factor when the factor is set.
// 3. The adjust callback may change it.
// 4. The override replaces it; without one, randomise spreads it uniformly
//    towards the random maximum with the C library generator.
// 5. With a finalise callback: called, then clamped to at least 0.
float ValueSource::evaluate(TimelineContext& context) const
{
    CActor* owner = context.getOwnerActor();
    float value = mValue.evaluateFloatInTimeline(context, owner);
    if (mFactor.kind() != kValueNone)
        value *= mFactor.evaluateFloatInTimeline(context, owner);
    if (mpfnAdjust)
        mpfnAdjust(context.mpAbility, owner, &value);
    if (mpfnOverride) {
        value = mpfnOverride(owner, value);
    } else if (mbRandomise) {
        const float unit = static_cast<float>(Kiv::Base::drawRandom()) * 0x1p-31f;
        value = value + (mRandomMaximum - value) * unit;
    }
    if (mpfnFinalise) {
        mpfnFinalise(context.mpAbility, &value, value);
        return value > 0.0f ? value : 0.0f;
    }
    return value;
}

} // namespace Kiv::Gameplay
