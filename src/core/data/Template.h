#pragma once
// The template project: the schema, code-table rows, stored views and program
// views compiled into the program (resources/template/*.sql). A new project is
// written from it; the upgrade on open takes table, column and index
// definitions and the rows of copied tables from it.
#include "db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace az::data::tmpl {

// Splits a script into its complete statements (a trigger body stays whole).
// Leading comments stay with the statement that follows them.
QStringList splitStatements(const QString &script);

struct ViewText {
    QString name;
    QString createSql;        // CREATE VIEW ...
    QStringList triggerSqls;  // CREATE TRIGGER ... ON this view
};

// The views the program recreates in every project it opens, in file order.
const QList<ViewText> &programViews();
const ViewText &programView(const QString &name);  // throws for an unknown name
// The stored views a new project comes with, in file order (dependencies first).
const QList<ViewText> &storedViews();

struct IndexText {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    QString sql;
};
// The template's table names in the order the schema creates them.
const QStringList &tableNames();
// Every index of the template schema.
const QList<IndexText> &indexes();

// Writes the whole template (tables, rows, stored views, program views) into an
// empty database in one transaction.
void writeTemplate(db::Db &db);

// One column of a table definition, as PRAGMA table_info reports it.
struct ColumnDef {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultSql;  // the default's SQL text, empty for none
    int pk = 0;          // position in the primary key, 0 when not part of it
};

// Column definitions of a table of any connection (main schema), in order.
QList<ColumnDef> tableColumns(db::Db &db, const QString &table, const QString &schema = QStringLiteral("main"));
// True when the table's CREATE text asks for AUTOINCREMENT.
bool isAutoIncrement(db::Db &db, const QString &table, const QString &schema = QStringLiteral("main"));

// The template's column definitions of one table (empty for an unknown table);
// read once per process.
const QList<ColumnDef> &templateColumns(const QString &table);

// The template's tables and rows in a private in-memory database.
class TemplateDb {
public:
    explicit TemplateDb(bool withRows = true);
    db::Db &db() { return m_db; }
    // Table names in the order the schema creates them.
    QStringList tableNames() const;
    QString createTableSql(const QString &table);
    QList<ColumnDef> columns(const QString &table);

private:
    db::Db m_db;
};

} // namespace az::data::tmpl
