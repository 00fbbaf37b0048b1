#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Keeps one instance of the dock running at a time through a lock file that
// holds the running instance's process ID.

// Where the lock file lives, fixed at the first check. Tests may set it
// before calling is_already_running.
extern QString lock_file_path;

// The lock file's place: the per-user temporary folder on Windows, the
// per-user runtime folder elsewhere (a shared /tmp would let one user's
// dock stop another user's), or `fallback_folder` when there is no runtime
// folder: never the current folder.
QString choose_lock_file_path(bool windows, const QString& temp_folder, const QString& runtime_folder,
                              const QString& fallback_folder = QString());

// The per-user folder for the lock when there is no runtime folder:
// OstrelSoftware-Zorvane in $XDG_CACHE_HOME, or in ~/.cache when that is
// unset or not an absolute path.
QString lock_fallback_folder(const QString& xdg_cache_home, const QString& home);

// True when another instance runs: the warning has then been shown and
// closed. False when this process has taken the lock (or could not, in
// which case it runs without the guard rather than not at all).
bool is_already_running(int& argc, char** argv);

// Shows the warning box and returns when the user has closed it; makes the
// application object it needs when none exists yet.
void show_already_running_message(int& argc, char** argv);

// Deletes the lock file if it exists; registered to run at a normal exit
// and called by the language restart.
void remove_lock_file();

// Writes this process's ID into the lock file again, after a restart that
// removed it could not start the new run.
void restore_lock_file();

// The ID a lock file's content names: the whole content, white space around
// it removed, must be a decimal whole number (a sign is accepted). No value
// for anything else: empty, not a number, not UTF-8, out of range.
std::optional<long long> parse_lock_pid(const QByteArray& content);

// What a start makes of a lock that is already there.
enum class LockVerdict {
    unreadable,    // no ID in it: take the lock over
    own,           // our own ID, left by an earlier run of this process
    other_running, // another instance runs: warn and end
    other_ended,   // the process named is gone: take the lock over
};

// Judges the ID read from an existing lock. `is_running` is the process
// test; it is asked only about an ID that is not `own_pid`.
LockVerdict judge_lock(std::optional<long long> pid, long long own_pid,
                       const std::function<bool(long long)>& is_running);

enum class ProcessState { running, not_running, unknown };

// Whether a process with that ID exists, whatever program it belongs to;
// `error` describes a query that failed (state unknown).
ProcessState query_process(long long pid, QString& error);

// Whether a running process is another program than this one: its
// executable's file name differs from ours (without case on Windows). A
// name that cannot be read (another user's process, say) is taken as ours.
bool runs_another_program(long long pid);
