#pragma once
// Writing changes back into dBase tables (.DBF) of a folder the user chose,
// with shapelib: columns added where missing, values set record by record,
// new tables created. Every table is first written completely under a
// temporary name beside it; only when all of them are written are they moved
// over the originals, so a failure (a value too long for its field, a full
// disk, a table that changed since it was read) leaves the folder as it was.
//
// Records keep their bytes except the fields set; deleted records stay
// deleted (they get no values, the staged copy has no row for them).
#include "base/Codec.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace az::foreign {

struct DbfField {
    QString name;
    char type = 'C';  // 'C' text, 'N' number
    int width = 254;
    int decimals = 0;
};

struct DbfTableUpdate {
    QString path;                      // the table; created when it does not exist
    QList<DbfField> fields;            // fields set: added to the table when missing
    std::vector<QList<QVariant>> rows; // one per record that is not deleted (or per new record), a value per field
    QString codePageFrom;              // for a new table: the table whose code page it takes
    bool replace = false;              // written anew with only these fields, whether it exists or not
};

// Throws StageError (Turkish message); the folder is then unchanged.
// fallback: the code page of a table that names none ([Aktarim] KodSayfasi).
void writeDbfUpdates(const QList<DbfTableUpdate> &updates, codec::CodePage fallback);

// The table file of a folder by its name, whatever the case of the file name
// ("parsel.dbf" for "PARSEL"); empty when there is none.
QString findDbfTable(const QString &folder, const QString &table);

} // namespace az::foreign
