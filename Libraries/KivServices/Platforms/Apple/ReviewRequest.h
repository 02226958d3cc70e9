#pragma once
// The request for the system's review prompt. Whether the prompt is shown,
// and how often, is the system's decision; the program gets no answer.
namespace Kiv::Services {

// False, doing nothing, when the system has no review controller
// (SKStoreReviewController). On 14.0 or later the request is made on the
// main queue in the window scene of the root view controller's view (none
// is made without a controller or a scene); before 14.0 it is made at once
// on the calling thread. True whenever the controller exists.
bool requestSystemReview();

} // namespace Kiv::Services
