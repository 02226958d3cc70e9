#pragma once
// The music tracks that play, a trace line each: "  NAME: playing|stopping
// volume V group "G"".
namespace Kiv::Testing {

class ScenarioTrace;

void traceMusicTracks(ScenarioTrace& trace);

} // namespace Kiv::Testing
