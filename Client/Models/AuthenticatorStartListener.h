#pragma once
// The listener the client models add to the authenticator, told when a
// sign-in starts. This is its least form: it holds its place in the
// authenticator's listeners between create and destroy; what the game does
// when a sign-in starts comes with signing in. Frame thread only.
namespace Kiv::Solvane::AuthenticatorStartListener {

// Makes the listener once and adds it to the authenticator when there is
// one; a second create changes nothing.
void create();
// Removes the listener from the authenticator (when there is one) and
// forgets it.
void destroy();
bool exists();

} // namespace Kiv::Solvane::AuthenticatorStartListener
