#pragma once
// The SQL texts the program carries inside itself: the template project's
// schema, code-table rows and views, and the data module's named queries.
// They are compiled in, so a broken installation cannot lose them.
#include <QHash>
#include <QString>
#include <QStringList>

namespace az::data {

// Text of an embedded SQL file, e.g. "template/schema.sql", "sql/named_queries.sql".
QString sqlResource(const QString &path);

struct NamedQuery {
    QString name;
    QStringList params;  // without the ':' prefix
    QString sql;         // without the trailing ';'
};

// The data module's named queries in file order.
const QList<NamedQuery> &namedQueries();
// One named query by name (case-insensitive); nullptr if unknown.
const NamedQuery *namedQuery(const QString &name);

} // namespace az::data
