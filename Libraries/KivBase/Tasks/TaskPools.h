#pragma once
// The task system's pools as the task code uses them. All are thread-safe.
namespace Kiv::Base {

class Semaphore;
class Task;
struct TaskLink;

// Null when there is no task system.
Task* takeTaskRecord();
void giveTaskRecord(Task* task);
TaskLink* takeTaskLink();
void giveTaskLink(TaskLink* link);
// A semaphore with no count left over from an earlier user; null on failure.
Semaphore* acquireTaskSemaphore();
void returnTaskSemaphore(Semaphore* semaphore);

} // namespace Kiv::Base
