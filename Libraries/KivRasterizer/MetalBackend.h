#pragma once
// The Metal back end's entry points for the shell: whether Metal exists, and
// the game view's layer, which the back end keeps for presenting. Main
// thread only.
namespace Kiv::Platform {
class CAMetalLayer;
class MTLCommandQueue;
class MTLDevice;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

// Asks for the system default device on the first call and remembers the
// answer.
bool isMetalAvailable();
// Makes the system default device and its command queue "Main Command
// Queue", keeps the layer and sets the layer's device. Called once by the
// game view; a second call replaces the kept layer and queue.
void attachMetalLayer(Kiv::Platform::CAMetalLayer* layer);

// What attachMetalLayer kept; null before it ran and after shutdown.
Kiv::Platform::MTLDevice* getMetalDevice();
Kiv::Platform::MTLCommandQueue* getMainCommandQueue();
Kiv::Platform::CAMetalLayer* getMetalLayer();

// The presentation module's set-up and tear-down of the back end. Set-up
// does nothing here; tear-down forgets the layer and frees the queue.
void initMetalBackend();
void shutdownMetalBackend();

} // namespace Kiv::Rasterizer
