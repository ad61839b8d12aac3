// The posting screens: the menu entries build the table and open the output
// screen, "Raporu Göster" previews the chosen notice with the addresses
// rewritten, the edit screen finds a parcel with "Bul" and sorts by a title,
// the forest list is printed from its own table.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "posting/PostingReport.h"
#include "posting/PostingScreens.h"
#include "shell/MainWindow.h"
#include "widgets/DataGrid.h"
#include "widgets/PreviewWindow.h"
#include "widgets/ProgressPanel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct PostingScreens : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                UPDATE YERLESIM SET IL = 'Kırşehir', ILCE = 'Çiçekdağı', MAH_KOY = 'Şıhlar';
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, ADRES, TC_KIMLIK_NO) VALUES
                    (500, 'Ali', 'Kaya', 'Veli', 'Şıhlar Köyü', '12345678901'),
                    (501, 'Şükrü', 'Öz', 'Ömer', 'Ankara', '22222222222');
                INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, Ha, m, dm, NITELIK, ORMAN_TUTANAGI) VALUES
                    (10, 101, 1, 1500, '0', '1500', '00', 1, 0), (11, 101, 2, 820.5, '0', '0820', '50', 1, 0),
                    (12, 102, 1, 30000, '3', '0000', '00', 1, 1), (13, 102, 2, 10, '0', '0010', '00', 1, 0);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
                    (10, 500, 3, 1), (10, 501, 3, 1), (11, 501, 3, 1), (11, 500, 3, 1), (12, 501, 1, 1);
            )"), false, [](ui::MainWindow &window) {
                   ui::registerPostingScreens(window);
        });
    }

    template <class T>
    T *child() const
    {
        T *found = nullptr;
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<T *>(sub->widget()))
                found = s;
        return found;
    }
    QVariant q(const char *sql) { return dm->db().scalar(S(sql)); }
};

TEST_F(PostingScreens, BuildThenPreviewTheInformationNoticeWithIdentityNumbers)
{
    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("RPASKI"))->trigger();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].contains(S("Maliki girilmemiş 1 parsel askıya çıkmadı."))) << answers.texts[0].toStdString();
    }
    EXPECT_EQ(q("SELECT COUNT(*) FROM ASKI").toInt(), 5);
    auto *out = child<ui::PostingOutputScreen>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->windowTitle(), S("Askı / Bilgilendirme Çıktısı"));
    EXPECT_TRUE(aztest::find<QRadioButton>(out, S("Aski"))->isChecked());
    EXPECT_TRUE(aztest::find<QRadioButton>(out, S("PCizgi"))->isChecked());
    EXPECT_FALSE(aztest::find<QCheckBox>(out, S("TcKimlik"))->isChecked());
    aztest::savePng(out, S("posting_output"));

    aztest::find<QRadioButton>(out, S("AskiBil"))->setChecked(true);
    aztest::find<QCheckBox>(out, S("TcKimlik"))->setChecked(true);
    aztest::find<QPushButton>(out, S("bsSkinButton1"))->click();
    auto *preview = child<ui::PreviewWindow>();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->pageCount(), 1);
    // The preview shows, prints and saves the report itself, page by page.
    EXPECT_NE(dynamic_cast<const posting::NoticeReport *>(preview->source()), nullptr);
    const print::Page *page = preview->pageAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findText(S("BİLGİLENDİRME İLANIDIR")), nullptr);
    EXPECT_NE(page->findText(S("Şükrü Öz : Ömer")), nullptr);
    EXPECT_NE(page->findText(S("Şıhlar Köyü - 12345678901")), nullptr);
    aztest::savePng(w.get(), S("posting_preview"));

    // Unticked at the next output, the plain address comes back.
    aztest::find<QCheckBox>(out, S("TcKimlik"))->setChecked(false);
    aztest::find<QPushButton>(out, S("bsSkinButton1"))->click();
    EXPECT_EQ(q("SELECT COUNT(*) FROM ASKI WHERE ADRES LIKE '% - %'").toInt(), 0);
}

TEST_F(PostingScreens, NoKeepsHandCorrectionsAndTheEditorFindsAParcel)
{
    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("RPASKI"))->trigger();
    }
    dm->db().execute(S("UPDATE ASKI SET BABAAD = 'Elle' WHERE KISI_ID = 501"));
    {
        aztest::MessageBoxAnswerer answers({S("Hayır")});
        w->action(S("RPASKI"))->trigger();
        EXPECT_EQ(answers.texts, QStringList{S("Askı Tablosu Tekrar Oluşturulsun mu?")});
    }
    EXPECT_EQ(q("SELECT COUNT(*) FROM ASKI WHERE BABAAD = 'Elle'").toInt(), 3);

    auto *out = child<ui::PostingOutputScreen>();
    ASSERT_NE(out, nullptr);
    aztest::find<QPushButton>(out, S("bsSkinButton2"))->click();
    auto *edit = child<ui::PostingEditScreen>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), S("Askı Tablosunu Düzenle"));
    data::RecordSet *aski = dm->set(S("ASKI"));
    ASSERT_EQ(aski->count(), 5);
    EXPECT_EQ(edit->grid()->view()->model()->headerData(12, Qt::Horizontal).toString(), S("Serh/Hak/Beyan"));

    auto *ada = aztest::find<QSpinBox>(edit, S("SrcADA"));
    auto *parsel = aztest::find<QSpinBox>(edit, S("SrcParsel"));
    ada->setValue(101);
    parsel->setValue(2);
    aztest::find<QPushButton>(edit, S("Bul"))->click();
    EXPECT_EQ(aski->recNo(), 2) << "the first owner row of 101/2";
    EXPECT_EQ(aski->integer(S("PARSEL")), 2);
    EXPECT_EQ(ada->value(), 0);
    EXPECT_EQ(parsel->value(), 0);
    ada->setValue(555);
    parsel->setValue(1);
    aztest::find<QPushButton>(edit, S("Bul"))->click();
    EXPECT_EQ(aski->recNo(), 2) << "no match leaves the current row";

    // A title click orders the posting object by that column.
    emit edit->grid()->view()->horizontalHeader()->sectionClicked(1);
    QApplication::processEvents();
    aski->first();
    EXPECT_EQ(aski->text(S("SOYAD")), S("Kaya"));
    aski->last();
    EXPECT_EQ(aski->text(S("SOYAD")), S("Öz"));
    aztest::savePng(w.get(), S("posting_edit"));
}

TEST_F(PostingScreens, ForestListIsPrintedFromItsOwnTable)
{
    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("RPASKI"))->trigger();
    }
    {
        aztest::MessageBoxAnswerer answers;
        w->action(S("OrmanAsks1Click"))->trigger();
    }
    EXPECT_EQ(q("SELECT COUNT(*) FROM ASKI_ORMAN").toInt(), 1);
    EXPECT_EQ(q("SELECT COUNT(*) FROM ASKI").toInt(), 5);
    auto *out = child<ui::PostingOutputScreen>();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->options().table, S("ASKI_ORMAN"));
    aztest::find<QPushButton>(out, S("bsSkinButton1"))->click();
    auto *preview = child<ui::PreviewWindow>();
    ASSERT_NE(preview, nullptr);
    const print::Page *page = preview->pageAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->findText(S("Şükrü Öz")), nullptr);
    EXPECT_EQ(page->findText(S("Ali Kaya")), nullptr);
}

} // namespace
