/*
 * Keeps a dictionary of child elements in two parallel vectors, sorted by theme index and key, and
 * searches it by bisection. addChild takes the key from the child's reflected mKey and lets a
 * later child win, while addResource takes an explicit pair and lets the first one win. A position
 * in one vector is used as the position in the other, so both must change together.
 */
#include "KivUIML/Elements/ResourceElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/ThemeElement.h"

#include <algorithm>

namespace Kiv::UI {

namespace {

// The theme index fills the high half, so entries sort by theme and then by key: theme 2 with key
// 5 gives 0x0000000200000005. The cast must come before the shift, since a 32-bit value cannot be
// shifted by 32.
uint64_t resourceKey(uint32_t themeIndex, uint32_t key) { return uint64_t(themeIndex) << 32 | key; }

} // namespace

const Kiv::RTTI::ITypeInfo* ResourceElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ResourceElement>(); }

uint32_t ResourceElement::childKey(const BaseElement& child)
{
    const Kiv::RTTI::PropertyAccessor* property = child.getTypeInfo()->findProperty("mKey");
    if (!property)
        return 0;
    // The offset is added to the address of the BaseElement part, so it has to be declared
    // relative to that.
    const char* at = reinterpret_cast<const char*>(&child) + property->mOffset;
    const Kiv::RTTI::ITypeInfo* type = property->getType();
    if (type && type == Kiv::RTTI::findDescriptorByName("Kiv::Base::HashedString"))
        return reinterpret_cast<const Kiv::Base::HashedString*>(at)->mHash;
    if (type && type == Kiv::RTTI::typeOf<Kiv::Base::String>()) {
        const auto* text = reinterpret_cast<const Kiv::Base::String*>(at);
        // Returning 0 for empty text is what makes addChild skip the index.
        return text->empty() ? 0 : Kiv::Base::hashFnv1a(text->c_str());
    }
    return 0;
}

bool ResourceElement::addChild(BaseElement* child)
{
    if (!BaseElement::addChild(child))
        return false;
    if (const uint32_t key = childKey(*child))
        index(resourceKey(0, key), child);
    return true;
}

void ResourceElement::index(uint64_t pair, BaseElement* element)
{
    const auto at = std::lower_bound(mKeys.begin(), mKeys.end(), pair);
    const size_t position = size_t(at - mKeys.begin());
    if (at != mKeys.end() && *at == pair) {
        mElements[position] = element;
        return;
    }
    // The insertion point keeps the order: with keys 3 and 9, a 5 goes to position 1 in both
    // vectors.
    mElements.insert(mElements.begin() + std::ptrdiff_t(position), element);
    mKeys.insert(at, pair);
}

BaseElement* ResourceElement::find(uint32_t themeKey, uint32_t key) const
{
    if (themeKey != 0) {
        const BaseElement* section = findResource(0, themeKey);
        // Any child can carry the key asked for as a theme, so its type is checked before the
        // static_cast.
        if (section && section->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ThemeElement>())) {
            if (BaseElement* found = static_cast<const ThemeElement*>(section)->findResource(0, key))
                return found;
        }
    }
    return findResource(0, key);
}

bool ResourceElement::addResource(uint32_t themeIndex, uint32_t key, BaseElement* element)
{
    if (!element)
        return false;
    // The qualified call skips this class's addChild, which would also index the element under its
    // own mKey. It comes before the duplicate test, so false from that test does not mean the
    // element was left out of the children.
    BaseElement::addChild(element);
    const uint64_t wanted = resourceKey(themeIndex, key);
    const auto at = std::lower_bound(mKeys.begin(), mKeys.end(), wanted);
    if (at != mKeys.end() && *at == wanted)
        return false;
    // The elements go first because the position is still measured with `at`, which the insertion
    // into mKeys invalidates.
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
