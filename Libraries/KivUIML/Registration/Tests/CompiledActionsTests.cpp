/*
 * Tests that a compiled action document reads into action elements with their attributes set, and
 * that the sequence can build an action a node accepts. The fixture compiles the markup and reads
 * the bytes with its loader, and the test casts the tree to concrete element types before it
 * checks their members.
 */
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;

class CompiledActions : public Kiv::Testing::ActionPoolTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the base version, so it has to be called by hand.
        ActionPoolTest::SetUp();
        registerUIMLCoreTypes();
    }

    // The caller owns the tree; a failed compile is recorded, and reading still goes ahead.
    std::unique_ptr<BaseElement> read(const std::string& xml)
    {
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        return std::unique_ptr<BaseElement>(
            mReader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    UIMLBinaryDataLoader mReader;
};

// The registered action elements come out of a compiled document with the
// members their attributes name, and build their actions.
TEST_F(CompiledActions, ASequenceReadsItsActionsAndTheirMembers)
{
    auto root = read("<Actions Repeat=\"2\"><Delay Duration=\"0.5\"/><MoveTo X=\"3\" Y=\"-4\" Duration=\"1\"/>"
                     "<NoSuchAction/></Actions>");
    auto* sequence = dynamic_cast<ActionSequenceElement*>(root.get());
    ASSERT_NE(sequence, nullptr);
    // The unknown tag in the markup does not count as a read failure.
    EXPECT_FALSE(mReader.lastReadFailed());
    EXPECT_EQ(sequence->mRepeat, 2);
    ASSERT_EQ(sequence->children().size(), 2u) << "the unregistered tag is dropped";
    auto* delay = dynamic_cast<DelayElement*>(sequence->children()[0]);
    ASSERT_NE(delay, nullptr);
    EXPECT_FLOAT_EQ(delay->mDuration, 0.5f);
    auto* move = dynamic_cast<MoveToElement*>(sequence->children()[1]);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->mX, 3.0f);
    EXPECT_FLOAT_EQ(move->mY, -4.0f);
    EXPECT_FLOAT_EQ(move->mDuration, 1.0f);
    Kiv::Composite::Node node;
    Kiv::Composite::Action* action = sequence->createAction(nullptr, nullptr, &node, nullptr);
    ASSERT_NE(action, nullptr);
    node.runAction(action);
    // Stops the action while the node it runs on still exists.
    node.stopAllActions();
}

} // namespace
