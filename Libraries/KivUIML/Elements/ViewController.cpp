#include "KivUIML/Elements/ViewController.h"

#include "KivUIML/Elements/ActionElements.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutPage.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ResourceContainerElement.h"

#include <cstring>

namespace Kiv::UI {

namespace C = Kiv::Composite;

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
    const auto found = mMembers.find(nameHash);
    return found == mMembers.end() ? nullptr : found->second;
}

void ControllerView::clearContent()
{
    mMembers.clear();
    setLayout(nullptr);
    detachChildren(false, false);
}

ControllerView::~ControllerView()
{
    ViewController* controller = mpController;
    mpController = nullptr;
    if (!controller)
        return;
    controller->mpView = nullptr;
    if (mbOwnsController)
        delete controller;
}

ViewController::ViewController() : mpView(new ControllerView())
{
    mpView->mpController = this;
    mpView->addListener(kEventTrigger, C::EventHandler::member<&ViewController::onTrigger>(this));
}

ViewController::~ViewController()
{
    if (mpPage)
        mpPage->forgetView();
    if (UIMLDocumentManager* manager = UIMLDocumentManager::get())
        manager->unregisterView(this);
    if (!mpView)
        return;
    mpView->mpController = nullptr;
    mpView->mbOwnsController = false;
    if (mpView->mpParent && mpView->hasFlag(C::kNodeOwnedByParent))
        return;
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

void ViewController::instantiate(const UIMLDocument* document)
{
    if (mpView)
        mpView->clearContent();
    mNamedItems.clear();
    mBindings.clear();
    mpDocument = document;
    ++mInstantiations;
}

void ViewController::reload()
{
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
    if (document && mpDocument == document)
        mpDocument = nullptr;
}

const Kiv::Composite::Node* ViewController::viewNode() const { return mpView; }

namespace {

// The element's name hash: its reflected "mName" when that is a hashed name.
uint32_t elementName(BaseElement* element)
{
    const Kiv::RTTI::ITypeInfo* type = element->getTypeInfo();
    const Kiv::RTTI::PropertyAccessor* name = type ? type->findProperty("mName") : nullptr;
    const Kiv::RTTI::ITypeInfo* hashed = Kiv::RTTI::findDescriptorByName("Kiv::Base::HashedString");
    if (!name || !hashed || name->getType() != hashed)
        return 0;
    void* address = nullptr;
    name->getAddress(element, &address);
    return static_cast<const Kiv::Base::HashedString*>(address)->mHash;
}

} // namespace

void ViewController::registerItem(C::LayoutItem* item, BaseElement* element)
{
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

void ViewController::setValue(const Kiv::Base::String& name, const void* value, const Kiv::RTTI::ITypeInfo* type)
{
    if (mpView && mpView->isReleasePending())
        return;
    if (const std::vector<ViewBinding>* bindings = mBindings.find(Kiv::Base::hashFnv1a(name.c_str()))) {
        // A setter may push again; the records are read by index.
        for (size_t i = 0; i < bindings->size(); ++i) {
            const ViewBinding binding = (*bindings)[i];
            if (MemberSetter setter = findMemberSetter(binding.mpType, binding.mMember))
                setter(binding.mpElement, binding.mpTarget, type, value, binding.mConverter);
        }
    }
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
    const Kiv::Base::String value = text;
    setValue(name ? name : "", &value, Kiv::RTTI::typeOf<Kiv::Base::String>());
}

C::LayoutItem* ViewController::findItemByPath(const Kiv::Base::String& name) const
{
    const size_t slash = name.find('/');
    if (slash == Kiv::Base::String::npos) {
        const NamedItem* entry = mNamedItems.find(Kiv::Base::hashFnv1a(name.c_str()));
        return entry ? entry->mpItem : nullptr;
    }
    const NamedItem* prefix = mNamedItems.find(Kiv::Base::hashFnv1a(name.substr(0, slash).c_str()));
    const ViewController* nested = prefix ? prefix->mpElement->getEmbeddedView(prefix->mpItem) : nullptr;
    return nested ? nested->findItemByPath(name.substr(slash + 1)) : nullptr;
}

C::Layout* ViewController::findNamedEntry(const uint32_t* nameHash) const
{
    const NamedItem* entry = nameHash ? mNamedItems.find(*nameHash) : nullptr;
    return entry && entry->mpItem ? entry->mpItem->asLayout() : nullptr;
}

BaseElement* ViewController::findResource(uint32_t nameHash) const
{
    const BaseElement* root = mpDocument ? mpDocument->mpRoot : nullptr;
    if (!root)
        return nullptr;
    // The page's own resources come before the global ones.
    if (root->getTypeInfo()->isKindOf(Kiv::RTTI::typeOf<ResourceContainerElement>())) {
        const auto* container = static_cast<const ResourceContainerElement*>(root);
        if (BaseElement* found = container->mResources ? container->mResources->findResource(0, nameHash) : nullptr)
            return found;
    }
    const UIMLDocumentManager* manager = UIMLDocumentManager::get();
    return manager ? manager->findResource(nameHash) : nullptr;
}

void ViewController::runEventAction(Kiv::Composite::Event& event, ActionElement* action)
{
    Kiv::Composite::Node* node = event.mpTarget;
    if (!node || !action)
        return;
    if (Kiv::Composite::Action* made = action->createAction(this, action->mpOwner, node, &event))
        node->runAction(made);
}

bool ViewController::playAction(Kiv::Composite::Node* node, uint32_t actionHash, bool stopFirst)
{
    // The sequence's descriptor is built with the markup's type registration.
    static const Kiv::RTTI::ITypeInfo* const sequenceType =
        Kiv::RTTI::findDescriptorByName("Kiv::UI::ActionSequenceElement");
    BaseElement* resource = node ? findResource(actionHash) : nullptr;
    if (!resource || !sequenceType || !resource->getTypeInfo()->isKindOf(sequenceType))
        return false;
    BaseElement* owner = nullptr;
    for (uint32_t i = 0; i < mNamedItems.size() && !owner; ++i) {
        const NamedItem& named = mNamedItems.valueAt(i);
        if (named.mpItem && named.mpItem->getNode() == node)
            owner = named.mpElement;
    }
    Kiv::Composite::Action* action =
        static_cast<ActionElement*>(resource)->createAction(this, owner, node, nullptr);
    if (stopFirst)
        node->stopAllActions();
    if (action)
        node->runAction(action);
    return true;
}

} // namespace Kiv::UI
