#pragma once
// Conversion of the first worksheet of an Excel 97-2003 workbook (.xls, read
// with FreeXL) into a staging SQLite file: one table SAYFA (SATIR, C1 … Cn) with
// every cell as text the way a person reads it: whole numbers without ".0"
// (identity numbers stay intact), other numbers in general form, dates as
// dd/MM/yyyy, empty cells NULL.
//
// FreeXL is not hardened against malformed files either; the program runs this
// conversion in the child process (arazinota-cli stage, StageRunner.h).
#include "foreign/MdbStage.h"

namespace az::foreign {

struct XlsStageReport {
    qint64 rows = 0;     // rows of the sheet (the heading row included)
    int columns = 0;
};

// True for a name that the staging converter reads as a workbook (.xls).
bool isXlsFile(const QString &path);

// Throws StageError (Turkish) for a file that is not an .xls workbook (an HTML
// page saved as .xls is named as such), a workbook without worksheets, or one
// larger than the caps; on failure outSqlite does not exist.
XlsStageReport stageXls(const QString &source, const QString &outSqlite, Progress &progress);

// A cell's text: whole doubles without a fraction, others with up to 15 digits.
QString xlsNumberText(double v);
// "yyyy-MM-dd[ HH:MM:SS]" as dd/MM/yyyy (with the time when it is not midnight).
QString xlsDateText(const QString &iso);

} // namespace az::foreign
