#pragma once
// The application object's lifetime, as the native start entry and the host's teardown see it.

namespace game {

// Creates the one application object (replacing, and so destroying, any earlier one).
// Called by the native start entry.
void createApplication();
// Destroys the application object while the engine's services still stand (the host's teardown),
// after the background writes under way are finished or given up.
void destroyApplication();

} // namespace game
