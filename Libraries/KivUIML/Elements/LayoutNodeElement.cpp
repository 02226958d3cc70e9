// How layout-node elements enter the scene: the creator registry, the
// element's node creation, the base placement of a child node, and the
// setup that applies the element's members to its new node.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/CString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeId.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/StyleReaders.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace Kiv::UI {

namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

namespace {

constexpr const char* kCreateSource = "Libraries/KivUIML/Elements/LayoutNodeElement";
constexpr int kCreateLine = 112;
constexpr const char* kAddSource = "Libraries/KivUIML/Elements/LayoutNodeElement_inl";
constexpr int kAddLine = 36;

Kiv::Base::HashRegistry* sCreators = nullptr;

uint32_t typeKey(const R::ITypeInfo* type)
{
    const R::TypeId* id = type ? type->getTypeId() : nullptr;
    return id ? id->value : 0;
}

const char* typeName(const BaseElement* element)
{
    const R::ITypeInfo* type = element ? element->getTypeInfo() : nullptr;
    return type && type->getName() ? type->getName() : "(null)";
}

Kiv::Math::Vector4 effectiveVector4(const UIMLProperty<Kiv::Math::Vector4>& holder, const ViewController* view)
{
    return effectiveValue(holder, view, vector4ValueType());
}

bool setInMarkup(const BaseProperty& holder) { return isSetInMarkup(holder); }

// Builds the element's action for the node (no triggering event) and runs
// it there.
void runActionElement(ActionElement* action, BaseElement* owner, C::Node* node, ViewController* view)
{
    if (!action || !node)
        return;
    if (C::Action* built = action->createAction(view, owner, node, nullptr))
        node->runAction(built);
}

// The style-state listeners: the stored value is the element, the user
// value the view. Entering a state acts only when the control asked for it
// (the event's data); leaving always does.
void onStyleState(uint64_t stored, C::Event& event, uint64_t userValue, bool activated)
{
    auto* element = reinterpret_cast<LayoutNodeElement*>(uintptr_t(stored));
    auto* view = reinterpret_cast<ViewController*>(uintptr_t(userValue));
    const auto* state = dynamic_cast<const StyleStateEvent*>(&event);
    if (!state || !event.mpTarget || (activated && !event.getData()))
        return;
    element->runStyleState(view, event.mpTarget, state->mStyleId, state->mState, activated);
}

void onStyleStateActivated(uint64_t stored, C::Event& event, uint64_t userValue)
{
    onStyleState(stored, event, userValue, true);
}

void onStyleStateDeactivated(uint64_t stored, C::Event& event, uint64_t userValue)
{
    onStyleState(stored, event, userValue, false);
}

uint32_t clampedByte(float value)
{
    if (std::isnan(value) || value >= 255.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return uint32_t(value);
}

void* allocateSceneObject(size_t bytes) { return Kiv::Base::memAlloc(bytes); }

} // namespace

SceneObjectAllocator gSceneObjectAllocator = &allocateSceneObject;

Kiv::Base::HashRegistry* layoutItemCreators() { return sCreators; }

void releaseLayoutItemCreators()
{
    delete sCreators;
    sCreators = nullptr;
}

void registerLayoutItemCreator(const R::ITypeInfo* type, LayoutItemCreator creator)
{
    if (!type || !creator)
        return;
    if (!sCreators) {
        sCreators = new Kiv::Base::HashRegistry(sizeof(LayoutItemCreator));
        std::atexit(&releaseLayoutItemCreators);
    }
    Kiv::Base::HashPair* pair = sCreators->insert(typeKey(type));
    if (!pair)
        return;
    if (pair->index == Kiv::Base::HashRegistry::kNone)
        pair->index = sCreators->append(&creator);
    else
        std::memcpy(sCreators->value(pair->index), &creator, sizeof(creator));
}

LayoutItemCreator findLayoutItemCreator(const R::ITypeInfo* type)
{
    if (!sCreators || !type)
        return nullptr;
    const void* value = sCreators->value(sCreators->find(typeKey(type)));
    if (!value)
        return nullptr;
    LayoutItemCreator creator = nullptr;
    std::memcpy(&creator, value, sizeof(creator));
    return creator;
}

void logChildNotAdded(const BaseElement* element, const BaseElement* parent)
{
    uimlLog(Kiv::Base::kLogError, kAddSource, kAddLine, "Failed to add %s to parent %s", typeName(element),
            typeName(parent));
}

uint32_t hitMarginWord(const Kiv::Math::Vector4& margins)
{
    return clampedByte(margins.x) | clampedByte(margins.y) << 8 | clampedByte(margins.z) << 16 |
           clampedByte(margins.w) << 24;
}

C::LayoutItem* LayoutNodeElement::createLayoutItem(ViewController* view, BaseElement* parent,
                                                   C::LayoutItem* parentItem)
{
    if (!layoutItemCreators())
        return nullptr;
    const R::ITypeInfo* type = getTypeInfo();
    C::LayoutItem* item = nullptr;
    if (type->isSameType(R::typeOf<LayoutNodeElement>()))
        item = addChildLayoutItem<C::LayoutNode>(view, this, parent, parentItem);
    else if (LayoutItemCreator creator = findLayoutItemCreator(type))
        item = creator(view, this, parent, parentItem);
    else
        item = createOwnLayoutItem(view, parent, parentItem);
    if (!item)
        uimlLog(Kiv::Base::kLogError, kCreateSource, kCreateLine, "Failed to creator LayoutItem object for %s",
                type->getName());
    return item;
}

C::LayoutItem* LayoutNodeElement::createOwnLayoutItem(ViewController*, BaseElement*, C::LayoutItem*)
{
    return nullptr;
}

C::LayoutItem* LayoutNodeElement::addChildItem(ViewController* view, C::LayoutItem* parentItem,
                                               C::LayoutNode* childNode, BaseElement* child)
{
    return stackChildNode(view, parentItem, childNode, child);
}

C::LayoutItem* stackChildNode(ViewController* view, C::LayoutItem* parentItem, C::LayoutNode* childNode,
                              BaseElement* child)
{
    C::LayoutNode* owner = parentItem ? parentItem->getNode() : nullptr;
    if (!childNode || !owner)
        return nullptr;
    // A stack made here is of exactly the stack class: told by its type's
    // record (by address) before a cast through the hierarchy.
    C::Layout* layout = owner->mpLayout;
    auto* stack = layout && &typeid(*layout) == &typeid(C::LayoutStacked) ? static_cast<C::LayoutStacked*>(layout)
                                                                           : dynamic_cast<C::LayoutStacked*>(layout);
    if (!layout) {
        stack = C::LayoutStacked::create();
        if (!stack)
            return nullptr;
        owner->setLayout(stack);
    }
    if (!stack)
        return nullptr;
    const ChildItemPlacement placement = childItemPlacement(child, view);
    stack->addNode(childNode, placement.mAlignment, placement.mLeft, placement.mTop, placement.mRight,
                   placement.mBottom, true, false);
    C::LayoutItem* placed = childNode->mOwnerItem.mpItem;
    if (placed)
        placed->setItemFlag(C::kItemAffectsParentSize, placement.mbAffectsParentSize);
    return placed;
}

ChildItemPlacement childItemPlacement(const BaseElement* child, const ViewController* view)
{
    uint32_t alignment = C::ALIGN_CENTER;
    SideValues margins{0, 0, 0, 0};
    bool affectsParentSize = true;
    if (const auto* item = (child ? child->asLayoutItemElement() : nullptr)) {
        alignment = uint32_t(effectiveAlignment(item->mAlignment, view));
        margins = effectiveSides(item->mMargins, item->mMarginLeft, item->mMarginTop, item->mMarginRight,
                                 item->mMarginBottom, view, floatValueType());
        affectsParentSize = effectiveBool(item->mAffectsParentSize, view);
    }
    return {C::Alignment(alignment & C::kItemAlignmentMask), margins.mLeft, margins.mTop, margins.mRight,
            margins.mBottom, affectsParentSize};
}

bool LayoutNodeElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                     BaseElement* layoutElement)
{
    return attachChildLayout(*this, view, item, layout, layoutElement);
}

bool attachChildLayout(BaseElement& parent, ViewController* view, C::LayoutItem* item, C::Layout* layout,
                       BaseElement* layoutElement)
{
    C::LayoutNode* owner = item ? item->getNode() : nullptr;
    if (!owner || !layout)
        return false;
    const auto* placed = layoutElement ? layoutElement->asLayoutItemElement() : nullptr;
    layout->setItemFlag(C::kItemAffectsParentSize, placed ? effectiveBool(placed->mAffectsParentSize, view) : true);
    const std::vector<BaseElement*>& children = parent.children();
    const size_t others = size_t(std::count_if(children.begin(), children.end(), [](const BaseElement* child) {
        return !dynamic_cast<const AttributeElement*>(child);
    }));
    if (others == 1) {
        owner->setLayout(layout);
        return true;
    }
    // The wrapper takes the layout only once it is placed, so a refused
    // wrapper is deleted without the layout the caller still owns.
    auto* wrapper = new C::LayoutNode;
    wrapper->setFlag(C::kNodeOwnedByParent, true);
    if (!parent.addChildItem(view, item, wrapper, layoutElement)) {
        delete wrapper;
        return false;
    }
    wrapper->setLayout(layout);
    return true;
}

void LayoutItemElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    if (!node)
        return;
    auto size = [](int32_t value) { return value > 0 ? uint32_t(value) : 0u; };
    if (setInMarkup(mMinWidth))
        node->mMinWidth = size(effectiveInt(mMinWidth, view));
    if (setInMarkup(mMinHeight))
        node->setMinHeight(size(effectiveInt(mMinHeight, view)));
    if (setInMarkup(mMaxWidth))
        node->mMaxWidth = size(effectiveInt(mMaxWidth, view));
    if (setInMarkup(mMaxHeight))
        node->setMaxHeight(size(effectiveInt(mMaxHeight, view)));
    // A fixed width or height overrides the limits above.
    if (setInMarkup(mWidth))
        node->setFixedWidth(size(effectiveInt(mWidth, view)));
    if (setInMarkup(mHeight))
        node->setFixedHeight(size(effectiveInt(mHeight, view)));
    if (setInMarkup(mHittable))
        node->setFlag(C::kNodeHittable, effectiveBool(mHittable, view));
    // A non-finite anchor would place the node nowhere: the default stays.
    Kiv::Math::Vector2 anchor = effectiveValue(mAnchor, view, markupTypeCalled<kVector2TypeName>());
    if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) {
        uimlLog(Kiv::Base::kLogWarning, __FILE__, __LINE__,
                "LayoutNode \"Anchor\" (%f, %f) is not finite; the node keeps the anchor (0.5, 0.5)",
                double(anchor.x), double(anchor.y));
        anchor = {0.5f, 0.5f};
    }
    node->setAnchor(anchor);
    if (setInMarkup(mActive))
        node->setFlag(C::kNodeActive, effectiveBool(mActive, view));
    setNodeVisible(node, effectiveBool(mVisible, view));

    const bool both = setInMarkup(mSizePolicy);
    const bool horizontal = setInMarkup(mSizePolicyH);
    const bool vertical = setInMarkup(mSizePolicyV);
    if (both || horizontal || vertical) {
        uint32_t word = C::kDefaultLayoutFlags;
        if (both) {
            const uint32_t policy = uint32_t(effectiveSizePolicy(mSizePolicy, view)) & 0xFu;
            word = 0x1800u | policy | policy << 4;
        }
        if (horizontal)
            word = (word & ~0x0Fu) | (uint32_t(effectiveSizePolicy(mSizePolicyH, view)) & 0xFu);
        if (vertical)
            word = (word & ~0xF0u) | (uint32_t(effectiveSizePolicy(mSizePolicyV, view)) & 0xFu) << 4;
        node->setLayoutFlags(uint16_t(word));
    }
    node->setLayoutOption(effectiveBool(mLayoutWhenHidden, view));
    node->setFlag(C::kNodeUseForChildBounds, effectiveBool(mUseForChildBounds, view));
    if (setInMarkup(mUserTag))
        node->setNameHash(userTagOf(effectiveValue(mUserTag, view, R::typeOf<Kiv::Base::String>())));
}

void LayoutNodeElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    if (!node)
        return;
    LayoutItemElement::setupLayoutItem(view, node);

    const uint32_t margins = hitMarginWord(effectiveVector4(mHitMargins, view));
    for (int side = 0; side < 4; ++side)
        node->mHitMargins[side] = uint8_t(margins >> (8 * side));

    ActionElement* created = mCreated.resolveElement(view);
    if (!created)
        created = mOnCreate.resolveElement(view);
    runActionElement(created, this, node, view);

    EventAction::bind(this, node, view, EVENT_MOUSE_LEFT_TRIGGERED, &mMouseTriggered);
    EventAction::bind(this, node, view, EVENT_TOUCH_TRIGGERED, &mMouseTriggered);
    EventAction::bind(this, node, view, EVENT_MOUSE_LEFT_DOWN, &mMouseDown);
    EventAction::bind(this, node, view, EVENT_TOUCH_DOWN, &mMouseDown);
    EventAction::bind(this, node, view, EVENT_MOUSE_LEFT_RELEASED, &mMouseUp);
    EventAction::bind(this, node, view, EVENT_TOUCH_RELEASED, &mMouseUp);
    EventAction::bind(this, node, view, EVENT_HOVER_CHANGED, &mHoverChanged);

    const uint64_t self = uint64_t(reinterpret_cast<uintptr_t>(this));
    const uint64_t viewValue = uint64_t(reinterpret_cast<uintptr_t>(view));
    node->addListener(EVENT_STYLE_STATE_ACTIVATED, C::EventHandler::function(&onStyleStateActivated, self), viewValue);
    node->addListener(EVENT_STYLE_STATE_DEACTIVATED, C::EventHandler::function(&onStyleStateDeactivated, self),
                      viewValue);

    if (setInMarkup(mAcceptsFocus))
        node->setByteFlag(C::kNodeAcceptsFocus, effectiveBool(mAcceptsFocus, view));
    if (setInMarkup(mPrefersFocus))
        node->setByteFlag(C::kNodePrefersFocus, effectiveBool(mPrefersFocus, view));
}

void LayoutNodeElement::runStyleState(ViewController* view, C::Node* node, uint32_t styleKey, uint32_t stateIndex,
                                      bool activated)
{
    if (!view || !node || !view->getView())
        return;
    const auto* style = dynamic_cast<const StyleElement*>(view->findResource(styleKey));
    if (!style)
        return;
    const R::ITypeInfo* target = UIMLTypeRegistry::get().findType(style->mTargetType.mHash);
    if (!target || !target->isSameType(getTypeInfo()))
        return;
    const char* name = stateName(stateIndex);
    const auto* state = name ? dynamic_cast<const StateElement*>(findState(*style, name)) : nullptr;
    if (!state)
        return;
    // The view resolves and runs the state's action on the node.
    StyleActionEvent event(const_cast<EventAction*>(activated ? &state->mActivated : &state->mDeactivated), node,
                           this);
    view->getView()->sendEvent(event, false);
}

} // namespace Kiv::UI
