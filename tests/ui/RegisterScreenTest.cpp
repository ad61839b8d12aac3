// The register items of the main window and the register screen: question,
// messages, the pages and owner lines the clerk looks at, and the screen
// going away with its project.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "register/RegisterScreen.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ProgressPanel.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct RegisterScreenFixture : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                UPDATE YERLESIM SET MAH_KOY = 'Kocadere';
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, CINSIYET) VALUES (500, 'Ali', 'Kaya', 'Veli', 'ERKEK');
                INSERT INTO PARSEL (ID, ADA, PARSEL, CILT, SAYFA, YUZOLCUM) VALUES
                  (10, 101, 1, 1, 1, 1500), (11, 101, 2, 1, 2, 820.5), (12, 102, 1, 2, 1, 300);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (10, 500, 3, 1), (10, 500, 3, 1), (12, 500, 1, 1);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY)
                  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31)
                  SELECT 11, 500, 1, 1 FROM n;
            )"), false, [](ui::MainWindow &window) {
                   ui::registerRegisterScreens(window);
        });
    }

    ui::RegisterScreen *screen() const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<ui::RegisterScreen *>(sub->widget()))
                return s;
        return nullptr;
    }
    int rows(ui::DataGrid *g) const { return g->view()->model()->rowCount(); }
};

} // namespace

TEST_F(RegisterScreenFixture, BuildingBothRegistersAndLookingAtThePages)
{
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        w->action(S("KUTUKB1Click"))->trigger();
        EXPECT_EQ(answers.texts, (QStringList{S("KUTUK_B Tablosu Tekrar Oluşturulsun mu?"), S("Büyük Kütük Tablosu Hazırlandı")}));
    }
    ui::RegisterScreen *s = screen();
    ASSERT_NE(s, nullptr) << "the built register is shown";
    EXPECT_EQ(s->tabs()->currentIndex(), 0);
    ui::DataGrid *pages = s->pageGrid(kutuk::PageTable::Large);
    ui::DataGrid *lines = s->lineGrid(kutuk::PageTable::Large);
    EXPECT_EQ(rows(pages), 104);
    EXPECT_EQ(aztest::find<QLabel>(s, S("BuyukKutukOzet"))->text(),
              S("Büyük kütük: 104 satır (sayfalar, cilt ayraçları ve boş sayfalar)"));
    // The second page (parcel 11) shows its first 30 owner lines; the separator is named and shaded.
    pages->view()->selectRow(1);
    QApplication::processEvents();
    EXPECT_EQ(rows(lines), 30);
    EXPECT_EQ(lines->view()->model()->index(0, 0).data().toString(), S("Ali Kaya : Veli oğlu")) << "the template's own kinship word";
    EXPECT_EQ(pages->view()->model()->index(3, 1).data().toString(), S("Cilt ayracı"));
    EXPECT_TRUE(pages->view()->model()->index(3, 1).data(Qt::BackgroundRole).value<QColor>().isValid());
    EXPECT_FALSE(pages->view()->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>().isValid());
    aztest::savePng(w.get(), S("register_large"));

    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("KKKTKHAZIRLA1Click"))->trigger();
        EXPECT_EQ(answers.texts, QStringList{S("Küçük Kütük Tablosu Hazırlandı")});
    }
    ASSERT_EQ(screen(), s) << "the open screen is reused";
    EXPECT_EQ(s->tabs()->currentIndex(), 1);
    EXPECT_EQ(rows(s->pageGrid(kutuk::PageTable::Small)), 8);
    s->pageGrid(kutuk::PageTable::Small)->view()->selectRow(2);
    QApplication::processEvents();
    EXPECT_EQ(rows(s->lineGrid(kutuk::PageTable::Small)), 10);
    aztest::savePng(w.get(), S("register_small"));

    // The hidden single steps and their messages.
    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("BoSayfaEkle1Click"))->trigger();
        w->action(S("MabatlarDzenle1Click"))->trigger();
        w->action(S("MalikDzenle1Click"))->trigger();
        EXPECT_EQ(answers.texts, (QStringList{S("Boş Sayfalar Eklendi"), S("Hak ID leri düzenlendi")}));
    }
    EXPECT_FALSE(w->action(S("BoSayfaEkle1Click"))->isVisible());
    EXPECT_TRUE(w->action(S("KutukSayfalari"))->isVisible());
}

TEST_F(RegisterScreenFixture, DecliningChangesNothingAndTheScreenClosesWithTheProject)
{
    {
        aztest::MessageBoxAnswerer answers({S("Hayır")});
        w->action(S("KUTUKB1Click"))->trigger();
        EXPECT_EQ(answers.texts, (QStringList{S("KUTUK_B Tablosu Tekrar Oluşturulsun mu?"), S("işlem iptal edildi")}));
    }
    EXPECT_EQ(screen(), nullptr);
    w->action(S("KutukSayfalari"))->trigger();
    ui::RegisterScreen *s = screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(aztest::find<QLabel>(s, S("BuyukKutukOzet"))->text(), S("Büyük kütük henüz hazırlanmamış."));
    aztest::savePng(s, S("register_empty"));
    dm->closeProject();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
}
