#include "KivUIML/Elements/MarkupPanelButton.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

static_assert(MarkupPanelButton::kDefaultStyleId == 0xc212aef1u);

void PanelButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<MarkupPanelButton>);
}

MarkupPanelButton::Styles& MarkupPanelButton::styles()
{
    static Styles sStyles;
    return sStyles;
}

MarkupPanelButton::~MarkupPanelButton() = default;

bool MarkupPanelButton::hasStyle(const char* name) const
{
    StyleTable* table = styles().findTable(currentThemeId());
    return table && table->contains(name && *name ? Kiv::Base::hashFnv1a(name) : 0);
}

const ButtonStyle* MarkupPanelButton::stateStyle(uint8_t state) const
{
    if (!mpStyle || !mbStyleEnabled)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

const PanelStateBlock* MarkupPanelButton::stateBlock(uint32_t index) const
{
    if (!mpStyle || !mbStyleEnabled || index >= ButtonStyleStates::kStateCount)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mBlocks[index];
}

void MarkupPanelButton::refreshState()
{
    PanelButton::refreshState();
    const PanelStateBlock* block = currentStateBlock();
    if (!block || !mpContentView || !mpContentView->document())
        return;
    for (const auto& [name, text] : block->mValues)
        mpContentView->setValue(name, &text, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

} // namespace Kiv::UI
