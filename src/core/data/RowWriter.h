#pragma once
// Writes one row through the data module, so that every record rule runs as
// it would from a screen: the batch tool's "post" command and imports that
// work row by row use it.
#include "data/DataModule.h"

#include <QList>
#include <QPair>

namespace az::data {

struct RowWrite {
    QString table;                            // e.g. "MALIK"
    QList<QPair<QString, QString>> values;    // column, typed text
    QPair<QString, QVariant> editKey;         // empty column: insert; else the row to edit
};

// Inserts (or edits) the row and returns its row id. The set of that table is
// positioned first: a detail set's master is moved to the row its link value
// names (MALIK with PARSEL_ID=5 moves Parsel to parcel 5). Throws RecordError
// with a Turkish message, Abort when a rule refused, or db::DbError.
qint64 writeRow(DataModule &dm, const RowWrite &row);

} // namespace az::data
