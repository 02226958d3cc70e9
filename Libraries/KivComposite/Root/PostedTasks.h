#pragma once
// One-shot tasks posted to the next pass of the posted-task list. Posting
// may happen from any thread (the list takes a spin lock); running and
// cancelling happen on the frame thread. The list exists while the scene
// graph runs; a task posted outside that is deleted at once.
#include "KivComposite/Scheduler/Callable.h"

namespace Kiv::Composite {

class Node;

class PostedTask {
public:
    virtual ~PostedTask() = default;
    virtual void run() = 0;
    // Whether the task would touch the node (the node's teardown cancels it).
    virtual bool refersTo(const Node* node) const = 0;
    // False keeps the task after its run: it runs again on the next call of
    // runPostedTasks (an updater that has not completed yet).
    virtual bool isFinished() const { return true; }
    // The object the task's call is aimed at, or null (cancelUpdatersFor).
    virtual const void* target() const { return nullptr; }
};

// A task of the updater list: it runs once on every update pass until its
// step reports completion, and is deleted then.
class Updater : public PostedTask {
public:
    // One pass; true when the updater is done.
    virtual bool step() = 0;
    void run() final { mbDone = step(); }
    bool refersTo(const Node* node) const override
    {
        (void)node;
        return false;
    }
    bool isFinished() const final { return mbDone; }

private:
    bool mbDone = false;
};

// An updater that calls the member function on its target in the next pass
// and is done; aimed at the target, so cancelUpdatersFor drops it with the
// target: new OnceUpdater<Screen, &Screen::reload>(screen).
template <class Target, auto Method>
class OnceUpdater final : public Updater {
public:
    explicit OnceUpdater(Target* target) : mpTarget(target) {}
    bool step() override
    {
        (mpTarget->*Method)();
        return true;
    }
    const void* target() const override { return mpTarget; }

private:
    Target* mpTarget;
};

// The usual task: a callable invoked with a null argument; it refers to its
// target object.
class CallableTask : public PostedTask {
public:
    explicit CallableTask(const Callable& callable) : mCallable(callable) {}
    void run() override { mCallable.invoke(nullptr); }
    bool refersTo(const Node* node) const override
    {
        return !mCallable.isEmpty() && mCallable.mpTarget == static_cast<const void*>(node);
    }
    const void* target() const override { return mCallable.isEmpty() ? nullptr : mCallable.mpTarget; }

private:
    Callable mCallable;
};

// Appends the task and answers it; when the scene graph is not running the
// task is deleted and null is answered. Null does nothing.
PostedTask* postTask(PostedTask* task);
// Deletes a pending task (the last one moves into its place); false when
// it is not pending. A task taken by the pass in progress counts as
// pending: it no longer runs, and when it is the one running it is deleted
// as soon as its run returns.
bool cancelTask(PostedTask* task);
// Cancels, as cancelTask does, every pending task or updater whose call is
// aimed at the object (PostedTask::target): those in the list, those taken
// by the pass in progress, and the running one (deleted when its run
// returns). Null does nothing.
void cancelUpdatersFor(const void* target);
// Runs up to five passes: each takes the whole list, runs the tasks in list
// order and deletes the finished ones. Tasks posted during a pass run in the
// next; those posted during the fifth wait for the next call. Unfinished
// tasks go back to the list once the passes are over, so an updater runs
// once per call.
void runPostedTasks();
// The updater list is the posted-task list: registering posts the updater
// (deleted at once when the list does not exist; null answered then), and
// unregistering cancels and deletes it as cancelTask does (false when it is
// not listed; during its own step it is deleted once the step returns).
Updater* registerUpdater(Updater* updater);
bool unregisterUpdater(Updater* updater);
// Creates and destroys the list with the scene graph; destroying deletes
// every pending task without running it.
void createPostedTaskList();
void destroyPostedTaskList();
uint32_t getPostedTaskCount();

} // namespace Kiv::Composite
