/*
 * Describes two test elements and an enumeration to the reflection system and enters the elements,
 * with three stock element kinds, in the markup type registry. Each descriptor lists base type and
 * members, or the names of the enumeration. getTypeInfo and typeOf hand out the address of the
 * same static object, so a lookup by instance and one by type agree. registerTestTypes ties the
 * descriptors to tag hashes and must run again once the registry has been cleared.
 */
#include "MarkupTestTypes.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

namespace MarkupTest {

namespace R = Kiv::RTTI;

int gLiveMoves = 0;

namespace {

// Measures the member's distance in a real, default-built object. For TestMoveElement the probe
// raises gLiveMoves by one and lowers it again on return, so the count comes out unchanged.
template <class T, class M>
uint32_t offsetIn(M T::*member)
{
    const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

R::ClassDescriptor<TestMoveElement> sMoveType("MarkupTest::TestMoveElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<Kiv::UI::ActionElement>(), 0);
    d->addProperty<float>(offsetIn(&TestMoveElement::mX), "mX");
    d->addProperty<float>(offsetIn(&TestMoveElement::mY), "mY");
    d->addProperty<float>(offsetIn(&TestMoveElement::mDuration), "mDuration");
});
R::ClassDescriptor<TestPlainElement> sPlainType("MarkupTest::TestPlainElement", [](R::TypeDescriptor* d) {
    d->addBaseType(R::typeOf<Kiv::UI::BaseElement>(), 0);
    d->addProperty<int>(offsetIn(&TestPlainElement::mCount), "mCount");
});
R::EnumDescriptor<TestAxis> sAxisType("MarkupTest::TestAxis", [](R::TypeDescriptor* d) {
    d->addEnumValue("Pitch", 0);
    d->addEnumValue("Yaw", 7);
    d->addEnumValue("Roll", 9);
    d->addEnumValue("yaw", 8); // never reached: "Yaw" matches first
});

// The explicit registration form, with a factory of its own.
Kiv::UI::BaseElement* createMove(const Kiv::UI::FactoryEntry& entry, bool* created)
{
    return Kiv::UI::createElement<TestMoveElement>(entry, created);
}

} // namespace

const R::ITypeInfo* TestMoveElement::getTypeInfo() const { return &sMoveType; }
const R::ITypeInfo* TestPlainElement::getTypeInfo() const { return &sPlainType; }

void registerTestTypes()
{
    // This form names the type info and the factory itself; the template form below needs just the
    // class and the tag.
    Kiv::UI::registerElementType(kTestMoveTag, &sMoveType, &createMove);
    Kiv::UI::registerElementType<TestPlainElement>(kTestPlainTag);
    // The resource kinds the tests copy; a copy is made by its type's creator.
    Kiv::UI::registerElementType<Kiv::UI::StyleElement>(Kiv::Base::hashFnv1a("Style"));
    Kiv::UI::registerElementType<Kiv::UI::AliasElement>(Kiv::Base::hashFnv1a("Alias"));
    Kiv::UI::registerElementType<Kiv::UI::IntValueElement>(Kiv::Base::hashFnv1a("Int"));
}

} // namespace MarkupTest

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<MarkupTest::TestMoveElement>() { return &MarkupTest::sMoveType; }
template <> const ITypeInfo* typeOf<MarkupTest::TestPlainElement>() { return &MarkupTest::sPlainType; }
template <> const ITypeInfo* typeOf<MarkupTest::TestAxis>() { return &MarkupTest::sAxisType; }
} // namespace Kiv::RTTI
