/*
 * Carries label markup into a label control by two paths and lets a theme's markup styles fill
 * label style records. At setup, setupLayoutItem resolves the members for one view and pushes them
 * into the control in a fixed order. At run time a single value arrives through the setter that
 * declareMembers registered under the member's name, is converted to the member's type and drives
 * one operation of the label. Styles take their own route: registerStyle hands over a reader,
 * which later fills the state records of the style that a control points at.
 */
#include "KivUIML/Elements/LabelElement.h"

#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupStyleTables.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"

#include <string>
#include <utility>

namespace Kiv::UI {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

namespace {

// The value and holder descriptors are built by the markup's type
// registration, so they are found by name.
enum MarkupType : uint32_t {
    // The first six are value types, used to convert and resolve values; the next six are the
    // UIMLProperty holders of the same types in the same order, used to declare fields. The
    // numbers index kMarkupTypeNames, so both lists have to change together.
    kBool,
    kColor,
    kString,
    kWString,
    kTextAlignment,
    kCellAlignment,
    kBoolHolder,
    kColorHolder,
    kStringHolder,
    kWStringHolder,
    kTextAlignmentHolder,
    kCellAlignmentHolder,
    kMarkupTypeCount,
};

// Indexed by MarkupType. A surplus name fails to compile, but a missing one leaves a null pointer
// at the end, and two swapped names compile without a word.
const char* const kMarkupTypeNames[kMarkupTypeCount] = {
    "bool",
    "Kiv::Base::Color",
    "Kiv::Base::String",
    "Kiv::Base::WString",
    "Kiv::Composite::TextLayout::Alignment",
    "Kiv::Composite::Alignment",
    "Kiv::UI::UIMLProperty<bool>",
    "Kiv::UI::UIMLProperty<Kiv::Base::Color>",
    "Kiv::UI::UIMLProperty<Kiv::Base::String>",
    "Kiv::UI::UIMLProperty<Kiv::Base::WString>",
    "Kiv::UI::UIMLProperty<Kiv::Composite::TextLayout::Alignment>",
    "Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>",
};

const R::ITypeInfo* markupType(MarkupType type) { return markupTypeNamed(kMarkupTypeNames[type]); }

// The type sits in the template argument because the descriptor takes a plain function pointer.
// The lookup by name therefore happens when the getter is called, not while the members are being
// declared; the integer argument is ignored.
template <MarkupType Type>
const R::ITypeInfo* memberType(uint64_t)
{
    return markupType(Type);
}

// The member's effective value for this instantiation.
template <class T>
T valueOf(const UIMLProperty<T>& holder, const ViewController* view, MarkupType type)
{
    // T and type are not checked against each other by the compiler: the caller has to pass the
    // value entry that matches T, such as kBool for bool, and not the holder entry.
    return effectiveValue(holder, view, markupType(type));
}

// Null for a null item, for an item without a node and for a node that is no label, as
// dynamic_cast passes a null pointer through.
Label* labelOf(C::LayoutItem* item) { return item ? dynamic_cast<Label*>(item->getNode()) : nullptr; }

// Converts a pushed value into the member's type; false leaves out unchanged.
template <class T>
bool convertPushed(const R::ITypeInfo* valueType, const void* value, MarkupType type, uint32_t converterKey, T& out)
{
    const R::ITypeInfo* target = markupType(type);
    // The conversion writes into a copy, so a conversion that fails halfway cannot leave a
    // half-written value in out.
    T converted = out;
    if (!target || !value || !assignPropertyValue(valueType, value, target, &converted, converterKey))
        return false;
    out = converted;
    return true;
}

// One setter per member: the value converted to the member's type drives
// one operation of the label; a value that does not convert (or a target
// that is no label) changes nothing and answers false.
template <class T, MarkupType Type, void (*Apply)(Label&, const T&)>
bool pushMember(BaseElement*, C::LayoutItem* item, const R::ITypeInfo* valueType, const void* value, uint32_t key)
{
    // Apply is a template argument, so each member gets a function of its own with the one
    // signature that registerMemberAccessor is given. T, Type and Apply have to name the same
    // value type.
    Label* label = labelOf(item);
    T converted{};
    if (!label || !convertPushed(valueType, value, Type, key, converted))
        return false;
    Apply(*label, converted);
    return true;
}

void applyEnabled(Label& label, const bool& on) { label.setEnabled(on); }
void applyTextColor(Label& label, const Kiv::Base::Color& colour) { label.setTextColor(colour.mValue); }
void applyText(Label& label, const Kiv::Base::WString& text) { label.setText(text, true); }
// The pushed text is a path; names are looked up only at apply.
void applyFont(Label& label, const Kiv::Base::String& path) { label.setFont(path.c_str(), label.mTextNode.mColor); }
void applyWrappingAlignment(Label& label, const C::TextLayout::Alignment& alignment)
{
    label.setWrappingAlignment(alignment);
}
void applyCellAlignment(Label& label, const C::Alignment& alignment) { label.setCellAlignment(alignment); }
void applyFakeOutline(Label& label, const bool& on) { label.setFakeOutline(on); }
void applyWordWrap(Label& label, const bool& on) { label.setWordWrap(on); }
void applyShadow(Label& label, const bool& on) { label.setShadow(on); }
void applyShadowColor(Label& label, const Kiv::Base::Color& colour) { label.setShadowColor(colour.mValue); }

// The field's offset and T both come from the member pointer; the type getter is chosen by hand
// and has to be the holder entry for T, for instance kBoolHolder for a UIMLProperty<bool>.
template <class T>
void declareMember(R::TypeDescriptor* descriptor, UIMLProperty<T> LabelElement::*field, const char* name,
                   R::PropertyAccessor::TypeGetter type)
{
    descriptor->addPropertyOfType(elementMemberOffset(field), name, type);
}

} // namespace

// The creator first, then the members in markup order; then the setters
// of the first ten.
void LabelElement::declareMembers(R::TypeDescriptor* d)
{
    registerLayoutItemCreator(d, &addChildLayoutItem<Label>);
    declareMember(d, &LabelElement::mEnabled, "mEnabled", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mTextColor, "mTextColor", &memberType<kColorHolder>);
    declareMember(d, &LabelElement::mText, "mText", &memberType<kWStringHolder>);
    declareMember(d, &LabelElement::mFont, "mFont", &memberType<kStringHolder>);
    declareMember(d, &LabelElement::mWrappingAlignment, "mWrappingAlignment", &memberType<kTextAlignmentHolder>);
    declareMember(d, &LabelElement::mTextCellAlignment, "mTextCellAlignment", &memberType<kCellAlignmentHolder>);
    declareMember(d, &LabelElement::mFakeOutline, "mFakeOutline", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mWordWrap, "mWordWrap", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mShadow, "mShadow", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mShadowColor, "mShadowColor", &memberType<kColorHolder>);
    declareMember(d, &LabelElement::mScaleToFit, "mScaleToFit", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mScaleToFitWidth, "mScaleToFitWidth", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mScaleToFitHeight, "mScaleToFitHeight", &memberType<kBoolHolder>);
    declareMember(d, &LabelElement::mScaleToFitArea, "mScaleToFitArea", &memberType<kBoolHolder>);
    // The setters name value entries such as kBool, where the declarations above name holders: a
    // push delivers a bare value for the control and does not write the element's field.
    registerMemberAccessor(d, "mEnabled", &pushMember<bool, kBool, &applyEnabled>);
    registerMemberAccessor(d, "mTextColor", &pushMember<Kiv::Base::Color, kColor, &applyTextColor>);
    registerMemberAccessor(d, "mText", &pushMember<Kiv::Base::WString, kWString, &applyText>);
    registerMemberAccessor(d, "mFont", &pushMember<Kiv::Base::String, kString, &applyFont>);
    registerMemberAccessor(d, "mWrappingAlignment",
                           &pushMember<C::TextLayout::Alignment, kTextAlignment, &applyWrappingAlignment>);
    registerMemberAccessor(d, "mTextCellAlignment", &pushMember<C::Alignment, kCellAlignment, &applyCellAlignment>);
    registerMemberAccessor(d, "mFakeOutline", &pushMember<bool, kBool, &applyFakeOutline>);
    registerMemberAccessor(d, "mWordWrap", &pushMember<bool, kBool, &applyWordWrap>);
    registerMemberAccessor(d, "mShadow", &pushMember<bool, kBool, &applyShadow>);
    registerMemberAccessor(d, "mShadowColor", &pushMember<Kiv::Base::Color, kColor, &applyShadowColor>);
}

namespace {

// A font value with a scheme is a path; any other names a resource of the
// theme of the label's style (none without a style, or without an entry).
Kiv::Base::String fontPath(const Label& label, const Kiv::Base::String& value)
{
    return resolveFontPath(label.mpStyle ? label.mpStyle->mpTheme : nullptr, value);
}

} // namespace

const R::ITypeInfo* LabelElement::getTypeInfo() const { return R::typeOf<LabelElement>(); }

const R::PropertyAccessor* LabelElement::getContentProperty() const
{
    // getTypeInfo is virtual, so a derived element that overrides it is searched by its own type.
    // The name has to stay equal to the one given in declareMembers.
    const R::ITypeInfo* type = getTypeInfo();
    return type ? type->findProperty("mText") : nullptr;
}

C::Tintable* LabelElement::getTintTarget(C::Node* node) const
{
    // The base class casts the node itself to Tintable; here the tint has to land on the text node
    // inside the label. The pointer belongs to the label and must not outlive it.
    auto* label = dynamic_cast<Label*>(node);
    return label ? &label->mTextNode : nullptr;
}

const char* LabelElement::stateName(uint32_t index) const
{
    // The index order is that of the state records filled in readStateStyles: 0 is "ENABLED", 1 is
    // "DISABLED".
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    return stateNameAt(kStates, index);
}

void LabelElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* label = dynamic_cast<Label*>(node);
    if (!label)
        return;

    label->setEnabled(valueOf(mEnabled, view, kBool));
    if (isSetInMarkup(mFont)) {
        // A font name is looked up through the style the label has at this point; the setStyleName
        // call of this method comes further down. An empty path, as from a name that did not
        // resolve, keeps the label's present font.
        const Kiv::Base::String path = fontPath(*label, valueOf(mFont, view, kString));
        if (!path.empty())
            label->setFont(path.c_str(), valueOf(mTextColor, view, kColor).mValue);
    }
    label->setText(valueOf(mText, view, kWString), true);
    // From here on, members not given in markup are skipped instead of pushed with their defaults,
    // so what the control already holds stays.
    if (isSetInMarkup(mWordWrap))
        label->setWordWrap(valueOf(mWordWrap, view, kBool));
    if (isSetInMarkup(mWrappingAlignment))
        label->setWrappingAlignment(valueOf(mWrappingAlignment, view, kTextAlignment));
    // Kept for the scale-to-fit calls below, which take an alignment. Without one in markup they
    // get ALIGN_CENTER, while the label's own cell alignment is not touched here.
    uint32_t cellAlignment = C::ALIGN_CENTER;
    if (isSetInMarkup(mTextCellAlignment)) {
        cellAlignment = valueOf(mTextCellAlignment, view, kCellAlignment);
        label->setCellAlignment(cellAlignment);
    }
    if (isSetInMarkup(mShadow))
        label->setShadow(valueOf(mShadow, view, kBool));
    if (isSetInMarkup(mShadowColor))
        label->setShadowColor(valueOf(mShadowColor, view, kColor).mValue);
    const Kiv::Base::String style = valueOf(mStyle, view, kString);
    if (!style.empty())
        label->setStyleName(style.c_str());

    // The fit switches not given read what the label does already; the
    // last mode set wins.
    const auto fitSwitch = [&](const UIMLProperty<bool>& member, uint32_t mode) {
        // A label already in kScaleFitHeight, with no fit member in markup, gets height true, and
        // its mode is set again with the alignment chosen above.
        return isSetInMarkup(member) ? valueOf(member, view, kBool) : label->mScaleMode == mode;
    };
    const bool fit = isSetInMarkup(mScaleToFit) && valueOf(mScaleToFit, view, kBool);
    // The three switches are read before the first mode is set; read later, they would compare
    // against the mode that a call below had just written.
    const bool width = fitSwitch(mScaleToFitWidth, Label::kScaleFitWidth);
    const bool height = fitSwitch(mScaleToFitHeight, Label::kScaleFitHeight);
    const bool area = fitSwitch(mScaleToFitArea, Label::kScaleFitArea);
    const bool wraps = isSetInMarkup(mWordWrap) ? valueOf(mWordWrap, view, kBool) : label->isWordWrap();
    if (area)
        label->setScaleToFitArea(cellAlignment);
    // The general switch picks one direction by word wrap: mScaleToFit with wrap on fits the
    // height, with wrap off the width. If area and width are both true, the area call runs first
    // and the width call last, so width stays.
    if (height || (fit && wraps))
        label->setScaleToFitHeight(cellAlignment);
    if (width || (fit && !wraps))
        label->setScaleToFitWidth(cellAlignment);

    if (isSetInMarkup(mFakeOutline))
        label->setFakeOutline(valueOf(mFakeOutline, view, kBool));
}

bool LabelElement::registerStyle(void* theme, BaseElement* style)
{
    // Registering and unregistering go through the same Label::styles() store, so a style is
    // removed with the theme and key it was added under.
    return registerMarkupStyle(Label::styles(), theme, style, &readStateStyles);
}

void LabelElement::unregisterStyle(void* theme, const char* key) { unregisterMarkupStyle(Label::styles(), theme, key); }

void LabelElement::readStateStyles(Control& control, uint64_t styleWord)
{
    // The word stands for the markup style and boundStyle turns it back into the element. Without
    // that element, or for a control with no style, nothing is written.
    const StyleElement* style = boundStyle(styleWord);
    if (!style || !control.mpStyle)
        return;
    // The records belong to the style object that the control points at, not to the control
    // itself.
    LabelStyle& states = Label::Styles::of(control.mpStyle)->mData;
    static const char* const kStates[] = {"ENABLED", "DISABLED"};
    // The loop is bounded by LabelStyle::kStateCount and not by the array, so a state added there
    // needs a name in kStates at the same position, and one in stateName too.
    for (uint32_t i = 0; i < LabelStyle::kStateCount; ++i)
        readLabelStateStyle(control.mpStyle->mpTheme, *style, kStates[i], states.mStates[i], "");
}

void readLabelStateStyle(const Theme* theme, const StyleElement& style, const char* state, LabelStateStyle& record,
                         const char* prefix)
{
    readLabelStyle(theme, style, state, record.mText, prefix);
    readImageAssetStyle(theme, style, state, record.mBackground, prefix);
    // All sides, then left, top, right and bottom.
    const std::pair<const char*, uint32_t*> paddings[] = {{"Padding", &record.mMinPadding},
                                                          {"PaddingLeft", &record.mPadding[0]},
                                                          {"PaddingTop", &record.mPadding[1]},
                                                          {"PaddingRight", &record.mPadding[2]},
                                                          {"PaddingBottom", &record.mPadding[3]}};
    // A std::string must not be built from a null pointer, so a null prefix counts as an empty
    // one. With the prefix "Hold", the key "PaddingLeft" is read as "HoldPaddingLeft".
    const std::string base = prefix ? prefix : "";
    for (const auto& [key, field] : paddings)
        readStyleValue(style, state, (base + key).c_str(), R::typeOf<unsigned int>(), field);
}

} // namespace Kiv::UI
