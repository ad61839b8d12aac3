#pragma once
// A digest of every row of every table (views left out), in rowid order, with
// each value's type: two projects with the same digest hold the same data.
#include "db/Db.h"

#include <QCryptographicHash>

namespace aztest {

inline QByteArray tableRowsHash(az::db::Db &db)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QStringList tables = db.tables();
    tables.sort();
    for (const QString &t : tables) {
        h.addData(t.toUtf8());
        az::db::Statement st =
            db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(az::db::Db::quoteIdentifier(t)));
        while (st.step())
            for (int i = 0; i < st.columnCount(); ++i) {
                const QVariant v = st.value(i);
                h.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()));
                h.addData(v.toString().toUtf8());
                h.addData("|");
            }
    }
    return h.result();
}

} // namespace aztest
