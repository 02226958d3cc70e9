// The run-flow fixture world steps what the game's frame steps before the
// component phases: its collision world, so that shots and volumes meet the
// bodies they reach in the frame they reach them.
#include "Common/Tests/RogueFlowWorld.h"

#include "KivGameplay/Common/World/CollisionListener.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kiv::Solvane::Testing {
namespace {

namespace G = Kiv::Gameplay;

class ContactLog : public G::CollisionListener {
public:
    void onContact(const G::CollisionContactPoint*, uint64_t otherUserValue) override
    {
        mOthers.push_back(otherUserValue);
    }
    std::vector<uint64_t> mOthers;
};

TEST(RogueFlowWorldTest, AFrameStepsTheCollisionWorld)
{
    RogueFlowWorld flow;
    ASSERT_TRUE(flow.ready());
    G::CollisionWorld2D* collision = G::currentCollisionWorld();
    ASSERT_NE(collision, nullptr);
    // A hero's body and a shot's point on it: they touch at the next step.
    uint32_t body = collision->addCircle(1, 0, {4.0f, 4.0f}, 0xFFFFFFFFu, 0.5f);
    uint32_t shot = collision->addPoint(2, 1, {4.0f, 4.0f}, 0xFFFFFFFFu);
    ContactLog heard;
    collision->setListener(body, &heard);
    EXPECT_TRUE(heard.mOthers.empty());

    flow.frame(0.05f);
    EXPECT_EQ(heard.mOthers, std::vector<uint64_t>{2});

    collision->remove(&shot);
    collision->remove(&body);
}

} // namespace
} // namespace Kiv::Solvane::Testing
