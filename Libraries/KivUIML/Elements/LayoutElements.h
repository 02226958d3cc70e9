#pragma once
// The markup element bases of laid-out user interface: an item of a layout
// (visibility, size limits, grid place, anchor, alignment, margins, name,
// style and tag), a layout node (its event handlers, hit margins and focus),
// and the image and panel button elements on it (the label, the content
// page and the external element have files of their own). Each class
// starts with the defaults below; an element created by a factory is zeroed
// first. Members are property holders, so a layout's attribute can set or
// bind each one.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Text/WString.h"
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"

#include <cstdint>
#include <vector>

namespace Kiv::UI {

class FocusElement;

// The state names of a control class, in state order.
template <uint32_t N>
const char* stateNameAt(const char* const (&names)[N], uint32_t index)
{
    return index < N ? names[index] : nullptr;
}

class LayoutItemElement : public BaseElement {
public:
    ~LayoutItemElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // The attached attributes, ascending by key, each owned: a reference
    // given under a key already held replaces (and destroys) the earlier one.
    // Null is refused.
    bool addAttribute(uint32_t key, BaseElement* reference) override;
    // The reference under the key, or null.
    BaseElement* findAttribute(uint32_t key) const;
    const std::vector<uint32_t>& attributeKeys() const { return mAttributeKeys; }
    // Declares the item members, and the setters of the thirteen that can
    // be set by name, to the class's descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The setter registered for this class (or a base) under the member the
    // key names, given the text as a String value, answering whether it
    // applied the value; else, on an item with a node, the item's action
    // key runs the action sequence the text names there. Any other key
    // changes nothing and answers false.
    bool invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item, const uint32_t* setterKey,
                      const Kiv::Base::String* text, Kiv::Composite::Event* event) override;
    // The key under which a text names an action sequence to run.
    static constexpr uint32_t kRunSequenceKey = 0x5d96ad1cu;
    // Applies the item members that concern the node itself: size limits,
    // hittable, anchor, active, visible (with the node's focus engine), size
    // policy, layout-when-hidden, use-for-child-bounds and the user tag.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;

    UIMLProperty<bool> mActive{true};
    UIMLProperty<bool> mVisible{true};
    UIMLProperty<bool> mHittable{false};
    UIMLProperty<int32_t> mWidth;
    UIMLProperty<int32_t> mHeight;
    UIMLProperty<int32_t> mMinHeight;
    UIMLProperty<int32_t> mMinWidth;
    UIMLProperty<int32_t> mMaxHeight;
    UIMLProperty<int32_t> mMaxWidth;
    UIMLProperty<int32_t> mStretch;
    UIMLProperty<bool> mAffectsParentSize{true};
    UIMLProperty<bool> mLayoutWhenHidden{false};
    UIMLProperty<bool> mUseForChildBounds{true};
    UIMLProperty<bool> mConstrainToParent{true};
    UIMLProperty<bool> mPositionByAnchor{false};
    UIMLProperty<int32_t> mRow;
    UIMLProperty<int32_t> mRowSpan;
    UIMLProperty<int32_t> mColumn;
    UIMLProperty<int32_t> mColumnSpan;
    UIMLProperty<Kiv::Math::Vector2> mAnchor{Kiv::Math::Vector2{0.5f, 0.5f}};
    UIMLProperty<int32_t> mAlignment{36};
    UIMLProperty<int32_t> mSizePolicy;
    UIMLProperty<int32_t> mSizePolicyH;
    UIMLProperty<int32_t> mSizePolicyV;
    UIMLProperty<Kiv::Math::Vector4> mMargins{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
    UIMLProperty<float> mMarginLeft;
    UIMLProperty<float> mMarginTop;
    UIMLProperty<float> mMarginRight;
    UIMLProperty<float> mMarginBottom;
    // The instance name the view keys the element and its item by.
    Kiv::Base::HashedString mName;
    UIMLProperty<Kiv::Base::String> mStyle;
    // Hashed into the node's 16-bit user tag.
    UIMLProperty<Kiv::Base::String> mUserTag;

private:
    std::vector<uint32_t> mAttributeKeys;
    std::vector<BaseElement*> mAttributes;
};

class LayoutNodeElement : public LayoutItemElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // Null without a creator registry; a plain layout node for an element
    // of exactly this class; else the creator registered for the element's
    // type, or the class's own createOwnLayoutItem. A null result is
    // logged with the element's type name.
    Kiv::Composite::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent,
                                                 Kiv::Composite::LayoutItem* parentItem) override;
    // Puts the child's node into the node of this element's item, under a
    // stack layout made when the node has none, with the child's alignment
    // and margins; answers the node's item in that layout.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override;
    // "ApplyAction" runs the action sequence the text names on the item's
    // node; other keys go to the item element's setters.
    bool invokeSetter(ViewController* view, Kiv::Composite::LayoutItem* item, const uint32_t* setterKey,
                      const Kiv::Base::String* text, Kiv::Composite::Event* event) override;
    // Resolves the focus links: each non-empty name (or path) of "mFocus"
    // becomes the node's neighbour in its direction, null when not found.
    void completeLayoutItem(ViewController* view, Kiv::Composite::LayoutItem* item) override;
    // A child layout element's layout: carried by this element's node when
    // the layout element is its only child besides attributes, else by an
    // owned node of its own placed like a child node. The layout's
    // affects-parent-size flag comes from the layout element. False (the
    // layout left to the caller) when the node or the placement is missing.
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;
    // The item part's setup, then the node's hit margins, the creation
    // action, the mouse, touch and hover actions, the two style-state
    // handlers and the focus options set in markup.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // The scene object of a class without a registered creator; none in
    // this class.
    virtual Kiv::Composite::LayoutItem* createOwnLayoutItem(ViewController* view, BaseElement* parent,
                                                            Kiv::Composite::LayoutItem* parentItem);

    // The name of the control's visual state of that index, which styles
    // use to find their per-state settings; null for an element without
    // states and past the last state.
    virtual const char* stateName(uint32_t index) const;
    // The node itself when its control can be tinted.
    Kiv::Composite::Tintable* getTintTarget(Kiv::Composite::Node* node) const override;
    // The style-state step, run by the node's two style-state listeners:
    // the resource under the style key must be a style whose target type
    // is exactly this element's class and which has the state of that
    // index; the view is then sent the state's entering or leaving action
    // for the node. Stops silently at the first missing piece.
    void runStyleState(ViewController* view, Kiv::Composite::Node* node, uint32_t styleKey, uint32_t stateIndex,
                       bool activated);

    EventAction mOnCreate;
    EventAction mCreated;
    EventAction mMouseTriggered;
    EventAction mMouseDown;
    EventAction mMouseUp;
    EventAction mHoverChanged;
    UIMLProperty<Kiv::Math::Vector4> mHitMargins{Kiv::Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}};
    UIMLProperty<bool> mAcceptsFocus{false};
    UIMLProperty<bool> mPrefersFocus{false};
    // The focus links of the node; not owned.
    FocusElement* mFocus = nullptr;
};

// The node's user tag of a text: the low 16 bits of its lookup2 hash with
// the initial value 0x1234 (an empty text has a tag too).
uint16_t userTagOf(const Kiv::Base::String& text);

// The node's hit-margin word: each component clamped to 0..255 (not a
// number gives 255) and truncated; x in bits 0-7 up to w in bits 24-31.
uint32_t hitMarginWord(const Kiv::Math::Vector4& margins);

class ImageElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    UIMLProperty<Kiv::Base::Color> mTint;
    UIMLProperty<float> mAlpha;
    // The picture: a path with "://" or a name the theme's aliases resolve.
    UIMLProperty<Kiv::Base::String> mSource;
};

class PanelButtonElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    const char* stateName(uint32_t index) const override;

    EventAction mClicked;
    UIMLProperty<bool> mEnabled{true};
    UIMLProperty<Kiv::Math::Vector2> mContentAnchor{Kiv::Math::Vector2{0.5f, 0.5f}};
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutItemElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutItemElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutNodeElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::LayoutNodeElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::ImageElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ImageElement*>();
template <> const ITypeInfo* typeOf<Kiv::UI::PanelButtonElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::PanelButtonElement*>();
} // namespace Kiv::RTTI

#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/ContentPageElement.h"
#include "KivUIML/Elements/ExternalElement.h"
