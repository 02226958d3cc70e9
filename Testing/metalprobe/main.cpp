// metalprobe: draws the Metal scenes and checks them against their goldens.
//   metalprobe                       draw every scene, compare with the goldens
//   metalprobe --scene N             only scene N
//   metalprobe --compare A.png B.png   exit 0 when the two images are equal
//   metalprobe --exact                compare every scene bit for bit
//   metalprobe --write DIR           write the scenes as PNG files into DIR
//   metalprobe --present N           present scene 1 N times on a layer
//   metalprobe --set key=value       a Metal host setting (metal_capture_frames, ...)
//   metalprobe --require-validation  fail unless the validation layer is installed and active
#include "Platform/Metal/CAMetalLayer.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/MTLTexture.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/MetalHost.h"
#include "Platform/Metal/PngWriter.h"
#include "Testing/metalprobe/MetalScenes.h"
#include "Testing/metalprobe/SceneSamples.h"
#include "Testing/SourceTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

using namespace Kiv::Platform;
using namespace Kiv::Testing;

// The probe's leak checker ignores Mesa's own process-long allocations.
extern "C" const char* __lsan_default_options()
{
    // The LeakSanitizer runtime finds this hook by its unmangled C name, so the name, signature
    // and extern "C" must stay. In a build without the sanitizer it is an ordinary function that
    // nothing here calls.
    return Kiv::Testing::kMesaLeakOptions;
}

namespace {

int usage()
{
    // Exit status 2 marks a bad command line, apart from the 1 that a failed scene, comparison or
    // device gives.
    std::fprintf(stderr, "usage: metalprobe [--scene N] [--exact] [--write DIR] [--present N] [--set key=value]... [--require-validation]\n");
    return 2;
}

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// The validation run is only worth its silence when the layer really sat
// beneath the device: installed, and activated on the device's instance.
bool validationActive(const MTLDevice* device)
{
    // The first call, given a null array, only fills in the count. The second writes at most that
    // many entries and sets the count to the number written, which is why the loop runs to count.
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> installed(count);
    vkEnumerateInstanceLayerProperties(&count, installed.data());
    bool bInstalled = false;
    for (uint32_t i = 0; i < count; ++i)
        bInstalled = bInstalled || std::strcmp(installed[i].layerName, kValidationLayer) == 0;
    if (!bInstalled) {
        std::fprintf(stderr, "metalprobe: %s is not installed (package vulkan-validationlayers)\n", kValidationLayer);
        return false;
    }
    for (const std::string& layer : device->activeLayers()) {
        if (layer == kValidationLayer)
            return true;
    }
    // A null pointer must not reach %s, so an unset variable prints as an empty string.
    std::fprintf(stderr, "metalprobe: %s is installed but not active on the device's instance (VK_INSTANCE_LAYERS=%s)\n",
        kValidationLayer, std::getenv("VK_INSTANCE_LAYERS") ? std::getenv("VK_INSTANCE_LAYERS") : "");
    return false;
}

int present(MTLDevice* device, int count)
{
    // Scene 1 is drawn once, and the same pixels are then uploaded into each frame's drawable.
    SceneImage image;
    std::string error;
    if (!renderMetalScene(device, 1, image, error)) {
        std::fprintf(stderr, "metalprobe: %s\n", error.c_str());
        return 1;
    }
    // Swaps red and blue to turn RGBA into the BGRA order a CAMetalLayer uses by default: bytes
    // 26, 51, 77, 255 become 77, 51, 26, 255.
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        std::swap(image.rgba[i], image.rgba[i + 2]);
    CAMetalLayer layer;
    layer.setDevice(device);
    layer.setDrawableSize(image.width, image.height);
    auto queue = device->newCommandQueue();
    for (int frame = 1; frame <= count; ++frame) {
        std::shared_ptr<CAMetalDrawable> drawable = layer.nextDrawable();
        if (!drawable) {
            std::fprintf(stderr, "metalprobe: no drawable for frame %d\n", frame);
            return 1;
        }
        // The last argument is the bytes per row: a 256-pixel row takes 1024.
        drawable->texture()->replaceRegion(
            MTLRegionMake2D(0, 0, image.width, image.height), 0, image.rgba.data(), image.width * 4);
        // A Metal command buffer can be committed only once, so each frame takes a new one, and
        // the present has to be registered before the commit.
        auto commands = queue->commandBuffer();
        commands->presentDrawable(drawable);
        commands->commit();
    }
    // Wait for the committed work before reading the count and before the layer and queue go out
    // of scope.
    device->waitIdle();
    std::printf("metalprobe: presented %llu frames\n", static_cast<unsigned long long>(layer.presentedCount()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Zero means "not asked for" in both: no scene filter, and no present run.
    int only = 0;
    int presents = 0;
    bool exact = false;
    bool bRequireValidation = false;
    std::string writeDir;
    // Handled before the device is created, so comparing two files needs no Metal device. With any
    // other argument count, --compare falls through to the loop below, which answers with the
    // usage text.
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) {
        RgbaImage image;
        std::string error;
        if (!readPng(argv[2], image, error)) {
            std::fprintf(stderr, "metalprobe: %s\n", error.c_str());
            return 1;
        }
        const GoldenMatch match = matchGolden(image, argv[3], goldenFailureDir(), true);
        std::printf("%s\n", match.bMatch ? "equal" : match.message.c_str());
        return match.bMatch ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value fails its own branch and ends in usage(), so ++i never
        // steps past the arguments. For "metalprobe --scene", argc is 2 and at i = 1 the test 2 <
        // 2 is false.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--scene") == 0 && hasValue) {
            only = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--require-validation") == 0) {
            bRequireValidation = true;
        } else if (std::strcmp(argv[i], "--exact") == 0) {
            exact = true;
        } else if (std::strcmp(argv[i], "--write") == 0 && hasValue) {
            writeDir = argv[++i];
        } else if (std::strcmp(argv[i], "--present") == 0 && hasValue) {
            presents = std::atoi(argv[++i]);
            // atoi gives 0 for text that is not a number, so "abc" is refused along with 0 and
            // negative counts.
            if (presents <= 0)
                return usage();
        } else if (std::strcmp(argv[i], "--set") == 0 && hasValue) {
            const std::string setting = argv[++i];
            // Splits at the first '=', so the value may itself contain one. The npos test must
            // come first, since both substr calls rely on a real position.
            const size_t equals = setting.find('=');
            if (equals == std::string::npos || !MetalHost::setValue(setting.substr(0, equals), setting.substr(equals + 1))) {
                std::fprintf(stderr, "metalprobe: --set %s: unknown key or bad value\n", setting.c_str());
                return 2;
            }
        } else {
            return usage();
        }
    }
    // Created after the whole command line is read, so every --set has reached MetalHost by then.
    MTLDevice* device = MTLCreateSystemDefaultDevice();
    if (!device) {
        std::fprintf(stderr, "metalprobe: no Metal device (a CPU Vulkan device is needed)\n");
        return 1;
    }
    std::printf("metalprobe: device %s\n", device->name().c_str());
    if (bRequireValidation && !validationActive(device))
        return 1;
    // A present run replaces the scene run, so --scene, --exact and --write have no effect on it.
    if (presents > 0)
        return present(device, presents);

    int failures = 0;
    for (const SceneInfo& scene : metalScenes()) {
        if (only != 0 && scene.number != only)
            continue;
        SceneImage image;
        std::string error;
        if (!renderMetalScene(device, scene.number, image, error)) {
            std::printf("%-24s FAILED: %s\n", scene.name, error.c_str());
            ++failures;
            continue;
        }
        // Writing skips both checks, so this mode needs no goldens and counts only scenes that
        // could not be drawn.
        if (!writeDir.empty()) {
            const std::string path = writeDir + "/" + scene.name + ".png";
            writePng(path, image.width, image.height, image.rgba.data(), size_t(image.width) * 4);
            std::printf("%-24s written to %s\n", scene.name, path.c_str());
            continue;
        }
        const std::string golden = Kiv::Testing::sourcePath("Testing/Golden/metal/") + scene.name + ".png";
        // --exact tightens the golden comparison only; the samples below keep their own
        // tolerances.
        const GoldenMatch match = matchGolden(image, golden, goldenFailureDir(), exact);
        std::printf("%-24s %s%s\n", scene.name, match.bMatch ? "ok" : "MISMATCH: ", match.message.c_str());
        failures += match.bMatch ? 0 : 1;
        // The golden came from this stand-in; the samples say what it should have drawn.
        const std::vector<std::string> misses = checkSceneSamples(scene.number, image);
        for (const std::string& miss : misses)
            std::printf("%-24s SAMPLE OFF: %s\n", scene.name, miss.c_str());
        // A scene adds at most one here however many samples miss, so a golden mismatch plus three
        // misses counts 2. A scene without samples, such as scene 1, rests on its golden alone.
        failures += misses.empty() ? 0 : 1;
    }
    // Folded to 0 or 1 because a raw count could be truncated to 0 in an 8-bit exit status.
    return failures == 0 ? 0 : 1;
}
