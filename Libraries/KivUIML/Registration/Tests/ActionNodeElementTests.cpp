// The action node element keeps its first content and refuses the rest; an
// attribute element and an application root as documents make them.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutItem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Nodes/ActionNode.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

class SmallElements : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
    }

    // Returns a raw element that the caller owns, or null when the tag has no factory.
    BaseElement* create(const char* tag)
    {
        const FactoryEntry* entry = UIMLTypeRegistry::get().findFactory(Kiv::Base::hashFnv1a(tag));
        EXPECT_NE(entry, nullptr) << tag;
        bool created = false;
        return entry ? entry->mpFactory(*entry, &created) : nullptr;
    }
};

// The parent's layout item carries the action node, and addChildItem puts the child's node into it
// as content. A refusal returns null and leaves both the existing content and the offered node
// alone.
TEST_F(SmallElements, AnActionNodeKeepsItsFirstContentCentred)
{
    ActionNodeElement element;
    C::ActionNode actionNode;
    C::LayoutNodeItem own(&actionNode, 0, 0);
    C::LayoutNode first;
    C::LayoutNode second;

    C::LayoutItem* item = element.addChildItem(nullptr, &own, &first, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(actionNode.getContent(), &first);
    EXPECT_EQ(item->getAlignment(), uint32_t(C::ALIGN_CENTER));
    // Pins the number behind the constant too, so renumbering the alignment flags fails here.
    EXPECT_EQ(item->getAlignment(), 36u);

    EXPECT_EQ(element.addChildItem(nullptr, &own, &second, nullptr), nullptr);
    EXPECT_EQ(actionNode.getContent(), &first) << "the first content stays";

    // An item without an action node, or no node at all, takes nothing.
    C::LayoutNode plain;
    C::LayoutNodeItem plainItem(&plain, 0, 0);
    C::LayoutNode third;
    EXPECT_EQ(element.addChildItem(nullptr, &plainItem, &third, nullptr), nullptr);
    EXPECT_EQ(element.addChildItem(nullptr, nullptr, &third, nullptr), nullptr);
    // Attaching without a node is refused as well, and reported as false.
    EXPECT_FALSE(element.attachLayout(nullptr, &own, nullptr, nullptr));
    // The content is a local node declared after the action node, so it is destroyed first. It is
    // detached here so that the action node does not go on holding it.
    first.removeFromParent(true);
}

// Here the child elements create their own nodes and offer them to the parent, so the creator, not
// the test, has to clean up a node that was refused.
TEST_F(SmallElements, ASecondChildIsRefusedByItsCreatorAndDeleted)
{
    ActionNodeElement parent;
    C::ActionNode actionNode;
    C::LayoutNodeItem own(&actionNode, 0, 0);
    LayoutNodeElement first;
    LayoutNodeElement second;
    // Capturing starts before both creations, so the count of one below also shows that the
    // accepted child logged no such error.
    Kiv::Testing::LogCapture log;

    C::LayoutItem* kept = first.createLayoutItem(nullptr, &parent, &own);
    ASSERT_NE(kept, nullptr);
    C::LayoutNode* content = actionNode.getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(kept->getAlignment(), uint32_t(C::ALIGN_CENTER));

    // The refused node is deleted by the creator (the sanitizer sees a leak
    // otherwise) and the first content stays.
    EXPECT_EQ(second.createLayoutItem(nullptr, &parent, &own), nullptr);
    EXPECT_EQ(actionNode.getContent(), content);
    EXPECT_EQ(log.countExact(Kiv::Base::kLogError,
                             "[UIML] ERROR Failed to add Kiv::UI::LayoutNodeElement to parent Kiv::UI::ActionNodeElement"),
              1u)
        << (log.messages().empty() ? std::string("no line") : log.messages().back().text);
}

// A new attribute element has hash 0 in all three names. The reflected properties must still be
// found by their member names, whether or not a value was set.
TEST_F(SmallElements, AnAttributeWithoutAttributesHasNoHashes)
{
    std::unique_ptr<BaseElement> element(create("Attribute"));
    auto* attribute = dynamic_cast<AttributeElement*>(element.get());
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->mName.mHash, 0u);
    EXPECT_EQ(attribute->mItem.mHash, 0u);
    EXPECT_EQ(attribute->mMethod.mHash, 0u);
    for (const char* member : {"mName", "mItem", "mMethod"})
        EXPECT_NE(attribute->getTypeInfo()->findProperty(member), nullptr) << member;
}

} // namespace
