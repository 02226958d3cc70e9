// A compiled page with a video, a view node and a waiting symbol, driven by
// name over 60 frames of the UI bench's fake clock at 30 frames a second:
// the video plays from markup, is paused, played, and rewound after it
// ends; the view node's mClip is bound and switched; the symbol is started
// and stopped through its binding. Each frame prints the video's decoded
// frame count and finished state, the view node's own pass and the dots'
// alphas. The clip's sound goes to a recording sink and is written as a
// WAV; what played before the rewind is compared sample for sample with the
// same track decoded directly by libavcodec.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Video/VideoPlayback.h"
#include "KivGameEntry/Platforms/Linux/MainThreadQueue.h"
#include "KivUI/Controls/VideoPlaybackNode.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Platform/AVFoundation/AVPlayer.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RecordingAudioSink.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"
#include "Testing/VideoWriter.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

constexpr const char* kClip = "build://Videos/Intro.mp4";
constexpr const char* kPage = "build://UI/Video.xaml";
const char* const kPageText =
    "<ContentPage><BoxLayout>"
    "<VideoPlaybackNode Name=\"Intro\" Width=\"160\" Height=\"90\" Source=\"build://Videos/Intro.mp4\" "
    "Playing=\"true\" ResizeMode=\"CONTAIN\"/>"
    "<ViewNode Name=\"Clip\" Width=\"40\" Height=\"40\" Clip=\"{Binding Path=Clipped}\"/>"
    "<WaitingSymbol Name=\"Busy\" Started=\"{Binding Path=Busy}\"/>"
    "</BoxLayout></ContentPage>";

double gClock = 0.0;
double clock() { return gClock; }

template <class Node>
Node* named(const Kiv::UI::ViewController& view, const char* name)
{
    const Kiv::UI::NamedItem* item = view.findNamedItem(Kiv::Base::hashFnv1a(name));
    return item && item->mpItem ? dynamic_cast<Node*>(item->mpItem->getNode()) : nullptr;
}

void act(Kiv::UI::ViewController& view, const char* action)
{
    const Kiv::UI::NamedItem* item = view.findNamedItem(Kiv::Base::hashFnv1a("Intro"));
    const uint32_t key = Kiv::Base::hashFnv1a(action);
    const Kiv::Base::String none;
    if (item && item->mpElement)
        item->mpElement->invokeSetter(&view, item->mpItem, &key, &none, nullptr);
}

void push(Kiv::UI::ViewController& view, const char* name, bool on)
{
    view.setValue(name, &on, Kiv::RTTI::typeOf<bool>());
}

// The recorded sound against the track decoded directly: the first
// playback (everything before the rewind) sample for sample, and the length
// of what the second played.
void compareSound(ScenarioTrace& trace, const RecordingAudioSink& sink, const std::vector<float>& track,
                  size_t beforeRewind, const std::string& wavPath)
{
    const std::vector<float>& recorded = sink.samples();
    trace.line("sound: %llu frames at %u Hz recorded, WAV %s; the track decoded directly: %zu frames",
               (unsigned long long)sink.frameCount(), unsigned(sink.sampleRate()),
               sink.writeWav(wavPath) ? "written" : "NOT written", track.size() / 2);
    const bool first = !track.empty() && beforeRewind == track.size() &&
                       std::equal(track.begin(), track.end(), recorded.begin());
    trace.line("sound before the rewind: %zu frames, %s", beforeRewind / 2,
               first ? "the whole track, sample for sample" : "NOT the track");
    trace.line("sound after the rewind: %zu frames", (recorded.size() - beforeRewind) / 2);
}

} // namespace

void runMarkupVideo(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    std::string page, error;
    if (!compileUiml(kPageText, page, error)) {
        trace.line("page not compiled: %s", error.c_str());
        return;
    }
    TempDir dir;
    VideoSpec spec;
    spec.mWidth = 64;
    spec.mHeight = 36;
    spec.mFrames = 20;
    const std::string clip = writeTestVideo(spec, dir.file("intro.mp4"));
    std::ofstream(dir.file("direct.mp4"), std::ios::binary).write(clip.data(), std::streamsize(clip.size()));
    const std::vector<float> track = decodeTestVideoSound(dir.file("direct.mp4"));
    RecordingAudioSink sink;
    size_t beforeRewind = 0;
    UiHarness harness(256, 128);
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("build", dir.path().c_str(), false);
    FontDocumentWriter::putHashed(dir.path(), kClip, clip);
    FontDocumentWriter::putHashed(dir.path(), kPage, page);
    Kiv::GameEntry::MainThreadQueue::main().open();
    Kiv::GameEntry::installPlatformMainQueue();
    Kiv::Platform::setAVPlayerClock(&clock);
    gClock = 100.0;
    Kiv::UI::UIMLDocumentManager::create();
    {
        Kiv::UI::ViewController view;
        view.setLayout(kPage);
        harness.host(*view.getView());
        auto* video = named<Kiv::UI::VideoPlaybackNode>(view, "Intro");
        auto* clipNode = named<C::ViewNode>(view, "Clip");
        auto* symbol = named<Kiv::UI::WaitingSymbol>(view, "Busy");
        trace.line("video %s, view node %s, waiting symbol %s", video ? "made" : "missing",
                   clipNode ? "made" : "missing", symbol ? "made" : "missing");
        for (uint32_t frame = 1; video && clipNode && symbol && frame <= 60; ++frame) {
            std::string step;
            switch (frame) {
            case 5: act(view, "Pause"); step = " Pause"; break;
            case 10: act(view, "Play"); step = " Play"; break;
            case 12: act(view, "SetTint"); step = " SetTint (nothing)"; break;
            case 15: push(view, "Clipped", true); step = " Clipped true"; break;
            case 20: push(view, "Busy", true); step = " Busy true"; break;
            case 30: push(view, "Clipped", false); step = " Clipped false"; break;
            case 40:
                beforeRewind = sink.samples().size();
                act(view, "Rewind");
                act(view, "Play");
                step = " Rewind Play";
                break;
            case 50: push(view, "Busy", false); step = " Busy false"; break;
            default: break;
            }
            gClock += 1.0 / 30.0;
            Kiv::GameEntry::MainThreadQueue::main().drain();
            harness.step(1, 30.0f);
            C::VideoPlayback* player = video->video().getPlayer();
            std::string alphas;
            for (const Kiv::UI::Image& dot : symbol->mDots)
                alphas += " " + std::to_string(unsigned(dot.getAlpha()));
            trace.line("frame %u%s: video frames %u%s, own pass %s, dots%s", frame, step.c_str(),
                       video->video().getFrameCounter(), player && player->isPlaybackFinished() ? " finished" : "",
                       clipNode->hasOwnPass() ? "on" : "off", alphas.c_str());
        }
        harness.unhost(*view.getView());
    }
    compareSound(trace, sink, track, beforeRewind, dir.file("sound.wav"));
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::GameEntry::MainThreadQueue::main().drain();
    Kiv::GameEntry::removePlatformMainQueue();
    Kiv::GameEntry::MainThreadQueue::main().close();
    Kiv::Platform::setAVPlayerClock(nullptr);
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
