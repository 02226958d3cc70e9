#pragma once
// Keeps a sound bank loaded while its view lives. Among a document's
// resources the document manager loads it for as long as the document.
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class SoundBankElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // Makes the bank's node under the parent, applies the item members and
    // loads mPath (without blocking for mAsync) for as long as the node
    // lives. Null, with nothing loaded and no node left behind, when the
    // parent refuses the node.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    Kiv::Base::String mPath;
    bool mAsync = false;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::SoundBankElement*>();
} // namespace Kiv::RTTI
