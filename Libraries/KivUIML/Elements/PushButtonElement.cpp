#include "KivUIML/Elements/PushButtonElement.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/StateElement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Kiv::UI {

PushButtonElement::~PushButtonElement()
{
    delete mLabel;
    mLabel = nullptr;
    delete mIcon;
    mIcon = nullptr;
}

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The holder descriptors are built by the markup's type registration, so
// they are found by name.
template <const char* Name>
const R::ITypeInfo* namedType(uint64_t)
{
    return markupTypeNamed(Name);
}
constexpr char kEventAction[] = "Kiv::UI::EventAction";
constexpr char kBoolHolder[] = "Kiv::UI::UIMLProperty<bool>";
constexpr char kWStringHolder[] = "Kiv::UI::UIMLProperty<Kiv::Base::WString>";
constexpr char kLabelPointer[] = "Kiv::UI::LabelElement*";
constexpr char kImagePointer[] = "Kiv::UI::ImageElement*";
constexpr char kBool[] = "bool";
constexpr char kWString[] = "Kiv::Base::WString";

PushButton* buttonOf(C::LayoutItem* item) { return item ? dynamic_cast<PushButton*>(item->getNode()) : nullptr; }

// A pushed value converted into the member's type drives one operation of
// the button; a value that does not convert, or an item that is no push
// button, changes nothing and answers false.
template <class T, const char* Type, void (*Apply)(PushButton&, const T&)>
bool pushMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value, uint32_t key)
{
    PushButton* button = buttonOf(item);
    const R::ITypeInfo* target = markupTypeNamed(Type);
    T converted{};
    if (!button || !target || !value || !assignPropertyValue(valueType, value, target, &converted, key))
        return false;
    Apply(*button, converted);
    return true;
}

// The source as the button's icon, untinted; false, changing nothing, when
// it does not resolve.
bool setIconFrom(PushButton& button, const Kiv::Base::String& source)
{
    char atlas[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    if (source.empty() || !resolveImageSource(source.c_str(), atlas, name))
        return false;
    button.setIcon(atlas, name, 0xffffffffu);
    return true;
}

void applyEnabled(PushButton& button, const bool& on) { button.setEnabled(on); }
void applyText(PushButton& button, const Kiv::Base::WString& text) { button.setText(text); }

} // namespace

void PushButtonElement::declareMembers(R::TypeDescriptor* d)
{
    using E = PushButtonElement;
    registerLayoutItemCreator(d, &addChildLayoutItem<PushButton>);
    d->addPropertyOfType(elementMemberOffset(&E::mClicked), "mClicked", &namedType<kEventAction>);
    d->addPropertyOfType(elementMemberOffset(&E::mEnabled), "mEnabled", &namedType<kBoolHolder>);
    d->addPropertyOfType(elementMemberOffset(&E::mLabel), "mLabel", &namedType<kLabelPointer>);
    d->addPropertyOfType(elementMemberOffset(&E::mText), "mText", &namedType<kWStringHolder>);
    d->addPropertyOfType(elementMemberOffset(&E::mWordWrap), "mWordWrap", &namedType<kBoolHolder>);
    d->addPropertyOfType(elementMemberOffset(&E::mIcon), "mIcon", &namedType<kImagePointer>);
    registerMemberAccessor(d, "mEnabled", &pushMember<bool, kBool, &applyEnabled>);
    registerMemberAccessor(d, "mText", &pushMember<Kiv::Base::WString, kWString, &applyText>);
}

void PushButtonElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    ImageElement::setupLayoutItem(view, node);
    auto* button = dynamic_cast<PushButton*>(node);
    if (!button)
        return;
    const R::ITypeInfo* boolType = markupTypeNamed(kBool);
    button->setWordWrap(effectiveValue(mWordWrap, view, boolType));
    button->setEnabled(effectiveValue(mEnabled, view, boolType));
    static_cast<C::Node*>(button)->setFlag(C::kNodeHittable, true);
    const uint32_t margins = hitMarginWord(effectiveValue(mHitMargins, view, vector4ValueType()));
    for (int side = 0; side < 4; ++side)
        button->mHitMargins[side] = uint8_t(margins >> (8 * side));
    if (isSetInMarkup(mText)) {
        button->setText(effectiveValue(mText, view, markupTypeNamed(kWString)));
        setNodeVisible(&button->mCaption, true);
    }
    if (mLabel) {
        mLabel->setupLayoutItem(view, &button->mCaption);
        setNodeVisible(&button->mCaption, true);
    }
    // The picture's own source also names the icon; one that does not
    // resolve hides it.
    if (!setIconFrom(*button, effectiveValue(mSource, view, R::typeOf<Kiv::Base::String>())))
        setNodeVisible(&button->mIcon, false);
    if (mIcon) {
        mIcon->setupLayoutItem(view, &button->mIcon);
        setNodeVisible(&button->mIcon, true);
        // Its source replaces the picture and tint its apply gave the icon.
        setIconFrom(*button, effectiveValue(mIcon->mSource, view, R::typeOf<Kiv::Base::String>()));
    }
    EventAction::bind(this, button, view, EVENT_COMMAND_CLICK, &mClicked);
}

C::LayoutItem* PushButtonElement::addChildItem(ViewController* view, C::LayoutItem* item, C::LayoutNode* child,
                                               BaseElement* childElement)
{
    PushButton* button = buttonOf(item);
    C::LayoutStacked* content = button ? button->mpContentLayout : nullptr;
    if (!content || !child)
        return nullptr;
    const ChildItemPlacement placement = childItemPlacement(childElement, view);
    content->addNode(child, placement.mAlignment, placement.mLeft, placement.mTop, placement.mRight,
                     placement.mBottom, false, false);
    C::LayoutItem* added = child->mOwnerItem.mpItem;
    if (added)
        added->setItemFlag(C::kItemAffectsParentSize, placement.mbAffectsParentSize);
    return added;
}

bool PushButtonElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                     BaseElement* layoutElement)
{
    PushButton* button = buttonOf(item);
    C::LayoutStacked* content = button ? button->mpContentLayout : nullptr;
    if (!content || !layout)
        return false;
    const ChildItemPlacement placement = childItemPlacement(layoutElement, view);
    content->addLayout(layout, placement.mAlignment, placement.mLeft, placement.mTop, placement.mRight,
                       placement.mBottom, false, false);
    layout->setItemFlag(C::kItemAffectsParentSize, placement.mbAffectsParentSize);
    return true;
}

const Kiv::RTTI::ITypeInfo* PushButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PushButtonElement>(); }

const char* PushButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

namespace {

// A pair written as markup writes a vector; false, leaving it, when the
// text does not read.
bool readPair(const Kiv::Base::String* text, Kiv::Math::Vector2& pair)
{
    const Kiv::RTTI::ITypeInfo* pairType = markupTypeNamed("Kiv::Math::Vector2");
    return text && pairType && assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, pairType, &pair);
}

// A "width,height" pair of whole numbers 0 or more into two limits (larger
// ones stop at the int range); a text that does not read leaves them, and so
// does one with a negative or non-finite component, which is also logged
// under its key.
void readSizePair(const char* key, const Kiv::Base::String* text, uint32_t& width, uint32_t& height)
{
    Kiv::Math::Vector2 size{float(width), float(height)};
    if (!readPair(text, size))
        return;
    if (!(size.x >= 0.0f) || !(size.y >= 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        uimlLog(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                "PushButton style \"%s\": \"%s\" is no width and height of 0 or more; the value is kept", key,
                text->c_str());
        return;
    }
    width = uint32_t(truncateComponent(size.x));
    height = uint32_t(truncateComponent(size.y));
}

// A pair of finite numbers into a vector; a text that does not read leaves
// it, and so does one with a non-finite component, which is also logged
// under its key.
void readFinitePair(const char* key, const Kiv::Base::String* text, Kiv::Math::Vector2& field)
{
    Kiv::Math::Vector2 pair = field;
    if (!readPair(text, pair))
        return;
    if (!std::isfinite(pair.x) || !std::isfinite(pair.y)) {
        uimlLog(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                "PushButton style \"%s\": \"%s\" is not a finite pair; the value is kept", key, text->c_str());
        return;
    }
    field = pair;
}

void readBounce(const Kiv::Base::String* text, ButtonStyle::Callback& callback, ButtonStyle::Callback bounce)
{
    // Only a true text installs the bounce; false leaves what a parent style
    // gave.
    bool on = false;
    if (text && assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, Kiv::RTTI::typeOf<bool>(), &on) && on)
        callback = bounce;
}

} // namespace

bool PushButtonElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(PushButton::styles(), theme, style, &readStateStyles);
}

void PushButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(PushButton::styles(), theme, key);
}

void PushButtonElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    PushButtonStyleStates& states = PushButton::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    readStyleStates<PushButtonStyle>(control, *style, kStates, 4, states.mStates, &readPushButtonStateStyle);
}

void PushButtonElement::readPushButtonStateStyle(Control& control, const StyleElement& style, const char* stateName,
                                                 PushButtonStyle& entry, const char* prefix)
{
    const std::string base = prefix ? prefix : "";
    const char* state = stateName ? stateName : "";
    // An empty value counts as missing.
    auto value = [&](const char* key) -> const Kiv::Base::String* {
        const Kiv::Base::String& found = findStyleValue(style, state, (base + key).c_str());
        return found.empty() ? nullptr : &found;
    };
    auto read = [&](const char* key, const Kiv::RTTI::ITypeInfo* type, void* field) {
        readStyleValue(style, state, (base + key).c_str(), type, field);
    };
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    // The picture ("RenderMode", "Source", then the sizing keys), the
    // caption, then "ImageRenderMode" and "ImageSource", which replace what
    // "Source" gave.
    readImageAssetStyle(theme, style, state, entry.mAsset, base.c_str());
    readImageStyle(style, state, entry.mAsset, base.c_str());
    readLabelStyle(theme, style, state, entry.mLabel, (base + "Label").c_str());
    readImageAssetStyle(theme, style, state, entry.mAsset, (base + "Image").c_str());

    read("UseContentHint", Kiv::RTTI::typeOf<bool>(), &entry.mUseContentHint);
    readSizePair((base + "Min").c_str(), value("Min"), entry.mMinWidth, entry.mMinHeight);
    readSizePair((base + "Max").c_str(), value("Max"), entry.mMaxWidth, entry.mMaxHeight);
    const std::pair<const char*, uint32_t*> counts[] = {
        {"Padding", &entry.mPadding},           {"PaddingLeft", &entry.mPaddingLeft},
        {"PaddingRight", &entry.mPaddingRight}, {"PaddingTop", &entry.mPaddingTop},
        {"PaddingBottom", &entry.mPaddingBottom}, {"HitMarginLeft", &entry.mHitMarginLeft},
        {"HitMarginTop", &entry.mHitMarginTop}, {"HitMarginRight", &entry.mHitMarginRight},
        {"HitMarginBottom", &entry.mHitMarginBottom}};
    for (const auto& [key, field] : counts)
        read(key, Kiv::RTTI::typeOf<unsigned int>(), field);
    readSizePair((base + "IconMin").c_str(), value("IconMin"), entry.mIconMinWidth, entry.mIconMinHeight);
    readSizePair((base + "IconMax").c_str(), value("IconMax"), entry.mIconMaxWidth, entry.mIconMaxHeight);
    read("IconPos", Kiv::RTTI::typeOf<PushButtonStyle::IconPosition>(), &entry.mIconPosition);
    readFinitePair((base + "IconScale").c_str(), value("IconScale"), entry.mIconScale);
    readFinitePair((base + "IconAnchor").c_str(), value("IconAnchor"), entry.mIconAnchor);
    read("IconGap", Kiv::RTTI::typeOf<unsigned int>(), &entry.mIconGap);
    readImageAssetStyle(theme, style, state, entry.mIcon, (base + "Icon").c_str());
    readImageStyle(style, state, entry.mIcon, (base + "Icon").c_str());

    // A sound names a theme alias or is a path itself.
    const std::pair<const char*, std::string*> sounds[] = {{"SoundOnDown", &entry.mSoundOnDown},
                                                           {"SoundOnUp", &entry.mSoundOnUp},
                                                           {"SoundOnTrigger", &entry.mSoundOnTrigger}};
    for (const auto& [key, field] : sounds) {
        if (const Kiv::Base::String* text = value(key)) {
            const char* alias = theme ? theme->resource(text->c_str()) : nullptr;
            *field = alias ? alias : *text;
        }
    }
    readBounce(value("TriggeredBounce"), entry.mpPressed, &pressBounce);
    readBounce(value("ReleasedBounce"), entry.mpReleased, &releaseBounce);
}

} // namespace Kiv::UI

