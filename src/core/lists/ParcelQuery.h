#pragma once
// "Parsel Sorgulama": the owner lines of the project's parcels narrowed by the
// criteria the user typed or picked. Every criterion is an equality whose value is
// bound as a parameter; the statement text comes only from fixed pieces.
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace az::db {
class Db;
}

namespace az::lists {

struct QueryCriteria {
    QString ada, parsel;                         // typed; whole numbers
    QString pafta, mevki, nitelik, edinim, tespit; // picked names
    QString malik;  // picked person text: given name, surname, father's name and birth date joined by blanks
    QString il, ilce;  // typed (batch tool): the work area's province and district, Turkish case ignored
    bool isEmpty() const;
};

struct BuiltQuery {
    QString sql;
    QVariantList params;  // bound by position (?1, ?2, ...)
    QString error;        // Turkish; set when a criterion cannot be used (the query is not run)
};

// The base query with the condition of the criteria that are filled (all rows
// when none is), ordered by block and parcel.
BuiltQuery buildParcelQuery(const QueryCriteria &criteria);
// "Hissesi Boş Olanlar": owner lines whose share or group share is empty or 0.
QString emptyShareQuerySql();

// The six pick lists, each sorted alphabetically (Turkish order) without empties.
struct QueryChoices {
    QStringList pafta, mevki, nitelik, tespit, edinim, malik;
};
QueryChoices loadQueryChoices(db::Db &db);

} // namespace az::lists
