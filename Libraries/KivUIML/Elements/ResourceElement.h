#pragma once
// The resources of a document, each under a theme index and a key (the
// FNV-1a of its name). The resource elements are this element's children.
// A child added as the loader adds it is indexed under theme index 0 by its
// "mKey": a hashed key gives its hash, a text key its FNV-1a; an empty key,
// or a child without one, is kept but never found.
#include "KivUIML/Core/BaseElement.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {

class ResourceElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Appends the child and indexes it under its key, a later child of one
    // key replacing the earlier in the index (both stay children). True
    // for any element: the dictionary owns it.
    bool addChild(BaseElement* child) override;
    // The key a child is indexed under; 0 for none.
    static uint32_t childKey(const BaseElement& child);
    // The child of the key inside the theme section indexed under
    // `themeKey`; when there is no such section (or it is no theme, or
    // lacks the key), or `themeKey` is 0, the child of the key itself.
    // Null when neither has it.
    BaseElement* find(uint32_t themeKey, uint32_t key) const;

    // Takes the element as a child and records it under (theme index, key);
    // false when the pair has an element already (the first one stays found).
    // Null is ignored (false).
    bool addResource(uint32_t themeIndex, uint32_t key, BaseElement* element);
    // The element recorded under exactly (theme index, key), or null.
    BaseElement* findResource(uint32_t themeIndex, uint32_t key) const;

private:
    // Records the element under the pair, replacing what the pair had.
    void index(uint64_t pair, BaseElement* element);

    // (theme index << 32 | key), ascending, and the elements at the same
    // positions.
    std::vector<uint64_t> mKeys;
    std::vector<BaseElement*> mElements;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ResourceElement*>();
} // namespace Kiv::RTTI
