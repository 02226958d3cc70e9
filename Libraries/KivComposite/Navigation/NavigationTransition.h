#pragma once
// How a navigation entry comes on screen and leaves it: prepare puts the
// view node into its starting state before the push, the push and pop
// actions (pooled node actions, null for none) run on the view node.
namespace Kiv::Composite {

class Action;
class Node;

class NavigationTransition {
public:
    virtual ~NavigationTransition() = default;
    virtual void prepare(Node* node) = 0;
    virtual Action* pushAction() = 0;
    virtual Action* popAction() = 0;
};

// Fades the view node in from alpha 0 and out to alpha 0.
class FadeTransition : public NavigationTransition {
public:
    FadeTransition(float pushSeconds, float popSeconds) : mPushDuration(pushSeconds), mPopDuration(popSeconds) {}
    // Alpha 0 (when it is not already) and a dirty world transform.
    void prepare(Node* node) override;
    // A fade to alpha 1 over the push duration; null when the pool is full.
    Action* pushAction() override;
    // A fade to alpha 0 over the pop duration; null when the pool is full.
    Action* popAction() override;

    float mPushDuration;
    float mPopDuration;
};

} // namespace Kiv::Composite
