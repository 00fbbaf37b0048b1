#pragma once

#include <QByteArray>
#include <QString>

// The lock file's operating-system calls on Linux and other POSIX systems;
// Windows has its own in singleton_checker_win. Error texts are the
// system's descriptions.

// Makes the folder with its parents, itself readable by its owner only. A
// folder that cannot be made shows up later as a lock that cannot be written.
void make_private_folder_posix(const QString& folder);

// Writes `bytes` into a new file at `path`, readable by its owner only; a
// file already there (left by a crashed start) is replaced, a symbolic link
// never followed. False, with the error, when it could not be written.
bool write_new_file_posix(const QString& path, const QByteArray& bytes, QString& error);

// Moves a file into place; without `replace`, atomically and only when no
// file has the target's name (`already_exists` is set when one has). A
// symbolic link at the target is replaced itself, never followed. Empty
// result on success, else the error.
QString move_file_posix(const QString& from, const QString& to, bool replace, bool& already_exists);

// The first `max_bytes` of a regular file, without following a symbolic
// link or waiting on a pipe. `ok` false when it could not be read (`error`
// says why, `missing` when nothing has that name).
QByteArray read_regular_file_posix(const QString& path, qint64 max_bytes, bool& ok, bool& missing, QString& error);

// 1: a live process has that ID (another user's included), 0: none has or
// it has ended, -1: the query failed (`error` then says why), as for an ID
// that cannot be a process's.
int process_exists_posix(long long pid, QString& error);

// Whether the process with that ID runs another program than this one, by
// its executable's file name: 1 another program, 0 this one, -1 when the
// system cannot tell.
int runs_other_program_posix(long long pid);

// Opens `path` (made if needed) and locks it exclusively, waiting up to
// `timeout_ms` while another process holds it: the descriptor is the lock,
// which ends when it is closed or the process ends. -1 on failure, `error`
// then says why.
int open_exclusive_posix(const QString& path, int timeout_ms, QString& error);
// Removes the file, then lets go of it.
void close_exclusive_posix(int fd, const QString& path);
