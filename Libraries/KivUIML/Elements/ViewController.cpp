#include "KivUIML/Elements/ViewController.h"

#include "KivComposite/Events/Event.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLLog.h"
#include "KivUIML/Elements/LayoutPage.h"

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

ViewController::ViewController() : mpView(new ControllerView()) { mpView->mpController = this; }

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

BaseElement* ViewController::findResource(uint32_t nameHash) const
{
    const UIMLDocumentManager* manager = UIMLDocumentManager::get();
    return manager ? manager->findResource(nameHash) : nullptr;
}

} // namespace Kiv::UI
