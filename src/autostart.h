#pragma once

// Starting the dock at login: the user's XDG autostart entry on Linux, the
// "Zorvane" value of the user's Run key on Windows. The state is asked of
// the system each time, never remembered, so a change made elsewhere shows.

// Whether an entry exists and starts this very program.
bool is_autostart_enabled();

// Adds or removes the entry; false, with one error line, when that failed.
bool set_autostart_enabled(bool enabled);
