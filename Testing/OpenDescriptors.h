#pragma once
// The number of descriptors the process has open, counted in /proc/self/fd
// (the entries ".", ".." and the one the count itself opens included, so
// only differences between two counts mean anything). 0 when unreadable.

namespace Kiv::Testing {

int openDescriptorCount();

} // namespace Kiv::Testing
