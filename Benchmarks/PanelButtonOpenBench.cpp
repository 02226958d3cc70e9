// Two screens' open cost, each against the same work done without the
// element that composes it, in the same run:
// - a page of 40 panel buttons whose one style gives each a face from its
//   template, against instantiating that template 40 times as plain views;
// - a page whose atlas cache names 20 atlases, against requesting the same
//   20 atlases from a bare texture preloader.
// Each pair is checked once to do the same work (40 faces of the template's
// label; 20 atlases loaded) before timing. Counters "page_ms", "base_ms" and
// "page_over_base".
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Image/TexturePreloader.h"
#include "KivComposite/Nodes/AtlasCacheNode.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/UrlText.h"
#include "Testing/AtlasWriter.h"
#include "Testing/TextureFileLoader.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

constexpr int kButtons = 40;
constexpr int kAtlases = 20;

// A reading means something only as a difference from another; the steady clock never steps back
// between the two.
double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes total seconds over all iterations and must be called after the timed loop, when the
// iteration count is final. With 0.2 s for the page, 0.1 s for the base and 50 iterations it
// reports 4 ms, 2 ms and a ratio of 2. A base of zero gives a ratio of 0 instead of a division by
// zero.
void report(benchmark::State& state, double page, double base)
{
    const double n = double(state.iterations());
    state.counters["page_ms"] = page * 1000.0 / n;
    state.counters["base_ms"] = base * 1000.0 / n;
    state.counters["page_over_base"] = base > 0.0 ? page / base : 0.0;
}

// Answers null when the reader yields no root, so callers test one pointer. The caller owns the
// document and has to keep it while a view or a definition taken from it is in use.
std::unique_ptr<UIMLDocument> readPage(const std::string& text)
{
    UIMLTextDataLoader reader;
    auto document = std::make_unique<UIMLDocument>();
    document->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return document->mpRoot ? std::move(document) : nullptr;
}

std::string buttonPage()
{
    std::string text = "<ContentPage><ContentPage.Resources><Style Key=\"face\" TargetType=\"PanelButton\">"
                       "<Setter Property=\"Caption\" Value=\"Go\"/><Style.Template>"
                       "<Label Name=\"Text\" Text=\"{Binding Path=Caption}\"/>"
                       "</Style.Template></Style></ContentPage.Resources><BoxLayout>";
    // All the buttons name the same style and differ only in their titles, "0" to "39".
    for (int i = 0; i < kButtons; ++i)
        text += "<PanelButton Style=\"face\" Title=\"" + std::to_string(i) + "\"/>";
    return text + "</BoxLayout></ContentPage>";
}

// The faces of the page's buttons that show the template's label.
int facesOf(C::Node* node)
{
    // A null node counts as 0. A button with a face counts once and is not searched further, while
    // a button without one is walked like any other node, so a missing face lowers the total
    // instead of stopping the count.
    int faces = 0;
    for (C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
        auto* button = dynamic_cast<MarkupPanelButton*>(child);
        if (button && button->contentView() && button->contentView()->findInstanceNode("Text"))
            ++faces;
        else
            faces += facesOf(child);
    }
    return faces;
}

void BM_PanelButtonPageOpen(benchmark::State& state)
{
    registerUIMLCoreTypes();
    Kiv::Testing::UiHarness harness(480, 256);
    createThemeRegistry();
    Theme* theme = registerTheme(0xbe11);
    UIMLDocumentManager::create()->setTheme(0xbe11);
    std::unique_ptr<UIMLDocument> page = readPage(buttonPage());
    ViewController view;
    std::string error;
    if (!page || !theme) {
        error = "the page does not read";
    } else {
        // The page is opened a first time just to reach its style element and register it with the
        // theme. That view is then dropped, so the buttons checked and timed below are made with
        // the style already registered.
        view.instantiate(page.get());
        auto* style = dynamic_cast<StyleElement*>(view.findResource(Kiv::Base::hashFnv1a("face")));
        if (!style || !PanelButtonElement::registerStyle(theme, style))
            error = "the style does not register";
        view.instantiate(nullptr);
    }
    // Outlives the block that sets it: the timed loop instantiates from it again after the view
    // has dropped the page, so the document is not released until the loop is over.
    BaseElement* definition = nullptr;
    if (error.empty()) {
        view.instantiate(page.get());
        const auto* style = dynamic_cast<const StyleElement*>(view.findResource(Kiv::Base::hashFnv1a("face")));
        definition = style ? style->mTemplate : nullptr;
        // The baseline's work: the same template as plain views.
        int plain = 0;
        std::vector<std::unique_ptr<ViewController>> views;
        for (int i = 0; i < kButtons; ++i) {
            views.push_back(std::make_unique<ViewController>());
            views.back()->instantiateDefinition(page.get(), definition);
            plain += views.back()->findInstanceNode("Text") ? 1 : 0;
        }
        // Both sides must reach exactly 40. If the style did not resolve, the buttons would open
        // without faces and the page would look cheaper than it is.
        if (facesOf(view.getView()) != kButtons || plain != kButtons)
            error = "the page's faces and the plain views differ";
        view.instantiate(nullptr);
    }
    // A failure skips the timing but does not return, because the theme registry, the document
    // manager and the registered styles still have to be torn down below.
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
    } else {
        double pageSeconds = 0.0, baseSeconds = 0.0;
        for (auto _ : state) {
            double start = seconds();
            view.instantiate(page.get());
            pageSeconds += seconds() - start;
            // Dropping the page and constructing the empty view controllers are kept out of both
            // clocks. The benchmark's own time thus covers the page and the baseline together, and
            // the counters tell them apart.
            state.PauseTiming();
            view.instantiate(nullptr);
            std::vector<std::unique_ptr<ViewController>> views(kButtons);
            for (auto& made : views)
                made = std::make_unique<ViewController>();
            state.ResumeTiming();
            start = seconds();
            for (auto& made : views)
                made->instantiateDefinition(page.get(), definition);
            baseSeconds += seconds() - start;
            state.PauseTiming();
            // Emptied while the clock is paused; left to the end of the loop body, the 40 views
            // would be destroyed on the benchmark's time.
            views.clear();
            state.ResumeTiming();
        }
        report(state, pageSeconds, baseSeconds);
    }
    // Each path above has left the view empty, so the document can go. It is released by hand
    // because a local would otherwise last until the function returns, after the manager and the
    // theme registry are gone.
    page.reset();
    UIMLDocumentManager::destroy();
    MarkupPanelButton::styles().clear();
    destroyThemeRegistry();
}
BENCHMARK(BM_PanelButtonPageOpen)->Unit(benchmark::kMillisecond);

// The loader's files are stored under hashed paths, while the page's markup and the bare preloader
// name the plain URLs.
std::string packed(const std::string& url)
{
    Kiv::Base::String out;
    Kiv::VFS::hashedPath(url.c_str(), out);
    return out.c_str();
}

void BM_AtlasCachePageOpen(benchmark::State& state)
{
    registerUIMLCoreTypes();
    // A process-wide value, saved here and put back at the end so that later benchmarks see the
    // real one. It is set to 1 GiB before the harness is built.
    const uint64_t ramWas = Kiv::Base::gDeviceInfo.mRamBytes;
    Kiv::Base::gDeviceInfo.mRamBytes = 1ull << 30;
    Kiv::Testing::UiHarness harness(480, 256);
    auto& manager = *Kiv::Rasterizer::ResourceManager::getInstance();
    Kiv::Testing::TextureFileLoader loader;
    manager.setLoader(&loader);
    std::vector<std::string> urls;
    std::string text = "<ContentPage><BoxLayout><AtlasCache Name=\"Cache\">";
    for (int i = 0; i < kAtlases; ++i) {
        urls.push_back("build://UI/Bench" + std::to_string(i) + ".tex");
        loader.mFiles[packed(urls.back())] = Kiv::Testing::atlasTexture(4, 4, {});
        text += "<Atlas>" + urls.back() + "</Atlas>";
    }
    text += "</AtlasCache></BoxLayout></ContentPage>";
    std::unique_ptr<UIMLDocument> page = readPage(text);
    ViewController view;
    std::string error;
    if (!page) {
        error = "the page does not read";
    } else {
        view.instantiate(page.get());
        auto* cache = dynamic_cast<C::AtlasCacheNode*>(view.findInstanceNode("Cache"));
        C::TexturePreloader bare;
        for (const std::string& url : urls)
            bare.request(url.c_str());
        // The counts are read straight after the requests with no wait, so the check passes only
        // if all 20 atlases are loaded by the time those calls return.
        if (!cache || cache->cache().loadedCount() != uint32_t(kAtlases) || bare.loadedCount() != uint32_t(kAtlases))
            error = "the cache and the bare preloader did not load the same atlases";
        // Both the bare preloader and the page are emptied, so neither carries its atlases into
        // the first timed pass.
        bare.clear();
        view.instantiate(nullptr);
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
    } else {
        double pageSeconds = 0.0, baseSeconds = 0.0;
        for (auto _ : state) {
            double start = seconds();
            view.instantiate(page.get());
            pageSeconds += seconds() - start;
            state.PauseTiming();
            // Dropped before the baseline starts, which would otherwise request its atlases while
            // the page's cache still held the same 20.
            view.instantiate(nullptr);
            state.ResumeTiming();
            start = seconds();
            {
                // The inner scope decides when the preloader is destroyed: at the closing brace,
                // after timing is paused and before it resumes. Its construction and requests
                // count towards the baseline, its destruction does not.
                C::TexturePreloader bare;
                for (const std::string& url : urls)
                    bare.request(url.c_str());
                baseSeconds += seconds() - start;
                state.PauseTiming();
            }
            state.ResumeTiming();
        }
        report(state, pageSeconds, baseSeconds);
    }
    page.reset();
    // The manager was pointed at a loader local to this function, so the harness's own must be set
    // again before that local is destroyed.
    manager.setLoader(harness.textures());
    Kiv::Base::gDeviceInfo.mRamBytes = ramWas;
}
BENCHMARK(BM_AtlasCachePageOpen)->Unit(benchmark::kMillisecond);

} // namespace
