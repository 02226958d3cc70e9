#pragma once
// The animated waiting symbol: five dots in a wave while it is started.
// Its style ("WaitingSymbol") is stateless; its one key group, "PipImage",
// names the dots' picture.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class WaitingSymbolElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The layout-node setup, the style when mStyle is not empty, then the
    // animation starts when mStarted is true (false does not stop it).
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // A markup style of the theme; false when the theme has one of the key.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);

    UIMLProperty<bool> mStarted{false};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WaitingSymbolElement*>();
} // namespace Kiv::RTTI
