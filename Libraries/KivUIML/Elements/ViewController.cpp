/*
 * Builds a view from a layout document and keeps the live links between the two. setLayout,
 * instantiateDefinition and reload all end in instantiateRoot, which clears the old content and
 * walks the element tree; registerItem fills the named items and bindings that later calls read.
 * Pushed values run from setValue through dispatchValue to the member setters, while events end in
 * an action run on a node. View and controller point at each other and either may go first, so
 * each destructor clears the link on the other side.
 */
#include "KivUIML/Elements/ViewController.h"

#include "KivComposite/Layout/LayoutPool.h"

#include "KivUIML/Elements/ActionElements.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/ElementTreeBuilder.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutPage.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/WStringValueElement.h"

#include <cstring>

namespace Kiv::UI {

namespace C = Kiv::Composite;

// Only a name that existingMember cannot find gets a new node, which the view owns through the
// flag set before addChild. clearContent forgets these nodes, so a pointer from here has to be
// fetched again after the view is instantiated anew; by then the document may supply the node
// itself.
C::LayoutNode* ControllerView::member(uint32_t nameHash)
{
    if (C::LayoutNode* found = existingMember(nameHash))
        return found;
    auto* element = new C::LayoutNode();
    element->setFlag(C::kNodeOwnedByParent, true);
    addChild(element, true);
    mMembers[nameHash] = element;
    return element;
}

C::LayoutNode* ControllerView::existingMember(uint32_t nameHash) const
{
    // The node of an element the document built under the name comes first.
    if (mpController) {
        const NamedItem* named = mpController->findNamedItem(nameHash);
        if (C::LayoutNode* node = named && named->mpItem ? named->mpItem->getNode() : nullptr)
            return node;
    }
    // Reached also when the name is registered but its item places no node, so member can still
    // make a node for such a name.
    const auto found = mMembers.find(nameHash);
    return found == mMembers.end() ? nullptr : found->second;
}

void ControllerView::clearContent()
{
    mMembers.clear();
    setLayout(nullptr);
    detachChildren(false, false);
}

void ControllerView::onLayoutEnd()
{
    // No controller is left when the view stayed in its parent after the controller was deleted.
    if (!mpController)
        return;
    mpController->layoutContent();
    mpController->onAfterLayout();
}

ControllerView::~ControllerView()
{
    // Both directions are cut before the delete: with mpView null, the controller's destructor
    // stops short of deleting this view a second time. A controller the view does not own lives on
    // without a view, and its root item reports itself empty.
    ViewController* controller = mpController;
    mpController = nullptr;
    if (!controller)
        return;
    controller->mpView = nullptr;
    if (controller->mpRootItem)
        controller->mpRootItem->mpView = nullptr;
    if (mbOwnsController)
        delete controller;
}

ViewController::ViewController() : mpView(new ControllerView())
{
    mpView->mpController = this;
    mpRootItem = new ViewRootItem(mpView);
    // The handlers hold this controller's pointer, so the destructor has to remove them whenever
    // it leaves the view alive.
    mpView->addListener(kEventTrigger, C::EventHandler::member<&ViewController::onTrigger>(this));
    mpView->addListener(kEventStyleAction, C::EventHandler::member<&ViewController::onStyleAction>(this));
}

ViewController::~ViewController()
{
    releaseRetiredLayouts();
    // Unregistered first, so no reload reaches a view that is going.
    if (UIMLDocumentManager* manager = UIMLDocumentManager::get())
        manager->unregisterView(this);
    if (mpPage)
        mpPage->forgetView();
    delete mpPageContext;
    mpPageContext = nullptr;
    mNamedItems.clear();
    mBindings.clear();
    mAttributes.clear();
    // Taken out of its parent first, so the view's children no longer include it when it is
    // deleted here.
    if (mpHostNode) {
        mpHostNode->removeFromParent(false);
        C::deleteNode(mpHostNode);
        mpHostNode = nullptr;
    }
    if (mpUpdater) {
        C::unregisterUpdater(mpUpdater);
        mpUpdater = nullptr;
    }
    delete mpRootItem;
    mpRootItem = nullptr;
    // Null when the view went first, or when its destructor is running right now and is deleting
    // this controller.
    if (!mpView)
        return;
    // With the link and the ownership gone, the view's destructor cannot delete this controller
    // again.
    mpView->mpController = nullptr;
    mpView->mbOwnsController = false;
    if (mpView->mpParent && mpView->hasFlag(C::kNodeOwnedByParent)) {
        // The view stays in the tree; its handlers into this controller go.
        mpView->removeListeners(kEventTrigger);
        mpView->removeListeners(kEventStyleAction);
        return;
    }
    C::deleteNode(mpView);
    mpView = nullptr;
}

void ViewController::giveToView()
{
    if (mpView)
        mpView->mbOwnsController = true;
}

void ViewController::setLayout(const char* path)
{
    // The old registration goes before mLayoutPath changes, and the new one follows only after the
    // content is built, so the view is not registered while it is being built. A null path counts
    // as the empty name.
    UIMLDocumentManager* manager = UIMLDocumentManager::get();
    if (manager)
        manager->unregisterView(this);
    // The caller may pass this controller's own name.
    const std::string name = path ? path : "";
    mLayoutPath = name;
    if (!manager) {
        instantiate(nullptr);
        KIV_UIML_ERROR("No document manager for the layout %s", mLayoutPath.c_str());
        return;
    }
    instantiate(manager->getDocument(mLayoutPath.c_str()));
    manager->registerView(mLayoutPath.c_str(), this);
}

void ViewController::clearTables()
{
    // The host node belongs to the controller and outlives the content, so it must be out of the
    // view before clearContent detaches the children. mBindings is not emptied here;
    // instantiateRoot does that itself.
    if (mpHostNode && mpHostNode->mpParent)
        mpHostNode->removeFromParent(false);
    mNamedItems.clear();
    mAttributes.clear();
}

void ViewController::retireLayout(C::Layout* layout)
{
    if (layout)
        mRetiredLayouts.push_back(layout);
}

void ViewController::releaseRetiredLayouts()
{
    // The swap empties the member list first, so a layout retired while these are released lands
    // in a fresh list and waits for the next call.
    std::vector<C::Layout*> retired;
    retired.swap(mRetiredLayouts);
    for (C::Layout* layout : retired)
        C::LayoutPool::release(layout);
}

void ViewController::instantiate(const UIMLDocument* document)
{
    instantiateRoot(document, document ? document->mpRoot : nullptr);
}

void ViewController::instantiateDefinition(const UIMLDocument* document, BaseElement* root)
{
    if (UIMLDocumentManager* manager = UIMLDocumentManager::get())
        manager->unregisterView(this);
    mLayoutPath = kDefinitionLayoutName;
    instantiateRoot(document, root);
}

void ViewController::instantiateRoot(const UIMLDocument* document, BaseElement* root)
{
    if (mpUpdater) {
        C::unregisterUpdater(mpUpdater);
        mpUpdater = nullptr;
    }
    clearTables();
    if (mpView)
        mpView->clearContent();
    mpDocument = document;
    mpRootElement = root;
    delete mpPageContext;
    mpPageContext = nullptr;
    mBindings.clear();
    ++mInstantiations;
    if (!root)
        return;
    if (root->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ContentPageElement>())) {
        const auto* page = static_cast<const ContentPageElement*>(root);
        // Resolved on a copy: the page element belongs to the document and is only read here, so
        // its expression is still there for the next instantiation to evaluate.
        UIMLProperty<Kiv::Base::WString> title = page->mTitle;
        if (title.expression())
            title.resolve(this, &title.mValue, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        mTitle = title.mValue;
        mpPageContext = page->createPageContext(this);
        if (page->mFocusEngine.mHash && mpView)
            mpView->setFocusEngine(C::createFocusEngine(page->mFocusEngine.mHash));
    }
    // The walk takes the root's children into its own stack before it makes
    // any item, so building that changes the root's list does not reach it.
    instantiateElementTree(this, mpRootItem, root, root->children());
    releaseRetiredLayouts();
    // Attributes enter the table only now, so findAttribute finds none of them while the children
    // are being built. Of two with the same name the later child wins.
    for (BaseElement* child : root->children())
        if (child && child->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<AttributeElement>()))
            mAttributes.at(static_cast<AttributeElement*>(child)->mName.mHash) = static_cast<AttributeElement*>(child);
    // Without a root the method has returned before this point; the host node then comes back
    // through layoutContent at the next requested layout.
    if (mpHostNode && mpView)
        mpView->addChild(mpHostNode, true);
}

AttributeElement* ViewController::findAttribute(uint32_t nameHash) const
{
    AttributeElement* const* found = mAttributes.find(nameHash);
    return found ? *found : nullptr;
}

C::LayoutNode* ViewController::hostNode()
{
    if (!mpHostNode)
        mpHostNode = new C::LayoutNode();
    return mpHostNode;
}

void ViewController::layoutContent()
{
    // Called at the end of the view's layout pass, but acts only when layout was requested. The
    // size is set each time, while the node is added only if it is new or an instantiation has
    // taken it out.
    if (!mpView || !mpHostNode || !mpView->hasFlag(C::kNodeLayoutRequested))
        return;
    mpHostNode->setSizePair(mpView->getSize());
    if (!mpHostNode->mpParent)
        mpView->addChild(mpHostNode, true);
}

void ViewController::reload()
{
    // Null after forgetDocument or an instantiation without a document. Otherwise the document is
    // fetched again by name, as the manager may hold a new one under it, and the registration
    // stays as it is. Items, bindings and nodes looked up before the rebuild are stale by the time
    // the after hook runs.
    if (!mpDocument)
        return;
    onBeforeReload();
    if (mpView) {
        C::Event willChange(kEventViewWillChange, this);
        mpView->sendEvent(willChange, false);
    }
    UIMLDocumentManager* manager = UIMLDocumentManager::get();
    instantiate(manager ? manager->getDocument(mLayoutPath.c_str()) : nullptr);
    onAfterReload();
    if (mpView) {
        C::Event changed(kEventViewChanged, this);
        mpView->sendEvent(changed, false);
    }
}

void ViewController::forgetDocument(const UIMLDocument* document)
{
    // Only the pointer goes; the built nodes stay. Until the next instantiation findResource
    // returns null, and onTrigger, setStringValue and reload do nothing.
    if (document && mpDocument == document)
        mpDocument = nullptr;
}

const Kiv::Composite::Node* ViewController::viewNode() const { return mpView; }

namespace {

// The reflected "mName" of the type. Each thread keeps what it found per
// type for as long as the type's property list is the same list (records
// are only ever appended), so a page does not search the members of every
// element it registers by name.
const Kiv::RTTI::PropertyAccessor* nameMemberOf(const Kiv::RTTI::ITypeInfo* type)
{
    // The list pointer and the count together tell which state of the property list the name was
    // looked up in: a list grown from 5 to 6 records no longer matches and is searched again.
    struct Known {
        const Kiv::RTTI::ITypeInfo* mpType;
        const Kiv::RTTI::PropertyAccessor* mpProperties;
        uint32_t mCount;
        const Kiv::RTTI::PropertyAccessor* mpName;
    };
    thread_local std::vector<Known> tKnown;
    const Kiv::RTTI::PropertyAccessor* properties = type->getProperties();
    const uint32_t count = type->getPropertyCount();
    for (Known& known : tKnown) {
        if (known.mpType != type)
            continue;
        if (known.mpProperties != properties || known.mCount != count) {
            known = {type, properties, count, type->findProperty("mName")};
        }
        return known.mpName;
    }
    // A type without an mName is stored as well, with null, so the miss is not searched for again.
    tKnown.push_back({type, properties, count, type->findProperty("mName")});
    return tKnown.back().mpName;
}

// The element's name hash: its reflected "mName" when that is a hashed name.
uint32_t elementName(BaseElement* element)
{
    const Kiv::RTTI::ITypeInfo* type = element->getTypeInfo();
    const Kiv::RTTI::PropertyAccessor* name = type ? nameMemberOf(type) : nullptr;
    // Descriptors live until exit; the look-up is kept once it succeeds.
    static const Kiv::RTTI::ITypeInfo* sHashed = nullptr;
    if (!sHashed)
        sHashed = Kiv::RTTI::findDescriptorByName("Kiv::Base::HashedString");
    const Kiv::RTTI::ITypeInfo* hashed = sHashed;
    // The type must match exactly before the address is read as a HashedString; a member of
    // another type counts as no name. 0 is the mark for that, and registerItem skips it.
    if (!name || !hashed || name->getType() != hashed)
        return 0;
    void* address = nullptr;
    name->getAddress(element, &address);
    return static_cast<const Kiv::Base::HashedString*>(address)->mHash;
}

} // namespace

C::LayoutNode* ViewController::findNamedNode(uint32_t nameHash) const
{
    const NamedItem* entry = findNamedItem(nameHash);
    return entry && entry->mpItem ? entry->mpItem->getNode() : nullptr;
}

Control* ViewController::triggerNamed(C::Node* view, const char* name)
{
    auto* controllerView = dynamic_cast<ControllerView*>(view);
    const ViewController* controller = controllerView ? controllerView->controller() : nullptr;
    if (!controller || !name)
        return nullptr;
    return dynamic_cast<Control*>(controller->findNamedNode(Kiv::Base::hashFnv1a(name)));
}

namespace {

// The value element of the name hash whose value is a text (wide or plain);
// null for anything else.
const ValueElement* labelResource(C::Node* view, const uint32_t* nameHash)
{
    auto* controllerView = dynamic_cast<ControllerView*>(view);
    const ViewController* controller = controllerView ? controllerView->controller() : nullptr;
    BaseElement* resource = controller && nameHash ? controller->findResource(*nameHash) : nullptr;
    const auto* value = dynamic_cast<const ValueElement*>(resource);
    // Since only these two classes pass, the callers can cast whatever is not wide straight to
    // StringValueElement. A class added here needs its own branch in both callers.
    if (!value || (!dynamic_cast<const WStringValueElement*>(value) && !dynamic_cast<const StringValueElement*>(value)))
        return nullptr;
    return value;
}

} // namespace

bool ViewController::getLabelText(C::Node* view, const uint32_t* nameHash, std::string& text)
{
    const ValueElement* resource = labelResource(view, nameHash);
    if (!resource)
        return false;
    if (const auto* wide = dynamic_cast<const WStringValueElement*>(resource))
        text = wide->mValue.str();
    else
        text = static_cast<const StringValueElement*>(resource)->mValue.c_str();
    return true;
}

bool ViewController::getLabelWideText(C::Node* view, const uint32_t* nameHash, Kiv::Base::WString& text)
{
    const ValueElement* resource = labelResource(view, nameHash);
    if (!resource)
        return false;
    if (const auto* wide = dynamic_cast<const WStringValueElement*>(resource))
        text = wide->mValue;
    else
        text.assign(static_cast<const StringValueElement*>(resource)->mValue.c_str());
    return true;
}

void ViewController::registerItem(C::LayoutItem* item, BaseElement* element)
{
    // Null elements and items are turned away here, which is what lets setValue and findItemByPath
    // use a prefix's element unchecked. Names and bindings are independent: an unnamed element
    // still records its bindings, and one path may collect records from several elements.
    if (!item || !element || (!item->asLayout() && !item->getNode()))
        return;
    if (const uint32_t name = elementName(element))
        mNamedItems.at(name) = NamedItem{element, item};
    if (element->bindings().empty() || !element->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<LayoutItemElement>()))
        return;
    for (const BindingRecord& binding : element->bindings())
        mBindings.at(binding.mPath).push_back(
            ViewBinding{element, element->getTypeInfo(), item, binding.mMember, binding.mConverter});
}

void ViewController::dispatchValue(uint32_t nameHash, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    if (mpView && mpView->isReleasePending())
        return;
    if (ViewController* nested = mpPageContext ? mpPageContext->nestedViewController() : nullptr)
        nested->dispatchValue(nameHash, value, type);
    const std::vector<ViewBinding>* bindings = mBindings.find(nameHash);
    if (!bindings)
        return;
    // A setter may push again; the records are read by index.
    for (size_t i = 0; i < bindings->size(); ++i) {
        const ViewBinding binding = (*bindings)[i];
        // A binding whose member has no setter for the type is passed over; the others still get
        // the value.
        if (MemberSetter setter = findMemberSetter(binding.mpType, binding.mMember))
            setter(binding.mpElement, binding.mpTarget, type, value, binding.mConverter);
    }
}

void ViewController::setValue(const Kiv::Base::String& name, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    // The whole name is tried first, as a path that a binding may carry, and then its first part
    // as an embedding element. "header/title/text" goes to the bindings of that full text; the
    // slash at 6 splits it, and the view embedded by "header" is given "title/text", which it
    // splits at 5 in the same way. An unknown prefix or an element without an embedded view ends
    // the descent.
    dispatchValue(Kiv::Base::hashFnv1a(name.c_str()), value, type);
    const size_t slash = name.find('/');
    if (slash == Kiv::Base::String::npos)
        return;
    const NamedItem* prefix = mNamedItems.find(Kiv::Base::hashFnv1a(name.substr(0, slash).c_str()));
    if (ViewController* nested = prefix ? prefix->mpElement->getEmbeddedView(prefix->mpItem) : nullptr)
        nested->setValue(name.substr(slash + 1), value, type);
}

namespace {

// A member of the trigger element, read through its reflected record (the
// trigger's class is declared with the markup's type registration).
template <class T>
const T* triggerMember(BaseElement* trigger, const char* name)
{
    const Kiv::RTTI::PropertyAccessor* member = trigger->getTypeInfo()->findProperty(name);
    if (!member)
        return nullptr;
    void* address = nullptr;
    member->getAddress(trigger, &address);
    return static_cast<const T*>(address);
}

} // namespace

void ViewController::onTrigger(C::Event& event, uint64_t)
{
    // Only trigger elements send this event.
    const Kiv::RTTI::ITypeInfo* triggerType = Kiv::RTTI::findDescriptorByName("Kiv::UI::TriggerElement");
    auto* trigger = static_cast<BaseElement*>(event.getData());
    if (!mpDocument || !trigger || !triggerType || !trigger->getTypeInfo()->isKindOf(triggerType))
        return;
    const auto* target = triggerMember<Kiv::Base::HashedString>(trigger, "mTarget");
    const auto* method = triggerMember<Kiv::Base::HashedString>(trigger, "mMethod");
    const auto* parameter = triggerMember<Kiv::Base::String>(trigger, "mParameter");
    const NamedItem* entry = target ? mNamedItems.find(target->mHash) : nullptr;
    if (entry && entry->mpElement && entry->mpItem && method && parameter)
        entry->mpElement->invokeSetter(this, entry->mpItem, &method->mHash, parameter, &event);
}

void ViewController::setStringValue(const char* name, const char* text)
{
    if (!text || !mpDocument)
        return;
    // A local value passed on by address, so it lasts only until setValue returns.
    const Kiv::Base::String value = text;
    setValue(name ? name : "", &value, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

C::LayoutItem* ViewController::findItemByPath(const Kiv::Base::String& name) const
{
    // Unlike in setValue, a name with a slash is never looked up whole: "list/row" asks the view
    // embedded by "list" for "row", and null comes back when "list" is unknown or embeds no view.
    // Deeper paths recurse one part at a time.
    const size_t slash = name.find('/');
    if (slash == Kiv::Base::String::npos) {
        const NamedItem* entry = mNamedItems.find(Kiv::Base::hashFnv1a(name.c_str()));
        return entry ? entry->mpItem : nullptr;
    }
    const NamedItem* prefix = mNamedItems.find(Kiv::Base::hashFnv1a(name.substr(0, slash).c_str()));
    const ViewController* nested = prefix ? prefix->mpElement->getEmbeddedView(prefix->mpItem) : nullptr;
    return nested ? nested->findItemByPath(name.substr(slash + 1)) : nullptr;
}

C::Node* ViewController::findInstanceNode(const Kiv::Base::String& nameOrPath) const
{
    C::LayoutItem* item = findItemByPath(nameOrPath);
    return item ? item->getNode() : nullptr;
}

C::Layout* ViewController::findNamedEntry(const uint32_t* nameHash) const
{
    const NamedItem* entry = nameHash ? mNamedItems.find(*nameHash) : nullptr;
    return entry && entry->mpItem ? entry->mpItem->asLayout() : nullptr;
}

namespace {

// The element of the key in the dictionary of a resource container root.
BaseElement* findDocumentResource(const BaseElement* root, uint32_t nameHash)
{
    // Only a resource container has a dictionary, so a root of another kind, or a container
    // without mResources, yields nothing.
    if (!root || !root->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ResourceContainerElement>()))
        return nullptr;
    const auto* container = static_cast<const ResourceContainerElement*>(root);
    return container->mResources ? container->mResources->findResource(0, nameHash) : nullptr;
}

} // namespace

BaseElement* ViewController::findResource(uint32_t nameHash) const
{
    const BaseElement* root = mpDocument ? mpDocument->mpRoot : nullptr;
    if (!root)
        return nullptr;
    // The page's own resources come before the global ones, and the
    // manager's named values before the application document's.
    if (BaseElement* found = findDocumentResource(root, nameHash))
        return found;
    const UIMLDocumentManager* manager = UIMLDocumentManager::get();
    if (!manager)
        return nullptr;
    if (BaseElement* found = manager->findResource(nameHash))
        return found;
    const UIMLDocument* application = manager->applicationDocument();
    // When the page is the application document itself, its dictionary has already been searched
    // above.
    return application && application->mpRoot != root ? findDocumentResource(application->mpRoot, nameHash) : nullptr;
}

namespace {

// The action element's action for the node, built on behalf of the owner
// (no triggering event).
C::Action* buildActionFor(ActionElement* element, ViewController* view, BaseElement* owner, C::Node* node)
{
    // The owner is also left on the element, where both runEventAction handlers read it.
    element->mpOwner = owner;
    return element->createAction(view, owner, node, nullptr);
}

} // namespace

void ViewController::onStyleAction(C::Event& event, uint64_t)
{
    // Only style-action records name the node and the element.
    if (!event.isType(kEventStyleAction))
        return;
    const auto& record = static_cast<const StyleActionEvent&>(event);
    auto* action = static_cast<EventAction*>(record.getData());
    ActionElement* element = action ? action->resolveElement(this) : nullptr;
    if (!element)
        return;
    C::Node* node = record.mpTargetNode;
    // Tested before building, so no action is made that would have no node to run on.
    if (!node)
        return;
    if (C::Action* built = buildActionFor(element, this, record.mpOwner, node))
        node->runAction(built);
}

void ViewController::runEventAction(uint64_t actionElement, C::Event& event, uint64_t)
{
    // Turns the listener's stored number back into the element that bindGiven packed into it, so
    // the element has to live as long as the listener.
    auto* element = reinterpret_cast<ActionElement*>(uintptr_t(actionElement));
    C::Node* node = event.mpTarget;
    if (!element || !node)
        return;
    // The view is not followed: a bound listener can outlive its controller.
    if (C::Action* built = element->createAction(nullptr, element->mpOwner, node, &event))
        node->runAction(built);
}

void ViewController::runEventAction(C::Event& event, ActionElement* action)
{
    C::Node* node = event.mpTarget;
    if (!node || !action)
        return;
    if (C::Action* made = action->createAction(this, action->mpOwner, node, &event))
        node->runAction(made);
}

C::Action* ViewController::playActionOnNode(C::Node* node, const uint32_t* actionHash)
{
    // The sequence's class is declared with the markup's type registration.
    const Kiv::RTTI::ITypeInfo* sequenceType = Kiv::RTTI::findDescriptorByName("Kiv::UI::ActionSequenceElement");
    BaseElement* resource = actionHash ? findResource(*actionHash) : nullptr;
    if (!resource || !sequenceType || !resource->getTypeInfo()->isKindOf(sequenceType))
        return nullptr;
    // The element that placed the node, when one did.
    BaseElement* owner = nullptr;
    // The table is keyed by name, so finding a node means going through the entries; the first one
    // whose item places the node wins. A node without a named item gets a null owner.
    for (uint32_t i = 0; i < mNamedItems.size() && node; ++i) {
        const NamedItem& entry = mNamedItems.valueAt(i);
        if (entry.mpItem && entry.mpItem->getNode() == node) {
            owner = entry.mpElement;
            break;
        }
    }
    return buildActionFor(static_cast<ActionElement*>(resource), this, owner, node);
}

bool ViewController::playAction(C::Node* node, const uint32_t* actionHash, bool stopFirst)
{
    // The action is built before anything is stopped: when the resource is missing or is no
    // sequence, the node's running actions go on untouched.
    C::Action* action = node ? playActionOnNode(node, actionHash) : nullptr;
    if (!action)
        return false;
    if (stopFirst)
        node->stopAllActions();
    node->runAction(action);
    return true;
}

namespace {

C::Node* namedNode(const SortedKeyMap<NamedItem>& items, const uint32_t* itemHash)
{
    // Looks only at registered items, so a node that ControllerView::member made for a name is not
    // found here.
    const NamedItem* entry = itemHash ? items.find(*itemHash) : nullptr;
    return entry && entry->mpItem ? entry->mpItem->getNode() : nullptr;
}

} // namespace

bool ViewController::runNamedAction(const uint32_t* itemHash, const uint32_t* actionHash, bool stopFirst)
{
    C::Node* node = namedNode(mNamedItems, itemHash);
    return node && playAction(node, actionHash, stopFirst);
}

C::Action* ViewController::playActionOnNamed(const uint32_t* itemHash, const uint32_t* actionHash)
{
    C::Node* node = namedNode(mNamedItems, itemHash);
    return node ? playActionOnNode(node, actionHash) : nullptr;
}

void EventAction::bindGiven(BaseElement* owner, C::Node* eventNode, ViewController* view, uint32_t eventId,
                            EventAction* action)
{
    // The element is resolved once, at binding, and an action that resolves to nothing adds no
    // listener. The listener carries two numbers, so the element travels as the stored value and
    // the view as the user value, both pointers cast to integers. The owner has no place there, so
    // it is put on the element for the handler to read when the event fires.
    ActionElement* element = action ? action->resolveElement(view) : nullptr;
    if (!element || !eventNode)
        return;
    element->mpOwner = owner;
    eventNode->addListener(eventId,
                           C::EventHandler::function(&ViewController::runEventAction,
                                                     uint64_t(reinterpret_cast<uintptr_t>(element))),
                           uint64_t(reinterpret_cast<uintptr_t>(view)));
}

} // namespace Kiv::UI
