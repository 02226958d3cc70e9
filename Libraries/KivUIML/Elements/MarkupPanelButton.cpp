#include "KivUIML/Elements/MarkupPanelButton.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"

namespace Kiv::UI {

namespace C = Kiv::Composite;

static_assert(MarkupPanelButton::kDefaultStyleId == 0xc212aef1u);

namespace {

// The layout word of a fresh layout node, which the face's view takes.
constexpr uint16_t kContentViewLayoutFlags = 0x1855;

} // namespace

void PanelButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<MarkupPanelButton>);
}

void PanelButtonElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    auto* button = dynamic_cast<MarkupPanelButton*>(node);
    if (button && view) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, Kiv::RTTI::typeOf<Kiv::Base::String>());
        const auto* found =
            style.empty() ? nullptr : dynamic_cast<const StyleElement*>(view->findResource(Kiv::Base::hashFnv1a(style.c_str())));
        if (found)
            setContent(*button, view->document(), found->mTemplate);
    }
    ImageElement::setupLayoutItem(view, node);
}

ViewController* PanelButtonElement::getEmbeddedView(C::LayoutItem* item) const
{
    auto* button = item ? dynamic_cast<MarkupPanelButton*>(item->getNode()) : nullptr;
    return button ? button->contentView() : nullptr;
}

void PanelButtonElement::setContent(MarkupPanelButton& button, const UIMLDocument* document, BaseElement* definition)
{
    if (ViewController* old = button.contentView()) {
        button.setContentView(nullptr);
        if (ControllerView* oldNode = old->getView()) {
            if (button.mpContentLayout)
                button.mpContentLayout->removeNode(oldNode);
            oldNode->removeFromParent(false);
            // The node owns its controller and deletes it.
            C::deleteNode(oldNode);
        }
    }
    if (!definition || !button.mpContentLayout)
        return;
    auto* content = new ViewController();
    ControllerView* node = content->getView();
    node->setFlag(C::kNodeOwnedByParent, true);
    content->giveToView();
    content->instantiateDefinition(document, definition);
    node->setLayoutFlags(kContentViewLayoutFlags);
    button.mpContentLayout->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    button.setContentView(content);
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
