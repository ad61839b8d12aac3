// The bulk-edit screens, the deed screen, the person merge and the
// information copy driven through their widgets: the messages, the database
// afterwards, the exports, and a picture of each.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "bulk/BulkScreens.h"
#include "data/DataModule.h"
#include "rules/RecordRules.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ProgressPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct BulkScreens : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
                  (5, 'Ali', 'Kaya', 'Veli', '1950'), (17, 'ALİ', 'KAYA', 'VELİ', '1950'), (30, 'Zeki', 'Ak', 'Can', '1960');
                INSERT INTO SOKAK_MEVKI (ID, ADI, MAH_KOY_ID) VALUES (9, 'Kayalık', 1);
                INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, NITELIK, TESPIT) VALUES
                  (10, 101, 7, 1000, 1, 4), (11, 101, 8, 19999, 1, 1), (12, 102, 1, 20000, 1, 1),
                  (13, 102, 2, 500, 2, 1), (14, 103, 1, 300, 1, 1);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (10, 17, 1);
                INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM) VALUES (10, '101 Ada  7 Parsel tespit edildi');
                INSERT INTO TAPU_GELEN (ID, ADA, PARSEL, KISI_ID, TARIH, SIRA, ZABIT_CILT, ZABIT_SAHIFE, KAYITMIKTARI, HISSE)
                  VALUES (1, 101, 8, 5, 'Mart 1950', '7', '4', '12', '3 dönüm', '1/2'),
                         (2, 101, 8, 30, 'Mart 1950', '7', '4', '12', '3 dönüm', '1/2'),
                         (3, 102, 1, 30, 'Nisan 1961', '9', '4', '13', '2 dönüm', 'Tam');
                INSERT INTO TAPU_HAKLAR (TAPU_ID, SERH) VALUES (1, 'Şerh: 1950 tarihli haciz');
            )"), true, [](ui::MainWindow &window) {
                   ui::registerBulkScreens(window);
        });
    }

    template <typename T>
    T *screen() const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<T *>(sub->widget()))
                return s;
        return nullptr;
    }
    QVariant q(const QString &sql) { return dm->db().scalar(sql); }
    void click(QWidget *root, const char *name)
    {
        auto *b = aztest::find<QPushButton>(root, S(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Lets closed windows go (they are deleted later).
    static void settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    void tick(QListWidget *list, const QStringList &blocks)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(blocks.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
};

} // namespace

TEST_F(BulkScreens, DryIrrigatedAndKindLocality)
{
    w->action(S("Hakknda2Click"))->trigger();
    auto *kuru = screen<ui::KuruSuluScreen>();
    ASSERT_NE(kuru, nullptr);
    EXPECT_EQ(kuru->windowTitle(), S("Ada Bazında Sulu/Kuru Belirle"));
    ASSERT_EQ(kuru->blocks()->count(), 3);
    tick(kuru->blocks(), {S("101")});
    aztest::savePng(kuru->parentWidget(), S("bulk_kuru_sulu"));
    {
        aztest::MessageBoxAnswerer answers;
        click(kuru, "SuluYap");
        EXPECT_EQ(answers.texts, QStringList{S("seçilen Adalardaki Tüm Parseller SULU Olarak İşaretlendi!!!")});
    }
    EXPECT_DOUBLE_EQ(q(S("SELECT BELGESIZ_TOPLAM FROM PARSEL WHERE ID = 10")).toDouble(), 2500);
    EXPECT_TRUE(q(S("SELECT BELGESIZ_TOPLAM FROM PARSEL WHERE ID = 12")).isNull());
    {
        aztest::MessageBoxAnswerer answers;
        click(kuru, "KuruYap");
        EXPECT_EQ(answers.texts, QStringList{S("seçilen Adalardaki Tüm Parseller KURU Olarak İşaretlendi!!!")});
    }
    EXPECT_DOUBLE_EQ(q(S("SELECT BELGESIZ_TOPLAM FROM PARSEL WHERE ID = 10")).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(q(S("SELECT BELGESIZ_TOPLAM FROM PARSEL WHERE ID = 11")).toDouble(), 19999 * 2.5);

    w->action(S("MevkiNitelik"))->trigger();
    auto *mn = screen<ui::MevkiNitelikScreen>();
    ASSERT_NE(mn, nullptr);
    EXPECT_EQ(mn->windowTitle(), S("Adalara Toplu Mevkii ve Nitelik Girişi"));
    auto *kind = aztest::find<QComboBox>(mn, S("NitelikSec"));
    auto *locality = aztest::find<QComboBox>(mn, S("MevkiiSec"));
    EXPECT_TRUE(aztest::find<QCheckBox>(mn, S("NitelikKutu"))->isChecked());
    EXPECT_FALSE(locality->isEnabled());
    {
        // No block ticked: said before any question.
        aztest::MessageBoxAnswerer answers({S("Evet")});
        kind->setCurrentIndex(kind->findData(qint64(3)));
        click(mn, "Guncelle");
        EXPECT_EQ(answers.texts, QStringList{S("Lütfen işlem yapılacak adaları işaretleyiniz!!!")});
    }
    tick(mn->blocks(), {S("101"), S("103")});
    aztest::find<QCheckBox>(mn, S("MevkiiKutu"))->setChecked(true);
    EXPECT_TRUE(locality->isEnabled());
    locality->setCurrentIndex(locality->findData(qint64(9)));
    aztest::savePng(mn->parentWidget(), S("bulk_mevki_nitelik"));
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(mn, "Guncelle");
        EXPECT_EQ(answers.texts, (QStringList{S("Seçilen Adalarda Nitelik/Mevkii Bilgileri Değiştirilecek. "
                                                "Onaylıyor musunuz!!!"),
                                              S("Güncelleme İşlemi Tamamladı.")}));
    }
    EXPECT_EQ(q(S("SELECT group_concat(ID || ':' || NITELIK || '/' || COALESCE(SOKAK_MEVKI, '-'), ' ') FROM "
                  "(SELECT * FROM PARSEL ORDER BY ID)"))
                  .toString(),
              S("10:3/9 11:3/9 12:1/- 13:2/- 14:3/9"));
}

TEST_F(BulkScreens, BulkDeclaration)
{
    w->action(S("opluBeyanGirii1Click"))->trigger();
    auto *s = screen<ui::TopluBeyanScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Toplu Beyan Girişi"));
    auto *area = aztest::find<QLineEdit>(s, S("MaksAlan"));
    EXPECT_EQ(area->text(), S("20000"));
    EXPECT_EQ(aztest::find<QPlainTextEdit>(s, S("BeyanMetni"))->toPlainText(),
              S("5403 Sayılı Yasanın 8.maddesine tabidir."));
    auto *kind = aztest::find<QComboBox>(s, S("NitelikSec"));
    kind->setCurrentIndex(kind->findData(qint64(1)));
    aztest::savePng(s->parentWidget(), S("bulk_toplu_beyan"));
    area->setText(S("abc"));
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "BeyanEkle");
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(S("abc")));
    }
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM HAKLAR")).toInt(), 0);
    area->setText(S("20000"));
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "BeyanEkle");
        ASSERT_EQ(answers.texts.size(), 2);
        EXPECT_TRUE(answers.texts[1].endsWith(S(" Beyanı Eklendi.")));
    }
    // 101/7, 101/8 and 103/1 are fields below 20000; 102/1 has exactly 20000.
    EXPECT_EQ(q(S("SELECT group_concat(PARSEL_ID) FROM (SELECT PARSEL_ID FROM HAKLAR ORDER BY PARSEL_ID)")).toString(),
              S("10,11,14"));
}

TEST_F(BulkScreens, DeedScreenFindsAppliesAndExports)
{
    // From the menu: every deed row, the search panel folded.
    w->action(S("UygTapu"))->trigger();
    auto *s = screen<ui::UygTapuScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Uygulanacak Tapu Kayıtları"));
    EXPECT_FALSE(s->searchUnfolded());
    EXPECT_EQ(s->deedGrid()->view()->model()->rowCount() - (dm->set(S("Tapu_Uyg"))->isEditing() ? 1 : 0), 3);
    aztest::savePng(s->parentWidget(), S("bulk_tapu_kayitlari"));

    // SYLK and HTML of the grid, through the save dialogs.
    for (const char *format : {"Excel", "HTML"}) {
        const QString path = dir.filePath(S("tapu_") + S(format));
        aztest::FileDialogAnswerer files({path});
        aztest::MessageBoxAnswerer answers;
        QAction *a = nullptr;
        for (QAction *x : s->findChildren<QAction *>())
            if (x->objectName() == S(format))
                a = x;
        ASSERT_NE(a, nullptr);
        a->trigger();
        QFile f(path + (S(format) == S("Excel") ? S(".slk") : S(".html")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(S("Kayıt Maliki"))) << format;
        EXPECT_TRUE(text.contains(S("3 dönüm"))) << format;
        EXPECT_TRUE(text.contains(S("Zeki Ak Can 1960"))) << format;  // the owner by name
    }

    // Unfolded, filtered by reference, applied to 101/8.
    aztest::find<QGroupBox>(s, S("KayitAraPanel"))->setChecked(true);
    aztest::find<QTabWidget>(s, S("TapuSekmeleri"))->setCurrentIndex(1);
    aztest::savePng(s->parentWidget(), S("bulk_tapu_kayitlari_serhler"));
    aztest::find<QTabWidget>(s, S("TapuSekmeleri"))->setCurrentIndex(0);
    aztest::find<QLineEdit>(s, S("AraCilt"))->setText(S("4"));
    aztest::find<QLineEdit>(s, S("AraSahife"))->setText(S("12"));
    aztest::find<QLineEdit>(s, S("AraSira"))->setText(S("7"));
    click(s, "BulKayit");
    EXPECT_EQ(dm->set(S("Tapu_Uyg"))->count(), 2);
    aztest::savePng(s->parentWidget(), S("bulk_tapu_kayitlari_ara"));
    ASSERT_TRUE(dm->parsel().locateRowId(11));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "Uygula");
        EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(S(" | ")).toStdString();
    }
    settle();
    EXPECT_EQ(screen<ui::UygTapuScreen>(), nullptr);  // closed after applying
    EXPECT_EQ(q(S("SELECT group_concat(ID) FROM TAPU_GELEN WHERE UYGULANDI <> 0")).toString(), S("1,2"));
    EXPECT_EQ(q(S("SELECT KISI_ID || '/' || ZABIT_CILT FROM TAPULU WHERE PARSEL_ID = 11")).toString(), S("5/4"));
    EXPECT_EQ(q(S("SELECT SERH FROM HAKLAR WHERE PARSEL_ID = 11")).toString(), S("Şerh: 1950 tarihli haciz"));
    // The filter went with the screen.
    EXPECT_EQ(dm->set(S("Tapu_Uyg"))->count(), 3);

    // Applied before: "Hayır" closes the screen and changes nothing.
    w->action(S("UygTapu"))->trigger();
    s = screen<ui::UygTapuScreen>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(dm->set(S("Tapu_Uyg"))->locateRowId(1));
    {
        aztest::MessageBoxAnswerer answers({S("Hayır")});
        aztest::find<QGroupBox>(s, S("KayitAraPanel"))->setChecked(true);
        click(s, "Uygula");
        EXPECT_EQ(answers.texts, QStringList{S("Bu kayıt daha önce uygulanmış tekrar uygulamak istiyor musunuz?")});
    }
    settle();
    EXPECT_EQ(screen<ui::UygTapuScreen>(), nullptr);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM TAPULU")).toInt(), 1);
}

TEST_F(BulkScreens, PersonMerge)
{
    w->action(S("KisiBirles"))->trigger();
    auto *s = screen<ui::SicilScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Kişi Bilgileri Birleştir"));
    data::RecordSet *kisi = dm->set(S("Kisi"));
    aztest::find<QLineEdit>(s, S("BulAdi"))->setText(S("ALİ"));
    click(s, "KisiBul");
    ASSERT_EQ(kisi->integer(S("KISI_ID")), 17);
    aztest::find<QToolButton>(s, S("SilinenAl"))->click();
    ASSERT_TRUE(kisi->locate({S("KISI_ID")}, {5}));
    aztest::find<QToolButton>(s, S("KalanAl"))->click();
    EXPECT_EQ(aztest::find<QLineEdit>(s, S("KalanID"))->text(), S("5"));
    EXPECT_EQ(aztest::find<QLineEdit>(s, S("SilinenID"))->text(), S("17"));
    EXPECT_EQ(aztest::find<QLineEdit>(s, S("SilinenAdi"))->text(), S("ALİ"));
    aztest::savePng(s->parentWidget(), S("bulk_kisi_birlestir"));
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "Birlestir");
        ASSERT_EQ(answers.texts.size(), 2);
        EXPECT_EQ(answers.texts[0], S("17 nolu kişi kaydının bulunduğu tüm girişler 5 nolu kişi kaydı ile "
                                      "değiştirilecek. Onaylıyor musunuz? "));
        EXPECT_TRUE(answers.texts[1].startsWith(S("Birleştirme işlemi tamamlandı!!!")));
    }
    EXPECT_EQ(q(S("SELECT KISI_ID FROM MALIK")).toInt(), 5);
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM KISI WHERE KISI_ID = 17")).toInt(), 0);
    // The same person twice is refused.
    aztest::find<QLineEdit>(s, S("SilinenID"))->setText(S("5"));
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "Birlestir");
        EXPECT_EQ(answers.texts, QStringList{S("Aynı kişi kaydı kendisiyle birleştirilemez!!!")});
    }
}

TEST_F(BulkScreens, InformationCopyToABlock)
{
    w->action(S("KOPYALA"))->trigger();
    auto *s = screen<ui::KopyalaScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Bilgi Kopyala"));
    aztest::find<QLineEdit>(s, S("KaynakAda"))->setText(S("101"));
    aztest::find<QLineEdit>(s, S("KaynakParsel"))->setText(S("7"));
    aztest::find<QLineEdit>(s, S("HedefAda"))->setText(S("102"));
    aztest::find<QLineEdit>(s, S("HedefParsel"))->setText(S("*"));
    aztest::find<QCheckBox>(s, S("Kutu_malik"))->setChecked(true);
    aztest::find<QCheckBox>(s, S("Kutu_edinim"))->setChecked(true);
    aztest::find<QCheckBox>(s, S("Kutu_nitelik"))->setChecked(true);
    aztest::savePng(s->parentWidget(), S("bulk_bilgi_kopyala"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "Kopyala");
        EXPECT_EQ(answers.texts, QStringList{S("Kopyalama işlemi tamalandı.")});
    }
    EXPECT_EQ(aztest::find<QStatusBar>(s, S("Durum"))->currentMessage(), S("Bilgi aktarılan parsel sayısı: 2"));
    EXPECT_EQ(q(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID IN (12, 13)")).toInt(), 2);
    EXPECT_EQ(q(S("SELECT EDINIM FROM PARSEL_TUTANAK WHERE PARSEL_ID = 13")).toString(),
              S("102 Ada  2 Parsel tespit edildi"));
    EXPECT_EQ(q(S("SELECT NITELIK FROM PARSEL WHERE ID = 13")).toInt(), 1);
    // An explicit target equal to the source is refused.
    aztest::find<QLineEdit>(s, S("HedefAda"))->setText(S("101"));
    aztest::find<QLineEdit>(s, S("HedefParsel"))->setText(S("7"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "Kopyala");
        EXPECT_EQ(answers.texts, QStringList{S("Bilgi alınacak ve bilgi aktarılacak parsel aynı olamaz!!!")});
    }
    click(s, "Kapat");
    settle();
    EXPECT_EQ(screen<ui::KopyalaScreen>(), nullptr);
}
