#pragma once
// A key-map row: the markup element (tag "KeyMap") and the panel button it
// makes. The row stands for one input intent: it writes the intent's
// display name ("Name", wide text) and its key ("Key", -1 for none) into
// its panel, and writes them again whenever the key map announces a change
// of that intent, whoever made it. The row class keeps a style registry of
// its own (one table per theme, states UP, DOWN, DISABLED and HOVER, the
// default style 0x530B07F2), which the theme loader fills through the tag's
// hooks. Frame thread only.
#include "Client/UI/Kit/MarkupProperty.h"
#include "KivUI/StyleTable.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"

#include <cstdint>

namespace Kiv::Solvane {

// A row style: the panel button's four state parts and blocks, and the hash
// of the second name its theme definition carries (its parent key; kept,
// never used to apply the style).
struct KeyMapRowStyleRecord : Kiv::UI::StyleRecordOf<Kiv::UI::MarkupPanelButtonStyle> {
    uint32_t mSecondNameHash = 0;
};

class KeyMapRowStyles : public Kiv::UI::ClassStyleRegistry {
public:
    KeyMapRowStyles() : Kiv::UI::ClassStyleRegistry(&makeRecord) {}
    static KeyMapRowStyleRecord* of(Kiv::UI::StyleRecord* record) { return static_cast<KeyMapRowStyleRecord*>(record); }

private:
    static Kiv::UI::StyleRecord* makeRecord() { return new KeyMapRowStyleRecord; }
};

class KeyMapRow : public Kiv::UI::MarkupPanelButton {
public:
    static constexpr uint32_t kDefaultStyleId = 0x530B07F2u;
    static KeyMapRowStyles& styles();

    // Subscribes to the key map's change event for the row's whole life.
    KeyMapRow();
    ~KeyMapRow() override;
    KeyMapRow(const KeyMapRow&) = delete;
    KeyMapRow& operator=(const KeyMapRow&) = delete;

    // Stores the intent and writes "Name" and "Key" into the panel (empty
    // text and -1 for an intent the key map does not hold).
    void setIntent(uint32_t intent);
    uint32_t intent() const { return mIntent; }

    // The current theme's row table applies the style id (else its default,
    // else 0x530B07F2), then the state is refreshed; without a theme or a
    // table only the refresh runs.
    void applyStyle() override;
    bool hasStyle(const char* name) const override;
    uint32_t defaultStyleId() const override { return kDefaultStyleId; }

private:
    static void onKeyMapChanged(void* self, const uint32_t* intent);

    uint32_t mIntent = 0;
};

class KeyMapElement : public Kiv::UI::PanelButtonElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The row's creator, then "mIntent" with its setter.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The panel button's own set-up first; then, when the layout sets
    // mIntent, its value (bound or literal) goes to the row's setIntent.
    void setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node) override;

    // The tag's style hooks (owner: a Kiv::UI::Theme). Adding hashes the
    // style's key and enters a record with empty state blocks in that
    // theme's row table, read from the definition's UP, DOWN, DISABLED and
    // HOVER parts when a row first applies it; false, nothing changed, for
    // a null theme, an entry that is no style, or a key the table holds.
    static bool attachEntry(void* owner, Kiv::UI::BaseElement* entry);
    // Removing frees the record of the key; an unknown key changes nothing.
    static void detachEntry(void* owner, const char* name);
    // The builder of a row style.
    static void readStateStyles(Kiv::UI::Control& control, uint64_t style);

    // The input intent the row stands for; unset, the row keeps intent 0.
    MarkupProperty<uint32_t> mIntent{0};
};

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::Solvane::KeyMapElement>();
}
