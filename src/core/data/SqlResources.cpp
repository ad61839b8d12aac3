#include "data/SqlResources.h"

#include <QFile>

static void initCoreResources() { Q_INIT_RESOURCE(core); }

namespace az::data {

QString sqlResource(const QString &path)
{
    static const bool once = (initCoreResources(), true);
    (void)once;
    QFile f(QStringLiteral(":/") + path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

const QList<NamedQuery> &namedQueries()
{
    static const QList<NamedQuery> all = [] {
        QList<NamedQuery> out;
        const QStringList lines = sqlResource(QStringLiteral("sql/named_queries.sql")).split(QLatin1Char('\n'));
        NamedQuery cur;
        QStringList body;
        auto flush = [&] {
            if (cur.name.isEmpty())
                return;
            QString sql = body.join(QLatin1Char('\n')).trimmed();
            while (sql.endsWith(QLatin1Char(';')))
                sql.chop(1);
            cur.sql = sql.trimmed();
            out.append(cur);
            cur = NamedQuery{};
            body.clear();
        };
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("-- name:"))) {
                flush();
                cur.name = line.mid(8).trimmed();
            } else if (line.startsWith(QLatin1String("-- params:"))) {
                for (const QString &p : line.mid(10).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    cur.params << p.trimmed();
            } else if (!cur.name.isEmpty()) {
                body << line;
            }
        }
        flush();
        return out;
    }();
    return all;
}

const NamedQuery *namedQuery(const QString &name)
{
    for (const auto &q : namedQueries())
        if (q.name.compare(name, Qt::CaseInsensitive) == 0)
            return &q;
    return nullptr;
}

} // namespace az::data
