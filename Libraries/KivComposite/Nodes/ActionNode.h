#pragma once
// A node that lays out like its content while its actions run on that
// content: the content sits on a holder node centred on the action node, so
// an action may move or scale it without the surrounding layout noticing.
#include "KivComposite/Layout/LayoutNode.h"

namespace Kiv::Composite {

class LayoutNodeItem;

class ActionNode : public LayoutNode {
public:
    ActionNode() = default;
    // Releases the content item.
    ~ActionNode() override;

    // The first call keeps the node (under a new holder) and answers its new
    // item (stretch 0, centred); later calls answer that item and change
    // nothing. Null sets nothing; null when the pool has no free item.
    LayoutNodeItem* setContent(LayoutNode* content);
    LayoutNode* getContent() const { return mpContent; }
    Node* getHolder() const { return mpHolder; }

    // Actions run on the content; without content an action goes back to
    // the pool.
    void runAction(Action* action) override;
    void runActions(std::initializer_list<Action*> actions) override;
    void stopAllActions() override;
    bool hasActions() const override;

    // The content's measures, or the node's own without content.
    LayoutSize sizeHint() const override;
    LayoutSize minimumSizeHint() const override;
    LayoutSize minimumSize() const override;
    LayoutSize maximumSize() const override;
    uint16_t getLayoutFlags() const override;

    // The content takes the size and the holder is centred again.
    void onSizeChanged(float width, float height) override;
    void onLayoutEnd() override;
    // The content gone (or its holder), the node forgets both.
    void onChildRemoved(Node* child) override;

    LayoutNode* mpContent = nullptr;
    Node* mpHolder = nullptr;
    LayoutNodeItem* mpContentItem = nullptr;

private:
    void centreHolder();
    void forgetContent();
};

} // namespace Kiv::Composite
