// What the action elements build for a view, an owner, a node and a
// triggering event: containers, music against the view's selector
// resources, hiding, the markup layer's own node actions and an exhausted
// pool.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/ActionPool.h"
#include "KivComposite/Actions/ContainerActions.h"
#include "KivComposite/Actions/InstantActions.h"
#include "KivComposite/Actions/NodeActions.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Render/Tintable.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageRotateToAction.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupNodeActions.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/SoundElement.h"
#include "KivUIML/Elements/SoundSelectorElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A view whose resources are a plain table, so no document is needed.
class ResourceView : public ViewController {
public:
    // Takes the place of the view's own lookup, so elements that search their view for a resource
    // by name hash reach this table. An unknown hash gives null, which the tests use on purpose,
    // for example for a track name that is no resource.
    BaseElement* findResource(uint32_t nameHash) const override
    {
        const auto found = mResources.find(nameHash);
        return found == mResources.end() ? nullptr : found->second;
    }
    // Stores the bare pointer under the hash of the name. The view doesn't own the resource, so
    // the test must keep it alive while actions may look it up. Adding the same name again
    // replaces the earlier entry.
    void add(const char* name, BaseElement* resource) { mResources[Kiv::Base::hashFnv1a(name)] = resource; }

private:
    std::map<uint32_t, BaseElement*> mResources;
};

// The music requests an engine hears, one line each.
class MusicEngine : public Kiv::Testing::RecordingAudioEngine {
public:
    void playMusic(const char* name, float volume) override
    {
        // std::to_string writes a float with six decimals, so a volume of 0.5 is recorded as
        // "0.500000". The expected strings below depend on that format.
        mMusic.push_back("play " + std::string(name) + " " + std::to_string(volume));
    }
    void stopMusic(const char* name) override { mMusic.push_back("stop " + std::string(name)); }

    // Plays and stops share one list, so comparing it checks their order as well as their content.
    std::vector<std::string> mMusic;
};

// The events a node heard: id, data, integer argument and text.
struct Heard {
    uint32_t mId;
    // Kept for comparing addresses only. The tests don't read through it, as the object behind it
    // may be gone once the action has finished.
    const void* mpData;
    int32_t mValue;
    std::string mText;
};

// A listener in the form that EventHandler::function takes. The first word is the address of the
// test's vector, squeezed into an integer when the listener is added, so that vector must still
// exist whenever the event is sent. The last argument is not used.
void hear(uint64_t stored, C::Event& event, uint64_t)
{
    auto* heard = reinterpret_cast<std::vector<Heard>*>(uintptr_t(stored));
    // The class check comes before the downcast, because only a MarkupEvent has text. Other events
    // are noted as "(none)", which keeps them apart from a MarkupEvent whose text is empty.
    const std::string text =
        event.isType(MarkupEvent::kClassId) ? static_cast<MarkupEvent&>(event).mText : std::string("(none)");
    heard->push_back({event.mId, event.getData(), event.mValue, text});
}

// Builds a selector holding one track for each name, in the order given. The caller owns the
// result, and the tests put it in a unique_ptr. An empty list gives a selector without tracks,
// which is a case of its own when music is stopped.
MusicSelectorElement* selectorOf(std::initializer_list<const char*> tracks)
{
    auto* selector = new MusicSelectorElement();
    for (const char* name : tracks) {
        auto* track = new TrackElement();
        track->mName = name;
        selector->addChild(track);
    }
    return selector;
}

// Makes a move along x that takes the given seconds; the other members keep their defaults. The
// element comes from new, and the callers hand it to a container at once.
MoveByElement* moveBy(float x, float seconds)
{
    auto* move = new MoveByElement();
    move->mX = x;
    move->mDuration = seconds;
    return move;
}

// Starts the action and then steps the node, so the time covered is dt times frames: 0.5 s and 20
// frames make 10 s. Instant actions need just one frame of zero length. The action belongs to the
// node once it is run, so callers don't release it.
void run(C::Node& node, C::Action* action, float dt, int frames)
{
    node.runAction(action);
    for (int i = 0; i < frames; ++i)
        node.update(dt);
}

class ActionCreation : public Kiv::Testing::ActionPoolTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so the pool is set up before any test makes an action. The
        // registration below runs again for each test, which is harmless because a repeated call
        // changes nothing.
        ActionPoolTest::SetUp();
        registerUIMLCoreTypes();
    }

    // GoogleTest makes a new fixture object for every test, so resources and listeners added to
    // these two don't carry over into the next one.
    ResourceView mView;
    C::Node mNode;
};

TEST_F(ActionCreation, ContainersOfOneTwoOrNoActions)
{
    struct Case {
        const char* name;
        // A function rather than a finished element, so each element is made inside the loop and
        // owned there for the length of its case.
        std::function<ActionElement*()> make;
        // Frames of 0.5 s run, then the expected x and whether it still runs.
        int frames;
        float x;
        bool running;
    };
    // The expected x values follow from the moves. Two moves of 1 repeated three times give 2 * 3
    // = 6 after 3 s, and the remaining frames of the 10 s must add nothing. The looping case
    // finishes one 0.5 s move in each frame, so 20 frames give 20. In the trace case a single
    // frame reaches the full 2, so the trace before the move used up none of its time.
    const Case cases[] = {
        {"one child, repeat 3: the child's own action, once",
         [] {
             auto* s = new ActionSequenceElement();
             s->mRepeat = 3;
             s->addChild(moveBy(1.0f, 0.5f));
             return s;
         },
         10, 1.0f, false},
        {"two children, repeat 3: the list three times",
         [] {
             auto* s = new ActionSequenceElement();
             s->mRepeat = 3;
             s->addChild(moveBy(1.0f, 0.5f));
             s->addChild(moveBy(1.0f, 0.5f));
             return s;
         },
         20, 6.0f, false},
        {"looping restarts without end",
         [] {
             auto* s = new ActionSequenceElement();
             s->mLooping = true;
             s->mRepeat = 3;
             s->addChild(moveBy(1.0f, 0.5f));
             s->addChild(moveBy(1.0f, 0.5f));
             return s;
         },
         20, 20.0f, true},
        {"two children that make no actions finish at once",
         [] {
             auto* s = new ActionSequenceElement();
             s->addChild(new TintToElement());
             s->addChild(new TintToElement());
             return s;
         },
         1, 0.0f, false},
        {"a spawn of two that make no actions finishes at once",
         [] {
             auto* s = new ActionSpawnElement();
             s->addChild(new TintToElement());
             s->addChild(new TintToElement());
             return s;
         },
         1, 0.0f, false},
        {"a trace takes one step with no effect",
         [] {
             auto* s = new ActionSequenceElement();
             s->addChild(new TraceElement());
             s->addChild(moveBy(2.0f, 0.5f));
             return s;
         },
         1, 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the node and so destroyed after it, which keeps the element alive for as
        // long as its action can run.
        std::unique_ptr<ActionElement> element(c.make());
        C::Node node;
        C::Action* action = element->createAction(&mView, nullptr, &node, nullptr);
        ASSERT_NE(action, nullptr);
        run(node, action, 0.5f, c.frames);
        // A frame of zero length can't move the node any further, so x still shows the time run
        // above. It gives the node one more pass before it is asked whether actions remain.
        node.update(0.0f);
        // The position is a sum of float steps, hence a tolerance instead of an exact comparison.
        EXPECT_NEAR(node.mPosition.x, c.x, 1e-4f);
        EXPECT_EQ(node.hasActions(), c.running);
        // The looping case is still running at this point and has to be stopped before its node
        // and element go away.
        node.stopAllActions();
    }

    ActionSequenceElement single;
    single.addChild(moveBy(1.0f, 0.5f));
    // A single child comes back as its own action, with no container around it. This is also why
    // the first case above moves by 1 and not by 3: the repeat count belongs to the container that
    // isn't made.
    C::Action* own = single.createAction(&mView, nullptr, &mNode, nullptr);
    EXPECT_NE(dynamic_cast<C::MoveByAction*>(own), nullptr) << "no sequence around a single child";
    // The action was never run on a node, so no node will release it and the test has to.
    C::Action::release(own);
}

// A plain BaseElement is accepted as a child but is no action element. With nothing else inside,
// the container answers null, unlike the pairs of tints in the test above, which still give an
// action that ends at once. Callers must therefore be ready for null from a container.
TEST_F(ActionCreation, ContainersWhoseOnlyChildIsNoActionGiveNothing)
{
    ActionSequenceElement sequence;
    sequence.addChild(new BaseElement());
    ActionSpawnElement spawn;
    spawn.addChild(new BaseElement());
    EXPECT_EQ(sequence.createAction(&mView, nullptr, &mNode, nullptr), nullptr);
    EXPECT_EQ(spawn.createAction(&mView, nullptr, &mNode, nullptr), nullptr);
    // Returning null is not enough: an action taken from the pool on the way must have been given
    // back.
    EXPECT_EQ(C::ActionPool::getTakenCount(), 0u);
}

TEST_F(ActionCreation, RotationTargetsTheAngleInRadians)
{
    RotateToElement rotate;
    // The markup gives the angle in degrees: 90 times 0.017453292 is about 1.5708, a quarter turn
    // in radians.
    rotate.mAngle = 90.0f;
    ImageElement owner;
    Image image;
    C::Action* action = rotate.createAction(&mView, &owner, &image, nullptr);
    auto* turn = dynamic_cast<ImageRotateToAction*>(action);
    ASSERT_NE(turn, nullptr);
    // Compared exactly, since the same float product is computed here. The looser check below
    // confirms that the product is half of pi.
    EXPECT_EQ(turn->getDestination(), float(90.0f * 0.017453292f));
    EXPECT_NEAR(turn->getDestination(), 1.5707964f, 1e-7f);
    C::Action::release(action);
}

TEST_F(ActionCreation, MusicNamesASelectorResourceOrATrack)
{
    // The engine isn't passed to anything; that it exists is enough for the actions to find it. It
    // must stay alive while they run.
    MusicEngine engine;
    // The selector picks at random by weight: the lowest draw takes the
    // first track.
    Kiv::Base::setRandomSource([] { return 0; });
    std::unique_ptr<MusicSelectorElement> battle(selectorOf({"Battle1", "Battle2", "Battle3"}));
    std::unique_ptr<MusicSelectorElement> empty(selectorOf({}));
    // The view holds bare pointers, while the unique_ptrs above keep both selectors alive to the
    // end of the test.
    mView.add("Battle", battle.get());
    mView.add("Quiet", empty.get());

    PlayMusicElement play;
    // "Battle" is found as a selector in the view, so the action made is the one that selects a
    // track and plays it, not one that plays a track called "Battle".
    play.mTrackName = "Battle";
    C::Action* selected = play.createAction(&mView, nullptr, &mNode, nullptr);
    ASSERT_NE(dynamic_cast<SelectAndPlayMusicAction*>(selected), nullptr);
    EXPECT_EQ(static_cast<SelectAndPlayMusicAction*>(selected)->getName(), std::string("SelectAndPlayMusicAction"));
    run(mNode, selected, 0.0f, 1);

    // The view has no resource called "Town", so the text itself is used as the track's name and
    // the plain play action is made.
    play.mTrackName = "Town";
    play.mVolume = 0.5f;
    C::Action* plain = play.createAction(&mView, nullptr, &mNode, nullptr);
    EXPECT_NE(dynamic_cast<C::PlayMusicAction*>(plain), nullptr);
    run(mNode, plain, 0.0f, 1);

    StopMusicElement stop;
    stop.mTrackName = "Battle";
    C::Action* stops = stop.createAction(&mView, nullptr, &mNode, nullptr);
    // Stopping a selector makes a spawn with a stop for each of its tracks. All three are stopped,
    // although only Battle1 was played.
    EXPECT_NE(dynamic_cast<C::SpawnAction*>(stops), nullptr);
    run(mNode, stops, 0.0f, 1);
    // "Quiet" is a selector too, but it has no tracks. The name then falls back to being a literal
    // track name, so a single stop for "Quiet" is sent.
    stop.mTrackName = "Quiet";
    C::Action* literal = stop.createAction(&mView, nullptr, &mNode, nullptr);
    EXPECT_NE(dynamic_cast<C::StopMusicAction*>(literal), nullptr);
    run(mNode, literal, 0.0f, 1);
    EXPECT_FALSE(mNode.hasActions());

    // The first play shows the default volume of 1, the second the 0.5 set on the element. The
    // stops appear in the order in which the tracks were added.
    const std::vector<std::string> expected = {"play Battle1 1.000000", "play Town 0.500000", "stop Battle1",
                                               "stop Battle2",          "stop Battle3",       "stop Quiet"};
    EXPECT_EQ(engine.mMusic, expected);
    // The random source is shared by the whole program, so it is put back before later tests draw
    // from it.
    Kiv::Base::setRandomSource(nullptr);
}

// A sound selector is asked again for each action, so each play can differ.
TEST_F(ActionCreation, PlaySoundAsksItsSelectorAtEachCreation)
{
    Kiv::Testing::RecordingAudioEngine engine;
    // The lowest and the highest draw. With two sounds they pick the first and the last, whatever
    // the rule for equal weights does between them.
    static const int sDraws[] = {0, 0x7fffffff};
    static int sNext = 0;
    // The counter is static so that a lambda without captures can use it. A static keeps its value
    // when the test is repeated in the same process, so it is set back to the first draw here.
    sNext = 0;
    Kiv::Base::setRandomSource([] { return sDraws[sNext++ % 2]; });
    PlaySoundElement play;
    auto* selector = new SoundSelectorElement();
    for (const char* name : {"ui/click1", "ui/click2"}) {
        auto* sound = new SoundElement();
        sound->mSource = name;
        ASSERT_TRUE(selector->addChild(sound));
    }
    play.mSource = selector;
    // Each turn makes a new action from the same element instead of running one action twice. The
    // first turn plays click1 and the second click2, which shows that the choice isn't stored in
    // the element.
    for (int i = 0; i < 2; ++i)
        run(mNode, play.createAction(&mView, nullptr, &mNode, nullptr), 0.0f, 1);
    Kiv::Base::setRandomSource(nullptr);
    EXPECT_EQ(engine.mRequests, (std::vector<std::string>{"sound ui/click1 looping=0 streamed=0",
                                                          "sound ui/click2 looping=0 streamed=0"}));
}

// The missing engine is no reason for the element to give null. The action is made as usual, plays
// nothing and still finishes after one frame, so a sequence holding it would not hang.
TEST_F(ActionCreation, WithoutAnAudioEngineASelectorPlaysNothing)
{
    std::unique_ptr<MusicSelectorElement> battle(selectorOf({"Battle1"}));
    mView.add("Battle", battle.get());
    PlayMusicElement play;
    play.mTrackName = "Battle";
    C::Action* action = play.createAction(&mView, nullptr, &mNode, nullptr);
    ASSERT_NE(dynamic_cast<SelectAndPlayMusicAction*>(action), nullptr);
    run(mNode, action, 0.0f, 1);
    EXPECT_FALSE(mNode.hasActions());
    {
        // From here to the end of the block there is an engine. The same element is used again, so
        // its earlier silent run must have left nothing behind that keeps it quiet.
        MusicEngine engine;
        run(mNode, play.createAction(&mView, nullptr, &mNode, nullptr), 0.0f, 1);
        EXPECT_EQ(engine.mMusic.size(), 1u) << "the same action plays once there is an engine";
    }
}

// The deactivate flag replaces hiding rather than adding to it. Without it the node becomes
// invisible and stays active; with it the node becomes inactive and stays visible.
TEST_F(ActionCreation, HidingWithDeactivateLeavesTheNodeVisible)
{
    HideElement hide;
    C::Node hidden;
    run(hidden, hide.createAction(&mView, nullptr, &hidden, nullptr), 0.0f, 1);
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(hidden.isActive());

    hide.mDeactivate = true;
    C::Node deactivated;
    run(deactivated, hide.createAction(&mView, nullptr, &deactivated, nullptr), 0.0f, 1);
    EXPECT_TRUE(deactivated.isVisible());
    EXPECT_FALSE(deactivated.isActive());

    // Showing is tried on the node that was hidden, and undoes just that.
    ShowElement show;
    run(hidden, show.createAction(&mView, nullptr, &hidden, nullptr), 0.0f, 1);
    EXPECT_TRUE(hidden.isVisible());
}

TEST_F(ActionCreation, DispatchesSendTheirTextAndOwnTheirCopyOfTheEvent)
{
    const uint32_t shown = uiEventId("UI::EVENT_SCREEN_SHOW");
    std::vector<Heard> heard;
    // The handler stores the vector's address as an integer, so the vector has to outlive the
    // dispatches below.
    mNode.addListener(shown, C::EventHandler::function(&hear, uint64_t(uintptr_t(&heard))));

    ActionSequenceElement sequence;
    // This one has no parameter. It must still send a MarkupEvent, whose text is "" and not the
    // "(none)" that other events are recorded with.
    auto* empty = new DispatchElement();
    empty->mEventName = "UI::EVENT_SCREEN_SHOW";
    auto* shop = new DispatchElement();
    shop->mEventName = "UI::EVENT_SCREEN_SHOW";
    shop->mParameter = "Shop";
    sequence.addChild(empty);
    sequence.addChild(shop);

    C::Action* action = nullptr;
    {
        // The triggering event is gone before the actions run.
        C::Event trigger(uiEventId("UI::EVENT_BUTTON_CLICK"));
        trigger.mValue = 7;
        // The trigger exists only inside this block, so whatever the dispatches need from it must
        // be copied while the actions are created. A kept pointer to it would dangle by the time
        // they run.
        action = sequence.createAction(&mView, nullptr, &mNode, &trigger);
    }
    ASSERT_NE(action, nullptr);
    // One frame of zero length is enough for both dispatches, since neither takes up time in the
    // sequence.
    run(mNode, action, 0.0f, 1);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].mId, shown);
    EXPECT_EQ(heard[0].mText, "");
    EXPECT_EQ(heard[1].mText, "Shop");
    for (const Heard& one : heard) {
        // The data is the address of the copied event, and the value 7 has come through the copy.
        EXPECT_NE(one.mpData, nullptr);
        EXPECT_EQ(one.mValue, 7);
    }
    EXPECT_NE(heard[0].mpData, heard[1].mpData) << "each dispatch owns its copy";

    // Without a triggering event: no data and a zero argument.
    heard.clear();
    // The sequence owns this element, but it can make an action by itself. Its listener is still
    // in place, so exactly one further event is heard.
    run(mNode, shop->createAction(&mView, nullptr, &mNode, nullptr), 0.0f, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].mpData, nullptr);
    EXPECT_EQ(heard[0].mValue, 0);
}

TEST_F(ActionCreation, TriggersCarryThePayloadWordOfTheirEvent)
{
    std::vector<Heard> heard;
    mNode.addListener(kEventTrigger, C::EventHandler::function(&hear, uint64_t(uintptr_t(&heard))));
    TriggerElement trigger;
    C::Event cause(uiEventId("UI::EVENT_BUTTON_CLICK"));
    cause.mValue = 42;
    run(mNode, trigger.createAction(&mView, nullptr, &mNode, &cause), 0.0f, 1);
    ASSERT_EQ(heard.size(), 1u);
    // A trigger puts its own element into the data, where a dispatch puts the copied event. Just
    // the integer, here 42, comes from the event that caused it.
    EXPECT_EQ(heard[0].mpData, &trigger);
    EXPECT_EQ(heard[0].mValue, 42);
}

// An image whose colour can be tinted: what every class can act on.
class TintedImage : public Image, public C::Tintable {
public:
    void setColor(uint32_t rgba) override { mColour = rgba; }
    // Returns the address of the stored colour, so a write through this pointer and a call of
    // setColor change the same value.
    uint32_t* getColor() override { return &mColour; }
    uint32_t mColour = 0;
};

// The owners and resources every class needs to make an action.
struct EveryClass {
    // Sets up one element of each action class, with just enough content to make an action. The
    // sequence and the spawn get two children each, because a single child would be returned
    // without a container and need only one place in the pool.
    EveryClass()
    {
        auto* sequence = new ActionSequenceElement();
        sequence->addChild(moveBy(1.0f, 1.0f));
        sequence->addChild(moveBy(1.0f, 1.0f));
        auto* spawn = new ActionSpawnElement();
        spawn->addChild(moveBy(1.0f, 1.0f));
        spawn->addChild(moveBy(1.0f, 1.0f));
        auto* sound = new PlaySoundElement();
        sound->mSource = new SoundElement();
        sound->mSource->mSource = "ui/click";
        auto* stopMusic = new StopMusicElement();
        // Has to match the selector that the test adds to its view. With that selector's two
        // tracks, this element makes a container as well.
        stopMusic->mTrackName = "Battle";
        elements = {sequence,           spawn,          new DispatchElement(), new TriggerElement(),
                    new AlphaToElement(), new TintToElement(), new ScaleToElement(), new RotateToElement(),
                    new DelayElement(),  new MoveToElement(), new MoveByElement(), new ShakeElement(),
                    new ShowElement(),   new HideElement(),  sound,                new PlayMusicElement(),
                    stopMusic,           new ApplyActionElement(), new StopElement(), new TraceElement()};
    }
    // Deletes the listed elements only; the moves inside the sequence and the spawn belong to
    // those two.
    ~EveryClass()
    {
        for (ActionElement* element : elements)
            delete element;
    }
    std::vector<ActionElement*> elements;
};

TEST_F(ActionCreation, WithThePoolFullNoClassMakesAnything)
{
    std::unique_ptr<MusicSelectorElement> battle(selectorOf({"Battle1", "Battle2"}));
    mView.add("Battle", battle.get());
    EveryClass every;
    // Guards against a class being dropped from the list, which would otherwise pass unnoticed
    // because the loops below would just skip it.
    ASSERT_EQ(every.elements.size(), 20u);
    ImageElement owner;
    TintedImage image;
    C::Event trigger(uiEventId("UI::EVENT_BUTTON_CLICK"));

    // Every class makes an action when there is room.
    for (ActionElement* element : every.elements) {
        // Names the class in the failure message, since all the elements share these lines.
        SCOPED_TRACE(element->getTypeInfo()->getName());
        C::Action* action = element->createAction(&mView, &owner, &image, &trigger);
        EXPECT_NE(action, nullptr);
        C::Action::release(action);
    }

    // Fill the pool, leaving room for 0, 1 and 2 actions: containers that
    // cannot be completed give nothing and hand back what they took.
    for (uint32_t room = 0; room < 3; ++room) {
        std::vector<C::Action*> filler;
        // Takes delays until create returns null, so the test fills the pool without knowing its
        // size.
        while (C::Action* delay = C::DelayAction::create(1.0f))
            filler.push_back(delay);
        for (uint32_t i = 0; i < room; ++i) {
            C::Action::release(filler.back());
            filler.pop_back();
        }
        // The count to return to. It includes the filler, so it differs with the room left.
        const uint32_t taken = C::ActionPool::getTakenCount();
        for (ActionElement* element : every.elements) {
            const std::string name = element->getTypeInfo()->getName();
            // These three each need three places: the container and its two children, or for the
            // music stop a spawn and one stop for each of the two tracks. With room for 0, 1 or 2
            // they fail at different points, and each time the answer must be null.
            const bool container = name == "Kiv::UI::ActionSequenceElement" ||
                                   name == "Kiv::UI::ActionSpawnElement" || name == "Kiv::UI::StopMusicElement";
            // The other classes need one place, so with any room they would succeed and prove
            // nothing here. They are tested with the pool completely full.
            if (room > 0 && !container)
                continue;
            SCOPED_TRACE(name + " with room for " + std::to_string(room));
            C::Action* action = element->createAction(&mView, &owner, &image, &trigger);
            EXPECT_EQ(action, nullptr);
            C::Action::release(action);
            // An unchanged count shows that a container which ran out of room after taking one or
            // two actions has returned them.
            EXPECT_EQ(C::ActionPool::getTakenCount(), taken);
        }
        // Empties the pool again, so that the next round starts filling from the same state.
        for (C::Action* delay : filler)
            C::Action::release(delay);
    }
}

// A named element with a node, registered in a view.
struct Named : public LayoutItemElement {
    using R::RTTIObject::getTypeInfo;
    // Only declared here, because its body returns the descriptor below, which in turn needs this
    // class to be complete.
    const R::ITypeInfo* getTypeInfo() const override;
    // Answers the same view for any item. A path such as "Nested/Button" goes on through this
    // view, and null means that there is nothing to go down into.
    ViewController* getEmbeddedView(C::LayoutItem*) const override { return mpEmbedded; }

    Kiv::Base::HashedString mKeyName;
    ViewController* mpEmbedded = nullptr;
};

// Publishes the member mKeyName under the property name "mName". Code that looks the name up
// through reflection finds it by that property name, so the text here matters and the member's
// name does not.
void declareNamed(R::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&Named::mKeyName), "mName", &hashedStringType);
}

ElementDescriptor<Named, LayoutItemElement, ElementFactoryKind::Registered, &declareNamed>
    sNamedType("ActionCreationTests::Named");
const R::ITypeInfo* Named::getTypeInfo() const { return &sNamedType; }

struct Placed {
    // Only the hash of the name is filled in, not its text, so an element placed this way can be
    // found by hash alone. The node is declared before the item, so it already exists when the
    // item is built around it.
    explicit Placed(const char* name) : mItem(&mNode, 0, 0) { mElement.mKeyName.mHash = Kiv::Base::hashFnv1a(name); }
    Named mElement;
    C::LayoutNode mNode;
    C::LayoutNodeItem mItem;
};

TEST_F(ActionCreation, ApplyAndStopActOnTheNamedElementsNode)
{
    ResourceView outer;
    ResourceView nested;
    Placed host("Nested");
    Placed button("Button");
    // Makes the host the way from the outer view to the nested one. The button is registered only
    // in the nested view, so it can't be reached from outside without naming the host first.
    host.mElement.mpEmbedded = &nested;
    outer.registerItem(&host.mItem, &host.mElement);
    nested.registerItem(&button.mItem, &button.mElement);

    // The action resource is looked up in the view that plays it.
    ActionSequenceElement pulse;
    pulse.mLooping = true;
    pulse.addChild(moveBy(1.0f, 1.0f));
    // At first the action is known only to the nested view, where the target lives, and not to the
    // outer view, for which the apply action is made.
    nested.add("Pulse", &pulse);

    ApplyActionElement apply;
    apply.mTarget = "Nested/Button";
    apply.mAction.mHash = Kiv::Base::hashFnv1a("Pulse");
    // The callback runs on some other node; the named element's node plays.
    C::Action* applying = apply.createAction(&outer, nullptr, &mNode, nullptr);
    // Creation succeeds even though the outer view lacks the resource, so a missing resource shows
    // up as nothing happening and not as a null action.
    ASSERT_NE(dynamic_cast<C::CallbackAction*>(applying), nullptr);
    run(mNode, applying, 0.0f, 1);
    EXPECT_FALSE(mNode.hasActions());
    EXPECT_FALSE(button.mNode.hasActions()) << "the outer view has no resource \"Pulse\"";

    outer.add("Pulse", &pulse);
    run(mNode, apply.createAction(&outer, nullptr, &mNode, nullptr), 0.0f, 1);
    ASSERT_TRUE(button.mNode.hasActions());
    button.mNode.update(0.5f);
    // Half of a one second move by 1 gives 0.5. The move isn't finished, so the button still has
    // an action for the two stop checks that follow.
    EXPECT_NEAR(button.mNode.mPosition.x, 0.5f, 1e-4f);

    // An unknown name does nothing; stop clears the named node's actions.
    StopElement stop;
    stop.mTarget = "Nested/Nobody";
    run(mNode, stop.createAction(&outer, nullptr, &mNode, nullptr), 0.0f, 1);
    EXPECT_TRUE(button.mNode.hasActions());
    stop.mTarget = "Nested/Button";
    run(mNode, stop.createAction(&outer, nullptr, &mNode, nullptr), 0.0f, 1);
    EXPECT_FALSE(button.mNode.hasActions());
}

TEST_F(ActionCreation, AnEventActionRunsOnTheEventsTargetForItsOwner)
{
    std::vector<Heard> heard;
    mNode.addListener(kEventTrigger, C::EventHandler::function(&hear, uint64_t(uintptr_t(&heard))));
    LayoutNodeElement owner;
    TintedImage tinted;
    TintToElement tint;
    tint.mColor.mValue = 0xFF223344u;
    // The owner is read from the element itself here, as an event carries only its target. The
    // last part of the test clears it again to make the tint fail.
    tint.mpOwner = &owner;

    // The action is made for the target node and the element's owner.
    C::Event clicked(uiEventId("UI::EVENT_BUTTON_CLICK"));
    clicked.mpTarget = &tinted;
    mView.runEventAction(clicked, &tint);
    ASSERT_TRUE(tinted.hasActions());
    // The tint has no duration set, so a frame of zero length already gives the full target
    // colour.
    tinted.update(0.0f);
    EXPECT_EQ(tinted.mColour, 0xFF223344u);

    // The event reaches the action: a trigger carries its payload word.
    TriggerElement trigger;
    C::Event pressed(uiEventId("UI::EVENT_BUTTON_CLICK"));
    pressed.mValue = 9;
    pressed.mpTarget = &mNode;
    mView.runEventAction(pressed, &trigger);
    mNode.update(0.0f);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].mValue, 9);

    // No target node, or no action made (no owner for the tint): nothing runs.
    C::Event nowhere(uiEventId("UI::EVENT_BUTTON_CLICK"));
    // This event has no target set, so there is no node to run on, although the trigger by itself
    // could make an action.
    mView.runEventAction(nowhere, &trigger);
    tint.mpOwner = nullptr;
    C::Node plain;
    C::Event onPlain(uiEventId("UI::EVENT_BUTTON_CLICK"));
    onPlain.mpTarget = &plain;
    mView.runEventAction(onPlain, &tint);
    EXPECT_FALSE(plain.hasActions());
    // Everything that ran has finished and been returned, and the two calls that ran nothing have
    // left nothing in the pool.
    EXPECT_EQ(C::ActionPool::getTakenCount(), 0u);
}

} // namespace
