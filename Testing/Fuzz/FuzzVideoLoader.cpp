// Video files: the input is served as a file under "build://Videos/" to the
// video player's platform object, which opens it through its resource
// loader delegate and the media stand-in, asks for its size and plays a few
// steps of a fake clock (the decodes run on the calling thread: no main
// queue is installed).
#include "FuzzSupport.h"
#include "VideoPlayerRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Fuzz::initVideoPlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::Fuzz::playVideo(data, size);
    return 0;
}
