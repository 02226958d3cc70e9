#pragma once
// The markup element of the gamertag label: it creates the label, hands it
// the player handle of its member "mPlayerHandle" (as text) and adds it to
// its parent.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::Composite {
class Node;
}

namespace Kiv::Gameplay {
class GamertagLabel;
}

namespace Kiv::Solvane {

class GamertagElement : public Kiv::UI::LabelElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The label, owned by the parent (null without a parent).
    Kiv::Gameplay::GamertagLabel* create(Kiv::Composite::Node* parent) const;

    MarkupProperty<Kiv::Base::WString> mPlayerHandle;
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::GamertagElement>();
}
