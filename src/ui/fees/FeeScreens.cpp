#include "fees/FeeScreens.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "base/Progress.h"
#include "data/DataModule.h"
#include "fees/Buildings.h"
#include "fees/FeeRun.h"
#include "fees/Registration.h"
#include "lists/GridExport.h"
#include "minutes/MinutesEntry.h"
#include "minutes/TutanakCells.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenLife.h"
#include "widgets/Navigator.h"
#include "widgets/ProgressPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QPushButton *button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit *numberEdit(QWidget *parent, const QString &name, const QString &initial = S("0"))
{
    auto *e = new QLineEdit(initial, parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(140);
    return e;
}

// A drop-down of a set's rows: text shown, key kept as item data. Follows the set's re-reads.
QComboBox *setCombo(QWidget *parent, const QString &name, data::RecordSet *source, const QString &key,
                    const QString &text)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    auto fill = [combo, source, key, text] {
        const QVariant keep = combo->currentData();
        const QSignalBlocker block(combo);
        combo->clear();
        if (!source || !source->isOpen())
            return;
        for (int r = 0, n = source->count(); r < n; ++r)
            combo->addItem(source->valueAt(r, text).toString(), source->valueAt(r, key));
        const int at = combo->findData(keep);
        combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
    };
    fill();
    QObject::connect(source, &data::RecordSet::rowsReset, combo, fill);
    return combo;
}

std::optional<qint64> chosen(QComboBox *combo)
{
    const QVariant v = combo->currentData();
    if (combo->currentIndex() < 0 || !v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// The screen's own gauge beside the main window's progress panel: a run moves both.
class GaugeProgress : public Progress {
public:
    GaugeProgress(Progress &panel, QProgressBar *gauge) : m_panel(panel), m_gauge(gauge) {}
    void start(const QString &label, int max) override
    {
        m_panel.start(label, max);
        m_gauge->setRange(0, std::max(max, 1));
        m_gauge->setValue(0);
    }
    void step() override
    {
        m_panel.step();
        m_gauge->setValue(m_gauge->value() + 1);
    }
    void finish() override { m_panel.finish(); }
    bool cancelled() const override { return m_panel.cancelled(); }

private:
    Progress &m_panel;
    QProgressBar *m_gauge;
};

// Puts the data module's progress back when the run ends.
class ProgressSwap {
public:
    ProgressSwap(data::DataModule &dm, Progress &p) : m_dm(dm), m_old(dm.progress()) { dm.setProgress(p); }
    ~ProgressSwap() { m_dm.setProgress(m_old); }

private:
    data::DataModule &m_dm;
    Progress &m_old;
};

// A navigator that only moves (first, prior, next, last): no insert, delete, post or cancel.
Navigator *movingOnly(Navigator *nav)
{
    int moves = 0;
    for (QAction *a : nav->actions()) {
        if (!a->isSeparator() && moves < 4) {
            ++moves;
            continue;
        }
        a->setVisible(false);
    }
    return nav;
}

} // namespace

// ---- Toplu Harç Hesabı ------------------------------------------------------------------

HarcScreen::HarcScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmHarc"));
    setWindowTitle(S("Toplu Harç Hesabı"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(S("HarcSekmeleri"));
    layout->addWidget(tabs);

    // "Nitelik/Mevki"
    auto *first = new QWidget;
    auto *fl = new QVBoxLayout(first);
    auto *unitRow = new QFormLayout;
    m_unit = numberEdit(first, S("BirimM"));
    unitRow->addRow(S("Birim m2 Değeri"), m_unit);
    fl->addLayout(unitRow);
    auto *choice = new QGridLayout;
    m_all = new QCheckBox(S("Tümü"), first);
    m_all->setObjectName(S("TumNitelik"));
    m_byQuality = new QCheckBox(S("Nitelik"), first);
    m_byQuality->setObjectName(S("Nitelik"));
    m_byQuality->setChecked(true);
    m_quality = setCombo(first, S("NitelikSec"), dm.set(S("Kod_Nitelik")), S("ID"), S("ADI"));
    m_byLocality = new QCheckBox(S("Mevkii"), first);
    m_byLocality->setObjectName(S("Mevkii"));
    m_locality = setCombo(first, S("MevkiiSec"), dm.set(S("Sokak_Mevki")), S("ID"), S("ADI"));
    m_locality->setEnabled(false);
    choice->addWidget(m_all, 0, 0);
    choice->addWidget(m_byQuality, 1, 0);
    choice->addWidget(m_quality, 1, 1);
    choice->addWidget(m_byLocality, 2, 0);
    choice->addWidget(m_locality, 2, 1);
    choice->setColumnStretch(1, 1);
    fl->addLayout(choice);
    auto *presence = new QGroupBox(first);
    auto *pl = new QHBoxLayout(presence);
    m_present = new QRadioButton(S("Hazır Bulunan"), presence);
    m_present->setObjectName(S("HazirBln"));
    m_absent = new QRadioButton(S("Hazır Bulunmayan"), presence);
    m_absent->setObjectName(S("HazirBlnm"));
    m_absent->setChecked(true);
    pl->addWidget(m_present);
    pl->addWidget(m_absent);
    fl->addWidget(presence);
    m_exempt = new QCheckBox(S("Muaf"), first);
    m_exempt->setObjectName(S("Muaf"));
    m_qualityUnits = new QCheckBox(S("Nitelik Birim Değerlerini Kullan"), first);
    m_qualityUnits->setObjectName(S("NitelikD"));
    m_qualityUnits->setToolTip(S("Sabit Girişinden Yaptığınız Nitelik Birim Değerleri Kullanmak İçin İşaretleyiniz."));
    fl->addWidget(m_exempt);
    fl->addWidget(m_qualityUnits);
    auto *firstButtons = new QHBoxLayout;
    QPushButton *calc = button(first, S("Hesapla"), S("BtnHesapla"));
    QPushButton *deeded = button(first, S("Tespiti Tapulu Olanları Tapulu Olarak İşaretle"), S("BtnTapulu"));
    firstButtons->addWidget(calc);
    firstButtons->addWidget(deeded);
    firstButtons->addStretch();
    fl->addLayout(firstButtons);
    fl->addStretch();
    tabs->addTab(first, S("Nitelik/Mevki"));

    // "Malik"
    auto *second = new QWidget;
    auto *sl = new QVBoxLayout(second);
    m_owner = setCombo(second, S("MalikCmb"), dm.set(S("KisiSec")), S("KISI_ID"), S("KISI"));
    QPushButton *exempt = button(second, S("Muaf"), S("BtnMalikMuaf"));
    auto *ownerRow = new QHBoxLayout;
    ownerRow->addWidget(m_owner, 1);
    ownerRow->addWidget(exempt);
    sl->addLayout(ownerRow);
    sl->addStretch();
    tabs->addTab(second, S("Malik"));

    // "Sulu/kuru"
    auto *third = new QWidget;
    auto *tl = new QVBoxLayout(third);
    auto *units = new QFormLayout;
    m_wetUnit = numberEdit(third, S("BirimMS"));
    m_dryUnit = numberEdit(third, S("BirimMK"));
    units->addRow(S("Sulu Birim m2 Değeri"), m_wetUnit);
    units->addRow(S("Kuru Birim m2 Değeri"), m_dryUnit);
    tl->addLayout(units);
    QPushButton *calcWet = button(third, S("Hesapla"), S("BtnSuluKuruHesapla"));
    auto *thirdButtons = new QHBoxLayout;
    thirdButtons->addWidget(calcWet);
    thirdButtons->addStretch();
    tl->addLayout(thirdButtons);
    tl->addStretch();
    tabs->addTab(third, S("Sulu/kuru"));

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(S("Sayac"));
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    layout->addWidget(m_gauge);

    connect(m_all, &QCheckBox::toggled, this, [this](bool on) { m_quality->setEnabled(!on && m_byQuality->isChecked()); });
    connect(m_byQuality, &QCheckBox::toggled, this, [this](bool on) { m_quality->setEnabled(on && !m_all->isChecked()); });
    connect(m_byLocality, &QCheckBox::toggled, m_locality, &QWidget::setEnabled);
    connect(calc, &QPushButton::clicked, this, [this] { m_main.guarded([this] { calculateByQuality(); }); });
    connect(calcWet, &QPushButton::clicked, this, [this] { m_main.guarded([this] { calculateDryIrrigated(); }); });
    connect(exempt, &QPushButton::clicked, this, [this] { m_main.guarded([this] { exemptOwner(); }); });
    connect(deeded, &QPushButton::clicked, this, [this] { m_main.guarded([this] { markDeeded(); }); });
    closeWithProject(this, dm);
}

bool HarcScreen::readNumber(QLineEdit *edit, double *out)
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    const std::optional<double> n = fmt::parseNumber(t);
    if (!n || *n < 0) {
        m_main.prompter().warn(S("'%1' geçerli bir sayı değil.").arg(t));
        edit->setFocus();
        return false;
    }
    *out = *n;
    return true;
}

void HarcScreen::calculateByQuality()
{
    fees::FeeRunOptions o;
    if (!readNumber(m_unit, &o.unitValue))
        return;
    // "Tümü" covers every parcel; without any choice ticked, too.
    if (!m_all->isChecked()) {
        if (m_byQuality->isChecked()) {
            o.quality = chosen(m_quality);
            if (!o.quality) {
                m_main.prompter().warn(S("Lütfen bir nitelik seçiniz."));
                return;
            }
        }
        if (m_byLocality->isChecked()) {
            o.locality = chosen(m_locality);
            if (!o.locality) {
                m_main.prompter().warn(S("Lütfen bir mevki seçiniz."));
                return;
            }
        }
    }
    o.unitFromQuality = m_qualityUnits->isChecked();
    o.present = m_present->isChecked();
    o.exempt = m_exempt->isChecked();
    m_main.prompter().info(fees::feeRunNotice(m_quality->currentText(), o.present));
    GaugeProgress gauge(m_dm.progress(), m_gauge);
    ProgressSwap swap(m_dm, gauge);
    fees::runFees(m_dm, o);
}

void HarcScreen::calculateDryIrrigated()
{
    fees::DryIrrigatedOptions o;
    if (!readNumber(m_wetUnit, &o.irrigatedUnit) || !readNumber(m_dryUnit, &o.dryUnit))
        return;
    o.present = m_present->isChecked();
    o.exempt = m_exempt->isChecked();
    GaugeProgress gauge(m_dm.progress(), m_gauge);
    ProgressSwap swap(m_dm, gauge);
    fees::runFeesDryIrrigated(m_dm, o);
}

void HarcScreen::exemptOwner()
{
    const std::optional<qint64> person = chosen(m_owner);
    if (!person) {
        m_main.prompter().warn(S("Lütfen bir malik seçiniz."));
        return;
    }
    fees::exemptOwnerParcels(m_dm, *person);
}

void HarcScreen::markDeeded() { fees::markDeededParcels(m_dm); }

// ---- Bina Harc Hesabı ---------------------------------------------------------------------

BinaScreen::BinaScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmBina"));
    setWindowTitle(S("Bina Harc Hesabı"));
    auto *layout = new QHBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto *left = new QGroupBox(S("m2 Birim Maliyet Fiyatları"), split);
    auto *ll = new QVBoxLayout(left);
    auto *costs = new DataGrid(dm.set(S("BAYINDIR")), left);
    costs->setObjectName(S("BirimFiyatGrid"));
    costs->setColumns({{S("NEVI"), S("Cinsi"), 22}, {S("DEGER"), S("Değer"), 9, S("#,0.00")}});
    costs->setEditable(false);
    ll->addWidget(costs, 1);
    auto *active = new QGroupBox(S("Aktif Ada/Parsel"), left);
    auto *al = new QVBoxLayout(active);
    m_parcel = new QLabel(active);
    m_parcel->setObjectName(S("AktifParsel"));
    QFont big = m_parcel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_parcel->setFont(big);
    al->addWidget(m_parcel);
    al->addWidget(movingOnly(new Navigator(&dm.parsel(), main.prompter(), active)));
    ll->addWidget(active);

    auto *right = new QWidget(split);
    auto *rl = new QVBoxLayout(right);
    auto *bandsBox = new QGroupBox(S("Bina Aşınma Payları (%)"), right);
    auto *bl = new QVBoxLayout(bandsBox);
    auto *bands = new DataGrid(dm.set(S("ASINMA")), bandsBox);
    bands->setObjectName(S("AsinmaGrid"));
    bands->setColumns({{S("NEVI"), S("Cinsi"), 14},       {S("A_PAYI_0_3"), S("0-3"), 4},
                       {S("A_PAYI_4_5"), S("4-5"), 4},     {S("A_PAYI_6_10"), S("6-10"), 4},
                       {S("A_PAYI_11_15"), S("11-15"), 4}, {S("A_PAYI_16_20"), S("16-20"), 4},
                       {S("A_PAYI_21_30"), S("21-30"), 4}, {S("A_PAYI_31_40"), S("31-40"), 4},
                       {S("A_PAYI_41_50"), S("41-50"), 4}, {S("A_PAYI_51_75"), S("51-75"), 4},
                       {S("A_PAYI_75"), S("75-"), 4}});
    bands->setEditable(false);
    bl->addWidget(bands);
    rl->addWidget(bandsBox, 2);

    data::RecordSet *bina = dm.set(S("BINA"));
    rl->addWidget(new Navigator(bina, main.prompter(), right));
    m_buildings = new DataGrid(bina, right);
    m_buildings->setObjectName(S("BinaGrid"));
    m_buildings->setColumns({{S("BIRIM_F_ID"), S("Cinsi"), 26},
                             {S("BINA_M2"), S("Alan (m2)"), 10},
                             {S("BINA_YAS"), S("Bina Yaşı"), 8},
                             {S("ASINMA"), S("Aşınma (%)"), 9},
                             {S("DEGER"), S("Değer"), 12}});
    m_buildings->setEditable(true);
    QTableView *view = m_buildings->view();
    view->setItemDelegateForColumn(0, new LookupCellDelegate(bina, S("CINSI"), dm.set(S("BAYINDIR")), S("ID"), S("NEVI"),
                                                             view));
    view->setItemDelegateForColumn(1, new NumberCellDelegate(main.prompter(), view));
    view->setItemDelegateForColumn(2, new NumberCellDelegate(main.prompter(), view));
    m_buildings->setFooter([this](int column) -> QString {
        if (column == 3)
            return S("Toplam :");
        if (column == 4 && m_dm.parsel().rowId() >= 0)
            return fees::buildingTotalText(fees::buildingTotal(m_dm.db(), m_dm.parsel().rowId()));
        return {};
    });
    rl->addWidget(m_buildings, 3);
    auto *buttons = new QHBoxLayout;
    QPushButton *calc = button(right, S("Hesapla"), S("BtnBinaHesapla"));
    QPushButton *transfer = button(right, S("Toplamı Aktar"), S("BtnToplamiAktar"));
    buttons->addStretch();
    buttons->addWidget(calc);
    buttons->addWidget(transfer);
    rl->addLayout(buttons);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);

    connect(calc, &QPushButton::clicked, this, [this] { m_main.guarded([this] { calculate(); }); });
    connect(transfer, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->transfer(); }); });
    connect(&dm.parsel(), &data::RecordSet::currentChanged, this, [this] {
        showParcel();
        m_buildings->refreshFooter();
    });
    connect(bina, &data::RecordSet::rowsReset, m_buildings, &DataGrid::refreshFooter);
    connect(bina, &data::RecordSet::rowUpdated, m_buildings, &DataGrid::refreshFooter);
    connect(&dm, &data::DataModule::dataChanged, this, [this] {
        showParcel();
        m_buildings->refreshFooter();
    });
    closeWithProject(this, dm);
    showParcel();
}

void BinaScreen::showParcel()
{
    data::RecordSet &p = m_dm.parsel();
    if (!p.isOpen() || p.rowId() < 0) {
        m_parcel->setText(S("Parsel yok"));
        return;
    }
    m_parcel->setText(S("%1 / %2   %3").arg(p.text(S("ADA")), p.text(S("PARSEL")), p.value(S("NITELIKAD")).toString()));
}

void BinaScreen::calculate()
{
    fees::calculateBuildingValues(m_dm);
    m_buildings->refreshFooter();
}

void BinaScreen::transfer()
{
    if (fees::transferBuildingTotal(m_dm))
        closeScreen(this);
}

// ---- Belgesiz Kontrolü ----------------------------------------------------------------------

BelgesizKontrolScreen::BelgesizKontrolScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmBelgesizKontrol"));
    setWindowTitle(S("Belgesiz Kontrolü"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_mismatch = new QRadioButton(fees::controlListCaption(fees::ControlList::Mismatch), this);
    m_mismatch->setObjectName(S("RbFarkli"));
    m_mismatch->setChecked(true);
    m_over = new QRadioButton(fees::controlListCaption(fees::ControlList::OverLimit), this);
    m_over->setObjectName(S("RbAsan"));
    top->addWidget(m_mismatch);
    top->addWidget(m_over);
    top->addStretch();
    layout->addLayout(top);
    m_gridHolder = new QWidget(this);
    auto *gl = new QVBoxLayout(m_gridHolder);
    gl->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gridHolder, 1);
    auto *buttons = new QHBoxLayout;
    QPushButton *equalise = button(this, S("Belgesiz Miktarı Yüzölçüme Eşitle"), S("BtnEsitle"));
    QPushButton *excel = button(this, S("Excel'e Aktar"), S("BtnExcel"));
    QPushButton *html = button(this, S("HTML'e Aktar"), S("BtnHtml"));
    buttons->addWidget(equalise);
    buttons->addStretch();
    buttons->addWidget(excel);
    buttons->addWidget(html);
    layout->addLayout(buttons);

    connect(m_mismatch, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_main.guarded([this] { showList(fees::ControlList::Mismatch); });
    });
    connect(m_over, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_main.guarded([this] { showList(fees::ControlList::OverLimit); });
    });
    connect(equalise, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->equalise(); }); });
    auto doExport = [this](const QString &format, const QString &title, const QString &filter) {
        const QString name = format == S("slk") ? askSylkFile(this, title, filter)
                                                : QFileDialog::getSaveFileName(this, title, QString(), filter);
        if (name.isEmpty())
            return;
        const QString written = exportTo(name, format);
        if (!written.isEmpty())
            openWithSystem(written);
    };
    connect(excel, &QPushButton::clicked, this, [doExport] {
        doExport(S("slk"), S("Excel Kaydet"), S("Excel Dosyası (slk) (*.slk)"));
    });
    connect(html, &QPushButton::clicked, this, [doExport] {
        doExport(S("html"), S("HTML Kaydet"), S("HTML Dosyası (*.HTML *.html)"));
    });
    closeWithProject(this, dm, [this] {
        m_projectGone = true;
        release();
    });
    showList(fees::ControlList::Mismatch);
}

BelgesizKontrolScreen::~BelgesizKontrolScreen() { release(); }

void BelgesizKontrolScreen::release()
{
    delete m_grid;
    m_grid = nullptr;
    if (m_set)
        delete m_set.data();
}

void BelgesizKontrolScreen::showList(fees::ControlList list)
{
    release();
    m_list = list;
    m_set = fees::openControlList(m_dm.db(), list, m_dm.state().belgesizMalik, this);
    m_grid = new DataGrid(m_set, m_gridHolder);
    m_grid->setObjectName(S("BelgesizGrid"));
    m_grid->setColumns(fees::controlListColumns(list));
    m_grid->setEditable(false);
    m_grid->setWholeRowSelection(true);
    if (list == fees::ControlList::OverLimit) {
        QHeaderView *h = m_grid->view()->horizontalHeader();
        for (int c = 0; c < h->count(); ++c)
            h->resizeSection(c, 120);
    }
    m_gridHolder->layout()->addWidget(m_grid);
    m_grid->show();
}

void BelgesizKontrolScreen::equalise()
{
    if (!fees::equaliseUndocumentedAmounts(m_dm))
        return;
    showList(fees::ControlList::Mismatch);
    closeScreen(this);
}

QString BelgesizKontrolScreen::exportTo(const QString &path, const QString &format)
{
    QString error;
    const QString written = exportGrid(*m_grid, path, format, fees::controlListCaption(m_list),
                                        lists::sylkCodePage(Settings::global()), &error);
    if (written.isEmpty())
        m_main.prompter().warn(error);
    return written;
}

void BelgesizKontrolScreen::closeEvent(QCloseEvent *event)
{
    // Other screens see the corrected amounts.
    if (!m_projectGone && m_dm.isOpen())
        m_main.guarded([this] { m_dm.parsel().refresh(); });
    QWidget::closeEvent(event);
}

// ---- Tescil İşlemleri ------------------------------------------------------------------------

TescilScreen::TescilScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmTescil"));
    setWindowTitle(S("Tescil İşlemleri"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QSplitter(Qt::Vertical, this);
    auto *topBox = new QGroupBox(S("Tescil Dışında Kalacak Parseller"), left);
    auto *tl = new QVBoxLayout(topBox);
    data::RecordSet *tescil = dm.set(S("TESCIL"));
    tescil->setSort(S("ADA ASC, PARSEL ASC"));
    tl->addWidget(movingOnly(new Navigator(tescil, main.prompter(), topBox)));
    m_excluded = new DataGrid(tescil, topBox);
    m_excluded->setObjectName(S("GridTescil"));
    m_excluded->setColumns({{S("ADA"), S("ADA"), 10}, {S("PARSEL"), S("PARSEL"), 10}, {S("NITELIKAD"), S("NITELIKAD"), 22}});
    m_excluded->setEditable(false);
    m_excluded->setWholeRowSelection(true);
    m_excluded->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tl->addWidget(m_excluded);
    auto *bottomBox = new QGroupBox(S("Projedeki Parseller"), left);
    auto *bl = new QVBoxLayout(bottomBox);
    bl->addWidget(movingOnly(new Navigator(&dm.parsel(), main.prompter(), bottomBox)));
    m_parcels = new DataGrid(&dm.parsel(), bottomBox);
    m_parcels->setObjectName(S("wwDBGrid1"));
    m_parcels->setColumns({{S("CILT"), S("CILT"), 6},
                           {S("SAYFA"), S("SAYFA"), 8},
                           {S("ADA"), S("Ada"), 12},
                           {S("PARSEL"), S("Parsel"), 13},
                           {S("NITELIKAD"), S("Nitelik"), 23}});
    m_parcels->setEditable(false);
    m_parcels->setWholeRowSelection(true);
    bl->addWidget(m_parcels);
    layout->addWidget(left, 3);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    QPushButton *add = button(this, S("▲ Ekle"), S("bsSkinButton4"));
    add->setToolTip(S("Tescil Edilmeyeceklere Ekle"));
    QPushButton *remove = button(this, S("▼ Çıkart"), S("bsSkinButton5"));
    remove->setToolTip(S("Tescil Edilmeyecelerden Çıkart"));
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    layout->addLayout(middle);

    auto *right = new QVBoxLayout;
    auto *regBox = new QGroupBox(S("Tescil İşlemi"), this);
    auto *rg = new QGridLayout(regBox);
    m_quality = setCombo(regBox, S("CNitelik"), dm.set(S("Kod_Nitelik")), S("ID"), S("ADI"));
    m_quality->setCurrentIndex(-1);
    QPushButton *byQuality = button(regBox, S("Seç"), S("bsSkinButton1"));
    m_owner = setCombo(regBox, S("Cmalik1"), dm.set(S("KisiSec")), S("KISI_ID"), S("KISI"));
    m_owner->setCurrentIndex(-1);
    QPushButton *byOwner = button(regBox, S("Seç"), S("bsSkinButton8"));
    QPushButton *clear = button(regBox, S("Tüm Seçimi İptal Et"), S("bsSkinButton2"));
    auto spin = [regBox](const QString &name, int value) {
        auto *s = new QSpinBox(regBox);
        s->setObjectName(name);
        s->setRange(1, 999999);  // pages per volume below 1 is refused here
        s->setValue(value);
        return s;
    };
    m_volume = spin(S("NumCilt"), 1);
    m_page = spin(S("NumSayfa"), 1);
    m_perVolume = spin(S("SayfaSay"), 100);
    QPushButton *number = button(regBox, S("Cilt/Sayfa No Ver"), S("bsSkinButton3"));
    QPushButton *reset = button(regBox, S("Cilt/Sayfa No Sıfırla"), S("bsSkinButton6"));
    int row = 0;
    rg->addWidget(new QLabel(S("Niteliğe Göre Seç"), regBox), row++, 0, 1, 2);
    rg->addWidget(m_quality, row, 0);
    rg->addWidget(byQuality, row++, 1);
    rg->addWidget(new QLabel(S("Maliğe Göre Seç"), regBox), row++, 0, 1, 2);
    rg->addWidget(m_owner, row, 0);
    rg->addWidget(byOwner, row++, 1);
    rg->addWidget(clear, row++, 0, 1, 2);
    rg->addWidget(new QLabel(S("Cilt Başlangıç No"), regBox), row, 0);
    rg->addWidget(m_volume, row++, 1);
    rg->addWidget(new QLabel(S("Sayfa Başlangıç No"), regBox), row, 0);
    rg->addWidget(m_page, row++, 1);
    rg->addWidget(new QLabel(S("Bir Ciltteki Sayfa Sayısı"), regBox), row, 0);
    rg->addWidget(m_perVolume, row++, 1);
    rg->addWidget(number, row++, 0, 1, 2);
    rg->addWidget(reset, row++, 0, 1, 2);
    rg->setColumnStretch(0, 1);
    right->addWidget(regBox);
    auto *findBox = new QGroupBox(S("Ada/Parsel Bul"), this);
    auto *fg = new QFormLayout(findBox);
    m_findAda = new QLineEdit(findBox);
    m_findAda->setObjectName(S("srcADA"));
    m_findParsel = new QLineEdit(findBox);
    m_findParsel->setObjectName(S("srcPARSEL"));
    QPushButton *findButton = button(findBox, S("Bul"), S("BtnBul"));
    fg->addRow(S("Ada"), m_findAda);
    fg->addRow(S("Parsel"), m_findParsel);
    fg->addRow(findButton);
    right->addWidget(findBox);
    right->addStretch();
    layout->addLayout(right, 2);

    connect(add, &QPushButton::clicked, this, [this] { m_main.guarded([this] { addCurrent(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { m_main.guarded([this] { removeSelected(); }); });
    connect(byQuality, &QPushButton::clicked, this, [this] { m_main.guarded([this] { addByQuality(); }); });
    connect(byOwner, &QPushButton::clicked, this, [this] { m_main.guarded([this] { addByOwner(); }); });
    connect(clear, &QPushButton::clicked, this, [this] { m_main.guarded([this] { fees::clearExclusion(m_dm); }); });
    connect(number, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->number(); }); });
    connect(reset, &QPushButton::clicked, this, [this] { m_main.guarded([this] { clearNumbers(); }); });
    connect(findButton, &QPushButton::clicked, this, [this] { m_main.guarded([this] { find(); }); });
    closeWithProject(this, dm);
}

void TescilScreen::addCurrent() { fees::excludeCurrentParcel(m_dm); }

void TescilScreen::removeSelected()
{
    QItemSelectionModel *sel = m_excluded->view()->selectionModel();
    if (!sel)
        return;
    std::set<int> rows;
    for (const QModelIndex &i : sel->selectedIndexes())
        rows.insert(i.row());
    QList<qint64> ids;
    data::RecordSet *tescil = m_excluded->recordSet();
    for (int r : rows)
        ids << tescil->valueAt(r, S("PARSEL_ID")).toLongLong();
    if (ids.isEmpty())
        return;
    fees::removeFromExclusion(m_dm, ids);
    sel->clearSelection();
}

void TescilScreen::addByQuality()
{
    const std::optional<qint64> id = chosen(m_quality);
    if (!id) {
        m_main.prompter().warn(S("Lütfen bir nitelik seçiniz."));
        return;
    }
    fees::excludeByQuality(m_dm, *id);
}

void TescilScreen::addByOwner()
{
    const std::optional<qint64> id = chosen(m_owner);
    if (!id) {
        m_main.prompter().warn(S("Lütfen bir malik seçiniz."));
        return;
    }
    fees::excludeByOwner(m_dm, *id);
}

void TescilScreen::number() { fees::numberParcels(m_dm, m_volume->value(), m_page->value(), m_perVolume->value()); }

void TescilScreen::clearNumbers() { fees::clearNumbers(m_dm); }

void TescilScreen::find()
{
    bool okA = false, okP = false;
    const qint64 ada = m_findAda->text().trimmed().toLongLong(&okA);
    const qint64 parsel = m_findParsel->text().trimmed().toLongLong(&okP);
    if (!okA || !okP) {
        m_main.prompter().warn(S("Lütfen ada ve parsel numarasını giriniz."));
        return;
    }
    if (!minutes::findParcel(m_dm, ada, parsel))
        m_main.prompter().info(S("%1/%2 numaralı parsel bulunamadı.").arg(ada).arg(parsel));
}

// ---- registration ----------------------------------------------------------------------------

namespace {

template <typename Screen>
void openScreen(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    w.addChild(new Screen(*dm, w));
}

} // namespace

void registerFeeScreens(MainWindow &w)
{
    w.setHandler(S("HarcHesapla"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        // A form of a few fields: it opens at a form's size, not filling the frame.
        auto *screen = new HarcScreen(*dm, w);
        QMdiSubWindow *sub = w.addChild(screen);
        const QSize hint = sub->minimumSizeHint();
        sub->resize(std::max(hint.width(), 760), std::max(hint.height(), 460));
    });
    w.setHandler(S("BINA"), [&w] { openScreen<BinaScreen>(w); });
    w.setHandler(S("BelgesizMiktar"), [&w] { openScreen<BelgesizKontrolScreen>(w); });
    w.setHandler(S("Tescil"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        QMdiSubWindow *sub = w.addChild(new TescilScreen(*dm, w));
        sub->showMaximized();
    });
    w.setHandler(S("HarlarTekHaneyeYuvarla1Click"), [&w] {
        if (data::DataModule *dm = w.dataModule(); dm && dm->isOpen())
            fees::roundFeesToOneDecimal(*dm);
    });
    w.setHandler(S("HarcGuncelle"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fees::refreshFeeAmounts(*dm);
        QApplication::restoreOverrideCursor();
    });
}

} // namespace az::ui
