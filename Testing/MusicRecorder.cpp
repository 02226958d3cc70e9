/*
 * Ties a bus subscription to the recorder's lifetime: the bus hands the object back to a static
 * callback, which appends one entry an event.
 */
#include "Testing/MusicRecorder.h"

#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"

namespace Kiv::Testing {

namespace {

constexpr uint32_t kOnControlMusic = Kiv::Base::hashFnv1a("gameEvent_onControlMusic");

} // namespace

MusicRecorder::MusicRecorder() { Kiv::Base::gGameEventBus.subscribe(this, kOnControlMusic, &onControlMusic); }

MusicRecorder::~MusicRecorder() { Kiv::Base::gGameEventBus.unsubscribe(this, kOnControlMusic); }

void MusicRecorder::onControlMusic(void* self, uint8_t command, float parameterA, float parameterB, const char* name,
                                   int8_t parameter)
{
    auto* recorder = static_cast<MusicRecorder*>(self);
    // The name is copied to outlast the event, with null checked first because std::string can't
    // be built from it.
    recorder->mCommands.push_back({command, parameterA, parameterB, name ? std::string(name) : std::string(), parameter,
                                   recorder->mReader ? recorder->mReader() : std::string()});
}

} // namespace Kiv::Testing
