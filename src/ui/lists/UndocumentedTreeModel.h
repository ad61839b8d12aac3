#pragma once
// "Belgesiz Malikleri" as a tree: one row per person of the undocumented source,
// each opening onto that person's undocumented rows. Persons are read page by page
// from their record set; a person's rows are read when the person is opened.
#include "data/RecordSetModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <QVector>

namespace az::db {
class Db;
}
namespace az::data {
class RecordSet;
}

namespace az::ui {

class UndocumentedTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // people: KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH, HAS_ROWS; rowsSql: one person's
    // rows (?1 = KISI_ID) with the fields of columns.
    UndocumentedTreeModel(db::Db &db, data::RecordSet *people, const QString &rowsSql,
                          const QList<data::GridColumn> &columns, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The person row an index belongs to (its own row for a person, its parent's
    // for an undocumented row); -1 for none.
    static int personRow(const QModelIndex &index);
    // "Ali Aydın, Baba Adı: Veli, Doğum Tarihi: 01/01/1950" (empty parts left out).
    QString personText(int row) const;
    const QList<data::GridColumn> &columns() const { return m_columns; }

private:
    const QVector<QStringList> &rowsOf(int personRow) const;
    db::Db &m_db;
    data::RecordSet *m_people;
    QString m_rowsSql;
    QList<data::GridColumn> m_columns;
    mutable QHash<qint64, QVector<QStringList>> m_rows;  // by KISI_ID
};

} // namespace az::ui
