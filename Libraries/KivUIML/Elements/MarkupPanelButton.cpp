/*
 * Builds a button whose face is an embedded markup view and keeps that face in step with the
 * button's style and state. Setup creates the face from the style's template, applies the image
 * setup, then forwards attribute references to the face. Children and layouts from markup enter
 * the same content layout that holds the face. Styles are read into per-state records of a look
 * and named texts, and each state refresh pushes the texts into the face. applyStyle may borrow
 * the look from the plain panel button's table instead.
 */
#include "KivUIML/Elements/MarkupPanelButton.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivBase/Math/Size.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace C = Kiv::Composite;

static_assert(MarkupPanelButton::kDefaultStyleId == 0xc212aef1u);

namespace {

// The layout word of a fresh layout node, which the face's view takes.
constexpr uint16_t kContentViewLayoutFlags = 0x1855;


void applyEnabled(PanelButton& button, const bool& on) { button.setEnabled(on); }

const Kiv::RTTI::ITypeInfo* vector2HolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Math::Vector2>");
}

MarkupPanelButton* panelButtonOf(C::LayoutItem* item)
{
    return item ? dynamic_cast<MarkupPanelButton*>(item->getNode()) : nullptr;
}

} // namespace

void PanelButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<MarkupPanelButton>);
    descriptor->addPropertyOfType(elementMemberOffset(&PanelButtonElement::mClicked), "mClicked", &eventActionType);
    // Of the three members just this one gets an accessor, which applies a new value to the button
    // through setEnabled.
    registerMemberAccessor(descriptor, "mEnabled", &setMember<PanelButton, bool, &applyEnabled>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&PanelButtonElement::mEnabled), "mEnabled");
    descriptor->addPropertyOfType(elementMemberOffset(&PanelButtonElement::mContentAnchor), "mContentAnchor",
                                  &vector2HolderType);
}

void PanelButtonElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    auto* button = dynamic_cast<MarkupPanelButton*>(node);
    // The face must exist before the attribute loop at the end, which is skipped without one. An
    // empty or unknown style name leaves the present face alone, while a style that is found
    // replaces it, or removes it if the style has no template.
    if (button && view) {
        const Kiv::Base::String style = effectiveValue(mStyle, view, Kiv::RTTI::typeOf<Kiv::Base::String>());
        const auto* found =
            style.empty() ? nullptr : dynamic_cast<const StyleElement*>(view->findResource(Kiv::Base::hashFnv1a(style.c_str())));
        if (found)
            setContent(*button, view->document(), found->mTemplate);
    }
    ImageElement::setupLayoutItem(view, node);
    if (!button)
        return;
    button->setEnabled(effectiveBool(mEnabled, view));
    static_cast<C::Node*>(button)->setFlag(C::kNodeHittable, true);
    if (C::LayoutNode* content = button->content())
        content->setAnchor(effectiveValue(mContentAnchor, view, markupTypeCalled<kVector2TypeName>()));
    EventAction::bind(this, button, view, EVENT_COMMAND_CLICK, &mClicked);
    ViewController* face = button->contentView();
    if (!face)
        return;
    // The keys are held ascending.
    for (uint32_t key : attributeKeys()) {
        const auto* reference = dynamic_cast<const AttributeReference*>(findAttribute(key));
        if (!reference)
            continue;
        // The reference is evaluated against the outer view, but the result is stored in the face
        // as text under the attribute's own key. This is how values of the surrounding document
        // reach the embedded one.
        const Kiv::Base::String text = effectiveValue(reference->mValue, view, Kiv::RTTI::typeOf<Kiv::Base::String>());
        face->setValueByHash(key, &text, Kiv::RTTI::typeOf<Kiv::Base::String>());
    }
}

C::LayoutItem* PanelButtonElement::addChildItem(ViewController* view, C::LayoutItem* parentItem, C::LayoutNode* node,
                                                BaseElement* child)
{
    MarkupPanelButton* button = panelButtonOf(parentItem);
    C::LayoutStacked* content = button ? button->mpContentLayout : nullptr;
    // Null is answered, and nothing is placed, when the parent item's node is not a
    // MarkupPanelButton, when it has no content layout, or when there is no node.
    if (!content || !node)
        return nullptr;
    const ChildItemPlacement placement = childItemPlacement(child, view);
    content->addNode(node, placement.mAlignment, placement.mLeft, placement.mTop, placement.mRight, placement.mBottom,
                     true, false);
    // Read after addNode, because the item that carries the size flag is the one the node has once
    // the layout has taken it.
    C::LayoutItem* added = node->mOwnerItem.mpItem;
    if (added)
        added->setItemFlag(C::kItemAffectsParentSize, placement.mbAffectsParentSize);
    return added;
}

bool PanelButtonElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                      BaseElement* layoutElement)
{
    MarkupPanelButton* button = panelButtonOf(item);
    C::LayoutStacked* content = button ? button->mpContentLayout : nullptr;
    // On false the layout has been neither added nor changed.
    if (!content || !layout)
        return false;
    const ChildItemPlacement placement = childItemPlacement(layoutElement, view);
    content->addLayout(layout, placement.mAlignment, placement.mLeft, placement.mTop, placement.mRight,
                       placement.mBottom, true, false);
    layout->setItemFlag(C::kItemAffectsParentSize, placement.mbAffectsParentSize);
    return true;
}

namespace {

// The size descriptor comes with the markup's type registration.
const Kiv::RTTI::ITypeInfo* sizeType()
{
    static const Kiv::RTTI::ITypeInfo* sType = nullptr;
    // A failed lookup is not remembered: until the type is registered each call searches again,
    // and once found the pointer is kept.
    if (!sType)
        sType = Kiv::RTTI::findDescriptorByName("Kiv::Base::Size");
    return sType;
}

// The limits are tested before the conversion, since a float outside the integer's range has no
// defined result. For example, -3 gives 0, 12.9 gives 12 and 70000 gives 65535.
uint32_t sizeLength(float value) { return value <= 0.0f ? 0u : value >= 65535.0f ? 65535u : uint32_t(value); }

// A "width,height" size into the two fields; a text that does not read
// leaves them.
void readSize(const Kiv::Base::String* text, uint32_t& width, uint32_t& height)
{
    Kiv::Base::Size size;
    // The text is converted into a local size first, so a failed read cannot change one field and
    // not the other.
    if (!text || !sizeType() || !assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, sizeType(), &size))
        return;
    width = sizeLength(size.mWidth);
    height = sizeLength(size.mHeight);
}

} // namespace

bool PanelButtonElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(MarkupPanelButton::styles(), theme, style, &readStateStyles);
}

void PanelButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(MarkupPanelButton::styles(), theme, key);
}

void PanelButtonElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    // The control's current record is taken to be one of this class's own, so mpStyle must not
    // point to a plain panel button's record here.
    MarkupPanelButtonStyle& record = MarkupPanelButton::Styles::of(control.mpStyle)->mData;
    // The position in this array selects both the look and the text block to fill, and stateStyle
    // and stateBlock later index them by the button's numeric state. The order must therefore
    // match that numbering: what "HOVER" writes at index 3 is what state 3 reads.
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    for (uint32_t part = 0; part < 4; ++part)
        readPanelButtonStateStyle(control, *style, kStates[part], record, part, "");
}

void PanelButtonElement::readPanelButtonStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                                   MarkupPanelButtonStyle& record, uint32_t part, const char* prefix)
{
    // The record holds kStateCount blocks, so an index equal to that count is already past the
    // end.
    if (part >= ButtonStyleStates::kStateCount)
        return;
    ButtonStyle& entry = record.mStates[part];
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    // An empty value counts as missing.
    auto value = [&](const char* key) -> const Kiv::Base::String* {
        const Kiv::Base::String& found = findStyleValue(style, state, (base + key).c_str());
        return found.empty() ? nullptr : &found;
    };
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, entry.mAsset, base.c_str());
    readImageStyle(style, state, entry.mAsset, base.c_str());
    readSize(value("Min"), entry.mMinWidth, entry.mMinHeight);
    readSize(value("Max"), entry.mMaxWidth, entry.mMaxHeight);
    const std::pair<const char*, std::string*> sounds[] = {
        {"SoundOnDown", &entry.mSoundOnDown}, {"SoundOnUp", &entry.mSoundOnUp}, {"SoundOnTrigger", &entry.mSoundOnTrigger}};
    for (const auto& [key, field] : sounds) {
        const Kiv::Base::String* text = value(key);
        if (!text)
            continue;
        // The text is first tried as the name of a theme resource; if the theme has none, or there
        // is no theme, the text itself is stored. A missing key keeps the sound the record already
        // had.
        const char* resource = theme ? theme->resource(text->c_str()) : nullptr;
        *field = resource ? resource : *text;
    }
    const std::pair<const char*, std::pair<ButtonStyle::Callback*, ButtonStyle::Callback>> bounces[] = {
        {"TriggeredBounce", {&entry.mpPressed, &pressBounce}}, {"ReleasedBounce", {&entry.mpReleased, &releaseBounce}}};
    for (const auto& [key, target] : bounces) {
        const Kiv::Base::String* text = value(key);
        bool on = false;
        // There are three outcomes: a true value installs the bounce, a false one clears the
        // callback, and a missing or unreadable text leaves the callback as it was.
        if (text && assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, Kiv::RTTI::typeOf<bool>(), &on))
            *target.first = on ? target.second : nullptr;
    }
    readStyleStateValues(style, state, record.mBlocks[part].mValues);
}

void PanelButtonElement::readStyleStateValues(const StyleElement& style, const char* state,
                                              std::map<Kiv::Base::String, Kiv::Base::String>& values)
{
    // The style's own setters go in before those of the state, which matters wherever both name
    // the same value. A state the style does not describe still receives the common ones.
    style.copySettersTo(values);
    if (const SetterContainer* found = findState(style, state))
        found->copySettersTo(values);
}

ViewController* PanelButtonElement::getEmbeddedView(C::LayoutItem* item) const
{
    auto* button = item ? dynamic_cast<MarkupPanelButton*>(item->getNode()) : nullptr;
    return button ? button->contentView() : nullptr;
}

void PanelButtonElement::setContent(MarkupPanelButton& button, const UIMLDocument* document, BaseElement* definition)
{
    if (ViewController* old = button.contentView()) {
        // The button merely borrows this pointer, so it is cleared before the node that owns the
        // controller is deleted. The node also leaves the layout and its parent first, so that
        // neither keeps a pointer to it.
        button.setContentView(nullptr);
        if (ControllerView* oldNode = old->getView()) {
            if (button.mpContentLayout)
                button.mpContentLayout->removeNode(oldNode);
            oldNode->removeFromParent(false);
            // The node owns its controller and deletes it.
            C::deleteNode(oldNode);
        }
    }
    // The old face is gone by now, so calling with a null definition simply clears the button.
    if (!definition || !button.mpContentLayout)
        return;
    auto* content = new ViewController();
    ControllerView* node = content->getView();
    // Ownership runs downwards: the parent owns the node and the node owns the controller. That is
    // why the button never deletes its content view itself.
    node->setFlag(C::kNodeOwnedByParent, true);
    content->giveToView();
    content->instantiateDefinition(document, definition);
    node->setLayoutFlags(kContentViewLayoutFlags);
    button.mpContentLayout->addNode(node, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    // Set last, so a state refresh that happens while the definition is being instantiated finds
    // no face and pushes nothing into a half-built one.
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

void MarkupPanelButton::applyStyle()
{
    // Cleared first, so that stateStyle falls back to this class's own record when no look is
    // found below.
    mpLookStyle = nullptr;
    if (StyleTable* looks = PanelButton::styles().findTable(currentThemeId())) {
        // Zero stands for no look. If the control's id is 7 and the table lacks it but holds its
        // default 3, the look is 3; if the default is missing too, the id stays 0 and no look is
        // applied.
        uint32_t id = 0;
        if (mStyleId != 0 && looks->contains(mStyleId))
            id = mStyleId;
        else if (looks->mDefaultStyleId != 0 && looks->contains(looks->mDefaultStyleId))
            id = looks->mDefaultStyleId;
        if (id != 0) {
            // The look's builders write into the control's current record.
            StyleRecord* own = mpStyle;
            StyleTable::apply(*looks, *this, id);
            // The look's record is remembered and the control's own one put back. stateBlock reads
            // mpStyle as a MarkupPanelButtonStyle, so leaving the plain panel button's record
            // there would make it read the wrong type.
            mpLookStyle = mpStyle;
            mpStyle = own;
        }
    }
    // Runs whether or not a look was found, and after mpLookStyle is settled, so the refresh that
    // follows already uses the final look.
    styles().applyTo(*this);
}

const ButtonStyle* MarkupPanelButton::stateStyle(uint8_t state) const
{
    // Tested before either record, so switching the style off hides a borrowed look as well.
    if (!mbStyleEnabled)
        return nullptr;
    if (mpLookStyle)
        return &PanelButton::Styles::of(mpLookStyle)->mData.mStates[state & kStateMask];
    if (!mpStyle)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mStates[state & kStateMask];
}

const PanelStateBlock* MarkupPanelButton::stateBlock(uint32_t index) const
{
    // An index out of range is rejected here, not masked as in stateStyle. The block always comes
    // from this class's own record, even while the look is borrowed.
    if (!mpStyle || !mbStyleEnabled || index >= ButtonStyleStates::kStateCount)
        return nullptr;
    return &Styles::of(mpStyle)->mData.mBlocks[index];
}

void MarkupPanelButton::refreshState()
{
    PanelButton::refreshState();
    const PanelStateBlock* block = currentStateBlock();
    if (!block)
        return;
    // A pushed value may replace the face's document; each entry checks
    // again.
    for (const auto& [name, text] : block->mValues) {
        if (!mpContentView || !mpContentView->document())
            return;
        mpContentView->setValue(name, &text, Kiv::RTTI::typeOf<Kiv::Base::String>());
    }
}

} // namespace Kiv::UI
