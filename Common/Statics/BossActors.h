#pragma once
// The actor names of the chapters' bosses. A boss's actor record is found
// by the FNV-1a hash of its name; the run flow knows a beaten boss, and the
// profile statistics a boss's kills and deaths, by the same hash.
namespace Kiv::Solvane::BossActors {

constexpr const char* kMirefang = "*Mirefang*";
constexpr const char* kZorva = "*Boss_Zorva*";
constexpr const char* kTazlo = "*Tazlo*";
constexpr const char* kWendolvast = "*Wendolvast*";
constexpr const char* kRuzz = "*Ruzz*";
constexpr const char* kGrimVelkMech = "*GrimVelkMech*";
constexpr const char* kMorthane = "*Morthane*"; // the final boss

constexpr const char* kAll[] = {kMirefang, kZorva, kTazlo, kWendolvast, kRuzz, kGrimVelkMech, kMorthane};

} // namespace Kiv::Solvane::BossActors
