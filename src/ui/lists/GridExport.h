#pragma once
// Saving a grid as a spreadsheet (SYLK) or HTML file, and opening the result
// with the system's viewer. Every list screen uses these.
#include <QString>

namespace az::ui {

class DataGrid;

// Writes the grid's rows and columns as shown; the extension is appended only
// when the name lacks it. Returns the path written, or "" with *error set.
QString exportGrid(DataGrid &grid, const QString &path, const QString &format, const QString &title, QString *error);

// Opens a file with its associated program (never through a command line).
bool openWithSystem(const QString &path);

} // namespace az::ui
