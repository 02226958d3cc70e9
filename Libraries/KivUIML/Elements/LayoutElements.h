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
#include "KivUI/ImageAsset.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEnums.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiv::UI {

class FocusElement;
class Image;
class Control;
class MarkupPanelButton;
struct MarkupPanelButtonStyle;
class StyleElement;
struct UIMLDocument;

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
    LayoutItemElement* asLayoutItemElement() override { return this; }
    using BaseElement::asLayoutItemElement;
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
    LayoutNodeElement() = default;
    // Deletes the focus links it holds.
    ~LayoutNodeElement() override;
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
    // The focus links of the node, owned: written as a "Focus" child tag or
    // as the text "left,up,right,down"; a second one replaces the first.
    FocusElement* mFocus = nullptr;
};

// The node's user tag of a text: the low 16 bits of its lookup2 hash with
// the initial value 0x1234 (an empty text has a tag too).
uint16_t userTagOf(const Kiv::Base::String& text);

// The node's hit-margin word: each component clamped to 0..255 (not a
// number gives 255) and truncated; x in bits 0-7 up to w in bits 24-31.
uint32_t hitMarginWord(const Kiv::Math::Vector4& margins);

// Shows a picture: makes an image control and drives it from its members
// (ImageElement.h has the source rules and the style helpers).
class ImageElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // "mSource" takes the tag's text.
    const Kiv::RTTI::PropertyAccessor* getContentProperty() const override;
    // An image control's colour interface; for another node the
    // layout node's answer.
    Kiv::Composite::Tintable* getTintTarget(Kiv::Composite::Node* node) const override;
    // The layout flags, the layout-node members, the style, then every
    // member given in markup; the source comes last, also when empty.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Resolves the text and sets the control's picture by mRenderMode;
    // nothing for a null control or a text that does not resolve.
    void setSource(Kiv::UI::Image* control, const char* text) const;
    // The theme's image styles (theme: a Kiv::UI::Theme): the first style
    // of a key stays (false for a second one, a null theme or an element
    // that is no style); the record is read from the style when a control
    // first applies it.
    static bool registerStyle(void* theme, BaseElement* style);
    // Frees the record of the key; nothing when the theme has none.
    static void unregisterStyle(void* theme, const char* key);
    // The creator of the image control, then the members in markup order.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    // The fifteen member setters (every member but mRenderMode); a setter
    // registered already stays.
    static void registerSetters();

    UIMLProperty<Kiv::Base::Color> mTint{Kiv::Base::Color{0xff000000u}};
    UIMLProperty<float> mAlpha{0.0f};
    UIMLProperty<float> mSaturation{0.0f};
    UIMLProperty<bool> mFlipV{false};
    UIMLProperty<bool> mFlipH{false};
    UIMLProperty<float> mScale{0.0f};
    UIMLProperty<float> mFixedSliceScale{0.0f};
    // Degrees.
    UIMLProperty<float> mRotation{0.0f};
    UIMLProperty<bool> mWinding{false};
    UIMLProperty<float> mWindingPercentStart{0.0f};
    UIMLProperty<float> mWindingPercentEnd{0.0f};
    UIMLProperty<Kiv::Base::String> mSource;
    UIMLProperty<ImageResizeModeValue> mResizeMode{ImageResizeModeValue(0)};
    // How the next source is cut into pieces; a plain value without a
    // setter.
    ImageAsset::Mode mRenderMode = ImageAsset::kQuad;
    UIMLProperty<BlendModeValue> mBlendMode{BlendModeValue(0)};
    UIMLProperty<Kiv::Composite::DefaultShader> mCustomShader{Kiv::Composite::SHADER_TINT};
};

class PanelButtonElement : public ImageElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Stores its layout-item creator: the scene object is a markup panel
    // button (Kiv::UI::MarkupPanelButton); then "mClicked", "mEnabled" (with
    // its setter, Kiv::UI::PanelButton::setEnabled) and "mContentAnchor".
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const char* stateName(uint32_t index) const override;
    // The face first: when "mStyle" names a style resource of the view,
    // the button's content view is built from the style's template (see
    // setContent). Then the image element's setup, whose style name applies
    // the style, so the first state's values reach the new face. Then the
    // enabled state, the hittable flag, the content node's anchor, the
    // click action, and last, when there is a face, each attribute
    // reference's text pushed into it under its name hash, ascending.
    void setupLayoutItem(ViewController* view, Kiv::Composite::LayoutNode* node) override;
    // Children go into the button's content layout, beside the face, with
    // their own alignment and margins, stretched; no stacked layout or
    // wrapper node is made. Null (false) without a button or content layout.
    Kiv::Composite::LayoutItem* addChildItem(ViewController* view, Kiv::Composite::LayoutItem* parentItem,
                                             Kiv::Composite::LayoutNode* node, BaseElement* child) override;
    bool attachLayout(ViewController* view, Kiv::Composite::LayoutItem* item, Kiv::Composite::Layout* layout,
                      BaseElement* layoutElement) override;

    // The style reader and remover of the panel button tag (theme: a
    // Kiv::UI::Theme): a record under the FNV-1a of the style's key in the
    // theme's panel-button table (the first style of a key stays), read
    // from the style element when a button first applies it.
    static bool registerStyle(void* theme, BaseElement* style);
    static void unregisterStyle(void* theme, const char* key);
    // The reader of a registered style: the UP, DOWN, DISABLED and HOVER
    // parts of the button's style being built, with the empty prefix.
    static void readStateStyles(Control& control, uint64_t style);
    // One state part, each key skipped when the style gives it no text: the
    // picture, "Min" and "Max", the three sounds (a resource of the record's
    // theme gives its value, any other text is the sound itself), the two
    // bounces (true selects the bounce, false none, another text leaves it)
    // and the state's value map.
    static void readPanelButtonStateStyle(Control& control, const StyleElement& style, const char* state,
                                          MarkupPanelButtonStyle& record, uint32_t part, const char* prefix);
    // The style's setters, then those of its state of that name, into the
    // values; a later key replaces an earlier one, empty texts included.
    static void readStyleStateValues(const StyleElement& style, const char* state,
                                     std::map<Kiv::Base::String, Kiv::Base::String>& values);
    // The content view of the markup panel button the item holds; null
    // when it has none.
    ViewController* getEmbeddedView(Kiv::Composite::LayoutItem* item) const override;
    // Replaces the button's content view: the old one leaves the content
    // layout and is deleted; for a template, a new view (owned by its node,
    // out of the document manager's views, named "*From Def*") instantiates
    // it within the document and is centred in the content layout,
    // stretched to it. A null template only removes.
    static void setContent(MarkupPanelButton& button, const UIMLDocument* document, BaseElement* definition);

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
