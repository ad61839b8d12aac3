#include "widgets/DataGrid.h"

#include <algorithm>

#include "base/Format.h"
#include "base/Prompter.h"
#include "data/RowGrowth.h"
#include "db/Db.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace az::ui {

namespace {

// Adds the colouring rule on top of the record-set model.
class ColourProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    std::function<QColor(int, int)> rule;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && rule) {
            // The rule speaks of the set's rows; the pending new row has no colour.
            const int record = static_cast<const data::RecordSetModel *>(sourceModel())->recordOf(index.row());
            const QColor c = record >= 0 ? rule(record, index.column()) : QColor();
            if (c.isValid())
                return c;
        }
        return QIdentityProxyModel::data(index, role);
    }
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }
};

// Runs a change of the set, showing what refuses it. False when refused.
bool tryOnSet(Prompter *prompter, const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const data::Abort &) {
    } catch (const data::RecordError &e) {
        if (prompter)
            prompter->warn(e.message());
    } catch (const db::DbError &e) {
        if (prompter)
            prompter->warn(e.engineText());
    }
    return false;
}

// In-place editor of a cell: a line edit showing the value as the user types
// it (Turkish numbers without grouping, dd/MM/yyyy dates); what is typed is
// checked before it reaches the set.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        return e;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *e = static_cast<QLineEdit *>(editor);
        e->setText(shown(index));
        e->selectAll();
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString typed = static_cast<QLineEdit *>(editor)->text().trimmed();
        if (typed == shown(index).trimmed())
            return;  // only looked at: the row is not put into edit
        const data::FieldInfo *f = field(index);
        QVariant value = typed.isEmpty() ? QVariant() : QVariant(typed);
        if (f && !typed.isEmpty()) {
            if (f->isInteger() || f->isFloat()) {
                const auto n = fmt::parseNumber(typed);
                if (!n || (f->isInteger() && *n != std::floor(*n))) {
                    refuse(f->isInteger() ? QStringLiteral("'%1' geçerli bir tam sayı değil.").arg(typed)
                                          : QStringLiteral("'%1' geçerli bir sayı değil.").arg(typed));
                    return;
                }
                value = f->isInteger() ? QVariant(qint64(*n)) : QVariant(*n);
            } else if (f->isDate()) {
                const QDate d = fmt::parseDate(typed);
                if (!d.isValid()) {
                    refuse(QStringLiteral("'%1' geçerli bir tarih değil (gg/aa/yyyy).").arg(typed));
                    return;
                }
                value = d;
            }
        }
        tryOnSet(m_grid->prompter(), [&] { model->setData(index, value, Qt::EditRole); });
    }

private:
    const data::FieldInfo *field(const QModelIndex &index) const
    {
        data::RecordSet *set = m_grid->recordSet();
        const auto &cols = m_grid->model()->columns();
        if (index.column() < 0 || index.column() >= cols.size())
            return nullptr;
        const int fi = set->fieldIndex(cols[index.column()].field);
        return fi >= 0 ? &set->fields()[fi] : nullptr;
    }

    QString shown(const QModelIndex &index) const
    {
        const QVariant v = index.data(Qt::EditRole);
        if (!v.isValid() || v.isNull())
            return {};
        const data::FieldInfo *f = field(index);
        if (f && f->isDate())
            return fmt::dbDateToDisplay(v.toString());
        if (f && (f->isFloat() || v.typeId() == QMetaType::Double))
            return fmt::general(v.toDouble());
        return v.toString();
    }

    void refuse(const QString &message) const
    {
        if (m_grid->prompter())
            m_grid->prompter()->warn(message);
    }

    DataGrid *m_grid;
};

} // namespace

DataGrid::DataGrid(data::RecordSet *set, QWidget *parent)
    : QWidget(parent), m_set(set), m_model(new data::RecordSetModel(set, this)), m_view(new QTableView(this)),
      m_footer(new QWidget(this))
{
    auto *proxy = new ColourProxy(this);
    proxy->setSourceModel(m_model);
    m_view->setModel(proxy);
    m_view->setObjectName(set->name() + QStringLiteral("Grid"));
    m_view->setSortingEnabled(false);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // no arrow until a title is clicked
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
        if (m_titleClick) {
            m_titleClick(col);
            return;
        }
        const bool desc = !m_ascendingOnly && m_view->horizontalHeader()->sortIndicatorSection() == col
                          && m_view->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
        m_model->sort(col, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_view->horizontalHeader()->setSortIndicator(col, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFixedHeight(m_view->fontMetrics().height() + 8);
    m_footer->hide();

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    moveSetTo(current.row());
            });
    // A value the set refuses while typing in place is told through the grid's prompter
    // (grids without one report refusals themselves).
    connect(m_model, &data::RecordSetModel::editRefused, this, [this](const QString &message) {
        if (m_prompter)
            m_prompter->warn(message);
    });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { emit activated(m_model->recordOf(i.row())); });
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex &i) { emit activated(m_model->recordOf(i.row())); });
    connect(set, &data::RecordSet::currentChanged, this, [this] {
        syncFromSet();
        refreshFooter();
    });
    connect(set, &data::RecordSet::rowsReset, this, [this] {
        syncFromSet();
        refreshFooter();
    });
    connect(set, &data::RecordSet::rowUpdated, this, &DataGrid::refreshFooter);
    connect(data::rowGrowth(*set), &data::RowGrowth::rowsAppended, this, &DataGrid::refreshFooter);
    // A new row shows as the grid's last row while it is being entered.
    connect(set, &data::RecordSet::stateChanged, this, [this] {
        syncFromSet();
        refreshFooter();
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::layoutFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::layoutFooter);
    syncFromSet();
}

void DataGrid::moveSetTo(int row)
{
    if (row == m_model->currentRow())
        return;
    const int record = m_model->recordOf(row);
    m_syncing = true;
    const bool moved = tryOnSet(m_prompter, [&] {
        // A new row nobody typed into is dropped, not posted, when the user leaves it.
        if (m_set->state() == data::State::Insert && !m_set->isModified())
            m_set->cancel();
        if (record >= 0 && record < data::availableCount(*m_set) && record != m_set->recNo())
            m_set->moveTo(record);  // posts a pending edit: the rules run here
    });
    m_syncing = false;
    // A post re-reads the rows (the grid loses its place); a refused post keeps
    // the row being edited, and the grid goes back to it.
    if (moved)
        syncFromSet();
    else
        QTimer::singleShot(0, this, &DataGrid::syncFromSet);
}

void DataGrid::setColumns(const QList<data::GridColumn> &columns)
{
    m_model->setColumns(columns);
    const int charWidth = m_view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics header(m_view->horizontalHeader()->font());
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].widthChars > 0)
            m_view->setColumnWidth(i, std::max(columns[i].widthChars * charWidth + 12,
                                               header.horizontalAdvance(columns[i].title) + 28));
    syncFromSet();
    refreshFooter();
}

void DataGrid::setFooter(std::function<QString(int)> text)
{
    m_footerText = std::move(text);
    m_footer->setVisible(bool(m_footerText));
    refreshFooter();
}

QString DataGrid::footerText(int column) const
{
    return m_footerText ? m_footerText(column) : QString();
}

void DataGrid::refreshFooter()
{
    if (!m_footerText)
        return;
    const int n = m_model->columnCount();
    while (m_footerCells.size() < n) {
        auto *l = new QLabel(m_footer);
        l->setObjectName(QStringLiteral("FooterCell%1").arg(m_footerCells.size()));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_footerCells.append(l);
    }
    for (int i = 0; i < m_footerCells.size(); ++i) {
        m_footerCells[i]->setVisible(i < n);
        if (i < n)
            m_footerCells[i]->setText(m_footerText(i));
    }
    layoutFooter();
}

void DataGrid::layoutFooter()
{
    if (!m_footer->isVisible())
        return;
    const int offset = m_view->verticalHeader()->width() + m_view->frameWidth();
    const int n = std::min(int(m_footerCells.size()), m_model->columnCount());
    for (int i = 0; i < n; ++i) {
        // A right-aligned caption ("Toplam Yüzölçüm :") wider than its column
        // runs on over the empty footer cells to its left rather than being cut.
        int left = i;
        int width = m_view->columnWidth(i) - 4;
        const int needed = m_footerCells[i]->fontMetrics().horizontalAdvance(m_footerCells[i]->text());
        while (width < needed && left > 0 && m_footerCells[left - 1]->text().isEmpty()
               && !m_view->isColumnHidden(left - 1)) {
            --left;
            width += m_view->columnWidth(left);
        }
        const int x = offset + m_view->columnViewportPosition(left);
        m_footerCells[i]->setGeometry(x, 0, width, m_footer->height());
        if (left != i)
            m_footerCells[i]->raise();
    }
}

// Column positions are only known once the view is laid out.
void DataGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &DataGrid::layoutFooter);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &DataGrid::layoutFooter);
}

void DataGrid::setColouring(std::function<QColor(int, int)> rule)
{
    static_cast<ColourProxy *>(m_view->model())->rule = std::move(rule);
    m_view->viewport()->update();
}

void DataGrid::setSortMark(int column)
{
    m_view->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

void DataGrid::setWholeRowSelection(bool on)
{
    m_view->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DataGrid::setEditable(bool on)
{
    m_model->setEditable(on);
    if (on && !dynamic_cast<CellDelegate *>(m_view->itemDelegate()))
        m_view->setItemDelegate(new CellDelegate(this));
    m_view->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
}

double DataGrid::sum(const QString &field) const { return m_set->sum(field); }

void DataGrid::syncFromSet()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_model->currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex idx = m_view->model()->index(row, std::max(0, m_view->currentIndex().column()));
        m_view->setCurrentIndex(idx);
        m_view->scrollTo(idx);
    }
    m_syncing = false;
}

} // namespace az::ui
