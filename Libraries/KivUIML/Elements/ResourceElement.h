#pragma once
// The resources of a document, each under a theme index and a key (the
// FNV-1a of its name). The resource elements are this element's children.
#include "KivUIML/Core/BaseElement.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {

class ResourceElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Takes the element as a child and records it under (theme index, key);
    // false when the pair has an element already (the first one stays found).
    // Null is ignored (false).
    bool addResource(uint32_t themeIndex, uint32_t key, BaseElement* element);
    // The element recorded under exactly (theme index, key), or null.
    BaseElement* findResource(uint32_t themeIndex, uint32_t key) const;

private:
    // (theme index << 32 | key), ascending, and the elements at the same
    // positions.
    std::vector<uint64_t> mKeys;
    std::vector<BaseElement*> mElements;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceElement*>();
} // namespace Kiv::RTTI
