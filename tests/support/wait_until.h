#pragma once

// Waiting for something on the test's display without an event loop.

#include <unistd.h>

// How long the end-to-end tests wait for a server, a window manager or a
// window of the program.
constexpr int START_TIMEOUT_MS = 10000;

// Polls without an event loop; true as soon as the condition holds.
template<typename Condition>
bool wait_until(int timeout_ms, Condition condition)
{
    for (int waited = 0; waited < timeout_ms; waited += 20) {
        if (condition())
            return true;
        ::usleep(20 * 1000);
    }
    return condition();
}
