#pragma once

#include "program_home.h"
#include "program_run.h"
#include "x_session.h"
#include "x_tools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

// The start-up every end-to-end test of the built dock shares: a private X
// display with openbox and the X tools on it, a fresh home for the runs,
// the dock started there and its window once shown. A test class derives
// from QObject and then from this; its initTestCase begins with
// START_X11_SESSION(width, height), make_home() gives a test its home,
// run_dock() starts the dock in it, and end_test() ends both.
class X11DockFixture
{
protected:
    // Why these tests cannot run on this machine (a program is missing):
    // a reason to skip. Empty when they can.
    QString missing_programs();
    // Starts the display and its window manager once the built dock is
    // there; empty, or what went wrong.
    QString start_session(int width, int height);

    // A new, empty home for the next runs; false when it could not be made.
    bool make_home();
    // Starts the built dock in the home, with `config` as its config.json
    // when one is given and "NAME=value" settings added to its environment:
    // its window once shown, or 0 when none came in time.
    quint32 run_dock(const QByteArray& config = {}, const QStringList& environment = {});
    // The managed window of a process with that title once it is shown; 0
    // when none came in time.
    quint32 wait_for_window(qint64 pid, const QString& title);
    // Ends the dock, with its output in the log when the test failed, and
    // drops the home.
    void end_test();

    XSession session;
    XTools tools;
    std::unique_ptr<ProgramHome> home;
    std::unique_ptr<ProgramRun> dock;
};

// The start of an initTestCase: skips the tests where the display cannot
// be made, fails them where it does not start.
#define START_X11_SESSION(width, height)                                                                              \
    do {                                                                                                              \
        const QString x11_missing = missing_programs();                                                               \
        if (!x11_missing.isEmpty())                                                                                   \
            QSKIP(qPrintable(x11_missing));                                                                           \
        const QString x11_error = start_session(width, height);                                                       \
        QVERIFY2(x11_error.isEmpty(), qPrintable(x11_error));                                                         \
    } while (false)
