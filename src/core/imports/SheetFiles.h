#pragma once
// The cells of the first worksheet of a spreadsheet file, as texts: an Excel
// workbook (.xlsx, read here: zip parts unpacked with zlib, XML read with
// QXmlStreamReader), a comma-, semicolon- or tab-separated text (.csv), or the
// staging file the converter wrote from an Excel 97-2003 workbook (.xls).
// Whole numbers are written without ".0" (identity numbers stay intact), dates as dd/MM/yyyy.
#include "imports/ListFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace az::imports {

struct Sheet {
    QList<QStringList> rows;  // row 0 is the first row of the sheet; cells trimmed
};

// Throws ListError (Turkish) for a file that is not such a workbook.
Sheet readXlsxSheet(const QString &path);
// UTF-8 (a byte-order mark allowed) or, when not valid UTF-8, Windows-1254.
Sheet readCsvSheet(const QString &path);
Sheet parseCsv(const QByteArray &bytes);
// Table SAYFA of a staging file written by foreign::stageXls.
Sheet readStagedSheet(const QString &stagingPath);

// The unpacked parts of a zip file by name (for the workbook reader and tests).
// Throws ListError for a file that is not a zip or whose parts are damaged.
QHash<QString, QByteArray> readZip(const QByteArray &bytes);

} // namespace az::imports
