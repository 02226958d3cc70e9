/*
 * Resolves resource names for the document readers and turns attributes without a matching member
 * into reference elements. attachAttribute gets its element from createOfType and passes this
 * loader to assignText as the evaluation context, so the theme index and scope pointers must be
 * set before a read starts.
 */
#include "KivUIML/Core/UIMLDataLoader.h"

#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ResourceElement.h"

namespace Kiv::UI {

namespace R = Kiv::RTTI;

BaseElement* UIMLDataLoader::findResource(uint32_t nameHash) const
{
    // The first hit wins, so a document's own resource hides a fallback one of the same name. A
    // null scope, or one of another element class, fails the cast and is skipped.
    for (const BaseElement* scope : {mpRootResources, mpFallbackScope}) {
        const auto* resources = dynamic_cast<const ResourceElement*>(scope);
        if (BaseElement* found = resources ? resources->find(mThemeIndex, nameHash) : nullptr)
            return found;
    }
    return findGlobalResource(nameHash);
}

BaseElement* UIMLDataLoader::createOfType(const R::ITypeInfo* type)
{
    if (!type)
        return nullptr;
    const FactoryEntry* entry = UIMLTypeRegistry::get().creatorForType(type);
    BaseElement* element = entry && entry->mpFactory ? entry->mpFactory(*entry, nullptr) : nullptr;
    // The creator's result is checked against the requested type, and a mismatch is destroyed
    // before the factory is tried.
    if (element && element->getTypeInfo()->isKindOf(type))
        return element;
    delete element;
    // Element classes keep their element base at offset 0.
    const R::TypeFactory factory = R::findFactoryByName(type->getName());
    element = factory ? static_cast<BaseElement*>(factory()) : nullptr;
    if (element && element->getTypeInfo()->isKindOf(type))
        return element;
    delete element;
    return nullptr;
}

bool UIMLDataLoader::attachAttribute(BaseElement* element, uint32_t key, const char* value) const
{
    // The element classes come with the element module: found by name.
    const R::ITypeInfo* layoutItem = R::findDescriptorByName("Kiv::UI::LayoutItemElement");
    if (!element || !value || !layoutItem || !element->getTypeInfo()->isKindOf(layoutItem))
        return false;
    const R::ITypeInfo* referenceType = R::findDescriptorByName("Kiv::UI::AttributeReference");
    // An unregistered reference type gives null here, which returns before referenceType is
    // dereferenced below.
    BaseElement* reference = createOfType(referenceType);
    if (!reference)
        return false;
    const R::PropertyAccessor* member = referenceType->findProperty("mValue");
    // Attaching comes last, so a reference whose text failed to assign was never attached and can
    // be deleted here.
    if (!member || !assignText(this, reference, member, value) || !element->addAttribute(key, reference)) {
        delete reference;
        return false;
    }
    return true;
}

} // namespace Kiv::UI
