// The image button element in a view: its part elements set up the
// button's own parts, a button without them keeps its parts, the enabled
// state comes from markup or a pushed value, and a click runs the element's
// action.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>

namespace ImageButtonElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

using Counter = Kiv::UI::Testing::CountingAction;

using Document = Kiv::UI::Testing::OwnedDocument;

// Builds image buttons from markup elements through a view controller and checks what reaches the
// control: its parts, enabled state, click action and style bounces. A test fills in an
// ImageButtonElement, passes it to the fixture's instantiate() and inspects the button that comes
// back, sending it events or pushing values through the view. Only the bounce test puts the view
// into the harness and runs frames. The view works on elements held by the fixture's document, so
// it has to let them go before that document is destroyed.
class ImageButtonElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // Empties the view while the document still exists; mpDocument is destroyed only with the
        // fixture, after this.
        mView.instantiate(nullptr);
        mpHarness.reset();
    }

    // Wraps the element in a layout-node root, since the button is then found as the first child
    // of the view's node. The element should be filled in beforehand. Returns null when there is
    // no child or it is not an ImageButton, so callers assert on the result. Call it once per
    // test: a second call would replace the document while the view still shows the old one.
    ImageButton* instantiate(ImageButtonElement* element)
    {
        auto* root = new LayoutNodeElement();
        root->addChild(element);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        C::LayoutNode* content = mView.getView();
        return content && content->mpFirstChild ? dynamic_cast<ImageButton*>(content->mpFirstChild) : nullptr;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    // Declared after the document, so it is destroyed before it.
    ViewController mView;
};

TEST_F(ImageButtonElementTest, TheMembersAreReflectedInTheirOrder)
{
    const R::ITypeInfo* type = R::typeOf<ImageButtonElement>();
    const char* const expected[] = {"mClicked", "mEnabled", "mMainImage", "mOverlayImage", "mOverlayLabel"};
    // More properties may follow the five, but fewer would send the loop past the end. The
    // reflected names also differ from the C++ members: mpMainImage is reflected as mMainImage.
    ASSERT_GE(type->getPropertyCount(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_STREQ(type->getProperties()[i].mName, expected[i]) << i;
    EXPECT_EQ(type->findProperty("mMainImage")->getType(), R::typeOf<ImageElement*>());
    EXPECT_EQ(type->findProperty("mOverlayLabel")->getType(), R::typeOf<LabelElement*>());
}

TEST_F(ImageButtonElementTest, WithoutPartElementsThePartsStayAndTheClickIsStillBound)
{
    auto* element = new ImageButtonElement();
    auto* clicked = new Counter;
    element->mClicked.mpAction = clicked;
    ImageButton* button = instantiate(element);
    ASSERT_NE(button, nullptr);
    // An untouched button supplies the expected values, so the test holds whatever the control's
    // defaults are.
    const ImageButton fresh;
    EXPECT_EQ(button->mMainImage.isVisible(), fresh.mMainImage.isVisible());
    EXPECT_EQ(button->mOverlayImage.getNameHash(), fresh.mOverlayImage.getNameHash());
    EXPECT_EQ(button->mOverlayLabel.hasFlag(C::kNodeHittable), fresh.mOverlayLabel.hasFlag(C::kNodeHittable));
    EXPECT_TRUE(button->isEnabled());

    C::Event click(EVENT_COMMAND_CLICK);
    button->sendEvent(click, false);
    EXPECT_EQ(clicked->mBuilt, 1);
}

TEST_F(ImageButtonElementTest, EachPartElementSetsUpItsOwnPart)
{
    auto* element = new ImageButtonElement();
    // Only two of the three part elements are given; the overlay image stays null and serves as
    // the control case.
    element->mpMainImage = new ImageElement();
    element->mpMainImage->mVisible.parse("false");
    element->mpOverlayLabel = new LabelElement();
    element->mpOverlayLabel->mName.parse("caption");
    ImageButton* button = instantiate(element);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->mMainImage.isVisible()) << "the main image element configured the main image";
    EXPECT_TRUE(button->mOverlayImage.isVisible()) << "no overlay image element: the part stays";
    EXPECT_EQ(button->mOverlayLabel.getNameHash(), C::hashNodeName("caption"));
    // The main image element sets visibility but no name, so the part must keep the name a fresh
    // button gives it.
    EXPECT_EQ(button->mMainImage.getNameHash(), ImageButton().mMainImage.getNameHash());
    EXPECT_EQ(button->getChildCount(), ImageButton().getChildCount()) << "no node is created for a part";
}

TEST_F(ImageButtonElementTest, TheEnabledStateComesFromMarkupAndFromAPushedValue)
{
    auto* element = new ImageButtonElement();
    element->mEnabled.parse("false");
    // The binding is keyed by hashes: the reflected member name on one side, the name later given
    // to setValue on the other. Until a value is pushed, the "false" from markup holds.
    element->registerBinding(Kiv::Base::hashFnv1a("mEnabled"), Kiv::Base::hashFnv1a("On"), 0);
    ImageButton* button = instantiate(element);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    bool on = true;
    mView.setValue("On", &on, R::typeOf<bool>());
    EXPECT_TRUE(button->isEnabled());
    // The pushed value need not be a bool: the text "false" is converted on its way to the same
    // property.
    const Kiv::Base::String off = "false";
    mView.setValue("On", &off, R::typeOf<Kiv::Base::String>());
    EXPECT_FALSE(button->isEnabled());
    const Kiv::Base::String noTruth = "maybe";
    mView.setValue("On", &noTruth, R::typeOf<Kiv::Base::String>());
    EXPECT_FALSE(button->isEnabled()) << "a value that does not convert leaves the button";
}

// A style whose DOWN state alone names the press bounce, and whose own
// setters name the release bounce, on a button of the view pressed and
// released on fake-clock frames.
TEST_F(ImageButtonElementTest, AStyleBounceOfTheDownStateRunsOnPressAndTheReleaseSpringsBack)
{
    // Declared first, so the pool outlives the other locals. It ends with the test body, before
    // TearDown runs.
    Kiv::Testing::ScopedActionPool actions;
    createThemeRegistry();
    Theme* theme = registerTheme(7);
    ASSERT_NE(theme, nullptr);
    auto style = std::make_unique<StyleElement>();
    style->mKey = "bouncy";
    auto* released = new SetterElement();
    released->mProperty = "ReleasedBounce";
    released->mValue = "true";
    // A refused child stays with the caller, so it is deleted here; an accepted one belongs to its
    // parent.
    if (!style->addChild(released))
        delete released;
    auto* down = new StateElement();
    down->mName = "DOWN";
    auto* pressed = new SetterElement();
    pressed->mProperty = "TriggeredBounce";
    pressed->mValue = "true";
    if (!down->addChild(pressed))
        delete pressed;
    if (!style->addChild(down))
        delete down;
    ASSERT_TRUE(ImageButtonElement::registerStyle(theme, style.get()));

    auto* element = new ImageButtonElement();
    element->mStyle.mValue = "bouncy";
    // The item setup leaves a node hittable only when its markup asks.
    element->mHittable.mValue = true;
    element->mWidth.mValue = 60;
    element->mHeight.mValue = 40;
    ImageButton* button = instantiate(element);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->stateStyle(1), nullptr) << "the style is applied";
    // State 0 must have no press bounce, because TriggeredBounce is set only inside DOWN, which is
    // state 1.
    EXPECT_EQ(button->stateStyle(0)->mpPressed, nullptr);
    C::LayoutNode* view = mView.getView();
    mpHarness->add(*view);
    view->setSize(256, 128);
    mpHarness->step();
    // The 60 x 40 button sits in the middle of the 256 x 128 view, so (128, 64) is the point to
    // press. Checking the hit first separates a layout problem from a bounce that does not run.
    ASSERT_EQ(mpHarness->root().hitTest({128, 64}, true), button) << "the button is not at the view's centre";
    C::LayoutNode* content = button->content();
    ASSERT_NE(content, nullptr);

    mpHarness->press(128, 64);
    // One frame at 40 per second lasts 1/40 s, which is enough for the press to bring both axes to
    // 0.85.
    mpHarness->step(1, 40.0f); // 0.025 s
    EXPECT_NEAR(content->mScale.x, 0.85f, 1e-4f);
    EXPECT_NEAR(content->mScale.y, 0.85f, 1e-4f);
    mpHarness->release(128, 64);
    // The release is sampled twice, at 1/8 s and 2/8 s: the scale first overshoots 1, then settles
    // on it.
    mpHarness->step(1, 8.0f); // 0.125 s: past 1 on the back-out curve
    EXPECT_GT(content->mScale.x, 1.0f);
    mpHarness->step(1, 8.0f); // 0.25 s
    EXPECT_NEAR(content->mScale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(content->mScale.y, 1.0f, 1e-5f);

    view->removeFromParent(false);
    // The button is let go here, while the action pool and theme registry still exist, rather than
    // in TearDown, which comes after both are gone.
    mView.instantiate(nullptr);
    // The style tables are static and would carry "bouncy" over into later tests.
    ImageButton::styles().clear();
    destroyThemeRegistry();
}

} // namespace ImageButtonElementTest
