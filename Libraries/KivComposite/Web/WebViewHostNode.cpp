/*
 * Keeps one host node whose web view exists only while a page is open. Opening creates the view,
 * schedules its update and activates the node; closing undoes all three, and also runs on a
 * background release and in the destructor. After each layout pass the content node's place and
 * size are passed to the web view, so that node is what positions the page.
 */
#include "KivComposite/Web/WebViewHostNode.h"

#include "KivBase/Log/Log.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivComposite/Web/WebView.h"

#include <cstring>

namespace Kiv::Composite {

namespace {

WebViewHostNode* gpHost = nullptr;

Callable updateCallable(WebViewHostNode* host, void (*function)(void*, void*))
{
    return Callable::fromFunction(function, host);
}

} // namespace

WebViewHostNode::WebViewHostNode()
{
    mpStackLayout = LayoutStacked::create();
    if (mpStackLayout) {
        mpStackLayout->setMode(LayoutStacked::STACK_ALL);
        setLayout(mpStackLayout);
    }
    mpBackground = new HitTrapNode;
    mpBackground->setColor(kBackgroundColour);
    mpBackground->setTrapping(true);
    mpBackground->setFlag(kNodeOwnedByParent, true);
    mpContent = new LayoutNode;
    mpContent->setFlag(kNodeOwnedByParent, true);
    if (mpStackLayout) {
        mpStackLayout->addNode(mpBackground, ALIGN_NONE, 0, 0, 0, 0, true, false);
        mpStackLayout->addNode(mpContent, ALIGN_CENTER, kContentMargin, kContentMargin, kContentMargin,
                               kContentMargin, true, false);
    }
    // The handler carries this node as an integer, which onBackgroundReleased casts back. The
    // destructor deletes the background, so the listeners go before the host does.
    const EventHandler closer = EventHandler::function(&WebViewHostNode::onBackgroundReleased, uint64_t(uintptr_t(this)));
    mpBackground->addListener(Kiv::UI::EVENT_MOUSE_LEFT_RELEASED, closer);
    mpBackground->addListener(Kiv::UI::EVENT_TOUCH_RELEASED, closer);
}

WebViewHostNode::~WebViewHostNode()
{
    // Closing first cancels the update, whose callable holds a raw pointer to this host.
    close();
    // The stack layout is touched only while it is still this node's layout. The two children are
    // taken out of it before they are deleted, so it keeps no dangling pointers.
    if (mpStackLayout && mpLayout == mpStackLayout) {
        mpStackLayout->removeNode(mpContent);
        mpStackLayout->removeNode(mpBackground);
    }
    delete mpContent;
    mpContent = nullptr;
    delete mpBackground;
    mpBackground = nullptr;
    if (gpHost == this)
        gpHost = nullptr;
}

// Creates a host whenever there is none, so a call after destroyInstance makes a new one. Use
// findInstance where creating one is not wanted.
WebViewHostNode* WebViewHostNode::getInstance()
{
    if (!gpHost)
        gpHost = new WebViewHostNode;
    return gpHost;
}

WebViewHostNode* WebViewHostNode::findInstance() { return gpHost; }

void WebViewHostNode::destroyInstance()
{
    WebViewHostNode* host = gpHost;
    // Cleared before the delete, so findInstance already answers null while the host is being torn
    // down.
    gpHost = nullptr;
    if (host) {
        host->removeFromParent(false);
        delete host;
    }
}

void WebViewHostNode::open(const char* url)
{
    // The scheme is compared case-sensitively. A refused address returns before close, so a page
    // already open stays open.
    if (!url || (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0)) {
        KIV_LOG(Kiv::Base::kLogWarning, "Composite: web page address refused: '%s'", url ? url : "");
        return;
    }
    close();
    mpWebView = new WebView(url);
    Scheduler::schedule(updateCallable(this, &WebViewHostNode::onUpdate), nullptr, true, 0.0f);
    setFlag(kNodeActive, true);
    invalidateLayout(true);
}

// May be called with no page open: deleting null does nothing.
void WebViewHostNode::close()
{
    Scheduler::cancel(updateCallable(this, &WebViewHostNode::onUpdate));
    delete mpWebView;
    mpWebView = nullptr;
    setFlag(kNodeActive, false);
}

void WebViewHostNode::onLayoutEnd()
{
    LayoutNode::onLayoutEnd();
    if (!mpWebView || !mpContent)
        return;
    const Kiv::Math::Vector2 origin = mpContent->getWorldTransform().mChildOrigin;
    mpWebView->setTranslation(origin.x, origin.y);
    const Kiv::Math::Vector2 size = mpContent->getVisiblePixelSize();
    // Converting a negative float to an unsigned integer is undefined in C++, so a size of -3 is
    // passed as 0.
    mpWebView->setSize(uint32_t(size.x > 0.0f ? size.x : 0.0f), uint32_t(size.y > 0.0f ? size.y : 0.0f));
}

void WebViewHostNode::onUpdate(void* target, void*)
{
    WebViewHostNode* host = static_cast<WebViewHostNode*>(target);
    if (host->mpWebView)
        host->mpWebView->update();
}

void WebViewHostNode::onBackgroundReleased(uint64_t stored, Event&, uint64_t)
{
    reinterpret_cast<WebViewHostNode*>(uintptr_t(stored))->close();
}

} // namespace Kiv::Composite
