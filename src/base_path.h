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
