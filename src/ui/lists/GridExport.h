#pragma once
// Saving a grid as a spreadsheet (SYLK, xlsx) or HTML file, and opening the result
// with the system's viewer. Every list screen uses these.
#include "base/Codec.h"

#include <QString>

class QWidget;

namespace az::ui {

class DataGrid;

// Writes the grid's rows and columns as shown, as "slk", "xlsx" or "html"; the
// extension is appended only when the name lacks it. SYLK is written in sylkCodePage. Returns the path
// written, or "" with *error set.
QString exportGrid(DataGrid &grid, const QString &path, const QString &format, const QString &title,
                   codec::CodePage sylkCodePage, QString *error);

// The save dialog of a spreadsheet (SYLK) export: besides the name it offers the
// check box "Windows Excel için (Windows-1254)" (object name "WindowsKodSayfasi"),
// ticked from [Aktarim] SylkKodSayfasi; the choice is stored back there, so the
// next export starts with it. Returns the name chosen, "" when cancelled.
QString askSylkFile(QWidget *parent, const QString &title, const QString &filter,
                    const QString &suggestedName = QString());

// Opens a file with its associated program (never through a command line).
bool openWithSystem(const QString &path);

} // namespace az::ui
