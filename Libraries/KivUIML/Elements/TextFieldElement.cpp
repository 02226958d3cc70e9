/*
 * Connects a markup text field to the TextField control in two separate flows. In the element
 * flow, declareMembers publishes the creator, member offsets and setters; setupLayoutItem then
 * copies the member values to a control, and a later setter call goes through one of the small
 * apply functions. In the style flow, registerStyle stores readStateStyles as a callback, which
 * finds the style element again from a 64-bit word and has readStateStyle fill one record per
 * visual state. The flows meet in the style name that setup gives the control. Both the state
 * names and the state records depend on the order of kStates.
 */
#include "KivUIML/Elements/TextFieldElement.h"

#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// The picture an icon text names; nothing when it names none.
void applyIcon(TextField& field, const Kiv::Base::String& text)
{
    // Both buffers have the size that resolveImageSource expects of its outputs. They are read
    // only after it returns true, so a text that names no picture leaves the field's present icon
    // in place.
    char atlas[kImageSourceFieldSize];
    char name[kImageSourceFieldSize];
    if (resolveImageSource(text.c_str(), atlas, name))
        field.setIcon(atlas, name);
}

// These adapters share one shape, a control and a const reference to the value, because setMember
// takes their addresses as template arguments. A changed parameter type must also be changed in
// the matching setMember line of declareMembers.
void applyPlaceholder(TextField& field, const Kiv::Base::WString& text) { field.setPlaceholder(text); }
void applyText(TextField& field, const Kiv::Base::WString& text) { field.setText(text); }
void applyMaximum(TextField& field, const int32_t& count) { field.setMaxCharacters(count); }
void applyEditable(TextField& field, const bool& on) { field.setEnabled(on); }
void applySecure(TextField& field, const bool& on) { field.setSecure(on); }
void applyError(TextField& field, const bool& on) { field.setError(on); }

// The position in this array is the state's index: stateName(4) gives "FOCUSED_ERROR". Reordering
// the names would pair them with other entries of mStates.
const char* const kStates[] = {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR",
                               "HOVER_ERROR"};
// Stops the build when a state is added on one side only; readStateStyles passes the control's
// count along with this array.
static_assert(std::size(kStates) == TextField::kStateNameCount);

} // namespace

const Kiv::RTTI::ITypeInfo* TextFieldElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TextFieldElement>(); }

const char* TextFieldElement::stateName(uint32_t index) const { return stateNameAt(kStates, index); }

void TextFieldElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    // The creator is tied to TextField, the type that setupLayoutItem and the setters expect to
    // find on the node.
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<TextField>);
    descriptor->addPropertyOfType(elementMemberOffset(&TextFieldElement::mTextUpdated), "mTextUpdated",
                                  &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&TextFieldElement::mTextEditStart), "mTextEditStart",
                                  &eventActionType);
    descriptor->addPropertyOfType(elementMemberOffset(&TextFieldElement::mTextEditEnd), "mTextEditEnd",
                                  &eventActionType);
    using WString = Kiv::Base::WString;
    // A settable member needs two registrations under the same name: the accessor that changes a
    // live control, and the offset through which the element's own field is reached.
    registerMemberAccessor(descriptor, "mPlaceholderText", &setMember<TextField, WString, &applyPlaceholder>);
    addMember<UIMLProperty<WString>>(descriptor, elementMemberOffset(&TextFieldElement::mPlaceholderText),
                                     "mPlaceholderText");
    registerMemberAccessor(descriptor, "mText", &setMember<TextField, WString, &applyText>);
    addMember<UIMLProperty<WString>>(descriptor, elementMemberOffset(&TextFieldElement::mText), "mText");
    registerMemberAccessor(descriptor, "mIcon", &setMember<TextField, Kiv::Base::String, &applyIcon>);
    addMember<UIMLProperty<Kiv::Base::String>>(descriptor, elementMemberOffset(&TextFieldElement::mIcon), "mIcon");
    registerMemberAccessor(descriptor, "mMaximumCharacters", &setMember<TextField, int32_t, &applyMaximum>);
    addMember<UIMLProperty<int32_t>>(descriptor, elementMemberOffset(&TextFieldElement::mMaximumCharacters),
                                     "mMaximumCharacters");
    registerMemberAccessor(descriptor, "mEditable", &setMember<TextField, bool, &applyEditable>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&TextFieldElement::mEditable), "mEditable");
    registerMemberAccessor(descriptor, "mSecure", &setMember<TextField, bool, &applySecure>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&TextFieldElement::mSecure), "mSecure");
    registerMemberAccessor(descriptor, "mError", &setMember<TextField, bool, &applyError>);
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&TextFieldElement::mError), "mError");
    // From here on the members have no accessor, so their values reach the control only through
    // setupLayoutItem.
    addMember<UIMLProperty<bool>>(descriptor, elementMemberOffset(&TextFieldElement::mShadow), "mShadow");
    addMember<UIMLProperty<Kiv::Base::Color>>(descriptor, elementMemberOffset(&TextFieldElement::mTextColor),
                                              "mTextColor");
    addMember<UIMLProperty<Kiv::Base::Color>>(descriptor, elementMemberOffset(&TextFieldElement::mShadowColor),
                                              "mShadowColor");
}

void TextFieldElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    // Runs before the type check, so a node that is not a TextField still gets the image element's
    // setup and skips only what follows.
    ImageElement::setupLayoutItem(view, node);
    auto* field = dynamic_cast<TextField*>(node);
    if (!field)
        return;
    const Kiv::Base::String style = effectiveValue(mStyle, view, R::typeOf<Kiv::Base::String>());
    if (!style.empty())
        field->setStyleName(style.c_str());

    // These five are sent even when markup is silent, so the defaults in the class apply: a field
    // without "mEditable" is enabled, and one without "mError" has its error look switched off.
    field->setEnabled(effectiveValue(mEditable, view, R::typeOf<bool>()));
    field->setPlaceholder(effectiveValue(mPlaceholderText, view, R::typeOf<Kiv::Base::WString>()));
    field->setText(effectiveValue(mText, view, R::typeOf<Kiv::Base::WString>()));
    field->setSecure(effectiveValue(mSecure, view, R::typeOf<bool>()));
    field->setError(effectiveValue(mError, view, R::typeOf<bool>()));

    // The 0 is only storage for the result. Without a given value the setter is not called, so the
    // member's default of 0 never reaches the control as a limit.
    int32_t count = 0;
    if (givenValue(mMaximumCharacters, view, R::typeOf<int32_t>(), count))
        field->setMaxCharacters(count);
    bool on = false;
    if (givenValue(mShadow, view, R::typeOf<bool>(), on))
        field->setShadow(on);
    // One variable serves both colours. It may still hold the text colour when the shadow colour
    // is looked up, which is why setShadowColor must stay behind its own givenValue test.
    Kiv::Base::Color color{0xff000000u};
    if (givenValue(mTextColor, view, R::typeOf<Kiv::Base::Color>(), color))
        field->setTextColor(color.mValue);
    if (givenValue(mShadowColor, view, R::typeOf<Kiv::Base::Color>(), color))
        field->setShadowColor(color.mValue);
    Kiv::Base::String icon;
    if (givenValue(mIcon, view, R::typeOf<Kiv::Base::String>(), icon))
        applyIcon(*field, icon);

    // Bound after the initial text is set, so the setText above runs before this call has attached
    // any of the three actions.
    EventAction::bind(this, field, view, EVENT_TEXT_UPDATED, &mTextUpdated);
    EventAction::bind(this, field, view, EVENT_TEXT_BEGIN, &mTextEditStart);
    EventAction::bind(this, field, view, EVENT_TEXT_ENDED, &mTextEditEnd);
}

bool TextFieldElement::registerStyle(void* theme, BaseElement* style)
{
    // Only the callback is handed over here; the state values are read later, through
    // readStateStyles.
    return registerMarkupStyle(TextField::styles(), theme, style, &readStateStyles);
}

void TextFieldElement::unregisterStyle(void* theme, const char* key)
{
    unregisterMarkupStyle(TextField::styles(), theme, key);
}

void TextFieldElement::readStateStyles(Control& control, uint64_t styleWord)
{
    // The word stands for the style element given at registration. Without that element or a style
    // on the control there is nothing to read from or write to, and the records stay as they are.
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    TextFieldStyle& record = TextField::Styles::of(control.mpStyle)->mData;
    readStyleStates<TextFieldStateStyle>(control, *style, kStates, TextField::kStateNameCount, record.mStates,
                                         &readStateStyle);
}

void TextFieldElement::readStateStyle(Control& control, const StyleElement& style, const char* state,
                                      TextFieldStateStyle& record, const char* prefix)
{
    // A null prefix counts as an empty one. With the prefix "Big" the key "Min" becomes "BigMin";
    // without a prefix it stays "Min".
    const std::string base = prefix ? prefix : "";
    // Returns a temporary string, so each c_str() below is valid only until the end of its own
    // statement and must not be kept.
    auto key = [&](const char* name) { return base + name; };
    const Theme* theme = control.mpStyle ? control.mpStyle->mpTheme : nullptr;
    readImageAssetStyle(theme, style, state, record.mAsset, base.c_str());
    readImageStyle(style, state, record.mAsset, base.c_str());
    readStyleSize(style, state, key("Min").c_str(), record.mMinWidth, record.mMinHeight);
    // The markup word and the field differ here: "Hint" fills the fixed size, not a minimum.
    readStyleSize(style, state, key("Hint").c_str(), record.mFixedWidth, record.mFixedHeight);
    // The markup speaks of margins while the record calls them padding. "Margins" has a field of
    // its own beside the four sides, so reading it does not overwrite them.
    const std::pair<const char*, uint32_t*> lengths[] = {
        {"Margins", &record.mPadding},           {"MarginLeft", &record.mPaddingLeft},
        {"MarginRight", &record.mPaddingRight},  {"MarginTop", &record.mPaddingTop},
        {"MarginBottom", &record.mPaddingBottom},
    };
    for (const auto& [name, field] : lengths)
        readStyleValue(style, state, key(name).c_str(), R::typeOf<unsigned int>(), field);
    // The gap is read as unsigned but stored signed, so it is capped first: 24 stays 24, while
    // 0x80000000 becomes 0x7fffffff instead of turning negative.
    uint32_t gap = 0;
    if (readStyleValue(style, state, key("IconGap").c_str(), R::typeOf<unsigned int>(), &gap))
        record.mSpacing = int32_t(gap > 0x7fffffffu ? 0x7fffffffu : gap);
    // Same two readers as for the background, now with "Icon" added to the prefix and the icon's
    // own asset as target.
    readImageAssetStyle(theme, style, state, record.mIconAsset, key("Icon").c_str());
    readImageStyle(style, state, record.mIconAsset, key("Icon").c_str());
    const Kiv::Base::String& textStyle = findStyleValue(style, state, key("TextStyle").c_str());
    if (!textStyle.empty())
        record.mInputStyle = textStyle;
}

} // namespace Kiv::UI
