#include "data/RecordSetModel.h"

#include "base/Format.h"

namespace az::data {

QList<GridColumn> fieldColumns(const RecordSet &set, bool readOnly)
{
    QList<GridColumn> cols;
    for (const QString &f : set.fieldNames()) {
        GridColumn c;
        c.field = f;
        c.title = f;
        c.readOnly = readOnly;
        cols << c;
    }
    return cols;
}

RecordSetModel::RecordSetModel(RecordSet *set, QObject *parent) : QAbstractTableModel(parent), m_set(set)
{
    connect(set, &RecordSet::rowsReset, this, &RecordSetModel::resetFromSet);
    connect(set, &RecordSet::opened, this, &RecordSetModel::resetFromSet);
    connect(set, &RecordSet::closed, this, &RecordSetModel::resetFromSet);
    connect(set, &RecordSet::rowUpdated, this, [this](int row) {
        if (m_pending)
            row = pendingRow();  // typing into the new row
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(set, &RecordSet::stateChanged, this, &RecordSetModel::stateChanged);
    resetFromSet();
}

int RecordSetModel::pendingRow() const { return m_pending && m_set ? m_set->count() : -1; }

int RecordSetModel::currentRow() const
{
    if (!m_set)
        return -1;
    return m_pending ? pendingRow() : m_set->recNo();
}

int RecordSetModel::recordOf(int modelRow) const { return m_pending && modelRow == pendingRow() ? -1 : modelRow; }

void RecordSetModel::stateChanged()
{
    const bool pending = m_set && m_set->state() == State::Insert;
    if (pending == m_pending)
        return;
    // The set has switched already; its row list has not (a post reloads it
    // after this signal), so the new row's place is the count of rows.
    const int row = m_set ? m_set->count() : 0;
    if (pending) {
        beginInsertRows({}, row, row);
        m_pending = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_pending = false;
        endRemoveRows();
    }
}

QVariant RecordSetModel::cell(int row, const QString &field) const
{
    if (m_pending && row == pendingRow())
        return m_set->value(field);
    return m_set->valueAt(row, field);
}

void RecordSetModel::resetFromSet()
{
    beginResetModel();
    m_pending = m_set && m_set->state() == State::Insert;
    if (!m_explicitColumns)
        m_columns = m_set ? fieldColumns(*m_set) : QList<GridColumn>{};
    endResetModel();
}

void RecordSetModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_explicitColumns = true;
    endResetModel();
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_set || !m_set->isOpen() ? 0 : m_set->count() + (m_pending ? 1 : 0);
}

int RecordSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QString RecordSetModel::displayText(int row, int column) const
{
    const GridColumn &c = m_columns.at(column);
    const QVariant v = cell(row, c.field);
    if (!v.isValid() || v.isNull())
        return {};
    const int fi = m_set->fieldIndex(c.field);
    const FieldInfo *f = fi >= 0 ? &m_set->fields()[fi] : nullptr;
    if (f && f->isDate())
        return fmt::dbDateToDisplay(v.toString());
    if (v.typeId() == QMetaType::Double || (f && f->isFloat()))
        return c.numberPattern.isEmpty() ? fmt::general(v.toDouble()) : fmt::pattern(v.toDouble(), c.numberPattern);
    if (!c.numberPattern.isEmpty() && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int))
        return fmt::pattern(v.toDouble(), c.numberPattern);
    return v.toString();
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_set || index.column() >= m_columns.size())
        return {};
    const GridColumn &c = m_columns.at(index.column());
    const int fi = m_set->fieldIndex(c.field);
    const bool isBool = fi >= 0 && m_set->fields()[fi].isBool();
    switch (role) {
    case Qt::DisplayRole:
        return isBool ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole:
        return cell(index.row(), c.field);
    case Qt::CheckStateRole:
        if (isBool)
            return cell(index.row(), c.field).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        const QVariant v = cell(index.row(), c.field);
        const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns.size() ? QVariant(m_columns[section].title) : QVariant();
    if (m_pending && section == pendingRow())
        return QStringLiteral("*");
    return section + 1;
}

Qt::ItemFlags RecordSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && m_set && !m_set->isReadOnly() && index.isValid() && !m_columns[index.column()].readOnly
        && m_set->fieldIndex(m_columns[index.column()].field) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_set)
        return false;
    // Called from inside the view's event handling: nothing may be thrown through it.
    try {
        if (m_pending && index.row() == pendingRow()) {
            m_set->setValue(m_columns[index.column()].field, value);
            return true;
        }
        if (m_set->recNo() != index.row())
            m_set->moveTo(index.row());
        m_set->setValue(m_columns[index.column()].field, value);
        return true;
    } catch (const Abort &) {
    } catch (const RecordError &e) {
        emit editRefused(e.message());
    } catch (const db::DbError &e) {
        emit editRefused(e.engineText());
    }
    return false;
}

void RecordSetModel::sort(int column, Qt::SortOrder order)
{
    if (!m_set || column < 0 || column >= m_columns.size())
        return;
    const QString field = m_columns[column].field;
    if (m_set->fieldIndex(field) < 0)
        return;  // display fields are not sortable in the database
    m_set->setSort(field + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
}

} // namespace az::data
