#include "KivUIML/Elements/SoundBankElement.h"

#include "KivUIML/Elements/SoundBankNode.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void SoundBankElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&SoundBankElement::mPath), "mPath");
    d->addProperty<bool>(elementMemberOffset(&SoundBankElement::mAsync), "mAsync");
}

Kiv::Composite::LayoutItem* SoundBankElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                              Kiv::Composite::LayoutItem* parentItem)
{
    auto* node = new SoundBankNode();
    node->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    Kiv::Composite::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (!item) {
        // Nobody else holds the node; it holds no bank yet.
        Kiv::Composite::deleteNode(node);
        return nullptr;
    }
    LayoutItemElement::setupLayoutItem(view, node);
    node->mBank = Kiv::Sound::loadBank(mPath.c_str(),
                                       mAsync ? Kiv::Sound::kBankLoadNonBlocking : Kiv::Sound::kBankLoadNormal);
    return item;
}

const Kiv::RTTI::ITypeInfo* SoundBankElement::getTypeInfo() const { return Kiv::RTTI::typeOf<SoundBankElement>(); }

} // namespace Kiv::UI
