/*
 * Shows another document inside a view and keeps the two in step. Creation makes a ViewController,
 * loads the source, offers its view node to the parent and, once placed, pushes the attached
 * attributes and listens for the embedded view's change events. A reported change pushes the
 * attributes again and queues one relayout of the outer view, which sends the same two events
 * itself, so changes climb through nested documents level by level. The listeners hold the outer
 * view and the element as raw pointers, so both must outlive them.
 */
#include "KivUIML/Elements/ExternalElement.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <algorithm>
#include <vector>

namespace Kiv::UI {

namespace C = Kiv::Composite;

namespace {

constexpr const char* kSourceFile = "Libraries/KivUIML/Elements/ExternalElement";

// How many embedded views are being instantiated, one inside the other.
uint32_t sExternalDepth = 0;

// The item's node decides: a null item, or one whose node is not a ControllerView, gives null, and
// callers take that as having no embedded view.
ViewController* controllerOf(const C::LayoutItem* item)
{
    auto* view = item ? dynamic_cast<ControllerView*>(item->getNode()) : nullptr;
    return view ? view->controller() : nullptr;
}

// The host node's layout flags: preferred on both axes, expanding with its
// layout.
constexpr uint16_t kHostLayoutFlags = 0x1877;

// The relayout of a view some embedded view of which changed: once, at the
// next updater pass.
class EmbeddedChange : public C::Updater {
public:
    explicit EmbeddedChange(ViewController* outer) : mpOuter(outer) {}
    bool step() override
    {
        // From here the step uses this local only, so nothing after setUpdater(nullptr) needs this
        // object to exist still.
        ViewController* outer = mpOuter;
        outer->layoutWillReload();
        if (C::Node* node = outer->getView()) {
            C::Event willChange(kEventViewWillChange, outer);
            node->sendEvent(willChange, true);
        }
        // The slot is cleared before the relayout: onEmbeddedChanged registers an updater only
        // while the slot is empty, so a change reported from here on gets a pass of its own, and
        // an earlier one is covered by this pass.
        outer->setUpdater(nullptr);
        if (ControllerView* node = outer->getView(); node && node->mpLayout)
            node->mpLayout->invalidate();
        outer->layoutDidReload();
        if (C::Node* node = outer->getView()) {
            C::Event changed(kEventViewChanged, outer);
            node->sendEvent(changed, true);
        }
        return true;
    }

private:
    ViewController* mpOuter;
};

// Before the embedded view changes: the outer view's hook. The stored word
// is the outer view.
void onEmbeddedWillChange(uint64_t stored, C::Event&, uint64_t)
{
    if (auto* outer = reinterpret_cast<ViewController*>(uintptr_t(stored)))
        outer->layoutWillReload();
}

// After it changed: the outer values again into the view the event
// carries, and one pending relayout of the outer view. The user value is
// the element.
void onEmbeddedChanged(uint64_t stored, C::Event& event, uint64_t userValue)
{
    auto* outer = reinterpret_cast<ViewController*>(uintptr_t(stored));
    const auto* element = reinterpret_cast<const ExternalElement*>(uintptr_t(userValue));
    if (!outer || !element)
        return;
    // The cast needs the sender to pass a ViewController as event data, as EmbeddedChange::step
    // does.
    if (auto* embedded = static_cast<ViewController*>(event.getData()))
        element->pushAttributes(outer, embedded);
    // Three changes before the next pass push the attributes three times but register one updater,
    // as the first fills the slot.
    if (!outer->updater())
        outer->setUpdater(C::registerUpdater(new EmbeddedChange(outer)));
}

} // namespace

// "mSource" is settable at run time; its setter comes first.
void ExternalElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    registerMemberAccessor(d, "mSource", &ExternalElement::setSource);
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&ExternalElement::mSource), "mSource");
}

const Kiv::RTTI::ITypeInfo* ExternalElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ExternalElement>(); }

C::LayoutItem* ExternalElement::addChildItem(ViewController* view, C::LayoutItem* item, C::LayoutNode* child,
                                             BaseElement* childElement)
{
    ViewController* embedded = controllerOf(item);
    if (!embedded || !child)
        return nullptr;
    C::LayoutNode* host = embedded->existingHostNode();
    if (!host) {
        // The embedded view owns its host node and frees it itself.
        host = embedded->hostNode();
        host->setFlag(C::kNodeOwnedByParent, false);
        host->setLayoutFlags(kHostLayoutFlags);
    }
    if (!host->mpLayout)
        host->setLayout(C::LayoutStacked::create());
    // A host with a layout of another kind keeps it and refuses the child.
    auto* stack = dynamic_cast<C::LayoutStacked*>(host->mpLayout);
    if (!stack)
        return nullptr;
    auto* placed = childElement ? childElement->asLayoutItemElement() : nullptr;
    // A child without layout-item values is centred, has no margins and counts towards the
    // parent's size.
    uint32_t alignment = C::ALIGN_CENTER;
    SideValues margins{0, 0, 0, 0};
    bool affectsParentSize = true;
    if (placed) {
        alignment = uint32_t(effectiveAlignment(placed->mAlignment, view));
        margins = effectiveSides(placed->mMargins, placed->mMarginLeft, placed->mMarginTop, placed->mMarginRight,
                                 placed->mMarginBottom, view, floatValueType());
        affectsParentSize = effectiveBool(placed->mAffectsParentSize, view);
    }
    // The item count shows whether the stack took the node: 2 before and 2 after is a refusal, 3
    // after puts the new item at index 2.
    const uint32_t before = stack->getItemCount();
    stack->addNode(child, C::Alignment(alignment & C::kItemAlignmentMask), margins.mLeft, margins.mTop,
                   margins.mRight, margins.mBottom, true, false);
    if (stack->getItemCount() == before)
        return nullptr;
    C::LayoutItem* added = stack->getItemAt(stack->getItemCount() - 1);
    added->setItemFlag(C::kItemAffectsParentSize, affectsParentSize);
    return added;
}

bool ExternalElement::attachLayout(ViewController* view, C::LayoutItem* item, C::Layout* layout,
                                   BaseElement* layoutElement)
{
    if (!layout)
        return false;
    // The stack is filled with nodes, so the layout needs one to carry it; addChildItem then reads
    // alignment and margins from the layout's element.
    auto* holder = new C::LayoutNode();
    holder->setFlag(C::kNodeOwnedByParent, true);
    holder->setLayout(layout);
    auto* placed = layoutElement ? layoutElement->asLayoutItemElement() : nullptr;
    layout->setItemFlag(C::kItemAffectsParentSize, placed ? effectiveBool(placed->mAffectsParentSize, view) : true);
    if (addChildItem(view, item, holder, layoutElement))
        return true;
    C::deleteNode(holder);
    return false;
}

void ExternalElement::setupLayoutItem(ViewController* view, C::LayoutNode* node)
{
    LayoutNodeElement::setupLayoutItem(view, node);
    auto* embeddedView = dynamic_cast<ControllerView*>(node);
    ViewController* embedded = embeddedView ? embeddedView->controller() : nullptr;
    if (!embedded)
        return;
    // This push comes before the listeners are added, so an event it sets off finds no handler
    // here.
    pushAttributes(view, embedded);
    if (!view)
        return;
    embeddedView->addListener(kEventViewWillChange, C::EventHandler::memberForwarder(&onEmbeddedWillChange, view),
                              uint64_t(reinterpret_cast<uintptr_t>(this)));
    embeddedView->addListener(kEventViewChanged, C::EventHandler::memberForwarder(&onEmbeddedChanged, view),
                              uint64_t(reinterpret_cast<uintptr_t>(this)));
}

void ExternalElement::pushAttributes(ViewController* outer, ViewController* embedded) const
{
    std::vector<uint32_t> keys = attributeKeys();
    // Sorting makes the result independent of the order attributeKeys returns: keys 9, 4 are
    // pushed as 4, 9, so where both reach the same setter the value of 9 stands.
    std::sort(keys.begin(), keys.end());
    for (uint32_t key : keys) {
        const auto* reference = dynamic_cast<const AttributeReference*>(findAttribute(key));
        if (!reference)
            continue;
        // Resolved as text against the outer view; conversion to the member's type is left to the
        // embedded element's setter.
        const Kiv::Base::String value =
            effectiveValue(reference->mValue, outer, Kiv::RTTI::typeOf<Kiv::Base::String>());
        pushAttribute(embedded, key, value);
    }
}

void ExternalElement::pushAttribute(ViewController* target, uint32_t nameHash, const Kiv::Base::String& value)
{
    // Works on what the target has registered so far: an unknown attribute, or an item not built
    // yet, ends the push quietly, and onEmbeddedChanged tries again after a change.
    const AttributeElement* attribute = target ? target->findAttribute(nameHash) : nullptr;
    if (!attribute)
        return;
    const NamedItem* named = target->findNamedItem(attribute->mItem.mHash);
    if (!named || !named->mpItem || !named->mpElement)
        return;
    const uint32_t method = attribute->mMethod.mHash;
    named->mpElement->invokeSetter(target, named->mpItem, &method, &value, nullptr);
}

ViewController* ExternalElement::getEmbeddedView(C::LayoutItem* item) const { return controllerOf(item); }

C::LayoutItem* ExternalElement::createOwnLayoutItem(ViewController* view, BaseElement* parent,
                                                    C::LayoutItem* parentItem)
{
    auto* embedded = new ViewController();
    ControllerView* node = embedded->getView();
    node->setFlag(C::kNodeOwnedByParent, true);
    // The view frees its controller once it belongs to the tree.
    embedded->giveToView();
    // setLayout below builds the nested document, whose own ExternalElements come back to this
    // method, so the counter holds the current depth. The sixteenth nested load enters at 15 and
    // runs; the next finds 16, logs and stays an empty view, which is still offered to the parent.
    if (sExternalDepth >= kMaxExternalDepth) {
        uimlLog(Kiv::Base::kLogError, kSourceFile, 40, "External layout nested too deep: %s", mSource.c_str());
    } else {
        ++sExternalDepth;
        embedded->setLayout(mSource.c_str());
        --sExternalDepth;
    }
    C::LayoutItem* item = parent ? parent->addChildItem(view, parentItem, node, this) : nullptr;
    if (item) {
        setupLayoutItem(view, node);
        return item;
    }
    const Kiv::RTTI::ITypeInfo* parentType = parent ? parent->getTypeInfo() : nullptr;
    uimlLog(Kiv::Base::kLogError, kSourceFile, 48, "Failed to add ExternalViewElement to parent %s",
            parentType ? parentType->getName() : "");
    C::deleteNode(node);
    return nullptr;
}

bool ExternalElement::setSource(BaseElement*, C::LayoutItem* item, const Kiv::RTTI::ITypeInfo* valueType,
                                const void* value, uint32_t converterKey)
{
    const Kiv::RTTI::ITypeInfo* textType = Kiv::RTTI::typeOf<Kiv::Base::String>();
    if (!valueType || !value)
        return false;
    Kiv::Base::String source;
    if (valueType->isKindOf(textType))
        source = *static_cast<const Kiv::Base::String*>(value);
    else if (!assignPropertyValue(valueType, value, textType, &source, converterKey))
        return false;
    // The conversion alone decides the result: an item without an embedded view still gives true.
    // mSource keeps its value, so only the view at this item changes.
    if (ViewController* embedded = controllerOf(item))
        embedded->setLayout(source.c_str());
    return true;
}

} // namespace Kiv::UI

