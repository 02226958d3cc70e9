/*
 * Builds a 4x4 matrix from the children of a markup element. addChild lets in only transform
 * components, and getTransform passes one matrix through their apply methods in child order. The
 * matrix is stored by columns of four floats: 0 to 11 are the three axis columns, 12 to 14 the
 * translation. Rotation and scale touch only the axis columns, so moving a Translate past them
 * does not alter the result, while swapping a rotation and a scale can.
 */
#include "Client/UI/Kit/UIMLSupport/TransformElement.h"

#include "Client/UI/Kit/UIMLSupport/GameElement.h"

#include <cmath>
#include <typeinfo>

namespace Kiv::Solvane {

namespace {

namespace R = Kiv::RTTI;
using Kiv::UI::BaseElement;

// These values must stay in step with RotationAxis, as AxisRotationElement::apply switches on
// them.
constexpr GameEnumerator kRotationAxes[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};

GameElementPointerType<TransformElement> sTransformElementPointerType("Kiv::Solvane::TransformElement*");
GameElementType<TransformElement, BaseElement> sTransformElementType("Kiv::Solvane::TransformElement");
GameElementPointerType<TransformComponentElement> sTransformComponentElementPointerType(
    "Kiv::Solvane::TransformComponentElement*");
GameElementType<TransformComponentElement, BaseElement> sTransformComponentElementType(
    "Kiv::Solvane::TransformComponentElement");
GameElementPointerType<TranslateElement> sTranslateElementPointerType("Kiv::Solvane::TranslateElement*");
GameElementType<TranslateElement, TransformComponentElement, &TranslateElement::declareMembers>
    sTranslateElementType("Kiv::Solvane::TranslateElement");
GameElementPointerType<AxisRotationElement> sAxisRotationElementPointerType("Kiv::Solvane::AxisRotationElement*");
GameElementType<AxisRotationElement, TransformComponentElement, &AxisRotationElement::declareMembers>
    sAxisRotationElementType("Kiv::Solvane::AxisRotationElement");
GameEnumHolderType<AxisRotationElement::RotationAxis> sRotationAxisHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::AxisRotationElement::RotationAxis>");
GameEnumType<AxisRotationElement::RotationAxis, kRotationAxes> sRotationAxisType(
    "Kiv::Solvane::AxisRotationElement::RotationAxis");
GameElementPointerType<ScaleElement> sScaleElementPointerType("Kiv::Solvane::ScaleElement*");
GameElementType<ScaleElement, TransformComponentElement, &ScaleElement::declareMembers> sScaleElementType(
    "Kiv::Solvane::ScaleElement");

// The four floats of column i, each replaced by a·own + b·other from the
// old values of both.
void mixColumns(float* m, int own, int other, float a, float b, float* outOwn)
{
    // The sums go to outOwn and m stays as it is, so the caller can work out both new columns
    // before it stores either.
    for (int k = 0; k < 4; ++k)
        outOwn[k] = a * m[own * 4 + k] + b * m[other * 4 + k];
}

// The child as a component: told by the three components' exact classes
// first, before a cast through the hierarchy.
const TransformComponentElement* asComponent(const BaseElement* child)
{
    if (!child)
        return nullptr;
    // On a dereferenced pointer, typeid gives the object's real class, but throws std::bad_typeid
    // for null, hence the test above. A class derived from one of the three components fails the
    // exact match and is still found by the dynamic_cast.
    const std::type_info& type = typeid(*child);
    if (type == typeid(TranslateElement) || type == typeid(AxisRotationElement) || type == typeid(ScaleElement))
        return static_cast<const TransformComponentElement*>(child);
    return dynamic_cast<const TransformComponentElement*>(child);
}

} // namespace

const R::ITypeInfo* TransformElement::getTypeInfo() const { return &sTransformElementType; }
const R::ITypeInfo* TransformComponentElement::getTypeInfo() const { return &sTransformComponentElementType; }
const R::ITypeInfo* TranslateElement::getTypeInfo() const { return &sTranslateElementType; }
const R::ITypeInfo* AxisRotationElement::getTypeInfo() const { return &sAxisRotationElementType; }
const R::ITypeInfo* ScaleElement::getTypeInfo() const { return &sScaleElementType; }

bool TransformElement::addChild(BaseElement* child)
{
    // The test goes by type info, not by C++ class: a new component passes only if its getTypeInfo
    // returns a type registered on top of TransformComponentElement, as the three below are.
    if (!child || !child->getTypeInfo()->isKindOf(&sTransformComponentElementType))
        return false;
    return BaseElement::addChild(child);
}

Kiv::Math::Matrix4 TransformElement::getTransform(const Kiv::UI::EvaluationContext* view) const
{
    Kiv::Math::Matrix4 matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Each component works on what the earlier ones left in the matrix. Without children the
    // identity is returned.
    for (const BaseElement* child : children())
        if (const TransformComponentElement* component = asComponent(child))
            component->apply(view, matrix);
    return matrix;
}

void TransformComponentElement::apply(const Kiv::UI::EvaluationContext*, Kiv::Math::Matrix4&) const {}

void TranslateElement::declareMembers(R::TypeDescriptor* d) { registerGameMember(d, &TranslateElement::mValue, "mValue"); }

void TranslateElement::apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const
{
    const Kiv::Math::Vector3 value = readMember(mValue, view);
    // The value is added as it stands, whatever the axis columns hold: a Translate of (10, 0, 0)
    // listed after a Scale of 2 still moves by 10, not 20.
    matrix.m[12] += value.x;
    matrix.m[13] += value.y;
    matrix.m[14] += value.z;
}

void AxisRotationElement::declareMembers(R::TypeDescriptor* d)
{
    registerGameMember(d, &AxisRotationElement::mAxis, "mAxis");
    registerGameMember(d, &AxisRotationElement::mValue, "mValue");
}

void AxisRotationElement::apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const
{
    const RotationAxis axis = readMember(mAxis, view);
    const float degrees = readMember(mValue, view);
    // Degrees to radians, as degrees / 180 * pi: 90 gives about 1.5708.
    const float theta = degrees * 0.0055555557f * 3.1415927f;
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    // The two columns the axis turns; the rest keep their values.
    int first = 0;
    int second = 0;
    switch (axis) {
    case X:
        first = 1;
        second = 2;
        break;
    case Y:
        // About Y the pair is (C2, C0) in the right-handed order.
        first = 2;
        second = 0;
        break;
    case Z:
        first = 0;
        second = 1;
        break;
    default:
        return;
    }
    // Both new columns need the old values of both, so they are built in a and b first. Writing
    // the first one back early would feed an already turned column into the second.
    float a[4];
    float b[4];
    // New first = c * first + s * second, and new second = c * second - s * first. For Z at 90
    // degrees on the identity, c is about 0 and s is 1: column 0 becomes (0, 1, 0, 0) and column 1
    // becomes (-1, 0, 0, 0), so the x axis now points along y.
    mixColumns(matrix.m, first, second, c, s, a);
    mixColumns(matrix.m, second, first, c, -s, b);
    for (int k = 0; k < 4; ++k) {
        matrix.m[first * 4 + k] = a[k];
        matrix.m[second * 4 + k] = b[k];
    }
}

void ScaleElement::declareMembers(R::TypeDescriptor* d) { registerGameMember(d, &ScaleElement::mValue, "mValue"); }

void ScaleElement::apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const
{
    const Kiv::Math::Vector3 value = readMember(mValue, view);
    const float factors[3] = {value.x, value.y, value.z};
    // Each factor multiplies a whole column, so the scale follows axes that earlier rotations have
    // turned. After a Z rotation by 90 degrees column 0 is (0, 1, 0), and a Scale of (2, 1, 1)
    // makes it (0, 2, 0), a stretch along y. The fourth float of each column is left out.
    for (int column = 0; column < 3; ++column)
        for (int k = 0; k < 3; ++k)
            matrix.m[column * 4 + k] *= factors[column];
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// These return the same static objects as the getTypeInfo methods, so a type asked for by class
// and one asked of an instance have the same address.
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement>() { return &Kiv::Solvane::sTransformElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement*>()
{
    return &Kiv::Solvane::sTransformElementPointerType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformComponentElement>()
{
    return &Kiv::Solvane::sTransformComponentElementType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::TranslateElement>() { return &Kiv::Solvane::sTranslateElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement>()
{
    return &Kiv::Solvane::sAxisRotationElementType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::ScaleElement>() { return &Kiv::Solvane::sScaleElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement::RotationAxis>()
{
    return &Kiv::Solvane::sRotationAxisType;
}
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::AxisRotationElement::RotationAxis>>()
{
    return &Kiv::Solvane::sRotationAxisHolderType;
}
} // namespace Kiv::RTTI
