// A music source as the content tool reads it: refused with a reason that
// names its place, or made into WAV parts that the sound layer's header
// reader takes, each as long as the source says.
#include "FuzzSupport.h"

#include "KivSound/SoundLayer.h"
#include "Tools/kivdata/MusicSource.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Samples the synthesiser would reckon: each part's, and each note's span
// for each of its pitches. Sources of long dense chords at high rates are
// only read, so that an input stays quick.
double workOf(const Kiv::Tools::MusicSource& source)
{
    double work = 0.0;
    for (const Kiv::Tools::MusicPartSource& part : source.mParts) {
        work += part.mSamples;
        for (const Kiv::Tools::MusicEvent& event : part.mEvents)
            work += double(part.mSamples) * double(event.mPitches.empty() ? 1 : event.mPitches.size());
    }
    return work;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    Kiv::Tools::MusicSource source;
    std::string error;
    if (!Kiv::Tools::readMusicSource(text, "fuzz", source, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    if (workOf(source) > 4e6)
        return 0;
    std::vector<Kiv::Tools::MusicFile> files;
    if (!Kiv::Tools::compileMusic(text, "Music/fuzz", files, error) || files.size() != source.mParts.size())
        std::abort(); // the same source compiles as it reads
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& bytes = files[i].mBytes;
        float seconds = -1.0f;
        if (files[i].mPath != "Music/" + source.mParts[i].mFile ||
            !Kiv::Sound::readWavLength(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), seconds) ||
            std::fabs(double(seconds) - double(source.mParts[i].mSamples) / source.mRate) > 1e-3)
            std::abort(); // whatever the tool writes, the sound layer must read at its length
    }
    return 0;
}
