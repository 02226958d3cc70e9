/*
 * Gives the basic layout elements their reflected members, run-time setters and keyed attributes.
 * declareMembers registers fields and setters under member names; invokeSetter later turns a
 * setter key back into a member, finds the setter through the element's actual type and hands it
 * the text to convert and apply to the item's node. Keys without a member setter can name an
 * action sequence, which the view plays on that node. The elements own their attribute objects and
 * focus element and delete them on destruction. Focus neighbours are linked in completeLayoutItem,
 * apart from the setup, because they are found by instance name in the view.
 */
#include "KivUIML/Elements/LayoutElements.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Control.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* LayoutItemElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutItemElement>(); }
const Kiv::RTTI::ITypeInfo* LayoutNodeElement::getTypeInfo() const { return Kiv::RTTI::typeOf<LayoutNodeElement>(); }

namespace {

// The type names are arrays at namespace scope because a string literal cannot be a template
// argument, while a named array with a fixed address can. Each getter below pairs one such array
// with markupTypeCalled.
constexpr char kVector4HolderTypeName[] = "Kiv::UI::UIMLProperty<Kiv::Math::Vector4>";
const Kiv::RTTI::ITypeInfo* vector4HolderType(uint64_t) { return markupTypeCalled<kVector4HolderTypeName>(); }

constexpr char kBoolHolderTypeName[] = "Kiv::UI::UIMLProperty<bool>";
const Kiv::RTTI::ITypeInfo* boolHolderType(uint64_t) { return markupTypeCalled<kBoolHolderTypeName>(); }

constexpr char kIntHolderTypeName[] = "Kiv::UI::UIMLProperty<int>";
const Kiv::RTTI::ITypeInfo* intHolderType(uint64_t) { return markupTypeCalled<kIntHolderTypeName>(); }

constexpr char kFloatHolderTypeName[] = "Kiv::UI::UIMLProperty<float>";
const Kiv::RTTI::ITypeInfo* floatHolderType(uint64_t) { return markupTypeCalled<kFloatHolderTypeName>(); }

constexpr char kStringHolderTypeName[] = "Kiv::UI::UIMLProperty<Kiv::Base::String>";
const Kiv::RTTI::ITypeInfo* stringHolderType(uint64_t) { return markupTypeCalled<kStringHolderTypeName>(); }

constexpr char kVector2HolderTypeName[] = "Kiv::UI::UIMLProperty<Kiv::Math::Vector2>";
const Kiv::RTTI::ITypeInfo* vector2HolderType(uint64_t) { return markupTypeCalled<kVector2HolderTypeName>(); }

constexpr char kAlignmentHolderTypeName[] = "Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>";
const Kiv::RTTI::ITypeInfo* alignmentHolderType(uint64_t) { return markupTypeCalled<kAlignmentHolderTypeName>(); }

constexpr char kSizePolicyHolderTypeName[] = "Kiv::UI::UIMLProperty<Kiv::Composite::SizePolicy::Policy>";
const Kiv::RTTI::ITypeInfo* sizePolicyHolderType(uint64_t) { return markupTypeCalled<kSizePolicyHolderTypeName>(); }

// A value type with no UIMLProperty around it, unlike the other names here; it serves mName.
constexpr char kHashedNameTypeName[] = "Kiv::Base::HashedString";
const Kiv::RTTI::ITypeInfo* hashedNameType(uint64_t) { return markupTypeCalled<kHashedNameTypeName>(); }

namespace C = Kiv::Composite;

void applyUserTag(C::LayoutNode& node, const Kiv::Base::String& text)
{
    node.setNameHash(userTagOf(text));
}

void applyStyle(Control& control, const Kiv::Base::String& name)
{
    // An empty name is skipped, so pushing an empty text keeps the style the control has.
    if (!name.empty())
        control.setStyleName(name.c_str());
}

void applyActive(C::LayoutNode& node, const bool& on) { node.setFlag(C::kNodeActive, on); }
// A node shown between passes was skipped by the last one: its parent
// arranges again at the next.
void applyVisible(C::LayoutNode& node, const bool& on)
{
    setNodeVisible(&node, on);
    node.invalidateLayout(false);
}
void applyHittable(C::LayoutNode& node, const bool& on) { node.setFlag(C::kNodeHittable, on); }
void applyLayoutWhenHidden(C::LayoutNode& node, const bool& on) { node.setLayoutOption(on); }
void applyUseForChildBounds(C::LayoutNode& node, const bool& on) { node.setFlag(C::kNodeUseForChildBounds, on); }
// The two focus flags go through setByteFlag where the other flags use setFlag; keep each constant
// with its own call.
void applyAcceptsFocus(C::LayoutNode& node, const bool& on) { node.setByteFlag(C::kNodeAcceptsFocus, on); }
void applyPrefersFocus(C::LayoutNode& node, const bool& on) { node.setByteFlag(C::kNodePrefersFocus, on); }

// Markup sizes are signed and node sizes unsigned. Without the clamp, -1 would become 4294967295;
// here -5 and 0 both give 0, and 120 stays 120.
uint32_t sizeValue(int32_t value) { return value > 0 ? uint32_t(value) : 0u; }
void applyHeight(C::LayoutNode& node, const int& value) { node.setFixedHeight(sizeValue(value)); }
void applyWidth(C::LayoutNode& node, const int& value) { node.setFixedWidth(sizeValue(value)); }
void applyMinHeight(C::LayoutNode& node, const int& value) { node.setMinHeight(sizeValue(value)); }
void applyMinWidth(C::LayoutNode& node, const int& value) { node.mMinWidth = sizeValue(value); }
void applyMaxHeight(C::LayoutNode& node, const int& value) { node.setMaxHeight(sizeValue(value)); }
void applyMaxWidth(C::LayoutNode& node, const int& value) { node.mMaxWidth = sizeValue(value); }

// M is the whole type of the field, so the helper serves holders and bare values alike. The getter
// has to describe M; the compiler does not check that.
template <class M, class Owner>
void declare(Kiv::RTTI::TypeDescriptor* d, M Owner::*field, const char* name,
             Kiv::RTTI::PropertyAccessor::TypeGetter type)
{
    d->addPropertyOfType(elementMemberOffset<Owner, M>(field), name, type);
}

} // namespace

uint16_t userTagOf(const Kiv::Base::String& text)
{
    // Only the low 16 bits of the hash are kept: 0x12345678 would become 0x5678. Different texts
    // can therefore share a tag, and code that compares tags has to build them with this function
    // to get the same seed and cut.
    return uint16_t(Kiv::Base::hashLookup2(text.c_str(), uint32_t(text.size()), 0x1234u));
}

// The members in markup order; the setters of the thirteen that can be set
// by name come first, in their own order.
void LayoutItemElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = LayoutItemElement;
    using N = C::LayoutNode;
    registerMemberAccessor(d, "mUserTag", &setMember<N, Kiv::Base::String, &applyUserTag>);
    // The first template argument is the class that the apply function works on. Style names
    // belong to Control; the other setters here need no more than a layout node.
    registerMemberAccessor(d, "mStyle", &setMember<Control, Kiv::Base::String, &applyStyle>);
    registerMemberAccessor(d, "mActive", &setMember<N, bool, &applyActive>);
    registerMemberAccessor(d, "mVisible", &setMember<N, bool, &applyVisible>);
    registerMemberAccessor(d, "mHittable", &setMember<N, bool, &applyHittable>);
    registerMemberAccessor(d, "mHeight", &setMember<N, int, &applyHeight>);
    registerMemberAccessor(d, "mWidth", &setMember<N, int, &applyWidth>);
    registerMemberAccessor(d, "mMinHeight", &setMember<N, int, &applyMinHeight>);
    registerMemberAccessor(d, "mMinWidth", &setMember<N, int, &applyMinWidth>);
    registerMemberAccessor(d, "mMaxHeight", &setMember<N, int, &applyMaxHeight>);
    registerMemberAccessor(d, "mMaxWidth", &setMember<N, int, &applyMaxWidth>);
    registerMemberAccessor(d, "mLayoutWhenHidden", &setMember<N, bool, &applyLayoutWhenHidden>);
    registerMemberAccessor(d, "mUseForChildBounds", &setMember<N, bool, &applyUseForChildBounds>);

    declare(d, &E::mName, "mName", &hashedNameType);
    declare(d, &E::mUserTag, "mUserTag", &stringHolderType);
    declare(d, &E::mStyle, "mStyle", &stringHolderType);
    // Members with no setter above, such as the margins, the grid cell and the size policies, are
    // declared as fields only.
    declare(d, &E::mMargins, "mMargins", &vector4HolderType);
    declare(d, &E::mMarginLeft, "mMarginLeft", &floatHolderType);
    declare(d, &E::mMarginRight, "mMarginRight", &floatHolderType);
    declare(d, &E::mMarginTop, "mMarginTop", &floatHolderType);
    declare(d, &E::mMarginBottom, "mMarginBottom", &floatHolderType);
    declare(d, &E::mActive, "mActive", &boolHolderType);
    declare(d, &E::mVisible, "mVisible", &boolHolderType);
    declare(d, &E::mHittable, "mHittable", &boolHolderType);
    declare(d, &E::mHeight, "mHeight", &intHolderType);
    declare(d, &E::mWidth, "mWidth", &intHolderType);
    declare(d, &E::mMinHeight, "mMinHeight", &intHolderType);
    declare(d, &E::mMinWidth, "mMinWidth", &intHolderType);
    declare(d, &E::mMaxHeight, "mMaxHeight", &intHolderType);
    declare(d, &E::mMaxWidth, "mMaxWidth", &intHolderType);
    declare(d, &E::mStretch, "mStretch", &intHolderType);
    declare(d, &E::mAffectsParentSize, "mAffectsParentSize", &boolHolderType);
    declare(d, &E::mLayoutWhenHidden, "mLayoutWhenHidden", &boolHolderType);
    declare(d, &E::mUseForChildBounds, "mUseForChildBounds", &boolHolderType);
    declare(d, &E::mConstrainToParent, "mConstrainToParent", &boolHolderType);
    declare(d, &E::mPositionByAnchor, "mPositionByAnchor", &boolHolderType);
    declare(d, &E::mAnchor, "mAnchor", &vector2HolderType);
    declare(d, &E::mRow, "mRow", &intHolderType);
    declare(d, &E::mRowSpan, "mRowSpan", &intHolderType);
    declare(d, &E::mColumn, "mColumn", &intHolderType);
    declare(d, &E::mColumnSpan, "mColumnSpan", &intHolderType);
    declare(d, &E::mAlignment, "mAlignment", &alignmentHolderType);
    declare(d, &E::mSizePolicy, "mSizePolicy", &sizePolicyHolderType);
    declare(d, &E::mSizePolicyH, "mSizePolicyH", &sizePolicyHolderType);
    declare(d, &E::mSizePolicyV, "mSizePolicyV", &sizePolicyHolderType);
}

// The element owns its focus element. Deleting a null pointer does nothing, so an element without
// one needs no test.
LayoutNodeElement::~LayoutNodeElement() { delete mFocus; }

void LayoutNodeElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    using E = LayoutNodeElement;
    using N = C::LayoutNode;
    d->addPropertyOfType(elementMemberOffset(&E::mHitMargins), "mHitMargins", &vector4HolderType);
    d->addPropertyOfType(elementMemberOffset(&E::mOnCreate), "mOnCreate", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mCreated), "mCreated", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseTriggered), "mMouseTriggered", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseDown), "mMouseDown", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mMouseUp), "mMouseUp", &eventActionType);
    d->addPropertyOfType(elementMemberOffset(&E::mHoverChanged), "mHoverChanged", &eventActionType);
    registerMemberAccessor(d, "mAcceptsFocus", &setMember<N, bool, &applyAcceptsFocus>);
    registerMemberAccessor(d, "mPrefersFocus", &setMember<N, bool, &applyPrefersFocus>);
    d->addPropertyOfType(elementMemberOffset(&E::mAcceptsFocus), "mAcceptsFocus", &boolHolderType);
    d->addPropertyOfType(elementMemberOffset(&E::mPrefersFocus), "mPrefersFocus", &boolHolderType);
    // Declared by its pointer type, since the focus element is a separate object and not a value
    // held in place.
    addMember<FocusElement*>(d, elementMemberOffset(&E::mFocus), "mFocus");
}

Kiv::Composite::Tintable* LayoutNodeElement::getTintTarget(Kiv::Composite::Node* node) const
{
    // A cast across the class tree: it succeeds when the node's actual class is also a Tintable,
    // and gives null for other nodes and for a null node. LabelElement overrides this to reach its
    // inner text node.
    return dynamic_cast<Kiv::Composite::Tintable*>(node);
}

// The base has no named states, so the answer is null for each index; elements with states
// override it.
const char* LayoutNodeElement::stateName(uint32_t) const { return nullptr; }


LayoutItemElement::~LayoutItemElement()
{
    // Attribute objects belong to the element once addAttribute has stored them, so a caller must
    // not delete them as well.
    for (BaseElement* reference : mAttributes)
        delete reference;
}

bool LayoutItemElement::addAttribute(uint32_t key, BaseElement* reference)
{
    // A null reference is refused and nothing changes, which lets findAttribute use null to mean
    // that the key is absent.
    if (!reference)
        return false;
    // The keys are kept sorted, and mAttributes[i] always belongs to mAttributeKeys[i]. With keys
    // 10 and 30, adding 20 gives index 1, and both vectors insert there.
    const auto at = std::lower_bound(mAttributeKeys.begin(), mAttributeKeys.end(), key);
    // Taken as a number before the insert below, because inserting into the key vector can
    // invalidate the iterator.
    const size_t index = size_t(at - mAttributeKeys.begin());
    if (at != mAttributeKeys.end() && *at == key) {
        // Storing the same object again under its key must not delete it. A different object
        // replaces the old one, which is deleted, so a pointer that findAttribute gave out for
        // this key earlier is then dangling.
        if (mAttributes[index] != reference)
            delete mAttributes[index];
        mAttributes[index] = reference;
        return true;
    }
    mAttributeKeys.insert(at, key);
    mAttributes.insert(mAttributes.begin() + std::ptrdiff_t(index), reference);
    return true;
}

BaseElement* LayoutItemElement::findAttribute(uint32_t key) const
{
    // The binary search depends on the order that addAttribute keeps. The element still owns the
    // object it returns.
    const auto at = std::lower_bound(mAttributeKeys.begin(), mAttributeKeys.end(), key);
    return at != mAttributeKeys.end() && *at == key ? mAttributes[size_t(at - mAttributeKeys.begin())] : nullptr;
}

namespace {

// The action sequence the text names, run on the item's node.
bool runSequenceNamed(ViewController* view, Kiv::Composite::LayoutItem* item, const Kiv::Base::String& text)
{
    C::Node* node = item ? item->getNode() : nullptr;
    if (!view || !node)
        return false;
    // An empty text is passed on as the name 0 and is not hashed.
    const uint32_t name = text.empty() ? 0u : Kiv::Base::hashFnv1a(text.c_str());
    return view->playAction(node, &name, false);
}

constexpr uint32_t kApplyActionKey = 0xb31b6899u; // "ApplyAction"

} // namespace

bool LayoutItemElement::invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item,
                                     const uint32_t* setterKey, const Kiv::Base::String* text, Kiv::Composite::Event*)
{
    // Both the key and the text are needed; if either pointer is null, the answer is false and
    // nothing runs.
    if (!setterKey || !text)
        return false;
    // The search uses the virtual getTypeInfo, so setters registered for a derived element are
    // looked up as well. The text travels as a String with its type, and the setter does the
    // conversion. Its own answer is returned, so a text that fails to convert does not fall
    // through to the sequence below.
    if (MemberSetter setter = findMemberSetter(getTypeInfo(), memberForSetterKey(*setterKey)))
        return setter(this, item, Kiv::RTTI::typeOf<Kiv::Base::String>(), text, 0);
    // Reached only when no member setter was found for the key; a key known to neither answers
    // false.
    if (*setterKey == kRunSequenceKey)
        return runSequenceNamed(view, item, *text);
    return false;
}

bool LayoutNodeElement::invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item,
                                     const uint32_t* setterKey, const Kiv::Base::String* text,
                                     Kiv::Composite::Event* event)
{
    // Tested before the base class, so this key takes precedence over a member setter. Null
    // pointers go on to the base, which refuses them.
    if (setterKey && text && *setterKey == kApplyActionKey)
        return runSequenceNamed(view, item, *text);
    return LayoutItemElement::invokeSetter(view, item, setterKey, text, event);
}

void LayoutNodeElement::completeLayoutItem(ViewController* view, Kiv::Composite::LayoutItem* item)
{
    C::Node* node = item ? item->getNode() : nullptr;
    // Without a focus element there is nothing to link; the view is needed for the lookup and the
    // node to hold the result.
    if (!mFocus || !view || !node)
        return;
    // The position in this array is the index into mpFocusNeighbours: 0 up, 1 down, 2 left, 3
    // right. An empty name leaves the neighbour of that direction as it was.
    const Kiv::Base::String* names[4] = {&mFocus->mUp, &mFocus->mDown, &mFocus->mLeft, &mFocus->mRight};
    for (int direction = 0; direction < 4; ++direction)
        if (!names[direction]->empty())
            node->mpFocusNeighbours[direction] = view->findInstanceNode(*names[direction]);
}

const Kiv::RTTI::ITypeInfo* ImageElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ImageElement>(); }
const Kiv::RTTI::ITypeInfo* PanelButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PanelButtonElement>(); }

const char* PanelButtonElement::stateName(uint32_t index) const
{
    // The position is the state index, and it differs between elements: "DISABLED" is 2 here but 1
    // for a label, so an index is only meaningful together with its element.
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}


} // namespace Kiv::UI
