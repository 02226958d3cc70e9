#pragma once
// A node action: a small object that changes a node over time, run by the
// node's action chain. The chain is linked through the actions themselves;
// a node returns each action to the pool when it finishes or is stopped.
namespace Kiv::Composite {

class Node;

class Action {
public:
    virtual ~Action() = default;
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The base answers finished: an action without a duration.
    virtual bool isFinished() const { return true; }
    virtual void update(Node* node, float dt)
    {
        (void)node;
        (void)dt;
    }
    // Makes the action run again from its start.
    virtual void reset() {}

    Action* getNext() const { return mpNext; }
    void setNext(Action* next) { mpNext = next; }

protected:
    Action() = default;

private:
    Action* mpNext = nullptr;
};

// Returns an action to the pool; null does nothing. Until the pool exists
// actions come from the heap and are deleted here.
void releaseAction(Action* action);

} // namespace Kiv::Composite
