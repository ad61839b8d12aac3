#include "db/SelectOnly.h"

#include <QRegularExpression>

namespace az::db {

Statement prepareSelectOnly(Db &db, const QString &sql)
{
    static const QRegularExpression lead(QStringLiteral("^(\\s|--[^\\n]*\\n|/\\*.*?\\*/)*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QString body = sql;
    body.remove(lead);
    const QString first = body.section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0, QString::SectionSkipEmpty).toUpper();
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        throw DbError(QStringLiteral("Yalnızca tek bir SELECT sorgusu çalıştırılabilir."), sql);
    Statement st = db.prepare(sql);  // refuses a second statement
    if (!st.isReadOnly())
        throw DbError(QStringLiteral("Yalnızca tek bir SELECT sorgusu çalıştırılabilir."), sql);
    return st;
}

} // namespace az::db
