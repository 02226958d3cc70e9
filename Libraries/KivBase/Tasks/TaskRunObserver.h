#pragma once
// A hook told about every task function just before it runs, on the thread
// that runs it: for tests that trace where the steps of a task graph run.
// At most one observer; none is set in the shipped program.
namespace Kiv::Base {

class Task;

class TaskRunObserver {
public:
    virtual ~TaskRunObserver() = default;
    virtual void onTaskRun(const Task& task) = 0;
};

// Null removes the observer. The caller keeps it alive while it is set.
void setTaskRunObserver(TaskRunObserver* observer);

} // namespace Kiv::Base
