#include "reports/ReportScreens.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "reports/FolderReports.h"
#include "reports/ReportMargins.h"
#include "shell/MainWindow.h"
#include "widgets/PreviewWindow.h"
#include "widgets/ScreenLife.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

void maximise(QMdiSubWindow *sub)
{
    if (sub)
        sub->showMaximized();
}

} // namespace

bool &signatureEveryPage()
{
    static bool every = false; // "Son Sayfada" until the dialog says otherwise
    return every;
}

SignatureDialog::SignatureDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFrmKontrolImza"));
    setWindowTitle(S("Kontrol İmzası"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(S("Lütfen Kontrol İmzalarının Yerini Belirleyiniz !!!"), this));
    m_every = new QRadioButton(S("Her Sayfada"), this);
    m_last = new QRadioButton(S("Son Sayfada"), this);
    m_last->setChecked(true);
    lay->addWidget(m_every);
    lay->addWidget(m_last);
    auto *ok = new QPushButton(S("Tamam"), this);
    ok->setDefault(true);
    lay->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &SignatureDialog::accept);
}

void SignatureDialog::accept()
{
    signatureEveryPage() = m_every->isChecked();
    QDialog::accept();
}

PreviewWindow *openListReport(MainWindow &w, data::DataModule &dm, const QString &key,
                              const reports::ListReportOptions &options)
{
    reports::ListReportOptions o = options;
    o.undocumentedFromOwners = dm.state().belgesizMalik;
    auto *preview = new PreviewWindow;
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setObjectName(S("TFrmListeRep"));
    dm.state().reportKey = key;
    std::unique_ptr<print::DocumentSource> report;
    if (key == S("RPUYGTAPU"))
        report = std::make_unique<print::DocumentSource>(reports::buildUnappliedDeeds(dm.db(), false));
    else
        report = reports::buildListReport(dm.db(), key, o);
    if (report)
        preview->setSource(std::shared_ptr<const print::PageSource>(std::move(report)));
    preview->setWindowTitle(S("Raporlar"));
    closeWithProject(preview, dm);
    maximise(w.addChild(preview));
    preview->zoomWholePage();
    return preview;
}

// ---- handover text ----

HandoverTextScreen::HandoverTextScreen(MainWindow &w, data::DataModule &dm, const reports::HandoverTotals &totals)
    : m_main(w), m_dm(dm)
{
    setObjectName(S("TFrmTeslimTxt"));
    setWindowTitle(S("Teslim Raporu Altyazısı"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    m_editor = new QTextEdit(this);
    m_editor->setAcceptRichText(false);
    m_editor->setFont(QFont(S("Arial"), 9));
    m_editor->setPlainText(reports::fillClosingText(reports::defaultClosingText(),
                                                    reports::closingValues(totals, reports::readReportHeader(dm.db()))));
    lay->addWidget(m_editor);
    auto *print = new QPushButton(S("Yazdır"), this);
    lay->addWidget(print, 0, Qt::AlignRight);
    connect(print, &QPushButton::clicked, this, [this] { m_main.guarded([this] { this->print(); }); });
    closeWithProject(this, dm);
}

PreviewWindow *HandoverTextScreen::print()
{
    reports::ListReportOptions o;
    o.closingText = m_editor->toPlainText();
    return openListReport(m_main, m_dm, S("RPTESLIM"), o);
}

// ---- technical folder ----

FolderScreen::FolderScreen(MainWindow &w, data::DataModule &dm) : m_main(w), m_dm(dm)
{
    setObjectName(S("TFrmFen"));
    setWindowTitle(S("Fen Klasörü"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    auto *box = new QGroupBox(S("Çıktı Almak İstediğiniz Adaları İşaretleyiniz"), this);
    auto *boxLay = new QVBoxLayout(box);
    // Three columns of blocks: down the first column, then the second and the third.
    const QList<qint64> blocks = reports::projectBlocks(dm.db());
    const int rows = int((blocks.size() + 2) / 3);
    m_list = new QTableWidget(rows, 3, box);
    m_list->setObjectName(S("Adalist"));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(false);
    for (int i = 0; i < blocks.size(); ++i) {
        auto *item = new QTableWidgetItem(QString::number(blocks[i]));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, blocks[i]);
        m_list->setItem(i % rows, i / rows, item);
        m_items << item;
    }
    boxLay->addWidget(m_list);
    lay->addWidget(box);
    auto *buttons = new QHBoxLayout;
    auto *all = new QPushButton(S("Tümü"), this);
    auto *ticked = new QPushButton(S("Seçilenleri Göster"), this);
    buttons->addWidget(all);
    buttons->addWidget(ticked);
    lay->addLayout(buttons);
    connect(all, &QPushButton::clicked, this, [this] { m_main.guarded([this] { showAll(); }); });
    connect(ticked, &QPushButton::clicked, this, [this] { m_main.guarded([this] { showTicked(); }); });
    showModal = [this](const print::Document &doc) { PreviewWindow::execModal(doc, this, S("Fen Klasörü")); };
    resize(420, 360);
    closeWithProject(this, dm);
}

void FolderScreen::showAll()
{
    showModal(reports::buildFolder(m_dm.db(), reports::FolderLayout::AllBlocks));
}

void FolderScreen::showTicked()
{
    for (QTableWidgetItem *item : m_items) {
        if (item->checkState() == Qt::Checked)
            showModal(reports::buildFolder(m_dm.db(), reports::FolderLayout::PerBlock,
                                           item->data(Qt::UserRole).toLongLong()));
    }
}

// ---- margins ----

MarginsScreen::MarginsScreen(QWidget *parent) : QDialog(parent)
{
    setObjectName(S("TFrmRpSet"));
    setWindowTitle(S("Rapor Kenar Ayarları "));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(S("Tapu Kütükleri ve Tapu Senedi İçin Yazıcı Boşluk Ayarları (mm)"), this));
    m_tabs = new QTabWidget(this);
    lay->addWidget(m_tabs);
    Settings &settings = Settings::global();
    settings.reload();
    const reports::MarginTab tabs[] = {reports::MarginTab::LargeRegister, reports::MarginTab::SmallRegister,
                                       reports::MarginTab::Deed, reports::MarginTab::FontSizes};
    const char *titles[] = {"Büyük Tapu", "Küçük Tapu", "Tapu Senedi", "Harf Boyutları"};
    const QStringList fonts = QFontDatabase::families();
    for (int t = 0; t < 4; ++t) {
        auto *page = new QWidget(m_tabs);
        auto *grid = new QGridLayout(page);
        const QList<reports::SettingKey> keys = reports::tabKeys(tabs[t]);
        const QStringList values = reports::loadTab(settings, tabs[t]);
        QList<QWidget *> fields;
        auto numberField = [&](const QString &value) {
            auto *e = new QLineEdit(value, page);
            e->setValidator(new QIntValidator(0, 999, e));
            e->setMaximumWidth(80);
            return e;
        };
        if (t < 2) {
            grid->addWidget(new QLabel(S("Sol"), page), 0, 1);
            grid->addWidget(new QLabel(S("Sağ"), page), 0, 2);
            const char *labels[] = {"Sol", "Sağ", "Üst", "Alt"};
            for (int r = 0; r < 4; ++r)
                grid->addWidget(new QLabel(S(labels[r]), page), r + 1, 0);
            for (int i = 0; i < 8; ++i) {
                QLineEdit *e = numberField(values[i]);
                grid->addWidget(e, i % 4 + 1, i / 4 + 1);
                fields << e;
            }
        } else if (t == 2) {
            const char *labels[] = {"Sol", "Sağ", "Üst", "Alt"};
            for (int i = 0; i < 4; ++i) {
                grid->addWidget(new QLabel(S(labels[i]), page), i, 0);
                QLineEdit *e = numberField(values[i]);
                grid->addWidget(e, i, 1);
                fields << e;
            }
        } else {
            const char *labels[] = {"Tutanak Mülkiyet", "Büyük Kütük Malik", "Küçük Kütük Malik", "Malik Font"};
            for (int i = 0; i < 4; ++i) {
                grid->addWidget(new QLabel(S(labels[i]), page), i, 0);
                if (keys[i].isFont) {
                    auto *c = new QComboBox(page);
                    c->setEditable(true);
                    c->addItems(fonts);
                    c->setCurrentText(values[i]);
                    grid->addWidget(c, i, 1);
                    fields << c;
                } else {
                    QLineEdit *e = numberField(values[i]);
                    grid->addWidget(e, i, 1);
                    fields << e;
                }
            }
        }
        auto *save = new QPushButton(S("Kaydet"), page);
        grid->addWidget(save, 9, 0, 1, 3, Qt::AlignRight);
        grid->setRowStretch(8, 1);
        m_fields << fields;
        connect(save, &QPushButton::clicked, this, [this, t] { this->save(t); });
        m_tabs->addTab(page, S(titles[t]));
    }
    // "Harf Boyutları(2)": one field, two sizes, two fonts; not loaded from the file.
    auto *page = new QWidget(m_tabs);
    auto *grid = new QGridLayout(page);
    auto *group = new QGroupBox(page);
    auto *gl = new QGridLayout(group);
    const QList<reports::FieldFontKeys> fieldKeys = reports::fieldFontKeys();
    for (int i = 0; i < fieldKeys.size(); ++i) {
        auto *r = new QRadioButton(fieldKeys[i].caption, group);
        gl->addWidget(r, i / 2, i % 2);
        m_choices << r;
    }
    grid->addWidget(group, 0, 0, 1, 3);
    m_large = new QSpinBox(page);
    m_large->setRange(1, 72);
    m_large->setValue(9);
    m_small = new QSpinBox(page);
    m_small->setRange(1, 72);
    m_small->setValue(7);
    m_largeFont = new QComboBox(page);
    m_largeFont->setEditable(true);
    m_largeFont->addItems(fonts);
    m_largeFont->setCurrentText(S("Arial"));
    m_smallFont = new QComboBox(page);
    m_smallFont->setEditable(true);
    m_smallFont->addItems(fonts);
    m_smallFont->setCurrentText(S("Arial"));
    grid->addWidget(new QLabel(S("Büyük Kütük"), page), 1, 0);
    grid->addWidget(m_large, 1, 1);
    grid->addWidget(new QLabel(S("Font"), page), 1, 2);
    grid->addWidget(m_largeFont, 1, 3);
    grid->addWidget(new QLabel(S("Küçük Kütük"), page), 2, 0);
    grid->addWidget(m_small, 2, 1);
    grid->addWidget(new QLabel(S("Font"), page), 2, 2);
    grid->addWidget(m_smallFont, 2, 3);
    auto *save = new QPushButton(S("Kaydet"), page);
    grid->addWidget(save, 4, 0, 1, 4, Qt::AlignRight);
    grid->setRowStretch(3, 1);
    m_fields << QList<QWidget *>();
    connect(save, &QPushButton::clicked, this, [this] { this->save(4); });
    m_tabs->addTab(page, S("Harf Boyutları(2)"));
}

QString MarginsScreen::save(int tab)
{
    Settings &settings = Settings::global();
    QString message;
    if (tab == 4) {
        int field = -1;
        for (int i = 0; i < m_choices.size(); ++i)
            if (m_choices[i]->isChecked())
                field = i;
        message = reports::saveFieldFonts(settings, field, m_large->value(), m_small->value(), m_largeFont->currentText(),
                                          m_smallFont->currentText());
    } else {
        const reports::MarginTab tabs[] = {reports::MarginTab::LargeRegister, reports::MarginTab::SmallRegister,
                                           reports::MarginTab::Deed, reports::MarginTab::FontSizes};
        QStringList values;
        for (QWidget *f : m_fields.value(tab)) {
            if (auto *e = qobject_cast<QLineEdit *>(f))
                values << e->text();
            else if (auto *c = qobject_cast<QComboBox *>(f))
                values << c->currentText();
        }
        message = reports::saveTab(settings, tabs[tab], values);
    }
    if (!message.isEmpty()) {
        if (auto *w = qobject_cast<MainWindow *>(parentWidget()))
            w->prompter().warn(message);
    }
    return message;
}

// ---- actions ----

namespace {

data::DataModule *openModule(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    return dm && dm->isOpen() ? dm : nullptr;
}

// The actions that ask for the signature placement first.
void withSignature(MainWindow &w, const QString &key)
{
    data::DataModule *dm = openModule(w);
    if (!dm)
        return;
    SignatureDialog dialog(&w);
    dialog.everyPage()->setChecked(signatureEveryPage());
    dialog.exec();
    reports::ListReportOptions o;
    o.signatureEveryPage = signatureEveryPage();
    openListReport(w, *dm, key, o);
}

void plain(MainWindow &w, const QString &key)
{
    if (data::DataModule *dm = openModule(w))
        openListReport(w, *dm, key);
}

void modalDocument(MainWindow &w, const print::Document &doc, const QString &title)
{
    PreviewWindow::execModal(doc, &w, title);
}

} // namespace

void registerReportScreens(MainWindow &w)
{
    const std::pair<const char *, const char *> signed_[] = {
        {"RPBelgesiz", "RPBELGESIZ"}, {"RPHIBE", "RPHIBE"},          {"RPSATIS", "RPSATIS"},
        {"RPVERASET", "RPVERASET"},   {"RPDAVALI", "RPDAVALI"},      {"RpKomisyon1", "RPKomisyon1"},
        {"RpKomisyon2", "RPKomisyon2"}};
    for (const auto &[action, key] : signed_) {
        const QString k = S(key);
        w.setHandler(S(action), [&w, k] { w.guarded([&w, k] { withSignature(w, k); }); });
    }
    const std::pair<const char *, const char *> direct[] = {{"RPKARTEKS", "RPKARTEKS"},
                                                            {"rpKARTEKS1", "RPKARTEKS1"},
                                                            {"RPBORDRO", "RPBORDRO"},
                                                            {"AdazlemeCetveli1Click", "REPADA"},
                                                            {"UYGTAPU2", "RPUYGTAPU"}};
    for (const auto &[action, key] : direct) {
        const QString k = S(key);
        w.setHandler(S(action), [&w, k] { w.guarded([&w, k] { plain(w, k); }); });
    }
    w.setHandler(S("TeslimT"), [&w] {
        w.guarded([&w] {
            data::DataModule *dm = openModule(w);
            if (!dm)
                return;
            const reports::HandoverTotals totals = reports::buildHandover(*dm);
            maximise(w.addChild(new HandoverTextScreen(w, *dm, totals)));
        });
    });
    auto folder = [&w] {
        w.guarded([&w] {
            if (data::DataModule *dm = openModule(w))
                if (QMdiSubWindow *sub = w.addChild(new FolderScreen(w, *dm)))
                    sub->resize(460, 380);
        });
    };
    w.setHandler(S("RPFEN"), folder);
    w.setHandler(S("RpFen2"), folder);
    w.setHandler(S("QrepUygTapu"), [&w] {
        w.guarded([&w] {
            if (data::DataModule *dm = openModule(w))
                modalDocument(w, reports::buildUnappliedDeeds(dm->db(), false), S("Uygulanamayan Tapu Kayıtları"));
        });
    });
    w.setHandler(S("QrepUyglmTapu"), [&w] {
        w.guarded([&w] {
            if (data::DataModule *dm = openModule(w))
                modalDocument(w, reports::buildUnappliedDeeds(dm->db(), true), S("Uygulanamayan Tapu Kayıtları(Dikey)"));
        });
    });
    w.setHandler(S("Ada21Click"), [&w] {
        w.guarded([&w] {
            if (data::DataModule *dm = openModule(w))
                modalDocument(w, reports::buildTrackingSheet(dm->db(), false)->document(), S("ADA İZLEME CETVELİ"));
        });
    });
    w.setHandler(S("RapSet"), [&w] {
        MarginsScreen screen(&w);
        screen.exec();
    });
}

} // namespace az::ui
