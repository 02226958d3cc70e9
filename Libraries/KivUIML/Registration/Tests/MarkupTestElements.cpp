#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI::Testing {

namespace {

ElementDescriptor<CountingAction, ActionElement> sCountingActionType("Kiv::UI::Testing::CountingAction");

} // namespace

const Kiv::RTTI::ITypeInfo* CountingAction::getTypeInfo() const { return &sCountingActionType; }

} // namespace Kiv::UI::Testing
