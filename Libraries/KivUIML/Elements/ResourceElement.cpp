#include "KivUIML/Elements/ResourceElement.h"

#include <algorithm>

namespace Kiv::UI {

namespace {

uint64_t resourceKey(uint32_t themeIndex, uint32_t key) { return uint64_t(themeIndex) << 32 | key; }

} // namespace

const Kiv::RTTI::ITypeInfo* ResourceElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ResourceElement>(); }

bool ResourceElement::addResource(uint32_t themeIndex, uint32_t key, BaseElement* element)
{
    if (!element)
        return false;
    addChild(element);
    const uint64_t wanted = resourceKey(themeIndex, key);
    const auto at = std::lower_bound(mKeys.begin(), mKeys.end(), wanted);
    if (at != mKeys.end() && *at == wanted)
        return false;
    mElements.insert(mElements.begin() + (at - mKeys.begin()), element);
    mKeys.insert(at, wanted);
    return true;
}

BaseElement* ResourceElement::findResource(uint32_t themeIndex, uint32_t key) const
{
    const uint64_t wanted = resourceKey(themeIndex, key);
    const auto at = std::lower_bound(mKeys.begin(), mKeys.end(), wanted);
    return at != mKeys.end() && *at == wanted ? mElements[size_t(at - mKeys.begin())] : nullptr;
}

} // namespace Kiv::UI
