// The ArcGIS mark through the menu (an ArcGIS import, then "Küçük Kütük
// Hazırla") and the KayaSoft screen driven through its widgets: the folder dialog (title,
// a cancelled choice, a folder of the wrong kind), the works grid, "Köy" /
// "Mahalle", "Beyanları Birleştir", the import with its messages and the
// question before the register is replaced, "Ha,m2 Düzenle" on its own.
#include "support/GuiTest.h"
#include "support/KayaFolder.h"
#include "support/WindowFixture.h"
#include "TestPaths.h"

#include "imports/KayaScreen.h"
#include "imports/RegisterImportActions.h"
#include "register/RegisterPrintScreens.h"
#include "register/RegisterScreen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct KayaScreenTest : aztest::WindowFixture {
    QString folder;

    void SetUp() override
    {
        qputenv("ARAZINOTA_CLI", QByteArrayLiteral(ARAZINOTA_CLI_PATH));
        openWindow(QString(), false, [](ui::MainWindow &m) {
            ui::registerKayaScreen(m);
            ui::registerRegisterImports(m);
            ui::registerRegisterPrintScreens(m);
            ui::registerRegisterScreens(m);
        });
        folder = dir.filePath(S("KayaVeri"));
        ASSERT_TRUE(aztest::writeKayaFolder(folder));
    }
    void TearDown() override
    {
        w.reset();
        qunsetenv("ARAZINOTA_CLI");
        aztest::WindowFixture::TearDown();
    }
    QVariant q(const QString &sql) { return dm->db().scalar(sql); }
    QWidget *screen() const
    {
        const QMdiSubWindow *sub = w->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    // Chooses a folder in the dialog (empty: cancels) and answers every box.
    QStringList openFolder(const QString &path, QString *title = nullptr)
    {
        aztest::FileDialogAnswerer fd({path});
        fd.onShown = [title](QFileDialog *d) {
            if (title)
                *title = d->windowTitle();
        };
        aztest::MessageBoxAnswerer boxes;
        w->action(S("KayaSoft"))->trigger();
        return boxes.texts;
    }
    QStringList click(const char *button, QStringList answers = {})
    {
        aztest::MessageBoxAnswerer boxes(std::move(answers));
        aztest::find<QPushButton>(screen(), S(button))->click();
        return boxes.texts;
    }
};

} // namespace

TEST_F(KayaScreenTest, ChoosesAWorkAndReplacesTheRegister)
{
    // A cancelled choice opens nothing; a folder of another kind is named and opens nothing.
    QString title;
    EXPECT_TRUE(openFolder(QString(), &title).isEmpty());
    EXPECT_EQ(title, S("Kayasoft Veri Klasörü Seç"));
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    const QString other = dir.filePath(S("Baska"));
    QDir().mkpath(other);
    QFile::copy(QDir(folder).filePath(S("is_adi.DB")), QDir(other).filePath(S("is_adi.DB")));
    const QStringList refused = openFolder(other);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(S("KayaSoft")) && refused[0].contains(S("Parsel"))) << refused[0].toStdString();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());

    // The works of the folder, every field of is_adi, the first one current.
    EXPECT_TRUE(openFolder(folder).isEmpty());
    QWidget *s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("KayaSoft Verisini Kütüğe Yaz"));
    EXPECT_TRUE(w->mdiArea()->activeSubWindow()->isMaximized());
    auto *grid = aztest::find<QTableView>(s, S("bsSkinDBGrid1"));
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel *m = grid->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), S("Mahalle_koy"));
    EXPECT_EQ(m->index(0, 0).data().toString(), S("1"));
    EXPECT_EQ(m->index(1, 1).data().toString(), S("Yukarıköy"));
    EXPECT_EQ(m->index(0, 2).data().toString(), S("12/05/2010"));
    auto *koy = aztest::find<QRadioButton>(s, S("Koy"));
    auto *mah = aztest::find<QRadioButton>(s, S("Mah"));
    auto *join = aztest::find<QCheckBox>(s, S("BeyanBir"));
    ASSERT_TRUE(koy && mah && join);
    EXPECT_TRUE(koy->isChecked());
    EXPECT_EQ(mah->text(), S("Mahalle"));
    EXPECT_EQ(join->text(), S("Beyanları Birleştir"));
    EXPECT_EQ(aztest::find<QPushButton>(s, S("bsSkinButton3"))->text(), S("Çalışma Dosyası Seç"));
    EXPECT_EQ(aztest::find<QPushButton>(s, S("bsSkinButton2"))->text(), S("Ha,m2 Düzenle"));
    EXPECT_EQ(aztest::find<QLabel>(s, S("SycLbl"))->text(), S("Bilgiler Düzenleniyor"));
    EXPECT_EQ(aztest::find<QLabel>(s, S("bsSkinLabel1"))->text(), S("Çalışma Dosyaları"));

    // The first work as a village, its declarations joined: the register was empty, no question.
    join->click();
    EXPECT_EQ(click("bsSkinButton3"), (QStringList{S("Ha,m Düzenlendi!!!"), S("Aktarım Tamamlandı!!!")}));
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID IN (101, 103, 103001, 88888)")).toInt(), 4);
    EXPECT_EQ(q(S("SELECT KOY || '|' || COALESCE(MAH, '') || '|' || Ha || '|' || m FROM KUTUK_B WHERE PARSEL_ID = 101")).toString(),
              S("Kocadere||-2-|0045"));
    EXPECT_EQ(q(S("SELECT BEYANLAR || '|' || SERH || '|' || HAKLAR FROM KUTUK_HAKLAR WHERE PARSEL_ID = 101")).toString(),
              S("Birinci beyan|Beşinci şerh|Altıncı hak"));
    auto *gauge = aztest::find<QProgressBar>(s, S("Sayac"));
    EXPECT_EQ(gauge->maximum(), 3);  // one step per parcel of the work with a volume
    EXPECT_EQ(gauge->value(), 3);
    EXPECT_FALSE(w->progressPanel()->isVisible());
    EXPECT_EQ(screen(), s);  // the screen stays open
    aztest::savePng(w.get(), S("kayasoft_ekrani"));

    // The second work as a quarter: the filled register is replaced after "Evet".
    grid->setCurrentIndex(m->index(1, 0));
    mah->click();
    join->click();
    EXPECT_EQ(click("bsSkinButton3", {S("Evet")}),
              (QStringList{S("Kütükteki bütün sayfalar silinip yerine seçilen iş yazılacak. Devam edilsin mi?"),
                           S("Ha,m Düzenlendi!!!"), S("Aktarım Tamamlandı!!!")}));
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID IN (101, 103, 88888)")).toInt(), 0);
    EXPECT_EQ(q(S("SELECT COALESCE(KOY, '') || '|' || MAH FROM KUTUK_B WHERE PARSEL_ID = 104")).toString(), S("|Yukarıköy"));
    EXPECT_EQ(gauge->maximum(), 1);
    EXPECT_EQ(gauge->value(), 1);

    // "Hayır" leaves the register as it is; the first work again, its slots apart, after "Evet".
    grid->setCurrentIndex(m->index(0, 0));
    koy->click();
    const QStringList no = click("bsSkinButton3", {S("Hayır")});
    ASSERT_EQ(no.size(), 2);
    EXPECT_EQ(no[1], S("Aktarım iptal edildi; kütük değiştirilmedi."));
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID = 104")).toInt(), 1);
    click("bsSkinButton3", {S("Evet")});
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID = 104")).toInt(), 0);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KUTUK_HAKLAR WHERE PARSEL_ID = 101")).toInt(), 3);

    // "Ha,m2 Düzenle" on its own forms the texts typed since.
    dm->db().execute(S("UPDATE KUTUK_B SET Ha = '3', m = '7' WHERE PARSEL_ID = 101"));
    EXPECT_EQ(click("bsSkinButton2"), QStringList{S("Ha,m Düzenlendi!!!")});
    EXPECT_EQ(q(S("SELECT Ha || '|' || m FROM KUTUK_B WHERE PARSEL_ID = 101")).toString(), S("-3-|0007"));
}

TEST_F(KayaScreenTest, ArcGisImportThenTheSmallRegisterLinksEachPageToItself)
{
    {
        // A cancelled ArcGIS choice leaves no mark.
        aztest::FileDialogAnswerer fd({QString()});
        w->action(S("ArcOku"))->trigger();
    }
    EXPECT_FALSE(dm->state().arcGisImported);
    {
        aztest::FileDialogAnswerer fd({QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/arcgis.mdb")});
        aztest::MessageBoxAnswerer boxes;
        w->action(S("ArcOku"))->trigger();
        EXPECT_EQ(boxes.texts.last(), S("Aktarım Tamamlandı!!!"));
    }
    EXPECT_TRUE(dm->state().arcGisImported);
    aztest::MessageBoxAnswerer boxes;
    w->action(S("KKKTKHAZIRLA1Click"))->trigger();
    EXPECT_EQ(boxes.texts, (QStringList{S("Arcgis için Küçük Kütük Hazırlandı"), S("Küçük Kütük Tablosu Hazırlandı")}));
    EXPECT_GT(q(S("SELECT COUNT(*) FROM K_KUTUK")).toInt(), 0);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM K_KUTUK WHERE K_PARSEL_ID IS NOT PARSEL_ID OR PARSEL_ID = 66666")).toInt(), 0);
}
