/*
 * Brings an opened project database up to the current template schema and then tidies some of its
 * rows, each part inside one transaction that either commits whole or leaves the file unchanged.
 * upgradeProject checks for PARSEL, then builds a list of named Steps that run in order through
 * runSteps. Each Step calls the Upgrade helper, which creates missing tables, views and indexes
 * from the template, adds or retypes columns, rebuilds tables, and fills new columns.
 * cleanUpAfterOpen removes BELGESIZ rows with no person and can fill empty KISI fields.
 * finishSequence commits each part and only then shows its notices; runOpenSequence runs both
 * parts and merges their reports.
 */
#include "data/ProjectOpen.h"

#include "data/Template.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace az::data {

// The base what() text joins step and engine text as "step: text"; both are also kept apart so
// message() can place them in its user text.
ProjectOpenError::ProjectOpenError(const QString &step, const QString &engineText)
    : std::runtime_error(QStringLiteral("%1: %2").arg(step, engineText).toStdString()), m_step(step),
      m_engine(engineText)
{
}

QString ProjectOpenError::message() const
{
    return QStringLiteral("Proje açılamadı.\nAdım: %1\nHata: %2\nProje dosyası bu işlemden önceki hâliyle bırakıldı.")
        .arg(m_step, m_engine);
}

namespace {

using tmpl::ColumnDef;

// Every table, column and view name written into SQL text in this file goes through this quoting.
QString q(const QString &name) { return db::Db::quoteIdentifier(name); }

// ---- Area texts -------------------------------------------------------------------

// Whole numbers as plain decimals; anything else (never seen in an area part)
// with up to 15 significant digits.
void plainNumber(double v, char *buf, size_t size)
{
    // The 1e15 bound keeps the value exactly representable and inside long long, so the cast
    // cannot change it; 3.0 prints "3", while 3.5, NaN or 1e20 take the %.15g branch.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, size, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buf, size, "%.15g", v);
}

void haText(double h, char *buf, size_t size)
{
    // Zero hectares print as a single "-" rather than "-0-".
    if (h == 0) {
        std::snprintf(buf, size, "-");
        return;
    }
    char n[40];
    plainNumber(h, n, sizeof n);
    // Any other whole hectare count is framed by dashes, e.g. 12 gives "-12-".
    std::snprintf(buf, size, "-%s-", n);
}

void zeroPadded(double v, int width, char *buf, size_t size)
{
    char n[40];
    plainNumber(v, n, sizeof n);
    // Pads with leading zeros up to width, taken from the four-zero literal, so width can be at
    // most 4. E.g. 7 at width 4 gives "0007", 45 at width 2 gives "45", and 12345 at width 4 gives
    // pad 0 and "12345".
    const int pad = std::max(0, width - int(std::strlen(n)));
    std::snprintf(buf, size, "%.*s%s", pad, "0000", n);
}

// Square metres are always at least four digits, decimetres at least two.
void mText(double s, char *buf, size_t size) { zeroPadded(s, 4, buf, size); }
void dmText(double d, char *buf, size_t size) { zeroPadded(d, 2, buf, size); }

// Each buffer is 48 bytes, large enough for the longest plainNumber output plus the two dashes
// haText adds.
struct AreaBuf {
    char ha[48];
    char m[48];
    char dm[48];
};

// The texts recomputed from an area in square metres: rounded to two decimals,
// whole hectares, the square metres below them, the decimetres from the
// fraction. An area of 0 gives three empty texts.
void computeAreaTexts(double yuzolcum, AreaBuf &out)
{
    if (yuzolcum == 0) {
        out.ha[0] = out.m[0] = out.dm[0] = '\0';
        return;
    }
    // Worked example: 12345.678 rounds to 12345.68, giving h = 1, s = 2345 and d = 68, so the
    // texts are "-1-", "2345" and "68". For 500.05, h = 0, s = 500 and d = 5, giving "-", "0500"
    // and "05".
    const double a = db::jetRound(yuzolcum, 2);
    const double h = std::trunc(a / 10000.0);
    const double s = std::trunc(a - h * 10000.0);
    // The fraction times 100 is rounded before truncation so that 0.68 * 100, which floating point
    // may hold just below 68, still yields 68.
    const double d = std::trunc(db::jetRound((a - std::trunc(a)) * 100.0, 0));
    haText(h, out.ha, sizeof out.ha);
    mText(s, out.m, sizeof out.m);
    dmText(d, out.dm, sizeof out.dm);
}

double numberOf(const QString &text)
{
    bool ok = false;
    // Text that does not parse as a number counts as 0, so an empty part becomes "-", "0000" or
    // "00" in areaTextsFromParts.
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// SQL functions for the every-open pass over PARSEL: az_alan_metni(area, part)
// gives one of the three texts, az_alan_farkli(area, Ha, m, dm) tells whether
// the stored texts differ from them (a null differs from an empty text).
void fnAreaText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    AreaBuf b;
    computeAreaTexts(sqlite3_value_double(argv[0]), b);
    const int part = sqlite3_value_int(argv[1]);
    // Part 0 selects the Ha text, part 1 the m text, and any other value the dm text.
    const char *t = part == 0 ? b.ha : part == 1 ? b.m : b.dm;
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the buffer lives on
    // this function's stack.
    sqlite3_result_text(ctx, t, -1, SQLITE_TRANSIENT);
}

void fnAreaDiffers(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    AreaBuf b;
    computeAreaTexts(sqlite3_value_double(argv[0]), b);
    const char *want[3] = {b.ha, b.m, b.dm};
    for (int i = 0; i < 3; ++i) {
        // A NULL stored value comes back as a null pointer and counts as different. For an area of
        // 0 that turns stored NULLs into empty texts.
        const unsigned char *have = sqlite3_value_text(argv[i + 1]);
        if (!have || std::strcmp(reinterpret_cast<const char *>(have), want[i]) != 0) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    }
    sqlite3_result_int(ctx, 0);
}

// ---- Declared types -----------------------------------------------------------------

bool isIntegerType(const QString &type) { return type.contains(QLatin1String("INT"), Qt::CaseInsensitive); }

// Integer types are ruled out first, following SQLite's affinity order, so a name containing both
// INT and REAL counts as integer here.
bool isFloatType(const QString &type)
{
    if (isIntegerType(type))
        return false;
    const QString t = type.toUpper();
    return t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("REAL"));
}

// Only the bare name TEXT or a name containing LONGTEXT, MEMO or CLOB counts; "VARCHAR(255)" or
// "TEXT(50)" does not.
bool isMemoType(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    return t.contains(QLatin1String("LONGTEXT")) || t.contains(QLatin1String("MEMO")) || t.contains(QLatin1String("CLOB"))
        || t == QLatin1String("TEXT");
}

// Uses SQLite's text-affinity rule: no INT in the name, and CHAR, CLOB or TEXT in it; e.g.
// "VARCHAR(20)" is text, "INTEGER" is not.
bool hasTextAffinity(const QString &type)
{
    if (isIntegerType(type))
        return false;
    const QString t = type.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"));
}

// A declared type and a default as they may appear in a column definition built
// by us: only type names with an optional size, only literal defaults. A file
// whose schema holds anything else is refused rather than copied into SQL text.
QString checkedType(const QString &type)
{
    // Accepts letters, underscores and spaces, optionally followed by one parenthesised size or
    // size pair, e.g. "VARCHAR(50)" or "DECIMAL(10, 2)". An empty type also matches; quotes,
    // semicolons or other punctuation are refused.
    static const QRegularExpression re(QStringLiteral(R"re(^[A-Za-z_ ]*(\(\s*[+-]?\d+\s*(,\s*[+-]?\d+\s*)?\))?$)re"));
    if (!re.match(type).hasMatch())
        throw db::DbError(QStringLiteral("Tanınmayan alan türü: %1").arg(type.left(64)));
    return type.trimmed();
}

QString checkedDefault(const QString &dflt)
{
    // Accepts one number, one single-quoted string with doubled quotes inside, NULL, TRUE, FALSE
    // or a CURRENT_ time keyword, optionally in one pair of parentheses, e.g. "(0)", "-1.5e3" or
    // "'a''b'".
    static const QRegularExpression re(
        QStringLiteral(R"re(^\(?\s*([+-]?\d+(\.\d+)?([eE][+-]?\d+)?|'([^']|'')*'|NULL|TRUE|FALSE|CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP)\s*\)?$)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (!re.match(dflt).hasMatch())
        throw db::DbError(QStringLiteral("Tanınmayan varsayılan değer: %1").arg(dflt.left(64)));
    return dflt.trimmed();
}

// Builds the clauses in the order name, type, key clause, NOT NULL, DEFAULT. Both type and default
// are checked first, so a column with an unrecognised type or default throws DbError instead of
// producing SQL.
QString columnSql(const ColumnDef &c, const QString &pkClause = {})
{
    QString s = q(c.name);
    const QString type = checkedType(c.type);
    if (!type.isEmpty())
        s += QLatin1Char(' ') + type;
    if (!pkClause.isEmpty())
        s += QLatin1Char(' ') + pkClause;
    if (c.notNull)
        s += QStringLiteral(" NOT NULL");
    if (!c.defaultSql.isEmpty())
        s += QStringLiteral(" DEFAULT ") + checkedDefault(c.defaultSql);
    return s;
}

// ---- The sequence ---------------------------------------------------------------------

class Upgrade {
public:
    // Records lower-cased table and view names as they were before any step ran. Objects created
    // later are not added, so existedAtStart keeps answering for the file as opened.
    Upgrade(db::Db &db, OpenReport &report) : m_db(db), m_report(report)
    {
        for (const QString &n : m_db.tables())
            m_names.insert(n.toLower());
        for (const QString &n : m_db.views())
            m_names.insert(n.toLower());
    }

    bool existedAtStart(const QString &name) const { return m_names.contains(name.toLower()); }

    // The template database is opened only when a step first needs it, and is kept for the rest of
    // the sequence.
    tmpl::TemplateDb &templ()
    {
        if (!m_template)
            m_template = std::make_unique<tmpl::TemplateDb>();
        return *m_template;
    }

    // Falls back to the given spelling when the file has no object of that name.
    QString canonical(const QString &table) const
    {
        const QString c = m_db.canonicalName(table);
        return c.isEmpty() ? table : c;
    }

    // Reads the table's columns again on each call and matches names case-insensitively, so
    // columns added by earlier steps are seen.
    std::optional<ColumnDef> column(const QString &table, const QString &col) const
    {
        for (const auto &c : tmpl::tableColumns(m_db, table))
            if (c.name.compare(col, Qt::CaseInsensitive) == 0)
                return c;
        return std::nullopt;
    }
    bool hasColumn(const QString &table, const QString &col) const { return column(table, col).has_value(); }
    bool columnIs(const QString &table, const QString &col, bool (*kind)(const QString &)) const
    {
        const auto c = column(table, col);
        return c && kind(c->type);
    }

    // A column missing from the template is an error, so every name passed to addColumns or
    // convertColumns must exist there.
    ColumnDef templateColumn(const QString &table, const QString &col)
    {
        for (const auto &d : tmpl::templateColumns(table))
            if (d.name.compare(col, Qt::CaseInsensitive) == 0)
                return d;
        throw db::DbError(QStringLiteral("Şablonda %1.%2 alanı yok").arg(table, col));
    }

    // ---- views

    // Drops and creates a program view. A view whose stored text is already
    // the current one is left as it is: the result would be the same, and an
    // up-to-date project then opens without writing to the file at all.
    void recreateProgramView(const QString &name)
    {
        // A view whose SQL is absent reads as an empty string, which never equals the template
        // text, so a missing view is created.
        const auto &v = tmpl::programView(name);
        const QVariant stored = m_db.scalar(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"), {v.name});
        // Both the exact stored text and the trigger count must match for the view to be skipped;
        // any difference rebuilds the view and all its triggers.
        if (stored.toString() == v.createSql && triggersPresent(v))
            return;
        m_db.execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(q(v.name)));
        m_db.execute(v.createSql);
        for (const QString &t : v.triggerSqls)
            m_db.execute(t);
    }

    bool triggersPresent(const tmpl::ViewText &v) const
    {
        // Only the number of triggers on the view is compared, not their text.
        const int n = m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' "
                                                 "AND tbl_name = ?1 COLLATE NOCASE"),
                                  {v.name})
                          .toInt();
        return n == v.triggerSqls.size();
    }

    void createProgramViewIfMissing(const QString &name)
    {
        // Uses the start-of-sequence snapshot, so a view the file already had is left as stored
        // even if its text differs from the template.
        if (existedAtStart(name))
            return;
        const auto &v = tmpl::programView(name);
        m_db.execute(v.createSql);
        for (const QString &t : v.triggerSqls)
            m_db.execute(t);
        m_report.actions << QStringLiteral("Görünüm oluşturuldu: %1").arg(v.name);
    }

    void dropViewIfExists(const QString &name)
    {
        if (!m_db.hasView(name))
            return;
        // Drops the view under the name the file stores, while the report uses the name that was
        // asked for.
        m_db.execute(QStringLiteral("DROP VIEW %1").arg(q(m_db.canonicalName(name))));
        m_report.actions << QStringLiteral("Görünüm kaldırıldı: %1").arg(name);
    }

    // Drops and creates a template view from the current template text (when the
    // stored text differs), so the lists read the same definition in every project.
    void recreateStoredView(const QString &name)
    {
        // Looks the view up case-insensitively in the template's stored views; a name that is not
        // there ends in the DbError below.
        for (const auto &v : tmpl::storedViews()) {
            if (v.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QVariant stored = m_db.scalar(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?1 COLLATE NOCASE"), {v.name});
            if (stored.toString() == v.createSql)
                return;
            // The stored-text check above runs first; only a view that differs and is not shadowed
            // by a table is replaced.
            if (m_db.hasTable(v.name))
                return;  // a table of that name is the user's; it is left alone
            if (m_db.hasView(v.name))
                m_db.execute(QStringLiteral("DROP VIEW %1").arg(q(m_db.canonicalName(v.name))));
            m_db.execute(v.createSql);
            for (const QString &t : v.triggerSqls)
                m_db.execute(t);
            return;
        }
        throw db::DbError(QStringLiteral("Şablonda %1 görünümü yok").arg(name));
    }

    void createStoredViewsIfMissing()
    {
        for (const auto &v : tmpl::storedViews()) {
            // Both a view and a user table of the same name block creation, so no name clash can
            // fail the step.
            if (m_db.hasView(v.name) || m_db.hasTable(v.name))
                continue;
            m_db.execute(v.createSql);
            for (const QString &t : v.triggerSqls)
                m_db.execute(t);
            m_report.actions << QStringLiteral("Görünüm oluşturuldu: %1").arg(v.name);
        }
    }

    // ---- tables

    // Creates a table the project lacks exactly as the template has it: columns,
    // indexes and the template's rows.
    void createTableFromTemplate(const QString &table)
    {
        auto &t = templ();
        const QString name = canonicalTemplateName(table);
        m_db.execute(t.createTableSql(name));
        // Only indexes of this table are created, and an index name already present in the file is
        // skipped so CREATE INDEX cannot fail on it.
        for (const auto &ix : tmpl::indexes())
            if (ix.table.compare(name, Qt::CaseInsensitive) == 0 && !indexExists(ix.name))
                m_db.execute(ix.sql);
        // Template rows are copied after the indexes exist, so unique indexes also check the
        // copied rows.
        const int rows = copyTemplateRows(name);
        m_report.actions << (rows > 0 ? QStringLiteral("Tablo oluşturuldu: %1 (şablondan %2 satır)").arg(name).arg(rows)
                                      : QStringLiteral("Tablo oluşturuldu: %1").arg(name));
    }

    QString canonicalTemplateName(const QString &table)
    {
        // Returns the template's own spelling of the name, which is then used for the table, its
        // indexes and its rows.
        for (const QString &n : templ().tableNames())
            if (n.compare(table, Qt::CaseInsensitive) == 0)
                return n;
        throw db::DbError(QStringLiteral("Şablonda %1 tablosu yok").arg(table));
    }

    int copyTemplateRows(const QString &table)
    {
        const auto cols = templ().columns(table);
        QStringList names, marks;
        for (int i = 0; i < cols.size(); ++i) {
            names << q(cols[i].name);
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        // Reads from the template database and writes into the project through two prepared
        // statements, keeping the template's rowid order.
        db::Statement src = templ().db().prepare(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QStringLiteral(", ")), q(table)));
        db::Statement dst = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(q(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        int n = 0;
        while (src.step()) {
            // The insert is reset and rebound for each template row; the returned count is the
            // number of rows inserted.
            dst.reset();
            for (int i = 0; i < cols.size(); ++i)
                dst.bind(i + 1, src.value(i));
            dst.exec();
            ++n;
        }
        return n;
    }

    bool indexExists(const QString &name) const
    {
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE"),
                           {name})
                   .toInt()
            > 0;
    }

    // Missing template indexes whose columns all exist. An index is only an aid to
    // speed, so one that cannot be built (a unique index over duplicate rows of an
    // old project) is left out rather than refusing the project.
    void createMissingIndexes()
    {
        for (const auto &ix : tmpl::indexes()) {
            // Indexes whose table is absent, or any of whose columns is absent, are skipped and
            // may be built on a later open.
            if (indexExists(ix.name) || !m_db.hasTable(ix.table))
                continue;
            bool ok = true;
            for (const QString &c : ix.columns)
                ok = ok && hasColumn(ix.table, c);
            if (!ok)
                continue;
            // Each index gets its own db::Transaction, so a failing CREATE INDEX is rolled back
            // alone and the sequence goes on with a report line.
            db::Transaction t(m_db);
            try {
                m_db.execute(ix.sql);
                t.commit();
                m_report.actions << QStringLiteral("Dizin oluşturuldu: %1").arg(ix.name);
            } catch (const db::DbError &e) {
                t.rollback();
                m_report.actions << QStringLiteral("Dizin oluşturulamadı: %1 (%2)").arg(ix.name, e.engineText());
            }
        }
    }

    // ---- columns

    // Adds each listed column the table lacks, defined as in the template.
    void addColumns(const QString &table, const QStringList &cols)
    {
        // Uses the file's spelling of the table for both the column check and the template lookup.
        const QString t = canonical(table);
        for (const QString &c : cols) {
            if (hasColumn(t, c))
                continue;
            addColumn(t, templateColumn(t, c));
        }
    }

    void addColumn(const QString &table, ColumnDef def)
    {
        // SQLite's ADD COLUMN cannot add a PRIMARY KEY, so a key column is added by rebuilding the
        // table with an appended auto-number key.
        if (def.pk > 0) {
            rebuild(table, {}, def);
        } else {
            // Existing rows have no value for a required column without a default.
            if (def.notNull && def.defaultSql.isEmpty())
                def.notNull = false;
            // SQLite refuses ADD COLUMN with NOT NULL and no default, which is why the flag is
            // cleared just above.
            m_db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(q(table), columnSql(def)));
        }
        // The report shows the template's type even when NOT NULL was dropped.
        m_report.actions << QStringLiteral("Alan eklendi: %1.%2 %3").arg(table, def.name, def.type);
    }

    // Any other column of the current schema a table lacks (older versions
    // differed in more than the listed steps), defined as in the template.
    void addMissingTemplateColumns()
    {
        // Maps lower-case names to stored names so template tables match file tables
        // case-insensitively while SQL uses the stored spelling.
        QHash<QString, QString> present;  // lower-case name -> name as stored
        for (const QString &t : m_db.tables())
            present.insert(t.toLower(), t);
        for (const QString &table : tmpl::tableNames()) {
            const QString t = present.value(table.toLower());
            if (t.isEmpty())
                continue;
            QSet<QString> have;
            for (const auto &c : tmpl::tableColumns(m_db, t))
                have.insert(c.name.toLower());
            // Template columns are compared by lower-case name, and each missing one goes through
            // addColumn with its template definition.
            for (const auto &def : tmpl::templateColumns(table))
                if (!have.contains(def.name.toLower()))
                    addColumn(t, def);
        }
    }

    // Gives each listed column the template's type; the table is rebuilt once
    // when any of them differs. Columns the table lacks are left to other steps.
    void convertColumns(const QString &table, const QStringList &cols)
    {
        const QString t = canonical(table);
        QHash<QString, ColumnDef> retype;
        for (const QString &c : cols) {
            const auto have = column(t, c);
            if (!have)
                continue;
            const ColumnDef want = templateColumn(t, c);
            // Types are compared as strings, case-insensitively: "varchar(50)" matches
            // "VARCHAR(50)", but "VARCHAR (50)" does not.
            if (have->type.compare(want.type, Qt::CaseInsensitive) != 0)
                retype.insert(c.toLower(), want);
        }
        if (retype.isEmpty())
            return;
        // One rebuild covers every differing column, so the table is copied once per call however
        // many columns change.
        rebuild(t, retype, std::nullopt);
        for (const QString &c : cols)
            if (retype.contains(c.toLower()))
                m_report.actions << QStringLiteral("Alan türü değiştirildi: %1.%2 → %3").arg(t, c, retype[c.toLower()].type);
    }

    // Rebuilds a table with some columns retyped and/or an auto-number key
    // appended: new table, rows copied in their order, old table dropped, new one
    // renamed, its indexes and triggers recreated, its auto-number counter kept.
    void rebuild(const QString &table, const QHash<QString, ColumnDef> &retype, const std::optional<ColumnDef> &appendKey)
    {
        // Column list, AUTOINCREMENT flag and original CREATE text are read before anything
        // changes; the WITHOUT ROWID flag decides below whether rows can be ordered by rowid.
        const auto cols = tmpl::tableColumns(m_db, table);
        const bool autoinc = tmpl::isAutoIncrement(m_db, table);
        const QString origSql =
            m_db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), {table}).toString();
        const bool withoutRowid = origSql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);

        QList<ColumnDef> pkCols;
        // When a key is appended the old key columns are not kept as key, so the new auto-number
        // column is the only primary key.
        if (!appendKey) {
            for (const auto &c : cols)
                if (c.pk > 0)
                    pkCols << c;
            std::sort(pkCols.begin(), pkCols.end(), [](const ColumnDef &a, const ColumnDef &b) { return a.pk < b.pk; });
        }

        QStringList defs, insertCols, selectExprs;
        for (ColumnDef c : cols) {
            const QString oldName = c.name;
            const bool retyped = retype.contains(c.name.toLower());
            if (retyped)
                c.type = retype[c.name.toLower()].type;
            QString pkClause;
            // Only a single INTEGER key column keeps an inline PRIMARY KEY, which makes it the
            // rowid alias again and carries AUTOINCREMENT over when the old table had it.
            if (pkCols.size() == 1 && pkCols.first().name == c.name && c.type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                pkClause = autoinc ? QStringLiteral("PRIMARY KEY AUTOINCREMENT") : QStringLiteral("PRIMARY KEY");
            defs << columnSql(c, pkClause);
            // Column names are unchanged by a rebuild, so the old name serves both the insert list
            // and the select list.
            insertCols << q(oldName);
            // Example: a REAL 12.0 moved into a text column is written "12" instead of "12.0";
            // 12.5 is copied as it is. The 1e15 bound keeps the integer cast exact.
            if (retyped && hasTextAffinity(c.type)) {
                // Whole numbers stored as floating point are written without ".0".
                selectExprs << QStringLiteral("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) "
                                              "AND abs(%1) < 1e15 THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE %1 END")
                                   .arg(q(oldName));
            } else {
                selectExprs << q(oldName);
            }
        }
        // A key of several columns, or one that is not INTEGER, becomes a table-level PRIMARY KEY
        // clause in its original key order.
        const bool inlinePk = pkCols.size() == 1
            && std::any_of(defs.cbegin(), defs.cend(), [](const QString &d) { return d.contains(QLatin1String("PRIMARY KEY")); });
        if (!pkCols.isEmpty() && !inlinePk) {
            QStringList pk;
            for (const auto &c : pkCols)
                pk << q(c.name);
            defs << QStringLiteral("PRIMARY KEY (%1)").arg(pk.join(QStringLiteral(", ")));
        }
        if (appendKey)
            defs << QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT").arg(q(appendKey->name));

        // Index and trigger SQL is read before the drop, since dropping the table removes them.
        // Automatic indexes have no SQL and are excluded, and rowid order keeps creation order.
        QStringList dependents;
        {
            db::Statement st = m_db.prepare(QStringLiteral(
                "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ?1 AND sql IS NOT NULL ORDER BY rowid"));
            st.bind(1, table);
            while (st.step())
                dependents << st.getText(0);
        }
        // sqlite_sequence exists only once some AUTOINCREMENT table has been created. The counter
        // is read before DROP TABLE removes this table's row from it.
        QVariant oldSeq;
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).toInt() > 0)
            oldSeq = m_db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), {table});

        // A leftover copy of that name is dropped first so CREATE TABLE cannot fail on it.
        const QString tmp = QStringLiteral("az_yeni_") + table;
        m_db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(tmp)));
        m_db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(q(tmp), defs.join(QStringLiteral(", "))));
        m_db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4%5")
                         .arg(q(tmp), insertCols.join(QStringLiteral(", ")), selectExprs.join(QStringLiteral(", ")), q(table),
                              withoutRowid ? QString() : QStringLiteral(" ORDER BY rowid")));
        // This drop and rename run while LegacyAlterScope is active, so views that refer to the
        // table are not checked or rewritten during the swap.
        m_db.execute(QStringLiteral("DROP TABLE %1").arg(q(table)));
        m_db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(q(tmp), q(table)));
        for (const QString &sql : dependents)
            m_db.execute(sql);
        // The counter never goes back: the old value is kept unless the rebuilt rows already
        // pushed it higher, and the row is inserted when the rebuild created none.
        if (oldSeq.isValid() && (autoinc || appendKey)) {
            if (m_db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"), {oldSeq, table}) == 0)
                m_db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {table, oldSeq});
        }
    }

    // ---- row work

    int run(const QString &sql, std::initializer_list<QVariant> params = {}) { return m_db.execute(sql, params); }

    // Area texts of old projects whose parts were numbers, converted just now.
    int formatAreasFromParts()
    {
        // All rows are read into memory before any is written, so the UPDATE does not change
        // PARSEL while the read statement is still stepping over it.
        db::Statement rd = m_db.prepare(QStringLiteral("SELECT rowid, Ha, m, dm, YUZOLCUM FROM PARSEL ORDER BY rowid"));
        db::Statement wr = m_db.prepare(QStringLiteral("UPDATE PARSEL SET Ha = ?1, m = ?2, dm = ?3 WHERE rowid = ?4"));
        QList<std::pair<qint64, AreaTexts>> rows;
        while (rd.step())
            rows.append({rd.getInt(0), areaTextsFromParts(rd.getText(1), rd.getText(2), rd.getText(3), rd.value(4))});
        for (const auto &[id, t] : rows) {
            wr.reset();
            wr.bind(1, t.ha).bind(2, t.m).bind(3, t.dm).bind(4, id);
            wr.exec();
        }
        return int(rows.size());
    }

    // Area texts recomputed from the area on every open, in one statement that
    // writes only the rows whose texts differ, so an up-to-date project is read
    // but not rewritten.
    int formatAreasFromArea()
    {
        sqlite3 *h = m_db.handle();
        // The two functions are registered on the connection before the UPDATE that calls them;
        // SQLITE_DETERMINISTIC lets SQLite treat each as a pure function of its arguments.
        sqlite3_create_function_v2(h, "az_alan_metni", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnAreaText,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "az_alan_farkli", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fnAreaDiffers,
                                   nullptr, nullptr, nullptr);
        // Rows whose area is NULL or text are skipped, and only rows whose stored texts differ
        // from the computed ones are written; the result is the number of rows written.
        return m_db.execute(QStringLiteral(
            "UPDATE PARSEL SET Ha = az_alan_metni(YUZOLCUM, 0), m = az_alan_metni(YUZOLCUM, 1), "
            "dm = az_alan_metni(YUZOLCUM, 2) "
            "WHERE typeof(YUZOLCUM) IN ('integer', 'real') AND az_alan_farkli(YUZOLCUM, Ha, m, dm)"));
    }

    // Numbers the joint-inheritance groups of each parcel (owners whose share is
    // the joint-inheritance share, KOD_PAY 2) by the order of their first entry,
    // from 1 in each parcel. Set-based: the groups are numbered once into a
    // temporary table with an index, and every owner row takes its group's
    // number in one UPDATE, so the work grows with the rows, not with rows
    // times groups. An owner group without a group share (null VIST_PAY) is a
    // group of its own.
    int numberInheritanceGroups()
    {
        m_db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.az_gruplar"));
        // The temporary table lives in the temp schema, so it never becomes part of the project
        // file.
        m_db.execute(QStringLiteral("CREATE TEMP TABLE az_gruplar (PARSEL_ID INTEGER, VIST_PAY INTEGER, NR INTEGER)"));
        // Example: parcel 7 with owners ID 10 and 11 (VIST_PAY 3), 12 (NULL) and 13 (VIST_PAY 4)
        // gives groups 3→1, NULL→2, 4→3, ordered by their lowest ID. GROUP BY puts every NULL
        // VIST_PAY owner of a parcel into one group.
        const int groups = m_db.execute(QStringLiteral(
            "INSERT INTO temp.az_gruplar (PARSEL_ID, VIST_PAY, NR) "
            "SELECT PARSEL_ID, VIST_PAY, row_number() OVER (PARTITION BY PARSEL_ID ORDER BY min(ID)) "
            "FROM MALIK WHERE PARSEL_ID IS NOT NULL AND PAY = 2 GROUP BY PARSEL_ID, VIST_PAY"));
        m_db.execute(QStringLiteral("CREATE INDEX temp.az_gruplar_anahtar ON az_gruplar (PARSEL_ID, VIST_PAY)"));
        // IS instead of = lets owners with NULL VIST_PAY find their NULL group row.
        m_db.execute(QStringLiteral(
            "UPDATE MALIK SET ISTGRUBU = (SELECT g.NR FROM temp.az_gruplar g "
            "WHERE g.PARSEL_ID = MALIK.PARSEL_ID AND g.VIST_PAY IS MALIK.VIST_PAY) "
            "WHERE PARSEL_ID IS NOT NULL AND PAY = 2"));
        m_db.execute(QStringLiteral("DROP TABLE temp.az_gruplar"));
        // The count returned is the number of group rows inserted, not of owners updated.
        return groups;
    }

private:
    // m_db is the project connection all steps write to; m_report collects action lines; m_names
    // is the start-time snapshot; m_template is opened lazily by templ().
    db::Db &m_db;
    OpenReport &m_report;
    QSet<QString> m_names;
    std::unique_ptr<tmpl::TemplateDb> m_template;
};

// The sequence's transaction. On its own it is a plain BEGIN ... COMMIT, and a
// failure ends in a real ROLLBACK, which leaves the file byte for byte as it
// was (a savepoint rolled back and then released would still commit, and the
// commit rewrites the file header). Inside a caller's transaction it is a
// savepoint of that transaction.
class SequenceTransaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a file locked by another writer fails here
    // instead of partway through the steps.
    explicit SequenceTransaction(db::Db &db) : m_db(db)
    {
        if (m_db.inTransaction())
            m_nested.emplace(m_db);
        else
            m_db.executeScript(QStringLiteral("BEGIN IMMEDIATE;"));
    }
    // Runs when commit was never reached or failed. Errors are swallowed because a destructor that
    // throws during unwinding would end the program.
    ~SequenceTransaction()
    {
        if (m_done)
            return;
        try {
            // A transaction SQLite has already ended on its own after an error is not rolled back
            // a second time.
            if (m_nested)
                m_nested->rollback();
            else if (m_db.inTransaction())
                m_db.executeScript(QStringLiteral("ROLLBACK;"));
        } catch (...) {
        }
    }
    void commit()
    {
        if (m_nested)
            m_nested->commit();
        else
            m_db.executeScript(QStringLiteral("COMMIT;"));
        // Set only after a successful commit; if the commit throws, the destructor still rolls
        // back.
        m_done = true;
    }

private:
    db::Db &m_db;
    std::optional<db::Transaction> m_nested;
    bool m_done = false;
};

// name labels the step in progress, in the beforeStep hook and in any ProjectOpenError; run does
// the work.
struct Step {
    QString name;
    std::function<void()> run;
};

// Keeps ALTER TABLE ... RENAME from rewriting or checking views while a table
// is rebuilt (a view may refer to the table during the short moment it is gone).
class LegacyAlterScope {
public:
    explicit LegacyAlterScope(db::Db &db) : m_db(db)
    {
        // The current setting is saved so the destructor restores it instead of forcing it off.
        m_old = m_db.scalar(QStringLiteral("PRAGMA legacy_alter_table")).toInt();
        m_db.executeScript(QStringLiteral("PRAGMA legacy_alter_table = ON;"));
    }
    ~LegacyAlterScope()
    {
        try {
            m_db.executeScript(m_old ? QStringLiteral("PRAGMA legacy_alter_table = ON;")
                                     : QStringLiteral("PRAGMA legacy_alter_table = OFF;"));
        } catch (...) {
        }
    }

private:
    db::Db &m_db;
    int m_old = 0;
};

void runSteps(const QList<Step> &steps, Progress &progress, const QString &label, const UpgradeOptions &options)
{
    // The progress scope counts one unit per step and is advanced only after a step succeeds.
    ProgressScope scope(progress, label, int(steps.size()));
    int n = 0;
    for (const Step &s : steps) {
        ++n;
        // Steps are numbered from 1 for the beforeStep hook. The hook runs inside the try, so its
        // own errors are also reported under the step name.
        try {
            if (options.beforeStep)
                options.beforeStep(n, s.name);
            s.run();
        } catch (const ProjectOpenError &) {
            throw;
        } catch (const db::DbError &e) {
            throw ProjectOpenError(s.name, e.message());
        } catch (const std::exception &e) {
            throw ProjectOpenError(s.name, QString::fromUtf8(e.what()));
        }
        scope.step();
    }
}

} // namespace

AreaTexts areaTextsFromArea(double yuzolcum)
{
    AreaBuf b;
    computeAreaTexts(yuzolcum, b);
    // The buffers hold only digits, '-', '.', 'e' and '+', so Latin-1 conversion loses nothing.
    return {QString::fromLatin1(b.ha), QString::fromLatin1(b.m), QString::fromLatin1(b.dm)};
}

AreaTexts areaTextsFromParts(const QString &ha, const QString &m, const QString &dm, const QVariant &yuzolcum)
{
    // A known area of 0 wins over the parts. An absent or NULL area leaves the decision to the
    // part texts.
    if (yuzolcum.isValid() && !yuzolcum.isNull() && yuzolcum.toDouble() == 0)
        return {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    AreaBuf b;
    haText(numberOf(ha), b.ha, sizeof b.ha);
    mText(numberOf(m), b.m, sizeof b.m);
    dmText(numberOf(dm), b.dm, sizeof b.dm);
    return {QString::fromLatin1(b.ha), QString::fromLatin1(b.m), QString::fromLatin1(b.dm)};
}

// Commits a part of the sequence; only then are its messages shown, so that
// nothing is announced that did not happen.
static OpenReport finishSequence(SequenceTransaction &transaction, Prompter &prompter, const QStringList &notices,
                          OpenReport report)
{
    // A failed commit is reported under its own step name; the SequenceTransaction destructor then
    // rolls back.
    try {
        transaction.commit();
    } catch (const db::DbError &e) {
        throw ProjectOpenError(QStringLiteral("Değişikliklerin kaydedilmesi"), e.message());
    }
    // Notices are shown only after the commit succeeded, and they are also returned in the report.
    for (const QString &n : notices)
        prompter.info(n);
    report.notices = notices;
    return report;
}

OpenReport upgradeProject(db::Db &db, Prompter &prompter, Progress &progress, const UpgradeOptions &options)
{
    OpenReport report;
    std::optional<LegacyAlterScope> legacyAlter;
    std::optional<SequenceTransaction> transaction;
    std::optional<Upgrade> upgrade;
    try {
        if (!db.hasTable(QStringLiteral("PARSEL")))
            throw ProjectOpenError(QStringLiteral("Proje dosyası denetimi"),
                                   QStringLiteral("Dosyada PARSEL tablosu yok; bu bir proje dosyası değil."));
        legacyAlter.emplace(db);
        transaction.emplace(db);
        upgrade.emplace(db, report);
    } catch (const db::DbError &e) {
        throw ProjectOpenError(QStringLiteral("Proje dosyasına bağlanma"), e.message());
    }
    // Every step lambda captures u, report and notices by reference; they stay alive until
    // finishSequence, after runSteps has run all steps.
    Upgrade &u = *upgrade;
    QStringList notices;

    auto upgradeRow = [](int row, const QString &what) { return QStringLiteral("Yükseltme %1: %2").arg(row).arg(what); };
    const auto S = [](const char *s) { return QString::fromUtf8(s); };

    QList<Step> steps;
    // vers, vers2 and RPMALIK are refreshed first, before any table or column step.
    steps << Step{S("Görünümler: vers, vers2, RPMALIK"), [&] {
                      for (const char *v : {"vers", "vers2", "RPMALIK"})
                          u.recreateProgramView(S(v));
                  }};
    steps << Step{S("Eski görünümler: RPTAPUTEK, RPTAPU, RPPARSEL"), [&] {
                      for (const char *v : {"RPTAPUTEK", "RPTAPU", "RPPARSEL"})
                          u.dropViewIfExists(S(v));
                  }};
    // Tables are created from the template only when absent at start; the order list contains no
    // duplicates because template names already in it are skipped case-insensitively.
    steps << Step{S("Eksik tablolar"), [&] {
                      // The tables later versions added, in the order they came; then any
                      // other table of the current schema the file lacks.
                      QStringList order{S("TESLIM"), S("KOMISYON_T"), S("ASINMA_PAYI"), S("BINA"), S("BIRIM_FIYAT"),
                                        S("KUTUK_B"), S("MALIK_B"), S("K_KUTUK"), S("MALIK_K"), S("ASKI_ORMAN")};
                      for (const QString &t : tmpl::tableNames())
                          if (!order.contains(t, Qt::CaseInsensitive))
                              order << t;
                      for (const QString &t : order)
                          if (!u.existedAtStart(t))
                              u.createTableFromTemplate(t);
                  }};
    steps << Step{upgradeRow(1, S("MALIKLISTE")), [&] { u.recreateProgramView(S("MALIKLISTE")); }};
    steps << Step{upgradeRow(2, S("KUTUK_B.KISI_ID")), [&] { u.addColumns(S("KUTUK_B"), {S("KISI_ID")}); }};
    steps << Step{upgradeRow(3, S("BELGESIZ.PAY")), [&] {
                      // PAY is filled with 1 only in the run that adds it, so existing values are
                      // never overwritten on later opens.
                      if (!u.hasColumn(S("BELGESIZ"), S("PAY"))) {
                          u.addColumns(S("BELGESIZ"), {S("PAY")});
                          u.run(S("UPDATE BELGESIZ SET PAY = 1"));
                      }
                  }};
    steps << Step{upgradeRow(4, S("VERGILI.TAHRIR_SIRA_NO")), [&] {
                      // Converted only while the column still has an integer type, so an upgraded
                      // file skips the rebuild.
                      if (u.columnIs(S("VERGILI"), S("TAHRIR_SIRA_NO"), isIntegerType))
                          u.convertColumns(S("VERGILI"), {S("TAHRIR_SIRA_NO")});
                  }};
    const QStringList deedColumns{S("SIRA"), S("ZABIT_CILT"), S("ZABIT_SAHIFE"), S("CALISMA_CILT"), S("CALISMA_SAHIFE"),
                                  S("KAYITMIKTARI")};
    steps << Step{upgradeRow(5, S("TAPULU.SIRA")), [&] {
                      // The integer type of SIRA alone decides whether all six deed columns of
                      // TAPULU are retyped together.
                      if (u.columnIs(S("TAPULU"), S("SIRA"), isIntegerType))
                          u.convertColumns(S("TAPULU"), deedColumns);
                  }};
    steps << Step{upgradeRow(6, S("TAPU_GELEN.NEDENI")), [&] { u.addColumns(S("TAPU_GELEN"), {S("NEDENI")}); }};
    steps << Step{upgradeRow(7, S("YERLESIM.SEMT")), [&] { u.addColumns(S("YERLESIM"), {S("SEMT")}); }};
    steps << Step{upgradeRow(8, S("YERLESIM.MAH")), [&] { u.addColumns(S("YERLESIM"), {S("MAH")}); }};
    steps << Step{upgradeRow(9, S("KAD_SBT.TESCIL1")), [&] {
                      // The presence of TESCIL1 gates all four columns, so they are added together
                      // or not at all.
                      if (!u.hasColumn(S("KAD_SBT"), S("TESCIL1")))
                          u.addColumns(S("KAD_SBT"), {S("TESCIL1"), S("TESCIL2"), S("TESCIL3"), S("ELEKTRONIK")});
                  }};
    steps << Step{upgradeRow(10, S("KAD_SBT.OKUYAN1")), [&] {
                      if (!u.hasColumn(S("KAD_SBT"), S("OKUYAN1")))
                          u.addColumns(S("KAD_SBT"), {S("OKUYAN1"), S("OKUYAN2"), S("OKUYAN3")});
                  }};
    steps << Step{upgradeRow(11, S("TAPU_GELEN.HISSE")), [&] { u.addColumns(S("TAPU_GELEN"), {S("HISSE")}); }};
    steps << Step{upgradeRow(12, S("TAPU_GELEN.SIRA")), [&] {
                      if (u.columnIs(S("TAPU_GELEN"), S("SIRA"), isIntegerType))
                          u.convertColumns(S("TAPU_GELEN"), deedColumns);
                  }};
    steps << Step{upgradeRow(13, S("SHB.SHB")), [&] {
                      // When SHB.SHB is not yet a memo type, both SHB.SHB and ASKI.SHB are
                      // retyped.
                      if (!u.columnIs(S("SHB"), S("SHB"), isMemoType)) {
                          u.convertColumns(S("SHB"), {S("SHB")});
                          u.convertColumns(S("ASKI"), {S("SHB")});
                      }
                  }};
    steps << Step{upgradeRow(14, S("ASKI.Ha")), [&] {
                      if (u.columnIs(S("ASKI"), S("Ha"), isIntegerType))
                          u.convertColumns(S("ASKI"), {S("Ha"), S("m"), S("dm")});
                  }};
    steps << Step{upgradeRow(15, S("ASKI.HARCA_ESAS_DEGER")), [&] {
                      if (u.columnIs(S("ASKI"), S("HARCA_ESAS_DEGER"), isFloatType))
                          u.convertColumns(S("ASKI"), {S("HARCA_ESAS_DEGER"), S("HARC_ORANI"), S("TUTAR")});
                  }};
    // A posting table of the old layout is emptied: its rows lack the group
    // columns and are rebuilt by the next posting run.
    auto addGroupColumnsAndEmpty = [&](const QString &table) {
        // VISTPAY marks the new layout; once present, the table is neither changed nor emptied
        // again.
        if (u.hasColumn(table, S("VISTPAY")))
            return;
        u.addColumns(table, {S("VISTPAY"), S("ISTGRUBU")});
        // The delete runs only in the run that adds the columns, and a notice is raised only if
        // rows were actually deleted.
        const int n = u.run(QStringLiteral("DELETE FROM %1").arg(q(table)));
        if (n > 0) {
            report.actions << QStringLiteral("%1: eski düzendeki %2 satır silindi").arg(table).arg(n);
            notices << QStringLiteral("Askı cetveli tablosu (%1) yeni düzene geçirildi ve eski %2 satırı silindi; "
                                      "askı cetvelini yeniden hazırlayınız.")
                           .arg(table)
                           .arg(n);
        }
    };
    steps << Step{upgradeRow(16, S("ASKI.VISTPAY")), [&] { addGroupColumnsAndEmpty(S("ASKI")); }};
    steps << Step{upgradeRow(17, S("ASKI_ORMAN.VISTPAY")), [&] { addGroupColumnsAndEmpty(S("ASKI_ORMAN")); }};
    int row = 18;
    for (const char *c : {"TUTAR", "HARC_ORANI", "HARCA_ESAS_DEGER"}) {
        const QString col = S(c);
        // col is captured by value because the loop variable is gone by the time runSteps calls
        // the lambda; u is still captured by reference.
        steps << Step{upgradeRow(row++, S("ASKI_ORMAN.") + col), [&, col] {
                          if (u.columnIs(S("ASKI_ORMAN"), col, isFloatType))
                              u.convertColumns(S("ASKI_ORMAN"), {col});
                      }};
    }
    steps << Step{upgradeRow(21, S("PARSEL.TAPULU")), [&] {
                      if (u.hasColumn(S("PARSEL"), S("TAPULU")))
                          return;
                      u.addColumns(S("PARSEL"), {S("TAPULU")});
                      // Only in the run that adds TAPULU, parcels whose HARC_ORANI is 5.4 or 9.0
                      // are marked 1; the count is reported.
                      const int n = u.run(S("UPDATE PARSEL SET TAPULU = 1 WHERE HARC_ORANI = ?1 OR HARC_ORANI = ?2"), {5.4, 9.0});
                      report.actions << QStringLiteral("Tapulu olarak işaretlenen parsel: %1").arg(n);
                  }};
    steps << Step{upgradeRow(22, S("PARSEL.KULLANICI")), [&] { u.addColumns(S("PARSEL"), {S("KULLANICI")}); }};
    steps << Step{upgradeRow(23, S("PARSEL.TESCIL_TRH")), [&] { u.addColumns(S("PARSEL"), {S("TESCIL_TRH")}); }};
    steps << Step{upgradeRow(24, S("PARSEL.KURU")), [&] {
                      if (u.hasColumn(S("PARSEL"), S("KURU")))
                          return;
                      u.addColumns(S("PARSEL"), {S("KURU")});
                      // KURU is set to 1 only where BELGESIZ_KURU is non-zero and only when the
                      // column is new; other rows keep the column default.
                      u.run(S("UPDATE PARSEL SET KURU = 1 WHERE BELGESIZ_KURU <> 0"));
                  }};
    steps << Step{upgradeRow(25, S("PARSEL.SENETSIZLST")), [&] {
                      if (u.hasColumn(S("PARSEL"), S("SENETSIZLST")))
                          return;
                      u.addColumns(S("PARSEL"), {S("SENETSIZLST")});
                      u.run(S("UPDATE PARSEL SET SENETSIZLST = 1"));
                  }};
    steps << Step{upgradeRow(26, S("PARSEL.Ha, m, dm")), [&] {
                      // An integer Ha means the old numeric layout: PARSEL and PARSEL_GEO are
                      // retyped and the texts are built from the old parts. Otherwise the texts
                      // are recomputed from the area on every open, writing only rows that differ.
                      if (u.columnIs(S("PARSEL"), S("Ha"), isIntegerType)) {
                          u.convertColumns(S("PARSEL"), {S("Ha"), S("m"), S("dm")});
                          u.convertColumns(S("PARSEL_GEO"), {S("Ha"), S("m"), S("dm")});
                          const int n = u.formatAreasFromParts();
                          report.actions << QStringLiteral("Yüzölçüm metinleri biçimlendirildi: %1 parsel").arg(n);
                      } else {
                          const int n = u.formatAreasFromArea();
                          if (n > 0)
                              report.actions << QStringLiteral("Yüzölçüm metinleri güncellendi: %1 parsel").arg(n);
                      }
                  }};
    steps << Step{upgradeRow(28, S("EK_BELGELER.SAYISI")), [&] {
                      if (u.columnIs(S("EK_BELGELER"), S("SAYISI"), isIntegerType))
                          u.convertColumns(S("EK_BELGELER"), {S("SAYISI")});
                  }};
    steps << Step{upgradeRow(29, S("KISI.OLM_TRH")), [&] {
                      if (u.hasColumn(S("KISI"), S("OLM_TRH")))
                          return;
                      u.addColumns(S("KISI"), {S("OLM_TRH")});
                      // Death dates are copied from OLU by KISI_ID once, in the run that adds
                      // OLM_TRH.
                      const int n = u.run(S("UPDATE KISI SET OLM_TRH = OLU.OLUM_TRH FROM OLU WHERE OLU.KISI_ID = KISI.KISI_ID"));
                      report.actions << QStringLiteral("Ölüm tarihi aktarılan kişi: %1").arg(n);
                  }};
    for (const char *t : {"KUTUK_B", "K_KUTUK"}) {
        const QString table = S(t);
        // KUTUK_B takes rows 30 and 31, K_KUTUK rows 32 and 33; table is captured by value for the
        // same reason as col above.
        steps << Step{upgradeRow(table == S("KUTUK_B") ? 30 : 32, table + S(".EDINIM")), [&, table] {
                          if (u.hasColumn(table, S("EDINIM")))
                              return;
                          u.addColumns(table, {S("EDINIM")});
                          // Existing rows get "KADASTRO" only in the run that adds EDINIM.
                          u.run(QStringLiteral("UPDATE %1 SET EDINIM = ?1").arg(q(table)), {S("KADASTRO")});
                      }};
        steps << Step{upgradeRow(table == S("KUTUK_B") ? 31 : 33, table + S(".SOKAK")),
                      [&, table] { u.addColumns(table, {S("SOKAK")}); }};
    }
    const QStringList registerOwnerColumns{S("ID"), S("YAKINLIK"), S("MALIK"), S("EDN_TRH"),
                                           S("ISTGRUBU"), S("ISTPAY"), S("ISTILK"), S("ISTSON")};
    steps << Step{upgradeRow(34, S("MALIK_B")), [&] { u.addColumns(S("MALIK_B"), registerOwnerColumns); }};
    steps << Step{upgradeRow(35, S("MALIK_K")), [&] { u.addColumns(S("MALIK_K"), registerOwnerColumns); }};
    steps << Step{upgradeRow(36, S("LISTE_BELGESIZ")), [&] { u.recreateProgramView(S("LISTE_BELGESIZ")); }};
    steps << Step{upgradeRow(37, S("KOD_NITELIK.BIRIM_DEGER")), [&] { u.addColumns(S("KOD_NITELIK"), {S("BIRIM_DEGER")}); }};
    steps << Step{upgradeRow(38, S("MALIK.ISTGRUBU")), [&] {
                      if (u.hasColumn(S("MALIK"), S("ISTGRUBU")))
                          return;
                      u.addColumns(S("MALIK"), {S("ISTGRUBU")});
                      // Groups are numbered only in the run that adds ISTGRUBU; the notice appears
                      // only when at least one group was numbered.
                      const int n = u.numberInheritanceGroups();
                      if (n > 0) {
                          report.actions << QStringLiteral("Veraseten iştirak grupları numaralandı: %1 grup").arg(n);
                          notices << S("Veraseten İştirak Olan Hisselerde Gruplama İşlemi Yapıldı Lütfen Kontrol Ediniz!!!");
                      }
                  }};
    steps << Step{upgradeRow(39, S("KOMISYON_T.KOMRTF")), [&] { u.addColumns(S("KOMISYON_T"), {S("KOMRTF")}); }};
    // Runs after the listed steps so template columns they did not cover are still added with
    // their template definitions.
    steps << Step{S("Eksik alanlar"), [&] { u.addMissingTemplateColumns(); }};
    // The views come after the column steps, so the columns they read already exist.
    steps << Step{S("Görünümler: LISTE_BELGESIZ2, LISTE_MALIK2"), [&] {
                      u.createProgramViewIfMissing(S("LISTE_BELGESIZ2"));
                      u.createProgramViewIfMissing(S("LISTE_MALIK2"));
                  }};
    steps << Step{S("Şablon görünümleri"), [&] { u.createStoredViewsIfMissing(); }};
    steps << Step{S("Liste görünümleri: LISTE_MALIK, Liste_parsel, LISTE_HISSE, LISTE_HAZINE"), [&] {
                      for (const char *v : {"LISTE_MALIK", "Liste_parsel", "LISTE_HISSE", "LISTE_HAZINE"})
                          u.recreateStoredView(S(v));
                  }};
    // Indexes run last because createMissingIndexes skips indexes whose columns are missing, and
    // by now all columns have been added.
    steps << Step{S("Dizinler"), [&] { u.createMissingIndexes(); }};

    // Any failing step throws out of here before finishSequence, so nothing is committed and no
    // notice is shown.
    runSteps(steps, progress, QStringLiteral("Proje açılıyor"), options);
    return finishSequence(*transaction, prompter, notices, report);
}

OpenReport cleanUpAfterOpen(db::Db &db, Prompter &prompter, Progress &progress, const AfterOpenOptions &options)
{
    OpenReport report;
    QStringList notices;
    std::optional<SequenceTransaction> transaction;
    try {
        // A separate transaction from the upgrade; inside a caller's transaction it becomes a
        // savepoint of that transaction.
        transaction.emplace(db);
    } catch (const db::DbError &e) {
        throw ProjectOpenError(QStringLiteral("Proje dosyasına bağlanma"), e.message());
    }
    QList<Step> steps;
    steps << Step{QStringLiteral("Belgesiz zilyetlik satırları"), [&] {
                      // Removes rows whose KISI_ID is NULL or 0; the notice is raised only when
                      // some rows were deleted.
                      const int n = db.execute(QStringLiteral("DELETE FROM BELGESIZ WHERE KISI_ID IS NULL OR KISI_ID = 0"));
                      if (n > 0) {
                          report.actions << QStringLiteral("BELGESIZ: kişisi olmayan %1 satır silindi").arg(n);
                          notices << QStringLiteral("Kişisi belirtilmemiş %1 belgesiz zilyetlik satırı silindi.").arg(n);
                      }
                  }};
    if (options.repairPersonFields) {
        steps << Step{QStringLiteral("Boş kişi alanları"), [&] {
                          // Null or zero-length values of five columns become ".". One
                          // pass counts them; only when there are some are the rows
                          // that hold them written, in one statement.
                          static const char *cols[] = {"AD", "SOYAD", "BABAAD", "DOGUM_TRH", "CINSIYET"};
                          QStringList empty, counts, sets;
                          for (const char *c : cols) {
                              const QString col = q(QString::fromUtf8(c));
                              const QString test = QStringLiteral("(%1 IS NULL OR length(%1) < 1)").arg(col);
                              empty << test;
                              counts << QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(test);
                              sets << QStringLiteral("%1 = CASE WHEN %2 THEN ?1 ELSE %1 END").arg(col, test);
                          }
                          const QString where = empty.join(QStringLiteral(" OR "));
                          // n counts values, not rows: a row with AD NULL and SOYAD "" adds 2.
                          // With no matching row, sum is NULL and COALESCE makes it 0.
                          const int n = db.scalar(QStringLiteral("SELECT COALESCE(sum(%1), 0) FROM KISI WHERE %2")
                                                      .arg(counts.join(QStringLiteral(" + ")), where))
                                            .toInt();
                          if (n > 0)
                              db.execute(QStringLiteral("UPDATE KISI SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where),
                                         {QStringLiteral(".")});
                          if (n > 0)
                              report.actions << QStringLiteral("Boş kişi alanlarına \".\" yazıldı: %1 değer").arg(n);
                      }};
    }
    // An empty options object is passed, so no beforeStep hook runs for the clean-up steps.
    runSteps(steps, progress, QStringLiteral("Proje açılıyor"), {});
    return finishSequence(*transaction, prompter, notices, report);
}

OpenReport runOpenSequence(db::Db &db, Prompter &prompter, Progress &progress, const AfterOpenOptions &after,
                           const UpgradeOptions &options)
{
    // With no transaction open on entry, the upgrade commits and shows its notices before the
    // clean-up starts, so a failing clean-up does not undo it.
    OpenReport r = upgradeProject(db, prompter, progress, options);
    const OpenReport c = cleanUpAfterOpen(db, prompter, progress, after);
    // The returned report lists upgrade actions and notices first, then those of the clean-up.
    r.actions << c.actions;
    r.notices << c.notices;
    return r;
}

} // namespace az::data
