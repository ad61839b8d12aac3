#pragma once
// What one step of work changed, as a changeset in SQLite's session format,
// and the means to record, invert, combine and apply one.
//
// ChangeRecorder records the main database of one connection for the length
// of a step. Tables with a primary key are recorded by SQLite's session
// extension. The session extension of the engine we build against (3.40)
// ignores rowid tables without a declared primary key (PARSEL_TUTANAK,
// KOMISYON_T, SHB, TESCIL, ...), so those are recorded by temporary triggers
// into a shadow table per table and written into the same changeset as a
// section whose first column is the rowid (flagged as the primary key). Such
// sections invert and combine like any other; applyChangeset applies them
// itself by rowid with the same conflict checks the engine makes.
//
// A set-based statement over many rows can instead be recorded from the
// statement itself (RecordedStatement): the session is paused for it, the
// columns it sets are read from the rows it will touch before it runs, and the
// rows it changed come back from the statement (RETURNING). What it changed
// goes into the step's changeset as an ordinary section, so undo, redo, the
// conflict checks and the list's memory cap treat it like everything else.
//
// A changeset that cannot be applied as a whole (a row changed since, a table
// missing or reshaped) changes nothing: applyChangeset throws ChangesetConflict
// naming the table.
#include "db/Db.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

struct sqlite3_session;

namespace az::db {

class RawStatement;

class ChangesetConflict : public std::runtime_error {
public:
    enum class Kind {
        Changed,   // the row's values are no longer those the change expects
        Missing,   // the row the change expects is gone
        Exists,    // a row with that key is there already
        Schema,    // the table is missing or its columns differ
        Constraint // a unique index or NOT NULL refuses the change
    };
    ChangesetConflict(const QString &table, Kind kind);
    const QString &table() const { return m_table; }
    Kind kind() const { return m_kind; }

private:
    QString m_table;
    Kind m_kind;
};

// A step that changed the layout of the main database (a table created,
// dropped or altered): the session cannot see rows a DROP TABLE takes with
// it, so no changeset of the step would take it back faithfully.
class NotRecordable : public std::runtime_error {
public:
    NotRecordable() : std::runtime_error("step changed the database layout") {}
};

class ChangeRecorder {
public:
    // The recorder recording a step on db right now (begun, not suspended), or nullptr.
    static ChangeRecorder *recording(const Db &db);

    explicit ChangeRecorder(Db &db);
    ~ChangeRecorder();
    ChangeRecorder(const ChangeRecorder &) = delete;
    ChangeRecorder &operator=(const ChangeRecorder &) = delete;

    // Starts recording every change of the main database. Call outside a
    // transaction (the first call sets up the shadow tables and triggers).
    void begin();
    bool isRecording() const { return m_session != nullptr; }
    // Stops recording for the rest of the step; what finish() then returns is
    // incomplete, so the caller drops it.
    void suspend();
    bool isSuspended() const { return m_suspended; }
    // The changeset of everything changed since begin() (empty when nothing
    // changed); recording stops. Throws NotRecordable when the layout of the
    // main database changed during the step.
    QByteArray finish();
    // Stops recording and forgets what was recorded.
    void discard();
    // Memory the running session and the statements recorded from their
    // images hold, in bytes.
    qint64 memoryUsed() const;

private:
    friend class RecordedStatement;
    // A statement recorded from its images is about to run: the session so
    // far becomes a finished part of the step (when it holds anything), so
    // that the parts stay in the order the changes were made, and is paused.
    void pauseForStatement();
    // The statement ran (ok) or failed; the session records again. A
    // statement that ran leaves a mark in a temporary table, which a rollback
    // to a savepoint taken before it removes with it.
    void resumeAfterStatement(bool ok);
    // Adds a statement's changes (records of the changeset format for table,
    // whose header is given) to the step; keys: the primary keys they touch.
    void addStatementChanges(const QString &table, const QByteArray &header, const QByteArray &records,
                             const QList<qint64> &keys);
    // The recorded statements' changes cannot be trusted (the statement
    // changed a row its image did not hold): finish() refuses the step.
    void markUnreliable() { m_unreliable = true; }
    void closeOpenPart();
    void startSession();
    QByteArray takeSessionChanges();
    qint64 marksInTable();

    struct RowTable {
        QString name;
        QStringList columns;
    };
    void prepareRowTables();
    void dropRowTables();
    QList<int> touchedRowTables();
    void clearShadows();
    QByteArray rowTableChanges();

    Db &m_db;
    sqlite3_session *m_session = nullptr;
    bool m_suspended = false;
    bool m_active = false;  // read by the triggers' az_recording()
    QList<RowTable> m_rowTables;
    QHash<int, std::shared_ptr<RawStatement>> m_readers;  // per row table, prepared once
    qint64 m_schemaVersion = -1;
    qint64 mainSchemaVersion();

    // The step's finished parts in the order they were made (session
    // changesets and statement sections), then the part still being filled by
    // consecutive recorded statements of one table.
    QList<QByteArray> m_parts;
    qint64 m_partBytes = 0;
    QString m_openTable;
    QByteArray m_openHeader;
    QByteArray m_openRecords;
    QSet<qint64> m_openKeys;
    qint64 m_marks = 0;  // statements recorded from images (and session parts) in this step
    bool m_unreliable = false;
};

// One INSERT or UPDATE of a table whose primary key is its rowid, recorded
// from the statement rather than row by row by the session: the cheap way to
// record a set-based statement over thousands of rows. Outside a recorded
// step (or for a table of another kind) the statement just runs, and anything
// the session sees is recorded as usual.
//
// For an UPDATE the caller names the columns its SET writes and a condition
// (`rows`, on the table under its own name, with the statement's parameters)
// true for at least every row it changes; before each run those columns of
// those rows are copied. The statement's own RETURNING gives each changed
// row's new values; a row it changed that the copy lacks makes the step
// unrecordable rather than wrongly recorded. An INSERT returns its whole rows.
// Prepare it once and run it with different bindings (bind, then exec).
class RecordedStatement {
public:
    // sql: "UPDATE <table> SET … [FROM …] [WHERE …]" (a WITH clause in front allowed), no RETURNING.
    static RecordedStatement update(Db &db, const QString &table, const QStringList &columns, const QString &sql,
                                    const QString &rows);
    // sql: "INSERT INTO <table> (…) SELECT …|VALUES …", no RETURNING, no upsert.
    static RecordedStatement insert(Db &db, const QString &table, const QString &sql);
    RecordedStatement(RecordedStatement &&) noexcept;
    ~RecordedStatement();

    // Binds a parameter of the statement (and of the row condition, where it has it).
    RecordedStatement &bind(int pos, const QVariant &value);
    // Runs the statement once; returns the rows it inserted or updated. The
    // bindings stay for the next run.
    int exec();
    // Whether the last run was recorded from its images (false: it ran
    // outside a recorded step, or was left to the session).
    bool lastRunRecorded() const;

private:
    struct Impl;
    explicit RecordedStatement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

// The changeset that undoes cs.
QByteArray invertChangeset(const QByteArray &cs);
// One changeset with the net effect of the parts applied in order.
QByteArray concatChangesets(const QList<QByteArray> &parts);
// Applies cs (its inverse with inverted) to the main database in one
// transaction (a savepoint when one is open). Throws ChangesetConflict and
// changes nothing when any change of it does not apply cleanly.
void applyChangeset(Db &db, const QByteArray &cs, bool inverted = false);

struct TableChanges {
    QString table;
    int inserts = 0;
    int updates = 0;
    int deletes = 0;
};
// Rows per table and kind, in the order the tables appear. Throws DbError for
// bytes that are not a changeset.
QList<TableChanges> summarizeChangeset(const QByteArray &cs);

} // namespace az::db
