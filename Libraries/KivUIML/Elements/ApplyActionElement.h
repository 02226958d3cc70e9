#pragma once
// Plays the action resource mAction on the node of the view's element named
// mTarget ("name" or "view/name").
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::Composite {
class CallbackAction;
}

namespace Kiv::UI {

class ApplyActionElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
    // The callback action's run function: (element, view controller, node, action).
    static void onRun(void* element, void* view, Kiv::Composite::Node* node, Kiv::Composite::CallbackAction* action);
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    Kiv::Base::String mTarget;
    Kiv::Base::HashedString mAction;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ApplyActionElement*>();
} // namespace Kiv::RTTI
