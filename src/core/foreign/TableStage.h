#pragma once
// The part every staging converter shares: a table read from a foreign file
// (its name, its columns with their declared types, its rows as values) and
// the writer that puts such tables into a new staging SQLite file in one
// transaction. Names are quoted with quoteForeignName(); values are bound.
#include "foreign/MdbStage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace az {
class Progress;
}

namespace az::foreign {

struct StagedColumn {
    QString name;
    QString declaredType;  // INTEGER, DOUBLE, VARCHAR(n), LONGTEXT, BOOLEAN, DATETIME, BLOB
};

struct StagedTable {
    QString name;
    QList<StagedColumn> columns;
    std::vector<QList<QVariant>> rows;  // one value per column; QVariant() is NULL
};

// Writes the tables into a new SQLite file at outSqlite (which must not
// exist), counting rows on progress. Throws StageError; on failure the file
// does not exist.
void writeStagedTables(const QList<StagedTable> &tables, const QString &outSqlite, Progress &progress,
                       const QString &label);

// The file name shown in messages.
QString stageFileLabel(const QString &path);

} // namespace az::foreign
