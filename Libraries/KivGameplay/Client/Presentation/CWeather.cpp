#include "KivGameplay/Client/Presentation/CWeather.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CWeather::sTypeIndex = kNoTypeIndex;

uint32_t CWeather::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CWeather>(registry, "CWeather", kDefaultCapacity);
    registry.setHandler(4, &CWeather::update, false);
    registry.addMessageHandler(kMsgSetIntensity, &CWeather::onMessage);
    for (uint32_t hash : kMsgWeatherOther)
        registry.addMessageHandler(hash, &CWeather::onMessage);
    return index;
}

void CWeather::onMessage(Component* component, uint32_t messageHash, ...)
{
    if (messageHash != kMsgSetIntensity)
        return;
    va_list args;
    va_start(args, messageHash);
    const double intensity = va_arg(args, double);
    const double duration = va_arg(args, double);
    va_end(args);
    static_cast<CWeather*>(component)->setIntensity(intensity, duration);
}

void CWeather::update(Component* component)
{
    static_cast<CWeather*>(component)->advance(getFrameDelta());
}

void CWeather::setIntensity(double target, double duration)
{
    mTarget = target < 0.0 ? 0.0 : target > 1.0 ? 1.0 : target;
    if (!(duration > 0.0)) {
        mIntensity = mTarget;
        mRate = 0.0;
        return;
    }
    mRate = (mTarget - mIntensity) / duration;
}

void CWeather::advance(double seconds)
{
    if (mRate == 0.0 || !(seconds > 0.0))
        return;
    mIntensity += mRate * seconds;
    if ((mRate > 0.0 && mIntensity >= mTarget) || (mRate < 0.0 && mIntensity <= mTarget)) {
        mIntensity = mTarget;
        mRate = 0.0;
    }
}

} // namespace Kiv::Gameplay
