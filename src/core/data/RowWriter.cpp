#include "data/RowWriter.h"

namespace az::data {

namespace {

RecordSet *setForTable(DataModule &dm, const QString &table)
{
    for (const QString &name : dm.names()) {
        RecordSet *s = dm.find(name);
        if (!s->isQuery() && s->table().compare(table, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

// Moves the masters of a detail set so that the detail shows the rows whose
// link fields have the given values.
void positionMasters(DataModule &dm, RecordSet *set, const QList<QPair<QString, QString>> &values)
{
    RecordSet *master = set->master();
    if (!master)
        return;
    dm.set(master->name());
    // Which detail field links to which master field is only known to the set;
    // try the usual links by name.
    for (const auto &[col, text] : values) {
        for (const auto &[detailField, masterField] :
             {std::pair{QStringLiteral("PARSEL_ID"), QStringLiteral("ID")}, {QStringLiteral("MURIS_ID"), QStringLiteral("ID")},
              {QStringLiteral("MAH_KOY_ID"), QStringLiteral("ID")}, {QStringLiteral("TAPU_ID"), QStringLiteral("ID")},
              {QStringLiteral("KISI_ID"), QStringLiteral("KISI_ID")}, {QStringLiteral("KUTUK_ID"), QStringLiteral("PARSEL_ID")}}) {
            if (col.compare(detailField, Qt::CaseInsensitive) != 0 || !master->hasField(masterField))
                continue;
            if (!master->locate({masterField}, {text.toLongLong()}))
                throw RecordError(QStringLiteral("%1 = %2 olan ana kayıt bulunamadı").arg(detailField, text));
            return;
        }
    }
}

} // namespace

qint64 writeRow(DataModule &dm, const RowWrite &row)
{
    RecordSet *set = setForTable(dm, row.table);
    if (!set)
        throw RecordError(QStringLiteral("Bilinmeyen tablo: %1").arg(row.table));
    dm.set(set->name());
    for (const auto &[col, text] : row.values)
        if (set->fieldIndex(col) < 0)
            throw RecordError(QStringLiteral("%1 tablosunda %2 alanı yok").arg(set->table(), col));

    QList<QPair<QString, QString>> linkValues = row.values;
    if (!row.editKey.first.isEmpty()) {
        if (set->master()) {
            // Find the row's link value first, so that the detail shows it.
            db::Statement st = dm.db().prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                                   .arg(db::Db::quoteIdentifier(set->table()),
                                                        db::Db::quoteIdentifier(row.editKey.first)));
            st.bind(1, row.editKey.second);
            if (!st.step())
                throw RecordError(QStringLiteral("%1 = %2 olan kayıt bulunamadı").arg(row.editKey.first, row.editKey.second.toString()));
            linkValues.clear();
            for (int i = 0; i < st.columnCount(); ++i)
                linkValues.append({st.columnName(i), st.getText(i)});
        }
        positionMasters(dm, set, linkValues);
        if (!set->locate({row.editKey.first}, {row.editKey.second}))
            throw RecordError(QStringLiteral("%1 = %2 olan kayıt bulunamadı").arg(row.editKey.first, row.editKey.second.toString()));
        set->edit();
    } else {
        positionMasters(dm, set, linkValues);
        set->insert();
    }
    try {
        for (const auto &[col, text] : row.values)
            set->setValue(col, text.isEmpty() ? QVariant() : QVariant(text));
        set->post();
    } catch (...) {
        if (set->isEditing())
            set->cancel();
        throw;
    }
    return set->rowId();
}

} // namespace az::data
