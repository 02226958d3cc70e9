#pragma once
// A placement matrix written in markup: a Transform holds Translate,
// RotateAxis and Scale components, which change the matrix in document
// order starting from the identity. Translations add to the matrix's
// translation (12..14) and are never turned or scaled; rotations and scales
// combine the three axis columns, the last listed acting on a point first.
// A Transform takes only components as children. Members are evaluated
// anew at each getTransform, in the given view's context; the elements
// themselves never change.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/Math/Vector.h"
#include "KivUIML/Core/BaseElement.h"

#include <cstdint>

namespace Kiv::UI {
class EvaluationContext;
}

namespace Kiv::Solvane {

class TransformElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // True and kept for a transform component; false, not taken, for any
    // other element or none.
    bool addChild(Kiv::UI::BaseElement* child) override;
    // The identity changed by each component in document order.
    Kiv::Math::Matrix4 getTransform(const Kiv::UI::EvaluationContext* view) const;
};

// The base of the components; its own apply changes nothing.
class TransformComponentElement : public Kiv::UI::BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    virtual void apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const;
};

// Adds its value to the translation.
class TranslateElement : public TransformComponentElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const override;

    MarkupProperty<Kiv::Math::Vector3> mValue{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

// Turns the axes about X, Y or Z by its value in degrees (right-handed); an
// axis outside 0..2 changes nothing.
class AxisRotationElement : public TransformComponentElement {
public:
    enum RotationAxis : int32_t {
        X = 0,
        Y = 1,
        Z = 2,
    };

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const override;

    MarkupProperty<RotationAxis> mAxis{X};
    MarkupProperty<float> mValue{0.0f};
};

// Scales the three axis columns by its value; without one, by (0, 0, 0).
class ScaleElement : public TransformComponentElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    void apply(const Kiv::UI::EvaluationContext* view, Kiv::Math::Matrix4& matrix) const override;

    MarkupProperty<Kiv::Math::Vector3> mValue{Kiv::Math::Vector3{0.0f, 0.0f, 0.0f}};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformElement*>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TransformComponentElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::TranslateElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::ScaleElement>();
template <> const ITypeInfo* typeOf<Kiv::Solvane::AxisRotationElement::RotationAxis>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::AxisRotationElement::RotationAxis>>();
} // namespace Kiv::RTTI
