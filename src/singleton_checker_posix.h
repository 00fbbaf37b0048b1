#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// The lock file's operating-system calls on Linux and other POSIX systems,
// in Qt's types; Windows has its own in singleton_checker_win. Error texts
// are the system's descriptions.
namespace lock_calls {

// The lock file's place: the per-user runtime folder, or a private folder
// of the user's cache when there is none.
QString default_lock_file_path();

// Writes `bytes` into a new file at `path`, readable by its owner only; a
// file already there (left by a crashed start) is replaced, a symbolic link
// never followed. False, with the error, when it could not be written.
bool write_new_file(const QString& path, const QByteArray& bytes, QString& error);

// Moves a file into place; without `replace`, atomically and only when no
// file has the target's name (`already_exists` is set when one has). A
// symbolic link at the target is replaced itself, never followed. Empty
// result on success, else the error.
QString move_file(const QString& from, const QString& to, bool replace, bool& already_exists);

// The first `max_bytes` of a regular file, without following a symbolic
// link or waiting on a pipe. `ok` false when it could not be read (`error`
// says why, `missing` when nothing has that name).
QByteArray read_regular_file(const QString& path, qint64 max_bytes, bool& ok, bool& missing, QString& error);

// 1: a live process has that ID (another user's included), 0: none has or
// it has ended, -1: the query failed (`error` then says why), as for an ID
// that cannot be a process's.
int process_exists(long long pid, QString& error);

// Whether the process with that ID runs another program than this one, by
// its executable's file name: 1 another program, 0 this one, -1 when the
// system cannot tell.
int runs_other_program(long long pid);

// Opens `path` (made if needed) and locks it exclusively, waiting up to
// `timeout_ms` while another process holds it: the descriptor is the lock,
// which ends when it is closed or the process ends. No value on failure,
// `error` then says why.
std::optional<std::intptr_t> open_exclusive(const QString& path, int timeout_ms, QString& error);
// Removes the file, then lets go of it.
void close_exclusive(std::intptr_t fd, const QString& path);

} // namespace lock_calls
