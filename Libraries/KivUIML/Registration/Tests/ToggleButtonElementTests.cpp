// The toggle button element in a view: groups shared by name within one
// view, the selection applied twice before its own action is bound, the
// toggle name, togglability and the hittable flag, and the style table it
// shares with the buttons of tab bars.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ToggleButtonElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ToggleButtonElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Base::hashFnv1a;
using Counter = Kiv::UI::Testing::CountingAction;
using Document = Kiv::UI::Testing::OwnedDocument;

// One document instantiated into its own view.
struct Page {
    std::unique_ptr<Document> mpDocument;
    std::unique_ptr<ViewController> mpView = std::make_unique<ViewController>();

    ~Page()
    {
        if (mpView)
            mpView->instantiate(nullptr);
    }
    const NamedItem* named(const char* name) const { return mpView->findNamedItem(hashFnv1a(name)); }
    ToggleButton* button(const char* name) const
    {
        const NamedItem* entry = named(name);
        return entry && entry->mpItem ? dynamic_cast<ToggleButton*>(entry->mpItem->getNode()) : nullptr;
    }
    ToggleButtonElement* element(const char* name) const
    {
        const NamedItem* entry = named(name);
        return entry ? dynamic_cast<ToggleButtonElement*>(entry->mpElement) : nullptr;
    }
    std::vector<ToggleGroup*> groups() const
    {
        std::vector<ToggleGroup*> out;
        for (C::Node* child = mpView->getView()->mpFirstChild; child; child = child->mpNextSibling)
            if (auto* group = dynamic_cast<ToggleGroup*>(child))
                out.push_back(group);
        return out;
    }
    // The toggle name (or another key) set by name on the named button.
    bool setByName(const char* name, uint32_t key, C::Event* event = nullptr)
    {
        const NamedItem* entry = named(name);
        const Kiv::Base::String text;
        return entry && entry->mpElement->invokeSetter(mpView.get(), entry->mpItem, &key, &text, event);
    }
};

class ToggleButtonElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mPages.clear();
        ToggleButton::styles().clear();
        mpHarness.reset();
    }

    // Reads the markup and instantiates it into a new view; before the
    // view is built, `prepare` may change the elements.
    Page& open(const std::string& xml, void (*prepare)(BaseElement& root) = nullptr)
    {
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        EXPECT_NE(root, nullptr) << xml;
        auto page = std::make_unique<Page>();
        if (root && prepare)
            prepare(*root);
        page->mpDocument = std::make_unique<Document>(root);
        page->mpView->instantiate(&page->mpDocument->mDocument);
        mPages.push_back(std::move(page));
        return *mPages.back();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Page>> mPages;
};

std::vector<bool> selection(const Page& page, std::initializer_list<const char*> names)
{
    std::vector<bool> out;
    for (const char* name : names) {
        ToggleButton* button = page.button(name);
        out.push_back(button && button->isToggled());
    }
    return out;
}

TEST_F(ToggleButtonElementTests, TheMembersAreReflectedAfterThePushButtonsWithTwoSetters)
{
    const R::ITypeInfo* type = R::typeOf<ToggleButtonElement>();
    const char* const own[] = {"mGroupName", "mSelected", "mTogglable", "mSelectItem"};
    // In registration order.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < type->getPropertyCount(); ++i)
        names.emplace_back(type->getProperties()[i].mName);
    const auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    for (uint32_t i = 0; i < std::size(own); ++i) {
        EXPECT_LT(at(own[i]), std::ptrdiff_t(names.size())) << own[i];
        if (i > 0) {
            EXPECT_LT(at(own[i - 1]), at(own[i])) << own[i];
        }
    }
    EXPECT_EQ(type->findProperty("mGroupName")->getType(), R::typeOf<UIMLProperty<Kiv::Base::HashedString>>());
    EXPECT_NE(findMemberSetter(type, hashFnv1a("mSelected")), nullptr);
    EXPECT_NE(findMemberSetter(type, hashFnv1a("mTogglable")), nullptr);
    EXPECT_EQ(findMemberSetter(type, hashFnv1a("mGroupName")), nullptr);
    ToggleButtonElement element;
    EXPECT_STREQ(element.stateName(4), "SELECTED_UP");
    EXPECT_STREQ(element.stateName(7), "SELECTED_HOVER");
    EXPECT_EQ(element.stateName(8), nullptr);
}

TEST_F(ToggleButtonElementTests, ButtonsOfOneGroupNameShareOneGroupAndSelectOneAtATime)
{
    Page& page = open("<LayoutNode>"
                      "<ToggleButton Name=\"A\" GroupName=\"Speed\" Selected=\"true\"/>"
                      "<ToggleButton Name=\"B\" GroupName=\"Speed\"/>"
                      "<ToggleButton Name=\"C\" GroupName=\"Speed\"/>"
                      "<ToggleButton Name=\"Free\"/>"
                      "</LayoutNode>");
    ASSERT_NE(page.button("A"), nullptr);
    const std::vector<ToggleGroup*> groups = page.groups();
    ASSERT_EQ(groups.size(), 1u) << "an empty name joins no group";
    ToggleGroup& group = *groups[0];
    EXPECT_EQ(group.getNameHash(), uint16_t(hashFnv1a("Speed")));
    EXPECT_TRUE(static_cast<C::Node&>(group).hasFlag(C::kNodeOwnedByParent));
    ASSERT_EQ(group.count(), 3u);
    EXPECT_EQ(page.button("A")->getGroup(), &group);
    EXPECT_EQ(group.indexOf(page.button("C")), 2) << "members join at the end, in document order";
    EXPECT_EQ(page.button("Free")->getGroup(), nullptr);
    EXPECT_EQ(selection(page, {"A", "B", "C"}), (std::vector<bool>{true, false, false}));

    page.button("B")->setToggled(true, true);
    EXPECT_EQ(selection(page, {"A", "B", "C"}), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(page.setByName("C", ToggleButtonElement::kToggleSelectedKey));
    EXPECT_EQ(selection(page, {"A", "B", "C"}), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group.current(), page.button("C"));
}

// Applying a button that is not to be selected leaves the group's choice;
// of two that are, the later one stays selected.
TEST_F(ToggleButtonElementTests, TheDeclaredSelectionSurvivesTheButtonsAppliedAfterIt)
{
    struct Row {
        const char* mSelected[3];
        std::vector<bool> mAfter;
    };
    const Row rows[] = {
        {{"true", nullptr, nullptr}, {true, false, false}},
        {{nullptr, "true", "false"}, {false, true, false}},
        {{"true", nullptr, "true"}, {false, false, true}},
        {{nullptr, nullptr, nullptr}, {false, false, false}},
    };
    for (const Row& row : rows) {
        std::string xml = "<LayoutNode>";
        for (int i = 0; i < 3; ++i) {
            xml += std::string("<ToggleButton Name=\"") + char('A' + i) + "\" GroupName=\"G\"";
            if (row.mSelected[i])
                xml += std::string(" Selected=\"") + row.mSelected[i] + "\"";
            xml += "/>";
        }
        xml += "</LayoutNode>";
        SCOPED_TRACE(xml);
        Page& page = open(xml);
        EXPECT_EQ(selection(page, {"A", "B", "C"}), row.mAfter);
    }
}

TEST_F(ToggleButtonElementTests, GroupsAreFoundByTheLowSixteenBitsAndAreOwnedPerView)
{
    // Two names whose hashes agree in their low 16 bits.
    std::string second;
    const uint32_t wanted = hashFnv1a("Colour") & 0xffffu;
    for (uint32_t i = 0; second.empty() && i < 2000000; ++i) {
        const std::string candidate = "c" + std::to_string(i);
        if ((hashFnv1a(candidate.c_str()) & 0xffffu) == wanted && hashFnv1a(candidate.c_str()) != hashFnv1a("Colour"))
            second = candidate;
    }
    ASSERT_FALSE(second.empty());
    const std::string xml = "<LayoutNode><ToggleButton Name=\"A\" GroupName=\"Colour\"/>"
                            "<ToggleButton Name=\"B\" GroupName=\"" + second + "\" Selected=\"true\"/></LayoutNode>";
    Page& one = open(xml);
    Page& two = open(xml);
    ASSERT_EQ(one.groups().size(), 1u);
    ASSERT_EQ(two.groups().size(), 1u);
    EXPECT_EQ(one.groups()[0]->count(), 2u);
    EXPECT_NE(one.groups()[0], two.groups()[0]);
    EXPECT_EQ(two.button("A")->getGroup(), two.groups()[0]);

    // Selecting in one view leaves the other view's group alone.
    one.button("A")->setToggled(true, true);
    EXPECT_EQ(selection(one, {"A", "B"}), (std::vector<bool>{true, false}));
    EXPECT_EQ(selection(two, {"A", "B"}), (std::vector<bool>{false, true}));

    // The groups go with the view's content, and buttons made again find
    // a new group.
    two.mpView->instantiate(&two.mpDocument->mDocument);
    ASSERT_EQ(two.groups().size(), 1u);
    EXPECT_EQ(two.groups()[0]->count(), 2u);
}

struct SelectEvents {
    std::vector<uint32_t> mData;
    static void note(uint64_t stored, C::Event& event, uint64_t)
    {
        reinterpret_cast<SelectEvents*>(uintptr_t(stored))->mData.push_back(
            static_cast<const SelectItemEvent&>(event).data());
    }
};

TEST_F(ToggleButtonElementTests, ApplyRaisesTwoSelectEventsBeforeTheOwnActionIsBound)
{
    struct Row {
        const char* mSelected;
        std::vector<uint32_t> mData;
        bool mbAfter;
    };
    const Row rows[] = {
        {nullptr, {1, 0}, false},
        {"false", {1, 0}, false},
        {"true", {0, 1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mSelected ? row.mSelected : "not given");
        static SelectEvents heard;
        heard.mData.clear();
        static Counter* counter;
        std::string xml = "<LayoutNode><ToggleButton Name=\"A\"";
        if (row.mSelected)
            xml += std::string(" Selected=\"") + row.mSelected + "\"";
        xml += "/></LayoutNode>";
        Page& page = open(xml, [](BaseElement& root) {
            auto* button = dynamic_cast<ToggleButtonElement*>(root.children().at(0));
            ASSERT_NE(button, nullptr);
            counter = new Counter;
            button->mSelectItem.mpAction = counter;
        });
        (void)page;
        ASSERT_NE(page.button("A"), nullptr);
        EXPECT_EQ(page.button("A")->isToggled(), row.mbAfter);
        EXPECT_EQ(counter->mBuilt, 0) << "the action is bound after the selection was applied";

        // The events themselves: a listener on the view hears both when the
        // button is applied again.
        C::Node* view = page.mpView->getView();
        view->addListener(EVENT_SELECT_ITEM, C::EventHandler::function(&SelectEvents::note, uint64_t(uintptr_t(&heard))));
        page.mpView->instantiate(&page.mpDocument->mDocument);
        EXPECT_EQ(heard.mData, row.mData);
        EXPECT_EQ(counter->mBuilt, 0);
        view->removeListeners(EVENT_SELECT_ITEM);

        // Once bound, a selection runs it.
        ToggleButton* button = page.button("A");
        ASSERT_NE(button, nullptr);
        const int before = counter->mBuilt;
        button->setToggled(!button->isToggled(), true);
        EXPECT_EQ(counter->mBuilt, before + 1);
    }
}

TEST_F(ToggleButtonElementTests, TheToggleNameFlipsAndTwiceLeavesTheSelection)
{
    Page& page = open("<LayoutNode><ToggleButton Name=\"A\"/></LayoutNode>");
    ToggleButton* button = page.button("A");
    ASSERT_NE(button, nullptr);
    static std::vector<bool> userFlags;
    userFlags.clear();
    button->addListener(EVENT_SELECT_ITEM, C::EventHandler::function([](uint64_t, C::Event& event, uint64_t) {
                            userFlags.push_back(static_cast<const SelectItemEvent&>(event).isUserInitiated());
                        }));
    const uint32_t key = ToggleButtonElement::kToggleSelectedKey;
    C::Event trigger(EVENT_COMMAND_CLICK);
    C::Event noId(0);
    EXPECT_TRUE(page.setByName("A", key));
    EXPECT_TRUE(button->isToggled());
    EXPECT_TRUE(page.setByName("A", key, &trigger));
    EXPECT_FALSE(button->isToggled()) << "twice leaves the selection as it was";
    EXPECT_TRUE(page.setByName("A", key, &noId));
    EXPECT_EQ(userFlags, (std::vector<bool>{false, true, false}))
        << "only a triggering event with an id notifies";

    // The selection setter sets once, without notification.
    const Kiv::Base::String no = "false";
    const uint32_t setSelected = hashFnv1a("SetSelected");
    EXPECT_TRUE(page.element("A")->invokeSetter(page.mpView.get(), page.named("A")->mpItem, &setSelected, &no,
                                                nullptr));
    EXPECT_FALSE(button->isToggled());
    EXPECT_EQ(userFlags.size(), 4u);
    EXPECT_FALSE(userFlags.back());
}

TEST_F(ToggleButtonElementTests, TogglabilityAtApplyClearsTheHittableFlagButItsSetterLeavesIt)
{
    Page& page = open("<LayoutNode><ToggleButton Name=\"On\"/><ToggleButton Name=\"Off\" Togglable=\"false\"/>"
                      "</LayoutNode>");
    ToggleButton* on = page.button("On");
    ToggleButton* off = page.button("Off");
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(static_cast<C::Node*>(on)->hasFlag(C::kNodeHittable));
    EXPECT_TRUE(on->isUserToggleable());
    EXPECT_FALSE(static_cast<C::Node*>(off)->hasFlag(C::kNodeHittable));
    EXPECT_FALSE(off->isUserToggleable());

    const uint32_t key = hashFnv1a("SetTogglable");
    const Kiv::Base::String no = "false";
    const Kiv::Base::String yes = "true";
    EXPECT_TRUE(page.element("On")->invokeSetter(page.mpView.get(), page.named("On")->mpItem, &key, &no, nullptr));
    EXPECT_FALSE(on->isUserToggleable());
    EXPECT_TRUE(static_cast<C::Node*>(on)->hasFlag(C::kNodeHittable)) << "the setter leaves the flag";
    EXPECT_TRUE(page.element("Off")->invokeSetter(page.mpView.get(), page.named("Off")->mpItem, &key, &yes, nullptr));
    EXPECT_TRUE(off->isUserToggleable());
    EXPECT_FALSE(static_cast<C::Node*>(off)->hasFlag(C::kNodeHittable));
}

TEST_F(ToggleButtonElementTests, ATapTogglesOnlyATogglableButton)
{
    Page& page = open("<LayoutNode><ToggleButton Name=\"A\" Width=\"60\" Height=\"30\"/></LayoutNode>");
    mpHarness->add(*page.mpView->getView());
    page.mpView->getView()->setSize(256, 128);
    mpHarness->step(2);
    ToggleButton* button = page.button("A");
    ASSERT_NE(button, nullptr);
    const Kiv::Math::Vector2 size = button->getSize();
    const Kiv::Math::Vector2 centre = button->localToWorld({size.x * 0.5f, size.y * 0.5f});
    mpHarness->hold(centre.x, centre.y, 2);
    mpHarness->step();
    EXPECT_TRUE(button->isToggled());
    const uint32_t key = hashFnv1a("SetTogglable");
    const Kiv::Base::String no = "false";
    ASSERT_TRUE(page.element("A")->invokeSetter(page.mpView.get(), page.named("A")->mpItem, &key, &no, nullptr));
    mpHarness->hold(centre.x, centre.y, 2);
    mpHarness->step();
    EXPECT_TRUE(button->isToggled()) << "a tap on a button that is not togglable changes nothing";
    page.mpView->getView()->removeFromParent(false);
}

TEST_F(ToggleButtonElementTests, ToggleAndTabButtonStylesShareOneTableOfEightStates)
{
    Theme theme{0x52};
    auto first = Kiv::UI::Testing::makeStyle("Pill", {{"SoundOnUp", "up"}});
    Kiv::UI::Testing::addStyleState(*first, "SELECTED_HOVER", {{"SoundOnUp", "picked"}});
    auto second = Kiv::UI::Testing::makeStyle("Pill", {});
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const auto tabButton = registry.styleReaderForTag(hashFnv1a("TabButton"));
    const auto toggleButton = registry.styleReaderForTag(hashFnv1a("ToggleButton"));
    ASSERT_TRUE(tabButton && toggleButton);
    EXPECT_TRUE(tabButton(&theme, first.get()));
    EXPECT_FALSE(toggleButton(&theme, second.get())) << "one key, one table, whichever target came first";

    StyleTable* table = ToggleButton::styles().findTable(theme.getId());
    ASSERT_NE(table, nullptr);
    ToggleButton control;
    StyleTable::apply(*table, control, hashFnv1a("Pill"));
    ASSERT_NE(control.currentStyle(), nullptr);
    const PushButtonStyleStates& states = ToggleButton::Styles::of(control.currentStyle())->mData;
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(states.mStates[i].mSoundOnUp, "up") << i;
    EXPECT_EQ(states.mStates[7].mSoundOnUp, "picked") << "the eighth state reads its own setters";

    registry.styleRemoverForTag(hashFnv1a("TabButton"))(&theme, "Pill");
    EXPECT_TRUE(toggleButton(&theme, second.get())) << "removal frees the key for either target";
}

} // namespace ToggleButtonElementTest
