#include "posting/PostingScreens.h"

#include "data/DataModule.h"
#include "posting/Posting.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenLife.h"
#include "widgets/Navigator.h"
#include "widgets/PreviewWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QRadioButton *radio(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QRadioButton(S(caption), parent);
    b->setObjectName(S(name));
    return b;
}

} // namespace

// ---- "Askı / Bilgilendirme Çıktısı"

PostingOutputScreen::PostingOutputScreen(MainWindow &w, data::DataModule &dm, QWidget *parent)
    : QWidget(parent), m_w(w), m_dm(dm)
{
    setObjectName(S("FrmFast"));
    setWindowTitle(S("Askı / Bilgilendirme Çıktısı"));
    auto *layout = new QVBoxLayout(this);

    auto *kind = new QGroupBox(this);
    auto *kl = new QVBoxLayout(kind);
    m_posting = radio(kind, "Aski", "Askı Çıktısı");
    m_information = radio(kind, "AskiBil", "Askı Bilgilendirme Çıktısı");
    m_posting->setChecked(true);
    kl->addWidget(m_posting);
    kl->addWidget(m_information);
    layout->addWidget(kind);

    auto *lines = new QGroupBox(this);
    auto *ll = new QVBoxLayout(lines);
    m_ownerLines = radio(lines, "MCIZGI", "Malikler Arası Cizgili");
    m_parcelLines = radio(lines, "PCizgi", "Parseller Arası Cizgili");
    m_noLines = radio(lines, "Cizgisiz", "Cizgisiz");
    m_parcelLines->setChecked(true);
    for (QRadioButton *b : {m_ownerLines, m_parcelLines, m_noLines})
        ll->addWidget(b);
    layout->addWidget(lines);

    m_identity = new QCheckBox(S("Adres'e TC Kimlik no Ekle"), this);
    m_identity->setObjectName(S("TcKimlik"));
    layout->addWidget(m_identity);

    auto *show = new QPushButton(S("Raporu Göster"), this);
    show->setObjectName(S("bsSkinButton1"));
    auto *edit = new QPushButton(S("Askı Tablosunu Düzenle"), this);
    edit->setObjectName(S("bsSkinButton2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(show);
    buttons->addWidget(edit);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(show, &QPushButton::clicked, this, [this] { showReport(); });
    connect(edit, &QPushButton::clicked, this, [this] { openEditor(); });
    closeWithProject(this, dm);
}

posting::NoticeOptions PostingOutputScreen::options() const
{
    posting::NoticeOptions o;
    o.layout = m_posting->isChecked() ? posting::NoticeLayout::Posting : posting::NoticeLayout::Information;
    o.rules = m_ownerLines->isChecked()  ? posting::RuleStyle::Owners
              : m_noLines->isChecked()   ? posting::RuleStyle::None
                                         : posting::RuleStyle::Parcels;
    data::RecordSet *aski = m_dm.find(S("ASKI"));
    o.table = aski ? aski->table() : S("ASKI");
    return o;
}

PreviewWindow *PostingOutputScreen::showReport()
{
    PreviewWindow *shown = nullptr;
    m_w.guarded([&] {
        const posting::NoticeOptions o = options();
        // The addresses of the table the posting object is on, so the option
        // reaches the forest list too.
        posting::rewriteAddresses(m_dm, o.table, m_identity->isChecked());
        data::RecordSet *aski = m_dm.set(S("ASKI"));
        aski->setSort(S("ID ASC"));
        aski->refresh();
        auto report = std::make_shared<posting::NoticeReport>(m_dm.db(), o);
        if (!report->prepare(m_dm.progress()))
            return;
        if (report->rowCount() == 0) {
            m_dm.prompter().info(S("Askı tablosunda basılacak satır yok."));
            return;
        }
        auto *preview = new PreviewWindow;
        preview->setObjectName(S("AskiOnizleme"));
        preview->setWindowTitle(report->title());
        // The report is the preview's page source: each page is built from
        // the table when shown, printed or saved.
        preview->setSource(report);
        closeWithProject(preview, m_dm);
        m_w.addChild(preview)->showMaximized();
        shown = preview;
    });
    return shown;
}

QWidget *PostingOutputScreen::openEditor()
{
    QWidget *shown = nullptr;
    m_w.guarded([&] {
        data::RecordSet *aski = m_dm.set(S("ASKI"));
        posting::rewriteAddresses(m_dm, aski->table(), m_identity->isChecked());
        aski->refresh();
        auto *screen = new PostingEditScreen(m_dm);
        QMdiSubWindow *sub = m_w.addChild(screen);
        sub->showMaximized();
        shown = screen;
    });
    return shown;
}

// ---- "Askı Tablosunu Düzenle"

PostingEditScreen::PostingEditScreen(data::DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(S("FRMASKIEdit"));
    setWindowTitle(S("Askı Tablosunu Düzenle"));
    data::RecordSet *aski = dm.set(S("ASKI"));
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QToolBar(this);
    bar->setObjectName(S("AskiAraclar"));
    bar->addWidget(new QLabel(S("Ada "), bar));
    m_ada = new QSpinBox(bar);
    m_ada->setObjectName(S("SrcADA"));
    m_ada->setRange(0, 999999);
    bar->addWidget(m_ada);
    bar->addWidget(new QLabel(S("  Parsel "), bar));
    m_parsel = new QSpinBox(bar);
    m_parsel->setObjectName(S("SrcParsel"));
    m_parsel->setRange(0, 999999);
    bar->addWidget(m_parsel);
    auto *find = new QPushButton(S("Bul"), bar);
    find->setObjectName(S("Bul"));
    bar->addWidget(find);
    connect(find, &QPushButton::clicked, this, &PostingEditScreen::find);
    layout->addWidget(bar);

    auto *nav = new Navigator(aski, dm.prompter(), this);
    nav->setObjectName(S("AskiNavigator"));
    layout->addWidget(nav);

    m_grid = new DataGrid(aski, this);
    m_grid->setObjectName(S("AskiGrid"));
    QList<data::GridColumn> columns;
    for (const posting::EditColumn &c : posting::editColumns())
        columns.append({S(c.field), S(c.title), c.width, QString()});
    m_grid->setColumns(columns);
    m_grid->setEditable(true);
    m_grid->setAscendingSortOnly(true);
    layout->addWidget(m_grid);
    closeWithProject(this, dm);
}

void PostingEditScreen::find()
{
    data::RecordSet *aski = m_dm.set(S("ASKI"));
    posting::locateParcel(*aski, m_ada->value(), m_parsel->value());
    m_ada->setValue(0);
    m_parsel->setValue(0);
}

// ---- main-window entries

namespace {

void openOutput(MainWindow &w, data::DataModule &dm)
{
    // A dialog-sized child: only as large as its choices need.
    auto *screen = new PostingOutputScreen(w, dm);
    QMdiSubWindow *sub = w.addChild(screen);
    sub->resize(std::max(420, sub->sizeHint().width()), sub->sizeHint().height());
}

} // namespace

void registerPostingScreens(MainWindow &w)
{
    auto build = [&w](posting::PostingList list) {
        return [&w, list] {
            data::DataModule *dm = w.dataModule();
            if (!dm || !dm->isOpen())
                return;
            bool ok = false;
            w.guarded([&] {
                const posting::BuildSummary s = posting::runBuild(*dm, list);
                if (s.built && (s.parcelsWithoutOwners > 0 || s.ownersWithMissingParts > 0))
                    dm->prompter().info(posting::summaryText(s, list));
                ok = true;
            });
            if (ok)
                openOutput(w, *dm);
        };
    };
    w.setHandler(S("RPASKI"), build(posting::PostingList::General));
    w.setHandler(S("OrmanAsks1Click"), build(posting::PostingList::Forest));
    w.setHandler(S("ASKITEST1Click"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (dm && dm->isOpen())
            openOutput(w, *dm);
    });
}

} // namespace az::ui
