#pragma once
// The resource chain: three tasks that read a resource record (RSC0) through
// the task system and hand its decoded payload on.
//   read     reads the URL (its hashed path when asked) with openFile, readAll
//            and closeFile, and outputs {address, size} with payload id
//            TaskTag::RawFile; an empty or missing file cancels its
//            successors instead.
//   decode   after read: needs at least the 32-byte header and the stored
//            size after it, takes a decode slot, decodes the record into it
//            and outputs the decoded bytes {address, size} as a
//            Kiv::Rasterizer::ResourceBuffer with id kResourceBufferId. A
//            record that is too short or does not decode is given back at
//            once (file buffer and slot) and cancels its successors, as an
//            empty read does.
//   release  after decode (only when asked for): frees the output when the
//            slot owns it, gives the source back by its kind and the slot to
//            the table.
// No task has a queue, so each runs on the thread that submits it or that
// finishes the task it depends on. The caller adds its own tasks (a consumer
// after decode that the release also waits for) and submits the read task.
// Without a release task the slot and its buffers are never given back, so
// every chain that decodes should have one.
namespace Kiv::Base {
class Task;
}

namespace Kiv::DataMgr {

struct ResourceChain {
    Kiv::Base::Task* mpRead;
    Kiv::Base::Task* mpDecode;
    Kiv::Base::Task* mpRelease; // null without release
};

// All null, with an Error line, when the tasks cannot be had (no task system).
ResourceChain buildResourceChain(const char* url, bool withRelease, bool hashUrl);

// The chain steps, also used by the texture store's two-task chain.
namespace ChainSteps {
// Reads the chain's URL; outputs the bytes with the given id (user word 0 of
// the callable) and keeps them in the chain record.
void readFile(Kiv::Base::Task* task);
// Gives the file buffer kept in the chain record back.
void releaseFile(Kiv::Base::Task* task);
} // namespace ChainSteps

} // namespace Kiv::DataMgr
