#pragma once
// A step that does nothing; mMessage is kept for the document's reader only.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::Composite {
class CallbackAction;
}

namespace Kiv::UI {

class TraceElement : public ActionElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    Kiv::Composite::Action* createAction(ViewController* view, BaseElement* owner, Kiv::Composite::Node* node,
                                         Kiv::Composite::Event* event) override;
    // The callback action's run function: (element, view controller, node, action).
    static void onRun(void* element, void* view, Kiv::Composite::Node* node, Kiv::Composite::CallbackAction* action);

    Kiv::Base::String mMessage;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement*>();
} // namespace Kiv::RTTI
