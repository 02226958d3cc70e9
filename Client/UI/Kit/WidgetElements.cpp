/*
 * Gives the kit's widget elements their runtime type descriptors and builds the layout items of
 * several of them. Statistics rows and the console bar follow one path: make a controller, load
 * its layout, hand its node to the parent, then push member values by name into the loaded
 * document. Values bound later come in through set accessors that convert them first and end in
 * the same kind of push, as do the bar's static setters. The current player's card comes from a
 * registered maker function, which must be set before such an element is built. The typeOf
 * specialisations at the end return the descriptors defined at the top.
 */
#include "Client/UI/Kit/WidgetElements.h"

#include "Client/UI/Kit/MultiplayerMatchWidget.h"
#include "Client/UI/Kit/UIMLSupport/GameElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Controls/InputDeviceButtonImage.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace Kiv::Solvane {

namespace {

namespace R = Kiv::RTTI;

// The enumerations the tiles' members hold.
constexpr GameEnumerator kArtifactPriceStates[] = {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}, {"MAX", 2}};
// The numbers are not a ranking: MAX_LEVEL_REACHED is 0 and LOCKED is 2, so comparing two states
// by size says nothing about progress.
constexpr GameEnumerator kUpgradeStationStates[] = {{"MAX_LEVEL_REACHED", 0}, {"LIT_UP", 1}, {"LOCKED", 2}};
// AFFORDABLE is 0 here, while the upgrade station element holds its price state as a bool where
// true is affordable. Casting one to the other turns the meaning round: 0 would become false,
// which is not affordable.
constexpr GameEnumerator kUpgradeStationPriceStates[] = {{"AFFORDABLE", 0}, {"NOT_AFFORDABLE", 1}};
constexpr GameEnumerator kUpgradeStationCurrencies[] = {{"DRAGON_COIN", 0}, {"DREAMER_COIN", 1}};

// Each enumeration needs two descriptors: the holder type describes the UIMLProperty that wraps
// the value in an element, the enum type describes the value itself and carries the table of
// names.
GameEnumHolderType<ArtifactWidgetPriceState> sArtifactPriceStateHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::ArtifactWidgetPriceState>");
GameEnumType<ArtifactWidgetPriceState, kArtifactPriceStates> sArtifactPriceStateType(
    "Kiv::Solvane::ArtifactWidgetPriceState");
GameEnumHolderType<UpgradeStationWidgetState> sUpgradeStationStateHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetState>");
GameEnumType<UpgradeStationWidgetState, kUpgradeStationStates> sUpgradeStationStateType(
    "Kiv::Solvane::UpgradeStationWidgetState");
GameEnumHolderType<UpgradeStationWidgetPriceState> sUpgradeStationPriceStateHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetPriceState>");
GameEnumType<UpgradeStationWidgetPriceState, kUpgradeStationPriceStates> sUpgradeStationPriceStateType(
    "Kiv::Solvane::UpgradeStationWidgetPriceState");
GameEnumHolderType<UpgradeStationWidgetCurrencyState> sUpgradeStationCurrencyHolderType(
    "Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetCurrencyState>");
GameEnumType<UpgradeStationWidgetCurrencyState, kUpgradeStationCurrencies> sUpgradeStationCurrencyType(
    "Kiv::Solvane::UpgradeStationWidgetCurrencyState");

// The members each element class registers, in registration order. Those
// whose types have no descriptor yet (the access point's corner) are left
// to their elements.
// The four statistics lines have the same members.
template <class E>
void declareStatsMembers(R::TypeDescriptor* d)
{
    // Measured on the line kind itself (the shared base has no default
    // constructor).
    MarkupProperty<Kiv::Base::WString> E::*label = &StatsRowElement::mLabel;
    // A pointer to a base class member converts implicitly to a pointer to a member of the derived
    // class, so the inherited fields can be named once and still be registered for E.
    MarkupProperty<int32_t> E::*value = &StatsRowElement::mValue;
    // The setters belong to the shared base, so a bound label or value takes the same route
    // whichever line kind E is.
    registerGameMember(d, label, "mLabel", &StatsRowElement::setLabelMember);
    registerGameMember(d, value, "mValue", &StatsRowElement::setValueMember);
}

using Kiv::UI::LayoutNodeElement;

// An element type given without a third template argument passes no member function, so nothing in
// this file registers members for it.
GameElementPointerType<PortraitCoinsElement> sPortraitCoinsElementPointerType("Kiv::Solvane::PortraitCoinsElement*");
GameElementType<PortraitCoinsElement, LayoutNodeElement> sPortraitCoinsElementType(
    "Kiv::Solvane::PortraitCoinsElement");
// The registered name is HUDPortraitElement although the C++ class is HUDPortraitMarkupElement.
// Whatever refers to the type by its text name has to use the registered one.
GameElementPointerType<HUDPortraitMarkupElement> sHUDPortraitElementPointerType("Kiv::Solvane::HUDPortraitElement*");
GameElementType<HUDPortraitMarkupElement, LayoutNodeElement> sHUDPortraitElementType(
    "Kiv::Solvane::HUDPortraitElement");
GameElementPointerType<MultiplayerMatchElement> sMultiplayerMatchElementPointerType(
    "Kiv::Solvane::MultiplayerMatchElement*");
GameElementType<MultiplayerMatchElement, LayoutNodeElement> sMultiplayerMatchElementType(
    "Kiv::Solvane::MultiplayerMatchElement");
GameElementPointerType<RewardsDetailWidgetElement> sRewardsDetailWidgetElementPointerType(
    "Kiv::Solvane::RewardsDetailWidgetElement*");
GameElementType<RewardsDetailWidgetElement, LayoutNodeElement> sRewardsDetailWidgetElementType(
    "Kiv::Solvane::RewardsDetailWidgetElement");
GameElementPointerType<TooltipWidgetElement> sTooltipWidgetElementPointerType("Kiv::Solvane::TooltipWidgetElement*");
GameElementType<TooltipWidgetElement, LayoutNodeElement> sTooltipWidgetElementType(
    "Kiv::Solvane::TooltipWidgetElement");
GameElementPointerType<StatsItemElement> sStatsItemElementPointerType("Kiv::Solvane::StatsItemElement*");
// The declarer is instantiated for each line kind, because a member's place is measured in the
// concrete class and not in StatsRowElement.
GameElementType<StatsItemElement, LayoutNodeElement, &declareStatsMembers<StatsItemElement>> sStatsItemElementType(
    "Kiv::Solvane::StatsItemElement");
GameElementPointerType<StatsItemUndiscoveredElement> sStatsItemUndiscoveredElementPointerType(
    "Kiv::Solvane::StatsItemUndiscoveredElement*");
GameElementType<StatsItemUndiscoveredElement, LayoutNodeElement, &declareStatsMembers<StatsItemUndiscoveredElement>>
    sStatsItemUndiscoveredElementType("Kiv::Solvane::StatsItemUndiscoveredElement");
GameElementPointerType<StatsItemSubElement> sStatsItemSubElementPointerType("Kiv::Solvane::StatsItemSubElement*");
GameElementType<StatsItemSubElement, LayoutNodeElement, &declareStatsMembers<StatsItemSubElement>>
    sStatsItemSubElementType("Kiv::Solvane::StatsItemSubElement");
GameElementPointerType<StatsItemSubUndiscoveredElement> sStatsItemSubUndiscoveredElementPointerType(
    "Kiv::Solvane::StatsItemSubUndiscoveredElement*");
GameElementType<StatsItemSubUndiscoveredElement, LayoutNodeElement,
                &declareStatsMembers<StatsItemSubUndiscoveredElement>>
    sStatsItemSubUndiscoveredElementType("Kiv::Solvane::StatsItemSubUndiscoveredElement");
GameElementPointerType<ConsoleBarElement> sConsoleBarElementPointerType("Kiv::Solvane::ConsoleBarElement*");
GameElementType<ConsoleBarElement, LayoutNodeElement, &ConsoleBarElement::declareMembers> sConsoleBarElementType(
    "Kiv::Solvane::ConsoleBarElement");
GameElementPointerType<CurrentPlayerWidgetElement> sCurrentPlayerWidgetElementPointerType(
    "Kiv::Solvane::CurrentPlayerWidgetElement*");
GameElementType<CurrentPlayerWidgetElement, LayoutNodeElement> sCurrentPlayerWidgetElementType(
    "Kiv::Solvane::CurrentPlayerWidgetElement");

} // namespace

// These overrides return the same objects as the typeOf specialisations below, so descriptors can
// be compared by address, as ConsoleBarElement::findIn does.
const Kiv::RTTI::ITypeInfo* PortraitCoinsElement::getTypeInfo() const { return &sPortraitCoinsElementType; }
const Kiv::RTTI::ITypeInfo* HUDPortraitMarkupElement::getTypeInfo() const { return &sHUDPortraitElementType; }
const Kiv::RTTI::ITypeInfo* MultiplayerMatchElement::getTypeInfo() const { return &sMultiplayerMatchElementType; }

// The widget class is named here directly, which is why its header is included. The current
// player's element takes a maker function instead and so needs no such include.
Kiv::Composite::LayoutItem* MultiplayerMatchElement::createOwnLayoutItem(Kiv::UI::ViewController* view,
                                                                         Kiv::UI::BaseElement* parent,
                                                                         Kiv::Composite::LayoutItem* parentItem)
{
    return addChildCard<MultiplayerMatchWidget>(view, this, parent, parentItem);
}
const Kiv::RTTI::ITypeInfo* RewardsDetailWidgetElement::getTypeInfo() const { return &sRewardsDetailWidgetElementType; }
const Kiv::RTTI::ITypeInfo* TooltipWidgetElement::getTypeInfo() const { return &sTooltipWidgetElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemElement::getTypeInfo() const { return &sStatsItemElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemUndiscoveredElement::getTypeInfo() const { return &sStatsItemUndiscoveredElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemSubElement::getTypeInfo() const { return &sStatsItemSubElementType; }
const Kiv::RTTI::ITypeInfo* StatsItemSubUndiscoveredElement::getTypeInfo() const { return &sStatsItemSubUndiscoveredElementType; }
const Kiv::RTTI::ITypeInfo* ConsoleBarElement::getTypeInfo() const { return &sConsoleBarElementType; }
const Kiv::RTTI::ITypeInfo* CurrentPlayerWidgetElement::getTypeInfo() const { return &sCurrentPlayerWidgetElementType; }

// --- statistics lines ------------------------------------------------------

namespace {

// Gives null for a null item, an item with no node, or a node that is not a ControllerView. The
// callers treat all three as having no row to fill.
Kiv::UI::ViewController* rowView(Kiv::Composite::LayoutItem* item)
{
    auto* node = dynamic_cast<Kiv::UI::ControllerView*>(item ? item->getNode() : nullptr);
    return node ? node->controller() : nullptr;
}

// A text given for a number must be one whole number; any other value is
// left to the markup layer's conversion.
template <class T>
bool convertsToRowValue(const Kiv::RTTI::ITypeInfo* valueType, const void* value, T&)
{
    // The unnamed last parameter only lets the caller's variable pick T. For a label the function
    // answers true without looking at the value.
    if constexpr (std::is_same_v<T, int32_t>) {
        std::string text;
        if (valueType->isKindOf(Kiv::RTTI::typeOf<Kiv::Base::WString>()))
            text = static_cast<const Kiv::Base::WString*>(value)->str().c_str();
        else if (valueType->isKindOf(Kiv::RTTI::typeOf<Kiv::Base::String>()))
            text = static_cast<const Kiv::Base::String*>(value)->c_str();
        else
            return true;
        // strtol reports through end where it stopped, so "12" ends on the terminator and passes,
        // while "12a" stops at 'a' and is refused. Leading blanks are skipped by strtol, so " 12"
        // passes but "12 " does not.
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would refuse a good number.
        errno = 0;
        const long number = std::strtol(text.c_str(), &end, 10);
        // The empty text needs its own test: strtol would stop at once on the terminator and look
        // successful with 0. The range test matters where long is 64 bits: "3000000000" parses
        // without error there but exceeds INT32_MAX. Where long is 32 bits, errno catches it.
        return !text.empty() && end && *end == '\0' && errno == 0 && number >= INT32_MIN && number <= INT32_MAX;
    }
    return true;
}

// The member's new value, as it is or converted, into the row's property.
template <class T>
bool setRowValue(Kiv::Composite::LayoutItem* item, const char* property, const Kiv::RTTI::ITypeInfo* valueType,
                 const void* value, uint32_t converterKey)
{
    // False tells the caller that the value was refused. A missing row, type or value is refused
    // before anything is read from the pointer.
    Kiv::UI::ViewController* row = rowView(item);
    if (!row || !valueType || !value)
        return false;
    const Kiv::RTTI::ITypeInfo* memberType = Kiv::RTTI::typeOf<T>();
    T local{};
    // A value that already matches the member's type is copied as it is, past both the
    // whole-number check and the converter. Otherwise the check runs first, so a text such as
    // "12a" never reaches the conversion for a number.
    if (memberType->isKindOf(valueType))
        local = *static_cast<const T*>(value);
    else if (!convertsToRowValue(valueType, value, local))
        return false;
    else if (!Kiv::UI::assignPropertyValue(valueType, value, memberType, &local, converterKey))
        return false;
    // True means the value was accepted, not that it is on show: with no document loaded there is
    // no property to set, and the value is not kept for later.
    if (row->document())
        row->setValue(property, &local, memberType);
    return true;
}

} // namespace

Kiv::Composite::LayoutItem* StatsRowElement::createOwnLayoutItem(Kiv::UI::ViewController* view,
                                                                 Kiv::UI::BaseElement* parent,
                                                                 Kiv::Composite::LayoutItem* parentItem)
{
    auto* row = new Kiv::UI::ViewController();
    Kiv::UI::ControllerView* node = row->getView();
    // The ownership flag and giveToView both come before the node is offered to the parent, so it
    // is already set up to be owned when the tree takes it.
    node->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    // The view frees its controller once it belongs to the tree.
    row->giveToView();
    // The layout comes from a field, so one body can build rows with different layouts. It has to
    // be set before setupLayoutItem below, which skips a row that has no document.
    row->setLayout(mpRowLayout);
    // A null parent gives a null item and so takes the same exit as a parent that refuses the
    // child.
    Kiv::Composite::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (!item) {
        Kiv::UI::logChildNotAdded(this, parent);
        // No tree took the node, so it has to be deleted here. The log line comes first, and
        // neither node nor row is used afterwards.
        Kiv::Composite::deleteNode(node);
        return nullptr;
    }
    setupLayoutItem(view, node);
    return item;
}

void StatsRowElement::setupLayoutItem(Kiv::UI::ViewController* view, Kiv::Composite::LayoutNode* node)
{
    // The base set-up applies to whatever node was passed. Only the label and value below need the
    // node to be a row with a loaded document.
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* rowNode = dynamic_cast<Kiv::UI::ControllerView*>(node);
    Kiv::UI::ViewController* row = rowNode ? rowNode->controller() : nullptr;
    if (!row || !row->document())
        return;
    // The local starts from the member's stored value and is pushed whether or not markup gave
    // one, so a row with no label in markup still has its property set. The console bar differs:
    // it pushes only what was given.
    Kiv::Base::WString label = mLabel.mValue;
    Kiv::UI::givenValue(mLabel, view, Kiv::RTTI::typeOf<Kiv::Base::WString>(), label);
    row->setValue("Label", &label, Kiv::RTTI::typeOf<Kiv::Base::WString>());
    // Same pattern as the label: the stored number stands unless givenValue replaces it.
    int32_t number = mValue.mValue;
    Kiv::UI::givenValue(mValue, view, Kiv::RTTI::typeOf<int32_t>(), number);
    row->setValue("Value", &number, Kiv::RTTI::typeOf<int32_t>());
}

// The element argument is not used. The value goes straight to the row behind item, and the
// element's own mLabel keeps what it had.
bool StatsRowElement::setLabelMember(Kiv::UI::BaseElement*, Kiv::Composite::LayoutItem* item,
                                     const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey)
{
    return setRowValue<Kiv::Base::WString>(item, "Label", valueType, value, converterKey);
}

// With T as int32_t the whole-number check applies, so a bound text "12" can set the row's value
// while "12a" returns false and leaves the row as it was.
bool StatsRowElement::setValueMember(Kiv::UI::BaseElement*, Kiv::Composite::LayoutItem* item,
                                     const Kiv::RTTI::ITypeInfo* valueType, const void* value, uint32_t converterKey)
{
    return setRowValue<int32_t>(item, "Value", valueType, value, converterKey);
}

// --- console bar ------------------------------------------------------------

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::String;
using Kiv::Base::WString;

// dynamic_cast of a null pointer gives null, so a null bar needs no test of its own and simply
// yields no controller.
UI::ViewController* barController(C::Node* bar)
{
    auto* view = dynamic_cast<UI::ControllerView*>(bar);
    return view ? view->controller() : nullptr;
}

template <class T>
void pushToView(UI::ViewController* view, const char* value, const T& v)
{
    // With no controller or no loaded document the push does nothing and reports nothing, so the
    // bar's setters may be called on a bar whose prompt is absent.
    if (view && view->document())
        view->setValue(value, &v, Kiv::RTTI::typeOf<T>());
}

// The bar's own value (prompt null) or a prompt's.
template <class T>
void pushValue(C::Node* bar, const char* prompt, const char* value, const T& v)
{
    // The prompt decides whose property is set. With null, "OkVisible" goes to the bar's own
    // layout. With kTopButton, "IconVisible" goes to the view inside the top prompt, so prompts
    // can share a property name.
    pushToView(prompt ? ConsoleBarElement::promptView(bar, prompt) : barController(bar), value, v);
}

// The prompt's control state, and its pad glyph answers only while the
// prompt is enabled.
void setPromptState(C::Node* bar, const char* prompt, const char* glyph, bool enabled)
{
    auto* view = dynamic_cast<UI::ControllerView*>(bar);
    if (!view)
        return;
    // The glyph and the prompt are separate members of the bar, found by the hash of their names.
    // A missing glyph does not stop the prompt's own state from being changed below.
    if (auto* image = dynamic_cast<UI::InputDeviceButtonImage*>(view->existingMember(Kiv::Base::hashFnv1a(glyph))))
        image->setEnabled(enabled);
    auto* control = dynamic_cast<UI::Control*>(view->existingMember(Kiv::Base::hashFnv1a(prompt)));
    if (!control)
        return;
    // Enabling is a state of the control and not a layout value, so it does not go through
    // pushValue. The refresh comes after the change so that it works from the new state.
    control->setState(enabled ? ConsoleBarElement::kEnabledState : ConsoleBarElement::kDisabledState, 0);
    control->refreshState();
}

// The members, in the order they are registered: the member, its prompt
// (null: the bar) and the value it drives.
template <class T>
struct BarMember {
    // Serves two purposes: declareTable derives the member's offset from it for reflection, and
    // applyGiven reads the member of a given element through it.
    UI::UIMLProperty<T> ConsoleBarElement::*mpMember;
    const char* mpName;
    const char* mpPrompt;
    const char* mpValue;
};

// Positions matter. Rows 0 to 3 are the bar's own switches and rows 4 to 7 the icon switches for
// OK, back, top and left. setupLayoutItem picks rows by these numbers, so a row inserted in the
// middle makes it apply the wrong members.
constexpr BarMember<bool> kBoolMembers[] = {
    {&ConsoleBarElement::mOkVisible, "mOkVisible", nullptr, "OkVisible"},
    {&ConsoleBarElement::mBackVisible, "mBackVisible", nullptr, "BackVisible"},
    {&ConsoleBarElement::mTopButtonVisible, "mTopButtonVisible", nullptr, "TopButtonVisible"},
    {&ConsoleBarElement::mLeftButtonVisible, "mLeftButtonVisible", nullptr, "LeftButtonVisible"},
    {&ConsoleBarElement::mOkayIconVisible, "mOkayIconVisible", ConsoleBarElement::kOkayButton, "IconVisible"},
    {&ConsoleBarElement::mBackIconVisible, "mBackIconVisible", ConsoleBarElement::kBackButton, "IconVisible"},
    {&ConsoleBarElement::mTopButtonIconVisible, "mTopButtonIconVisible", ConsoleBarElement::kTopButton,
     "IconVisible"},
    {&ConsoleBarElement::mLeftButtonIconVisible, "mLeftButtonIconVisible", ConsoleBarElement::kLeftButton,
     "IconVisible"},
};
// The rows run OK, left, top, but setupLayoutItem applies them as 0, 2, 1. A change of order here
// has to be matched there.
constexpr BarMember<WString> kTextMembers[] = {
    {&ConsoleBarElement::mOkayButtonText, "mOkayButtonText", ConsoleBarElement::kOkayButton, "ButtonText"},
    {&ConsoleBarElement::mLeftButtonText, "mLeftButtonText", ConsoleBarElement::kLeftButton, "ButtonText"},
    {&ConsoleBarElement::mTopButtonText, "mTopButtonText", ConsoleBarElement::kTopButton, "ButtonText"},
};
constexpr BarMember<String> kSourceMembers[] = {
    {&ConsoleBarElement::mOkayIconSource, "mOkayIconSource", ConsoleBarElement::kOkayButton, "IconSource"},
    {&ConsoleBarElement::mLeftIconSource, "mLeftIconSource", ConsoleBarElement::kLeftButton, "IconSource"},
    {&ConsoleBarElement::mTopIconSource, "mTopIconSource", ConsoleBarElement::kTopButton, "IconSource"},
    {&ConsoleBarElement::mBackIconSource, "mBackIconSource", ConsoleBarElement::kBackButton, "IconSource"},
};
// Has the same type as kTextMembers but stays a table of its own, because the icon sources are
// registered between the two groups.
constexpr BarMember<WString> kSecondTextMembers[] = {
    {&ConsoleBarElement::mOkaySecondText, "mOkaySecondText", ConsoleBarElement::kOkayButton, "SecondText"},
    {&ConsoleBarElement::mTopButtonSecondText, "mTopButtonSecondText", ConsoleBarElement::kTopButton, "SecondText"},
    {&ConsoleBarElement::mLeftButtonSecondText, "mLeftButtonSecondText", ConsoleBarElement::kLeftButton,
     "SecondText"},
};

// The set accessor of one member: the value as it is when of the member's
// kind, else converted; pushed to the member's target. The member is named
// by its table and index (a reference to an array element is not a template
// argument every compiler takes).
template <class T, const auto& Table, size_t Index>
bool setBarMember(UI::BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* valueType, const void* value,
                  uint32_t converterKey)
{
    // This accessor is instantiated once per table row. For kBoolMembers at index 4, for instance,
    // a bound true is pushed as "IconVisible" to the kOkayButton prompt.
    C::Node* bar = item ? item->getNode() : nullptr;
    if (!bar || !valueType || !value)
        return false;
    const Kiv::RTTI::ITypeInfo* memberType = Kiv::RTTI::typeOf<T>();
    T local{};
    // A value of the member's kind skips the converter. A failed conversion returns before the
    // push, so the bar keeps what it showed.
    if (memberType->isKindOf(valueType))
        local = *static_cast<const T*>(value);
    else if (!UI::assignPropertyValue(valueType, value, memberType, &local, converterKey))
        return false;
    const BarMember<T>& member = Table[Index];
    // The result of the push is not known here: true is returned even when the prompt was not
    // found or its view has no document.
    pushValue(bar, member.mpPrompt, member.mpValue, local);
    return true;
}

// The fold over the comma operator runs the lambda once per index from left to right, so members
// are registered in table order. Each row's set accessor is registered before the property itself
// is reflected.
template <class T, const auto& Table, size_t... I>
void declareTable(Kiv::RTTI::TypeDescriptor* descriptor, std::index_sequence<I...>)
{
    (
        [&] {
            // The row is a compile-time constant, while the accessor beside it receives only the
            // table and the index as template arguments.
            constexpr const BarMember<T>& member = Table[I];
            UI::registerMemberAccessor(descriptor, member.mpName, &setBarMember<T, Table, I>);
            const uint32_t offset = UI::elementMemberOffset(member.mpMember);
            // Switches and wide texts have reflection helpers of their own, and any other type is
            // added as a plain UIMLProperty. With the tables here that last branch serves the
            // String icon sources.
            if constexpr (std::is_same_v<T, bool>)
                reflectBoolProperty(descriptor, offset, member.mpName);
            else if constexpr (std::is_same_v<T, WString>)
                reflectTextProperty(descriptor, offset, member.mpName);
            else
                UI::addMember<UI::UIMLProperty<T>>(descriptor, offset, member.mpName);
        }(),
        ...);
}

// The index list is made from the table's size, so the 8 rows of kBoolMembers give indices 0 to 7.
// A row added to a table is registered with no change here.
template <class T, const auto& Table>
void declareTable(Kiv::RTTI::TypeDescriptor* descriptor)
{
    declareTable<T, Table>(descriptor, std::make_index_sequence<std::size(Table)>());
}

// A member given in markup, pushed to its target.
template <class T>
void applyGiven(const ConsoleBarElement& element, const BarMember<T>& member, UI::ViewController* view, C::Node* bar)
{
    // Nothing is pushed for a member that markup left out, so the value in the bar's layout
    // stands. The default in the local is not shown.
    T value{};
    if (UI::givenValue(element.*member.mpMember, view, Kiv::RTTI::typeOf<T>(), value))
        pushValue(bar, member.mpPrompt, member.mpValue, value);
}

} // namespace

void ConsoleBarElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    // The calls fix the registration order across tables: 8 switches, 3 texts, 4 icon sources and
    // 3 second texts, 18 members in all.
    declareTable<bool, kBoolMembers>(descriptor);
    declareTable<WString, kTextMembers>(descriptor);
    declareTable<String, kSourceMembers>(descriptor);
    declareTable<WString, kSecondTextMembers>(descriptor);
}

C::LayoutItem* ConsoleBarElement::createOwnLayoutItem(UI::ViewController* view, UI::BaseElement* parent,
                                                      C::LayoutItem* parentItem)
{
    // Takes the same steps as StatsRowElement::createOwnLayoutItem, with a fixed layout path in
    // place of a field.
    auto* bar = new UI::ViewController();
    UI::ControllerView* node = bar->getView();
    node->setFlag(C::kNodeOwnedByParent, true);
    // The view frees its controller once it belongs to the tree.
    bar->giveToView();
    // Loading comes before setupLayoutItem, since a push into a controller without a document is
    // dropped.
    bar->setLayout(kLayoutPath);
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    // Covers both a null parent and a parent that did not take the node. The node is still ours in
    // either case and is deleted before returning null.
    if (!item) {
        UI::logChildNotAdded(this, parent);
        C::deleteNode(node);
        return nullptr;
    }
    setupLayoutItem(view, node);
    return item;
}

void ConsoleBarElement::setupLayoutItem(UI::ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    // The base set-up has already been done for any kind of node. The members are applied only
    // when the node is a ControllerView, as their targets are found through it.
    if (!dynamic_cast<UI::ControllerView*>(node))
        return;
    // Only the first four rows, the bar's own switches, are applied here. The icon switches in
    // rows 4 to 7 follow after the texts.
    for (uint32_t i = 0; i < 4; ++i)
        applyGiven(*this, kBoolMembers[i], view, node);
    // The texts: OK, top and left, then the second texts.
    applyGiven(*this, kTextMembers[0], view, node);
    applyGiven(*this, kTextMembers[2], view, node);
    applyGiven(*this, kTextMembers[1], view, node);
    for (const BarMember<WString>& member : kSecondTextMembers)
        applyGiven(*this, member, view, node);
    // The icon visibilities: OK, back, left, top.
    for (uint32_t i : {4u, 5u, 7u, 6u})
        applyGiven(*this, kBoolMembers[i], view, node);
}

// A prompt can sit in the bar in two forms: as a panel button, whose values live in its content
// view, or as an embedded view with its own controller. Callers get the right controller for
// either form and null when the bar, the prompt name or the child is missing.
UI::ViewController* ConsoleBarElement::promptView(C::Node* bar, const char* prompt)
{
    auto* view = dynamic_cast<UI::ControllerView*>(bar);
    C::LayoutNode* child = view && prompt ? view->existingMember(Kiv::Base::hashFnv1a(prompt)) : nullptr;
    // Once the child is known to be a panel button its content view is the answer, even if null.
    // The embedded form is not tried after that.
    if (auto* button = dynamic_cast<UI::MarkupPanelButton*>(child))
        return button->contentView();
    auto* embedded = dynamic_cast<UI::ControllerView*>(child);
    return embedded ? embedded->controller() : nullptr;
}

C::LayoutNode* ConsoleBarElement::findIn(const Kiv::UI::ViewController& view, uint32_t nameHash)
{
    const Kiv::UI::NamedItem* bar = view.findNamedItem(nameHash);
    // Descriptors are compared by address, so only an element whose type is exactly
    // ConsoleBarElement is accepted. One of a derived class with its own descriptor would give
    // null. The check keeps a caller from treating some other item under that name as a bar.
    if (!bar || !bar->mpElement || bar->mpElement->getTypeInfo() != Kiv::RTTI::typeOf<ConsoleBarElement>())
        return nullptr;
    return view.findNamedNode(nameHash);
}

// Sets four switches in one call, so what an earlier screen state left on the top and left prompts
// is cleared. With ok false only back remains of the four. The continue prompt is not touched.
void ConsoleBarElement::showOkAndBack(C::Node* bar, bool ok)
{
    setTopButtonVisible(bar, false);
    setLeftButtonVisible(bar, false);
    setOkVisible(bar, ok);
    setBackVisible(bar, true);
}

// The null prompt sends the switch to the bar's own layout, the same target the mOkVisible member
// drives. The element's stored member does not change, so the two can differ after this call.
void ConsoleBarElement::setOkVisible(C::Node* bar, bool on) { pushValue(bar, nullptr, "OkVisible", on); }
void ConsoleBarElement::setBackVisible(C::Node* bar, bool on) { pushValue(bar, nullptr, "BackVisible", on); }
void ConsoleBarElement::setTopButtonVisible(C::Node* bar, bool on) { pushValue(bar, nullptr, "TopButtonVisible", on); }
void ConsoleBarElement::setLeftButtonVisible(C::Node* bar, bool on)
{
    pushValue(bar, nullptr, "LeftButtonVisible", on);
}
// ContinueVisible has no row in the member tables above, so of the two routes in this file only
// this setter reaches it.
void ConsoleBarElement::setContinueVisible(C::Node* bar, bool on) { pushValue(bar, nullptr, "ContinueVisible", on); }
// Hides or shows only the icon inside the prompt, whereas setOkVisible switches the prompt as a
// whole through the bar.
void ConsoleBarElement::setOkayIconVisible(C::Node* bar, bool on) { pushValue(bar, kOkayButton, "IconVisible", on); }
void ConsoleBarElement::setTopButtonIconVisible(C::Node* bar, bool on)
{
    pushValue(bar, kTopButton, "IconVisible", on);
}
// Acts on the OK prompt, though the name does not say which button. The top, left and continue
// prompts have their own setters.
void ConsoleBarElement::setButtonText(C::Node* bar, const WString& text)
{
    pushValue(bar, kOkayButton, "ButtonText", text);
}
void ConsoleBarElement::setTopButtonText(C::Node* bar, const WString& text)
{
    pushValue(bar, kTopButton, "ButtonText", text);
}
void ConsoleBarElement::setLeftButtonText(C::Node* bar, const WString& text)
{
    pushValue(bar, kLeftButton, "ButtonText", text);
}
// Like the continue switch, this text has no markup member behind it. A bar without a continue
// prompt ignores the call.
void ConsoleBarElement::setContinueButtonText(C::Node* bar, const WString& text)
{
    pushValue(bar, kContinueButton, "ButtonText", text);
}
void ConsoleBarElement::setOkaySecondText(C::Node* bar, const WString& text)
{
    pushValue(bar, kOkayButton, "SecondText", text);
}
// "SecondText" is a separate property from "ButtonText" in the prompt's view, so setting one
// leaves the other as it was.
void ConsoleBarElement::setTopButtonSecondText(C::Node* bar, const WString& text)
{
    pushValue(bar, kTopButton, "SecondText", text);
}
// Changes which icon is named and not whether it shows. Visibility is the separate "IconVisible"
// value.
void ConsoleBarElement::setOkayIconSource(C::Node* bar, const String& source)
{
    pushValue(bar, kOkayButton, "IconSource", source);
}
void ConsoleBarElement::setTopIconSource(C::Node* bar, const String& source)
{
    pushValue(bar, kTopButton, "IconSource", source);
}
// Passes both the prompt's name and its glyph's name, so the control and the pad image change
// together. Visibility is not affected.
void ConsoleBarElement::setOkayEnabled(C::Node* bar, bool on) { setPromptState(bar, kOkayButton, kOkayGlyph, on); }
void ConsoleBarElement::setTopButtonEnabled(C::Node* bar, bool on)
{
    setPromptState(bar, kTopButton, kTopGlyph, on);
}

// --- current player ---------------------------------------------------------

namespace {

// Starts as null at compile time, so a maker set by another file's start-up code is not
// overwritten when this file's own objects are constructed.
CurrentPlayerWidgetElement::WidgetMaker sCurrentPlayerMaker = nullptr;

} // namespace

// There is one slot for the whole program: a second call replaces the first maker, and null
// removes it. Cards already built are not affected.
void CurrentPlayerWidgetElement::setWidgetMaker(WidgetMaker maker) { sCurrentPlayerMaker = maker; }

CurrentPlayerWidgetElement::WidgetMaker CurrentPlayerWidgetElement::widgetMaker() { return sCurrentPlayerMaker; }

C::LayoutItem* CurrentPlayerWidgetElement::createOwnLayoutItem(UI::ViewController* view, UI::BaseElement* parent,
                                                               C::LayoutItem* parentItem)
{
    // With no maker set, or one that returns null, the element makes nothing and returns null.
    // This exit writes no log line.
    UI::ViewController* card = sCurrentPlayerMaker ? sCurrentPlayerMaker() : nullptr;
    if (!card)
        return nullptr;
    UI::ControllerView* node = card->getView();
    // Placing the card is left to placeCard, and node is touched again only once an item came
    // back.
    C::LayoutItem* item = placeCard(card, view, this, parent, parentItem);
    // Set after placing, so that it comes later than anything done to the node while it was being
    // placed. It is the option UpgradeStationElement sets on its button.
    if (item)
        node->setLayoutOption(true);
    return item;
}

} // namespace Kiv::Solvane

namespace Kiv::RTTI {
// These definitions have to stay in this file, because the descriptor objects sit in an unnamed
// namespace and cannot be named from elsewhere. A specialisation used earlier, such as the
// ConsoleBarElement one in findIn, must also be declared before that use, or the program is
// ill-formed.
template <> const ITypeInfo* typeOf<Kiv::Solvane::PortraitCoinsElement>() { return &Kiv::Solvane::sPortraitCoinsElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::HUDPortraitMarkupElement>() { return &Kiv::Solvane::sHUDPortraitElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::MultiplayerMatchElement>() { return &Kiv::Solvane::sMultiplayerMatchElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::RewardsDetailWidgetElement>() { return &Kiv::Solvane::sRewardsDetailWidgetElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::TooltipWidgetElement>() { return &Kiv::Solvane::sTooltipWidgetElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemElement>() { return &Kiv::Solvane::sStatsItemElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemUndiscoveredElement>() { return &Kiv::Solvane::sStatsItemUndiscoveredElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubElement>() { return &Kiv::Solvane::sStatsItemSubElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::StatsItemSubUndiscoveredElement>() { return &Kiv::Solvane::sStatsItemSubUndiscoveredElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::ConsoleBarElement>() { return &Kiv::Solvane::sConsoleBarElementType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::CurrentPlayerWidgetElement>() { return &Kiv::Solvane::sCurrentPlayerWidgetElementType; }
// Of the pointer descriptors above, only those of the console bar and the current player are given
// out through typeOf here.
template <> const ITypeInfo* typeOf<Kiv::Solvane::ConsoleBarElement*>() { return &Kiv::Solvane::sConsoleBarElementPointerType; }
template <> const ITypeInfo* typeOf<Kiv::Solvane::CurrentPlayerWidgetElement*>() { return &Kiv::Solvane::sCurrentPlayerWidgetElementPointerType; }
// The value type and its holder have separate specialisations. Code that handles the wrapped
// member asks with UIMLProperty around the enum, code that handles the bare value asks with the
// enum alone, and each must get its own descriptor.
template <> const ITypeInfo* typeOf<Kiv::Solvane::ArtifactWidgetPriceState>() { return &Kiv::Solvane::sArtifactPriceStateType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::ArtifactWidgetPriceState>>()
{
    return &Kiv::Solvane::sArtifactPriceStateHolderType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetState>() { return &Kiv::Solvane::sUpgradeStationStateType; }
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetState>>()
{
    return &Kiv::Solvane::sUpgradeStationStateHolderType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetPriceState>()
{
    return &Kiv::Solvane::sUpgradeStationPriceStateType;
}
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetPriceState>>()
{
    return &Kiv::Solvane::sUpgradeStationPriceStateHolderType;
}
template <> const ITypeInfo* typeOf<Kiv::Solvane::UpgradeStationWidgetCurrencyState>()
{
    return &Kiv::Solvane::sUpgradeStationCurrencyType;
}
// A new enumeration needs the whole set: a name table, a holder and an enum descriptor above, and
// both specialisations here.
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Solvane::UpgradeStationWidgetCurrencyState>>()
{
    return &Kiv::Solvane::sUpgradeStationCurrencyHolderType;
}
} // namespace Kiv::RTTI
