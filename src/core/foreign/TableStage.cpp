/*
 * Writes in-memory staged tables into a new SQLite file. writeStagedTables first checks that the
 * destination does not exist and that table names, and column names within each table, are unique
 * ignoring case. It then opens the file and hands it to writeAll, which creates each table and
 * inserts its rows through one prepared statement per table, all inside a single transaction, with
 * one progress step per row. Any exception from opening or writing removes the file and its
 * journal before propagating. Database errors become StageError carrying the engine text.
 */
#include "foreign/TableStage.h"

#include "base/Progress.h"
#include "db/Db.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace az::foreign {

QString stageFileLabel(const QString &path)
{
    // Only the last path component is kept, e.g. "/tmp/work/ASK.sqlite" gives "ASK.sqlite".
    return QFileInfo(path).fileName();
}

namespace {

void removeFiles(const QString &path)
{
    QFile::remove(path);
    // SQLite keeps its rollback journal beside the database under this name, so removing it too
    // leaves nothing of an interrupted write.
    QFile::remove(path + QStringLiteral("-journal"));
}

void writeAll(const QList<StagedTable> &tables, db::Db &out, Progress &progress, const QString &label)
{
    qint64 total = 0;
    for (const auto &t : tables)
        total += qint64(t.rows.size());
    // ProgressScope takes an int, so the row total is clamped; 3,000,000,000 rows would show as
    // 2147483647 steps.
    ProgressScope scope(progress, label, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    // The commit comes only after every table is written, so an exception anywhere leaves the
    // transaction uncommitted.
    db::Transaction tx(out);
    for (const auto &t : tables) {
        QStringList decl, names, params;
        for (const auto &c : t.columns) {
            decl << quoteForeignName(c.name) + QLatin1Char(' ') + c.declaredType;
            names << quoteForeignName(c.name);
            params << QStringLiteral("?");
        }
        const QString quoted = quoteForeignName(t.name);
        // Names are quoted, but the declared type goes into the DDL as given.
        out.executeScript(QStringLiteral("CREATE TABLE %1 (%2);").arg(quoted, decl.join(QStringLiteral(", "))));
        db::Statement insert = out.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(quoted, names.join(QStringLiteral(", ")),
                                                    params.join(QStringLiteral(", "))));
        for (const auto &row : t.rows) {
            // Cancellation is checked before each row; the StageError it throws reaches
            // writeStagedTables, which deletes the file.
            if (scope.cancelled())
                throw StageError(QStringLiteral("Aktarım iptal edildi."));
            // Clearing sets every parameter to NULL, so a row shorter than the column list leaves
            // its trailing columns NULL instead of keeping the previous row's values. With 3
            // columns and a 2-value row, the third column is NULL; values past the column count
            // are ignored.
            insert.clearBindings();
            for (qsizetype i = 0; i < row.size() && i < t.columns.size(); ++i)
                insert.bind(int(i + 1), row[i]);
            insert.exec();
            insert.reset();
            scope.step();
        }
    }
    tx.commit();
}

} // namespace

void writeStagedTables(const QList<StagedTable> &tables, const QString &outSqlite, Progress &progress,
                       const QString &label)
{
    // Because the target must be absent, the cleanup below can only ever delete a file this call
    // created.
    if (QFileInfo::exists(outSqlite))
        throw StageError(QStringLiteral("Hedef dosya zaten var: %1").arg(outSqlite));
    QStringList seen;
    for (const auto &t : tables) {
        // The comparison ignores case because SQLite treats "Parsel" and "PARSEL" as the same
        // name, and CREATE TABLE would fail on the second one.
        if (seen.contains(t.name, Qt::CaseInsensitive))
            throw StageError(QStringLiteral("Aynı adda iki tablo var: «%1»").arg(t.name));
        seen << t.name;
        QStringList cols;
        for (const auto &c : t.columns) {
            if (cols.contains(c.name, Qt::CaseInsensitive))
                throw StageError(QStringLiteral("«%1» tablosunda aynı adda iki alan var: «%2»").arg(t.name, c.name));
            cols << c.name;
        }
    }
    try {
        db::Db out(outSqlite, db::Db::Mode::ReadWriteCreate);
        writeAll(tables, out, progress, label);
        // The close happens inside the try block, so an error while closing also triggers the
        // cleanup.
        out.close();
    } catch (const StageError &) {
        removeFiles(outSqlite);
        throw;
    } catch (const db::DbError &e) {
        removeFiles(outSqlite);
        throw StageError(QStringLiteral("Ara dosya yazılamadı: %1 (%2)").arg(outSqlite, e.engineText()));
    } catch (...) {
        removeFiles(outSqlite);
        throw;
    }
}

} // namespace az::foreign
