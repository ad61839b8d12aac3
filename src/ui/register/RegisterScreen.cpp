#include "register/RegisterScreen.h"

#include "data/DataModule.h"
#include "register/LargeRegisterBuilder.h"
#include "register/RegisterSteps.h"
#include "register/SmallRegisterBuilder.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ScreenLife.h"

#include <QColor>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QColor shade(qint64 key)
{
    switch (key) {
    case kutuk::kVolumeSeparator:
    case kutuk::kOldSeparator: return QColor(0xd0, 0xd0, 0xd0);
    case kutuk::kBlankPage: return QColor(0xee, 0xee, 0xee);
    case kutuk::kLawsuitPage: return QColor(0xf6, 0xd5, 0xd0);
    default: return QColor();
    }
}

} // namespace

RegisterScreen::RegisterScreen(data::DataModule &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(S("FrmKutukSayfalari"));
    setWindowTitle(S("Kütük Sayfaları"));
    auto *layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(S("KutukSekmeleri"));
    m_tabs->addTab(makePane(kutuk::PageTable::Large, m_large), S("Büyük Kütük"));
    m_tabs->addTab(makePane(kutuk::PageTable::Small, m_small), S("Küçük Kütük"));
    layout->addWidget(m_tabs);

    // The sets read through the project's connection: they are let go as soon
    // as the data module starts closing the project (its sets are deleted
    // before the connection), and the screen closes with the project.
    closeWithProject(this, dm, [this] { releaseSets(); });
    connect(&dm, &data::DataModule::dataChanged, this, &RegisterScreen::reload);
}

RegisterScreen::~RegisterScreen() { releaseSets(); }

QWidget *RegisterScreen::makePane(kutuk::PageTable table, Pane &pane)
{
    const bool large = table == kutuk::PageTable::Large;
    auto *w = new QWidget(this);
    auto *v = new QVBoxLayout(w);
    pane.sets = kutuk::openBrowseSets(m_dm.db(), table, this);
    pane.summary = new QLabel(w);
    pane.summary->setObjectName(large ? S("BuyukKutukOzet") : S("KucukKutukOzet"));
    QFont bold = pane.summary->font();
    bold.setBold(true);
    pane.summary->setFont(bold);
    v->addWidget(pane.summary);

    auto *split = new QSplitter(Qt::Vertical, w);
    pane.pages = new DataGrid(pane.sets.pages, split);
    pane.pages->setObjectName(large ? S("BuyukKutukGrid") : S("KucukKutukGrid"));
    pane.pages->setColumns(kutuk::pageColumns(table));
    pane.pages->setWholeRowSelection(true);
    pane.pages->setEditable(false);
    data::RecordSet *pages = pane.sets.pages;
    pane.pages->setColouring([pages](int row, int) {
        return shade(pages->valueAt(row, S("PARSEL_ID")).toLongLong());
    });

    auto *lower = new QWidget(split);
    auto *lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(S("Sayfadaki Malik Satırları"), lower));
    pane.lines = new DataGrid(pane.sets.lines, lower);
    pane.lines->setObjectName(large ? S("BuyukKutukMalikGrid") : S("KucukKutukMalikGrid"));
    pane.lines->setColumns(kutuk::ownerLineColumns(table));
    pane.lines->setWholeRowSelection(true);
    pane.lines->setEditable(false);
    lv->addWidget(pane.lines);
    split->addWidget(pane.pages);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    v->addWidget(split, 1);
    updateSummary(table);
    return w;
}

void RegisterScreen::updateSummary(kutuk::PageTable table)
{
    Pane &p = table == kutuk::PageTable::Large ? m_large : m_small;
    if (!p.summary || !p.sets.pages)
        return;
    const int rows = p.sets.pages->isOpen() ? p.sets.pages->count() : 0;
    const QString name = table == kutuk::PageTable::Large ? S("Büyük kütük") : S("Küçük kütük");
    p.summary->setText(rows == 0 ? S("%1 henüz hazırlanmamış.").arg(name)
                                 : S("%1: %2 satır (sayfalar, cilt ayraçları ve boş sayfalar)")
                                       .arg(name)
                                       .arg(rows));
}

void RegisterScreen::releaseSets()
{
    for (Pane *p : {&m_large, &m_small}) {
        if (p->sets.lines)
            p->sets.lines->close();
        if (p->sets.pages)
            p->sets.pages->close();
    }
}

void RegisterScreen::reload()
{
    for (Pane *p : {&m_large, &m_small})
        if (p->sets.pages && p->sets.pages->isOpen())
            p->sets.pages->refresh();
    updateSummary(kutuk::PageTable::Large);
    updateSummary(kutuk::PageTable::Small);
    for (Pane *p : {&m_large, &m_small})
        if (p->pages)
            p->pages->refreshFooter();
}

void RegisterScreen::showTable(kutuk::PageTable table)
{
    m_tabs->setCurrentIndex(table == kutuk::PageTable::Large ? 0 : 1);
}

DataGrid *RegisterScreen::pageGrid(kutuk::PageTable table) const
{
    return table == kutuk::PageTable::Large ? m_large.pages : m_small.pages;
}

DataGrid *RegisterScreen::lineGrid(kutuk::PageTable table) const
{
    return table == kutuk::PageTable::Large ? m_large.lines : m_small.lines;
}

namespace {

// The open register screen, or a new one; shown on the given register.
void showRegister(MainWindow &w, kutuk::PageTable table)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    for (QMdiSubWindow *sub : w.mdiArea()->subWindowList())
        if (auto *screen = qobject_cast<RegisterScreen *>(sub->widget())) {
            screen->reload();
            screen->showTable(table);
            w.mdiArea()->setActiveSubWindow(sub);
            return;
        }
    auto *screen = new RegisterScreen(*dm);
    screen->showTable(table);
    w.addChild(screen);
}

} // namespace

void registerRegisterScreens(MainWindow &w)
{
    auto withProject = [&w](const std::function<void(data::DataModule &)> &f) {
        return [&w, f] {
            data::DataModule *dm = w.dataModule();
            if (dm && dm->isOpen())
                f(*dm);
        };
    };
    w.setHandler(S("KUTUKB1Click"), withProject([&w](data::DataModule &dm) {
        if (kutuk::LargeRegisterBuilder(dm).run())
            showRegister(w, kutuk::PageTable::Large);
    }));
    w.setHandler(S("KKKTKHAZIRLA1Click"), withProject([&w](data::DataModule &dm) {
        if (kutuk::SmallRegisterBuilder(dm).run())
            showRegister(w, kutuk::PageTable::Small);
    }));
    w.setHandler(S("BoSayfaEkle1Click"), withProject([](data::DataModule &dm) { kutuk::addBlankPages(dm); }));
    w.setHandler(S("MabatlarDzenle1Click"), withProject([](data::DataModule &dm) { kutuk::linkRights(dm); }));
    w.setHandler(S("MalikDzenle1Click"), withProject([](data::DataModule &dm) { kutuk::recomposeOwnerLines(dm); }));
    w.setHandler(S("KutukSayfalari"), [&w] { showRegister(w, kutuk::PageTable::Large); });
}

} // namespace az::ui
