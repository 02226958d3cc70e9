#pragma once
// The process-wide free list of job nodes. Nodes are never freed while the
// dispatch system runs: they are taken for each push and come back when the
// job finishes. An empty list grows by half the initial count.
#include <cstdint>

namespace Kiv::Base {

struct DispatchJob;

// Builds the list with count zeroed nodes; false when it exists already or
// memory runs out.
bool initJobNodes(uint32_t count);
// Frees every node. Nothing may still hold one.
void shutdownJobNodes();
bool jobNodesExist();

// A node from the list, growing it when empty (or, with a growth of 0,
// waiting for a node to come back). Null, with a log line, when the list was
// never built.
DispatchJob* takeJobNode();
void returnJobNode(DispatchJob* node);

// Nodes allocated so far, whether free or in use.
uint32_t getDispatchNodeCount();

} // namespace Kiv::Base
