#include "KivUIML/Elements/CheckBoxElement.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstdint>
#include <iterator>

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<CheckBoxElement> sCheckBoxPointerType("Kiv::UI::CheckBoxElement*");
// Its scene object is a CheckBox, made by its layout-item creator.
void declareCheckBox(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::CheckBox>);
}

ElementDescriptor<CheckBoxElement, ToggleButtonElement, ElementFactoryKind::Registered, &declareCheckBox> sCheckBoxType("Kiv::UI::CheckBoxElement");

const char* const kCheckBoxStates[] = {"UP",          "DOWN",          "DISABLED",          "HOVER",
                                       "SELECTED_UP", "SELECTED_DOWN", "SELECTED_DISABLED", "SELECTED_HOVER"};
static_assert(std::size(kCheckBoxStates) == PushButtonStyleStates::kStateCount);

uint32_t keyHash(const Kiv::Base::String& key) { return key.empty() ? 0u : Kiv::Base::hashFnv1a(key.c_str()); }

// The builder a registered style runs: its state is the style element.
void buildFromStyle(Control& control, uint64_t state)
{
    if (const auto* style = reinterpret_cast<const StyleElement*>(uintptr_t(state)))
        CheckBoxElement::readStateStyles(*style, control);
}

} // namespace

const Kiv::RTTI::ITypeInfo* CheckBoxElement::getTypeInfo() const { return &sCheckBoxType; }

const char* CheckBoxElement::stateName(uint32_t index) const { return stateNameAt(kCheckBoxStates, index); }

bool CheckBoxElement::registerStyle(void* owner, BaseElement* element)
{
    auto* theme = static_cast<Theme*>(owner);
    auto* style = dynamic_cast<StyleElement*>(element);
    if (!theme || !style)
        return false;
    const uint32_t key = keyHash(style->mKey);
    StyleTable* table = CheckBox::styles().tableForTheme(theme->getId());
    if (!table || table->contains(key))
        return false;
    StyleBuilder reader{&buildFromStyle, uint64_t(reinterpret_cast<uintptr_t>(style))};
    return CheckBox::styles().registerStyle(theme, key, reader, keyHash(style->mParent)) != nullptr;
}

void CheckBoxElement::unregisterStyle(void* owner, const char* key)
{
    auto* theme = static_cast<Theme*>(owner);
    StyleTable* table = theme ? CheckBox::styles().findTable(theme->getId()) : nullptr;
    if (!table)
        return;
    const uint32_t hash = key && *key ? Kiv::Base::hashFnv1a(key) : 0u;
    for (uint32_t i = 0; i < table->mStyleIds.count(); ++i) {
        if (table->mStyleIds[i] != hash)
            continue;
        delete table->mStyles[i];
        // The ids stay sorted.
        table->mStyleIds.eraseAt(i);
        table->mStyles.eraseAt(i);
        return;
    }
}

void CheckBoxElement::readStateStyles(const StyleElement& style, Control& control)
{
    StyleRecord* record = control.currentStyle();
    if (!record)
        return;
    PushButtonStyleStates& states = CheckBox::Styles::of(record)->mData;
    for (uint32_t i = 0; i < PushButtonStyleStates::kStateCount; ++i) {
        const Kiv::Base::String name(kCheckBoxStates[i]);
        PushButtonElement::readStateStyle(control, style, name, states.mStates[i], Kiv::Base::String());
    }
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement>() { return &Kiv::UI::sCheckBoxType; }
template <> const ITypeInfo* typeOf<Kiv::UI::CheckBoxElement*>() { return &Kiv::UI::sCheckBoxPointerType; }
} // namespace Kiv::RTTI
