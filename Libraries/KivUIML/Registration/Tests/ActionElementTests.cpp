/*
 * Checks how markup action elements turn into actions that run on nodes. A test gets an element by
 * its tag, or builds one directly, sets its fields and calls createAction with an owner element
 * and a node. The result is null, or an action that is either run on the node in fixed time steps
 * or released by hand. The fixture registers the core types before each test, since tag lookup and
 * extension parsing depend on them.
 */
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/Tintable.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageRotateToAction.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Math::Vector2;

class ActionElements : public Kiv::Testing::ActionPoolTest {
protected:
    void SetUp() override
    {
        ActionPoolTest::SetUp();
        registerUIMLCoreTypes();
    }

    // A new element of the tag, as a document or an extension makes it.
    template <class T>
    std::unique_ptr<T> create(const char* tag)
    {
        // The registry is searched by the FNV-1a hash of the tag, so a tag that differs only in
        // case is a different key.
        const FactoryEntry* entry = UIMLTypeRegistry::get().findFactory(Kiv::Base::hashFnv1a(tag));
        EXPECT_NE(entry, nullptr) << tag;
        if (!entry)
            return nullptr;
        bool created = false;
        BaseElement* element = entry->mpFactory(*entry, &created);
        auto* typed = dynamic_cast<T*>(element);
        EXPECT_NE(typed, nullptr) << tag;
        // A factory that made another type leaves typed null, so the element has to be deleted
        // here; the returned pointer would not own it.
        if (!typed)
            delete element;
        return std::unique_ptr<T>(typed);
    }
};

// A node that can be tinted. It starts at 0, so a tint that ends at 0xFFFFFFFF is visible as a
// change.
class TintNode : public C::Node, public C::Tintable {
public:
    void setColor(uint32_t rgba) override { mColour = rgba; }
    uint32_t* getColor() override { return &mColour; }
    uint32_t mColour = 0x00000000u;
};

// Runs the action on the node in steps of dt.
void run(C::Node& node, C::Action* action, float dt, int frames)
{
    // The node takes the action over here. An action that has not ended after the given frames
    // stays on the node, so callers with unfinished or looping actions stop them afterwards.
    node.runAction(action);
    for (int i = 0; i < frames; ++i)
        node.update(dt);
}

TEST_F(ActionElements, NewElementsBuildTheirDefaultActions)
{
    {
        auto move = create<MoveToElement>("MoveTo");
        C::Node node;
        // The start differs from the element's default target (0, 0), so the checks below can pass
        // only if the action really moved the node. The scale and alpha blocks start away from
        // their defaults for the same reason.
        node.setPosition({30.0f, -40.0f});
        C::Action* action = move->createAction(nullptr, nullptr, &node, nullptr);
        ASSERT_NE(dynamic_cast<C::MoveToAction*>(action), nullptr);
        EXPECT_EQ(static_cast<C::TimedAction*>(action)->getDuration(), 0.0f);
        // With duration 0 a single update of 0 s is enough to reach the target and end the action.
        run(node, action, 0.0f, 1);
        EXPECT_EQ(node.mPosition.x, 0.0f);
        EXPECT_EQ(node.mPosition.y, 0.0f);
        EXPECT_FALSE(node.hasActions());
    }
    {
        auto scale = create<ScaleToElement>("ScaleTo");
        C::Node node;
        node.setScale({3.0f, 0.5f});
        run(node, scale->createAction(nullptr, nullptr, &node, nullptr), 0.0f, 1);
        EXPECT_EQ(node.mScale.x, 1.0f);
        EXPECT_EQ(node.mScale.y, 1.0f);
    }
    {
        auto alpha = create<AlphaToElement>("AlphaTo");
        C::Node node;
        node.setAlpha(0);
        run(node, alpha->createAction(nullptr, nullptr, &node, nullptr), 0.0f, 1);
        EXPECT_EQ(node.getAlpha(), 255);
    }
    {
        auto tint = create<TintToElement>("TintTo");
        TintNode node;
        // Tinting needs an owner element as well as a tintable node; with a null owner
        // createAction returns null.
        LayoutNodeElement owner;
        run(node, tint->createAction(nullptr, &owner, &node, nullptr), 0.0f, 1);
        EXPECT_EQ(node.mColour, 0xFFFFFFFFu);
    }
    {
        auto delay = create<DelayElement>("Delay");
        delay->mDuration = 0.5f;
        C::Node node;
        node.runAction(delay->createAction(nullptr, nullptr, &node, nullptr));
        node.update(0.25f);
        EXPECT_TRUE(node.hasActions());
        node.update(0.25f);
        // The two steps of 0.25 s add up to the 0.5 s duration. This one adds a pass but no time,
        // so the check does not depend on the node dropping the action in the very update that
        // ends it.
        node.update(0.0f);
        EXPECT_FALSE(node.hasActions());
    }
}

// The x of a move from 0 to 100 over 1 s with this easing, after 0.25 s.
float movedAfterAQuarter(uint32_t easing)
{
    MoveToElement move;
    move.mX = 100.0f;
    move.mDuration = 1.0f;
    // The cast lets callers pass numbers that are no named easing, which the test below relies on.
    move.mEasing = Kiv::Math::EasingType(easing);
    C::Node node;
    run(node, move.createAction(nullptr, nullptr, &node, nullptr), 0.25f, 1);
    const float x = node.mPosition.x;
    // The move normally has 0.75 s left, so it is stopped before the local node goes. The position
    // was copied first.
    node.stopAllActions();
    return x;
}

// At a quarter of the time linear gives 25, while quadratic ease-out gives 1 - 0.75 * 0.75 =
// 0.4375, so 43.75. Values outside the table must match the linear result exactly, not just
// closely.
TEST_F(ActionElements, EasingOutsideTheTableIsLinear)
{
    const float linear = movedAfterAQuarter(Kiv::Math::Easing::kLinear);
    EXPECT_NEAR(linear, 25.0f, 1e-4f);
    EXPECT_EQ(movedAfterAQuarter(24), linear);
    EXPECT_EQ(movedAfterAQuarter(uint32_t(-1)), linear);
    EXPECT_EQ(movedAfterAQuarter(1000), linear);
    // Inside the table each value picks its own curve.
    EXPECT_NEAR(movedAfterAQuarter(Kiv::Math::Easing::kQuadOut), 43.75f, 1e-3f);
    // Instant easing is at the end value from the first step, although 0.75 s of the duration
    // remain.
    EXPECT_EQ(movedAfterAQuarter(Kiv::Math::Easing::kInstant), 100.0f);
}

TEST_F(ActionElements, ASequenceOfOneChildIsThatChildsAction)
{
    C::Node node;
    auto sequence = create<ActionSequenceElement>("Actions");
    // An empty sequence builds no action, so callers must expect null even with a valid node.
    EXPECT_EQ(sequence->createAction(nullptr, nullptr, &node, nullptr), nullptr);

    sequence->addChild(new MoveByElement());
    // The child is there now, but without a node there is still nothing to build.
    EXPECT_EQ(sequence->createAction(nullptr, nullptr, nullptr, nullptr), nullptr);
    C::Action* action = sequence->createAction(nullptr, nullptr, &node, nullptr);
    EXPECT_NE(dynamic_cast<C::MoveByAction*>(action), nullptr);
    // This action was never given to a node, so the test has to release it itself.
    C::Action::release(action);

    // A child that is no action element builds nothing.
    auto plain = create<ActionSequenceElement>("Actions");
    plain->addChild(new BaseElement());
    EXPECT_EQ(plain->createAction(nullptr, nullptr, &node, nullptr), nullptr);
}

TEST_F(ActionElements, ASequenceRepeatsItsCountOrForeverWhenLooping)
{
    auto sequence = create<ActionSequenceElement>("Actions");
    for (int i = 0; i < 2; ++i) {
        auto* step = new MoveByElement();
        step->mX = 1.0f;
        step->mDuration = 0.5f;
        sequence->addChild(step);
    }
    // One pass moves 1 + 1 = 2 in 1 s, so three passes end at 6 after six steps of 0.5 s. The
    // other 14 steps show that nothing runs on past the count.
    sequence->mRepeat = 3;
    C::Node counted;
    run(counted, sequence->createAction(nullptr, nullptr, &counted, nullptr), 0.5f, 20);
    EXPECT_FALSE(counted.hasActions());
    EXPECT_NEAR(counted.mPosition.x, 6.0f, 1e-4f);

    // Looping wins over the count.
    sequence->mLooping = true;
    C::Node looping;
    // 40 steps of 0.5 s are 20 s, or 20 passes of 2 each, so x is 40. The repeat count is still 3
    // and would have stopped the node at 6.
    run(looping, sequence->createAction(nullptr, nullptr, &looping, nullptr), 0.5f, 40);
    EXPECT_TRUE(looping.hasActions());
    EXPECT_NEAR(looping.mPosition.x, 40.0f, 1e-3f);
    looping.stopAllActions();

    // A single looping child still runs in a sequence, for ever.
    auto single = create<ActionSequenceElement>("Actions");
    auto* step = new MoveByElement();
    step->mX = 2.0f;
    step->mDuration = 1.0f;
    single->addChild(step);
    // Looping is why the lone child is not returned bare here: its own move would end after 1 s
    // and 2 units, while five looped steps of 1 s reach 10.
    single->mLooping = true;
    C::Node node;
    C::Action* action = single->createAction(nullptr, nullptr, &node, nullptr);
    ASSERT_NE(dynamic_cast<C::SequenceAction*>(action), nullptr);
    run(node, action, 1.0f, 5);
    EXPECT_TRUE(node.hasActions());
    EXPECT_NEAR(node.mPosition.x, 10.0f, 1e-4f);
    node.stopAllActions();
}

// A group follows the same rules as a sequence: null when empty or without a node, and the bare
// child action when there is only one.
TEST_F(ActionElements, AParallelGroupRunsItsChildrenAtOnce)
{
    C::Node node;
    auto spawn = create<ActionSpawnElement>("ParallelActions");
    EXPECT_EQ(spawn->createAction(nullptr, nullptr, &node, nullptr), nullptr);
    auto* move = new MoveToElement();
    move->mX = 10.0f;
    move->mDuration = 1.0f;
    spawn->addChild(move);
    C::Action* only = spawn->createAction(nullptr, nullptr, &node, nullptr);
    EXPECT_NE(dynamic_cast<C::MoveToAction*>(only), nullptr);
    C::Action::release(only);

    auto* scale = new ScaleToElement();
    scale->mX = 2.0f;
    scale->mY = 2.0f;
    scale->mDuration = 1.0f;
    spawn->addChild(scale);
    EXPECT_EQ(spawn->createAction(nullptr, nullptr, nullptr, nullptr), nullptr);
    C::Action* group = spawn->createAction(nullptr, nullptr, &node, nullptr);
    ASSERT_NE(dynamic_cast<C::SpawnAction*>(group), nullptr);
    // Half way through, x is 5 of 10 and the scale has gone from 1 to 1.5. In a sequence the scale
    // would still be 1, as the move takes the whole first second.
    run(node, group, 0.5f, 1);
    EXPECT_NEAR(node.mPosition.x, 5.0f, 1e-4f);
    EXPECT_NEAR(node.mScale.x, 1.5f, 1e-4f);
    node.update(0.5f);
    node.update(0.0f);
    EXPECT_FALSE(node.hasActions());
}

struct Received {
    uint32_t mId = 0;
    void* mpData = nullptr;
    int32_t mValue = 0;
    Kiv::Base::String mText;
    int mCount = 0;
};

// Event handler that copies what it saw into a Received. The stored number is that object's
// address, so the object must be alive whenever the event fires.
void record(uint64_t stored, C::Event& event, uint64_t)
{
    auto* received = reinterpret_cast<Received*>(uintptr_t(stored));
    received->mId = event.mId;
    received->mpData = event.getData();
    received->mValue = event.mValue;
    // Only a markup event has mText, so the type is checked before the cast; for other events the
    // text stays as it was.
    if (event.isType(MarkupEvent::kClassId))
        received->mText = static_cast<MarkupEvent&>(event).mText;
    ++received->mCount;
}

TEST_F(ActionElements, DispatchAndTriggerSendTheirEvents)
{
    // The listener is registered by id while the element holds the event's name, so delivery also
    // proves that both lead to the same id.
    const uint32_t show = uiEventId("UI::EVENT_SCREEN_SHOW");
    auto dispatch = create<DispatchElement>("Dispatch");
    dispatch->mEventName = "UI::EVENT_SCREEN_SHOW";
    dispatch->mParameter = "Shop";
    C::Node node;
    Received shown;
    node.addListener(show, C::EventHandler::function(&record, uint64_t(uintptr_t(&shown))));
    run(node, dispatch->createAction(nullptr, nullptr, &node, nullptr), 0.0f, 1);
    EXPECT_EQ(shown.mCount, 1);
    // The parameter travels as the event's text and the data pointer stays null. A trigger does
    // the opposite and sends its own element as data.
    EXPECT_EQ(shown.mpData, nullptr);
    EXPECT_EQ(shown.mText, "Shop");

    auto trigger = create<TriggerElement>("Trigger");
    Received triggered;
    node.addListener(kEventTrigger, C::EventHandler::function(&record, uint64_t(uintptr_t(&triggered))));
    run(node, trigger->createAction(nullptr, nullptr, &node, nullptr), 0.0f, 1);
    EXPECT_EQ(triggered.mCount, 1);
    EXPECT_EQ(triggered.mpData, trigger.get());
}

// Each refused case leaves out or replaces one requirement, so a null result points to that one. A
// tint needs an owner and a tintable node; a rotation needs an image element as owner and an image
// as node.
TEST_F(ActionElements, TintAndRotationNeedTheirTargets)
{
    auto tint = create<TintToElement>("TintTo");
    TintNode tintable;
    EXPECT_EQ(tint->createAction(nullptr, nullptr, &tintable, nullptr), nullptr);
    C::Node plain;
    LayoutNodeElement owner;
    EXPECT_EQ(tint->createAction(nullptr, &owner, &plain, nullptr), nullptr);

    auto rotate = create<RotateToElement>("RotateTo");
    rotate->mAngle = 90.0f;
    Image image;
    EXPECT_EQ(rotate->createAction(nullptr, nullptr, &image, nullptr), nullptr);
    // An owner of the wrong type is refused just like a null one, even though the node is a proper
    // image.
    BaseElement notAnImage;
    EXPECT_EQ(rotate->createAction(nullptr, &notAnImage, &image, nullptr), nullptr);
    ImageElement imageElement;
    EXPECT_EQ(rotate->createAction(nullptr, &imageElement, &plain, nullptr), nullptr);
    EXPECT_EQ(rotate->createAction(nullptr, &imageElement, nullptr, nullptr), nullptr);
    C::Action* turn = rotate->createAction(nullptr, &imageElement, &image, nullptr);
    EXPECT_NE(dynamic_cast<ImageRotateToAction*>(turn), nullptr);
    C::Action::release(turn);
}

TEST_F(ActionElements, ChildrenAreAskedForTheContainersOwnerAndNode)
{
    auto sequence = create<ActionSequenceElement>("Actions");
    sequence->addChild(new TintToElement());
    sequence->addChild(new DelayElement());
    TintNode node;
    LayoutNodeElement owner;
    // The tint child builds nothing without an owner, so a white node shows that the sequence
    // passed its own owner and node on.
    run(node, sequence->createAction(nullptr, &owner, &node, nullptr), 0.0f, 1);
    EXPECT_EQ(node.mColour, 0xFFFFFFFFu);
}

TEST_F(ActionElements, ExtensionsBuildActionElementsButNeverTheBase)
{
    BaseProperty property;
    ASSERT_TRUE(property.parse("{MoveTo X=10 Y=20 Duration=0.25}"));
    ActionElement* built = nullptr;
    // The requested type is the pointer to the base, and resolve writes the new element through
    // it. The caller owns that element, hence the unique_ptr that follows.
    ASSERT_TRUE(property.resolve(nullptr, &built, R::typeOf<ActionElement*>()));
    std::unique_ptr<ActionElement> owned(built);
    auto* move = dynamic_cast<MoveToElement*>(built);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->mX, 10.0f);
    EXPECT_EQ(move->mY, 20.0f);
    EXPECT_EQ(move->mDuration, 0.25f);
    // An attribute the extension does not name keeps the element's default, here linear easing.
    EXPECT_EQ(move->mEasing, Kiv::Math::Easing::kLinear);

    BaseProperty easing;
    ASSERT_TRUE(easing.parse("{AlphaTo Alpha=0.5 Easing=ease_out_quad}"));
    ActionElement* fade = nullptr;
    ASSERT_TRUE(easing.resolve(nullptr, &fade, R::typeOf<ActionElement*>()));
    std::unique_ptr<ActionElement> ownedFade(fade);
    EXPECT_EQ(static_cast<AlphaToElement*>(fade)->mEasing, Kiv::Math::Easing::kQuadOut);
    EXPECT_EQ(static_cast<AlphaToElement*>(fade)->mAlpha, 0.5f);

    // Tags are matched exactly; the base has no tag at all.
    for (const char* text : {"{moveto X=10}", "{Action Duration=1}", "{ActionElement Duration=1}"}) {
        SCOPED_TRACE(text);
        BaseProperty none;
        // An unknown tag already fails in parse, not later in resolve, and leaves no expression
        // behind.
        EXPECT_FALSE(none.parse(text));
        EXPECT_EQ(none.expression(), nullptr);
    }
    EXPECT_EQ(R::findFactoryByName("Kiv::UI::ActionElement"), nullptr);
}

} // namespace
