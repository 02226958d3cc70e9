/*
 * Builds an ImageButton from markup and reads markup styles for it. Setup runs on the button node
 * made by the registered creator: style name and enabled state first, then the optional image and
 * label parts, then the click action. Styles take a separate, static path: registerStyle hands
 * readStateStyles to the style table, and that fills one ImageButtonStyle record per state through
 * readStateStyle. The two paths meet in the style name the button is given.
 */
#include "KivUIML/Elements/ImageButtonElement.h"

#include "KivUI/Controls/ImageButton.h"
#include "KivBase/Math/Size.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Events/UIEventIds.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The button changes only after the value has converted to a bool; an item that holds no
// ImageButton, a null value or type, or a failed conversion gives false.
bool setEnabledMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    auto* button = item ? dynamic_cast<ImageButton*>(item->getNode()) : nullptr;
    bool on = false;
    if (!button || !value || !type || !assignPropertyValue(type, value, R::typeOf<bool>(), &on, key))
        return false;
    button->setEnabled(on);
    return true;
}


} // namespace

ImageButtonElement::~ImageButtonElement()
{
    // The element owns its three part elements; a part not given in markup is null, and deleting
    // null does nothing.
    delete mpMainImage;
    delete mpOverlayImage;
    delete mpOverlayLabel;
}

// Its scene object is an ImageButton, made by its layout-item creator.
void ImageButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::ImageButton>);
    descriptor->addPropertyOfType(elementMemberOffset(&ImageButtonElement::mClicked), "mClicked", &eventActionType);
    registerMemberAccessor(descriptor, "mEnabled", &setEnabledMember);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&ImageButtonElement::mEnabled), "mEnabled");
    // The markup names leave out the p of the pointer fields, so documents write mMainImage for
    // mpMainImage.
    addMember<ImageElement*>(descriptor, elementMemberOffset(&ImageButtonElement::mpMainImage), "mMainImage");
    addMember<ImageElement*>(descriptor, elementMemberOffset(&ImageButtonElement::mpOverlayImage), "mOverlayImage");
    addMember<LabelElement*>(descriptor, elementMemberOffset(&ImageButtonElement::mpOverlayLabel), "mOverlayLabel");
}

void ImageButtonElement::setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* button = dynamic_cast<ImageButton*>(node);
    if (!button)
        return;
    // An empty style name is not passed on, so the button keeps the one it has.
    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    if (!style.empty())
        button->setStyleName(style.c_str());
    button->setEnabled(effectiveBool(mEnabled, view));
    // The parts are nodes inside the button itself, so each part element only runs its setup on
    // the matching node and makes no item.
    if (mpMainImage)
        mpMainImage->setupLayoutItem(view, &button->mMainImage);
    if (mpOverlayImage)
        mpOverlayImage->setupLayoutItem(view, &button->mOverlayImage);
    if (mpOverlayLabel)
        mpOverlayLabel->setupLayoutItem(view, &button->mOverlayLabel);
    EventAction::bind(this, button, view, EVENT_COMMAND_CLICK, &mClicked);
}

const Kiv::RTTI::ITypeInfo* ImageButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::ImageButtonElement>(); }

const char* ImageButtonElement::stateName(uint32_t index) const
{
    // These names and their order must match kStates in readStateStyles.
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

namespace {

// The size descriptor comes with the markup's type registration.
const Kiv::RTTI::ITypeInfo* sizeType()
{
    static const Kiv::RTTI::ITypeInfo* sType = nullptr;
    // Only a found descriptor is kept: a call before the type registration returns null and the
    // next call looks again.
    if (!sType)
        sType = Kiv::RTTI::findDescriptorByName("Kiv::Base::Size");
    return sType;
}

// Clamps to 0 to 65535 and drops fractions: -3 gives 0, 12.7 gives 12, 70000 gives 65535.
uint32_t sizeLength(float value) { return value <= 0.0f ? 0u : value >= 65535.0f ? 65535u : uint32_t(value); }

bool readSize(const Kiv::Base::String& text, uint32_t& width, uint32_t& height)
{
    Kiv::Base::Size size;
    // On failure the outputs stay untouched, so a style record keeps the sizes it had.
    if (!sizeType() || !assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), &text, sizeType(), &size))
        return false;
    width = sizeLength(size.mWidth);
    height = sizeLength(size.mHeight);
    return true;
}

} // namespace

bool ImageButtonElement::registerStyle(void* theme, BaseElement* style)
{
    return registerMarkupStyle(ImageButton::styles(), theme, style, &readStateStyles);
}

void ImageButtonElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(ImageButton::styles(), theme, key);
}

void ImageButtonElement::readStateStyles(Control& control, uint64_t styleWord)
{
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    ImageButtonStyleStates& states = ImageButton::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    readStyleStates<ImageButtonStyle>(control, *style, kStates, 4, states.mStates, &readStateStyle);
}

void ImageButtonElement::readStateStyle(Control& control, const StyleElement& style, const char* state,
                                        ImageButtonStyle& record, const char* prefix)
{
    // The prefix goes before each key: with "Big", Min is looked up as BigMin and the main image
    // is read with BigMain; null means no prefix.
    const std::string base = prefix ? prefix : "";
    // An empty text counts as not given; the fields read through this helper then keep their
    // earlier values.
    auto value = [&](const char* key) -> const Kiv::Base::String* {
        const Kiv::Base::String& found = findStyleValue(style, state, (base + key).c_str());
        return found.empty() ? nullptr : &found;
    };
    if (const Kiv::Base::String* min = value("Min"))
        readSize(*min, record.mMinWidth, record.mMinHeight);
    if (const Kiv::Base::String* max = value("Max"))
        readSize(*max, record.mMaxWidth, record.mMaxHeight);
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    const std::pair<const char*, std::string*> sounds[] = {
        {"SoundOnDown", &record.mSoundOnDown}, {"SoundOnUp", &record.mSoundOnUp}, {"SoundOnTrigger", &record.mSoundOnTrigger}};
    for (const auto& [key, field] : sounds) {
        const Kiv::Base::String* text = value(key);
        if (!text)
            continue;
        // The text is tried as a theme resource name first; without a theme or a match it is taken
        // as the sound itself.
        const char* alias = theme ? theme->resource(text->c_str()) : nullptr;
        *field = alias ? alias : *text;
    }
    const std::pair<const char*, std::pair<ButtonStyle::Callback*, ButtonStyle::Callback>> bounces[] = {
        {"TriggeredBounce", {&record.mpPressed, &pressBounce}}, {"ReleasedBounce", {&record.mpReleased, &releaseBounce}}};
    for (const auto& [key, target] : bounces) {
        const Kiv::Base::String* text = value(key);
        bool on = false;
        // Three outcomes: true installs the callback, false clears it, and a missing or unreadable
        // text leaves the record's callback alone.
        if (text && assignPropertyValue(Kiv::RTTI::typeOf<Kiv::Base::String>(), text, Kiv::RTTI::typeOf<bool>(), &on))
            *target.first = on ? target.second : nullptr;
    }
    readImageStyle(style, state, record.mMainAsset, (base + "Main").c_str());
    readImageStyle(style, state, record.mOverlayAsset, (base + "Overlay").c_str());
    readLabelStyle(theme, style, state, record.mCaption, (base + "Label").c_str());
}

} // namespace Kiv::UI

