#pragma once

#include <QString>

// The folder that holds the program. assets/, translations/ and the usage
// state file are found under it. It is known before any Qt application
// object exists, since the start-up checks run first.
QString base_path();

// Points base_path somewhere else; tests use it for fixture folders.
void set_base_path(const QString& folder);

// base_path joined with a relative path; an absolute path stays unchanged.
QString join_base_path(const QString& path);

// The folder for files the program writes beside its own data (the usage
// state file, the user's background images): base_path when the program may
// write there (a portable copy, a per-user install), otherwise the per-user
// data folder of choose_data_folder. Decided once for a base_path, so that
// these files do not move within a run.
QString writable_data_path();

// The choice behind writable_data_path: `base` when writable, otherwise the
// folder "OstrelSoftware-Zorvane" in `user_data` (~/.local/share on Linux).
QString choose_data_folder(bool base_writable, const QString& base, const QString& user_data);

// Whether a new file can be made in `folder`. Tried for real: root ignores
// permission bits, an immutable or read-only mounted folder does not. The
// probe is always a new file: whatever lies at its name (a link planted
// there, say) is never opened.
bool folder_is_writable(const QString& folder);
