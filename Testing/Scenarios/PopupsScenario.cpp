// The popup manager on a 512 x 256 host on the fake clock at 60 fps: stacked
// popups and their dims, marked and refused dismissals, sticky popups, taps
// on the dim of template popups, the closed event and the deferred deletion,
// the listeners (one removes itself while it is called), the zoom transition
// frame by frame, and the busy overlay over later popups. Popups are named;
// each line tells the stack (bottom first, with each dim's visibility and
// alpha), a listener call, a closed event or a deletion.
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/BusyOverlay.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

// Set for the length of runPopups and null outside it. Popups and listeners write through it with
// no null check, so a popup must be deleted before it is cleared.
ScenarioTrace* gpTrace = nullptr;

// The template's shape: a title label, a message label and three buttons
// (labels standing in) in a vertical box.
class TemplateContent : public C::LayoutNode, public Kiv::UI::PopupContent {
public:
    // The labels are members and the box is only handed their addresses. Without a box the labels
    // still take text and flags, but stand in no layout.
    TemplateContent()
    {
        if (C::LayoutBox* box = C::LayoutBox::createVertical()) {
            setLayout(box);
            for (Kiv::UI::Label* label : {&mTitle, &mMessage, &mButtons[0], &mButtons[1], &mButtons[2]})
                box->addNode(label);
        }
    }
    void setTitle(const std::string& text) override { mTitle.setText(Kiv::Base::WString(text.c_str()), true); }
    void setMessage(const std::string& text) override { mMessage.setText(Kiv::Base::WString(text.c_str()), true); }
    // An index past the last button is ignored. Text, visibility and action are stored separately,
    // so a hidden button still keeps its label and its action.
    void setButton(uint32_t index, const std::string& label, const Kiv::UI::PopupCallback& action,
                   bool shown) override
    {
        if (index >= kButtonCount)
            return;
        mButtons[index].setText(Kiv::Base::WString(label.c_str()), true);
        mButtons[index].setFlag(C::kNodeVisible, shown);
        mActions[index] = action;
    }
    // One digit for each button in index order: with the first and third visible the result is
    // "101".
    std::string shownButtons() const
    {
        std::string shown;
        for (const Kiv::UI::Label& button : mButtons)
            shown += button.isVisible() ? '1' : '0';
        return shown;
    }
    const Kiv::UI::PopupCallback& action(uint32_t index) const { return mActions[index]; }

private:
    Kiv::UI::Label mTitle;
    Kiv::UI::Label mMessage;
    Kiv::UI::Label mButtons[kButtonCount];
    Kiv::UI::PopupCallback mActions[kButtonCount];
};

// A named popup: its content hears the closed event and its destructor
// traces the deletion.
class NamedPopup : public Kiv::UI::Popup {
public:
    // A null view gets a plain node of 120 x 60; a view passed in keeps its own size.
    NamedPopup(std::string name, bool canDismiss, bool closesOnOutsideTap, bool isSticky, C::LayoutNode* view)
        : mName(std::move(name)), mpView(view ? view : new C::LayoutNode())
    {
        if (!view)
            mpView->setFixedSize({120, 60});
        // A virtual call in a constructor runs this class's own version. The flags' default values
        // are already in place by now, so what build stores is not overwritten.
        build(canDismiss, closesOnOutsideTap, isSticky);
        bindCloseHandler(mpView);
        mpView->addListener(Kiv::UI::EVENT_POPUP_CLOSED, C::EventHandler::member<&NamedPopup::onClosed>(this));
    }
    ~NamedPopup() override
    {
        gpTrace->line("deleted %s", mName.c_str());
        // The template content is the content interface as well: the base
        // deletes it.
        if (content())
            return;
        // Reached by popups from named(), which set no content. A view that still has a parent is
        // left alone, as deleting it here would leave the parent with a dangling child.
        if (!mpView->mpParent)
            C::deleteNode(mpView);
    }
    void build(bool canDismiss, bool closesOnOutsideTap, bool isSticky) override
    {
        mbCanDismiss = canDismiss;
        mbClosesOnOutsideTap = closesOnOutsideTap;
        mbSticky = isSticky;
    }
    Kiv::UI::ViewController* viewController() const override { return nullptr; }
    C::Node* contentNode() const override { return mpView; }
    bool canDismiss() const override { return mbCanDismiss; }
    bool closesOnOutsideTap() const override { return mbClosesOnOutsideTap; }
    bool isSticky() const override { return mbSticky; }
    void onClosed(C::Event&, uint64_t) { gpTrace->line("closed %s (content)", mName.c_str()); }

    std::string mName;
    // Not null once constructed. It also identifies the popup: nameOf compares it, and the
    // scenario passes it to dismissPopup. For a template it is the same object as content().
    C::LayoutNode* mpView;
    bool mbCanDismiss = true;
    bool mbClosesOnOutsideTap = true;
    bool mbSticky = false;
};

// Numbers the template popups in the order they are made. Each run starts again from zero, so the
// first is "template1" every time.
int gTemplates = 0;

// The one object goes in twice, as the view and as the content interface. Without setContent the
// buttons could not be filled in through the interface, and the destructor would treat the view as
// a plain one.
Kiv::UI::Popup* makeTemplate(void*, uint8_t canDismiss, uint8_t closesOnOutsideTap, uint8_t isSticky)
{
    auto* content = new TemplateContent();
    auto* popup = new NamedPopup("template" + std::to_string(++gTemplates), canDismiss, closesOnOutsideTap,
                                 isSticky, content);
    popup->setContent(content);
    return popup;
}

// The manager names its top popup by content node, so the popup is found by searching the stack.
// Gives "none" without a manager or a match. The cast needs every popup on the stack to be a
// NamedPopup, and the returned text lives only as long as that popup.
const char* nameOf(C::Node* content)
{
    Kiv::UI::PopupManager* manager = Kiv::UI::PopupManager::get();
    for (uint32_t i = 0; manager && i < manager->popupCount(); ++i) {
        auto* popup = static_cast<NamedPopup*>(manager->popupAt(i));
        if (popup->contentNode() == content)
            return popup->mName.c_str();
    }
    return "none";
}

// Needs a live manager, unlike nameOf. An asterisk marks a popup that is closing. Each entry
// brings its own leading space, so an empty stack reads "[ ]" and a lone closing popup a reads "[
// a*(dim ...) ]".
void stack(ScenarioTrace& trace, UiHarness& harness, const char* what)
{
    Kiv::UI::PopupManager* manager = Kiv::UI::PopupManager::get();
    std::string text;
    for (uint32_t i = 0; i < manager->popupCount(); ++i) {
        auto* popup = static_cast<NamedPopup*>(manager->popupAt(i));
        C::RectNode* dim = popup->dim();
        text += " " + popup->mName + (popup->isClosing() ? "*" : "") + "(dim " + (dim->isVisible() ? "on" : "off") +
                " " + std::to_string(dim->getAlpha()) + ")";
    }
    trace.line("frame %u %s: stack [%s ] top=%s queued=%u", harness.frame(), what, text.c_str(),
               nameOf(manager->topPopup()), manager->queuedCount());
}

struct Listener {
    const char* mpName;
    bool mbRemoveSelf;
    static void call(void* self, void* popup)
    {
        auto* listener = static_cast<Listener*>(self);
        // A void pointer has to go back to the type it was made from, here the Popup base, before
        // the step down to NamedPopup.
        gpTrace->line("listener %s %s", listener->mpName, static_cast<NamedPopup*>(static_cast<Kiv::UI::Popup*>(popup))->mName.c_str());
        if (listener->mbRemoveSelf)
            Kiv::UI::PopupManager::get()->removeDismissListener(listener->callable());
    }
    // Built anew on each call from the same function and object, so the one passed for removal
    // matches the one registered. It holds a plain pointer: the Listener must outlive its
    // registration.
    C::Callable callable() { return C::Callable::fromFunction(&Listener::call, this); }
};

NamedPopup* named(const char* name, bool canDismiss = true, bool closesOnOutsideTap = true, bool isSticky = false)
{
    return new NamedPopup(name, canDismiss, closesOnOutsideTap, isSticky, nullptr);
}

// Only for popups from makeTemplate, because the view is cast to TemplateContent unchecked. The
// flags read dismissable, closes on outside tap, sticky: "110" is a popup with the first two. A
// null popup gives "null", "-" and "000".
void content(ScenarioTrace& trace, const char* what, Kiv::UI::Popup* popup)
{
    auto* templ = popup ? static_cast<TemplateContent*>(static_cast<NamedPopup*>(popup)->mpView) : nullptr;
    trace.line("%s: %s buttons=%s flags=%d%d%d", what, popup ? static_cast<NamedPopup*>(popup)->mName.c_str() : "null",
               templ ? templ->shownButtons().c_str() : "-", popup ? popup->canDismiss() : 0,
               popup ? popup->closesOnOutsideTap() : 0, popup ? popup->isSticky() : 0);
}

} // namespace

void runPopups(ScenarioTrace& trace)
{
    gpTrace = &trace;
    gTemplates = 0;
    UiHarness harness(512, 256, false);
    C::LayoutNode host;
    host.setFixedSize({512, 256});
    // As the game's popup host: an item of the root's layout.
    auto* rootLayout = static_cast<C::LayoutStacked*>(harness.root().mpLayout);
    if (rootLayout)
        rootLayout->addNode(&host, C::ALIGN_CENTER, 0, 0, 0, 0, true, false);
    // Covers both a root without a layout and a layout that did not take the host.
    if (!host.mpParent)
        harness.add(host);
    Kiv::UI::PopupManager* manager = Kiv::UI::createPopupManager(&host);
    manager->setTemplateFactory({&makeTemplate, nullptr});
    Listener presented{"presented", false};
    Listener selfRemoving{"dismissed-once", true};
    Listener dismissed{"dismissed", false};
    manager->addPresentListener(presented.callable());
    // Registered ahead of the plain dismiss listener, so its removal happens while another
    // listener is still due in the same round.
    manager->addDismissListener(selfRemoving.callable());
    manager->addDismissListener(dismissed.callable());
    harness.step();

    // The stack and the dims, without a transition.
    NamedPopup* a = named("a");
    manager->presentPopup(a);
    manager->presentPopup(a);
    stack(trace, harness, "a presented twice");
    NamedPopup* b = named("b");
    manager->presentPopup(b);
    stack(trace, harness, "b presented");
    // Null names no popup and so asks for the top one, here b. The stack is traced before and
    // after the next step, which separates the dismissal from the deferred deletion.
    manager->dismissPopup(nullptr);
    stack(trace, harness, "top dismissed");
    harness.step();
    stack(trace, harness, "next update");

    // Marked below the top; refused; sticky.
    NamedPopup* c = named("c");
    NamedPopup* d = named("d");
    manager->presentPopup(c);
    manager->presentPopup(d);
    // d still covers c, so this line shows how a dismissal is noted for a popup that is not on
    // top.
    manager->dismissPopup(c->mpView);
    stack(trace, harness, "c named below the top");
    manager->dismissPopup(d->mpView);
    stack(trace, harness, "d dismissed");
    harness.step();
    NamedPopup* fixed = named("fixed", false, true, false);
    manager->presentPopup(fixed);
    // Asked both ways, unnamed and by its view, since canDismiss is false for either.
    manager->dismissPopup(nullptr);
    manager->dismissPopup(fixed->mpView);
    stack(trace, harness, "fixed refuses");
    NamedPopup* sticky = named("sticky", true, true, true);
    manager->presentPopup(sticky);
    manager->dismissPopup(nullptr);
    stack(trace, harness, "sticky kept by an unnamed dismissal");
    manager->dismissPopup(sticky->mpView);
    stack(trace, harness, "sticky named");
    // The two lines that follow show what becomes of a, which no dismissal has named, and of
    // fixed, which refuses them.
    manager->dismissAll();
    stack(trace, harness, "dismiss all");
    harness.step();
    stack(trace, harness, "next update");

    // Template popups and taps on their dims.
    Kiv::UI::Popup* message = manager->showMessage("Title", "Message", "OK", {}, false);
    content(trace, "message", message);
    harness.step();
    {
        Kiv::Math::Vector2 topLeft, bottomRight;
        message->dim()->getPixelRect(topLeft, bottomRight);
        // Confirms what lies under the point that the taps below use, so that a tap with no effect
        // can be told from one that missed the dim.
        C::Node* hit = harness.root().hitTest({8.0f, 8.0f}, true);
        trace.line("dim (%.0f,%.0f)-(%.0f,%.0f) hit at (8,8): %s", topLeft.x, topLeft.y, bottomRight.x, bottomRight.y,
                   hit == message->dim() ? "the dim" : (hit ? "another node" : "nothing"));
    }
    harness.press(8, 8);
    harness.step();
    harness.release(8, 8);
    harness.step();
    stack(trace, harness, "tap on the message's dim");
    Kiv::UI::Popup* closable = manager->showMessage("Title", "Message", "OK", {}, true);
    content(trace, "closable message", closable);
    // Presented over the closable message, so the tap that follows also shows whether anything
    // below the top reacts. The first label is empty, and the buttons digits show how that is
    // treated.
    Kiv::UI::Popup* choice = manager->showChoice("Title", "Message", "", "No", {}, {}, {});
    content(trace, "choice", choice);
    harness.step();
    harness.press(8, 8);
    harness.step();
    harness.release(8, 8);
    harness.step();
    stack(trace, harness, "tap on the choice's dim");
    Kiv::UI::Popup* stickyChoice = manager->showStickyChoice("Title", "Message", "Yes", "No", {}, {});
    content(trace, "sticky choice", stickyChoice);
    manager->dismissAll();
    harness.step();

    // The zoom transition.
    manager->setDefaultTransition(new Kiv::UI::PopupTransition(0.35f, 0.2f));
    NamedPopup* zoom = named("zoom");
    manager->presentPopup(zoom);
    // At 60 fps 0.35 s is 21 frames. The 23 samples are taken before each step, so they run from
    // the moment of presenting to just past the end.
    for (int frame = 0; frame <= 22; ++frame) {
        trace.line("frame %u zoom alpha=%u scale=%.4f,%.4f dim=%u", harness.frame(), zoom->mpView->getAlpha(),
                   zoom->mpView->mScale.x, zoom->mpView->mScale.y, zoom->dim()->getAlpha());
        harness.step();
    }
    manager->dismissPopup(nullptr);
    // 0.2 s is 12 frames, so 15 samples are enough. The loop stops once a popup is queued, because
    // a later step may delete zoom and its members could no longer be read.
    for (int frame = 0; frame <= 14 && manager->queuedCount() == 0; ++frame) {
        trace.line("frame %u zoom alpha=%u scale=%.4f,%.4f dim=%u %s", harness.frame(), zoom->mpView->getAlpha(),
                   zoom->mpView->mScale.x, zoom->mpView->mScale.y, zoom->dim()->getAlpha(),
                   zoom->dim()->isVisible() ? "on" : "off");
        harness.step();
    }
    stack(trace, harness, "zoom hidden");
    harness.step();
    manager->setDefaultTransition(nullptr);

    // The busy overlay.
    Kiv::UI::BusyOverlay* overlay = Kiv::UI::getBusyOverlay();
    // The last child of the host is drawn over its siblings, so on-top tells whether the overlay
    // is that child. An overlay without a focus engine counts as engine-top=0.
    const auto busy = [&](const char* what) {
        C::Node* last = host.mpFirstChild;
        while (last && last->mpNextSibling)
            last = last->mpNextSibling;
        C::FocusEngine* engine = overlay->getFocusEngine();
        trace.line("frame %u %s: busy=%d waiting=%d label=%d on-top=%d engine-top=%d", harness.frame(), what,
                   manager->isBusy(), overlay->isWaiting(), overlay->label()->isVisible(), last == overlay,
                   engine && C::isTopFocusEngine(engine));
    };
    manager->showBusy("");
    busy("busy without a message");
    manager->presentPopup(named("later"));
    busy("a popup presented later");
    manager->showBusy("Loading");
    busy("busy with a message");
    // A single hide after two showBusy calls: the busy figure shows whether one is enough.
    manager->hideBusy();
    busy("hidden");
    manager->dismissAll();
    harness.step();

    // Bad input.
    manager->presentPopup(nullptr);
    manager->dismissPopup(nullptr);
    C::LayoutNode stray;
    // A node that belongs to no popup, unlike null, which stands for the top one.
    manager->dismissPopup(&stray);
    stack(trace, harness, "bad input");
    // Comes before gpTrace is cleared and while the host and the listeners still exist, since
    // popups deleted along with the manager write to the trace.
    Kiv::UI::destroyPopupManager();
    trace.line("manager gone: %d", Kiv::UI::PopupManager::get() == nullptr);
    // The host is a local declared after the harness and is destroyed before it, so the root must
    // let go of it first.
    if (rootLayout)
        rootLayout->removeNode(&host);
    host.removeFromParent(false);
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
