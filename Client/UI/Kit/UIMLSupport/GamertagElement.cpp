/*
 * Registers a label element with the markup type system and gives its node the player handle by
 * two routes: once at the end of layout set-up, and later through the setter registered with the
 * member. Both routes end in the label's setPlayerHandle.
 */
#include "Client/UI/Kit/UIMLSupport/GamertagElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;
using Kiv::Gameplay::GamertagLabel;

void applyHandle(GamertagLabel& label, const Kiv::Base::WString& handle) { label.setPlayerHandle(handle); }

GameElementPointerType<GamertagElement> sGamertagElementPointerType("Kiv::Solvane::GamertagElement*");
GameElementType<GamertagElement, UI::LabelElement, &GamertagElement::declareMembers> sGamertagElementType(
    "Kiv::Solvane::GamertagElement");

} // namespace

const R::ITypeInfo* GamertagElement::getTypeInfo() const { return &sGamertagElementType; }

void GamertagElement::declareMembers(R::TypeDescriptor* descriptor)
{
    registerGameNodeCreator<GamertagLabel>(descriptor);
    registerGameMember(descriptor, &GamertagElement::mPlayerHandle, "mPlayerHandle",
                       &setGameMember<GamertagLabel, Kiv::Base::WString, &applyHandle>);
}

// The handle is read without asking whether the layout gave one, so an absent handle still reaches
// the label as the member's default. A node that is not a GamertagLabel gets the label styling and
// nothing more.
void GamertagElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // 1. The label's look and layout.
    LabelElement::setupLayoutItem(view, node);
    // 2-3. The handle, always and last.
    if (auto* label = dynamic_cast<GamertagLabel*>(node))
        label->setPlayerHandle(readMember(mPlayerHandle, view));
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::GamertagElement>() { return &Kiv::Solvane::sGamertagElementType; }
}
