#include "bulk/BulkScreens.h"

#include "base/Settings.h"
#include "bulk/BulkEdits.h"
#include "bulk/Deeds.h"
#include "bulk/InfoCopy.h"
#include "bulk/PersonMerge.h"
#include "data/DataModule.h"
#include "entry/Constants.h"
#include "lists/GridExport.h"
#include "lists/TableExport.h"
#include "minutes/TutanakCells.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenLife.h"
#include "widgets/FileDialogs.h"
#include "widgets/Navigator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QPushButton *button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, int maxWidth = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxWidth > 0)
        e->setMaximumWidth(maxWidth);
    return e;
}

// A drop-down of a set's rows: text shown, key kept as item data.
QComboBox *setCombo(QWidget *parent, const QString &name, data::RecordSet *source, const QString &key,
                    const QString &text)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    if (source && !source->isOpen())
        source->open();
    auto fill = [combo, source, key, text] {
        const QVariant keep = combo->currentData();
        const QSignalBlocker block(combo);
        combo->clear();
        if (!source || !source->isOpen())
            return;
        for (int r = 0, n = source->count(); r < n; ++r)
            combo->addItem(source->valueAt(r, text).toString(), source->valueAt(r, key));
        combo->setCurrentIndex(combo->findData(keep));
    };
    fill();
    if (source)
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

// A check list of the project's blocks, one entry per block number.
QListWidget *blockCheckList(QWidget *parent, data::DataModule &dm)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(S("AdaListesi"));
    for (const QString &b : bulk::blockList(dm)) {
        auto *item = new QListWidgetItem(b, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QStringList ticked(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

} // namespace

// ---- Uygulanacak Tapu Kayıtları -----------------------------------------------------------

UygTapuScreen::UygTapuScreen(data::DataModule &dm, MainWindow &main, bool searchOpen) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmUygTapu"));
    setWindowTitle(S("Uygulanacak Tapu Kayıtları"));
    setAttribute(Qt::WA_DeleteOnClose);
    data::RecordSet *deeds = dm.set(S("Tapu_Uyg"));
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QToolBar(this);
    QAction *excel = tools->addAction(S("Excel"));
    excel->setObjectName(S("Excel"));
    QAction *html = tools->addAction(S("HTML"));
    html->setObjectName(S("HTML"));
    layout->addWidget(tools);

    // "Kayıt Ara": folds away while deed records are typed in.
    m_search = new QGroupBox(S("Kayıt Ara"), this);
    m_search->setObjectName(S("KayitAraPanel"));
    m_search->setCheckable(true);
    m_search->setChecked(searchOpen);
    auto *panel = new QWidget(m_search);
    auto *pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *byRef = new QGroupBox(S("Kayıt Ara"), panel);
    auto *rl = new QHBoxLayout(byRef);
    m_cilt = edit(byRef, S("AraCilt"), 80);
    m_sahife = edit(byRef, S("AraSahife"), 80);
    m_sira = edit(byRef, S("AraSira"), 80);
    rl->addWidget(new QLabel(S("Cilt"), byRef));
    rl->addWidget(m_cilt);
    rl->addWidget(new QLabel(S("Sahife"), byRef));
    rl->addWidget(m_sahife);
    rl->addWidget(new QLabel(S("Sıra"), byRef));
    rl->addWidget(m_sira);
    QPushButton *findRef = button(byRef, S("Bul"), S("BulKayit"));
    rl->addWidget(findRef);
    auto *byOwner = new QGroupBox(S("Malik Ara"), panel);
    auto *ol = new QHBoxLayout(byOwner);
    m_owner = edit(byOwner, S("MalikAdi"));
    m_owner->setMinimumWidth(220);
    auto *ownerShown = new QLabel(byOwner);
    ownerShown->setObjectName(S("MalikBulunan"));
    ol->addWidget(new QLabel(S("Adı"), byOwner));
    ol->addWidget(m_owner, 1);
    ol->addWidget(ownerShown, 1);
    QPushButton *findOwner = button(byOwner, S("Bul"), S("BulMalik"));
    ol->addWidget(findOwner);
    QPushButton *applyButton = button(panel, S("Uygula"), S("Uygula"));
    pl->addWidget(byRef);
    pl->addWidget(byOwner, 1);
    pl->addWidget(applyButton);
    auto *sl = new QVBoxLayout(m_search);
    sl->addWidget(panel);
    panel->setVisible(searchOpen);
    connect(m_search, &QGroupBox::toggled, panel, &QWidget::setVisible);
    layout->addWidget(m_search);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(S("TapuSekmeleri"));
    auto *first = new QWidget;
    auto *fl = new QVBoxLayout(first);
    fl->addWidget(new Navigator(deeds, main.prompter(), first));
    auto *groups = new QLabel(S("Zabıt Defterindeki: Tarih, Sıra, Cilt, Sahife, Kayıt Miktarı    "
                                "Çalışma Defterindeki: Cilt, Sahife"),
                              first);
    fl->addWidget(groups);
    m_grid = new DataGrid(deeds, first);
    m_grid->setObjectName(S("TapuGrid"));
    m_grid->setColumns({{S("TARIH"), S("Tarih"), 10},
                        {S("SIRA"), S("Sıra"), 10},
                        {S("ZABIT_CILT"), S("Cilt"), 11},
                        {S("ZABIT_SAHIFE"), S("Sahife"), 12},
                        {S("KAYITMIKTARI"), S("Kayıt Miktarı"), 13},
                        {S("MEVKI"), S("MEVKI"), 12},
                        {S("KISI_ID"), S("Kayıt Maliki"), 30},
                        {S("HISSE"), S("Hissesi"), 10},
                        {S("CALISMA_CILT"), S("Cilt"), 10},
                        {S("CALISMA_SAHIFE"), S("Sahife"), 10},
                        {S("UYGULANDI"), S("UYGULANDI"), 10},
                        {S("NEDENI"), S("Uygulanamama Nedeni"), 30}});
    m_grid->setPrompter(&main.prompter());
    m_grid->setEditable(true);
    m_grid->view()->setItemDelegateForColumn(
        6, new LookupCellDelegate(deeds, S("MALIKAD"), dm.set(S("KisiSec")), S("KISI_ID"), S("KISI"), m_grid->view()));
    m_grid->view()->setItemDelegateForColumn(10, new CheckCellDelegate(m_grid->view()));
    // The title "Kayıt Maliki" opens the person entry.
    m_grid->setTitleClickHandler([this](int column) {
        if (column == 6)
            m_main.run(S("Kisi"));
    });
    fl->addWidget(m_grid, 1);
    tabs->addTab(first, S("Tapu Kaydı"));

    auto *second = new QWidget;
    auto *secl = new QVBoxLayout(second);
    auto *rights = new QGroupBox(S("Mülkiyetin Gayri Ayni ve Şahsi Hakları"), second);
    auto *rightsl = new QVBoxLayout(rights);
    data::RecordSet *rightsSet = dm.set(S("TAPU_HAKLAR"));
    auto *rightsGrid = new DataGrid(rightsSet, rights);
    rightsGrid->setObjectName(S("TapuHaklarGrid"));
    rightsGrid->setColumns({{S("SERH"), S("Şerhler"), 39},
                            {S("HAKLAR"), S("İ.Hakları ve Gayri Mükellefiyetleri"), 41},
                            {S("BEYANLAR"), S("Beyanlar"), 45}});
    rightsGrid->setPrompter(&main.prompter());
    rightsGrid->setEditable(true);
    rightsl->addWidget(rightsGrid, 1);
    rightsl->addWidget(new Navigator(rightsSet, main.prompter(), rights));
    auto *mortgages = new QGroupBox(S("Gayrimenkul Rehinleri"), second);
    auto *ml = new QVBoxLayout(mortgages);
    data::RecordSet *mortgageSet = dm.set(S("TAPU_REHINLER"));
    auto *mortgageGrid = new DataGrid(mortgageSet, mortgages);
    mortgageGrid->setObjectName(S("TapuRehinlerGrid"));
    mortgageGrid->setColumns({{S("HARF"), S("Harf"), 5},
                              {S("REHIN_MAH"), S("Mah."), 15},
                              {S("KISI_ID"), S("Alacaklının Adı"), 25},
                              {S("BORC"), S("Miktarı"), 5},
                              {S("FAIZ"), S("Faiz"), 5},
                              {S("DERECE"), S("Derece"), 5},
                              {S("MUDDET"), S("Müddet"), 5},
                              {S("KAYIT_TRH"), S("Tarih"), 13},
                              {S("KAYIT_NO"), S("No"), 3},
                              {S("DUSUNCELER"), S("Düşünceler"), 40}});
    mortgageGrid->setPrompter(&main.prompter());
    mortgageGrid->setEditable(true);
    mortgageGrid->view()->setItemDelegateForColumn(
        2, new LookupCellDelegate(mortgageSet, S("KISI"), dm.set(S("KisiSec")), S("KISI_ID"), S("KISI"),
                                  mortgageGrid->view()));
    ml->addWidget(mortgageGrid, 1);
    ml->addWidget(new Navigator(mortgageSet, main.prompter(), mortgages));
    secl->addWidget(rights, 1);
    secl->addWidget(mortgages, 1);
    tabs->addTab(second, S("Şerhler/Haklar/Beyanlar/Rehinler"));
    layout->addWidget(tabs, 1);

    // The owner search moves the person list as the user types.
    data::RecordSet *persons = dm.set(S("KisiSec"));
    connect(m_owner, &QLineEdit::textChanged, this, [persons, ownerShown](const QString &text) {
        if (!persons || text.trimmed().isEmpty())
            return;
        if (persons->locate({S("KISI")}, {text}, true, true))
            ownerShown->setText(persons->text(S("KISI")));
        else
            ownerShown->clear();
    });
    m_owner->setText(S("T.C. MALİYE HAZİNESİ . ."));

    connect(findRef, &QPushButton::clicked, this, [this] { m_main.guarded([this] { findByReference(); }); });
    connect(findOwner, &QPushButton::clicked, this, [this] { m_main.guarded([this] { findByOwner(); }); });
    connect(applyButton, &QPushButton::clicked, this, [this] { m_main.guarded([this] { apply(); }); });
    auto doExport = [this](const QString &format, const QString &title, const QString &filter) {
        const QString name = format == QLatin1String("slk") ? askSylkFile(this, title, filter)
                                                            : files::askSaveFile(this, title, filter);
        if (name.isEmpty())
            return;
        const QString written = exportTo(name, format);
        if (!written.isEmpty())
            files::announceSaved(written, &m_main.prompter(), true);
    };
    connect(excel, &QAction::triggered, this, [doExport] {
        doExport(S("slk"), S("Excel Kaydet"), S("Excel Dosyası (slk) (*.slk)"));
    });
    connect(html, &QAction::triggered, this, [doExport] {
        doExport(S("html"), S("HTML Kaydet"), S("HTML Dosyası (*.HTML *.html)"));
    });
    closeWithProject(this, dm);
}

UygTapuScreen::~UygTapuScreen()
{
    // The deed filter lasts while the screen is open.
    if (data::RecordSet *deeds = m_dm.find(S("Tapu_Uyg")); deeds && deeds->isOpen())
        deeds->clearFilter();
}

bool UygTapuScreen::searchUnfolded() const { return m_search->isChecked(); }

void UygTapuScreen::findByReference()
{
    bulk::filterDeedsByReference(*m_dm.set(S("Tapu_Uyg")), m_cilt->text(), m_sahife->text(), m_sira->text());
}

void UygTapuScreen::findByOwner()
{
    data::RecordSet *persons = m_dm.set(S("KisiSec"));
    if (!persons || persons->isEmpty() || persons->recNo() < 0)
        return;
    bulk::filterDeedsByOwner(*m_dm.set(S("Tapu_Uyg")), persons->integer(S("KISI_ID")));
}

void UygTapuScreen::apply()
{
    data::RecordSet *deeds = m_dm.set(S("Tapu_Uyg"));
    if (deeds->isEditing())
        deeds->post();
    if (deeds->isEmpty() || deeds->rowId() < 0) {
        m_main.prompter().warn(S("Uygulanacak tapu kaydı seçilmedi!!!"));
        return;
    }
    data::RecordSet &parsel = m_dm.parsel();
    const qint64 parcelId = parsel.isEmpty() ? -1 : parsel.rowId();
    if (bulk::applyDeed(m_dm, deeds->rowId(), parcelId) != bulk::DeedApply::Refused)
        closeScreen(this);
}

QString UygTapuScreen::exportTo(const QString &path, const QString &format)
{
    // The file carries the owner's name where the grid's drop-down shows it:
    // the same rows and columns from a grid whose owner column is the name.
    DataGrid shown(m_dm.set(S("Tapu_Uyg")));
    QList<data::GridColumn> columns = m_grid->model()->columns();
    for (data::GridColumn &c : columns)
        if (c.field == QLatin1String("KISI_ID"))
            c.field = S("MALIKAD");
    shown.setColumns(columns);
    QString error;
    const QString written =
        exportGrid(shown, path, format, windowTitle(), lists::sylkCodePage(Settings::global()), &error);
    if (written.isEmpty())
        m_main.prompter().warn(error);
    return written;
}

// ---- Adalara Toplu Mevkii ve Nitelik Girişi ----------------------------------------------------

MevkiNitelikScreen::MevkiNitelikScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmMevkiNitelik"));
    setWindowTitle(S("Adalara Toplu Mevkii ve Nitelik Girişi"));
    auto *layout = new QVBoxLayout(this);
    auto *panel = new QGroupBox(S("Mevkii ve Nitelik Girmek İstediğiniz Adaları İşaretleyiniz"), this);
    auto *pl = new QVBoxLayout(panel);
    m_blocks = blockCheckList(panel, dm);
    pl->addWidget(m_blocks);
    layout->addWidget(panel, 1);
    auto *choice = new QGridLayout;
    m_byKind = new QCheckBox(S("Nitelik"), this);
    m_byKind->setObjectName(S("NitelikKutu"));
    m_byKind->setChecked(true);
    m_kind = setCombo(this, S("NitelikSec"), dm.set(S("Kod_Nitelik")), S("ID"), S("ADI"));
    m_byLocality = new QCheckBox(S("Mevkii"), this);
    m_byLocality->setObjectName(S("MevkiiKutu"));
    m_locality = setCombo(this, S("MevkiiSec"), dm.set(S("Sokak_Mevki")), S("ID"), S("ADI"));
    m_locality->setEnabled(false);
    connect(m_byKind, &QCheckBox::toggled, m_kind, &QWidget::setEnabled);
    connect(m_byLocality, &QCheckBox::toggled, m_locality, &QWidget::setEnabled);
    choice->addWidget(m_byKind, 0, 0);
    choice->addWidget(m_kind, 0, 1);
    choice->addWidget(m_byLocality, 1, 0);
    choice->addWidget(m_locality, 1, 1);
    choice->setColumnStretch(1, 1);
    layout->addLayout(choice);
    QPushButton *go = button(this, S("Güncelle"), S("Guncelle"));
    layout->addWidget(go);
    connect(go, &QPushButton::clicked, this, [this] { m_main.guarded([this] { update(); }); });
    closeWithProject(this, dm);
}

void MevkiNitelikScreen::update()
{
    std::optional<qint64> kind, locality;
    // A ticked box without a choice cannot be turned into a code.
    if (m_byKind->isChecked() && !(kind = chosen(m_kind))) {
        m_main.prompter().warn(S("Lütfen bir nitelik seçiniz!!!"));
        return;
    }
    if (m_byLocality->isChecked() && !(locality = chosen(m_locality))) {
        m_main.prompter().warn(S("Lütfen bir mevkii seçiniz!!!"));
        return;
    }
    bulk::setKindLocality(m_dm, ticked(m_blocks), kind, locality);
}

// ---- Toplu Beyan Girişi ------------------------------------------------------------------------

TopluBeyanScreen::TopluBeyanScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmTopluByn"));
    setWindowTitle(S("Toplu Beyan Girişi"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_kind = setCombo(this, S("NitelikSec"), dm.set(S("Kod_Nitelik")), S("ID"), S("ADI"));
    form->addRow(S("Nitelik"), m_kind);
    m_area = edit(this, S("MaksAlan"), 160);
    m_area->setText(S("20000"));
    m_area->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(S("Maksimum Parsel Alanı"), m_area);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(S("BeyanMetni"));
    m_text->setPlainText(S("5403 Sayılı Yasanın 8.maddesine tabidir."));
    m_text->setMaximumHeight(90);
    form->addRow(S("Beyan"), m_text);
    layout->addLayout(form);
    QPushButton *add = button(this, S("Beyan Ekle"), S("BeyanEkle"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(add);
    layout->addLayout(row);
    layout->addStretch();
    connect(add, &QPushButton::clicked, this, [this] { m_main.guarded([this] { addDeclaration(); }); });
    closeWithProject(this, dm);
}

void TopluBeyanScreen::addDeclaration()
{
    const std::optional<qint64> kind = chosen(m_kind);
    if (!kind) {
        m_main.prompter().warn(S("Lütfen bir nitelik seçiniz!!!"));
        return;
    }
    bulk::addDeclaration(m_dm, *kind, m_area->text(), m_text->toPlainText());
}

// ---- Ada Bazında Sulu/Kuru Belirle -------------------------------------------------------------

KuruSuluScreen::KuruSuluScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmKuru"));
    setWindowTitle(S("Ada Bazında Sulu/Kuru Belirle"));
    auto *layout = new QVBoxLayout(this);
    m_blocks = blockCheckList(this, dm);
    layout->addWidget(m_blocks, 1);
    auto *row = new QHBoxLayout;
    QPushButton *dry = button(this, S("Seçilenleri Kuru Yap"), S("KuruYap"));
    QPushButton *wet = button(this, S("Seçilenleri Sulu Yap"), S("SuluYap"));
    row->addWidget(dry);
    row->addWidget(wet);
    layout->addLayout(row);
    connect(dry, &QPushButton::clicked, this, [this] { m_main.guarded([this] { markDry(); }); });
    connect(wet, &QPushButton::clicked, this, [this] { m_main.guarded([this] { markIrrigated(); }); });
    closeWithProject(this, dm);
}

void KuruSuluScreen::markDry() { bulk::markDry(m_dm, ticked(m_blocks)); }
void KuruSuluScreen::markIrrigated() { bulk::markIrrigated(m_dm, ticked(m_blocks)); }

// ---- Kişi Bilgileri Birleştir ------------------------------------------------------------------

SicilScreen::SicilScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmSicil"));
    setWindowTitle(S("Kişi Bilgileri Birleştir"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QGroupBox(S("Kişi Bilgileri"), this);
    auto *ll = new QVBoxLayout(left);
    data::RecordSet *persons = dm.set(S("Kisi"));
    m_grid = new DataGrid(persons, left);
    m_grid->setObjectName(S("KisiGrid"));
    m_grid->setColumns({{S("TC_KIMLIK_NO"), S("TC_KIMLIK_NO"), 11},
                        {S("AD"), S("AD"), 30},
                        {S("SOYAD"), S("SOYAD"), 30},
                        {S("BABAAD"), S("BABAAD"), 30},
                        {S("DOGUM_TRH"), S("DOGUM_TRH"), 10},
                        {S("CILT"), S("CILT"), 8},
                        {S("SAYFA"), S("SAYFA"), 8}});
    m_grid->setWholeRowSelection(true);
    m_grid->setFooter([persons](int col) -> QString {
        return col == 0 && persons ? QString::number(persons->count()) : QString();
    });
    ll->addWidget(m_grid, 1);
    auto *findBox = new QGroupBox(S("Kişi Bul"), left);
    auto *fl = new QHBoxLayout(findBox);
    m_findAd = edit(findBox, S("BulAdi"));
    m_findSoyad = edit(findBox, S("BulSoyadi"));
    m_findBabaad = edit(findBox, S("BulBabaAdi"));
    fl->addWidget(new QLabel(S("ADI"), findBox));
    fl->addWidget(m_findAd);
    fl->addWidget(new QLabel(S("SOYADI"), findBox));
    fl->addWidget(m_findSoyad);
    fl->addWidget(new QLabel(S("BABA ADI"), findBox));
    fl->addWidget(m_findBabaad);
    QPushButton *find = button(findBox, S("Bul"), S("KisiBul"));
    fl->addWidget(find);
    ll->addWidget(findBox);
    layout->addWidget(left, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(personGroup(S("Kişi Bilgilerinin Aktarılacağı Kişi Kaydı"), S("Kalan"), &m_keep, true));
    right->addWidget(personGroup(S("Kişi Bilgilerinin Alınacağı Kişi Kaydı"), S("Silinen"), &m_drop, false));
    QPushButton *merge = button(this, S("Birleştir"), S("Birlestir"));
    right->addWidget(merge);
    right->addStretch();
    layout->addLayout(right, 2);

    connect(find, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->find(); }); });
    connect(merge, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->merge(); }); });
    closeWithProject(this, dm);
}

QGroupBox *SicilScreen::personGroup(const QString &title, const QString &prefix, Group *g, bool keep)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(prefix + S("Kisi"));
    auto *row = new QHBoxLayout(box);
    auto *form = new QFormLayout;
    g->id = edit(box, prefix + S("ID"), 120);
    g->ad = edit(box, prefix + S("Adi"));
    g->soyad = edit(box, prefix + S("Soyadi"));
    g->babaad = edit(box, prefix + S("BabaAdi"));
    g->dogum = edit(box, prefix + S("DogumTarihi"), 160);
    form->addRow(S("ID"), g->id);
    form->addRow(S("ADI"), g->ad);
    form->addRow(S("SOYADI"), g->soyad);
    form->addRow(S("BABA ADI"), g->babaad);
    form->addRow(S("DOĞUM TARİHİ"), g->dogum);
    auto *arrow = new QToolButton(box);
    arrow->setObjectName(prefix + S("Al"));
    arrow->setArrowType(Qt::RightArrow);
    arrow->setToolTip(S("Tescil Edilmeyeceklere Ekle"));
    row->addWidget(arrow, 0, Qt::AlignTop);
    row->addLayout(form, 1);
    connect(arrow, &QToolButton::clicked, this, [this, keep] { takeCurrent(keep); });
    return box;
}

void SicilScreen::find()
{
    entry::findPerson(*m_dm.set(S("Kisi")), QString(), m_findAd->text(), m_findSoyad->text(), m_findBabaad->text());
}

void SicilScreen::takeCurrent(bool keep)
{
    data::RecordSet *persons = m_dm.set(S("Kisi"));
    if (!persons || persons->isEmpty() || persons->recNo() < 0)
        return;
    const Group &g = keep ? m_keep : m_drop;
    g.id->setText(persons->text(S("KISI_ID")));
    g.ad->setText(persons->text(S("AD")));
    g.soyad->setText(persons->text(S("SOYAD")));
    g.babaad->setText(persons->text(S("BABAAD")));
    g.dogum->setText(persons->text(S("DOGUM_TRH")));
}

void SicilScreen::merge()
{
    bool okKeep = false, okDrop = false;
    const qint64 keep = m_keep.id->text().trimmed().toLongLong(&okKeep);
    const qint64 drop = m_drop.id->text().trimmed().toLongLong(&okDrop);
    if (!okKeep || !okDrop) {
        m_main.prompter().warn(S("Her iki kişi kaydının ID alanına kişi numarası (tam sayı) giriniz!!!"));
        return;
    }
    if (bulk::mergePersons(m_dm, keep, drop)) {
        for (QLineEdit *e : {m_drop.id, m_drop.ad, m_drop.soyad, m_drop.babaad, m_drop.dogum})
            e->clear();
    }
}

// ---- Bilgi Kopyala -----------------------------------------------------------------------------

KopyalaScreen::KopyalaScreen(data::DataModule &dm, MainWindow &main) : m_dm(dm), m_main(main)
{
    setObjectName(S("FrmKopyala"));
    setWindowTitle(S("Bilgi Kopyala"));
    auto *layout = new QVBoxLayout(this);
    auto *parcels = new QHBoxLayout;
    auto *from = new QGroupBox(S("Bilgi Alınacak Parsel"), this);
    auto *froml = new QFormLayout(from);
    m_sourceAda = edit(from, S("KaynakAda"), 120);
    m_sourceParsel = edit(from, S("KaynakParsel"), 120);
    froml->addRow(S("Ada"), m_sourceAda);
    froml->addRow(S("Parsel"), m_sourceParsel);
    auto *to = new QGroupBox(S("Bilgi Aktarılacak Parsel"), this);
    auto *tol = new QFormLayout(to);
    m_targetAda = edit(to, S("HedefAda"), 120);
    m_targetParsel = edit(to, S("HedefParsel"), 120);
    tol->addRow(S("Ada"), m_targetAda);
    tol->addRow(S("Parsel"), m_targetParsel);
    auto *note = new QLabel(S("(Adadaki Tüm Parseller İçin * işareti giriniz!!!)"), to);
    note->setWordWrap(true);
    tol->addRow(note);
    parcels->addWidget(from);
    parcels->addWidget(to);
    layout->addLayout(parcels);

    auto *boxes = new QGroupBox(this);
    auto *grid = new QGridLayout(boxes);
    int i = 0;
    for (const bulk::CopyGroupInfo &g : bulk::copyGroups()) {
        auto *box = new QCheckBox(g.caption, boxes);
        box->setObjectName(S("Kutu_") + g.name);
        box->setProperty("copyGroup", int(g.group));
        grid->addWidget(box, i / 3, i % 3);
        m_boxes << box;
        ++i;
    }
    layout->addWidget(boxes);
    auto *row = new QHBoxLayout;
    QPushButton *copyButton = button(this, S("Kopyala"), S("Kopyala"));
    QPushButton *close = button(this, S("Kapat"), S("Kapat"));
    row->addStretch();
    row->addWidget(copyButton);
    row->addWidget(close);
    layout->addLayout(row);
    m_status = new QStatusBar(this);
    m_status->setObjectName(S("Durum"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    new EnterAsTab(this);

    connect(copyButton, &QPushButton::clicked, this, [this] { m_main.guarded([this] { copy(); }); });
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(this); });
    closeWithProject(this, dm);
}

void KopyalaScreen::copy()
{
    bulk::CopyRequest r{m_sourceAda->text(), m_sourceParsel->text(), m_targetAda->text(), m_targetParsel->text(), {}};
    for (QCheckBox *b : m_boxes)
        if (b->isChecked())
            r.groups.insert(bulk::CopyGroup(b->property("copyGroup").toInt()));
    m_status->clearMessage();
    const int n = bulk::copyParcelInfo(m_dm, r);
    if (n >= 0)
        m_status->showMessage(S("Bilgi aktarılan parsel sayısı: %1").arg(n));
}

// ---- registration ------------------------------------------------------------------------------

namespace {

template <typename Screen>
void openScreen(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    QMdiSubWindow *sub = w.addChild(new Screen(*dm, w));
    const QSize hint = sub->minimumSizeHint();
    sub->resize(std::max(hint.width(), 620), std::max(hint.height(), 420));
}

} // namespace

void registerBulkScreens(MainWindow &w)
{
    w.setHandler(S("UygTapu"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        // From the minutes details (the active screen) the deeds are looked up
        // and applied: the search panel opens unfolded. From the menu they are
        // typed in: all of them, in block and parcel order, the panel folded.
        QMdiSubWindow *active = w.mdiArea()->activeSubWindow();
        const bool fromDetails = active && active->widget() &&
                                 active->widget()->objectName() == QLatin1String("FrmTutanakDY");
        data::RecordSet *deeds = dm->set(S("Tapu_Uyg"));
        if (!fromDetails) {
            deeds->clearFilter();
            deeds->setSort(S("ADA,PARSEL"));
        }
        QMdiSubWindow *sub = w.addChild(new UygTapuScreen(*dm, w, fromDetails));
        sub->resize(1100, 560);
    });
    w.setHandler(S("MevkiNitelik"), [&w] { openScreen<MevkiNitelikScreen>(w); });
    w.setHandler(S("opluBeyanGirii1Click"), [&w] { openScreen<TopluBeyanScreen>(w); });
    w.setHandler(S("Hakknda2Click"), [&w] { openScreen<KuruSuluScreen>(w); });
    w.setHandler(S("KisiBirles"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        QMdiSubWindow *sub = w.addChild(new SicilScreen(*dm, w));
        sub->resize(1150, 560);
    });
    w.setHandler(S("KOPYALA"), [&w] { openScreen<KopyalaScreen>(w); });
}

} // namespace az::ui
