// A subtree broadcast passes over the parts of the tree where no handler of
// its message can sit, and still reaches every handler in pre-order: below
// components without handlers, after the tree grew new kinds of children,
// and for children a handler links while the message is delivered.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

constexpr uint32_t kMsgProbe = 0x5eb70b01;
constexpr uint32_t kMsgOther = 0x5eb70b02;

// Handles kMsgProbe; each records its label.
class CHandlerProbe : public Component {
public:
    static uint32_t sTypeIndex;
    std::string mLabel;
    // When set, the first message links a new handler below this one.
    bool mbGrowOnMessage = false;
};
uint32_t CHandlerProbe::sTypeIndex = kNoTypeIndex;

// Handles kMsgOther only.
class CPlainProbe : public Component {
public:
    static uint32_t sTypeIndex;
    std::string mLabel;
};
uint32_t CPlainProbe::sTypeIndex = kNoTypeIndex;

std::vector<std::string> gHeard;

void onProbe(Component* component, uint32_t, ...)
{
    auto* probe = static_cast<CHandlerProbe*>(component);
    gHeard.push_back(probe->mLabel);
    if (probe->mbGrowOnMessage) {
        probe->mbGrowOnMessage = false;
        auto* grown = static_cast<CHandlerProbe*>(createComponent(probe, CHandlerProbe::sTypeIndex));
        if (grown)
            grown->mLabel = probe->mLabel + ".grown";
    }
}

void onOther(Component* component, uint32_t, ...) { gHeard.push_back(static_cast<CPlainProbe*>(component)->mLabel); }

void registerWithProbes(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CHandlerProbe>(registry, "CHandlerProbe", 32);
    registry.addMessageHandler(kMsgProbe, &onProbe);
    registerComponentClass<CPlainProbe>(registry, "CPlainProbe", 32);
    registry.addMessageHandler(kMsgOther, &onOther);
}

class SubtreeBroadcastTest : public ::testing::Test {
protected:
    SubtreeBroadcastTest() : mScene({{"Unit", 0.5f, {}, {}, ""}}, &registerWithProbes) { gHeard.clear(); }
    void SetUp() override
    {
        mpActor = mScene.spawnStandard("Unit");
        ASSERT_NE(mpActor, nullptr);
    }
    void TearDown() override
    {
        if (mpActor)
            freeComponentNow(mpActor);
    }

    CHandlerProbe* handler(Component* parent, const char* label)
    {
        auto* probe = static_cast<CHandlerProbe*>(createComponent(parent, CHandlerProbe::sTypeIndex));
        EXPECT_NE(probe, nullptr);
        if (probe)
            probe->mLabel = label;
        return probe;
    }
    CPlainProbe* plain(Component* parent, const char* label)
    {
        auto* probe = static_cast<CPlainProbe*>(createComponent(parent, CPlainProbe::sTypeIndex));
        EXPECT_NE(probe, nullptr);
        if (probe)
            probe->mLabel = label;
        return probe;
    }
    std::vector<std::string> broadcast(uint32_t message)
    {
        gHeard.clear();
        sendToSubtree(mpActor, false, message, 0);
        return gHeard;
    }

    Kiv::Testing::ActorScene mScene;
    CActor* mpActor = nullptr;
};

// Handlers two levels below components without one are reached, in
// pre-order (a child list holds its newest child first); the other message
// reaches only its own handlers through the same tree.
TEST_F(SubtreeBroadcastTest, ReachesHandlersBelowComponentsWithoutOne)
{
    CPlainProbe* outer = plain(mpActor, "outer");
    CPlainProbe* inner = plain(outer, "inner");
    handler(inner, "deep");
    CHandlerProbe* top = handler(mpActor, "top");
    handler(top, "top.child");
    plain(top, "top.plain");
    EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"top", "top.child", "deep"}));
    EXPECT_EQ(broadcast(kMsgOther), (std::vector<std::string>{"top.plain", "outer", "inner"}));
}

// A tree first broadcast to with no handler below its plain components,
// then grown: the handler linked later is reached, however deep, and
// through a kind of parent that had never held a child before.
TEST_F(SubtreeBroadcastTest, ReachesHandlersLinkedAfterAnEarlierBroadcast)
{
    struct Case {
        const char* name;
        bool throughNewParentKind;
    };
    const Case cases[] = {{"below a plain component", false}, {"below a handler that had no children", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (mpActor)
            freeComponentNow(mpActor);
        mpActor = mScene.spawnStandard("Unit");
        ASSERT_NE(mpActor, nullptr);
        CPlainProbe* outer = plain(mpActor, "outer");
        CPlainProbe* inner = plain(outer, "inner");
        CHandlerProbe* leaf = handler(mpActor, "leaf");
        EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"leaf"}));
        if (test.throughNewParentKind) {
            CPlainProbe* middle = plain(leaf, "leaf.plain");
            handler(middle, "late");
            EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"leaf", "late"}));
        } else {
            handler(inner, "late");
            EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"leaf", "late"}));
        }
    }
}

// A handler that links a new handler below itself while the message is
// delivered: the new one hears the same message next, as the child list
// read after the handler holds it.
TEST_F(SubtreeBroadcastTest, ReachesAHandlerLinkedDuringTheBroadcast)
{
    CHandlerProbe* grower = handler(mpActor, "grower");
    grower->mbGrowOnMessage = true;
    EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"grower", "grower.grown"}));
    EXPECT_EQ(broadcast(kMsgProbe), (std::vector<std::string>{"grower", "grower.grown"}));
}

} // namespace
