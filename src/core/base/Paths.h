#pragma once
// Where the program finds its read-only resources and keeps its writable files.
#include <QString>

namespace az::paths {

// Folder of the running executable ("" if unknown).
QString executableDir();

// Read-only resources (template project, text templates, themes, documents):
// $ARAZINOTA_RESOURCES if set, else <exe>/../share/arazinota (build and install
// tree alike), else the source tree's resources folder.
QString resourceRoot();
QString resource(const QString &relative);

// Writable data: $XDG_DATA_HOME/Arazinota (default project, backups, check lists).
// Created on first use.
QString dataDir();
// $XDG_CONFIG_HOME/Arazinota, created on first use.
QString configDir();

} // namespace az::paths
