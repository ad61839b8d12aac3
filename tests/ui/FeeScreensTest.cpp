// The fee, building, undocumented-control and registration screens driven
// through their widgets: messages, the database afterwards, and a picture of each.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "entry/SabitScreen.h"
#include "fees/FeeScreens.h"
#include "rules/RecordRules.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/ProgressPanel.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct FeeScreensFixture : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                UPDATE HARC SET BIL_TAPULU = 1, BIL_TAPULUSUZ = 2, BILM_TAPULU = 3, BILM_TAPULUSUZ = 4, MIN_HARC = 25;
                UPDATE KAD_SBT SET KAD_KESINL_TRH = '2024-03-01';
                UPDATE BIRIM_FIYAT SET DEGER = 50 WHERE ID = 1;
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
                  (500, 'Ali', 'Kaya', 'Veli', '1950'), (501, 'Ayşe', 'Ak', 'Can', '1960');
                INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, NITELIK, TESPIT, TAPULU, BELGESIZ_SULU, BELGESIZ_KURU,
                                    BELGESIZ_TOPLAM, BINA_DEGERI) VALUES
                  (10, 101, 1, 1000, 1, 1, 1, NULL, NULL, NULL, 5000),
                  (11, 101, 2, 1000, 2, 4, 0, 300, 600, 1350, NULL),
                  (12, 102, 1, 150000, 1, 4, 0, 0, 150000, 150000, NULL);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (10, 500, 1, 1), (11, 501, 1, 1),
                  (12, 500, 1, 1);
            )"), true, [](ui::MainWindow &window) {
                   ui::registerFeeScreens(window);
                   ui::registerConstantsScreens(window);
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
    QVariant col(qint64 id, const char *c)
    {
        return dm->db().scalar(S("SELECT %1 FROM PARSEL WHERE ID = ?").arg(S(c)), {id});
    }
    void click(QWidget *root, const char *name)
    {
        auto *b = aztest::find<QPushButton>(root, S(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
};

} // namespace

TEST_F(FeeScreensFixture, BulkFeeOverAllParcelsAndTheOtherTabs)
{
    w->action(S("HarcHesapla"))->trigger();
    auto *s = screen<ui::HarcScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), S("Toplu Harç Hesabı"));
    auto *quality = aztest::find<QComboBox>(s, S("NitelikSec"));
    auto *locality = aztest::find<QComboBox>(s, S("MevkiiSec"));
    EXPECT_TRUE(quality->isEnabled());
    EXPECT_FALSE(locality->isEnabled());
    EXPECT_TRUE(aztest::find<QRadioButton>(s, S("HazirBlnm"))->isChecked());
    aztest::find<QCheckBox>(s, S("TumNitelik"))->setChecked(true);
    EXPECT_FALSE(quality->isEnabled());
    aztest::find<QCheckBox>(s, S("Mevkii"))->setChecked(true);
    EXPECT_TRUE(locality->isEnabled());
    aztest::find<QCheckBox>(s, S("Mevkii"))->setChecked(false);
    aztest::savePng(s->parentWidget(), S("fees_harc"));

    aztest::find<QLineEdit>(s, S("BirimM"))->setText(S("10"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "BtnHesapla");
        ASSERT_EQ(answers.texts.size(), 2);
        EXPECT_TRUE(answers.texts[0].startsWith(S("Niteliği ")));
        EXPECT_EQ(answers.texts[1], S("Harc hesaplama işlemi tamamlandı."));
    }
    // 101/1: deeded, absent: 2 ‰ × (1000 × 10 + 5000) = 30.
    EXPECT_DOUBLE_EQ(col(10, "TUTAR").toDouble(), 30);
    EXPECT_DOUBLE_EQ(col(10, "HARCA_ESAS_DEGER").toDouble(), 15000);
    EXPECT_DOUBLE_EQ(col(12, "TUTAR").toDouble(), 6000);  // 4 ‰ × 1 500 000
    EXPECT_EQ(s->gauge()->value(), 3);
    EXPECT_TRUE(dm->state().blgUyar);

    // A unit value that is not a number stops before anything runs.
    aztest::find<QLineEdit>(s, S("BirimM"))->setText(S("on"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "BtnHesapla");
        EXPECT_EQ(answers.texts, QStringList{S("'on' geçerli bir sayı değil.")});
    }

    auto *tabs = aztest::find<QTabWidget>(s, S("HarcSekmeleri"));
    tabs->setCurrentIndex(1);
    aztest::savePng(s->parentWidget(), S("fees_harc_malik"));
    auto *owner = aztest::find<QComboBox>(s, S("MalikCmb"));
    owner->setCurrentIndex(owner->findData(qint64(501)));
    ASSERT_GE(owner->currentIndex(), 0);
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "BtnMalikMuaf");
        EXPECT_EQ(answers.texts,
                  (QStringList{S("Maliği Ayşe Ak olan Parseller Harçtan Muaf Bırakılacaktır."), S("İşlem Tamamlandı!!!")}));
    }
    EXPECT_EQ(col(11, "MUAF").toInt(), 1);

    tabs->setCurrentIndex(2);
    aztest::savePng(s->parentWidget(), S("fees_harc_sulukuru"));
    aztest::find<QLineEdit>(s, S("BirimMK"))->setText(S("2"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "BtnSuluKuruHesapla");
        EXPECT_EQ(answers.texts, QStringList{S("Harc hesaplama işlemi tamamlandı.")});
    }
    EXPECT_DOUBLE_EQ(col(10, "BIRIM_M2").toDouble(), 0);  // irrigated parcel: "Sulu" value, 0 here
    EXPECT_DOUBLE_EQ(col(10, "TUTAR").toDouble(), 25);    // 2 ‰ of 5000 = 10: raised to the minimum

    // The main menu's rounding and the constants' update.
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        w->action(S("HarlarTekHaneyeYuvarla1Click"))->trigger();
        EXPECT_EQ(answers.texts.last(), S("Yuvarlatma İşlemi Tamamlandı."));
    }
    // "Harç Miktarlarını Güncelle" on the constants screen's fee tab.
    w->run(S("SabitGir"));
    auto *sabit = w->findChild<ui::SabitScreen *>(S("FrmSabit"));
    ASSERT_NE(sabit, nullptr);
    auto *update = aztest::find<QPushButton>(sabit, S("HarcGuncelle"));
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isEnabled());
    {
        aztest::MessageBoxAnswerer answers;
        update->click();
        EXPECT_EQ(answers.texts, QStringList{S("En Düşük Harç Miktarları Güncellendi")});
    }
}

TEST_F(FeeScreensFixture, BuildingsAreValuedAndTheirSumTransferred)
{
    dm->parsel().locateRowId(10);
    data::RecordSet *bina = dm->set(S("BINA"));
    bina->insert();
    bina->setValue(S("BIRIM_F_ID"), 1);
    bina->setValue(S("BINA_M2"), 100.0);
    bina->setValue(S("BINA_YAS"), 20);
    bina->post();
    w->action(S("BINA"))->trigger();
    auto *s = screen<ui::BinaScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(aztest::find<QLabel>(s, S("AktifParsel"))->text().left(9), S("101 / 1  "));
    // A typed row that cannot be posted stays, with the error shown.
    bina->insert();
    bina->setValue(S("BINA_YAS"), S("yirmi"));
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "BtnBinaHesapla");
        EXPECT_EQ(answers.texts.size(), 1);
    }
    EXPECT_EQ(bina->state(), data::State::Insert);
    bina->setValue(S("BINA_YAS"), 76);
    bina->setValue(S("BIRIM_F_ID"), 1);
    bina->setValue(S("BINA_M2"), 10.0);
    click(s, "BtnBinaHesapla");
    EXPECT_EQ(bina->state(), data::State::Browse);
    EXPECT_EQ(s->buildingGrid()->footerText(4), S("4250"));  // 4000 + 500 × 50 %
    EXPECT_EQ(s->buildingGrid()->footerText(3), S("Toplam :"));
    aztest::savePng(s->parentWidget(), S("fees_bina"));
    click(s, "BtnToplamiAktar");
    EXPECT_DOUBLE_EQ(col(10, "BINA_DEGERI").toDouble(), 4250);
    QApplication::processEvents();
    EXPECT_EQ(screen<ui::BinaScreen>(), nullptr);
}

TEST_F(FeeScreensFixture, ControlListsExportAndCorrection)
{
    w->action(S("BelgesizMiktar"))->trigger();
    auto *s = screen<ui::BelgesizKontrolScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->grid()->view()->model()->rowCount(), 1);  // 101/2: 300 + 600 ≠ 1000
    aztest::savePng(s->parentWidget(), S("fees_belgesiz_farkli"));
    aztest::find<QRadioButton>(s, S("RbAsan"))->setChecked(true);
    ASSERT_EQ(s->grid()->view()->model()->rowCount(), 1);  // Ali Kaya: 150 000
    EXPECT_EQ(s->grid()->view()->model()->index(0, 0).data().toString(), S("Ali"));
    EXPECT_EQ(s->grid()->view()->columnWidth(0), 120);
    aztest::savePng(s->parentWidget(), S("fees_belgesiz_asan"));
    const QString written = s->exportTo(dir.filePath(S("asan")), S("html"));
    ASSERT_FALSE(written.isEmpty());
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("150.000,00"));

    aztest::find<QRadioButton>(s, S("RbFarkli"))->setChecked(true);
    {
        aztest::MessageBoxAnswerer answers({S("Hayır")});
        click(s, "BtnEsitle");
        EXPECT_EQ(answers.texts.last(), S("Güncelleme İptal Edildi!!!"));
    }
    EXPECT_DOUBLE_EQ(col(11, "BELGESIZ_KURU").toDouble(), 600);
    {
        aztest::MessageBoxAnswerer answers({S("Evet")});
        click(s, "BtnEsitle");
        EXPECT_EQ(answers.texts.last(), S("Belgesiz Miktarları Yüzölçüme eşitlendi!!!"));
    }
    EXPECT_DOUBLE_EQ(col(11, "BELGESIZ_KURU").toDouble(), 700);
    EXPECT_DOUBLE_EQ(col(11, "BELGESIZ_TOPLAM").toDouble(), 1450);
    QApplication::processEvents();
    EXPECT_EQ(screen<ui::BelgesizKontrolScreen>(), nullptr);
    dm->parsel().locateRowId(11);
    EXPECT_DOUBLE_EQ(dm->parsel().real(S("BELGESIZ_KURU")), 700);
}

TEST_F(FeeScreensFixture, ExclusionListAndNumbering)
{
    w->action(S("Tescil"))->trigger();
    auto *s = screen<ui::TescilScreen>();
    ASSERT_NE(s, nullptr);
    auto *perVolume = aztest::find<QSpinBox>(s, S("SayfaSay"));
    EXPECT_EQ(perVolume->value(), 100);
    perVolume->setValue(0);
    EXPECT_EQ(perVolume->value(), 1);  // the editor refuses less than one page a volume
    perVolume->setValue(100);

    dm->parsel().locateRowId(12);
    click(s, "bsSkinButton4");
    EXPECT_EQ(s->exclusionGrid()->view()->model()->rowCount(), 1);
    {
        aztest::MessageBoxAnswerer answers;
        click(s, "bsSkinButton4");
        EXPECT_EQ(answers.texts,
                  QStringList{S("Tescil Edilmeyecekler Listesine Bir Parseli Yanlız Bir Kez Ekleyebilirsiniz!!!")});
    }
    {
        aztest::MessageBoxAnswerer answers({S("Tamam"), S("Evet")});
        click(s, "bsSkinButton3");
        EXPECT_EQ(answers.texts, (QStringList{S("Lütfen Tüm Davalı Parselleri Girip Girmediğinizi Kontrol Ediniz!!!"),
                                              S("Önceden verilmiş olan Cilt/Sayfa numaraları silinecek!!. Onaylıyor musunuz?"),
                                              S("Tescil İşlemi Tamamlandı")}));
    }
    EXPECT_EQ(col(10, "SAYFA").toInt(), 1);
    EXPECT_EQ(col(11, "SAYFA").toInt(), 2);
    EXPECT_TRUE(col(12, "SAYFA").isNull());
    aztest::savePng(s->parentWidget(), S("fees_tescil"));

    s->exclusionGrid()->view()->selectRow(0);
    click(s, "bsSkinButton5");
    EXPECT_EQ(s->exclusionGrid()->view()->model()->rowCount(), 0);

    aztest::find<QLineEdit>(s, S("srcADA"))->setText(S("101"));
    aztest::find<QLineEdit>(s, S("srcPARSEL"))->setText(S("2"));
    click(s, "BtnBul");
    EXPECT_EQ(dm->parsel().rowId(), 11);

    click(s, "bsSkinButton6");
    EXPECT_TRUE(col(10, "CILT").isNull());
}
