/*
 * Makes a family of test elements known to the UI markup system, so that a gauge can be described
 * in markup and end up as a RecordingGauge node. Static type objects describe the elements and are
 * constructed when the program starts; getTypeInfo() and typeOf() both hand out those same
 * objects. The tags are a separate step: registerGaugeTags() has to be called before markup can
 * use them. When a node is set up, setupLayoutItem() copies the element's members into the gauge.
 */
#include "Testing/Scenarios/GaugeElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::Solvane {
namespace {

namespace R = Kiv::RTTI;
namespace UI = Kiv::UI;

// Passed to setGameMember as template arguments, so the signatures must match the node and value
// types named there.
void applyLevel(RecordingGauge& gauge, const int32_t& level) { gauge.setLevel(level); }
void applyLit(RecordingGauge& gauge, const bool& lit) { gauge.setLit(lit); }

// The values have a gap, RIGHT being 4, so an entry's position in the table is not its value.
constexpr GameEnumerator kNeedles[] = {{"LEFT", 0}, {"UP", 1}, {"RIGHT", 4}};

GameElementPointerType<TestGaugeElement> sGaugePointerType("Kiv::Solvane::TestGaugeElement*");
GameElementType<TestGaugeElement, UI::LayoutNodeElement, &TestGaugeElement::declareMembers> sGaugeType(
    "Kiv::Solvane::TestGaugeElement");
GameElementPointerType<TestDialElement> sDialPointerType("Kiv::Solvane::TestDialElement*");
// Names the gauge as its base, as the class does; objects in one file are constructed from top to
// bottom, so the gauge's type comes first.
GameElementType<TestDialElement, TestGaugeElement, &TestDialElement::declareMembers> sDialType(
    "Kiv::Solvane::TestDialElement");
GameElementPointerType<TestBareElement> sBarePointerType("Kiv::Solvane::TestBareElement*");
GameElementType<TestBareElement, UI::LayoutNodeElement> sBareType("Kiv::Solvane::TestBareElement");
GameElementPointerType<TestMarkElement> sMarkPointerType("Kiv::Solvane::TestMarkElement*");
GameElementType<TestMarkElement, UI::BaseElement> sMarkType("Kiv::Solvane::TestMarkElement");
GameElementPointerType<TestRefusingElement> sRefusingPointerType("Kiv::Solvane::TestRefusingElement*");
GameElementType<TestRefusingElement, UI::LayoutNodeElement, &TestRefusingElement::declareMembers> sRefusingType(
    "Kiv::Solvane::TestRefusingElement");
GameEnumType<TestNeedle, kNeedles> sNeedleType("Kiv::Solvane::TestNeedle");
GameEnumHolderType<TestNeedle> sNeedleHolderType("Kiv::UI::UIMLProperty<Kiv::Solvane::TestNeedle>");

} // namespace

void TestGaugeElement::declareMembers(R::TypeDescriptor* descriptor)
{
    using E = TestGaugeElement;
    registerGameNodeCreator<RecordingGauge>(descriptor);
    // The level and the lit state get a setter that reaches the node; the caption has none here
    // and is handed over in setupLayoutItem().
    registerGameMember(descriptor, &E::mLevel, "mLevel", &setGameMember<RecordingGauge, int32_t, &applyLevel>);
    registerGameMember(descriptor, &E::mCaption, "mCaption");
    registerGameMember(descriptor, &E::mLit, "mLit", &setGameMember<RecordingGauge, bool, &applyLit>);
}

void TestGaugeElement::setupLayoutItem(UI::ViewController* view, Kiv::Composite::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    // A node of another kind, or null, gives null here and keeps just the base setup.
    auto* gauge = dynamic_cast<RecordingGauge*>(node);
    if (!gauge)
        return;
    gauge->setLevel(readMember(mLevel, view));
    gauge->setCaption(readMember(mCaption, view));
    gauge->setLit(readMember(mLit, view));
}

// TestMarkElement has a type object but gets no tag here.
void registerGaugeTags()
{
    UI::registerElementType<TestGaugeElement>(Kiv::Base::hashFnv1a("TestGauge"));
    UI::registerElementType<TestDialElement>(Kiv::Base::hashFnv1a("TestDial"));
    UI::registerElementType<TestBareElement>(Kiv::Base::hashFnv1a("TestBare"));
    UI::registerElementType<TestRefusingElement>(Kiv::Base::hashFnv1a("TestRefusing"));
}

const R::ITypeInfo* TestGaugeElement::getTypeInfo() const { return &sGaugeType; }
const R::ITypeInfo* TestDialElement::getTypeInfo() const { return &sDialType; }
const R::ITypeInfo* TestBareElement::getTypeInfo() const { return &sBareType; }
const R::ITypeInfo* TestRefusingElement::getTypeInfo() const { return &sRefusingType; }
const R::ITypeInfo* TestMarkElement::getTypeInfo() const { return &sMarkType; }

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// The type objects are local to this file, so these specialisations have to be defined here.
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestGaugeElement>() { return &Kiv::Solvane::sGaugeType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestDialElement>() { return &Kiv::Solvane::sDialType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestBareElement>() { return &Kiv::Solvane::sBareType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestRefusingElement>() { return &Kiv::Solvane::sRefusingType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestMarkElement>() { return &Kiv::Solvane::sMarkType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TestNeedle>() { return &Kiv::Solvane::sNeedleType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::TestNeedle>>()
{
    return &Kiv::Solvane::sNeedleHolderType;
}
} // namespace Kiv::RTTI

