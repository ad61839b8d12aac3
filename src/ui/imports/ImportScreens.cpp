#include "imports/ImportScreens.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "db/Db.h"
#include "imports/ParcelReconcile.h"
#include "imports/PersonImport.h"
#include "lists/GridExport.h"
#include "lists/ModelTable.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/Navigator.h"
#include "widgets/ProgressPanel.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// One reconciliation screen at a time: a second read would empty the read rows
// the open one shows.
QPointer<ParcelReconcileScreen> &openReconcile()
{
    static QPointer<ParcelReconcileScreen> screen;
    return screen;
}

QGroupBox *panel(const QString &title, QWidget *content, QWidget *extra = nullptr)
{
    auto *box = new QGroupBox(title);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    if (extra)
        l->addWidget(extra);
    l->addWidget(content);
    return box;
}

data::RecordSet *querySet(data::DataModule &dm, const QString &name, const QString &sql, QObject *parent)
{
    auto *set = new data::RecordSet(dm.db(), name, parent);
    set->setQuery(sql);
    set->open();
    return set;
}

DataGrid *readOnlyGrid(data::RecordSet *set, const QString &name, const QList<data::GridColumn> &columns, QWidget *parent)
{
    auto *g = new DataGrid(set, parent);
    g->setObjectName(name);
    if (!columns.isEmpty())
        g->setColumns(columns);
    g->setWholeRowSelection(true);
    return g;
}

QString chooseFile(MainWindow &w, const QString &title, const QString &filter, const QString &objectName)
{
    data::DataModule *dm = w.dataModule();
    QFileDialog dlg(&w, title, dm ? QFileInfo(dm->projectPath()).absolutePath() : QString(), filter);
    dlg.setObjectName(objectName);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

} // namespace

// ---- matching options ---------------------------------------------------------------------

MatchOptionsDialog::MatchOptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("FrmEslestir"));
    setWindowTitle(S("Eşleştirme Özellikleri"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(S("Okunan Parsellerdeki Alan Kolonlarından Hangisini Kullanmak İstersiniz?"), this));
    m_deed = new QRadioButton(S("Tapu Alanı"), this);
    m_deed->setObjectName(S("TapuAln"));
    auto *graphic = new QRadioButton(S("Grafik Alan"), this);
    graphic->setObjectName(S("GrafikAln"));
    m_deed->setChecked(true);
    l->addWidget(m_deed);
    l->addWidget(graphic);
    auto *ok = new QPushButton(S("Tamam"), this);
    ok->setObjectName(S("Tamam"));
    ok->setDefault(true);
    l->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

imports::AreaColumn MatchOptionsDialog::areaColumn() const
{
    return m_deed->isChecked() ? imports::AreaColumn::Deed : imports::AreaColumn::Graphic;
}

// ---- reconciliation -----------------------------------------------------------------------

ParcelReconcileScreen::ParcelReconcileScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmPlist"));
    setWindowTitle(S("Parsel Listesi"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *project = querySet(dm, S("Sistemdeki"),
                             S("SELECT CILT, SAYFA, ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm FROM PARSEL ORDER BY ADA, PARSEL, ID"), this);
    auto *read = querySet(dm, S("Okunan"), S("SELECT ID, ADA, PARSEL, PAFTA, YUZOLCUM, ha, m, dm FROM PARSEL_GEO ORDER BY ID"), this);
    auto *matched = querySet(dm, S("Eslesen"),
                             S("SELECT PARSEL_GEO.* FROM PARSEL_GEO WHERE EXISTS (SELECT 1 FROM PARSEL "
                               "WHERE PARSEL.ADA = PARSEL_GEO.ADA AND PARSEL.PARSEL = PARSEL_GEO.PARSEL) ORDER BY PARSEL_GEO.ID"),
                             this);
    m_changes = new data::RecordSet(dm.db(), S("Degisen"), this);
    m_changes->setQuery(S("SELECT ADA, PARSEL, YUZOLCUM AS Eski_Yuzolcum, YUZOLCUM AS Yeni_Yuzolcum FROM PARSEL WHERE 0 = 1"));
    m_changes->open();

    auto *projectGrid = readOnlyGrid(project, S("GridSistem"),
                                     {{S("CILT"), S("Cilt"), 6}, {S("SAYFA"), S("Sayfa"), 6}, {S("ADA"), S("Ada"), 6},
                                      {S("PARSEL"), S("Parsel"), 6}, {S("PAFTA"), S("Pafta"), 10},
                                      {S("YUZOLCUM"), S("Yüzölçüm"), 11, S("#,0.00")}, {S("Ha"), S("Ha"), 5},
                                      {S("m"), S("m"), 5}, {S("dm"), S("dm"), 3}},
                                     this);
    projectGrid->setFooter([project](int c) { return c == 0 ? QString::number(project->count()) : QString(); });
    const QList<data::GridColumn> readColumns{{S("ID"), S("ID"), 5}, {S("ADA"), S("ADA"), 6}, {S("PARSEL"), S("PARSEL"), 6},
                                              {S("PAFTA"), S("PAFTA"), 10}, {S("YUZOLCUM"), S("YUZOLCUM"), 11, S("#,0.00")},
                                              {S("ha"), S("ha"), 5}, {S("m"), S("m"), 5}, {S("dm"), S("dm"), 3}};
    auto *readGrid = readOnlyGrid(read, S("GridOkunan"), readColumns, this);
    readGrid->setFooter([read](int c) { return c == 0 ? QString::number(read->count()) : QString(); });
    auto *matchedGrid = readOnlyGrid(matched, S("GridEslesen"), readColumns, this);
    matchedGrid->setFooter([matched](int c) { return c == 0 ? QString::number(matched->count()) : QString(); });
    auto *changesGrid = readOnlyGrid(m_changes, S("GridDegisen"),
                                     {{S("ADA"), S("Ada"), 6}, {S("PARSEL"), S("Parsel"), 6},
                                      {S("Eski_Yuzolcum"), S("Eski_Yuzolcum"), 12, S("#,0.00")},
                                      {S("Yeni_Yuzolcum"), S("Yeni_Yuzolcum"), 12, S("#,0.00")}},
                                     this);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(panel(S("Sistemdeki Parseller"), projectGrid, new Navigator(project, main.prompter(), this)));
    left->addWidget(changesGrid);
    left->setStretchFactor(0, 4);
    left->setStretchFactor(1, 1);

    auto *options = new QGroupBox(S("Parsel Bilgileri Aktarma Seçenekleri"), this);
    auto *ol = new QHBoxLayout(options);
    m_keep = new QRadioButton(S("Eşleşen Kayıtları Aktarma"), options);
    m_keep->setObjectName(S("CbECancel"));
    m_update = new QRadioButton(S("Eşleşen Kayıtları Güncelle (Eşleşme Kriterleri dışındaki bilgileri günceller)"), options);
    m_update->setObjectName(S("CbERefresh"));
    m_update->setChecked(true);
    auto *ok = new QPushButton(S("Tamam"), options);
    ok->setObjectName(S("Tamam"));
    auto *no = new QPushButton(S("İptal"), options);
    no->setObjectName(S("Iptal"));
    ol->addWidget(m_keep);
    ol->addWidget(m_update);
    ol->addStretch();
    ol->addWidget(ok);
    ol->addWidget(no);

    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(panel(S("Yeni Okutulan Parseller"), readGrid, new Navigator(read, main.prompter(), this)));
    right->addWidget(panel(S("Sistemdeki ile Yeni Okutulan Parseller Arasında Eşleşenler"), matchedGrid,
                           new Navigator(matched, main.prompter(), this)));

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    auto *l = new QVBoxLayout(this);
    l->addWidget(split, 1);
    l->addWidget(options);

    connect(ok, &QPushButton::clicked, this, [this] { m_main.guarded([this] { accept(); }); });
    connect(no, &QPushButton::clicked, this, [this] { m_main.guarded([this] { cancel(); }); });
}

ParcelReconcileScreen::~ParcelReconcileScreen()
{
    // Whichever way the screen goes, the read rows go with it.
    if (m_dm.isOpen()) {
        try {
            imports::clearParcelList(m_dm.db());
        } catch (const db::DbError &) {
        }
    }
}

void ParcelReconcileScreen::accept()
{
    if (m_finished)
        return;
    const imports::MatchAction action = m_keep->isChecked() ? imports::MatchAction::KeepMatched : imports::MatchAction::UpdateMatched;
    // The area changes, shown in the grid under the project's parcels before they are taken over.
    if (action == imports::MatchAction::UpdateMatched) {
        m_changes->close();
        m_changes->setQuery(S("SELECT DISTINCT PARSEL.ADA, PARSEL.PARSEL, PARSEL.YUZOLCUM AS Eski_Yuzolcum, "
                              "PARSEL_GEO.YUZOLCUM AS Yeni_Yuzolcum FROM PARSEL INNER JOIN PARSEL_GEO "
                              "ON PARSEL.ADA = PARSEL_GEO.ADA AND PARSEL.PARSEL = PARSEL_GEO.PARSEL "
                              "WHERE PARSEL.YUZOLCUM IS NULL OR PARSEL.YUZOLCUM <> PARSEL_GEO.YUZOLCUM "
                              "ORDER BY PARSEL.ADA, PARSEL.PARSEL"));
        m_changes->open();
    }
    const imports::ReconcileResult r = imports::reconcile(m_dm, action, lists::sylkCodePage(Settings::global()));
    if (!r.done)
        return;  // the step failed and changed nothing; the screen stays for another try
    if (!r.changedAreasFile.isEmpty())
        files::announceSaved(r.changedAreasFile, &m_main.prompter(), true);
    m_finished = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
    m_main.run(S("ParselList"));
}

void ParcelReconcileScreen::cancel()
{
    if (m_finished)
        return;
    imports::cancelReconcile(m_dm);
    m_finished = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// ---- buildings ----------------------------------------------------------------------------

BuildingReadScreen::BuildingReadScreen(data::DataModule &dm, MainWindow &main, QList<imports::BuildingRow> rows)
    : m_dm(dm), m_main(main), m_rows(std::move(rows))
{
    setObjectName(S("FrmBinaOku"));
    setWindowTitle(S("Bina Oku (CKS)"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_costs = new data::RecordSet(dm.db(), S("BirimFiyat"), this);
    m_costs->setTable(S("BIRIM_FIYAT"));
    m_costs->setSort(S("ID"));
    m_costs->open();
    m_costGrid = new DataGrid(m_costs, this);
    m_costGrid->setObjectName(S("GridBirimFiyat"));
    m_costGrid->setColumns({{S("ID"), S("ID"), 4}, {S("NEVI"), S("Cinsi"), 26}, {S("DEGER"), S("Değer"), 10, S("#,0.00")}});
    m_costGrid->setWholeRowSelection(true);
    m_costGrid->setEditable(true);
    m_costGrid->setPrompter(&main.prompter());

    auto *wear = querySet(dm, S("AsinmaPayi"), S("SELECT * FROM ASINMA_PAYI ORDER BY ID"), this);
    QList<data::GridColumn> wearColumns{{S("NEVI"), S("NEVI"), 18}};
    const char *const bands[] = {"0-3", "4-5", "6-10", "11-15", "16-20", "21-30", "31-40", "41-50", "51-75", "75-"};
    const char *const columns[] = {"A_PAYI_0_3", "A_PAYI_4_5", "A_PAYI_6_10", "A_PAYI_11_15", "A_PAYI_16_20",
                                   "A_PAYI_21_30", "A_PAYI_31_40", "A_PAYI_41_50", "A_PAYI_51_75", "A_PAYI_75"};
    for (int i = 0; i < 10; ++i)
        wearColumns.append({S(columns[i]), S("Aşınma Payı (") + S(bands[i]) + S(")"), 8});
    auto *wearGrid = readOnlyGrid(wear, S("GridAsinma"), wearColumns, this);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(S("Sgrid"));
    m_grid->setColumnCount(11);
    m_grid->setHorizontalHeaderLabels(imports::buildingColumnTitles());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();

    m_age = new QLineEdit(S("25"), this);
    m_age->setObjectName(S("Yas"));
    m_age->setMaximumWidth(60);
    auto button = [this](const char *caption, const char *name) {
        auto *b = new QPushButton(S(caption), this);
        b->setObjectName(S(name));
        return b;
    };
    auto *ageButton = button("Bina Yaşı Güncelle", "BinaYasi");
    auto *costButton = button("Birim Fiyat Güncelle", "BirimFiyat");
    auto *valueButton = button("Değer Hesapla", "DegerHesapla");
    auto *transferButton = button("Parsellere Aktar", "ParselAktar");

    auto *top = new QHBoxLayout;
    top->addWidget(panel(S("m2 Birim Maliyet Fiyatları"), m_costGrid, new Navigator(m_costs, main.prompter(), this)), 2);
    top->addWidget(panel(S("Bina Aşınma Payları (%)"), wearGrid), 3);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(S("Bina Yaşı"), this));
    bar->addWidget(m_age);
    bar->addWidget(ageButton);
    bar->addWidget(costButton);
    bar->addWidget(valueButton);
    bar->addWidget(transferButton);
    bar->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(top, 2);
    l->addLayout(bar);
    l->addWidget(m_grid, 3);
    refill();

    connect(ageButton, &QPushButton::clicked, this, [this] {
        bool ok = false;
        const int age = m_age->text().trimmed().toInt(&ok);
        if (!ok || age < 0) {
            m_main.prompter().warn(S("Bina yaşı bir tam sayı olmalıdır: ") + m_age->text());
            return;
        }
        for (imports::BuildingRow &r : m_rows)
            r.age = age;
        refill();
    });
    connect(costButton, &QPushButton::clicked, this, [this] {
        if (m_costs->rowId() < 0) {
            m_main.prompter().warn(S("Önce birim fiyat tablosundan bir satır seçiniz."));
            return;
        }
        const qint64 id = m_costs->integer(S("ID"));
        for (imports::BuildingRow &r : m_rows)
            r.unitCostId = id;
        refill();
    });
    connect(valueButton, &QPushButton::clicked, this, [this] {
        m_main.guarded([this] {
            const QString note = imports::computeBuildingValues(m_dm.db(), m_rows);
            refill();
            if (!note.isEmpty())
                m_main.prompter().warn(note);
        });
    });
    connect(transferButton, &QPushButton::clicked, this, [this] {
        m_main.guarded([this] { imports::transferBuildings(m_dm, m_rows); });
    });
}

void BuildingReadScreen::refill()
{
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const QStringList texts = imports::buildingRowTexts(m_rows[r]);
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c != 4 && c != 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
}

// ---- Excel/HTML export --------------------------------------------------------------------

ExcelExportScreen::ExcelExportScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmExcel"));
    setWindowTitle(S("Excel/HTML Çıktılar"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *tools = new QToolBar(this);
    tools->setObjectName(S("Araclar"));
    QAction *excel = tools->addAction(S("Excel"));
    excel->setObjectName(S("Excel"));
    QAction *xlsx = tools->addAction(S("Excel (xlsx)"));
    xlsx->setObjectName(S("Xlsx"));
    xlsx->setToolTip(S("Excel çalışma kitabı: Türkçe harfler Windows'ta da Linux'ta da doğru açılır."));
    QAction *html = tools->addAction(S("HTML"));
    html->setObjectName(S("HTML"));
    connect(excel, &QAction::triggered, this, [this] { save(S("slk")); });
    connect(xlsx, &QAction::triggered, this, [this] { save(S("xlsx")); });
    connect(html, &QAction::triggered, this, [this] { save(S("html")); });

    auto *tables = new QGroupBox(S("Tablolar"), this);
    auto *tl = new QVBoxLayout(tables);
    auto *group = new QButtonGroup(this);
    const struct {
        imports::ExportList list;
        const char *name;
    } choices[] = {{imports::ExportList::Aski, "Aski"},
                   {imports::ExportList::Belgesiz, "Belgesiz"},
                   {imports::ExportList::Kisi, "KisiListesi"},
                   {imports::ExportList::Teslim, "Bordro"}};
    for (const auto &c : choices) {
        auto *r = new QRadioButton(imports::exportListCaption(c.list), tables);
        r->setObjectName(S(c.name));
        r->setChecked(c.list == imports::ExportList::Aski);
        group->addButton(r, int(c.list));
        tl->addWidget(r);
    }
    tl->addStretch();
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { m_main.guarded([&] { showList(imports::ExportList(id)); }); });

    auto *body = new QHBoxLayout;
    body->addWidget(tables);
    auto *gridHolder = new QWidget(this);
    gridHolder->setObjectName(S("GridYeri"));
    auto *gl = new QVBoxLayout(gridHolder);
    gl->setContentsMargins(0, 0, 0, 0);
    body->addWidget(gridHolder, 1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(tools);
    l->addLayout(body, 1);
    showList(imports::ExportList::Aski);
}

void ExcelExportScreen::showList(imports::ExportList list)
{
    auto *holder = findChild<QWidget *>(S("GridYeri"));
    // A list the project cannot give leaves an empty grid and the screen open.
    data::RecordSet *set = nullptr;
    try {
        set = imports::openExportList(m_dm.db(), list, this);
    } catch (...) {
        if (m_grid)
            m_grid->hide();
        throw;
    }
    delete m_grid;
    delete m_set;
    m_set = set;
    m_list = list;
    m_grid = new DataGrid(m_set, holder);
    m_grid->setObjectName(S("wwDBGrid1"));
    m_grid->setColumns(imports::exportListColumns(*m_set));
    m_grid->setWholeRowSelection(true);
    m_grid->setFooter([this](int c) { return c == 0 ? QString::number(m_set->count()) + S(" kayıt") : QString(); });
    holder->layout()->addWidget(m_grid);
}

QString ExcelExportScreen::saveAs(const QString &name, const QString &format)
{
    const QString target = lists::withExtension(name, format == QLatin1String("html") ? S("html") : format);
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(name).absoluteFilePath() && QFileInfo::exists(target)
        && !m_main.prompter().askYesNo(QDir::toNativeSeparators(target) + S(" dosyası zaten var. Üzerine yazılsın mı?")))
        return {};
    QString error;
    const QString written = ui::exportGrid(*m_grid, target, format, exportListCaption(m_list),
                                           lists::sylkCodePage(Settings::global()), &error);
    if (written.isEmpty())
        m_main.prompter().warn(error);
    return written;
}

void ExcelExportScreen::save(const QString &format)
{
    if (!m_grid)
        return;
    const QString proposed = imports::exportListCaption(m_list);
    QString name;
    if (format == QLatin1String("slk"))
        name = askSylkFile(this, S("Excel Kaydet"), S("Excel Dosyası (slk) (*.slk)"), proposed);
    else if (format == QLatin1String("xlsx"))
        name = files::askSaveFile(this, S("Excel Kaydet"), S("Excel Çalışma Kitabı (*.xlsx)"), proposed);
    else
        name = files::askSaveFile(this, S("HTML Kaydet"), S("HTML Dosyası (*.HTML *.html)"), proposed);
    if (name.isEmpty())
        return;  // cancelled: nothing written, nothing opened
    const QString written = saveAs(name, format);
    if (!written.isEmpty())
        files::announceSaved(written, &m_main.prompter(), true);
}

// ---- actions ------------------------------------------------------------------------------

namespace {

void readParcelList(MainWindow &w, bool imr)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    if (openReconcile()) {
        w.prompter().warn(S("Parsel Listesi ekranı zaten açık. Önce o listeyi aktarınız ya da iptal ediniz."));
        if (auto *sub = qobject_cast<QMdiSubWindow *>(openReconcile()->parentWidget()))
            w.mdiArea()->setActiveSubWindow(sub);
        return;
    }
    const QString file = imr ? chooseFile(w, S("EGHAS Parsel Listesi"), S("EGHAS Parsel Listesi (*.IMR *.imr)"), S("ImrAc"))
                             : chooseFile(w, S("Parsel Listesi"), S("Parsel Listesi (*.cks *.CKS)"), S("NczAc"));
    if (file.isEmpty())
        return;
    w.guarded([&] {
        QList<imports::ParcelLine> parcels;
        try {
            const QByteArray bytes = imports::readListFile(file);
            if (imr) {
                parcels = imports::parseImr(bytes, imports::imrCodePage(Settings::global()));
            } else {
                const imports::CksTable table = imports::parseCks(bytes);
                imports::AreaColumn column = imports::AreaColumn::Graphic;
                if (table.headerHasDeedArea) {
                    MatchOptionsDialog dlg(&w);
                    dlg.exec();
                    column = dlg.areaColumn();
                }
                parcels = imports::cksParcels(table, column);
            }
        } catch (const imports::ListError &e) {
            w.prompter().warn(e.message());
            return;
        }
        imports::loadParcelList(*dm, parcels);
        auto *screen = new ParcelReconcileScreen(*dm, w);
        openReconcile() = screen;
        QMdiSubWindow *sub = w.addChild(screen);
        sub->setWindowFlags(sub->windowFlags() & ~(Qt::WindowMinMaxButtonsHint));
        sub->showMaximized();
    });
}

} // namespace

void registerImportScreens(MainWindow &w)
{
    w.setHandler(S("ParselOku1Click"), [&w] { readParcelList(w, false); });
    w.setHandler(S("ParselOkuIMR1Click"), [&w] { readParcelList(w, true); });
    w.setHandler(S("BinaOkuCKS1Click"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        const QString file = chooseFile(w, S("Bina Listesi"), S("Parsel Listesi (*.cks *.CKS)"), S("NczAc"));
        if (file.isEmpty())
            return;
        w.guarded([&] {
            QList<imports::BuildingLine> lines;
            try {
                lines = imports::cksBuildings(imports::parseCks(imports::readListFile(file)));
            } catch (const imports::ListError &e) {
                w.prompter().warn(e.message());
                return;
            }
            QMdiSubWindow *sub = w.addChild(new BuildingReadScreen(*dm, w, imports::buildingRows(dm->db(), lines)));
            sub->showMaximized();
        });
    });
    w.setHandler(S("ExcelOku"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        w.prompter().info(imports::personSheetNotice(paths::resource(S("ornekler"))));
        const QString file = chooseFile(w, S("Kişi Listesi"),
                                        S("Excel Dosyaları (*.xls *.xlsx);;CSV Dosyaları (*.csv);;Tüm Dosyalar (*)"),
                                        S("OpenExc"));
        if (file.isEmpty())
            return;
        w.guarded([&] {
            imports::Sheet sheet;
            try {
                sheet = imports::readPersonSheet(file, *w.progressPanel());
            } catch (const imports::ListError &e) {
                w.prompter().warn(e.message());
                return;
            }
            imports::importPersons(*dm, sheet);
        });
    });
    w.setHandler(S("ExpExcel"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        w.guarded([&] {
            QMdiSubWindow *sub = w.addChild(new ExcelExportScreen(*dm, w));
            sub->showMaximized();
        });
    });
}

} // namespace az::ui
