#pragma once
// The client's models and helpers, made once by the client coordinator and
// destroyed on a hard suspend and at its end, each in its fixed order.
// Every step writes the trace line "models make NAME" or "models destroy
// NAME".
// Frame thread only.
namespace Kiv::Solvane::ClientModels {

// The models after the popup manager, in their order.
void create();
// The models before the popup manager, in their order (the store screens'
// listener and the network ping probe's stop among them).
void destroy();

} // namespace Kiv::Solvane::ClientModels
