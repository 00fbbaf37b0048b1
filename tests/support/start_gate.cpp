/*
 * Owns a close-on-exec pipe; the read end goes to each child as descriptor 3, and open() closes
 * the write end so that every waiting read ends.
 */
#include "start_gate.h"

#include <fcntl.h>
#include <unistd.h>

StartGate::StartGate()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
        read_end = ends[0];
        write_end = ends[1];
    }
}

StartGate::~StartGate()
{
    open();
    if (read_end >= 0)
        ::close(read_end);
}

QStringList StartGate::waiting_command(const QString& program, const QStringList& arguments)
{
    return QStringList{QStringLiteral("-c"), QStringLiteral("read gate <&3; exec \"$0\" \"$@\" 3<&-"), program}
        + arguments;
}

void StartGate::pass_to_child() const
{
    // dup2 onto itself would leave close-on-exec set, so the flag is cleared instead.
    if (read_end == CHILD_FD)
        ::fcntl(CHILD_FD, F_SETFD, 0);
    else
        ::dup2(read_end, CHILD_FD);
}

void StartGate::open()
{
    if (write_end >= 0)
        ::close(write_end);
    write_end = -1;
}
