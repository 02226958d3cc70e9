/*
 * Builds the task chain that reads a file, decodes it and, if asked, releases the result. The
 * tasks share one ChainRecord, while the file and the decoded bytes pass between them as task
 * outputs. Ownership moves along the chain: the read step gets the file buffer, the decode step
 * hands it to a decode slot, and the release step frees what the slot holds. A step that fails
 * gives back what it has and cancels its successors.
 */
#include "KivBase/DataMgr/ResourceChain.h"

#include "KivBase/DataMgr/ChainRecord.h"
#include "KivBase/DataMgr/FileRead.h"
#include "KivBase/DataMgr/TaskTag.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivVFS/FileSystem.h"

#include <cstring>

namespace Kiv::DataMgr {

using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;
using Kiv::Rasterizer::ResourceBuffer;

// The cast is unchecked, so use this only on tasks whose slot 0 holds a ChainRecord.
ChainRecord* ChainRecord::of(Task* task) { return static_cast<ChainRecord*>(task->payload(0)); }

namespace {

constexpr uint64_t kHeaderSize = sizeof(ResourceHeader);

// The decode step's failure: the file goes back, the successors are cancelled.
void abandonDecode(Task* task, const void* file)
{
    if (file)
        Kiv::VFS::freeBuffer(file);
    Task::cancelSuccessors(task);
}

void decodeRecord(Task* task)
{
    ChainRecord* chain = ChainRecord::of(task);
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    // Fetched under the id that readFile() used for its output; the two must agree or the decode
    // finds no input.
    auto* raw = context ? static_cast<ResourceBuffer*>(context->getInput(TaskTag::RawFile)) : nullptr;
    if (!chain || !raw || !raw->mpAddress) {
        abandonDecode(task, nullptr);
        return;
    }
    const uint64_t size = raw->mSize;
    ResourceHeader header;
    if (size < kHeaderSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: %s holds %llu bytes, less than a record header",
                chain->mUrl.c_str(), static_cast<unsigned long long>(size));
        abandonDecode(task, raw->mpAddress);
        return;
    }
    std::memcpy(&header, raw->mpAddress, kHeaderSize);
    // Subtracting cannot wrap after the check above, whereas adding the header size to storedSize
    // is avoided altogether. Bytes after the stored ones are accepted.
    if (size - kHeaderSize < header.storedSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: %s holds %llu bytes, less than its header and %u stored bytes",
                chain->mUrl.c_str(), static_cast<unsigned long long>(size), header.storedSize);
        abandonDecode(task, raw->mpAddress);
        return;
    }

    const DecodeSlots::Ticket ticket = DecodeSlots::take();
    // Up to here the file is still the task's own and abandonDecode() frees it. Once it is the
    // slot's source, releaseSlotSource() has to do that instead.
    if (!ticket.mpSlot) {
        abandonDecode(task, raw->mpAddress);
        return;
    }
    DecodeSlot& slot = *ticket.mpSlot;
    // Set after take(), which resets the header. The payload points into the source buffer just
    // past the header, so the source must outlive any use of the payload.
    slot.header = header;
    slot.source.address = const_cast<void*>(raw->mpAddress);
    slot.source.size = size;
    slot.payload.address = static_cast<uint8_t*>(slot.source.address) + kHeaderSize;
    slot.payload.size = header.storedSize;
    slot.sourceKind = kSourceFile;
    if (!decodeSlot(slot)) {
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: %s does not decode", chain->mUrl.c_str());
        // decodeSlot leaves the source (a file buffer or its heap copy) here.
        releaseSlotSource(slot);
        DecodeSlots::give(ticket);
        Task::cancelSuccessors(task);
        return;
    }
    // Stored only after a successful decode, so the release step never sees a ticket that was
    // already given back.
    chain->mSlot = ticket;
    // The buffer refers to the slot's output, so a consumer must finish before the release step
    // runs.
    context->setOutput(new ResourceBuffer(slot.output.address, slot.output.size), Kiv::Rasterizer::kResourceBufferId);
}

void releaseRecord(Task* task)
{
    ChainRecord* chain = ChainRecord::of(task);
    if (!chain || !chain->mSlot.mpSlot)
        return;
    DecodeSlot& slot = *chain->mSlot.mpSlot;
    // Only an output that the slot owns is an allocation to free here.
    if (slot.outputOwned && slot.output.address)
        Kiv::Base::memFreeArray(slot.output.address);
    // The slot is emptied before give(), because afterwards another thread may take it at once.
    slot.output.address = nullptr;
    slot.output.size = 0;
    slot.outputOwned = false;
    releaseSlotSource(slot);
    DecodeSlots::give(chain->mSlot);
    // With the ticket emptied, a second run returns at the first check and cannot give the slot
    // back twice.
    chain->mSlot = DecodeSlots::Ticket{nullptr, DecodeSlots::kNone};
}

void setUp(Task* task, ChainRecord* chain, Kiv::Base::TaskFunction function, uintptr_t user0, uint32_t tag)
{
    TaskHandle handle(task);
    // The first user value reaches readFile() as its output id; the other steps here pass 0 and do
    // not read it.
    handle.setCallable(TaskCallable{user0, 0, function});
    handle.setTag(tag);
    handle.setPayload(chain);
}

} // namespace

namespace ChainSteps {

void readFile(Task* task)
{
    ChainRecord* chain = ChainRecord::of(task);
    const FileBytes file = !chain                ? FileBytes{nullptr, 0}
                           : chain->mbHashUrl    ? readWholeHashedFile(chain->mUrl.c_str())
                                                 : readWholeFile(chain->mUrl.c_str());
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    // The file may have been read even though there is no context to publish it in, so the buffer
    // is freed before the chain is cancelled.
    if (!file.mpAddress || !context) {
        if (file.mpAddress)
            Kiv::VFS::freeBuffer(file.mpAddress);
        Task::cancelSuccessors(task);
        return;
    }
    // The record and the output now name the same buffer, and only one path may free it. In a
    // chain with decodeRecord() the slot does so; releaseFile() is for chains that keep the file
    // itself.
    chain->mpFile = file.mpAddress;
    context->setOutput(new ResourceBuffer(file.mpAddress, file.mSize), static_cast<uint32_t>(task->callable().mUser0));
}

void releaseFile(Task* task)
{
    ChainRecord* chain = ChainRecord::of(task);
    if (!chain || !chain->mpFile)
        return;
    Kiv::VFS::freeBuffer(chain->mpFile);
    // Cleared so that a repeated call does not free the buffer again.
    chain->mpFile = nullptr;
}

} // namespace ChainSteps

ResourceChain buildResourceChain(const char* url, bool withRelease, bool hashUrl)
{
    Task* read = Task::allocate();
    // Each task is requested only if the one before it was obtained, so a failure leaves just the
    // earlier ones to hand back.
    Task* decode = read ? Task::allocate() : nullptr;
    Task* release = decode && withRelease ? Task::allocate() : nullptr;
    if (!decode || (withRelease && !release)) {
        // Tasks without a function run empty and go back.
        Task::submit(read);
        Task::submit(decode);
        KIV_LOG(Kiv::Base::kLogError, "DataMgr: no tasks to load %s", url ? url : "");
        return ResourceChain{nullptr, nullptr, nullptr};
    }

    auto* chain = new ChainRecord(url, hashUrl);
    chain->addRef(); // held while the tasks are set up
    setUp(read, chain, ChainSteps::readFile, TaskTag::RawFile, TaskTag::ReadResource);
    setUp(decode, chain, decodeRecord, 0, TaskTag::DecodeResource);
    // The decode step needs the read step's output, so it must not start earlier; the release step
    // waits for the decode in the same way.
    TaskHandle(decode).dependOn(read);
    if (release) {
        setUp(release, chain, releaseRecord, 0, TaskTag::ReleaseResource);
        TaskHandle(release).dependOn(decode);
    }
    // From here the payload slots of the tasks keep the record alive.
    chain->release();
    return ResourceChain{TaskHandle(read).build(), TaskHandle(decode).build(),
                         release ? TaskHandle(release).build() : nullptr};
}

} // namespace Kiv::DataMgr
