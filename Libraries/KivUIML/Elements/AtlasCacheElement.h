#pragma once
// Keeps atlases loaded while its view lives: its atlas children name them,
// and its scene object, an atlas-cache node placed in the parent, loads them
// in time slices and holds them until it goes.
#include "KivUIML/Elements/LayoutElements.h"

#include <vector>

namespace Kiv::UI {

class AtlasElement;

class AtlasCacheElement : public LayoutItemElement {
public:
    // The load budget of a slice and the delay between slices, in seconds.
    static constexpr float kBudgetSeconds = 0.15f;
    static constexpr float kDelaySeconds = 0.1f;

    AtlasCacheElement() = default;
    // Deletes the atlas children.
    ~AtlasCacheElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // No text content.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override { return nullptr; }
    // Takes an atlas element (owned from then on) as the next atlas child;
    // refuses anything else.
    bool addChild(BaseElement* child) override;
    // Makes the cache node (owned by its parent node) and offers it to the
    // parent element; refused, the node is destroyed and null answered.
    // Then the item members, the budget and delay, and each atlas child's
    // path added, in order. Answers the parent's item.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;

    const std::vector<AtlasElement*>& atlases() const { return mAtlases; }

private:
    std::vector<AtlasElement*> mAtlases;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::AtlasCacheElement*>();
} // namespace Kiv::RTTI
