#pragma once
// Shakes the node around its place: the strength goes from mStrengthStart to
// mStrengthEnd over mDuration, mFrequency shakes a second.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class ShakeElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    float mStrengthStart = 5.0f;
    float mStrengthEnd = 1.0f;
    float mFrequency = 30.0f;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ShakeElement>();
} // namespace Kiv::RTTI
