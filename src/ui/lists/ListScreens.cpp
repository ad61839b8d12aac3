/*
 * Builds the list screens of the project: generic SQL lists, the owner and treasury lists, the
 * undocumented holders tree, the parcel query, the statistics dialog and the check-list actions.
 * The screens built on ListScreenBase share its toolbar (SYLK, xlsx and HTML export, optional
 * print), record sets owned by the screen, and grids from makeGrid. On each of these screens a
 * person or parcel set drives the secondary grid: moving the current row reloads the dependent set
 * only when the key really changed. The undocumented holders tree uses the same person-driven
 * pattern, with its own toolbar and footer. Registration ties each menu action to a screen and
 * does nothing while no project is open.
 */
#include "lists/ListScreens.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "db/Db.h"
#include "lists/CheckLists.h"
#include "lists/GridExport.h"
#include "lists/ParcelQuery.h"
#include "lists/Statistics.h"
#include "lists/TableExport.h"
#include "lists/UndocumentedTreeModel.h"
#include "reports/ReportScreens.h"
#include "rules/UndocumentedLimitCheck.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/FileDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace az::ui {

namespace {

// Turns UTF-8 literals into QString, so Turkish captions keep their letters.
QString S(const char *s) { return QString::fromUtf8(s); }

// Makes a line edit with the given object name and adds it to the form under the label.
QLineEdit *box(QWidget *parent, const char *name, QFormLayout *form, const char *label)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(S(name));
    form->addRow(S(label), e);
    return e;
}

// "Malik Ara": the person finder over a set with AD, SOYAD and BABAAD.
QGroupBox *personFinder(QWidget *parent, data::RecordSet *set, const QString &title = S("Malik Ara"))
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(S("MalikAra"));
    auto *form = new QFormLayout(g);
    QLineEdit *ad = box(g, "BulAd", form, "Adı");
    QLineEdit *soyad = box(g, "BulSoyad", form, "Soyadı");
    QLineEdit *baba = box(g, "BulBabaAd", form, "Baba Adı");
    auto *bul = new QPushButton(S("Bul"), g);
    bul->setObjectName(S("BulKisi"));
    form->addRow(bul);
    // The edits and the set are captured as pointers; connecting with the group box as context
    // drops the links when the box goes.
    auto find = [=] { lists::findPerson(*set, ad->text(), soyad->text(), baba->text()); };
    // The button and Return in any of the edits run the same search.
    QObject::connect(bul, &QPushButton::clicked, g, find);
    for (QLineEdit *e : {ad, soyad, baba})
        QObject::connect(e, &QLineEdit::returnPressed, g, find);
    return g;
}

// "Ada/Parsel Bul": the parcel finder.
QGroupBox *parcelFinder(QWidget *parent, data::RecordSet *set)
{
    auto *g = new QGroupBox(S("Ada/Parsel Bul"), parent);
    g->setObjectName(S("ParselBul"));
    auto *row = new QHBoxLayout(g);
    auto *ada = new QLineEdit(g);
    ada->setObjectName(S("BulAda"));
    ada->setMaximumWidth(90);
    auto *parsel = new QLineEdit(g);
    parsel->setObjectName(S("BulParsel"));
    parsel->setMaximumWidth(90);
    auto *bul = new QPushButton(S("Bul"), g);
    bul->setObjectName(S("BulParselBtn"));
    row->addWidget(new QLabel(S("Ada"), g));
    row->addWidget(ada);
    row->addWidget(new QLabel(S("Parsel"), g));
    row->addWidget(parsel);
    row->addWidget(bul);
    row->addStretch();
    // Both texts are passed as typed; an empty field is handed to findParcel unchanged.
    auto find = [=] { lists::findParcel(*set, ada->text(), parsel->text()); };
    QObject::connect(bul, &QPushButton::clicked, g, find);
    for (QLineEdit *e : {ada, parsel})
        QObject::connect(e, &QLineEdit::returnPressed, g, find);
    return g;
}

// An empty column list leaves the grid's own columns as they are; ListScreen and QueryScreen set
// theirs later.
DataGrid *makeGrid(data::RecordSet *set, QWidget *parent, const char *name, const QList<data::GridColumn> &columns)
{
    auto *g = new DataGrid(set, parent);
    g->setObjectName(S(name));
    if (!columns.isEmpty())
        g->setColumns(columns);
    g->setWholeRowSelection(true);
    // Sorting is ascending only, and whole rows are selected.
    g->setAscendingSortOnly(true);
    return g;
}

// Gives "" when there is no set or it has no row, otherwise an export name formed from the current
// person's AD, SOYAD and BABAAD.
QString personName(const data::RecordSet *people)
{
    if (!people || people->isEmpty())
        return {};
    return lists::proposedExportName(
        {people->text(S("AD")), people->text(S("SOYAD")), people->text(S("BABAAD"))});
}

QLabel *boldTitle(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// ---- base -----------------------------------------------------------------------

ListScreenBase::ListScreenBase(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main) {}

// Base export name from the window title; the list screens below replace it with a view or person
// name.
QString ListScreenBase::proposedName() const { return lists::proposedExportName({windowTitle()}); }

// The SYLK code page is read from the settings at each export, so a choice made in askSylkFile
// applies at once.
QString ListScreenBase::exportTo(const QString &path, const QString &format)
{
    QString error;
    const QString written =
        ui::exportGrid(*exportGrid(), path, format, windowTitle(), lists::sylkCodePage(Settings::global()), &error);
    // On failure the reason is shown here and "" is returned, so callers only announce a real
    // file.
    if (written.isEmpty())
        m_main.prompter().warn(error);
    return written;
}

void ListScreenBase::addPrintAction(QWidget *toolbar, const std::function<void()> &print)
{
    // Only a QToolBar gets the action; any other widget is left untouched.
    auto *tools = qobject_cast<QToolBar *>(toolbar);
    if (!tools)
        return;
    QAction *a = tools->addAction(S("Yazdır"));
    a->setObjectName(S("Yazdir"));
    connect(a, &QAction::triggered, this, [this, print] { m_main.guarded(print); });
}

QWidget *ListScreenBase::makeToolbar(QWidget *extra)
{
    auto *tools = new QToolBar(this);
    tools->setObjectName(S("Araclar"));
    QAction *excel = tools->addAction(S("Excel"));
    excel->setObjectName(S("Excel"));
    QAction *xlsx = tools->addAction(S("Excel (xlsx)"));
    xlsx->setObjectName(S("Xlsx"));
    xlsx->setToolTip(S("Excel çalışma kitabı: Türkçe harfler Windows'ta da Linux'ta da doğru açılır."));
    QAction *html = tools->addAction(S("HTML"));
    html->setObjectName(S("HTML"));
    if (extra)
        tools->addWidget(extra);
    // Shared by the three actions; SYLK alone uses the dialog with the code page box.
    auto doExport = [this](const QString &format, const QString &title, const QString &filter) {
        const QString proposed = proposedName();
        const QString name = format == QLatin1String("slk") ? askSylkFile(this, title, filter, proposed)
                                                            : files::askSaveFile(this, title, filter, proposed);
        if (name.isEmpty())
            return;  // cancelled: nothing written
        const QString written = exportTo(name, format);
        if (!written.isEmpty())
            files::announceSaved(written, &m_main.prompter(), true);
    };
    connect(excel, &QAction::triggered, this,
            [doExport] { doExport(S("slk"), S("Excel Kaydet"), S("Excel Dosyası (slk) (*.slk)")); });
    connect(xlsx, &QAction::triggered, this,
            [doExport] { doExport(S("xlsx"), S("Excel Kaydet"), S("Excel Çalışma Kitabı (*.xlsx)")); });
    connect(html, &QAction::triggered, this,
            [doExport] { doExport(S("html"), S("HTML Kaydet"), S("HTML Dosyası (*.HTML *.html)")); });
    return tools;
}

// The set is owned by the screen and is not opened here; each caller opens it when its parameters
// are ready.
data::RecordSet *ListScreenBase::makeSet(const QString &name, const QString &sql)
{
    auto *set = new data::RecordSet(m_dm.db(), name, this);
    set->setQuery(sql);
    return set;
}

// ---- generic list ------------------------------------------------------------------

ListScreen::ListScreen(data::DataModule &dm, MainWindow &main, const QString &objectName, const QString &caption,
                       const QList<View> &views)
    : ListScreenBase(dm, main), m_views(views)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    // The first view decides the starting query and the finders; views chosen later do not change
    // the finders.
    const lists::ListDef *first = lists::findList(views.value(0).key);
    m_set = makeSet(S("Liste"), first ? first->sql : QString());
    layout->addWidget(makeToolbar());
    // Radio buttons appear only for two or more views; their ids are the view indexes.
    if (views.size() > 1) {
        auto *choices = new QHBoxLayout;
        auto *group = new QButtonGroup(this);
        for (int i = 0; i < views.size(); ++i) {
            auto *r = new QRadioButton(views[i].caption, this);
            r->setObjectName(S("Gorunum%1").arg(i));
            r->setChecked(i == 0);
            group->addButton(r, i);
            choices->addWidget(r);
        }
        choices->addStretch();
        layout->addLayout(choices);
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_main.guarded([&] { showView(id); }); });
    }
    const lists::Finder finder = first ? first->finder : lists::Finder::None;
    if (finder != lists::Finder::None) {
        auto *finders = new QHBoxLayout;
        if (finder == lists::Finder::Parcel || finder == lists::Finder::ParcelAndPerson)
            finders->addWidget(parcelFinder(this, m_set));
        if (finder == lists::Finder::Person || finder == lists::Finder::ParcelAndPerson)
            finders->addWidget(personFinder(this, m_set, finder == lists::Finder::Person ? S("Malik Ara") : S("Malik Bul")));
        finders->addStretch();
        layout->addLayout(finders);
    }
    m_split = new QSplitter(this);
    m_grid = makeGrid(m_set, m_split, "ListeGrid", {});
    // The row count stands under the first column.
    m_grid->setFooter([this](int col) { return col == 0 ? S("%1 kayıt").arg(m_set->count()) : QString(); });
    m_split->addWidget(m_grid);
    layout->addWidget(m_split, 1);
    showView(0);
}

void ListScreen::showView(int index)
{
    const lists::ListDef *d = lists::findList(m_views.value(index).key);
    // An unknown key or the view already shown does nothing.
    if (!d || index == m_view)
        return;
    m_view = index;
    // A view marked as beside opens in a second grid next to the main one and leaves the main set
    // and its columns as they are.
    if (m_views[index].beside) {
        // The side set and grid are made on the first visit only; later visits refresh the same
        // set.
        if (!m_sideSet) {
            m_sideSet = makeSet(S("ListeYan"), d->sql);
            m_sideSet->open();
            m_sideGrid = makeGrid(m_sideSet, m_split, "YanGrid", d->columns);
            m_sideGrid->setFooter(
                [this](int col) { return col == 0 ? S("%1 kayıt").arg(m_sideSet->count()) : QString(); });
            m_split->addWidget(m_sideGrid);
            m_split->setStretchFactor(0, 3);
            m_split->setStretchFactor(1, 1);
            // At least 800 pixels are shared three to one: with a width of 800 the grids get 600
            // and 200.
            const int w = std::max(m_split->width(), 800);
            m_split->setSizes({w * 3 / 4, w / 4});
            // A parcel chosen beside is found in the main grid.
            connect(m_sideSet, &data::RecordSet::currentChanged, this, [this] {
                if (!m_sideSet->isEmpty())
                    lists::findParcel(*m_set, m_sideSet->text(S("ADA")), m_sideSet->text(S("PARSEL")));
            });
        } else {
            m_sideSet->refresh();
        }
        m_sideGrid->refreshFooter();
        m_sideGrid->show();
        return;
    }
    // Choosing a main view hides the side grid but keeps it for the next visit.
    if (m_sideGrid)
        m_sideGrid->hide();
    // Coming back from a beside view to the main view already shown reads nothing again.
    if (index == m_mainView)
        return;
    m_mainView = index;
    // The set is closed before the query changes and opened again, then the columns of the new
    // view are set.
    m_set->close();
    m_set->setQuery(d->sql);
    m_set->open();
    m_grid->setColumns(d->columns);
    m_grid->refreshFooter();
}

QString ListScreen::proposedName() const
{
    // Uses the export name of the view shown in the main grid, or the window title when it has
    // none.
    const lists::ListDef *d = lists::findList(m_views.value(m_mainView).key);
    return lists::proposedExportName({d && !d->exportName.isEmpty() ? d->exportName : windowTitle()});
}

// ---- owner list ----------------------------------------------------------------------

OwnerListScreen::OwnerListScreen(data::DataModule &dm, MainWindow &main) : ListScreenBase(dm, main)
{
    setObjectName(S("FrmListeMalik"));
    setWindowTitle(S("Malik Listesi"));
    // The people set opens at once; the parcels set is opened by the first personMoved call.
    m_people = makeSet(S("Liste_Malik"), lists::findList(S("malik"))->sql);
    m_people->open();
    m_parcels = makeSet(S("Qrliste_malik"), lists::ownerParcelsSql());

    auto *all = new QCheckBox(S("Tüm Malikler"), this);
    all->setObjectName(S("TumMalikler"));
    auto *layout = new QVBoxLayout(this);
    // The "Tüm Malikler" box sits in the toolbar after the export actions.
    QWidget *tools = makeToolbar(all);
    layout->addWidget(tools);
    // "Yazdır": the current person's parcels ("REPMALIK").
    addPrintAction(tools, [this] {
        if (m_people->isEmpty())
            return;
        reports::ListReportOptions o;
        o.personId = m_people->integer(S("KISI_ID"));
        openListReport(m_main, m_dm, S("REPMALIK"), o);
    });
    auto *split = new QSplitter(this);
    auto *left = new QWidget(split);
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(personFinder(left, m_people));
    m_personGrid = makeGrid(m_people, left, "MalikGrid", lists::personColumns());
    l->addWidget(m_personGrid, 1);
    auto *right = new QWidget(split);
    auto *r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(boldTitle(S("Malikin Parselleri"), right));
    m_parcelGrid = makeGrid(m_parcels, right, "ParselGrid", lists::ownerParcelColumns());
    // Columns 7 to 9 carry the caption and the current person's undocumented total.
    m_parcelGrid->setFooter([this](int col) -> QString {
        switch (col) {
        case 7: return S("Belgesiz");
        case 8: return S("Toplam :");
        case 9: return m_total;
        default: return {};
        }
    });
    r->addWidget(m_parcelGrid, 1);
    m_right = r;
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // Both a row move and a reset of the people set bring the parcels up to date.
    connect(m_people, &data::RecordSet::currentChanged, this, [this] { personMoved(); });
    connect(m_people, &data::RecordSet::rowsReset, this, [this] { personMoved(); });
    connect(all, &QCheckBox::toggled, this, [this](bool on) { m_main.guarded([&] { setAllOwners(on); }); });
    personMoved();
}

void OwnerListScreen::personMoved()
{
    // An empty people set gives -1, so the parcels query then runs with that id.
    const qint64 id = m_people->isEmpty() ? -1 : m_people->integer(S("KISI_ID"));
    // The same person again reads nothing; this keeps repaints and repeated signals cheap.
    if (id == m_shownPerson)
        return;
    m_shownPerson = id;
    m_parcels->setParam(S("KISI_ID"), id);
    if (m_parcels->isOpen())
        m_parcels->refresh();
    else
        m_parcels->open();
    // The person's undocumented total from the owners (the same figure the limit
    // check of the owner rules adds up).
    const auto total = rules::undocumentedTotal(m_dm.db(), id, true);
    // With no total from the rule the footer cell is left blank.
    m_total = total ? fmt::general(*total) : QString();
    m_parcelGrid->refreshFooter();
}

void OwnerListScreen::setAllOwners(bool all)
{
    // The all-owners set and grid are made on the first tick only and added under the parcel grid.
    if (all && !m_all) {
        m_all = makeSet(S("TumMalikler"), lists::allOwnersSql());
        m_all->open();
        m_allGrid = makeGrid(m_all, this, "TumMaliklerGrid", lists::allOwnersColumns());
        m_right->addWidget(m_allGrid, 1);
    }
    if (m_allGrid)
        m_allGrid->setVisible(all);
    // Only one of the two grids on the right is visible at a time.
    m_parcelGrid->setVisible(!all);
}

DataGrid *OwnerListScreen::exportGrid() const
{
    // Export follows what is shown: the all-owners grid while it is visible, else the person's
    // parcels.
    return m_allGrid && !m_allGrid->isHidden() ? m_allGrid : m_parcelGrid;
}

QString OwnerListScreen::proposedName() const { return personName(m_people); }

// ---- undocumented holders ------------------------------------------------------------------

UndocumentedListScreen::UndocumentedListScreen(data::DataModule &dm, MainWindow &main)
    : m_dm(dm), m_main(main), m_ownerBased(dm.state().belgesizMalik)
{
    setObjectName(S("FrmListBelgesiz"));
    setWindowTitle(S("Belgesiz Malikleri"));
    m_people = new data::RecordSet(dm.db(), S("BelgesizMalik"), this);
    m_people->setQuery(lists::undocumentedPeopleSql(m_ownerBased));
    m_people->open();
    // The tree model reads rows for the people of m_people with the given row query.
    m_model = new UndocumentedTreeModel(dm.db(), m_people, lists::undocumentedRowsSql(m_ownerBased),
                                        lists::undocumentedRowColumns(), this);

    auto *layout = new QVBoxLayout(this);
    // "Yazdır": the current person's undocumented parcels ("REPBELGESIZ").
    auto *tools = new QToolBar(this);
    tools->setObjectName(S("Araclar"));
    QAction *print = tools->addAction(S("Yazdır"));
    print->setObjectName(S("Yazdir"));
    connect(print, &QAction::triggered, this, [this] {
        m_main.guarded([&] {
            if (m_people->isEmpty())
                return;
            reports::ListReportOptions o;
            o.personId = m_people->integer(S("KISI_ID"));
            openListReport(m_main, m_dm, S("REPBELGESIZ"), o);
        });
    });
    layout->addWidget(tools);
    auto *finders = new QHBoxLayout;
    finders->addWidget(personFinder(this, m_people));
    finders->addStretch();
    layout->addLayout(finders);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(S("BelgesizAgac"));
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setModel(m_model);
    m_tree->header()->setStretchLastSection(false);
    const QFontMetrics fm(m_tree->font());
    // Each width fits the bold caption: 6/5 of its plain width plus 24, at least 120 for the first
    // column and 70 for the others. A 100-pixel caption gives 144.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_tree->setColumnWidth(c, std::max(QFontMetrics(m_tree->header()->font()).horizontalAdvance(m_model->columns()[c].title) * 6 / 5 + 24,
                                           c == 0 ? 120 : 70));  // the header's captions are drawn bold
    // Every top-level row spans all columns; it is applied again after each model reset, as a
    // reset clears the spans.
    auto spanPersons = [this] {
        for (int r = 0; r < m_model->rowCount(); ++r)
            m_tree->setFirstColumnSpanned(r, QModelIndex(), true);
    };
    spanPersons();
    connect(m_model, &QAbstractItemModel::modelReset, this, spanPersons);
    layout->addWidget(m_tree, 1);

    m_footer = new QWidget(this);
    m_footer->setObjectName(S("Footer"));
    m_footer->setFixedHeight(fm.height() + 8);
    // Three bold cells, right aligned, placed under the last three columns by layoutFooter.
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(m_footer);
        l->setObjectName(S("FooterCell%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_footerCells << l;
    }
    m_footerCells[0]->setText(S("Belgesiz"));
    m_footerCells[1]->setText(S("Toplam :"));
    layout->addWidget(m_footer);

    // The tree and the person set move together: a row chosen in the tree makes
    // its person current (finder, print), a person found is shown in the tree.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) {
        // A child row gives its person's row; a row of -1 leaves the set where it is.
        const int row = UndocumentedTreeModel::personRow(i);
        // The set is moved only when the row differs, so its currentChanged signal does not start
        // the round again.
        if (row >= 0 && row != m_people->recNo())
            m_people->moveTo(row);
        personChanged();
    });
    connect(m_people, &data::RecordSet::currentChanged, this, [this](int row) {
        // The tree is moved only when it shows another person, which stops the two handlers from
        // calling each other without end.
        if (UndocumentedTreeModel::personRow(m_tree->currentIndex()) != row) {
            const QModelIndex i = m_model->index(row, 0);
            m_tree->setCurrentIndex(i);
            m_tree->scrollTo(i);
        }
        personChanged();
    });
    connect(m_tree->header(), &QHeaderView::sectionResized, this, [this] { layoutFooter(); });
    connect(m_tree->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFooter(); });
    // The first person is made current at once, so the footer and printing have a person.
    if (!m_people->isEmpty())
        m_tree->setCurrentIndex(m_model->index(0, 0));
    personChanged();
}

void UndocumentedListScreen::personChanged()
{
    const qint64 id = m_people->isEmpty() ? -1 : m_people->integer(S("KISI_ID"));
    // Repeated signals for the same person, or -1 again for an empty set, do nothing.
    if (id == m_shownPerson)
        return;
    m_shownPerson = id;
    const auto total = rules::undocumentedTotal(m_dm.db(), id, m_ownerBased);
    m_footerCells[2]->setText(total ? fmt::general(*total) : QString());
    layoutFooter();
}

QString UndocumentedListScreen::footerText(int column) const
{
    const int n = int(m_model->columnCount());
    // With 8 columns, column 6 gives cell 1, "Toplam :"; columns before the last three give "".
    const int first = n - 3;  // "Sulu", "Kuru", "Hisse Miktarı" are the last three
    return column >= first && column < n ? m_footerCells[column - first]->text() : QString();
}

void UndocumentedListScreen::layoutFooter()
{
    const int n = int(m_model->columnCount());
    // The footer and the tree share their left edge; the columns start at the viewport.
    const int offset = m_tree->x() - m_footer->x() + m_tree->viewport()->x();
    for (int i = 0; i < 3; ++i) {
        const int col = n - 3 + i;
        // The header's viewport position already includes horizontal scrolling, so the cells
        // follow the scroll bar.
        const int x = m_tree->header()->sectionViewportPosition(col) + offset;
        m_footerCells[i]->setGeometry(x, 0, m_tree->columnWidth(col) - 4, m_footer->height());
    }
}

void UndocumentedListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed after the event queue has run, so the tree's new column positions are used.
    QTimer::singleShot(0, this, [this] { layoutFooter(); });
}

// ---- owner-parcel list with lawsuit filter ---------------------------------------------------

TreasuryListScreen::TreasuryListScreen(data::DataModule &dm, MainWindow &main) : ListScreenBase(dm, main)
{
    setObjectName(S("FrmListeHazine"));
    setWindowTitle(S("Tüm/Davalı/Davasız Parsel Listesi"));
    m_people = makeSet(S("Liste_Malik"), lists::findList(S("malik"))->sql);
    m_people->open();
    // The starting query shows all parcels; the query is rebuilt only when the filter changes.
    m_parcels = makeSet(S("QRMalikParsel"), lists::treasuryParcelsSql(lists::LawsuitFilter::All));

    auto *choices = new QWidget(this);
    auto *ch = new QHBoxLayout(choices);
    m_filter = new QButtonGroup(this);
    // Button ids 0, 1 and 2 are the filter values passed to treasuryParcelsSql and to the report.
    const char *captions[] = {"Tüm Parseler", "Davalı Parseller", "Davasız Parseller"};
    const char *names[] = {"TumParseller", "DavaliParseller", "DavasizParseller"};
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(S(captions[i]), choices);
        rb->setObjectName(S(names[i]));
        rb->setChecked(i == 0);
        m_filter->addButton(rb, i);
        ch->addWidget(rb);
    }
    auto *layout = new QVBoxLayout(this);
    QWidget *tools = makeToolbar(choices);
    layout->addWidget(tools);
    // "Yazdır": the current person's parcels as chosen ("RPMALIYE", with its title).
    addPrintAction(tools, [this] {
        if (m_people->isEmpty())
            return;
        reports::ListReportOptions o;
        o.personId = m_people->integer(S("KISI_ID"));
        // With no button checked, checkedId gives -1, which is taken as 0, all parcels.
        o.ownerFilter = static_cast<reports::OwnerFilter>(std::max(0, m_filter->checkedId()));
        o.title = reports::treasuryTitle(m_people->text(S("AD")), m_people->text(S("SOYAD")), o.ownerFilter);
        openListReport(m_main, m_dm, S("RPMALIYE"), o);
    });
    auto *split = new QSplitter(this);
    auto *left = new QWidget(split);
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(personFinder(left, m_people));
    m_personGrid = makeGrid(m_people, left, "MalikGrid", lists::personColumns());
    l->addWidget(m_personGrid, 1);
    m_parcelGrid = makeGrid(m_parcels, split, "ParselGrid", lists::treasuryColumns());
    // Column 4 holds the caption and column 5 the person's total area.
    m_parcelGrid->setFooter([this](int col) -> QString {
        if (col == 4)
            return S("Toplam Yüzölçüm :");
        if (col == 5)
            return m_total;
        return {};
    });
    split->addWidget(left);
    split->addWidget(m_parcelGrid);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    connect(m_people, &data::RecordSet::currentChanged, this, [this] { reload(false); });
    connect(m_people, &data::RecordSet::rowsReset, this, [this] { reload(false); });
    connect(m_filter, &QButtonGroup::idClicked, this, [this] { m_main.guarded([this] { reload(false); }); });
    // Forced so the first load happens whatever values the shown person and filter hold at the
    // start.
    reload(true);
}

void TreasuryListScreen::reload(bool force)
{
    const qint64 id = m_people->isEmpty() ? -1 : m_people->integer(S("KISI_ID"));
    const int filter = m_filter->checkedId();
    if (!force && id == m_shownPerson && filter == m_shownFilter)
        return;  // a repaint or a move to the same row reads nothing
    // Counts the reloads that really read the database.
    ++m_reloads;
    // A new filter means new SQL; the set is closed before its query changes.
    if (filter != m_shownFilter) {
        m_parcels->close();
        m_parcels->setQuery(lists::treasuryParcelsSql(static_cast<lists::LawsuitFilter>(filter)));
    }
    m_shownPerson = id;
    m_shownFilter = filter;
    // The person's id is set for each load, after a new query too; -1 when no person is current.
    m_parcels->setParam(S("KISIID"), id);
    if (m_parcels->isOpen())
        m_parcels->refresh();
    else
        m_parcels->open();
    // The total area is written with thousands separators and two decimals, for example 12,345.60.
    m_total = fmt::pattern(lists::treasuryTotalArea(m_dm.db(), id), S("#,0.00"));
    m_parcelGrid->refreshFooter();
}

QString TreasuryListScreen::proposedName() const { return personName(m_people); }

// ---- query ---------------------------------------------------------------------------------------

QueryScreen::QueryScreen(data::DataModule &dm, MainWindow &main) : ListScreenBase(dm, main)
{
    setObjectName(S("FrmSorgulama"));
    setWindowTitle(S("Parsel Sorgulama"));
    // Ticking it runs its own query; unticking it clears the criteria and shows all parcels again.
    m_emptyShares = new QCheckBox(S("Hissesi Boş Olanlar"), this);
    m_emptyShares->setObjectName(S("HissesiBos"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(makeToolbar(m_emptyShares));
    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);

    auto *panel = new QWidget(this);
    panel->setObjectName(S("Sorgulama"));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    // Opens and closes the criteria; the arrow points down while they show.
    auto *toggle = new QToolButton(panel);
    toggle->setObjectName(S("SorgulamaAcKapa"));
    toggle->setText(S("Sorgulama"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::DownArrow);
    pl->addWidget(toggle);
    m_criteria = new QWidget(panel);
    auto *form = new QFormLayout(m_criteria);
    m_ada = box(m_criteria, "srcADA", form, "Ada");
    m_parsel = box(m_criteria, "srcPARSEL", form, "Parsel");
    auto combo = [&](const char *name, const char *label) {
        auto *c = new QComboBox(m_criteria);
        c->setObjectName(S(name));
        c->setMinimumWidth(180);
        form->addRow(S(label), c);
        return c;
    };
    m_pafta = combo("srcPAFTA", "Pafta");
    m_mevki = combo("srcMEVKI", "Mevkii/Sokak");
    m_nitelik = combo("srcNITELIK", "Nitelik");
    m_edinim = combo("srcEDINIM", "Edinim");
    m_tespit = combo("srcTESPIT", "Tespit");
    m_malik = combo("srcMALIK", "Malik Adı");
    auto *sorgula = new QPushButton(S("Sorgula"), m_criteria);
    sorgula->setObjectName(S("Sorgula"));
    auto *temizle = new QPushButton(S("Temizle"), m_criteria);
    temizle->setObjectName(S("Temizle"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sorgula);
    buttons->addWidget(temizle);
    form->addRow(buttons);
    pl->addWidget(m_criteria);
    pl->addStretch();
    body->addWidget(panel);

    // Pick lists: sorted names, nothing picked (the empty first entry).
    const lists::QueryChoices ch = lists::loadQueryChoices(dm.db());
    const QPair<QComboBox *, QStringList> fills[] = {{m_pafta, ch.pafta},     {m_mevki, ch.mevki},
                                                     {m_nitelik, ch.nitelik}, {m_edinim, ch.edinim},
                                                     {m_tespit, ch.tespit},   {m_malik, ch.malik}};
    for (const auto &f : fills) {
        // The empty first entry means "no choice", and clear returns each combo to it.
        f.first->addItem(QString());
        f.first->addItems(f.second);
    }

    // Built with no criteria, so the screen starts with every parcel.
    const lists::BuiltQuery all = lists::buildParcelQuery({});
    m_set = makeSet(S("QrSorgu"), all.sql);
    m_grid = makeGrid(m_set, this, "Maliklist", {});
    m_grid->setStyleSheet(S("QTableView { background: #fffbf0; font-family: Arial; }"));
    body->addWidget(m_grid, 1);
    // runSql opens the set itself; makeSet left it closed.
    runSql(all.sql, all.params);

    connect(toggle, &QToolButton::toggled, this, [this, toggle](bool open) {
        m_criteria->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    connect(sorgula, &QPushButton::clicked, this, [this, toggle] {
        search();
        // After a search the criteria close so the grid has the room.
        toggle->setChecked(false);  // the grid takes the window
    });
    connect(temizle, &QPushButton::clicked, this, [this] { clear(); });
    connect(m_emptyShares, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_main.guarded([this] { runSql(lists::emptyShareQuerySql(), {}); });
        else
            clear();
    });
}

void QueryScreen::runSql(const QString &sql, const QVariantList &params)
{
    // Positional parameters ?1.. of the built query become named ones of the set.
    QString text = sql;
    // Counting down replaces ?12 whole before ?1 is looked for, so each number gets its own :P
    // name.
    for (int i = params.size(); i >= 1; --i)
        text.replace(S("?%1").arg(i), S(":P%1").arg(i));
    m_set->close();
    m_set->setQuery(text);
    for (int i = 0; i < params.size(); ++i)
        m_set->setParam(S("P%1").arg(i + 1), params[i]);
    m_set->open();
    // Columns come from the query's own fields, so any result shape can be shown.
    m_grid->setColumns(data::fieldColumns(*m_set, true));
    // Columns wider than 100 pixels are narrowed to 100.
    for (int c = 0; c < m_grid->view()->model()->columnCount(); ++c)
        if (m_grid->view()->columnWidth(c) > 100)
            m_grid->view()->setColumnWidth(c, 100);
}

void QueryScreen::search()
{
    lists::QueryCriteria c;
    c.ada = m_ada->text();
    c.parsel = m_parsel->text();
    c.pafta = m_pafta->currentText();
    c.mevki = m_mevki->currentText();
    c.nitelik = m_nitelik->currentText();
    c.edinim = m_edinim->currentText();
    c.tespit = m_tespit->currentText();
    c.malik = m_malik->currentText();
    const lists::BuiltQuery q = lists::buildParcelQuery(c);
    // A criteria error is shown and the grid keeps its previous rows.
    if (!q.error.isEmpty()) {
        m_main.prompter().warn(q.error);
        return;
    }
    m_main.guarded([&] { runSql(q.sql, q.params); });
}

void QueryScreen::clear()
{
    m_ada->clear();
    m_parsel->clear();
    for (QComboBox *c : {m_pafta, m_mevki, m_nitelik, m_edinim, m_tespit, m_malik})
        c->setCurrentIndex(0);
    const lists::BuiltQuery all = lists::buildParcelQuery({});
    m_main.guarded([&] { runSql(all.sql, all.params); });
}

QString QueryScreen::proposedName() const
{
    // The person name is used only when the result has an AD field and a row; otherwise the window
    // title.
    if (m_set->isEmpty() || m_set->fieldIndex(S("AD")) < 0)
        return lists::proposedExportName({windowTitle()});
    return personName(m_set);
}

// ---- statistics ----------------------------------------------------------------------------------

StatisticsDialog::StatisticsDialog(data::DataModule &dm, QWidget *parent) : QDialog(parent)
{
    setObjectName(S("FrmIstatistik"));
    setWindowTitle(S("Proje Bilgilendirme"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(S("Proje İstatistikleri"), this);
    auto *grid = new QGridLayout(group);
    const auto lines = lists::statisticsLines(lists::computeStatistics(dm.db()));
    const lists::ProjectStatistics s = lists::computeStatistics(dm.db());
    int row = 0;
    for (int i = 0; i < 9; ++i, ++row) {
        grid->addWidget(new QLabel(lines[i].first, group), row, 0);
        grid->addWidget(new QLabel(S(":"), group), row, 1);
        auto *v = new QLabel(lines[i].second, group);
        v->setObjectName(S("Deger%1").arg(i));
        grid->addWidget(v, row, 2, 1, 2);
    }
    // This header row puts the deeded and undeeded captions over columns 2 and 3.
    grid->addWidget(boldTitle(S("TAPULU"), group), row, 2);
    grid->addWidget(boldTitle(S("SENETSİZ"), group), row, 3);
    ++row;
    for (int g = 0; g < 3; ++g, ++row) {
        grid->addWidget(new QLabel(lines[9 + g].first, group), row, 0);
        grid->addWidget(new QLabel(S(":"), group), row, 1);
        auto *t = new QLabel(lists::statCount(s.deeded[g]), group);
        t->setObjectName(S("Tapulu%1").arg(g));
        auto *u = new QLabel(lists::statCount(s.undeeded[g]), group);
        u->setObjectName(S("Senetsiz%1").arg(g));
        grid->addWidget(t, row, 2);
        grid->addWidget(u, row, 3);
    }
    layout->addWidget(group);
    auto *close = new QPushButton(S("Kapat"), this);
    close->setObjectName(S("Kapat"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// Writes a check-list text beside the project and opens it with the system viewer.
void writeCheckList(MainWindow &w, const char *fileName, const std::function<QString(db::Db &)> &text)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    w.guarded([&] {
        // The file goes in the folder of the project's database, under the fixed name given.
        const QString path = QFileInfo(dm->db().path()).dir().filePath(S(fileName));
        QString error;
        // A write failure shows its reason and opens nothing.
        if (!lists::writeWindowsText(path, text(dm->db()), &error)) {
            w.prompter().warn(error);
            return;
        }
        files::announceSaved(path, &w.prompter(), true);
    });
}

} // namespace

void registerListScreens(MainWindow &w)
{
    using View = ListScreen::View;
    // Views are copied into each handler; each action opens a new ListScreen when a project is
    // open.
    auto list = [&w](const char *action, const char *object, const char *caption, QList<View> views) {
        w.setHandler(S(action), [&w, object, caption, views] {
            data::DataModule *dm = w.dataModule();
            if (!dm || !dm->isOpen())
                return;
            w.guarded([&] { w.addChild(new ListScreen(*dm, w, S(object), S(caption), views)); });
        });
    };
    // The second view of this list is shown beside the first, its rows finding parcels in the main
    // grid.
    list("ListeHisse", "FrmListHisse", "Hisseli Malikler Listesi",
         {{S("Tümü"), S("hisseli")}, {S("3'ten Fazla Maliği Olanlar"), S("hisseli-3ten-fazla"), true}});
    w.setHandler(S("ListeBelgesiz"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (dm && dm->isOpen())
            w.guarded([&] { w.addChild(new UndocumentedListScreen(*dm, w)); });
    });
    list("ListeDavali", "FrmListeDavali", "Davalı Parseller Listesi", {{QString(), S("davali")}});
    list("ListeHibe", "FrmListeHibe", "Hibe Listesi", {{QString(), S("hibe")}});
    list("ListSatis", "FrmSatisList", "Satış Parselleri", {{QString(), S("satis")}});
    list("VerasetList", "FrmVerasetList", "Veraset İntikal Listesi", {{QString(), S("veraset")}});
    list("Komisyon", "FrmKomisyon", "Komisyon Listesi", {{QString(), S("komisyon")}});
    list("Adaliste", "FrmAdalist", "Ada Listesi",
         {{S("Ada Listesi"), S("ada")}, {S("Maliklerle Bilirkişi/muhtar Soyadı Çakışanlar"), S("ada-soyad-cakisan")}});
    list("CiftParsel", "FrmCiftParsel", "Çift Girilmiş Parseller", {{QString(), S("cift-parsel")}});
    list("TEksik", "FrmTEksik", "Tutanak Kontrolü",
         {{S("Tutanağı Eksik Olan Parseller"), S("tutanak-eksik")},
          {S("Tutanağı 1 Sayfadan Fazla Olan Parseller"), S("tutanak-cok-sayfa")}});

    w.setHandler(S("ListeMalik"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        // No owner in the project: nothing opens, nothing is said.
        if (!lists::hasOwners(dm->db()))
            return;
        w.guarded([&] { w.addChild(new OwnerListScreen(*dm, w)); });
    });
    w.setHandler(S("ListHazine"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (dm && dm->isOpen())
            w.guarded([&] { w.addChild(new TreasuryListScreen(*dm, w)); });
    });
    w.setHandler(S("Sorgu"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        w.guarded([&] {
            // The query screen opens maximized when the main window gives back a sub-window.
            QMdiSubWindow *sub = w.addChild(new QueryScreen(*dm, w));
            if (sub)
                sub->showMaximized();
        });
    });
    w.setHandler(S("Istatistik"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        w.guarded([&] {
            // Modeless; it deletes itself when closed.
            auto *d = new StatisticsDialog(*dm, &w);
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->show();
        });
    });
    w.setHandler(S("AdaKontrol"), [&w] { writeCheckList(w, lists::kGapFileName, lists::gapListText); });
    w.setHandler(S("Kontrol"), [&w] { writeCheckList(w, lists::kControlFileName, lists::controlListText); });
    w.setHandler(S("YKONTROL"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        w.guarded([&] {
            // Both lists are always shown, one message each; an empty list shows only its caption.
            const lists::RegisterTextCheck r = lists::checkRegisterTexts(dm->db());
            QString owners, declarations;
            for (const QString &l : r.longOwners)
                owners += l + QLatin1Char('\n');
            for (const QString &l : r.longDeclarations)
                declarations += l + QLatin1Char('\n');
            w.prompter().info(S("Malik İsmi Uzun Olanlar:\n") + owners);
            w.prompter().info(S("Beyanı Uzun Olanlar:\n") + declarations);
        });
    });
}

} // namespace az::ui
