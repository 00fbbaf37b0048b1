#pragma once

#include <QString>
#include <QStringList>

// Holds runs of the program back and lets them all go at the same moment.
// Each run starts as a shell that waits on descriptor 3, the read end of a
// pipe whose only write end the test holds; closing it wakes every shell at
// once, and each replaces itself by the program (same process ID). The wait
// cannot be in QProcess's child hook: Qt forks with vfork semantics, and the
// test itself would stand still until the child runs its program.
class StartGate
{
public:
    static constexpr int CHILD_FD = 3;

    StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;
    ~StartGate();

    bool valid() const { return read_end >= 0 && write_end >= 0; }

    // The shell command line that waits at the gate, then runs `program`.
    static QStringList waiting_command(const QString& program, const QStringList& arguments);

    // Runs in the child before exec: hands the read end on as descriptor 3,
    // the one end that survives the exec. Async-signal-safe calls only.
    void pass_to_child() const;

    void open();

private:
    int read_end = -1;
    int write_end = -1;
};
