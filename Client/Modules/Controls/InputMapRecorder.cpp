/*
 * Subscribes one delegate to each list that InputMap::listInfos reports and turns each raise into
 * a text line for a sink. The constructor and destructor walk the same table, and a delegate
 * carries its list's table index as context, so the single static callback can find the name and
 * payload kind again. The untyped arguments are then read by that kind. The delegates hold a bare
 * pointer to the recorder, so it has to outlive its subscriptions.
 */
#include "Client/Modules/Controls/InputMapRecorder.h"

#include <cinttypes>
#include <cstdio>

namespace Kiv::Solvane {

namespace {

// A null argument reads as zero. T must match what the raise passed, since the pointer carries no
// type to check against.
template <typename T>
T read(const void* value)
{
    return value ? *static_cast<const T*>(value) : T{};
}

// The argument is the address of the payload's pointer, not the pointer itself, so both levels
// have to be non-null for "set".
const char* pointerWord(const void* value) { return value && read<const void*>(value) ? "set" : "null"; }

} // namespace

InputMapRecorder::InputMapRecorder(InputMap& map, Sink sink, void* owner)
    : mMap(map), mpSink(sink), mpOwner(owner)
{
    uint32_t count = 0;
    const InputMap::ListInfo* infos = InputMap::listInfos(count);
    for (uint32_t i = 0; i < count; ++i)
        infos[i].mpList(mMap).add(delegateOf(i));
}

InputMapRecorder::~InputMapRecorder()
{
    // A map gone before its recorder took its lists with it.
    if (InputMap::instance() != &mMap)
        return;
    uint32_t count = 0;
    const InputMap::ListInfo* infos = InputMap::listInfos(count);
    // delegateOf(i) rebuilds the same object, context and function that the constructor added for
    // index i.
    for (uint32_t i = 0; i < count; ++i)
        infos[i].mpList(mMap).remove(delegateOf(i));
}

Kiv::Base::Delegate InputMapRecorder::delegateOf(uint32_t index)
{
    // The index travels as a pointer-sized number that is cast back in onRaise and not
    // dereferenced.
    return Kiv::Base::Delegate{this, reinterpret_cast<void*>(uintptr_t(index)), &onRaise};
}

std::string InputMapRecorder::line(const InputMap::ListInfo& info, const void* arg0, const void* arg1,
                                   const void* arg2, const void* arg3)
{
    // Stays empty for None, so such a line ends with the list's name.
    char payload[160] = "";
    using P = InputMap::Payload;
    switch (info.mPayload) {
    case P::None:
        break;
    case P::Byte:
        std::snprintf(payload, sizeof(payload), " %u", unsigned(read<uint8_t>(arg0)));
        break;
    case P::Int:
        std::snprintf(payload, sizeof(payload), " %d", int(read<int32_t>(arg0)));
        break;
    case P::Vector: {
        const float* vector = static_cast<const float*>(arg0);
        std::snprintf(payload, sizeof(payload), " %g %g", vector ? double(vector[0]) : 0.0,
                      vector ? double(vector[1]) : 0.0);
        break;
    }
    // Both direction floats sit behind arg1, which makes the magnitude arg2: slot 0, direction (1,
    // 0) and magnitude 0.5 give " 0 1 0 0.5".
    case P::Stick: {
        const float* direction = static_cast<const float*>(arg1);
        std::snprintf(payload, sizeof(payload), " %u %g %g %g", unsigned(read<uint8_t>(arg0)),
                      direction ? double(direction[0]) : 0.0, direction ? double(direction[1]) : 0.0,
                      double(read<float>(arg2)));
        break;
    }
    case P::Mouse:
        std::snprintf(payload, sizeof(payload), " %g %g %u %" PRIu64, double(read<float>(arg0)),
                      double(read<float>(arg1)), unsigned(read<uint8_t>(arg2)), read<uint64_t>(arg3));
        break;
    case P::Pointer:
        std::snprintf(payload, sizeof(payload), " %g %g %u %s", double(read<float>(arg0)), double(read<float>(arg1)),
                      unsigned(read<uint8_t>(arg2)), pointerWord(arg3));
        break;
    case P::Ability:
        std::snprintf(payload, sizeof(payload), " %d %s", int(read<int32_t>(arg0)), pointerWord(arg1));
        break;
    }
    return std::string("input ") + info.mpName + payload;
}

void InputMapRecorder::onRaise(const Kiv::Base::Delegate* self, const void* arg0, const void* arg1, const void* arg2,
                               const void* arg3)
{
    auto* recorder = static_cast<InputMapRecorder*>(self->mpObject);
    uint32_t count = 0;
    const InputMap::ListInfo* infos = InputMap::listInfos(count);
    const uint32_t index = uint32_t(reinterpret_cast<uintptr_t>(self->mpContext));
    if (index < count)
        recorder->mpSink(recorder->mpOwner, line(infos[index], arg0, arg1, arg2, arg3));
}

} // namespace Kiv::Solvane
