#include "lists/UndocumentedTreeModel.h"

#include "base/Format.h"
#include "data/RecordSet.h"
#include "db/Db.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Person rows carry 0 as their internal id, an undocumented row its person's row + 1.
constexpr quintptr kPerson = 0;

QString cellText(const QVariant &v, const data::GridColumn &c)
{
    if (!v.isValid() || v.isNull())
        return {};
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong;
    if (number && !c.numberPattern.isEmpty())
        return fmt::pattern(v.toDouble(), c.numberPattern);
    if (v.typeId() == QMetaType::Double)
        return fmt::general(v.toDouble());
    return v.toString();
}

} // namespace

UndocumentedTreeModel::UndocumentedTreeModel(db::Db &db, data::RecordSet *people, const QString &rowsSql,
                                             const QList<data::GridColumn> &columns, QObject *parent)
    : QAbstractItemModel(parent), m_db(db), m_people(people), m_rowsSql(rowsSql), m_columns(columns)
{
    connect(m_people, &data::RecordSet::rowsReset, this, [this] {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    });
}

QModelIndex UndocumentedTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size())
        return {};
    if (!parent.isValid())
        return row < m_people->count() ? createIndex(row, column, kPerson) : QModelIndex();
    if (parent.internalId() != kPerson)
        return {};
    return row < rowsOf(parent.row()).size() ? createIndex(row, column, quintptr(parent.row()) + 1) : QModelIndex();
}

QModelIndex UndocumentedTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kPerson)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kPerson);
}

int UndocumentedTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_people->isOpen() ? m_people->count() : 0;
    if (parent.internalId() != kPerson || parent.column() != 0)
        return 0;
    return rowsOf(parent.row()).size();
}

int UndocumentedTreeModel::columnCount(const QModelIndex &) const { return int(m_columns.size()); }

bool UndocumentedTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    if (parent.internalId() != kPerson || parent.column() != 0)
        return false;
    return m_people->valueAt(parent.row(), S("HAS_ROWS")).toInt() != 0;
}

int UndocumentedTreeModel::personRow(const QModelIndex &index)
{
    if (!index.isValid())
        return -1;
    return index.internalId() == kPerson ? index.row() : int(index.internalId() - 1);
}

QString UndocumentedTreeModel::personText(int row) const
{
    auto text = [&](const char *f) { return m_people->valueAt(row, S(f)).toString().trimmed(); };
    QString out = QStringList{text("AD"), text("SOYAD")}.join(QLatin1Char(' ')).trimmed();
    if (!text("BABAAD").isEmpty())
        out += S(", Baba Adı: ") + text("BABAAD");
    if (!text("DOGUM_TRH").isEmpty()) {
        // A birth date known only by its year is shown as written.
        const QString shown = fmt::dbDateToDisplay(text("DOGUM_TRH"));
        out += S(", Doğum Tarihi: ") + (shown.isEmpty() ? text("DOGUM_TRH") : shown);
    }
    return out;
}

QVariant UndocumentedTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool person = index.internalId() == kPerson;
    if (role == Qt::DisplayRole) {
        if (person)
            return index.column() == 0 ? QVariant(personText(index.row())) : QVariant();
        const QVector<QStringList> &rows = rowsOf(int(index.internalId() - 1));
        return index.row() < rows.size() ? QVariant(rows[index.row()].value(index.column())) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && !person) {
        const data::GridColumn &c = m_columns.at(index.column());
        const bool number = !c.numberPattern.isEmpty() || c.field == QLatin1String("ADA")
                            || c.field == QLatin1String("PARSEL");
        return QVariant(int(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role == Qt::SizeHintRole) {
        // Room above capitals for the dots of "Ö" and "İ", as in the grids.
        static const int height = QFontMetrics(QFont()).height() + 6;
        return QSize(-1, height);
    }
    if (role == Qt::FontRole && person && m_people->valueAt(index.row(), S("HAS_ROWS")).toInt() != 0) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

QVariant UndocumentedTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractItemModel::headerData(section, orientation, role);
}

const QVector<QStringList> &UndocumentedTreeModel::rowsOf(int personRow) const
{
    static const QVector<QStringList> none;
    if (personRow < 0 || personRow >= m_people->count())
        return none;
    const qint64 id = m_people->valueAt(personRow, S("KISI_ID")).toLongLong();
    auto it = m_rows.find(id);
    if (it != m_rows.end())
        return *it;
    QVector<QStringList> rows;
    db::Statement st = m_db.prepare(m_rowsSql);
    st.bind(1, id);
    while (st.step()) {
        QStringList cells;
        for (int c = 0; c < m_columns.size(); ++c)
            cells << cellText(st.value(c), m_columns[c]);
        rows << cells;
    }
    return *m_rows.insert(id, rows);
}

} // namespace az::ui
