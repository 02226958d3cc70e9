/*
 * Loads sounds and mixes a tree of channel and group nodes into stereo blocks. runLoad fills a
 * LoadJob, and Loader runs queued work in order on its own thread. Nodes are addressed by index
 * inside and by tagged handles outside. mixBlock walks the tree from the master group, passing
 * gain and time window down, and adds each channel into mOut. Channels that end are only queued by
 * stopNode; runEndCallbacks later calls their callbacks and frees the nodes.
 */
#include "Platform/FMOD/Mixer.h"

#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMemory.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Platform::FMOD::Detail {

namespace {

SystemImpl* sLive = nullptr;

// Groups at this depth or deeper are not mixed. A channel can still sit at depth 48 under a group
// at 47, so the gain rows must reach index 48.
constexpr int32_t kMaxDepth = 48;

// A gain for one block: a single value, or one value per frame. The row is borrowed from mGainRows
// and is overwritten by the next node mixed at the same depth.
struct Gain {
    bool constant = true;
    float value = 1.0f;
    const float* row = nullptr;
    float at(uint32_t k) const { return constant ? value : row[k]; }
};

FMOD_VECTOR cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The output frames a sound decoded whole may take: the fixed limit, and the
// room the pool has left.
uint64_t decodeLimit()
{
    uint64_t limit = kMaxDecodedFrames;
    if (Memory::length() > 0) {
        // Bytes may already exceed a length set later; without the clamp a negative room would
        // turn into a huge unsigned limit. A frame is two floats, so 80000 bytes of room allow
        // 10000 frames.
        const int64_t room = std::max<int64_t>(0, Memory::length() - Memory::current());
        limit = std::min<uint64_t>(limit, uint64_t(room) / (sizeof(float) * 2));
    }
    return limit;
}

} // namespace

SystemImpl* liveSystem()
{
    return sLive;
}

// Opens or decodes the job's sound in one of three ways: a stream, compressed bytes held in
// memory, or fully decoded samples. The work uses locals and the job's mutex is taken only to
// publish the outcome, so a thread polling the job is not held up by file reading.
void runLoad(LoadJob& job)
{
    auto data = std::make_shared<SoundData>();
    FMOD_RESULT result = FMOD_OK;
    int64_t memory = 0;
    std::unique_ptr<SoundDecoder> stream;
    if (job.mode & FMOD_CREATESTREAM) {
        std::unique_ptr<ByteSource> source = fileSource(job.files, job.name);
        // Noted before the source is moved away, so that a missing file and an unreadable format
        // give different codes.
        const bool opened = source != nullptr;
        std::unique_ptr<SoundDecoder> decoder = opened ? SoundDecoder::open(std::move(source)) : nullptr;
        if (!opened) {
            result = FMOD_ERR_FILE_NOTFOUND;
        } else if (!decoder) {
            result = FMOD_ERR_FORMAT;
        } else {
            data->rate = decoder->sourceRate();
            data->sourceFrames = decoder->sourceFrames();
            // A blocking open is played at once as a rule: its first play
            // takes this decoder rather than open the file again. A
            // non-blocking one, made ahead of its plays, keeps no file open.
            if (!(job.mode & FMOD_NONBLOCKING))
                stream = std::move(decoder);
        }
    } else if (job.mode & FMOD_CREATECOMPRESSEDSAMPLE) {
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        if (!readWholeFile(job.files, job.name, *bytes)) {
            result = FMOD_ERR_FILE_NOTFOUND;
        } else if (!Memory::take(int64_t(bytes->size()))) {
            result = FMOD_ERR_MEMORY;
        } else {
            // Set only after take succeeds, so the failure path below gives back exactly what was
            // counted, or 0.
            memory = int64_t(bytes->size());
            std::unique_ptr<SoundDecoder> decoder = SoundDecoder::open(memorySource(bytes));
            if (!decoder) {
                result = FMOD_ERR_FORMAT;
            } else {
                data->rate = decoder->sourceRate();
                data->sourceFrames = decoder->sourceFrames();
                data->fileBytes = bytes;
            }
        }
    } else {
        std::unique_ptr<ByteSource> source = fileSource(job.files, job.name);
        if (!source) {
            // The rate separates the two failures: if one was stored before decoding failed, the
            // format was readable and the length was the problem.
            result = FMOD_ERR_FILE_NOTFOUND;
        } else if (!decodeAll(std::move(source), data->pcm, &data->rate, &data->sourceFrames, decodeLimit())) {
            // Past the limit or the pool's room: too long to hold decoded.
            result = data->rate > 0 ? FMOD_ERR_MEMORY : FMOD_ERR_FORMAT;
        } else {
            const int64_t bytes = int64_t(data->pcm.size() * sizeof(float));
            // decodeLimit only looked at the room without reserving it, so this can still fail
            // when other bytes were taken during the decode.
            if (!Memory::take(bytes)) {
                result = FMOD_ERR_MEMORY;
                data->pcm.clear();
                data->pcm.shrink_to_fit();
            } else {
                memory = bytes;
            }
        }
    }
    if (result != FMOD_OK) {
        Memory::give(memory);
        memory = 0;
        data.reset();
        stream.reset();
    }
    // All results are stored under the same lock as mbFinished, so whoever sees the flag set under
    // the lock also sees the complete result.
    std::lock_guard<std::mutex> lock(job.mutex);
    job.stream = std::move(stream);
    job.result = result;
    job.data = std::move(data);
    job.memoryBytes = memory;
    job.mbFinished = true;
    job.done.notify_all();
}

// The thread starts at once, so the members that run uses must be declared before mThread.
Loader::Loader() : mThread([this] { run(); }) {}

// Waits for all queued work, not just the current item, because run returns only when the queue is
// empty.
Loader::~Loader()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mbStop = true;
    }
    mWake.notify_all();
    mThread.join();
}

void Loader::submit(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(std::move(work));
    }
    mWake.notify_all();
}

void Loader::run()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mbStop || !mQueue.empty(); });
            // Reached with an empty queue only when stopping; a stop with work left carries on
            // until the queue is drained.
            if (mQueue.empty())
                return;
            work = std::move(mQueue.front());
            mQueue.pop_front();
        }
        // Called without the lock, so submit does not wait for a long load and the work may itself
        // submit more.
        work();
    }
}

SystemImpl::SystemImpl()
{
    sLive = this;
    mListener.forward = {0.0f, 0.0f, 1.0f};
    mListener.up = {0.0f, 1.0f, 0.0f};
    mGainRows.resize(kMaxDepth + 2);
    // The master has no parent and takes nothing from the memory budget.
    mMaster = newNode(true, -1);
}

SystemImpl::~SystemImpl()
{
    if (sLive == this)
        sLive = nullptr;
}

// Unlike indexOf, refuses a channel that has ended but is still waiting for its callback.
Node* SystemImpl::resolve(const ChannelControl* control)
{
    const int32_t index = indexOf(control);
    if (index < 0 || mNodes[size_t(index)].state != NodeState::Live)
        return nullptr;
    return &mNodes[size_t(index)];
}

// Handles are packed numbers, never to be dereferenced: bit 0 is set, the next 20 bits hold index
// + 1, and the generation sits above them. Index 4 with generation 3 gives 0x60000B. A null handle
// fails on bit 0, and a handle to a freed node fails on the generation.
int32_t SystemImpl::indexOf(const ChannelControl* control)
{
    const auto value = reinterpret_cast<uintptr_t>(control);
    if ((value & 1) == 0)
        return -1;
    const int64_t index = int64_t((value >> 1) & 0xFFFFF) - 1;
    const uint32_t generation = uint32_t(value >> 21);
    if (index < 0 || index >= int64_t(mNodes.size()))
        return -1;
    const Node& node = mNodes[size_t(index)];
    if (node.state == NodeState::Free || (node.generation & 0x7FFFFFFF) != generation)
        return -1;
    return int32_t(index);
}

ChannelControl* SystemImpl::handleOf(int32_t index) const
{
    // Cut to 31 bits here and in indexOf alike, or the two would stop agreeing once the counter
    // passed that range. The packed value needs up to 52 bits, so pointers must be 64 bits wide.
    const uint64_t generation = mNodes[size_t(index)].generation & 0x7FFFFFFF;
    const uint64_t value = (generation << 21) | (uint64_t(index + 1) << 1) | 1;
    return reinterpret_cast<ChannelControl*>(uintptr_t(value));
}

int32_t SystemImpl::newNode(bool group, int32_t parent)
{
    int32_t index;
    if (!mFreeNodes.empty()) {
        index = mFreeNodes.back();
        mFreeNodes.pop_back();
    } else {
        // Keeps index + 1 within the 20 bits a handle has for it.
        if (mNodes.size() >= 0xFFFFF)
            return -1;
        mNodes.emplace_back();
        index = int32_t(mNodes.size() - 1);
    }
    Node& node = mNodes[size_t(index)];
    node.state = NodeState::Live;
    node.mbGroup = group;
    if (parent >= 0)
        attach(index, parent);
    return index;
}

ChannelGroup* SystemImpl::createGroup(ChannelGroup* parent)
{
    int32_t parentIndex = parent ? indexOf(parent) : mMaster;
    // A stale handle, or one that names a channel, puts the group under the master instead of
    // failing.
    if (parentIndex < 0 || !mNodes[size_t(parentIndex)].mbGroup)
        parentIndex = mMaster;
    if (!Memory::take(Memory::kGroupObjectBytes))
        return nullptr;
    const int32_t index = newNode(true, parentIndex);
    if (index < 0) {
        Memory::give(Memory::kGroupObjectBytes);
        return nullptr;
    }
    // Stored on the node so that freeNode returns the same amount to the budget.
    mNodes[size_t(index)].memoryBytes = Memory::kGroupObjectBytes;
    return static_cast<ChannelGroup*>(handleOf(index));
}

void SystemImpl::attach(int32_t index, int32_t parent)
{
    // Leaves the old parent first, so a node is in one child list at a time.
    detach(index);
    mNodes[size_t(index)].parent = parent;
    mNodes[size_t(parent)].children.push_back(index);
}

void SystemImpl::detach(int32_t index)
{
    Node& node = mNodes[size_t(index)];
    if (node.parent >= 0) {
        auto& siblings = mNodes[size_t(node.parent)].children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), index), siblings.end());
    }
    node.parent = -1;
}

// Stops a channel, or all channels below a group; the groups themselves stay live. An ended
// channel leaves the tree and drops its sound at once but keeps its slot and handle for the
// callback. The state test makes a second stop do nothing, so an index is queued, and later freed,
// once.
void SystemImpl::stopNode(int32_t index)
{
    Node& node = mNodes[size_t(index)];
    if (node.state != NodeState::Live)
        return;
    if (node.mbGroup) {
        // A copy, because each channel that stops removes itself from the list being walked.
        const std::vector<int32_t> children = node.children;
        for (int32_t child : children)
            stopNode(child);
        return;
    }
    detach(index);
    node.state = NodeState::Ended;
    node.decoder.reset();
    node.data.reset();
    mEnded.push_back(index);
}

void SystemImpl::freeNode(int32_t index)
{
    Node& node = mNodes[size_t(index)];
    detach(index);
    Memory::give(node.memoryBytes);
    // The generation outlives the reset and goes up by one, which turns away old handles once the
    // slot is reused.
    const uint32_t generation = node.generation + 1;
    node = Node();
    node.generation = generation;
    mFreeNodes.push_back(index);
}

// Calls the end callbacks and frees the nodes, repeating until no more have ended. The queue is
// swapped out first because a callback may stop further channels, which then go into the next
// round. A node is freed after its callback, so nodes created inside the callback cannot take over
// its slot.
void SystemImpl::runEndCallbacks()
{
    while (!mEnded.empty()) {
        std::vector<int32_t> ended;
        ended.swap(mEnded);
        for (int32_t index : ended) {
            Node& node = mNodes[size_t(index)];
            if (node.callback) {
                node.callback(handleOf(index), FMOD_CHANNELCONTROL_CHANNEL, FMOD_CHANNELCONTROL_CALLBACK_END, nullptr,
                    nullptr);
            }
            freeNode(index);
        }
    }
}

// Linear between fade points, which must be sorted by clock, and flat outside them. With volume 0
// at clock 1000 and 1 at 1480, clock 1120 gives 120 / 480 = 0.25.
float SystemImpl::fadeAt(const Node& node, uint64_t clock) const
{
    const auto& f = node.fades;
    if (f.empty())
        return 1.0f;
    if (clock <= f.front().clock)
        return f.front().volume;
    if (clock >= f.back().clock)
        return f.back().volume;
    // Finds the first point strictly after the clock, so a.clock <= clock < b.clock and the
    // division is never by zero, even when two points share a clock.
    auto next = std::upper_bound(f.begin(), f.end(), clock, [](uint64_t c, const FadePoint& p) { return c < p.clock; });
    const FadePoint& b = *next;
    const FadePoint& a = *(next - 1);
    const double t = double(clock - a.clock) / double(b.clock - a.clock);
    return float(double(a.volume) + (double(b.volume) - double(a.volume)) * t);
}

namespace {

// The node's own gain over the block: volume (with its ramp) x fade x mute.
Gain ownGain(SystemImpl& system, Node& node, uint32_t frames, float* row)
{
    const uint64_t c0 = system.mClock;
    const bool rampConstant = node.rampDone >= kVolumeRampFrames;
    // True when the whole block lies before the first fade point or after the last, where fadeAt
    // returns one value throughout.
    bool fadeConstant = node.fades.empty() || c0 + frames <= node.fades.front().clock
        || c0 >= node.fades.back().clock;
    // The ramp keeps moving while muted, so unmuting does not resume an old volume change halfway.
    if (node.mbMute) {
        if (!rampConstant)
            node.rampDone = std::min<uint32_t>(kVolumeRampFrames, node.rampDone + frames);
        return {true, 0.0f, nullptr};
    }
    if (rampConstant && fadeConstant)
        return {true, node.volume * system.fadeAt(node, c0), nullptr};
    // Moves the ramp on by one step per frame, so this must run once per node and block. The count
    // goes up before use, so the last step lands exactly on the new volume; halfway from 0.2 to
    // 1.0 gives 0.6.
    for (uint32_t k = 0; k < frames; ++k) {
        float volume = node.volume;
        if (node.rampDone < kVolumeRampFrames) {
            ++node.rampDone;
            volume = node.rampFrom + (node.volume - node.rampFrom) * (float(node.rampDone) / float(kVolumeRampFrames));
        }
        row[k] = volume * (fadeConstant ? system.fadeAt(node, c0) : system.fadeAt(node, c0 + k));
    }
    return {false, 0.0f, row};
}

// row may be the very row own points to: each frame is read before it is overwritten. The parent's
// row belongs to the depth above and stays intact for its other children.
Gain combine(const Gain& parent, const Gain& own, uint32_t frames, float* row)
{
    if (parent.constant && own.constant)
        return {true, parent.value * own.value, nullptr};
    for (uint32_t k = 0; k < frames; ++k)
        row[k] = parent.at(k) * own.at(k);
    return {false, 0.0f, row};
}

// Narrows [lo, hi) to the node's delay window; true when the window ends in
// this block with the stop flag.
bool gate(const Node& node, uint64_t c0, uint32_t frames, uint32_t& lo, uint32_t& hi)
{
    // With the block at clock 1000 and 512 frames long, a start at 1100 moves lo to 100, and a
    // start beyond the block moves lo to 512, leaving nothing to play.
    if (node.delayStart > c0)
        lo = uint32_t(std::max<uint64_t>(lo, std::min<uint64_t>(frames, node.delayStart - c0)));
    bool ends = false;
    // 0 means no end. In the same block an end at 1300 cuts hi to 300, and an end already passed
    // gives 0, so the node still reports its stop.
    if (node.delayEnd != 0) {
        const uint64_t end = node.delayEnd > c0 ? node.delayEnd - c0 : 0;
        if (end <= frames) {
            hi = uint32_t(std::min<uint64_t>(hi, end));
            ends = node.mbDelayStop;
        }
    }
    // Keeps hi - lo from wrapping around, as both are unsigned.
    if (hi < lo)
        hi = lo;
    return ends;
}

// What one walk of the tree shares. stopAfter may name a channel twice, once for its delay and
// once for its sound's end; stopNode ignores the second.
struct MixContext {
    SystemImpl& system;
    uint32_t frames;
    std::vector<int32_t> stopAfter;
};

// Adds the channel's frames in [lo, hi) to the mix, with lo and hi already narrowed by the groups
// above. A paused channel, or one whose window is empty, keeps its place in the sound.
void mixChannel(MixContext& mix, int32_t index, const Gain& parent, uint32_t lo, uint32_t hi, int32_t depth)
{
    SystemImpl& system = mix.system;
    Node& node = system.mNodes[size_t(index)];
    if (node.state != NodeState::Live || node.mbPaused)
        return;
    const uint32_t frames = mix.frames;
    const uint64_t c0 = system.mClock;
    if (gate(node, c0, frames, lo, hi))
        mix.stopAfter.push_back(index);
    if (lo >= hi)
        return;
    float* row = system.mGainRows[size_t(depth)].data();
    const Gain own = ownGain(system, node, frames, row);
    const Gain gain = combine(parent, own, frames, row);
    float left = 1.0f;
    float right = 1.0f;
    if (node.mb3D) {
        const FMOD_3D_ATTRIBUTES& l = system.mListener;
        const FMOD_VECTOR d{node.position.x - l.position.x, node.position.y - l.position.y,
            node.position.z - l.position.z};
        const float distance = std::sqrt(dot(d, d));
        // Falls in a straight line: with distances 1 and 11, a source at 6 gets 0.5. The division
        // is reached only when minDistance < distance < maxDistance, so it cannot be by zero.
        float roll;
        if (distance <= node.minDistance)
            roll = 1.0f;
        else if (distance >= node.maxDistance)
            roll = 0.0f;
        else
            roll = (node.maxDistance - distance) / (node.maxDistance - node.minDistance);
        // Swapping the operands flips the side for the other handedness. With the default
        // listener, up x forward is (1, 0, 0), so positive x is to the right.
        FMOD_VECTOR side = system.mbRightHanded ? cross(l.forward, l.up) : cross(l.up, l.forward);
        const float sideLength = std::sqrt(dot(side, side));
        float pan = 0.0f;
        // A source at the listener's position, or a listener whose forward and up are parallel,
        // has no direction and stays in the centre.
        if (distance > 0.0f && sideLength > 0.0f)
            pan = std::clamp(dot(d, side) / (distance * sideLength), -1.0f, 1.0f);
        // Maps pan -1..1 to 0..pi/2, so the squares of both sides add up to roll squared. The
        // centre gives about 0.707 on each side, and fully right gives 0 and 1.
        const double angle = (double(pan) + 1.0) * 0.25 * 3.14159265358979323846;
        left = roll * float(std::cos(angle));
        right = roll * float(std::sin(angle));
    }
    const uint32_t want = hi - lo;
    // A silent channel skips decoding and mixing but still moves through its sound, so it is at
    // the right place when it becomes audible again. A gain that changes within the block does not
    // count as silent.
    bool silent = gain.constant && (gain.value == 0.0f || (left == 0.0f && right == 0.0f));
    float* read = system.mRead.data();
    uint32_t got = 0;
    bool ended = false;
    int emptyPasses = 0;
    // Goes round once per stretch of sound, so a loop point can fall inside a block: at frame 80
    // of 100 with 50 wanted, it takes 20, wraps, and takes 30 more.
    while (got < want) {
        uint32_t n = 0;
        bool atEnd = true;
        if (node.data && !node.data->pcm.empty()) {
            const uint64_t total = node.data->pcm.size() / 2;
            // The inner min stops the subtraction from wrapping when the position is already past
            // the end.
            n = uint32_t(std::min<uint64_t>(want - got, total - std::min(total, node.pcmPosition)));
            if (!silent && n > 0)
                std::copy_n(node.data->pcm.data() + node.pcmPosition * 2, size_t(n) * 2, read + size_t(got) * 2);
            node.pcmPosition += n;
            atEnd = node.pcmPosition >= total;
        } else if (node.decoder) {
            n = silent ? node.decoder->skip(want - got) : node.decoder->read(read + size_t(got) * 2, want - got);
            atEnd = n < want - got || node.decoder->atEnd();
        }
        got += n;
        if (!atEnd)
            continue;
        // A loop of nothing ends rather than spins.
        emptyPasses = n == 0 ? emptyPasses + 1 : 0;
        // One empty pass is allowed, since a sound already standing at its end gives nothing until
        // it is rewound. A node with neither samples nor decoder ends here too.
        if (!node.mbLoop || emptyPasses > 1) {
            ended = true;
            break;
        }
        if (node.decoder) {
            if (!node.decoder->rewind()) {
                ended = true;
                break;
            }
        } else {
            node.pcmPosition = 0;
        }
    }
    node.mbVirtual = silent;
    // Counts silent frames as well, so it follows the sound's progress and not what was heard.
    node.played += got;
    if (got > 0)
        node.mbMixed = true;
    if (!silent) {
        float* out = system.mOut.data() + size_t(lo) * 2;
        if (gain.constant) {
            const float gl = gain.value * left;
            const float gr = gain.value * right;
            for (uint32_t k = 0; k < got; ++k) {
                out[k * 2] += read[k * 2] * gl;
                out[k * 2 + 1] += read[k * 2 + 1] * gr;
            }
        } else {
            for (uint32_t k = 0; k < got; ++k) {
                // The gain row covers the whole block while read starts at the window, hence the
                // lo offset on one and not the other.
                const float g = gain.row[lo + k];
                out[k * 2] += read[k * 2] * g * left;
                out[k * 2 + 1] += read[k * 2 + 1] * g * right;
            }
        }
    }
    if (ended)
        mix.stopAfter.push_back(index);
}

// Mixes everything below one group, handing down the combined gain and narrowed window. A gain of
// zero does not cut the walk short, because the channels below must still move on; a paused group
// does, and holds its whole subtree in place.
void mixGroup(MixContext& mix, int32_t index, const Gain& parent, uint32_t lo, uint32_t hi, int32_t depth)
{
    SystemImpl& system = mix.system;
    Node& node = system.mNodes[size_t(index)];
    if (node.state != NodeState::Live || node.mbPaused || depth >= kMaxDepth)
        return;
    const uint32_t frames = mix.frames;
    if (gate(node, system.mClock, frames, lo, hi))
        mix.stopAfter.push_back(index);
    float* row = system.mGainRows[size_t(depth)].data();
    const Gain own = ownGain(system, node, frames, row);
    const Gain gain = combine(parent, own, frames, row);
    // Children may end (and leave the list) only after the block.
    const std::vector<int32_t>& children = node.children;
    for (size_t i = 0; i < children.size(); ++i) {
        const int32_t child = children[i];
        if (system.mNodes[size_t(child)].mbGroup)
            mixGroup(mix, child, gain, lo, hi, depth + 1);
        else
            mixChannel(mix, child, gain, lo, hi, depth + 1);
    }
}

} // namespace

// Produces one block and sends it to the sink. Buffers are sized before the walk because gains
// keep raw pointers into the rows.
void SystemImpl::mixBlock(uint32_t frames)
{
    mOut.assign(size_t(frames) * 2, 0.0f);
    if (mRead.size() < size_t(frames) * 2)
        mRead.resize(size_t(frames) * 2);
    for (auto& row : mGainRows) {
        if (row.size() < frames)
            row.resize(frames);
    }
    {
        // mExternal holds interleaved floats that are copied in before any channel is added, so
        // the master's gain does not affect them. A 512-frame block takes up to 1024 values; the
        // rest wait for the next block.
        std::lock_guard<std::mutex> lock(mExternalMutex);
        const size_t external = std::min(mExternal.size(), size_t(frames) * 2);
        for (size_t i = 0; i < external; ++i)
            mOut[i] = mExternal[i];
        mExternal.erase(mExternal.begin(), mExternal.begin() + std::ptrdiff_t(external));
    }
    MixContext mix{*this, frames, {}};
    mixGroup(mix, mMaster, Gain{}, 0, frames, 0);
    // Moves on only after the walk, so all nodes work out their delays and fades from the same
    // starting clock.
    mClock += frames;
    // Clips the finished sum, external samples included, and not the single channels.
    AudioOutput::clipToFullScale(mOut.data(), mOut.size());
    if (mpSink)
        mpSink->write(mOut.data(), frames);
    // Stopping detaches channels from their groups, which would disturb the child lists if done
    // during the walk.
    for (int32_t index : mix.stopAfter)
        stopNode(index);
}

} // namespace Kiv::Platform::FMOD::Detail
