/*
 * Forwards actions and layout measures to one content node that sits on a holder child; without
 * content it releases the actions and answers LayoutNode's measures. setContent builds the chain
 * of action node, holder and content. A resize goes to the content first and then recentres the
 * holder. The removal of either node comes back through onChildRemoved, which drops all three
 * pointers together.
 */
#include "KivComposite/Nodes/ActionNode.h"

#include "KivComposite/Actions/Action.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"

namespace Kiv::Composite {

namespace {

// Between the action node and its content; as large as the content, and
// tells the action node when the content leaves.
class ActionNodeHolder : public Node {
public:
    // The content's size, so that centring the holder centres the content.
    Kiv::Math::Vector2 getSize() const override
    {
        // Uses the scaled size, so centring takes account of a scale that an action has put on the
        // content.
        return mpFirstChild ? mpFirstChild->getScaledSize() : Kiv::Math::Vector2{0.0f, 0.0f};
    }
    void onChildRemoved(Node* child) override
    {
        if (mpParent)
            mpParent->onChildRemoved(child);
    }
};

} // namespace

ActionNode::~ActionNode()
{
    // The item goes back to the pool by hand; the holder is not deleted here, because setContent
    // marks it as owned by its parent.
    LayoutPool::release(mpContentItem);
    mpContentItem = nullptr;
    mpContent = nullptr;
    mpHolder = nullptr;
}

LayoutNodeItem* ActionNode::setContent(LayoutNode* content)
{
    if (mpContent)
        return mpContentItem;
    if (!content)
        return nullptr;
    // The item comes first: when the pool has none left, the method returns before any member or
    // the node tree has changed, so a later call can try again.
    LayoutNodeItem* item = LayoutNodeItem::create(content, 0, ALIGN_CENTER);
    if (!item)
        return nullptr;
    mpContent = content;
    mpContentItem = item;
    mpHolder = new ActionNodeHolder();
    mpHolder->setFlag(kNodeOwnedByParent, true);
    addChild(mpHolder, true);
    mpHolder->addChild(content, true);
    return item;
}

void ActionNode::runAction(Action* action)
{
    if (mpContent)
        mpContent->runAction(action);
    else
        Action::release(action);
}

void ActionNode::runActions(std::initializer_list<Action*> actions)
{
    if (mpContent) {
        mpContent->runActions(actions);
        return;
    }
    for (Action* action : actions)
        Action::release(action);
}

void ActionNode::stopAllActions()
{
    if (mpContent)
        mpContent->stopAllActions();
}

bool ActionNode::hasActions() const { return mpContent && mpContent->hasActions(); }

LayoutSize ActionNode::sizeHint() const { return mpContent ? mpContent->sizeHint() : LayoutNode::sizeHint(); }

LayoutSize ActionNode::minimumSizeHint() const
{
    return mpContent ? mpContent->minimumSizeHint() : LayoutNode::minimumSizeHint();
}

LayoutSize ActionNode::minimumSize() const
{
    return mpContent ? mpContent->minimumSize() : LayoutNode::minimumSize();
}

LayoutSize ActionNode::maximumSize() const
{
    return mpContent ? mpContent->maximumSize() : LayoutNode::maximumSize();
}

uint16_t ActionNode::getLayoutFlags() const
{
    return mpContent ? mpContent->getLayoutFlags() : LayoutNode::getLayoutFlags();
}

void ActionNode::centreHolder()
{
    if (mpHolder)
        mpHolder->alignTo(ALIGN_CENTER, this, ALIGN_CENTER, 0.0f, 0.0f);
}

void ActionNode::onSizeChanged(float width, float height)
{
    if (mpContent)
        mpContent->setSize(width, height);
    // Must follow the content's resize, since the holder reads its size from the content.
    centreHolder();
}

void ActionNode::onLayoutEnd() { centreHolder(); }

void ActionNode::forgetContent()
{
    LayoutPool::release(mpContentItem);
    mpContentItem = nullptr;
    mpContent = nullptr;
    mpHolder = nullptr;
}

void ActionNode::onChildRemoved(Node* child)
{
    // The content is the holder's child, not this node's, so its removal arrives here through
    // ActionNodeHolder.
    if (child && (child == mpContent || child == mpHolder))
        forgetContent();
}

} // namespace Kiv::Composite
