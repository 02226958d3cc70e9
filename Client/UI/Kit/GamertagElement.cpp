/*
 * Ties the element to its static type descriptors and, in create, turns it into a label carrying
 * the element's player handle.
 */
#include "Client/UI/Kit/GamertagElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"

namespace Kiv::Solvane {

namespace {

void declareGamertagMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerGameMember(descriptor, &GamertagElement::mPlayerHandle, "mPlayerHandle");
}

GameElementPointerType<GamertagElement> sGamertagElementPointerType("Kiv::Solvane::GamertagElement*");
GameElementType<GamertagElement, Kiv::UI::LabelElement, &declareGamertagMembers> sGamertagElementType(
    "Kiv::Solvane::GamertagElement");

} // namespace

// Answers the same descriptor object as typeOf below, so lookup by instance and by type agree.
const Kiv::RTTI::ITypeInfo* GamertagElement::getTypeInfo() const { return &sGamertagElementType; }

Kiv::Gameplay::GamertagLabel* GamertagElement::create(Kiv::Composite::Node* parent) const
{
    // Checked before the allocation, since without a parent nothing would own the label.
    if (!parent)
        return nullptr;
    auto* label = new Kiv::Gameplay::GamertagLabel;
    label->setPlayerHandle(mPlayerHandle.mValue);
    label->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    parent->addChild(label, true);
    return label;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// The descriptor has internal linkage, so this specialization has to be defined in the same file.
template <> const ITypeInfo* typeOf<Kiv::Solvane::GamertagElement>() { return &Kiv::Solvane::sGamertagElementType; }
}
