// The list readers and the Excel/HTML export screen driven through their widgets,
// with a picture of each screen.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"

#include "base/Codec.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "db/Db.h"
#include "imports/ImportScreens.h"
#include "lists/ParselListScreen.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace az;

namespace {

// Decodes each literal explicitly as UTF-8, so the Turkish letters in captions, messages and SQL
// reach QString unchanged.
QString S(const char *s) { return QString::fromUtf8(s); }

// Before each test, seeds three persons, parcels 1 and 2 of block 101 (IDs 10 and 11), and two
// owners of parcel 10, then registers the import screens and the parcel list. The tests trigger
// menu actions by name, so every screen they open must be registered here.
struct ImportScreens : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD) VALUES (5, 'Deniz', 'Kaya', 'Veli'), (6, 'Çelik', 'Ak', 'Can'),
                  (7, 'Cem', 'Uç', 'Nuh');
                INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, PAFTA, BELGESIZ_SULU, BELGESIZ_KURU, BELGESIZ_TOPLAM) VALUES
                  (10, 101, 1, 1000, 'G1', 40, 80, 180), (11, 101, 2, 500, 'G1', 0, 0, 0);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (10, 5, 3, 1), (10, 6, 3, 1);
            )"), true, [](ui::MainWindow &window) {
                   ui::registerImportScreens(window);
                   ui::registerParcelList(window);
        });
    }
    // Returns the first MDI sub-window widget of type T, or nullptr. The tests use it both to
    // reach an opened screen and to prove that a screen has closed.
    template <typename T>
    T *screen() const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<T *>(sub->widget()))
                return s;
        return nullptr;
    }
    // Runs a single-value query on the open project so the tests can check what the screens wrote.
    QVariant q(const QString &sql) { return dm->db().scalar(sql); }
    // Writes the bytes into the temporary directory and returns the full path, which is then
    // handed to the file dialog answerer.
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(S(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Processing one round of events can post more events and deferred deletions, so three rounds
    // are run. This lets closed screens be deleted and queued boxes or repaints finish before an
    // assertion or a screenshot.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// The CKS list is a box-drawn table in IBM857 with CRLF line ends and decimal commas. A blank
// block cell carries the block above forward, so 101/1 and 101/2 match parcels 10 and 11, while
// 102/9 is a new parcel.
QByteArray cksWithDeedArea()
{
    return codec::encode(S("┌────┬──────┬───────┬──────────┬──────┐\r\n"
                           "│Ada │Parsel│Grafik │Tapu Alanı│Pafta │\r\n"
                           "├────┼──────┼───────┼──────────┼──────┤\r\n"
                           "│101 │  1   │1200,00│ 1100,00  │G1-Ç  │\r\n"
                           "│    │  2   │ 500,00│  450,00  │G1    │\r\n"
                           "│102 │  9   │  77,50│   70,00  │G2    │\r\n"
                           "└────┴──────┴───────┴──────────┴──────┘\r\n"),
                         codec::CodePage::IBM857);
}

} // namespace

TEST_F(ImportScreens, CksReadAsksForTheAreaColumnAndTheReconciliationAddsTheNewParcels)
{
    const QString file = write("liste.cks", cksWithDeedArea());
    // The matching options dialog: "Grafik Alan" chosen.
    QTimer options;
    // The options dialog is modal and blocks trigger(), so a 20 ms timer polls the top-level
    // widgets and answers whichever dialog is visible from inside its event loop.
    bool asked = false;
    QObject::connect(&options, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ui::MatchOptionsDialog *>(top); d && d->isVisible()) {
                asked = true;
                EXPECT_EQ(d->windowTitle(), S("Eşleştirme Özellikleri"));
                // Choosing the graphic area means the new parcel 102/9 later gets 77,50 rather
                // than the deed area of 70,00.
                aztest::find<QRadioButton>(d, S("GrafikAln"))->setChecked(true);
                aztest::savePng(d, S("eslestirme_ozellikleri"));
                aztest::find<QPushButton>(d, S("Tamam"))->click();
            }
    });
    options.start(20);
    {
        // The answerer lives only in this block, so it supplies the file for this one read.
        aztest::FileDialogAnswerer files({file});
        w->action(S("ParselOku1Click"))->trigger();
    }
    // The timer is stopped once the read returns, so it cannot answer dialogs in the later steps.
    options.stop();
    EXPECT_TRUE(asked);
    auto *s = screen<ui::ParcelReconcileScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Parsel Listesi"));
    // All three rows are read, but only two are matched, because 102/9 has no parcel in the
    // project.
    EXPECT_EQ(aztest::find<ui::DataGrid>(s, S("GridOkunan"))->model()->rowCount(), 3);
    EXPECT_EQ(aztest::find<ui::DataGrid>(s, S("GridEslesen"))->model()->rowCount(), 2);
    EXPECT_TRUE(aztest::find<QRadioButton>(s, S("CbERefresh"))->isChecked());
    // The screen is settled before the picture is taken so its layout and grids are painted.
    settle();
    aztest::savePng(s->parentWidget(), S("parsel_listesi"));

    // A second read while the screen is open is refused and keeps its rows.
    {
        // A second read is refused with one box while the screen is open. The three rows read
        // first are still held in PARSEL_GEO, as the count below shows.
        aztest::MessageBoxAnswerer answers;
        aztest::FileDialogAnswerer files({file});
        w->action(S("ParselOku1Click"))->trigger();
        settle();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(S("zaten açık")));
    }
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM PARSEL_GEO")).toInt(), 3);

    // With "CbECancel" chosen, "Tamam" saves, closes the screen and empties PARSEL_GEO.
    aztest::find<QRadioButton>(s, S("CbECancel"))->setChecked(true);
    {
        aztest::MessageBoxAnswerer answers;
        aztest::find<QPushButton>(s, S("Tamam"))->click();
        settle();
        EXPECT_TRUE(answers.texts.contains(S("Parsel Bilgileri Sisteme Kaydedildi."))) << answers.texts.join(S(" / ")).toStdString();
    }
    // The screen's closing finishes only after events are processed, so it is checked as gone
    // after this second settle.
    settle();
    EXPECT_EQ(screen<ui::ParcelReconcileScreen>(), nullptr);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM PARSEL_GEO")).toInt(), 0);
    // The graphic area went to the new parcel; the matched ones kept theirs and are dry land.
    EXPECT_DOUBLE_EQ(q(S("SELECT YUZOLCUM FROM PARSEL WHERE ADA = 102 AND PARSEL = 9")).toDouble(), 77.5);
    // Parcel 10 keeps its 1000 and does not take the 1200 read for 101/1.
    EXPECT_DOUBLE_EQ(q(S("SELECT YUZOLCUM FROM PARSEL WHERE ID = 10")).toDouble(), 1000);
    EXPECT_EQ(q(S("SELECT SUM(KURU) FROM PARSEL")).toInt(), 3);
}

TEST_F(ImportScreens, CancelledReconciliationChangesNothing)
{
    // The IMR list is plain text with block, parcel, area and pafta separated by spaces, one
    // parcel per line.
    const QString file = write("liste.imr", "101 1 1200 G1\n");
    {
        aztest::FileDialogAnswerer files({file});
        w->action(S("ParselOkuIMR1Click"))->trigger();
    }
    auto *s = screen<ui::ParcelReconcileScreen>();
    ASSERT_NE(s, nullptr);
    {
        aztest::MessageBoxAnswerer answers;
        // "Iptal" shows only the cancel message. The staged rows are dropped and parcel 10's area
        // stays 1000.
        aztest::find<QPushButton>(s, S("Iptal"))->click();
        settle();
        EXPECT_EQ(answers.texts, QStringList{S("Parsel Bilgileri Girişi İptal Edildi.")});
    }
    settle();
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM PARSEL_GEO")).toInt(), 0);
    EXPECT_DOUBLE_EQ(q(S("SELECT YUZOLCUM FROM PARSEL WHERE ID = 10")).toDouble(), 1000);

    // A malformed list: a clear message, no screen, nothing read.
    {
        aztest::MessageBoxAnswerer answers;
        aztest::FileDialogAnswerer files({write("bozuk.imr", "101 bir 1200 G1\n")});
        w->action(S("ParselOkuIMR1Click"))->trigger();
        settle();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(S("1. satır okunamadı")));
    }
    EXPECT_EQ(screen<ui::ParcelReconcileScreen>(), nullptr);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM PARSEL_GEO")).toInt(), 0);
}

TEST_F(ImportScreens, BuildingScreenComputesAndTransfers)
{
    // The building list has block, "parcel-building" numbers, area and pafta. The blank block
    // cells carry 101 down, so 1-1 and 1-2 belong to parcel 10, and 8-1 names parcel 8, which does
    // not exist.
    const QString file = write("bina.cks", codec::encode(S("┌─┐\r\n│Ada│Bina│Alan│Pafta│\r\n├─┤\r\n"
                                                           "│101│1-1│100│G1│\r\n│   │1-2│50│G1│\r\n│   │8-1│30│G1│\r\n└─┘\r\n"),
                                                         codec::CodePage::IBM857));
    {
        aztest::FileDialogAnswerer files({file});
        w->action(S("BinaOkuCKS1Click"))->trigger();
    }
    auto *s = screen<ui::BuildingReadScreen>();
    ASSERT_NE(s, nullptr);
    auto *grid = aztest::find<QTableWidget>(s, S("Sgrid"));
    ASSERT_EQ(grid->rowCount(), 3);
    // Column 6 of the third row shows "YOK" for the missing parcel 101/8.
    EXPECT_EQ(grid->item(2, 6)->text(), S("YOK"));
    // An age and a unit price are set before "DegerHesapla", so the age reaches column 7 and a
    // value is filled in column 10.
    aztest::find<QLineEdit>(s, S("Yas"))->setText(S("4"));
    aztest::find<QPushButton>(s, S("BinaYasi"))->click();
    aztest::find<ui::DataGrid>(s, S("GridBirimFiyat"))->view()->selectRow(0);
    aztest::find<QPushButton>(s, S("BirimFiyat"))->click();
    aztest::find<QPushButton>(s, S("DegerHesapla"))->click();
    EXPECT_EQ(grid->item(0, 7)->text(), S("4"));
    EXPECT_FALSE(grid->item(0, 10)->text().isEmpty());
    settle();
    // The sub-window is maximised so the picture shows every column.
    s->parentWidget()->showMaximized();
    aztest::savePng(s->parentWidget(), S("bina_oku"));
    {
        aztest::MessageBoxAnswerer answers;
        aztest::find<QPushButton>(s, S("ParselAktar"))->click();
        settle();
        EXPECT_EQ(answers.texts, QStringList{S("AKTARIM TAMAMLANDI.LÜTFEN HARÇ HESAPLARINI TEKRAR YAPINIZ!!!")});
    }
    // Only the two buildings of parcel 10 are written. The row for the missing parcel is left out,
    // and parcel 10 gets a building value.
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM BINA")).toInt(), 2);
    EXPECT_GT(q(S("SELECT BINA_DEGERI FROM PARSEL WHERE ID = 10")).toDouble(), 0);
}

TEST_F(ImportScreens, PersonsFromASheet)
{
    // The sheet is semicolon-separated with a TC;AD;SOYAD header row and one person.
    const QString file = write("kisiler.csv", "TC;AD;SOYAD\n55555555555;Zeynep;Ünal\n");
    {
        aztest::MessageBoxAnswerer answers;
        aztest::FileDialogAnswerer files({file});
        w->action(S("ExcelOku"))->trigger();
        settle();
        // The first box is the format warning and the last gives the count. At least these two are
        // required.
        ASSERT_GE(answers.texts.size(), 2);
        EXPECT_TRUE(answers.texts[0].startsWith(S("DİKKAT!!! Kişi bilgileri ")));
        EXPECT_TRUE(answers.texts[0].endsWith(S("kisi.xls örneğinde olduğu gibi girilmelidir")));
        EXPECT_EQ(answers.texts.last(), S("1 kişi eklendi."));
    }
    EXPECT_EQ(q(S("SELECT SOYAD FROM KISI WHERE TC_KIMLIK_NO = '55555555555'")).toString(), S("Ünal"));
}

TEST_F(ImportScreens, ExcelScreenShowsTheFourListsAndSavesWhatItShows)
{
    // The export screen opens on "Aski" with 23 columns and no rows in this project.
    w->action(S("ExpExcel"))->trigger();
    auto *s = screen<ui::ExcelExportScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Excel/HTML Çıktılar"));
    EXPECT_TRUE(aztest::find<QRadioButton>(s, S("Aski"))->isChecked());
    EXPECT_EQ(s->grid()->model()->columnCount(), 23);
    EXPECT_EQ(s->grid()->model()->rowCount(), 0);

    // "Belgesiz" lists the two owners of parcel 10, whose undocumented total is 180. Çelik comes
    // first.
    aztest::find<QRadioButton>(s, S("Belgesiz"))->click();
    ASSERT_EQ(s->grid()->model()->rowCount(), 2);
    EXPECT_EQ(s->grid()->model()->headerData(17, Qt::Horizontal).toString(), S("HISSEMIKTARI"));
    EXPECT_EQ(s->grid()->model()->data(s->grid()->model()->index(0, 0)).toString(), S("Çelik"));
    settle();
    aztest::savePng(s->parentWidget(), S("excel_html_ciktilar"));

    aztest::find<QRadioButton>(s, S("KisiListesi"))->click();
    QStringList names;  // the template's Treasury person is listed too
    for (int r = 0; r < s->grid()->model()->rowCount(); ++r)
        names << s->grid()->model()->data(s->grid()->model()->index(r, 1)).toString();
    ASSERT_TRUE(names.contains(S("Cem")));
    // Names follow Turkish order, so Ç falls between C and D: Cem, Çelik, Deniz. By plain code
    // point, Ç would sort after Z.
    EXPECT_EQ(names.mid(names.indexOf(S("Cem")), 3), (QStringList{S("Cem"), S("Çelik"), S("Deniz")}));

    // The extension is added once; an existing file is replaced only after asking.
    EXPECT_EQ(s->saveAs(dir.filePath(S("liste")), S("html")), dir.filePath(S("liste.html")));
    // The extension check ignores case, so "liste.HTML" is written as given and no ".html" is
    // appended.
    EXPECT_EQ(s->saveAs(dir.filePath(S("liste.HTML")), S("html")), dir.filePath(S("liste.HTML")));
    {
        // liste.html now exists, so saving "liste" again asks first. "Hayır" returns an empty path
        // after exactly that one question.
        aztest::MessageBoxAnswerer answers({S("Hayır")});
        EXPECT_EQ(s->saveAs(dir.filePath(S("liste")), S("html")), QString());
        EXPECT_EQ(answers.texts.size(), 1);
    }
    // A cancelled dialog writes nothing.
    {
        // An empty answer cancels the save dialog. No .xlsx is written and no doubled extension
        // appears.
        aztest::FileDialogAnswerer files({QString()});
        aztest::find<QAction>(s, S("Xlsx"))->trigger();
    }
    EXPECT_EQ(QDir(dir.path()).entryList({S("*.xlsx")}), QStringList{});
    EXPECT_FALSE(QFile::exists(dir.filePath(S("liste.html.html"))));
}
