#pragma once
// The game's news: what is new in this build. This is the model's least
// form: it exists between create and destroy; its entries come with the
// news screen. Frame thread only.
namespace Kiv::Solvane::NewsModel {

// A second create keeps the first model.
void create();
void destroy();
bool exists();

} // namespace Kiv::Solvane::NewsModel
