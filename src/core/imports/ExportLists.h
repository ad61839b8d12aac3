#pragma once
// "Excel/HTML Çıktılar": four ready-made lists of the project shown in a grid and
// saved as a spreadsheet (SYLK, xlsx) or an HTML page. Reading only.
#include "data/RecordSetModel.h"
#include "lists/TableExport.h"

#include <QObject>

namespace az::db {
class Db;
}

namespace az::imports {

enum class ExportList {
    Aski,      // "Askı": the posting table
    Belgesiz,  // "Belgesiz Listesi": owners of parcels with undocumented holdings
    Kisi,      // "Kişi Listesi": the persons
    Teslim,    // "Teslim Bordrusu": the handover list
};

QString exportListCaption(ExportList list);
// The batch tool's key: aski, belgesiz, kisi, teslim.
QString exportListKey(ExportList list);
bool parseExportListKey(const QString &key, ExportList *out);

// The list's SELECT (fixed text; no value is spliced).
QString exportListSql(ExportList list);

// The list as a read-only query set (a child of parent, opened), and its grid
// columns: every result column under its own name, 15 characters wide.
// Throws db::DbError / RecordError when the project lacks the source.
data::RecordSet *openExportList(db::Db &db, ExportList list, QObject *parent);
QList<data::GridColumn> exportListColumns(const data::RecordSet &set);

// The list as an export table (texts as the grid shows them, typed values).
lists::Table exportListTable(db::Db &db, ExportList list);

// Writes table as .slk, .html or .xlsx chosen by the name's extension (any
// letter case); false with *error (Turkish) for another extension or a write failure.
bool writeExportFile(const QString &path, const lists::Table &table, codec::CodePage sylkCodePage, QString *error);

} // namespace az::imports
