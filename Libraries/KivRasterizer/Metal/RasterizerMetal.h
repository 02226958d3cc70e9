#pragma once
// The Metal back end (back-end kind 1): the device, its command queue and
// the game view's layer, and the entries it puts into the back-end table.
// Main thread for the layer calls; the table's entries run on the frame
// thread.
#include <cstdint>

namespace Kiv::Platform {
class CAMetalLayer;
class MTLCommandQueue;
class MTLDevice;
} // namespace Kiv::Platform

namespace Kiv::Rasterizer {

struct BackendTable;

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

// The back end's init and shutdown entries. Init has nothing to make yet;
// shutdown forgets the layer and frees the queue.
void initMetalBackend();
void shutdownMetalBackend();

// Puts every Metal entry into the table.
void bindMetalBackend(BackendTable& table);

// The present interval setSwapInterval stored.
uint32_t getMetalSwapInterval();

} // namespace Kiv::Rasterizer
