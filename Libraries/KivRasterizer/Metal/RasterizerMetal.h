#pragma once
// The Metal back end (back-end kind 1): the device, its command queue and
// the game view's layer; frame pacing (at most three frames in flight,
// released when the GPU completes them), drawables and presents; the
// draw-data ring, the built-in library and the full-screen quad made by the
// back end's init. Main thread for the layer calls; the table's entries run
// on the frame thread.
#include <cstdint>
#include <functional>
#include <memory>

namespace Kiv::Platform {
class CAMetalDrawable;
class CAMetalLayer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLDevice;
class MTLRenderCommandEncoder;
struct MTLRenderPassDescriptor;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

class DrawDataRing;
struct BackendTable;
struct Texture;
struct VertexLayout;

// How many frames may be in flight at once.
constexpr uint32_t kFramesInFlight = 3;
// The full-screen quad: six vertices of (x, y, u, v).
constexpr uint32_t kFullscreenQuadBytes = 96;

// Asks for the system default device on the first call and remembers the
// answer.
bool isMetalAvailable();
// Makes the system default device and its command queue "Main Command
// Queue", keeps the layer, sets the layer's device and the cached
// back-buffer size to 0 x 0. Called once by the game view; a second call
// replaces the kept layer and queue.
void attachMetalLayer(Kiv::Platform::CAMetalLayer* layer);

// What attachMetalLayer kept; null before it ran and after shutdownMetalBackend.
Kiv::Platform::MTLDevice* getMetalDevice();
Kiv::Platform::MTLCommandQueue* getMainCommandQueue();
Kiv::Platform::CAMetalLayer* getMetalLayer();
// The layer's device, or the system's before a layer is attached (null
// without one): what the back end makes its objects with.
Kiv::Platform::MTLDevice* metalDevice();

// The back end's init and shutdown entries: the draw-data ring, the
// built-in library with its textures and the full-screen quad, made and
// released in reverse.
void initMetalBackend();
void shutdownMetalBackend();
// Forgets the layer and frees the queue (the game view going away).
void detachMetalLayer();

// Puts every Metal entry into the table.
void bindMetalBackend(BackendTable& table);

// The present interval setSwapInterval stored.
uint32_t getMetalSwapInterval();
// The mode setRenderMode stored.
int32_t getMetalRenderMode();
// Seconds a present waits after the previous one for the interval (0: at
// once); intervals above 60 are taken as 60.
double presentMinimumDuration(uint32_t interval);

using FrameCompletion = std::function<void(Kiv::Platform::MTLCommandBuffer*)>;
// Runs once with the frame's command buffer when the current frame has
// completed on the GPU, or at once when the frame presents nothing.
void addFrameCompletion(FrameCompletion block);

// The ring made by init; null before and after.
DrawDataRing* getDrawDataRing();
// The full-screen quad layout made by init.
VertexLayout* getFullscreenQuad();
// The record wrapping this frame's drawable texture (empty without one).
Texture* getBackBufferTexture();
uint32_t getBackBufferWidth();
uint32_t getBackBufferHeight();

// The open render command encoder of the frame, or null.
Kiv::Platform::MTLRenderCommandEncoder* getCurrentEncoder();
// Opens the encoder of the pending pass when none is open (the back-buffer
// pass beginFrame begins, cleared to opaque black): what the first draw
// does. Null without a target to draw into.
Kiv::Platform::MTLRenderCommandEncoder* openBackBufferPass();
// Ends the open encoder and commits its command buffer, then opens an
// encoder for the pass on a new command buffer (null when it cannot).
Kiv::Platform::MTLRenderCommandEncoder* openPassEncoder(const Kiv::Platform::MTLRenderPassDescriptor& pass);

} // namespace Kiv::Rasterizer
