#pragma once
// The host of the in-game web page: a node that dims the screen with a
// hit-trapping background and reserves a centred area (50 pixels in from
// each side) that the platform web view covers. Releasing a touch or the
// left mouse button on the background closes the page. One per process;
// the client's root flow adds it to its root, inactive until a page opens.
#include "KivComposite/Layout/LayoutNode.h"

#include <cstdint>

namespace Kiv::Composite {

class HitTrapNode;
class LayoutStacked;
class WebView;

class WebViewHostNode : public LayoutNode {
public:
    static constexpr uint32_t kBackgroundColour = 0xEB000000u;
    static constexpr int32_t kContentMargin = 50;

    WebViewHostNode();
    ~WebViewHostNode() override;

    // The process's host, created on first use; null after destroyInstance.
    static WebViewHostNode* getInstance();
    static WebViewHostNode* findInstance();
    static void destroyInstance();

    // Shows the page of an http(s) address (others are refused with a
    // Warning): makes the web view, updates it every frame, activates the
    // host. A page already open is closed first.
    void open(const char* url);
    // Cancels the update, deletes the web view, deactivates the host.
    void close();
    void onLayoutEnd() override;

    WebView* getWebView() const { return mpWebView; }
    HitTrapNode* getBackground() const { return mpBackground; }
    LayoutNode* getContent() const { return mpContent; }

private:
    static void onUpdate(void* target, void* argument);
    static void onBackgroundReleased(uint64_t stored, class Event& event, uint64_t userValue);

    WebView* mpWebView = nullptr;
    LayoutStacked* mpStackLayout = nullptr;
    HitTrapNode* mpBackground = nullptr;
    LayoutNode* mpContent = nullptr;
};

} // namespace Kiv::Composite
