/*
 * Builds a hold button from markup: the element's members are registered by name, then
 * setupLayoutItem carries their values to the live node. The order there matters: the image step
 * styles the background, the part elements style the button's parts, the colours are stored, and
 * the enabled state and the two actions follow. Later changes to mEnabled go through applyEnabled.
 */
#include "Client/UI/Kit/UIMLSupport/HoldButtonElement.h"

#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

void applyEnabled(HoldButton& button, const bool& on) { button.setEnabled(on); }

GameElementPointerType<HoldButtonElement> sHoldButtonElementPointerType("Kiv::Solvane::HoldButtonElement*");
GameElementType<HoldButtonElement, UI::ImageElement, &HoldButtonElement::declareMembers> sHoldButtonElementType(
    "Kiv::Solvane::HoldButtonElement");

// Runs the part's element on the part and has the part take part in the
// per-frame update.
void stylePart(UI::BaseElement* element, UI::ViewController* view, C::LayoutNode& part)
{
    // A null element means the layout named no such part: the part keeps its look, and its active
    // flag is left as it was.
    if (!element)
        return;
    element->setupLayoutItem(view, &part);
    // The qualified call runs Node's own setFlag, whatever a derived class declares under that
    // name.
    part.C::Node::setFlag(C::kNodeActive, true);
}

} // namespace

const R::ITypeInfo* HoldButtonElement::getTypeInfo() const { return &sHoldButtonElementType; }

HoldButtonElement::~HoldButtonElement()
{
    // The member elements the reader placed here are this element's.
    delete mLabel;
    // Parts the layout left out are still null here, and deleting null does nothing.
    delete mHoldImage;
    delete mHoldRing;
    delete mInputDeviceButtonImage;
}

void HoldButtonElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = HoldButtonElement;
    registerGameNodeCreator<HoldButton>(descriptor);
    // The two actions are bare EventAction objects rather than MarkupProperty holders, so their
    // type is passed explicitly with the offset.
    descriptor->addPropertyOfType(UI::elementMemberOffset(&E::mClicked), "mClicked", &UI::eventActionType);
    descriptor->addPropertyOfType(UI::elementMemberOffset(&E::mHeld), "mHeld", &UI::eventActionType);
    registerGameMember(descriptor, &E::mLabel, "mLabel");
    registerGameMember(descriptor, &E::mHoldImage, "mHoldImage");
    registerGameMember(descriptor, &E::mHoldRing, "mHoldRing");
    registerGameMember(descriptor, &E::mInputDeviceButtonImage, "mInputDeviceButtonImage");
    registerGameMember(descriptor, &E::mHoldTime, "mHoldTime");
    registerGameMember(descriptor, &E::mDisabledTint, "mDisabledTint");
    registerGameMember(descriptor, &E::mEnabled, "mEnabled", &setGameMember<HoldButton, bool, &applyEnabled>);
}

void HoldButtonElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    // 1. The background image.
    ImageElement::setupLayoutItem(view, node);
    // On a node of another class the background is already styled, but the parts, values and
    // actions are all skipped.
    auto* button = dynamic_cast<HoldButton*>(node);
    if (!button)
        return;
    // 2. The parts the layout styles.
    stylePart(mLabel, view, button->label());
    stylePart(mHoldImage, view, button->holdImage());
    stylePart(mHoldRing, view, button->holdRing());
    stylePart(mInputDeviceButtonImage, view, button->glyph());
    // 3-6. Only what the layout gives; the colour the button has now is
    // its normal one.
    float holdTime = 0.0f;
    if (UI::givenValue(mHoldTime, view, R::typeOf<float>(), holdTime))
        button->setHoldTime(holdTime);
    // Must stay after the image step, or the normal colour would be the one from before styling,
    // and before setEnabled is called below.
    button->mNormalColor.mValue = button->getColor();
    Kiv::Base::Color disabled = button->mDisabledColor;
    // The element's default of 0x90888888 is not a fallback: when the layout gives no tint, this
    // branch is skipped and the button's own disabled colour stays.
    if (UI::givenValue(mDisabledTint, view, R::typeOf<Kiv::Base::Color>(), disabled))
        button->mDisabledColor = disabled;
    bool enabled = true;
    if (UI::givenValue(mEnabled, view, R::typeOf<bool>(), enabled))
        button->setEnabled(enabled);
    // 7. The actions.
    UI::EventAction::bind(this, button, view, UI::EVENT_COMMAND_CLICK, &mClicked);
    UI::EventAction::bind(this, button, view, UI::EVENT_COMMAND_HELD, &mHeld);
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::HoldButtonElement>() { return &Kiv::Solvane::sHoldButtonElementType; }
} // namespace Kiv::RTTI
