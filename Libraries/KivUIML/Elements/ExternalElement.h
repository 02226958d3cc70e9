#pragma once
// Embeds another layout document: the element's scene object is the view
// of a view controller of its own that shows the document "mSource" names.
// A path through the element's name continues inside the embedded view.
// Embedding nests at most kMaxExternalDepth levels: a document that embeds
// itself, directly or through others, stops there with an empty view and
// one markup error.
#include "KivBase/Strings/String.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::UI {

constexpr uint32_t kMaxExternalDepth = 16;

class ExternalElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The view controller whose view the item places; null for another item.
    ViewController* getEmbeddedView(Kiv::Composite::LayoutItem* item) const override;
    // Makes the embedded view, loads the source into it and offers it to
    // the parent; a refused view is deleted, with a markup error naming the
    // parent's type.
    Kiv::Composite::LayoutItem* createOwnLayoutItem(ViewController* view, BaseElement* parent,
                                                    Kiv::Composite::LayoutItem* parentItem) override;

    // The run-time setter of "mSource": the value as a text loads that
    // document into the embedded view; false when it does not convert.
    static bool setSource(BaseElement* element, Kiv::Composite::LayoutItem* item,
                          const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey);

    // The name of the document shown, as setLayout takes it.
    Kiv::Base::String mSource;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ExternalElement*>();
} // namespace Kiv::RTTI
