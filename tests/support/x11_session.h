#pragma once

// What the end-to-end tests share: a private X display (Xvfb with openbox),
// the child processes that make it up, the command-line X tools that look at
// it from outside, and runs of the built program on it, with the fixture
// that starts them, and the accessibility bus a screen reader reads them on. Built once, as the library zorvane_test_support; a test
// includes this header alone.

#ifdef ZORVANE_X11

#include "accessibility_bus.h"
#include "accessible_tree.h"
#include "child_process.h"
#include "hand_written_config.h"
#include "helper_window.h"
#include "program_home.h"
#include "program_run.h"
#include "start_gate.h"
#include "wait_until.h"
#include "x11_dock_fixture.h"
#include "x_monitors.h"
#include "x_session.h"
#include "x_tools.h"

#endif // ZORVANE_X11
