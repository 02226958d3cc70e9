/*
 * Holds one process-wide engine pointer, null until set; replacing it deletes nothing.
 */
#include "KivComposite/Root/AudioEngine.h"

namespace Kiv::Composite {

namespace {

AudioEngine* gpAudioEngine = nullptr;

} // namespace

void setAudioEngine(AudioEngine* engine) { gpAudioEngine = engine; }
AudioEngine* getAudioEngine() { return gpAudioEngine; }

} // namespace Kiv::Composite
