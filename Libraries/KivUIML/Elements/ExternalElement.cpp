#include "KivUIML/Elements/ExternalElement.h"

#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr const char* kSourceFile = "Libraries/KivUIML/Elements/ExternalElement";

void declareExternal(Kiv::RTTI::TypeDescriptor* d)
{
    registerMemberAccessor(d, "mSource", &ExternalElement::setSource);
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&ExternalElement::mSource), "mSource");
}

ElementPointerDescriptor<ExternalElement> sExternalPointerType("Kiv::UI::ExternalElement*");
ElementDescriptor<ExternalElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareExternal>
    sExternalType("Kiv::UI::ExternalElement");

// How many embedded views are being instantiated, one inside the other.
uint32_t sExternalDepth = 0;

ViewController* controllerOf(const C::LayoutItem* item)
{
    auto* view = item ? dynamic_cast<ControllerView*>(item->getNode()) : nullptr;
    return view ? view->controller() : nullptr;
}

} // namespace

const Kiv::RTTI::ITypeInfo* ExternalElement::getTypeInfo() const { return &sExternalType; }

ViewController* ExternalElement::getEmbeddedView(C::LayoutItem* item) const { return controllerOf(item); }

C::LayoutItem* ExternalElement::createOwnLayoutItem(ViewController* view, BaseElement* parent,
                                                    C::LayoutItem* parentItem)
{
    auto* embedded = new ViewController();
    ControllerView* node = embedded->getView();
    node->setFlag(C::kNodeOwnedByParent, true);
    // The view frees its controller once it belongs to the tree.
    embedded->giveToView();
    if (sExternalDepth >= kMaxExternalDepth) {
        uimlLog(Kiv::Base::kLogError, kSourceFile, 40, "External layout nested too deep: %s", mSource.c_str());
    } else {
        ++sExternalDepth;
        embedded->setLayout(mSource.c_str());
        --sExternalDepth;
    }
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (item) {
        setupLayoutItem(view, node);
        return item;
    }
    const Kiv::RTTI::ITypeInfo* parentType = parent ? parent->getTypeInfo() : nullptr;
    uimlLog(Kiv::Base::kLogError, kSourceFile, 48, "Failed to add ExternalViewElement to parent %s",
            parentType ? parentType->getName() : "");
    C::deleteNode(node);
    return nullptr;
}

bool ExternalElement::setSource(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* valueType,
                                const void* value, uint32_t converterKey)
{
    const Kiv::RTTI::ITypeInfo* textType = Kiv::RTTI::typeOf<Kiv::Base::String>();
    if (!valueType || !value)
        return false;
    Kiv::Base::String source;
    if (valueType->isKindOf(textType))
        source = *static_cast<const Kiv::Base::String*>(value);
    else if (!assignPropertyValue(valueType, value, textType, &source, converterKey))
        return false;
    if (ViewController* embedded = controllerOf(item))
        embedded->setLayout(source.c_str());
    return true;
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement>() { return &Kiv::UI::sExternalType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement*>() { return &Kiv::UI::sExternalPointerType; }
} // namespace Kiv::RTTI
