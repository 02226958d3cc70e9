#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI::Testing {

namespace {

ElementDescriptor<CountingAction, ActionElement> sCountingActionType("Kiv::UI::Testing::CountingAction");
ElementDescriptor<RefusingParent, LayoutNodeElement> sRefusingParentType("Kiv::UI::Testing::RefusingParent");

} // namespace

const Kiv::RTTI::ITypeInfo* CountingAction::getTypeInfo() const { return &sCountingActionType; }
const Kiv::RTTI::ITypeInfo* RefusingParent::getTypeInfo() const { return &sRefusingParentType; }

std::unique_ptr<StyleElement> makeStyle(const char* key, StyleValues values)
{
    auto element = std::make_unique<StyleElement>();
    element->mKey = key;
    for (const auto& [name, value] : values) {
        auto* setter = new SetterElement();
        setter->mProperty = name;
        setter->mValue = value;
        if (!element->addChild(setter))
            delete setter;
    }
    return element;
}

void addStyleState(StyleElement& style, const char* name, StyleValues values)
{
    auto* state = new StateElement();
    state->mName = name;
    for (const auto& [property, value] : values) {
        auto* setter = new SetterElement();
        setter->mProperty = property;
        setter->mValue = value;
        if (!state->addChild(setter))
            delete setter;
    }
    if (!style.addChild(state))
        delete state;
}

} // namespace Kiv::UI::Testing
