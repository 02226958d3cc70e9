#include "KivUIML/Elements/SoundSelectorElement.h"

#include "KivBase/Math/Random.h"

namespace Kiv::UI {

namespace {

const SoundElement* asSound(const BaseElement* element)
{
    if (!element || !element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<SoundElement>()))
        return nullptr;
    return static_cast<const SoundElement*>(element);
}

} // namespace

const Kiv::RTTI::ITypeInfo* SoundSelectorElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundSelectorElement>(); }

bool SoundSelectorElement::addChild(BaseElement* child)
{
    if (!asSound(child))
        return false;
    return BaseElement::addChild(child);
}

const Kiv::Base::String& SoundSelectorElement::getSource() const
{
    static const Kiv::Base::String sEmpty;
    if (children().empty())
        return sEmpty;
    float sum = 0.0f;
    for (const BaseElement* child : children())
        if (const SoundElement* sound = asSound(child))
            sum += sound->mWeight;
    const float target = (sum * (1.0f / 2147483648.0f)) * float(Kiv::Base::drawRandom());
    float total = 0.0f;
    for (const BaseElement* child : children()) {
        const SoundElement* sound = asSound(child);
        if (!sound)
            continue;
        total += sound->mWeight;
        if (target <= total)
            return sound->mSource;
    }
    return mSource;
}

} // namespace Kiv::UI
