#pragma once
// An element that owns the keyed resources of its subtree: mResources, null
// until resources are read, deleted with the element. The base of pages and
// of the application element.
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ResourceElement.h"

namespace Kiv::UI {

class ResourceContainerElement : public BaseElement {
public:
    ResourceContainerElement() = default;
    ~ResourceContainerElement() override;

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    ResourceElement* mResources = nullptr;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceContainerElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceContainerElement*>();
} // namespace Kiv::RTTI
