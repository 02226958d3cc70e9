#pragma once
// The process-wide application and bridge pointers, for the files of this
// folder only.
namespace Kiv::GameEntry {

class Application;
class ApplicationPlatform;

Application*& applicationSlot();
ApplicationPlatform*& platformSlot();

} // namespace Kiv::GameEntry
