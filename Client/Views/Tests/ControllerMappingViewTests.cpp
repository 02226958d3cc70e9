// The controller mapping screen's view on its shipped layout: the four
// slots, the continue prompts and the two-player hint follow the model's
// map; the pads' OK, BACK and menu buttons and the keyboard's keys reach the
// model's operations (once per frame, in key order); a language change
// builds the layout again with its texts and values.
#include "Client/Modules/Controls/InputMap.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/ControllerMenu/ControllerMappingMC.h"
#include "Client/Views/ControllerMenu/ControllerMappingVC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// HID usages of the keyboard page.
constexpr uint32_t kUsageA = 0x04;
constexpr uint32_t kUsageB = 0x05;
constexpr uint32_t kUsageReturn = 0x28;
constexpr uint32_t kUsageEscape = 0x29;

// One call of the result hook. The tests expect code 1 with the number of players for a confirmed
// map, and code 2 with value 0 for a cancel.
struct Result {
    uint32_t mCode;
    uint32_t mValue;
    bool operator==(const Result&) const = default;
};

// Drives the real model and view together: input goes in through the input map's delegate lists or
// the harness's keys, and results are read from the view's nodes, the model's slots and mResults.
class ControllerMappingViewTest : public Testing::HudMarkupTest {
protected:
    ControllerMappingViewTest()
        : HudMarkupTest({"UI/Layouts/ControllerMenu/ControllerMenu.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"#0CAC3318", "Continue"}}, 1000, 600)
    {
    }
    void SetUp() override
    {
        // The base fixture comes first, then the element type that the console bar's markup needs,
        // then the input map and the hook. The screen is built last, because its layout and
        // listeners depend on these.
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        ASSERT_NE(InputMap::create(), nullptr);
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes.
        ControllerMappingMC::setResultHook(
            [this](uint32_t code, uint32_t value) { mResults.push_back({code, value}); });
        mpScreen = std::make_unique<ControllerMappingMC>();
        mHarness.host(*mpScreen->viewNode());
        mHarness.step(1);
    }
    void TearDown() override
    {
        // The screen goes while the input map and the base fixture's services are still up, the
        // reverse of SetUp.
        close();
        ControllerMappingMC::clearResultHook();
        InputMap::destroy();
        HudMarkupTest::TearDown();
    }
    void close()
    {
        // Makes a second call harmless: a test may close the screen itself, and TearDown closes it
        // again.
        if (!mpScreen)
            return;
        // The node belongs to the screen, so it leaves the harness before the screen is destroyed.
        mHarness.unhost(*mpScreen->viewNode());
        mpScreen.reset();
    }
    ControllerMappingVC& view() { return *mpScreen->view(); }
    bool shown(const char* name)
    {
        // A name that the current layout does not have reads as not shown. The node is looked up
        // again at each call, since a language change replaces the nodes.
        C::Node* node = view().findInstanceNode(name);
        return node && node->isVisible();
    }
    // The four join prompts, "1" where the slot is free.
    std::string freeSlots()
    {
        // The first character is slot 0. With pads in slots 0 and 1 the text is "0011".
        std::string text;
        for (int slot = 0; slot < 4; ++slot)
            text += shown(("JoinPrompt" + std::to_string(slot)).c_str()) ? "1" : "0";
        return text;
    }
    C::Node* bar() { return ConsoleBarElement::findIn(view(), hashFnv1a(ControllerMappingVC::kConsoleBarName)); }
    // A member of the bar's own view.
    C::Node* barMember(const char* name)
    {
        // The bar has a layout of its own, so its members are looked up in the bar's view and not
        // in the screen's.
        auto* members = bar() ? dynamic_cast<Kiv::UI::ControllerView*>(bar()) : nullptr;
        return members ? members->existingMember(hashFnv1a(name)) : nullptr;
    }
    bool continueShown()
    {
        C::Node* prompt = barMember(ConsoleBarElement::kContinueButton);
        return prompt && prompt->isVisible();
    }
    std::string continueText()
    {
        // Goes from the bar to the prompt's controller, then to that controller's view and its
        // label. If a step on the way finds nothing, the marker text comes back, which cannot be
        // mistaken for an empty label.
        Kiv::UI::ViewController* prompt = bar() ? ConsoleBarElement::promptView(bar(), ConsoleBarElement::kContinueButton)
                                                : nullptr;
        auto* members = prompt ? dynamic_cast<Kiv::UI::ControllerView*>(prompt->getView()) : nullptr;
        auto* label = members ? dynamic_cast<Kiv::UI::Label*>(members->existingMember(hashFnv1a("Text"))) : nullptr;
        return label ? label->getText().str() : "<none>";
    }
    // Raises the list directly, as if the input map had seen the button. Listeners get the address
    // of the parameter, which is valid only during the call.
    void pad(Kiv::Base::DelegateList& list, uint8_t number) { list.raise(&number); }
    void keys(std::vector<uint32_t> usages)
    {
        // The presses all come before a single step, so they fall into the same frame. The
        // releases get a frame of their own, which lets a later call press the same key afresh.
        for (uint32_t usage : usages)
            mHarness.key(usage, true);
        mHarness.step(1);
        for (uint32_t usage : usages)
            mHarness.key(usage, false);
        mHarness.step(1);
    }

    std::unique_ptr<ControllerMappingMC> mpScreen;
    std::vector<Result> mResults;
};

TEST_F(ControllerMappingViewTest, TheSlotsPromptsAndHintFollowThePads)
{
    InputMap& map = *InputMap::instance();
    struct Step {
        const char* mpName;
        Kiv::Base::DelegateList* mpList;
        uint8_t mPad;
        const char* mpFree;
        bool mbContinue;
        bool mbHint;
    };
    // The rows build on one another. Pads 2, 0 and 5 fill slots 0 to 2; when pad 0 leaves, pad 5
    // takes slot 1, so the free slots read "0011"; when pad 5 leaves too, pad 2 is alone again and
    // the hint returns.
    const Step steps[] = {
        {"opened", nullptr, 0, "1111", false, true},
        {"pad 2 joins", &map.mOnGamepadButtonOKTriggered, 2, "0111", false, true},
        {"pad 0 joins", &map.mOnGamepadButtonOKTriggered, 0, "0011", true, false},
        {"pad 5 joins", &map.mOnGamepadButtonOKTriggered, 5, "0001", true, false},
        {"pad 0 leaves, pad 5 moves down", &map.mOnGamepadButtonBACKTriggered, 0, "0011", true, false},
        {"pad 5 leaves", &map.mOnGamepadButtonBACKTriggered, 5, "0111", false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mpName);
        // The opening row has no button and checks the screen as it was built.
        if (step.mpList)
            pad(*step.mpList, step.mPad);
        mHarness.step(1);
        EXPECT_EQ(freeSlots(), step.mpFree);
        EXPECT_EQ(continueShown(), step.mbContinue);
        EXPECT_EQ(shown("Min2PLabel"), step.mbHint);
        EXPECT_FALSE(shown("NCContinueLabel")) << "the console bar shows the prompt";
    }
    EXPECT_TRUE(mResults.empty());
    // A pad's menu button continues once two players hold the first slots.
    pad(map.mOnGamepadButtonOKTriggered, 4);
    // Pad 3 has not joined, yet its menu button confirms the map: what counts is that slots 0 and
    // 1 are held, here by pads 2 and 4. The value 2 is the number of players.
    pad(map.mOnGamepadButtonOptionRightTriggered, 3);
    EXPECT_EQ(mResults, (std::vector<Result>{{1, 2}}));
    EXPECT_EQ(map.deviceOfSlot(0), 2);
    EXPECT_EQ(map.deviceOfSlot(1), 4);
}

// In the menus the pad's menu button comes through the menus' own binding:
// it continues as well, once, and not before two players joined.
TEST_F(ControllerMappingViewTest, TheMenusMenuButtonContinuesToo)
{
    InputMap& map = *InputMap::instance();
    pad(map.mOnGamepadButtonOKTriggered, 1);
    // Pad 1 is alone, so its press must leave no trace. The single result expected at the end also
    // shows that this press was not kept for later.
    pad(map.mOnGamepadMenuButton, 1);
    EXPECT_TRUE(mResults.empty()) << "one player may not continue";
    pad(map.mOnGamepadButtonOKTriggered, 2);
    pad(map.mOnGamepadMenuButton, 2);
    EXPECT_EQ(mResults, (std::vector<Result>{{1, 2}}));
}

TEST_F(ControllerMappingViewTest, TheKeyboardJoinsOncePerFrameAndEscapeCancelsBeforeItJoined)
{
    // Both keys go down in one frame. The first takes slot 0 for the keyboard, and the second must
    // not take slot 1.
    keys({kUsageA, kUsageB});
    EXPECT_EQ(mpScreen->devices().deviceOfSlot(0), ControllerMappingMC::kKeyboardDevice);
    EXPECT_EQ(mpScreen->takenSlots(), 1u) << "the second key finds the keyboard joined";
    EXPECT_EQ(freeSlots(), "0111");
    // Return with the keyboard among two players continues.
    pad(InputMap::instance()->mOnGamepadButtonOKTriggered, 1);
    // The keyboard holds slot 0 and pad 1 slot 1, so Return confirms two players instead of
    // joining.
    keys({kUsageReturn});
    EXPECT_EQ(mResults, (std::vector<Result>{{1, 2}}));

    // A second screen starts with no players, so Escape finds no keyboard to release and cancels.
    // The results are cleared first to leave the cancel as the only entry.
    close();
    mResults.clear();
    mpScreen = std::make_unique<ControllerMappingMC>();
    mHarness.host(*mpScreen->viewNode());
    keys({kUsageEscape});
    EXPECT_EQ(mResults, (std::vector<Result>{{2, 0}})) << "Escape before the keyboard joined";
}

TEST_F(ControllerMappingViewTest, TheBackButtonCancelsAndAViewWithoutItsOwnerDoesNothing)
{
    // Sends the event by name through the view's node, which is how the view hears the back
    // button.
    C::Event back(C::eventIdFromName("OnBackButtonClicked"));
    mpScreen->viewNode()->dispatch(back, false);
    EXPECT_EQ(mResults, (std::vector<Result>{{2, 0}}));
    // With the owner gone, a pad, a key and the back event are each tried. The model must stay
    // empty and the result count must stay at the one cancel from before.
    view().setOwner(nullptr);
    pad(InputMap::instance()->mOnGamepadButtonOKTriggered, 2);
    keys({kUsageA});
    mpScreen->viewNode()->dispatch(back, false);
    // Put back before the checks, so that the screen is closed with its view and model connected.
    view().setOwner(mpScreen.get());
    EXPECT_EQ(mpScreen->takenSlots(), 0u);
    EXPECT_EQ(mResults.size(), 1u);
}

TEST_F(ControllerMappingViewTest, ALanguageChangeBuildsTheLayoutAgainWithItsValues)
{
    pad(InputMap::instance()->mOnGamepadButtonOKTriggered, 3);
    pad(InputMap::instance()->mOnGamepadButtonOKTriggered, 6);
    // The counter tells a real rebuild from a mere refresh of the old nodes: it must rise by
    // exactly one.
    const uint32_t before = view().instantiations();
    Kiv::Base::gClientEventBus.publish(hashFnv1a("clientevent_onLanguageChanged"));
    mHarness.step(2);
    EXPECT_EQ(view().instantiations(), before + 1);
    // Pads 3 and 6 joined before the change. The model kept them, so the new nodes have to show
    // slots 0 and 1 taken without new input.
    EXPECT_EQ(freeSlots(), "0011");
    EXPECT_TRUE(continueShown());
    EXPECT_FALSE(shown("Min2PLabel"));
    EXPECT_EQ(continueText(), "Continue");
}

} // namespace
} // namespace Kiv::Solvane
