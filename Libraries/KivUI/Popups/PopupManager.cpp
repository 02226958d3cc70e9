#include "KivUI/Popups/PopupManager.h"

#include <algorithm>

namespace Kiv::UI {

namespace {

PopupManager* gpManager = nullptr;

} // namespace

PopupManager* PopupManager::create(Kiv::Composite::Node* root)
{
    if (!gpManager)
        gpManager = new PopupManager(root);
    return gpManager;
}

void PopupManager::destroy()
{
    delete gpManager;
    gpManager = nullptr;
}

PopupManager* PopupManager::get() { return gpManager; }

PopupManager::PopupManager(Kiv::Composite::Node* root)
{
    mpLayer = new Kiv::Composite::LayoutNode();
    if (root)
        root->addChild(mpLayer, true);
}

PopupManager::~PopupManager()
{
    dismissAll();
    delete mpLayer;
}

void PopupManager::setTransition(PopupTransition* transition) { mpTransition.reset(transition); }

void PopupManager::setPresentListener(PopupListener listener, void* context)
{
    mpListener = listener;
    mpListenerContext = context;
}

void PopupManager::presentPopup(Popup* popup)
{
    if (!popup || std::find(mStack.begin(), mStack.end(), popup) != mStack.end())
        return;
    popup->setManager(this);
    mStack.push_back(popup);
    mpLayer->addChild(popup, true);
    if (mpListener)
        mpListener(mpListenerContext, popup);
}

Popup* PopupManager::makeTemplatePopup(uint8_t first, uint8_t second, uint8_t third)
{
    if (!mFactory.mpCreate)
        return nullptr;
    Popup* popup = mFactory.mpCreate(mFactory.mpUser, first, second, third);
    if (!popup)
        return nullptr;
    if (!popup->content()) {
        delete popup;
        return nullptr;
    }
    popup->setFromTemplate(true);
    return popup;
}

Popup* PopupManager::showMessage(const std::string& title, const std::string& message, const std::string& label,
                                 const PopupCallback& action, bool flag)
{
    Popup* popup = makeTemplatePopup(flag ? 1 : 0, 0, 0);
    if (!popup)
        return nullptr;
    PopupContent* content = popup->content();
    content->setTitle(title);
    content->setMessage(message);
    content->setButton(0, label, action, true);
    content->setButton(1, "", {}, false);
    content->setButton(2, "", {}, flag);
    presentPopup(popup);
    return popup;
}

Popup* PopupManager::showChoice(const std::string& title, const std::string& body, const std::string& firstLabel,
                                const std::string& secondLabel, const PopupCallback& first,
                                const PopupCallback& second, const PopupCallback& third)
{
    Popup* popup = makeTemplatePopup(1, 1, 0);
    if (!popup)
        return nullptr;
    PopupContent* content = popup->content();
    content->setTitle(title);
    content->setMessage(body);
    content->setButton(0, firstLabel, first, true);
    content->setButton(1, secondLabel, second, true);
    content->setButton(2, "", third, false);
    presentPopup(popup);
    return popup;
}

void PopupManager::dismissAll()
{
    while (!mStack.empty())
        dismissPopup(mStack.back());
}

void PopupManager::dismissTemplate(const std::string&)
{
    std::vector<Popup*> made;
    for (Popup* popup : mStack) {
        if (popup->fromTemplate())
            made.push_back(popup);
    }
    for (Popup* popup : made)
        dismissPopup(popup);
}

bool PopupManager::dismissPopup(Popup* popup)
{
    const auto found = std::find(mStack.begin(), mStack.end(), popup);
    if (found == mStack.end())
        return false;
    mStack.erase(found);
    popup->removeFromParent(false);
    delete popup;
    return true;
}

} // namespace Kiv::UI
