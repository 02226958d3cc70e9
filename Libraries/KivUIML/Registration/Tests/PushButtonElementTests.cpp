// The push button element on a button made under a parent node: what its
// members do to the button when it is applied, its setters, where its
// children go and its visual state names.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace PushButtonElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Testing::UiThemeAssets;

// Stands in as the parent element that createLayoutItem is given. The using line keeps the
// inherited getTypeInfo overloads visible, which the override would otherwise hide.
struct Parent : public LayoutNodeElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
};
// The descriptor needs the complete type, and getTypeInfo returns its address, so the order is
// struct, descriptor, then the function's body.
ElementDescriptor<Parent, LayoutNodeElement> sParentType("PushButtonElementTest::Parent");
const R::ITypeInfo* Parent::getTypeInfo() const { return &sParentType; }

// An action element that counts the actions asked of it; it builds none.
struct Counter : public ActionElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    // Returning null means that no action runs; the count is the only trace that a click got this
    // far.
    C::Action* createAction(ViewController*, BaseElement*, C::Node*, C::Event*) override
    {
        ++mBuilt;
        return nullptr;
    }
    int mBuilt = 0;
};
ElementDescriptor<Counter, ActionElement> sCounterType("PushButtonElementTest::Counter");
const R::ITypeInfo* Counter::getTypeInfo() const { return &sCounterType; }

// Looks at the node's own flag only; a hidden ancestor makes no difference.
bool visible(const C::Node& node) { return node.hasFlag(C::kNodeVisible); }

// Builds a small live scene for each test: task system, harness, theme, view controller and a
// parent node with its layout item. Tests read or fill an element, turn it into a button with
// create(), then look at the button or drive it through the harness. Each test deletes its buttons
// before TearDown takes the scene apart.
class PushButtonElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task system comes first and goes last, so it is there for the whole life of the
        // harness and the assets.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        ASSERT_NE(mpAssets->registerTheme(), 0u);
        registerUIMLCoreTypes();
        mpView = std::make_unique<ViewController>();
        mpParentNode = std::make_unique<C::LayoutNode>();
        // The parent of 200 by 100 fits inside the harness of 256 by 128, so the positions pressed
        // later lie on the surface.
        mpParentNode->setSize(200, 100);
        mpHarness->add(*mpParentNode);
        mpParentItem = std::make_unique<C::LayoutNodeItem>(mpParentNode.get(), 0, 0);
    }
    // Takes things down in the reverse order of SetUp. It also runs when an ASSERT in SetUp has
    // failed, so members may still be null here.
    void TearDown() override
    {
        // The item was made with a raw pointer to the parent node, so it goes before the node.
        mpParentItem.reset();
        // The unique_ptr owns the node, so the node is unlinked from the harness before it is
        // freed on the next step.
        if (mpParentNode)
            mpParentNode->removeFromParent(false);
        mpParentNode.reset();
        mpView.reset();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // A root of another type is deleted here and null returned, so a caller needs to check only
    // one thing. Deleting a null root does nothing.
    std::unique_ptr<PushButtonElement> read(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        auto* element = dynamic_cast<PushButtonElement*>(root);
        if (!element)
            delete root;
        return std::unique_ptr<PushButtonElement>(element);
    }

    // Null when no item was made or its node is no push button. The tests delete the returned
    // button themselves.
    PushButton* create(PushButtonElement& element)
    {
        C::LayoutItem* item = element.createLayoutItem(mpView.get(), &mParent, mpParentItem.get());
        return item ? dynamic_cast<PushButton*>(item->getNode()) : nullptr;
    }

    // Sets a member the way a property change does: it finds the setter by the hash of the
    // member's full name, with the leading "m", and gives it the value as text. False means that
    // there is no setter or that the setter refused.
    bool push(PushButton& button, const char* member, const char* text)
    {
        const MemberSetter setter = findMemberSetter(R::typeOf<PushButtonElement>(), Kiv::Base::hashFnv1a(member));
        if (!setter)
            return false;
        const Kiv::Base::String value(text);
        // A new element is passed, not the one the button was made from, so an effect on the
        // button must come through the layout item.
        PushButtonElement element;
        return setter(&element, button.mOwnerItem.mpItem, R::typeOf<Kiv::Base::String>(), &value, 0);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
    std::unique_ptr<ViewController> mpView;
    Parent mParent;
    std::unique_ptr<C::LayoutNode> mpParentNode;
    std::unique_ptr<C::LayoutNodeItem> mpParentItem;
};

TEST_F(PushButtonElementTests, IconAndCaptionAreShownOnlyWhenTheMarkupAsksForThem)
{
    // One markup text and what the finished button must show: icon, caption and wrapping.
    struct Row {
        const char* mXml;
        bool mbIcon;
        bool mbCaption;
        bool mbWraps;
    };
    // Being shown and having a picture are two things. An icon element with an empty source shows
    // the icon without a picture, while a button source that can't be resolved leaves it hidden.
    // An empty text counts as no caption.
    const Row rows[] = {
        {"<PushButton/>", false, false, false},
        {"<PushButton Text=\"\"/>", false, false, false},
        {"<PushButton Text=\"Go\" WordWrap=\"true\"/>", false, true, true},
        {"<PushButton><PushButton.Icon Source=\"\" HitMargins=\"1,2,3,4\"/></PushButton>", true,
         false, false},
        {"<PushButton Source=\"build://UI/Buttons:face\"/>", true, false, false},
        {"<PushButton Source=\"no atlas part\"/>", false, false, false},
        {"<PushButton><PushButton.Label Text=\"From label\"/></PushButton>", false, true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mXml);
        auto element = read(row.mXml);
        ASSERT_NE(element, nullptr);
        PushButton* button = create(*element);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(visible(button->mIcon), row.mbIcon);
        EXPECT_EQ(visible(button->mCaption), row.mbCaption);
        // The whole flag value is compared, so a caption with only some of the wrapping flags
        // counts as not wrapping.
        EXPECT_EQ(button->mCaption.getLayoutFlags() == Label::kLayoutFlagsWrapOrFit, row.mbWraps);
        EXPECT_TRUE(static_cast<const C::Node&>(*button).hasFlag(C::kNodeHittable));
        // Just the row with the face picture may report an icon; the expectation is derived from
        // the markup itself, so the table needs no further column.
        EXPECT_EQ(button->hasIcon(), std::string(row.mXml).find("Buttons:face") != std::string::npos);
        if (std::string(row.mXml).find("HitMargins") != std::string::npos) {
            // The margins "1,2,3,4" are stored in that order, so index 1 holds 2.
            EXPECT_EQ(button->mIcon.mHitMargins[1], 2u) << "the icon element's own settings";
        }
        // Every row uses the same parent, so the button goes before the next one is made.
        delete button;
    }
}

TEST_F(PushButtonElementTests, TheIconElementsSourceReplacesItsPictureUntinted)
{
    // Both the button and its icon element name a picture, and the icon element asks for a red
    // tint as well.
    auto element = read("<PushButton Source=\"build://UI/Buttons:face\"><PushButton.Icon "
                        "Source=\"build://UI/Buttons:star\" Tint=\"#FF0000FF\"/></PushButton>");
    ASSERT_NE(element, nullptr);
    PushButton* button = create(*element);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->hasIcon());
    EXPECT_TRUE(visible(button->mIcon));
    // White means untinted: the element's tint must not reach the icon's colour.
    EXPECT_EQ(button->mIcon.mColor, 0xffffffffu);
    delete button;
}

TEST_F(PushButtonElementTests, TheSettersDriveEnabledAndTheCaption)
{
    // Starts disabled, so that the setter's change to enabled can be seen.
    auto element = read("<PushButton Text=\"Start\" Enabled=\"false\"/>");
    ASSERT_NE(element, nullptr);
    PushButton* button = create(*element);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(visible(button->mCaption));
    EXPECT_TRUE(push(*button, "mEnabled", "true"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(push(*button, "mText", ""));
    EXPECT_FALSE(visible(button->mCaption)) << "an empty text hides the caption again";
    EXPECT_TRUE(push(*button, "mText", "Again"));
    EXPECT_TRUE(visible(button->mCaption));
    // Word wrap has no setter: it counts when the button is created, and a later change by member
    // name finds nothing to call.
    EXPECT_EQ(findMemberSetter(R::typeOf<PushButtonElement>(), Kiv::Base::hashFnv1a("mWordWrap")), nullptr);
    delete button;
}

TEST_F(PushButtonElementTests, AChildGoesIntoTheContentLayoutWithItsOwnPlacement)
{
    auto element = read("<PushButton Text=\"Go\"/>");
    ASSERT_NE(element, nullptr);
    PushButton* button = create(*element);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->mpContentLayout, nullptr);
    // The layout may hold items already. The count taken here is also the index of the next one,
    // which getRecord(before) uses below.
    const uint32_t before = button->mpContentLayout->getItemCount();

    LayoutNodeElement child;
    // The child's placement is given as text, as markup would give it, and must be set before
    // addChildItem reads it.
    child.mAlignment.parse("ALIGN_TOP_LEFT");
    child.mMargins.parse("1,2,3,4");
    child.mAffectsParentSize.parse("false");
    C::LayoutNode node;
    // The button's own item is passed as the parent, yet the child must land in the button's
    // content layout.
    C::LayoutItem* item = element->addChildItem(mpView.get(), button->mOwnerItem.mpItem, &node, &child);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(button->mpContentLayout->getItemCount(), before + 1);
    const C::StackedItemRecord* record = button->mpContentLayout->getRecord(before);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(item->getAlignment(), uint32_t(C::ALIGN_TOP_LEFT));
    // The four margins differ, so two swapped sides would show: left 1, top 2, right 3, bottom 4.
    EXPECT_EQ(record->mLeft, 1);
    EXPECT_EQ(record->mTop, 2);
    EXPECT_EQ(record->mRight, 3);
    EXPECT_EQ(record->mBottom, 4);
    EXPECT_FALSE(item->hasItemFlag(C::kItemAffectsParentSize));
    // The node lives on the stack, so it has to leave the button's tree before the button is
    // deleted.
    node.removeFromParent(false);
    delete button;
}

TEST_F(PushButtonElementTests, TheStatesAreNamedAndTheClickIsBound)
{
    PushButtonElement element;
    EXPECT_STREQ(element.stateName(0), "UP");
    EXPECT_STREQ(element.stateName(1), "DOWN");
    EXPECT_STREQ(element.stateName(2), "DISABLED");
    EXPECT_STREQ(element.stateName(3), "HOVER");
    // The click is bound while the button is created, so the action text must be there before
    // create().
    element.mClicked.mProperty.parse("{MoveTo X=5}");
    PushButton* button = create(element);
    ASSERT_NE(button, nullptr);
    // The button may have other listeners too, so the loop looks for one with the click event and
    // not for a fixed place or count.
    bool bound = false;
    for (uint32_t i = 0; i < button->getListeners().count(); ++i)
        bound = bound || button->getListeners()[i].mEventId == EVENT_COMMAND_CLICK;
    EXPECT_TRUE(bound);
    delete button;
}

TEST_F(PushButtonElementTests, AClickRunsTheClickedActionAndADisabledButtonNeitherRunsItNorBounces)
{
    StyleElement style;
    style.mKey = "bouncy";
    auto* setter = new SetterElement();
    setter->mProperty = "TriggeredBounce";
    // addChild returning false leaves the setter with the caller, hence the delete.
    setter->mValue = "true";
    if (!style.addChild(setter))
        delete setter;
    Theme* theme = findTheme(currentThemeId());
    ASSERT_NE(theme, nullptr);
    // The style must be in the theme before create(), because the element refers to it by name.
    ASSERT_TRUE(PushButtonElement::registerStyle(theme, &style));
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        PushButtonElement element;
        element.mEnabled.mValue = enabled;
        element.mText.parse("Press");
        element.mStyle.parse("bouncy");
        // The counter is set as the action directly, past the parser, so the test keeps a pointer
        // to read the count from.
        auto* clicked = new Counter;
        element.mClicked.mpAction = clicked;
        PushButton* button = create(element);
        ASSERT_NE(button, nullptr);
        // The button covers x from 20 to 100 and y from 20 to 60, so the press at (50, 35) falls
        // inside it.
        button->setPosition({20, 20});
        button->setSize(80, 40);
        // One step before the press lets the scene take in the new button and its place.
        mpHarness->step();
        mpHarness->press(50, 35);
        mpHarness->step(3);
        // The scale must be read while the button is still held; after the release it no longer
        // shows the effect of the press alone.
        const float pressedScale = button->content()->mScale.x;
        mpHarness->release(50, 35);
        mpHarness->step();
        EXPECT_EQ(clicked->mBuilt, enabled ? 1 : 0);
        if (enabled)
            EXPECT_LT(pressedScale, 1.0f) << "the press bounce shrinks the content";
        else
            EXPECT_EQ(pressedScale, 1.0f);
        delete button;
    }
    // Unregistered after the loop, because both passes use the same style.
    PushButtonElement::unregisterStyle(theme, "bouncy");
}

TEST_F(PushButtonElementTests, AStylesBouncesShrinkOnPressAndSpringBackAlongBackOutAtSixtyFrames)
{
    StyleElement style;
    style.mKey = "springy";
    // Both bounces are switched on: the first shrinks the content on press, the second brings it
    // back on release.
    for (const char* key : {"TriggeredBounce", "ReleasedBounce"}) {
        auto* setter = new SetterElement();
        setter->mProperty = key;
        setter->mValue = "true";
        if (!style.addChild(setter))
            delete setter;
    }
    Theme* theme = findTheme(currentThemeId());
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(PushButtonElement::registerStyle(theme, &style));
    PushButtonElement element;
    element.mText.parse("Press");
    element.mStyle.parse("springy");
    PushButton* button = create(element);
    ASSERT_NE(button, nullptr);
    button->setPosition({20, 20});
    button->setSize(80, 40);
    mpHarness->step();
    C::LayoutNode* content = button->content();
    ASSERT_NE(content, nullptr);

    mpHarness->press(50, 35);
    mpHarness->step(3); // the press is seen, then 0.033 s pass
    // The press has run its course by now, so 0.85 is also the exact start of the release curve
    // below.
    EXPECT_NEAR(content->mScale.x, 0.85f, 1e-4f);
    EXPECT_NEAR(content->mScale.y, 0.85f, 1e-4f);

    mpHarness->release(50, 35);
    std::vector<float> samples;
    // 18 frames at 60 per second are 0.3 s. The curve takes 0.25 s, which is 15 frames, so even a
    // start two frames late ends within the samples.
    for (int frame = 0; frame < 18; ++frame) {
        mpHarness->step(1, 60.0f);
        samples.push_back(content->mScale.x);
    }
    // Penner's back-out from 0.85 to 1 over 0.25 s, overshoot 1.70158; the
    // release starts on the frame it is seen or the one after.
    const auto backOut = [](float t) {
        // Time is clamped at 0.25 s, so the curve rests at its end value. At t = 0, s is -1 and
        // the result 0.85; at 0.125 s, s is -0.5 and the result about 1.013; from 0.25 s on, s is
        // 0 and the result 1.
        const float s = std::min(t / 0.25f, 1.0f) - 1.0f;
        return 0.85f + 0.15f * (s * s * (2.70158f * s + 1.70158f) + 1.0f);
    };
    bool matched = false;
    // Tries a start delay of 0, 1 and 2 frames; one delay must fit the whole run of samples, not a
    // different one for each sample.
    for (int start = 0; start < 3 && !matched; ++start) {
        matched = true;
        for (int i = 0; i < int(samples.size()); ++i) {
            // Frames before the assumed start count as time 0. With start 1, sample 0 is at 0 s
            // and sample 15 at 15 / 60 = 0.25 s.
            const float t = std::max(0, i + 1 - start) / 60.0f;
            matched = matched && std::fabs(samples[size_t(i)] - backOut(t)) < 2e-3f;
        }
    }
    EXPECT_TRUE(matched) << "mid-way " << samples[7] << ", last " << samples.back();
    // The curve peaks near 1.015, so a plain ease that only approaches 1 would fail here.
    EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1.0f) << "overshoots";
    EXPECT_NEAR(samples.back(), 1.0f, 1e-5f);
    delete button;
    PushButtonElement::unregisterStyle(theme, "springy");
}

} // namespace PushButtonElementTest
