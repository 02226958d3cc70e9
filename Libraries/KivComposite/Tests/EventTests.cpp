/*
 * Checks how event ids are derived from names, how event objects answer for their class and copy
 * themselves, and how a target dispatches to its listeners. A dispatch walks the listener array
 * from the newest entry to the oldest, marks the event handled when an entry matches, and passes
 * an unhandled event to the parent if bubbling is on. Removal only marks entries; the outermost
 * dispatch drops them after its walk, which is what lets handlers add, remove and dispatch on the
 * target that is calling them.
 */
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/EventTarget.h"
#include "KivComposite/Events/UIEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::Composite;

TEST(EventIds, EmptyNameIsMaskedLookup2PlusOffsetAndNeverZero)
{
    // The mask leaves 0 to 0xFFFFFF and the offset moves that to 128 and up, so no name can give
    // 0. A null name counts as the empty one.
    const uint32_t expected = (Kiv::Base::hashLookup2(nullptr, 0, 0x12345678u) & 0xFFFFFFu) + 128u;
    EXPECT_EQ(eventIdFromName(""), expected);
    EXPECT_EQ(eventIdFromName(nullptr), expected);
    EXPECT_NE(eventIdFromName(""), 0u);
}

TEST(EventIds, UIIdsAreSetFromTheirNamesInRange)
{
    for (const UIEventName& entry : kUIEventNames) {
        SCOPED_TRACE(entry.mpName);
        EXPECT_EQ(*entry.mpId, eventIdFromName(entry.mpName));
        EXPECT_GE(*entry.mpId, 128u);
        // The top of the range: 0xFFFFFF is 16777215, plus 128.
        EXPECT_LE(*entry.mpId, 16777343u);
    }
    // Pins both ends of the name table, so an entry put before the first or after the last shows
    // up here.
    EXPECT_EQ(kUIEventNames[0].mpId, &Kiv::UI::EVENT_MOUSE);
    EXPECT_EQ(kUIEventNames[Kiv::UI::kUIEventCount - 1].mpId, &Kiv::UI::EVENT_HOVER_KEY);
    // Hashed as spelled, not as the word is usually written.
    EXPECT_EQ(Kiv::UI::EVENT_SLIDER_TRIGGERD, eventIdFromName("UI::EVENT_SLIDER_TRIGGERD"));
    EXPECT_NE(Kiv::UI::EVENT_SLIDER_TRIGGERD, eventIdFromName("UI::EVENT_SLIDER_TRIGGERED"));
}

TEST(EventIds, ClassIdsMatchTheExactClassOnly)
{
    EXPECT_EQ(EVENT, eventIdFromName("Composite::EVENT"));
    const Event plain(Kiv::UI::EVENT_COMMAND_CLICK);
    EXPECT_TRUE(plain.isType(EVENT));
    EXPECT_FALSE(plain.isType(Kiv::UI::EVENT_MOUSE));

    // The first argument is the id of this one event; the class id that isType compares is fixed
    // by the class. A left-button press therefore answers to EVENT_MOUSE.
    const PointerEvent pointer(Kiv::UI::EVENT_MOUSE_LEFT_DOWN, kPointerMouse, true, false, false, nullptr, false,
                               1, 2, 0, 0, false, false);
    EXPECT_FALSE(pointer.isType(EVENT));
    EXPECT_TRUE(pointer.isType(Kiv::UI::EVENT_MOUSE));

    const HoverEvent hover(Kiv::UI::EVENT_HOVER, 1, true, 0, 0);
    const FocusEvent focus(Kiv::UI::EVENT_FOCUS_SET, nullptr, nullptr);
    const TextEvent text(Kiv::UI::EVENT_TEXT_UPDATED);
    const ValueEvent value(Kiv::UI::EVENT_COMMAND_CLICK, 7);
    const ScrollEvent scroll(Kiv::UI::EVENT_SCROLL, 1, 2, true);
    const struct {
        const Event* event;
        uint32_t classId;
    } classes[] = {
        {&hover, Kiv::UI::EVENT_HOVER}, {&focus, Kiv::UI::EVENT_FOCUS},   {&text, Kiv::UI::EVENT_TEXT},
        {&value, Kiv::UI::EVENT_COMMAND}, {&scroll, Kiv::UI::EVENT_SCROLL},
    };
    for (const auto& c : classes) {
        EXPECT_TRUE(c.event->isType(c.classId));
        // A derived event denies the base's id, so isType(EVENT) cannot be used to ask whether
        // something is an event at all.
        EXPECT_FALSE(c.event->isType(EVENT));
        EXPECT_FALSE(c.event->isType(Kiv::UI::EVENT_MOUSE));
    }
}

TEST(Events, CloneKeepsClassAndFields)
{
    PointerEvent pointer(Kiv::UI::EVENT_MOUSE_WHEEL, kPointerMouse, false, true, false, nullptr, true, 3.5f, 4.5f,
                         0.0f, -2.0f, false, true);
    // Not a constructor argument: it starts at -1, as the fresh event below shows, so clone has to
    // carry it over separately. The handled mark is copied too.
    pointer.mPointerIndex = 3;
    pointer.setHandled();
    // The copy is a separate heap object that the caller deletes.
    Event* copy = pointer.clone();
    ASSERT_TRUE(copy->isType(PointerEvent::sClassId));
    const auto* typed = static_cast<PointerEvent*>(copy);
    EXPECT_EQ(typed->mId, Kiv::UI::EVENT_MOUSE_WHEEL);
    EXPECT_EQ(typed->mValue, kPointerMouse);
    EXPECT_EQ(typed->mFlags, kPointerMiddleHeld | kPointerLeftAux | kPointerRightAux);
    EXPECT_EQ(typed->mY2, -2.0f);
    EXPECT_EQ(typed->mPointerIndex, 3);
    EXPECT_TRUE(typed->isHandled());
    delete copy;

    const PointerEvent fresh(1, 0, false, false, false, nullptr, false, 0, 0, 0, 0, false, false);
    EXPECT_EQ(fresh.mPointerIndex, -1);
}

TEST(Events, ModifierKeysSetBitsSixToTwelve)
{
    PointerEvent event(1, 0, true, false, false, nullptr, false, 0, 0, 0, 0, false, false);
    event.setModifierKeys(true, true, true, true, true, true, true);
    // Bits 6 to 12 make 0x1FC0, and bit 0 is the held left button from the constructor. Clearing
    // all the keys must leave that button bit in place.
    EXPECT_EQ(event.mFlags, 0x1FC1);
    event.setModifierKeys(false, false, false, false, false, false, false);
    EXPECT_EQ(event.mFlags, kPointerLeftHeld);

    // The first two keys both count as shift, the next two as control and the next two as alt; the
    // last is command. One key of a pair is enough.
    const struct {
        bool keys[7];
        bool shift, control, alt, command;
    } cases[] = {
        {{true, false, false, false, false, false, false}, true, false, false, false},
        {{false, true, false, false, false, false, false}, true, false, false, false},
        {{false, false, true, false, false, false, false}, false, true, false, false},
        {{false, false, false, true, false, false, false}, false, true, false, false},
        {{false, false, false, false, true, false, false}, false, false, true, false},
        {{false, false, false, false, false, true, false}, false, false, true, false},
        {{false, false, false, false, false, false, true}, false, false, false, true},
    };
    for (const auto& c : cases) {
        // Each call replaces all seven bits, so nothing has to be reset between cases.
        event.setModifierKeys(c.keys[0], c.keys[1], c.keys[2], c.keys[3], c.keys[4], c.keys[5], c.keys[6]);
        EXPECT_EQ(event.isShiftDown(), c.shift);
        EXPECT_EQ(event.isControlDown(), c.control);
        EXPECT_EQ(event.isAltDown(), c.alt);
        EXPECT_EQ(event.isCommandDown(), c.command);
        EXPECT_EQ(event.mFlags & 0xE000, 0);
    }
}

// Records handler calls as "<name>" in call order.
struct Recorder {
    std::vector<std::string> calls;
    // The stored value carries the recorder's address and the user value a label, both passed as
    // plain integers and cast back here.
    static void record(uint64_t stored, Event&, uint64_t user)
    {
        reinterpret_cast<Recorder*>(stored)->calls.push_back(reinterpret_cast<const char*>(user));
    }
    // The handler holds only the recorder's address, so the recorder must live as long as a
    // dispatch can reach it.
    EventHandler handler() { return EventHandler::function(&record, uint64_t(reinterpret_cast<uintptr_t>(this))); }
};

// Stores the address and not the characters. The labels are string literals, which live for the
// whole program.
uint64_t label(const char* text) { return uint64_t(reinterpret_cast<uintptr_t>(text)); }

constexpr uint32_t kId = 1000;
constexpr uint32_t kOtherId = 2000;

TEST(EventDispatch, LatestListenerRunsFirstAndAllMatchingRun)
{
    Recorder recorder;
    EventTarget target;
    target.addListener(kId, recorder.handler(), label("A"));
    target.addListener(kOtherId, recorder.handler(), label("other"));
    target.addListener(kId, recorder.handler(), label("B"));
    Event event(kId);
    target.dispatch(event, true);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(event.isHandled());
}

// Counts its calls and, if asked to, takes back the handled mark that dispatch has already set by
// the time the handler runs.
struct ClearingHandler {
    bool clear;
    int calls = 0;
    void onEvent(Event& event, uint64_t)
    {
        ++calls;
        if (clear)
            event.clearHandled();
    }
};

TEST(EventDispatch, ClearHandledLetsTheEventBubble)
{
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        EventTarget parent, child;
        child.setEventParent(&parent);
        ClearingHandler childHandler{clear}, parentHandler{false};
        child.addListener(kId, EventHandler::member<&ClearingHandler::onEvent>(&childHandler));
        parent.addListener(kId, EventHandler::member<&ClearingHandler::onEvent>(&parentHandler));
        Event event(kId);
        // With clear set, the child's handler unmarks the event, so it goes on to the parent,
        // whose handler leaves it marked. Otherwise it stops at the child. The event ends up
        // handled either way, and only the parent's count tells the two apart.
        child.dispatch(event, true);
        EXPECT_EQ(childHandler.calls, 1);
        EXPECT_EQ(parentHandler.calls, clear ? 1 : 0);
        EXPECT_TRUE(event.isHandled());

        // Without bubbling nothing reaches the parent, handled or not.
        Event unheard(kOtherId);
        parent.addListener(kOtherId, EventHandler::member<&ClearingHandler::onEvent>(&parentHandler));
        child.dispatch(unheard, false);
        EXPECT_EQ(parentHandler.calls, clear ? 1 : 0);
        EXPECT_FALSE(unheard.isHandled());
    }
}

// Removes every listener for kId from inside its own call, its own entry included.
struct Remover {
    EventTarget* target;
    int calls = 0;
    void onEvent(Event&, uint64_t)
    {
        ++calls;
        target->removeListeners(kId);
    }
};

TEST(EventDispatch, RemovalDuringDispatchSkipsUnvisitedEntriesButStillHandles)
{
    EventTarget target;
    Recorder recorder;
    Remover remover{&target};
    target.addListener(kId, recorder.handler(), label("first"));
    target.addListener(kOtherId, recorder.handler(), label("kept"));
    target.addListener(kId, recorder.handler(), label("second"));
    // Added last, so it runs first and marks the two recorder entries for kId before the walk gets
    // to them. They are skipped, and after the walk only the kOtherId entry is left.
    target.addListener(kId, EventHandler::member<&Remover::onEvent>(&remover));
    Event event(kId);
    target.dispatch(event, true);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(event.isHandled());
    ASSERT_EQ(target.getListeners().count(), 1u);
    EXPECT_EQ(target.getListeners()[0].mEventId, kOtherId);

    // An entry removed from outside still marks the event handled until the
    // next dispatch compacts it.
    EventTarget quiet;
    quiet.addListener(kId, recorder.handler(), label("gone"));
    quiet.removeListeners(kId);
    // Outside a dispatch, too, removal only marks the entry, so the count is still 1.
    EXPECT_EQ(quiet.getListeners().count(), 1u);
    Event second(kId);
    quiet.dispatch(second, true);
    EXPECT_TRUE(second.isHandled());
    EXPECT_TRUE(recorder.calls.empty());
    // The last entry gone: no storage is left.
    EXPECT_EQ(quiet.getListeners().count(), 0u);
    EXPECT_EQ(quiet.getListeners().capacity(), 0u);
    EXPECT_EQ(quiet.getListeners().data(), nullptr);
}

TEST(EventDispatch, CompactionKeepsTheOrderOfTheRemainingEntries)
{
    EventTarget target;
    Recorder recorder;
    const char* names[] = {"0", "1", "2", "3", "4"};
    for (int i = 0; i < 5; ++i)
        target.addListener(i % 2 ? kOtherId : kId, recorder.handler(), label(names[i]));
    // Marks entries 1 and 3. Dispatching kId drops them although they belong to another id, since
    // compaction covers the whole array. Entries 0, 2 and 4 run newest first but stay stored in
    // the order they were added.
    target.removeListeners(kOtherId);
    Event event(kId);
    target.dispatch(event, false);
    ASSERT_EQ(target.getListeners().count(), 3u);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"4", "2", "0"}));
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(reinterpret_cast<const char*>(target.getListeners()[i].mUserValue), std::string(names[i * 2]));
}

// Grows the listener array while the walk is on it, so a pointer into the old storage must not be
// used after the handler returns.
struct Adder {
    EventTarget* target;
    Recorder* recorder;
    int calls = 0;
    void onEvent(Event&, uint64_t)
    {
        ++calls;
        // Enough entries to make the array move.
        for (int i = 0; i < 8; ++i)
            target->addListener(kId, recorder->handler(), label("late"));
    }
};

TEST(EventDispatch, EntriesAddedDuringDispatchWaitForTheNextOne)
{
    EventTarget target;
    Recorder recorder;
    Adder adder{&target, &recorder};
    target.addListener(kId, recorder.handler(), label("early"));
    // Runs before "early", so the eight late entries already exist when the walk moves on. It
    // still calls only "early", because it started from the two entries present at the beginning.
    target.addListener(kId, EventHandler::member<&Adder::onEvent>(&adder));
    Event event(kId);
    target.dispatch(event, true);
    EXPECT_EQ(adder.calls, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"early"}));
    // The two original entries plus the eight late ones.
    EXPECT_EQ(target.getListeners().count(), 10u);
    // The first two entries keep their places and kinds after the growth: a plain function, then a
    // member handler.
    EXPECT_EQ(target.getListeners()[0].mKind, 1);
    EXPECT_EQ(target.getListeners()[1].mKind, 0);
}

struct NestedSender {
    EventTarget* target;
    int calls = 0;
    void onEvent(Event&, uint64_t)
    {
        // Ends the recursion if the handler is reached again; the test expects that never to
        // happen.
        if (++calls > 1)
            return;
        // A dispatch from inside a handler on the same target, after a
        // removal: the outer walk must not see entries shifted under it.
        target->removeListeners(kOtherId);
        Event inner(kOtherId);
        target->dispatch(inner, false);
    }
};

TEST(EventDispatch, NestedDispatchLeavesCompactionToTheOuterWalk)
{
    EventTarget target;
    Recorder recorder;
    NestedSender sender{&target};
    target.addListener(kId, recorder.handler(), label("bottom"));
    target.addListener(kOtherId, recorder.handler(), label("removed"));
    target.addListener(kId, EventHandler::member<&NestedSender::onEvent>(&sender));
    Event event(kId);
    // The outer walk is at index 2 when the handler marks index 1 and dispatches again. If the
    // inner dispatch compacted, the sender would slide down to index 1 and the outer walk would
    // call it a second time. The count of 2 at the end shows that the outer walk did the
    // compaction.
    target.dispatch(event, false);
    EXPECT_EQ(sender.calls, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"bottom"}));
    EXPECT_EQ(target.getListeners().count(), 2u);
}

TEST(EventDispatch, UnknownIdsAndEmptyTargetsChangeNothing)
{
    EventTarget parent, child;
    child.setEventParent(&parent);
    Recorder recorder;
    parent.addListener(kId, recorder.handler(), label("parent"));
    Event unknown(kOtherId);
    // Neither the child nor the parent listens for this id, so the event bubbles to the end and
    // stays unhandled.
    child.dispatch(unknown, true);
    EXPECT_FALSE(unknown.isHandled());
    EXPECT_TRUE(recorder.calls.empty());
    // Clearing or removing on a target without entries is allowed and leaves it empty.
    child.clearListeners();
    child.removeListeners(kId);
    EXPECT_EQ(child.getListeners().count(), 0u);
    Event known(kId);
    // A child with no listeners still passes the event on to its parent.
    child.dispatch(known, true);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"parent"}));
    // A member handler made from null is empty and never called.
    EXPECT_FALSE(EventHandler::member<&ClearingHandler::onEvent>(static_cast<ClearingHandler*>(nullptr)));
}

} // namespace
