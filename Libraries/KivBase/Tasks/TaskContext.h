#pragma once
// What a running task's function sees of its task: its user value, its
// payload slots and the output it hands to its successors. Installed per
// thread for the duration of one task function.
#include <cstdint>

namespace Kiv::Base {

class Task;
class TaskPayload;

struct TaskContext {
    int32_t mUserValue;
    TaskPayload* mpSlots[3];
    TaskPayload* mpOutput;
    Task* mpTask;

    // The payload in slot 1 or 2 whose id matches, or null.
    TaskPayload* getInput(uint32_t id) const;
    // Sets the payload's id, makes it the output (dropping an earlier one)
    // and takes a reference.
    void setOutput(TaskPayload* payload, uint32_t id);
};

// The calling thread's context while it runs a task function, else null.
TaskContext* getTaskContext();
// Installs a context and answers the previous one (used by the task runner).
TaskContext* exchangeTaskContext(TaskContext* context);

} // namespace Kiv::Base
