#pragma once
// The page of markup toggles that the toggles scenario drives and the
// toggles golden draws: in a 480 x 256 view and the built-in theme, a tab
// bar of three tab buttons over a row of three toggle buttons that name one
// group ("Speed", the middle one selected), and a fourth toggle button of
// its own. Eight steps drive it through mouse taps and through the toggle
// name set on a button by name; each step reports the tab bar's selection,
// each toggle's selection and the group's current member, and every select
// event heard on the way with its data. Header only: its users link the
// markup elements themselves.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ToggleButtonElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace Kiv::Testing {

constexpr uint32_t kTogglesPageWidth = 480;
constexpr uint32_t kTogglesPageHeight = 256;

inline const char* togglesPageMarkup()
{
    return "<ContentPage><BoxLayout Direction=\"VERTICAL\" Padding=\"10,10,10,10\" Spacing=\"12\">"
           "<TabBar Name=\"Tabs\" Width=\"460\" Height=\"76\" Scale=\"0.72\" SelectedIndex=\"1\">"
           "<TabButton>Map</TabButton><TabButton>Bag</TabButton><TabButton>Shop</TabButton></TabBar>"
           "<BoxLayout Spacing=\"10\">"
           "<ToggleButton Name=\"Slow\" GroupName=\"Speed\" Text=\"Slow\" Scale=\"0.6\"/>"
           "<ToggleButton Name=\"Normal\" GroupName=\"Speed\" Text=\"Normal\" Selected=\"true\" Scale=\"0.6\"/>"
           "<ToggleButton Name=\"Fast\" GroupName=\"Speed\" Text=\"Fast\" Scale=\"0.6\"/>"
           "</BoxLayout>"
           "<ToggleButton Name=\"Sound\" Text=\"Sound\" Scale=\"0.6\"/>"
           "</BoxLayout></ContentPage>";
}

class TogglesPage {
public:
    using Sink = std::function<void(const std::string&)>;

    // Lines go to the sink; the harness must be 480 x 256 and outlive the
    // page.
    TogglesPage(UiHarness& harness, Sink sink) : mHarness(harness), mSink(std::move(sink)) {}
    ~TogglesPage()
    {
        if (Kiv::Composite::Node* node = mView.getView()) {
            node->removeListeners(Kiv::UI::EVENT_SELECT_ITEM);
            node->removeListeners(Kiv::UI::EVENT_SELECTED_TAB_CHANGED);
            node->removeFromParent(false);
        }
        mView.instantiate(nullptr);
    }
    TogglesPage(const TogglesPage&) = delete;
    TogglesPage& operator=(const TogglesPage&) = delete;

    // Reads and builds the page into the view, laid out; the select events
    // of the build are reported. False when something is missing.
    bool build()
    {
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = togglesPageMarkup();
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ControllerView* view = mView.getView();
        view->setSize(float(kTogglesPageWidth), float(kTogglesPageHeight));
        mHarness.add(*view);
        // The view hears what reaches it: the group's events and the tab
        // bar's; a toggle's own events are reported by its listener below.
        view->addListener(Kiv::UI::EVENT_SELECT_ITEM,
                          Kiv::Composite::EventHandler::function(&TogglesPage::onEvent, stored(kFromView)), 0);
        view->addListener(Kiv::UI::EVENT_SELECTED_TAB_CHANGED,
                          Kiv::Composite::EventHandler::function(&TogglesPage::onEvent, stored(kFromView)), 0);
        line("build");
        mView.instantiate(&mDocument);
        // Its top left on the screen's.
        view->setAnchor({0.0f, 0.0f});
        for (uint32_t i = 0; i < kToggleCount; ++i) {
            mpToggles[i] = toggle(kToggleNames[i]);
            if (!mpToggles[i])
                return false;
            mpToggles[i]->addListener(Kiv::UI::EVENT_SELECT_ITEM,
                                      Kiv::Composite::EventHandler::function(&TogglesPage::onEvent, stored(i)), 0);
        }
        const Kiv::UI::NamedItem* tabs = mView.findNamedItem(Kiv::Base::hashFnv1a("Tabs"));
        mpTabs = tabs && tabs->mpItem ? dynamic_cast<Kiv::UI::TabBar*>(tabs->mpItem->getNode()) : nullptr;
        mpGroup = mpToggles[0]->getGroup();
        if (!mpTabs || !mpGroup)
            return false;
        mHarness.step();
        report("built");
        return true;
    }

    // The eight steps.
    void run()
    {
        tapTab(2);
        tapToggle(0);
        toggleByName(2, false);
        toggleByName(2, true);
        tapToggle(1);
        tapToggle(3);
        tapTab(0);
        toggleByName(3, false);
    }

    Kiv::UI::ViewController& view() { return mView; }

private:
    static constexpr uint32_t kToggleCount = 4;
    static constexpr const char* kToggleNames[kToggleCount] = {"Slow", "Normal", "Fast", "Sound"};
    static constexpr uint32_t kFromView = kToggleCount;

    struct Listener {
        TogglesPage* mpPage;
        uint32_t mWho;
    };

    uint64_t stored(uint32_t who)
    {
        mListeners[who] = {this, who};
        return uint64_t(uintptr_t(&mListeners[who]));
    }

    void line(const std::string& text) { mSink(text); }

    Kiv::UI::ToggleButton* toggle(const char* name) const
    {
        const Kiv::UI::NamedItem* entry = mView.findNamedItem(Kiv::Base::hashFnv1a(name));
        return entry && entry->mpItem ? dynamic_cast<Kiv::UI::ToggleButton*>(entry->mpItem->getNode()) : nullptr;
    }

    // A toggle by its caption (each caption is its name), so that the
    // events of the build, before the view names the toggles, name their
    // senders too.
    std::string nameOf(const Kiv::Composite::Node* node) const
    {
        if (!node)
            return "none";
        if (const auto* button = dynamic_cast<const Kiv::UI::ToggleButton*>(node)) {
            std::string caption;
            const Kiv::Base::WString& text = button->mCaption.getText();
            for (uint32_t i = 0; i < text.length(); ++i)
                caption += char(*text.at(i));
            return caption;
        }
        const Kiv::UI::NamedItem* tabs = mView.findNamedItem(Kiv::Base::hashFnv1a("Tabs"));
        if (tabs && tabs->mpItem && node == tabs->mpItem->getNode())
            return "Tabs";
        if (dynamic_cast<const Kiv::UI::ToggleGroup*>(node))
            return "group";
        return "?";
    }

    static void onEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
    {
        const Listener& listener = *reinterpret_cast<const Listener*>(uintptr_t(stored));
        TogglesPage& page = *listener.mpPage;
        const auto& select = static_cast<const Kiv::UI::SelectItemEvent&>(event);
        const char* kind = event.mId == Kiv::UI::EVENT_SELECTED_TAB_CHANGED ? "UI::EVENT_SELECTED_TAB_CHANGED"
                                                                              : "UI::EVENT_SELECT_ITEM";
        const std::string heardBy = listener.mWho == kFromView ? "view" : kToggleNames[listener.mWho];
        char text[256];
        std::snprintf(text, sizeof text, "  frame %u %s heard %s data=%u user=%u sender=%s index=%d",
                      page.mHarness.frame(), heardBy.c_str(), kind, select.data(), unsigned(select.isUserInitiated()),
                      page.nameOf(select.mpSender).c_str(), select.mIndex);
        page.line(text);
    }

    void report(const char* what)
    {
        std::string toggled;
        for (uint32_t i = 0; i < kToggleCount; ++i)
            toggled += mpToggles[i]->isToggled() ? '1' : '0';
        const Kiv::UI::Toggleable* current = mpGroup->current();
        char text[256];
        std::snprintf(text, sizeof text, "step %u %s: tab %d toggled %s group members %u current %s", mStep, what,
                      int(mpTabs->selectedIndex()), toggled.c_str(), mpGroup->count(),
                      nameOf(current ? current->getUserData() : nullptr).c_str());
        line(text);
        ++mStep;
    }

    // A press and a release over the node's centre, then the mouse away.
    void tap(Kiv::Composite::Node& node)
    {
        Kiv::Math::Vector2 topLeft, bottomRight;
        node.getPixelRect(topLeft, bottomRight);
        const Kiv::Math::Vector2 at{(topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f};
        mHarness.hover(at.x, at.y);
        mHarness.step();
        mHarness.press(at.x, at.y);
        mHarness.step();
        mHarness.release(at.x, at.y);
        mHarness.step();
        mHarness.hover(float(kTogglesPageWidth) - 2.0f, float(kTogglesPageHeight) - 2.0f);
        mHarness.step();
    }

    void tapTab(uint32_t index)
    {
        auto* button = dynamic_cast<Kiv::UI::ToggleButton*>(mpTabs->tab(index));
        if (!button)
            return;
        line("tap tab " + std::to_string(index));
        tap(*button);
        report("tapped");
    }

    void tapToggle(uint32_t index)
    {
        line(std::string("tap ") + kToggleNames[index]);
        tap(*mpToggles[index]);
        report("tapped");
    }

    // The toggle name set on the named button, as a trigger with an event
    // would (or as a pushed value without one).
    void toggleByName(uint32_t index, bool withEvent)
    {
        const Kiv::UI::NamedItem* entry = mView.findNamedItem(Kiv::Base::hashFnv1a(kToggleNames[index]));
        const uint32_t key = Kiv::UI::ToggleButtonElement::kToggleSelectedKey;
        const Kiv::Base::String text;
        Kiv::Composite::Event trigger(Kiv::UI::EVENT_COMMAND_CLICK);
        line(std::string("ToggleSelected on ") + kToggleNames[index] + (withEvent ? " with a trigger" : ""));
        if (!entry || !entry->mpElement->invokeSetter(&mView, entry->mpItem, &key, &text, withEvent ? &trigger : nullptr))
            line("  refused");
        mHarness.step();
        report("set by name");
    }

    UiHarness& mHarness;
    Sink mSink;
    Kiv::UI::UIMLDocument mDocument;
    Kiv::UI::ViewController mView;
    Kiv::UI::ToggleButton* mpToggles[kToggleCount] = {};
    Kiv::UI::TabBar* mpTabs = nullptr;
    Kiv::UI::ToggleGroup* mpGroup = nullptr;
    Listener mListeners[kToggleCount + 1] = {};
    uint32_t mStep = 0;
};

} // namespace Kiv::Testing
