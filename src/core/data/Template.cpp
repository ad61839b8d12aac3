#include "data/Template.h"

#include "data/SqlResources.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

namespace az::data::tmpl {
namespace {

const QRegularExpression &viewRe()
{
    static const QRegularExpression re(QStringLiteral(R"re(^\s*CREATE\s+VIEW\s+"?(\w+)"?)re"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &triggerRe()
{
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*CREATE\s+TRIGGER\s+"?\w+"?\s+(?:INSTEAD\s+OF|BEFORE|AFTER)?\s*\w+(?:\s+OF\s+[\w\s,]+?)?\s+ON\s+"?(\w+)"?)re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The statement without the comment lines in front of it.
QString withoutLeadingComments(const QString &stmt)
{
    QString s = stmt;
    for (;;) {
        s = s.trimmed();
        if (s.startsWith(QLatin1String("--"))) {
            const qsizetype nl = s.indexOf(QLatin1Char('\n'));
            s = nl < 0 ? QString() : s.mid(nl + 1);
        } else if (s.startsWith(QLatin1String("/*"))) {
            const qsizetype end = s.indexOf(QLatin1String("*/"));
            s = end < 0 ? QString() : s.mid(end + 2);
        } else {
            return s;
        }
    }
}

QList<ViewText> parseViews(const QString &script)
{
    QList<ViewText> out;
    for (const QString &raw : splitStatements(script)) {
        // Without its semicolon, the text is what the database stores for it.
        QString stmt = withoutLeadingComments(raw);
        while (stmt.endsWith(QLatin1Char(';')))
            stmt = stmt.chopped(1).trimmed();
        if (auto m = viewRe().match(stmt); m.hasMatch()) {
            out.append(ViewText{m.captured(1), stmt, {}});
            continue;
        }
        if (auto m = triggerRe().match(stmt); m.hasMatch()) {
            for (auto &v : out)
                if (v.name.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                    v.triggerSqls << stmt;
        }
    }
    return out;
}

} // namespace

QStringList splitStatements(const QString &script)
{
    QStringList out;
    const QByteArray utf8 = script.toUtf8();
    qsizetype start = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != ';')
            continue;
        const QByteArray piece = utf8.mid(start, i - start + 1);
        if (sqlite3_complete(piece.constData())) {
            const QString stmt = QString::fromUtf8(piece).trimmed();
            if (!withoutLeadingComments(stmt).isEmpty() && withoutLeadingComments(stmt) != QLatin1String(";"))
                out << stmt;
            start = i + 1;
        }
    }
    const QString rest = withoutLeadingComments(QString::fromUtf8(utf8.mid(start)));
    if (!rest.isEmpty())
        out << rest;
    return out;
}

const QList<ViewText> &programViews()
{
    static const QList<ViewText> views = parseViews(sqlResource(QStringLiteral("template/program_views.sql")));
    return views;
}

const ViewText &programView(const QString &name)
{
    for (const auto &v : programViews())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    throw db::DbError(QStringLiteral("Program görünümü tanımsız: %1").arg(name));
}

const QList<ViewText> &storedViews()
{
    static const QList<ViewText> views = parseViews(sqlResource(QStringLiteral("template/views.sql")));
    return views;
}

const QStringList &tableNames()
{
    static const QStringList names = [] {
        static const QRegularExpression re(QStringLiteral(R"re(^CREATE\s+TABLE\s+"?(\w+)"?)re"),
                                           QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        for (const QString &raw : splitStatements(sqlResource(QStringLiteral("template/schema.sql"))))
            if (const auto m = re.match(withoutLeadingComments(raw)); m.hasMatch())
                out << m.captured(1);
        return out;
    }();
    return names;
}

const QList<IndexText> &indexes()
{
    static const QList<IndexText> all = [] {
        static const QRegularExpression re(
            QStringLiteral(R"re(^CREATE\s+(UNIQUE\s+)?INDEX\s+"?(\w+)"?\s+ON\s+"?(\w+)"?\s*\(([^)]*)\))re"),
            QRegularExpression::CaseInsensitiveOption);
        QList<IndexText> out;
        for (const QString &raw : splitStatements(sqlResource(QStringLiteral("template/schema.sql")))) {
            const QString stmt = withoutLeadingComments(raw);
            const auto m = re.match(stmt);
            if (!m.hasMatch())
                continue;
            IndexText ix;
            ix.unique = !m.captured(1).isEmpty();
            ix.name = m.captured(2);
            ix.table = m.captured(3);
            for (const QString &c : m.captured(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
                ix.columns << c.trimmed().remove(QLatin1Char('"'));
            ix.sql = stmt;
            out.append(ix);
        }
        return out;
    }();
    return all;
}

void writeTemplate(db::Db &db)
{
    db::Transaction t(db);
    for (const char *f : {"template/schema.sql", "template/data.sql", "template/views.sql", "template/program_views.sql"}) {
        const QString text = sqlResource(QString::fromUtf8(f));
        if (text.isEmpty())
            throw db::DbError(QStringLiteral("Şablon dosyası bulunamadı: %1").arg(QString::fromUtf8(f)));
        db.executeScript(text);
    }
    t.commit();
}

QList<ColumnDef> tableColumns(db::Db &db, const QString &table, const QString &schema)
{
    db::Statement st = db.prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                 "FROM pragma_table_info(?1, ?2) ORDER BY cid"));
    st.bind(1, table);
    st.bind(2, schema);
    QList<ColumnDef> out;
    while (st.step())
        out.append(ColumnDef{st.getText(0), st.getText(1), st.getInt(2) != 0,
                             st.isNull(3) ? QString() : st.getText(3), int(st.getInt(4))});
    return out;
}

bool isAutoIncrement(db::Db &db, const QString &table, const QString &schema)
{
    static const QRegularExpression re(QStringLiteral("\\bAUTOINCREMENT\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' "
                                                 "AND name = ?1 COLLATE NOCASE")
                                      .arg(db::Db::quoteIdentifier(schema)),
                                  {table})
                            .toString();
    return re.match(sql).hasMatch();
}

const QList<ColumnDef> &templateColumns(const QString &table)
{
    static const QHash<QString, QList<ColumnDef>> all = [] {
        QHash<QString, QList<ColumnDef>> out;
        TemplateDb t(false);
        for (const QString &name : tableNames())
            out.insert(name.toLower(), t.columns(name));
        return out;
    }();
    static const QList<ColumnDef> none;
    const auto it = all.constFind(table.toLower());
    return it == all.cend() ? none : *it;
}

TemplateDb::TemplateDb(bool withRows) : m_db(QStringLiteral(":memory:"), db::Db::Mode::ReadWriteCreate)
{
    db::Transaction t(m_db);
    m_db.executeScript(sqlResource(QStringLiteral("template/schema.sql")));
    if (withRows)
        m_db.executeScript(sqlResource(QStringLiteral("template/data.sql")));
    t.commit();
}

QStringList TemplateDb::tableNames() const
{
    auto &db = const_cast<db::Db &>(m_db);
    db::Statement st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    QStringList out;
    while (st.step())
        out << st.getText(0);
    return out;
}

QString TemplateDb::createTableSql(const QString &table)
{
    return m_db
        .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                {table})
        .toString();
}

QList<ColumnDef> TemplateDb::columns(const QString &table) { return tableColumns(m_db, table); }

} // namespace az::data::tmpl
