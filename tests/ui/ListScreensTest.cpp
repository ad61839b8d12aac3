// The list screens, the parcel query, the statistics window and the check-list
// actions on the lists' village, driven through their widgets, with a picture of each.
#include "support/GuiTest.h"
#include "support/ListsVillage.h"
#include "support/TemplateProject.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "lists/ListScreens.h"
#include "lists/UndocumentedTreeModel.h"
#include "rules/RecordRules.h"
#include "rules/UndocumentedLimitCheck.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/PreviewWindow.h"
#include "widgets/ProgressPanel.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace az;

namespace {

// Decodes each literal explicitly as UTF-8, so the Turkish captions and values compare correctly.
QString S(const char *s) { return QString::fromUtf8(s); }

// Builds its own window around a template project filled with the lists village. XDG_DATA_HOME and
// the settings file are pointed into the temporary directory, so the tests never touch the user's
// own data or settings.
struct ListScreensFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ui::MainWindow> w;
    data::DataModule *dm = nullptr;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath(S("data")).toUtf8());
        Settings::useGlobalPath(dir.filePath(S("Arazinota.ini")));
        path = aztest::makeTemplateProject(dir.path());
        {
            // The Db is destroyed at the end of this block, so the village is written and the file
            // released before the data module opens the same project.
            db::Db db(path);
            aztest::fillListsVillage(db);
        }
        w = std::make_unique<ui::MainWindow>();
        // The data module is a child of the window, so resetting w deletes it too; dm is a
        // borrowed pointer.
        dm = new data::DataModule(w->prompter(), *w->progressPanel(), w.get());
        // The record rules are installed before the project opens.
        dm->addInstaller(rules::installRecordRules);
        w->setDataModule(dm);
        dm->openProject(path);
        ui::registerListScreens(*w);
        w->resize(1280, 820);
        w->show();
    }
    void TearDown() override
    {
        // Sub-windows are closed first, while the window and its data module still exist, and only
        // then is the window destroyed.
        w->mdiArea()->closeAllSubWindows();
        w.reset();
        // The global settings path is cleared so the next test starts from its own file.
        Settings::useGlobalPath(QString());
    }
    template <typename T>
    T *screen() const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<T *>(sub->widget()))
                return s;
        return nullptr;
    }
    // Several list screens share the ListScreen class, so this helper finds a screen by its object
    // name instead.
    QWidget *byName(const char *object) const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (sub->widget()->objectName() == S(object))
                return sub->widget();
        return nullptr;
    }
    // Returns a cell's display text, which is already formatted, e.g. "500,00".
    static QString cell(ui::DataGrid *g, int row, int col)
    {
        return g->model()->index(row, col).data().toString();
    }
};

} // namespace

TEST_F(ListScreensFixture, EveryListOpensWithItsRowsAndCaption)
{
    // Each case gives the action to trigger, the object name of the screen it opens, the caption
    // expected and the row count the village yields.
    struct Case {
        const char *action, *object, *caption;
        int rows;
    };
    const Case cases[] = {
        {"ListeHisse", "FrmListHisse", "Hisseli Malikler Listesi", 13},
        {"ListeDavali", "FrmListeDavali", "Davalı Parseller Listesi", 3},
        {"ListeHibe", "FrmListeHibe", "Hibe Listesi", 1},
        {"ListSatis", "FrmSatisList", "Satış Parselleri", 1},
        {"VerasetList", "FrmVerasetList", "Veraset İntikal Listesi", 0},
        {"Komisyon", "FrmKomisyon", "Komisyon Listesi", 1},
        {"Adaliste", "FrmAdalist", "Ada Listesi", 3},
        {"CiftParsel", "FrmCiftParsel", "Çift Girilmiş Parseller", 2},
        {"TEksik", "FrmTEksik", "Tutanak Kontrolü", 4},
    };
    for (const Case &c : cases) {
        // Failures are labelled with the action, so a wrong count points to the list that gave it.
        SCOPED_TRACE(c.action);
        w->action(S(c.action))->trigger();
        auto *s = qobject_cast<ui::ListScreen *>(byName(c.object));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->windowTitle(), S(c.caption));
        EXPECT_EQ(s->grid()->model()->rowCount(), c.rows);
        s->parentWidget()->showMaximized();
        aztest::savePng(s->parentWidget(), S("liste_%1").arg(S(c.action)));
        // Each screen is closed after its picture so the next one opens alone.
        s->parentWidget()->close();
    }
}

TEST_F(ListScreensFixture, UndocumentedHoldersAsATree)
{
    w->action(S("ListeBelgesiz"))->trigger();
    auto *s = screen<ui::UndocumentedListScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Belgesiz Malikleri"));
    QAbstractItemModel *m = s->tree()->model();
    // Owner-based (the default): every person of the owner list; each undocumented
    // row of the owners hangs under its person, none lost, none twice.
    ASSERT_EQ(m->rowCount(), 6);
    // The children under all persons are summed and compared with the undocumented rows of
    // owner-list persons. Equal totals mean no row is lost or shown twice.
    int children = 0;
    for (int r = 0; r < m->rowCount(); ++r)
        children += m->rowCount(m->index(r, 0));
    EXPECT_EQ(children, dm->db().scalar(S("SELECT count(*) FROM LISTE_BELGESIZ WHERE KISI_ID IN "
                                          "(SELECT KISI_ID FROM LISTE_MALIK)")).toInt());
    EXPECT_GT(children, 0);
    // The share column is the last one, and its two neighbours hold the footer labels.
    const int last = m->columnCount() - 1;
    EXPECT_EQ(m->headerData(last, Qt::Horizontal).toString(), S("Hisse Miktarı"));
    EXPECT_EQ(s->footerText(last - 2), S("Belgesiz"));
    EXPECT_EQ(s->footerText(last - 1), S("Toplam :"));

    // The finder moves the tree; the footer is the person's total, the same figure
    // as the owner rules' limit check, and the sum of the person's rows.
    aztest::find<QLineEdit>(s, S("BulSoyad"))->setText(S("Ay"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_EQ(s->people()->text(S("SOYAD")), S("Aydın"));
    const QModelIndex ali = s->tree()->currentIndex();
    EXPECT_EQ(ui::UndocumentedTreeModel::personRow(ali), s->people()->recNo());
    EXPECT_TRUE(m->data(ali).toString().startsWith(S("Ali Aydın, Baba Adı: Veli")));
    // 133,33 is one third of 400, the same figure the limit check gives below.
    EXPECT_EQ(s->footerText(last), S("133,33"));
    ASSERT_TRUE(m->hasChildren(ali));
    double sum = 0;
    for (int r = 0; r < m->rowCount(ali); ++r)
        sum += m->index(r, last, ali).data().toString().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    EXPECT_NEAR(sum, 133.33, 0.005);
    s->tree()->expand(ali);
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("liste_belgesiz_agac"));
    // "Yazdır" opens the current person's report.
    aztest::find<QAction>(s, S("Yazdir"))->trigger();
    EXPECT_EQ(dm->state().reportKey, S("REPBELGESIZ"));
    bool previewed = false;
    for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
        previewed = previewed || qobject_cast<ui::PreviewWindow *>(sub->widget());
    EXPECT_TRUE(previewed);
    // A person without undocumented rows opens onto nothing and has no total.
    aztest::find<QLineEdit>(s, S("BulSoyad"))->setText(S("Kaya"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_FALSE(m->hasChildren(s->tree()->currentIndex()));
    EXPECT_EQ(s->footerText(last), QString());
    // Choosing an undocumented row makes its person current.
    s->tree()->setCurrentIndex(m->index(0, 0, ali));
    EXPECT_EQ(s->people()->text(S("SOYAD")), S("Aydın"));
    EXPECT_EQ(s->footerText(last), S("133,33"));
    s->parentWidget()->close();

    // Holder-based: only persons with undocumented-holder rows, with those rows.
    const qint64 parcel = dm->db().scalar(S("SELECT ID FROM PARSEL WHERE BELGESIZ_TOPLAM > 0 ORDER BY ID")).toLongLong();
    const qint64 whole = dm->db().scalar(S("SELECT ID FROM KOD_PAY WHERE DEGER = 1 ORDER BY ID")).toLongLong();
    dm->db().execute(S("INSERT INTO BELGESIZ (PAY, PARSEL_ID, KISI_ID) VALUES (?1, ?2, 12)"), {whole, parcel});
    // The flag is cleared before the list is reopened, so the new screen is built holder-based.
    dm->state().belgesizMalik = false;
    w->action(S("ListeBelgesiz"))->trigger();
    s = screen<ui::UndocumentedListScreen>();
    ASSERT_NE(s, nullptr);
    m = s->tree()->model();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_TRUE(m->data(m->index(0, 0)).toString().startsWith(S("Mehmet Kaya")));
    ASSERT_EQ(m->rowCount(m->index(0, 0)), 1);
    EXPECT_EQ(m->index(0, 3, m->index(0, 0)).data().toString(), QString());  // no group share for holder rows
    // The footer matches the rules' total for person 12, formatted by fmt::general, with false
    // passed as on the holder-based screen.
    const auto holderTotal = rules::undocumentedTotal(dm->db(), 12, false);
    ASSERT_TRUE(holderTotal.has_value());
    EXPECT_EQ(s->footerText(last), fmt::general(*holderTotal));
}

TEST_F(ListScreensFixture, VariantsFindersAndExport)
{
    w->action(S("ListeHisse"))->trigger();
    auto *s = qobject_cast<ui::ListScreen *>(byName("FrmListHisse"));
    ASSERT_NE(s, nullptr);
    // Parcel finder, then person finder.
    aztest::find<QLineEdit>(s, S("BulAda"))->setText(S("103"));
    aztest::find<QPushButton>(s, S("BulParselBtn"))->click();
    EXPECT_EQ(s->set()->integer(S("ADA")), 103);
    aztest::find<QLineEdit>(s, S("BulSoyad"))->setText(S("öz"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_EQ(s->set()->text(S("SOYAD")), S("Öz"));
    // "3'ten Fazla Maliği Olanlar" opens a second grid beside the owners, which stay.
    EXPECT_EQ(s->sideGrid(), nullptr);
    aztest::find<QRadioButton>(s, S("Gorunum1"))->click();
    ASSERT_NE(s->sideGrid(), nullptr);
    EXPECT_TRUE(s->sideGrid()->isVisible());
    EXPECT_EQ(s->grid()->model()->rowCount(), 13);
    EXPECT_EQ(s->sideGrid()->model()->rowCount(), 2);
    // The second row has six owners in its third column.
    EXPECT_EQ(cell(s->sideGrid(), 1, 2), S("6"));
    // The parcel chosen beside is found among the owners.
    s->sideGrid()->view()->selectRow(1);
    EXPECT_EQ(s->set()->text(S("ADA")), cell(s->sideGrid(), 1, 0));
    EXPECT_EQ(s->set()->text(S("PARSEL")), cell(s->sideGrid(), 1, 1));
    // The finders keep working on the owners.
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_EQ(s->set()->text(S("SOYAD")), S("Öz"));
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("liste_hisse_3ten_fazla"));
    // Switching back hides the side grid but keeps it, and the 13 owners are unchanged.
    aztest::find<QRadioButton>(s, S("Gorunum0"))->click();
    EXPECT_FALSE(s->sideGrid()->isVisible());
    EXPECT_EQ(s->grid()->model()->rowCount(), 13);

    // The export writes the owner grid. "liste" is written as liste.html; a name
    // with its extension keeps it.
    EXPECT_EQ(s->exportTo(dir.filePath(S("liste")), S("html")), dir.filePath(S("liste.html")));
    QFile html(dir.filePath(S("liste.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QByteArray written = html.readAll();
    // The file has the owner grid's "Baba Adı" header but not the side grid's "Malik Sayısı", so
    // the owner grid is written even after the side view was shown.
    EXPECT_TRUE(written.contains("Baba Adı"));
    EXPECT_FALSE(written.contains("Malik Sayısı"));
    EXPECT_EQ(s->exportTo(dir.filePath(S("liste.SLK")), S("slk")), dir.filePath(S("liste.SLK")));
    // A cancelled save dialog writes nothing.
    {
        // Cancelling would have saved under the variant's name, so neither that file nor any HTML
        // other than liste.html exists.
        aztest::FileDialogAnswerer files({QString()});
        aztest::find<QAction>(s, S("HTML"))->trigger();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(S("3'ten Fazla Maliği Olanlar.html"))));
    EXPECT_EQ(QDir(dir.path()).entryList({S("*.html")}), QStringList{S("liste.html")});
}

TEST_F(ListScreensFixture, OwnerListFollowsThePersonWithTheLimitChecksTotal)
{
    w->action(S("ListeMalik"))->trigger();
    auto *s = screen<ui::OwnerListScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Malik Listesi"));
    // The person grid has six rows; after the finder, Aydın has four parcel rows.
    EXPECT_EQ(s->persons()->model()->rowCount(), 6);
    aztest::find<QLineEdit>(s, S("BulSoyad"))->setText(S("Ay"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_EQ(s->persons()->recordSet()->text(S("SOYAD")), S("Aydın"));
    EXPECT_EQ(s->parcels()->model()->rowCount(), 4);
    // The same figure as the owner rules' limit check: 1/3 of 400.
    const auto total = rules::undocumentedTotal(dm->db(), 10, true);
    ASSERT_TRUE(total.has_value());
    EXPECT_EQ(s->footerTotal(), fmt::general(*total));
    EXPECT_EQ(s->footerTotal(), S("133,33"));
    // The proposed file name joins first name, surname and father's name with underscores.
    EXPECT_EQ(s->proposedName(), S("Ali_Aydın_Veli"));
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("liste_malik"));
    // Moving to a person without undocumented shares empties the total.
    aztest::find<QLineEdit>(s, S("BulSoyad"))->setText(S("Kaya"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    // Kaya has no undocumented share, so the total is empty.
    EXPECT_EQ(s->parcels()->model()->rowCount(), 2);  // the row without group share is not listed
    EXPECT_EQ(s->footerTotal(), QString());

    // Checking "TumMalikler" shows the 15-row grid of all owners and makes it the export grid.
    // Unchecking it returns export to the parcels.
    aztest::find<QCheckBox>(s, S("TumMalikler"))->setChecked(true);
    ASSERT_NE(s->allOwners(), nullptr);
    EXPECT_FALSE(s->allOwners()->isHidden());
    EXPECT_EQ(s->exportGrid(), s->allOwners());
    EXPECT_EQ(s->allOwners()->model()->rowCount(), 15);
    aztest::savePng(s->parentWidget(), S("liste_malik_tum"));
    aztest::find<QCheckBox>(s, S("TumMalikler"))->setChecked(false);
    EXPECT_EQ(s->exportGrid(), s->parcels());
}

TEST_F(ListScreensFixture, OwnerListOpensNothingWithoutOwners)
{
    // With no owners left, the action opens no screen.
    dm->db().execute(S("DELETE FROM MALIK"));
    w->action(S("ListeMalik"))->trigger();
    EXPECT_EQ(screen<ui::OwnerListScreen>(), nullptr);
}

TEST_F(ListScreensFixture, OwnerAreaListReadsOnlyWhenPersonOrChoiceChanges)
{
    w->action(S("ListHazine"))->trigger();
    auto *s = screen<ui::TreasuryListScreen>();
    ASSERT_NE(s, nullptr);
    aztest::find<QLineEdit>(s, S("BulAd"))->setText(S("Ali"));
    aztest::find<QPushButton>(s, S("BulKisi"))->click();
    EXPECT_EQ(s->parcels()->model()->rowCount(), 4);
    EXPECT_EQ(cell(s->parcels(), 0, 7), S("500,00"));  // MALİK ALAN: 1/2 of 1000
    // The reload counter shows when parcels are read again. A repaint or finding the same person
    // does not reload; changing the choice reloads exactly once.
    const int reloads = s->reloads();
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("liste_hazine"));
    s->persons()->view()->viewport()->repaint();
    aztest::find<QPushButton>(s, S("BulKisi"))->click();  // the same person again
    EXPECT_EQ(s->reloads(), reloads);
    aztest::find<QRadioButton>(s, S("DavaliParseller"))->click();
    EXPECT_EQ(s->reloads(), reloads + 1);
    // The contested and uncontested choices split Ali's four parcels into 1 and 3.
    EXPECT_EQ(s->parcels()->model()->rowCount(), 1);
    aztest::find<QRadioButton>(s, S("DavasizParseller"))->click();
    EXPECT_EQ(s->parcels()->model()->rowCount(), 3);
}

TEST_F(ListScreensFixture, QueryScreenSearchesClearsAndShowsEmptyShares)
{
    w->action(S("Sorgu"))->trigger();
    auto *s = screen<ui::QueryScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Parsel Sorgulama"));
    ui::DataGrid *grid = s->exportGrid();
    // The query starts unfiltered with 14 rows and an empty survey field.
    EXPECT_EQ(grid->model()->rowCount(), 14);
    auto *tespit = aztest::find<QComboBox>(s, S("srcTESPIT"));
    EXPECT_EQ(tespit->currentText(), QString());
    tespit->setCurrentText(S("Belgesiz"));
    aztest::find<QPushButton>(s, S("Sorgula"))->click();
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // After a search the criteria toggle is off, so it is turned back on to reach the owner field.
    EXPECT_FALSE(aztest::find<QToolButton>(s, S("SorgulamaAcKapa"))->isChecked());
    aztest::savePng(s->parentWidget(), S("sorgu_belgesiz"));
    aztest::find<QToolButton>(s, S("SorgulamaAcKapa"))->setChecked(true);
    auto *malik = aztest::find<QComboBox>(s, S("srcMALIK"));
    aztest::find<QPushButton>(s, S("Temizle"))->click();
    EXPECT_EQ(grid->model()->rowCount(), 14);
    // Trailing spaces stay in the field, and in the proposed name the two trailing spaces become a
    // single underscore.
    malik->setCurrentText(S("Mehmet Kaya  "));
    EXPECT_EQ(malik->currentText(), S("Mehmet Kaya  "));
    aztest::find<QPushButton>(s, S("Sorgula"))->click();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(s->proposedName(), S("Mehmet_Kaya_"));
    {
        aztest::MessageBoxAnswerer answers;
        aztest::find<QPushButton>(s, S("Temizle"))->click();
        // A block that is not an integer is rejected with one box naming the value.
        aztest::find<QLineEdit>(s, S("srcADA"))->setText(S("10x"));
        aztest::find<QPushButton>(s, S("Sorgula"))->click();
        EXPECT_EQ(answers.texts, QStringList{S("Ada numarası tam sayı olmalıdır: 10x")});
    }
    // "HissesiBos" filters at once, without "Sorgula", and unchecking it brings back all 14 rows.
    aztest::find<QCheckBox>(s, S("HissesiBos"))->setChecked(true);
    EXPECT_EQ(grid->model()->rowCount(), 1);
    aztest::find<QCheckBox>(s, S("HissesiBos"))->setChecked(false);
    EXPECT_EQ(grid->model()->rowCount(), 14);
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("sorgu"));
}

TEST_F(ListScreensFixture, StatisticsWindowAndCheckLists)
{
    w->action(S("Istatistik"))->trigger();
    // The statistics dialog is found as a child of the window. "2  % 40" gives the count and its
    // share: 2 of 5 is 40 %.
    QDialog *d = w->findChild<ui::StatisticsDialog *>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), S("Proje Bilgilendirme"));
    EXPECT_EQ(aztest::find<QLabel>(d, S("Deger1"))->text(), S("5"));
    EXPECT_EQ(aztest::find<QLabel>(d, S("Deger3"))->text(), S("2  % 40"));
    EXPECT_EQ(aztest::find<QLabel>(d, S("Senetsiz1"))->text(), S("1"));
    aztest::savePng(d, S("istatistik"));
    aztest::find<QPushButton>(d, S("Kapat"))->click();

    for (const char *action : {"AdaKontrol", "Kontrol"}) {
        aztest::MessageBoxAnswerer answers;  // no viewer here: its place is told
        w->action(S(action))->trigger();
    }
    // Both check actions write text files beside the project. The gap list names block 101's
    // missing parcels 3 and 4, each followed by ", ", with CRLF line ends.
    QFile gap(QFileInfo(path).dir().filePath(S("eksik_parsel_listesi.txt")));
    ASSERT_TRUE(gap.open(QIODevice::ReadOnly));
    EXPECT_TRUE(gap.readAll().startsWith("ADA daki Eksik Parseller Listesi\r\n\r\n--------------\r\n101\r\n3, 4, \r\n"));
    QFile control(QFileInfo(path).dir().filePath(S("Kontrol_listesi.txt")));
    ASSERT_TRUE(control.open(QIODevice::ReadOnly));
    // The check list is compared as raw bytes in the encoding it was written in.
    EXPECT_TRUE(control.readAll().startsWith("\xC7ift Girilmi\xFE Parseller:\r\n102/1\r\n"));

    aztest::MessageBoxAnswerer answers;
    // The length check shows one box per heading, and in this village neither heading lists any
    // entries.
    w->action(S("YKONTROL"))->trigger();
    EXPECT_EQ(answers.texts, (QStringList{S("Malik İsmi Uzun Olanlar:\n"), S("Beyanı Uzun Olanlar:\n")}));
}
