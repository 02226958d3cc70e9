/*
 * Checks the two markup event classes without a manager or a scene: what clone() carries over and
 * which ids isType() accepts. The clones are held as base events and cast back to their class for
 * the checks. The node, element and action pointers are addresses of local integers, so they may
 * be compared but not followed.
 */
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiv::UI::MarkupEvent;
using Kiv::UI::StyleActionEvent;

TEST(MarkupEvents, AMarkupEventCloneOwnsItsTextAndCopiesTheEventPart)
{
    int data = 0;
    auto* node = reinterpret_cast<Kiv::Composite::Node*>(&data);
    std::unique_ptr<Kiv::Composite::Event> copy;
    {
        // Long enough to live on the heap.
        MarkupEvent source(77, "a parameter text that does not fit in the string's own buffer", &data);
        source.mpTarget = node;
        source.mValue = -5;
        source.setHandled();
        copy.reset(source.clone());
        // The source is changed and then destroyed before the checks, so a clone that shared its
        // text would show the new words or read freed memory.
        source.mText.assign("overwritten before the source goes");
    }
    ASSERT_TRUE(copy);
    auto* event = static_cast<MarkupEvent*>(copy.get());
    EXPECT_EQ(event->mText, "a parameter text that does not fit in the string's own buffer");
    EXPECT_EQ(event->mpTarget, node);
    EXPECT_EQ(event->mValue, -5);
    EXPECT_EQ(event->mId, 77u);
    EXPECT_EQ(event->getData(), &data);
    // The handled mark is copied as well, so the clone of a handled event starts out handled.
    EXPECT_TRUE(event->isHandled());
    EXPECT_TRUE(event->isType(MarkupEvent::kClassId));
}

TEST(MarkupEvents, EachClassAnswersOnlyItsOwnId)
{
    MarkupEvent markup(Kiv::UI::kEventStyleAction, "x");
    StyleActionEvent style(nullptr, nullptr, nullptr);
    // The class id 128 holds whatever event id the constructor was given, here that of a style
    // action.
    EXPECT_TRUE(markup.isType(128));
    EXPECT_FALSE(markup.isType(Kiv::UI::kEventStyleAction)) << "the event id is not the class id";
    EXPECT_FALSE(markup.isType(Kiv::Composite::EVENT));
    EXPECT_TRUE(style.isType(Kiv::UI::kEventStyleAction));
    EXPECT_FALSE(style.isType(128));
    EXPECT_FALSE(style.isType(Kiv::Composite::EVENT));
    // A style action uses one value as both event id and class id, while a markup event keeps the
    // two apart.
    EXPECT_EQ(style.mId, Kiv::UI::kEventStyleAction);
}

TEST(MarkupEvents, AStyleActionCloneNamesTheSameNodeElementAndAction)
{
    int action = 0;
    int node = 0;
    int element = 0;
    StyleActionEvent source(reinterpret_cast<Kiv::UI::EventAction*>(&action),
                            reinterpret_cast<Kiv::Composite::Node*>(&node),
                            reinterpret_cast<Kiv::UI::BaseElement*>(&element));
    std::unique_ptr<Kiv::Composite::Event> copy(source.clone());
    auto* event = static_cast<StyleActionEvent*>(copy.get());
    // The action, first in the constructor, is carried as the event's data pointer, while node and
    // element have fields of their own.
    EXPECT_EQ(event->getData(), &action);
    EXPECT_EQ(static_cast<void*>(event->mpTargetNode), &node);
    EXPECT_EQ(static_cast<void*>(event->mpOwner), &element);
    EXPECT_TRUE(event->isType(Kiv::UI::kEventStyleAction));
}

} // namespace
