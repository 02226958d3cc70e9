#pragma once
// The markup element of a key-map row: a panel button that stands for one
// input intent. The markup document manager hands the tag's named entries
// to its attach and detach hooks with the owner it keeps them for (the
// current UI theme); each owner has its own table of key-map entries, keyed
// by the FNV-1a of the entry's name. Frame thread only.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivUIML/Elements/LayoutElements.h"

#include <cstdint>

namespace Kiv::Solvane {

class KeyMapElement : public Kiv::UI::PanelButtonElement {
public:
    // A recorded entry: its name's hash, the hash of its second text (its
    // style name) and the document entry it came from.
    struct Entry {
        uint32_t mNameHash;
        uint32_t mSecondTextHash;
        const Kiv::UI::BaseElement* mpDocumentEntry;
    };

    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // Attach hook: false, recording nothing, for a null owner, an entry that
    // is not a named layout item, or a name the owner's table already holds;
    // otherwise records the entry and answers true.
    static bool attachEntry(void* owner, Kiv::UI::BaseElement* entry);
    // Detach hook: removes and frees the owner's entry of that name, if any.
    static void detachEntry(void* owner, const char* name);
    // The owner's entry with the name hash, or null.
    static const Entry* findEntry(const void* owner, uint32_t nameHash);
    static uint32_t entryCount(const void* owner);

    // The input intent the row stands for.
    MarkupProperty<uint32_t> mIntent{0};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::KeyMapElement>();
}
