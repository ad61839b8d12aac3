#pragma once
// A Qt table model over a RecordSet for grids. Rows are read on demand from
// the set (which itself fetches lazily), so a grid over 100 000 rows opens at
// once. Header clicks sort through the set, so text columns sort in Turkish order.
#include "data/RecordSet.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace az::data {

struct GridColumn {
    QString field;
    QString title;
    int widthChars = 0;       // 0: as wide as the title
    QString numberPattern;    // e.g. "#,0" or "0.00"; empty: general format
    bool readOnly = false;    // never edited in place, even in an editable grid
};

// Every field of the set, in order, each under its own name (a query's grid).
QList<GridColumn> fieldColumns(const RecordSet &set, bool readOnly = false);

class RecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSetModel(RecordSet *set, QObject *parent = nullptr);
    // The columns shown; without a call, every field under its own name.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    RecordSet *recordSet() const { return m_set; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Text of a cell as the grid shows it (dates dd/MM/yyyy, numbers in Turkish format).
    QString displayText(int row, int column) const;

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }

signals:
    // A value typed into a cell was refused; the text says why. (A rule that
    // refuses shows its own message and is not repeated here.)
    void editRefused(const QString &message);

public:
    // While the set is inserting, its new row is shown after the last one, so
    // that it can be typed into the grid; -1 when there is none.
    int pendingRow() const;
    // The same, under the name the exports use.
    int insertRow() const { return pendingRow(); }
    // The model row of the set's current row (the pending row while inserting).
    int currentRow() const;
    // The set's row shown in a model row; -1 for the pending row.
    int recordOf(int modelRow) const;

private:
    void resetFromSet();
    void stateChanged();
    QVariant cell(int row, const QString &field) const;
    QPointer<RecordSet> m_set;
    QList<GridColumn> m_columns;
    bool m_explicitColumns = false;
    bool m_editable = false;
    bool m_pending = false;  // the set's insert row is shown as the last row
};

} // namespace az::data
