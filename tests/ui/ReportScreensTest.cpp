// The report screens driven through their widgets: the signature dialog in
// front of the gift list, the handover text and its print, the technical
// folder's ticked blocks, the margins screen's tabs and the list screens'
// print buttons; a picture of each.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"

#include "base/Settings.h"
#include "lists/ListScreens.h"
#include "reports/ReportScreens.h"
#include "widgets/PreviewWindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const char *kSeed = R"sql(
    UPDATE YERLESIM SET IL = 'Konya', ILCE = 'Ereğli', BELDE = 'Zengen', MAH_KOY = 'Acıdere';
    INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD) VALUES (501, 'Ali', 'Yılmaz', 'Veli'), (502, 'Ayşe', 'Çelik', 'Can'),
        (503, 'Tekin', 'Usta', 'Nuri');
    UPDATE KAD_SBT SET KAD_MUD = 'Ereğli', KAD_MUDURU = 502, KAD_UYESI = 501;
    INSERT INTO KAD_TEK (KISI_ID) VALUES (503);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60)
    INSERT INTO PARSEL (ID, ADA, PARSEL, PAFTA, YUZOLCUM, NITELIK, Ha, m, dm)
        SELECT i, CASE WHEN i <= 40 THEN 101 ELSE 105 END, i, 'G23', 100 + i, 1, '0', CAST(100 + i AS TEXT), '00' FROM n;
    INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) SELECT ID, 501, 1, 1 FROM PARSEL;
    INSERT INTO HIBE (PARSEL_ID, EDEN_KISI_ID, ALAN_KISI_ID, TARIH) SELECT ID, 502, 501, '2018-01-02' FROM PARSEL;
    INSERT INTO DAVA (PARSEL_ID, DOSYA_NO, KAD_ONCESI) VALUES (7, '2020/1', 'Asliye');
)sql";

struct ReportScreens : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(kSeed), false, [](ui::MainWindow &m) {
            ui::registerReportScreens(m);
            ui::registerListScreens(m);
        });
    }
    void TearDown() override
    {
        w->mdiArea()->closeAllSubWindows();
        w.reset();
        WindowFixture::TearDown();
    }
    ui::PreviewWindow *preview() const
    {
        ui::PreviewWindow *last = nullptr;
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *p = qobject_cast<ui::PreviewWindow *>(sub->widget()); p && p->objectName() == S("TFrmListeRep"))
                last = p;
        return last;
    }
    static int pagesWith(const ui::PreviewWindow *p, const QString &text)
    {
        int n = 0;
        for (int i = 0; i < p->pageCount(); ++i)
            n += p->pageAt(i)->plainText().contains(text) ? 1 : 0;
        return n;
    }
    // Answers the next signature dialog: ticks the choice and presses "Tamam" (or closes it).
    void answerSignature(bool everyPage, bool ok)
    {
        QTimer::singleShot(50, [everyPage, ok] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<ui::SignatureDialog *>(top); d && d->isVisible()) {
                    aztest::savePng(d, S("kontrol-imza"));
                    (everyPage ? d->everyPage() : d->lastPage())->setChecked(true);
                    if (ok)
                        d->findChild<QPushButton *>()->click();
                    else
                        d->reject();
                }
            }
        });
    }
};

TEST_F(ReportScreens, SignatureDialogDecidesWhereTheSignaturesGo)
{
    const QString sign = S("Tarafımızdan hazırlanmıştır......./......./20......");
    answerSignature(true, true);
    w->action(S("RPHIBE"))->trigger();
    ui::PreviewWindow *every = preview();
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->windowTitle(), S("Raporlar"));
    ASSERT_GT(every->pageCount(), 1);
    EXPECT_EQ(pagesWith(every, sign), every->pageCount());
    aztest::savePng(every->window(), S("raporlar-hibe"));
    EXPECT_TRUE(ui::signatureEveryPage());

    // Closed without "Tamam": the last choice stays.
    answerSignature(false, false);
    w->action(S("RPHIBE"))->trigger();
    EXPECT_EQ(pagesWith(preview(), sign), preview()->pageCount());

    answerSignature(false, true);
    w->action(S("RPHIBE"))->trigger();
    EXPECT_EQ(pagesWith(preview(), sign), 1);
    EXPECT_FALSE(ui::signatureEveryPage());
}

TEST_F(ReportScreens, HandoverTextIsFilledEditedAndPrinted)
{
    w->action(S("TeslimT"))->trigger();
    ui::HandoverTextScreen *screen = nullptr;
    for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
        if (auto *s = qobject_cast<ui::HandoverTextScreen *>(sub->widget()))
            screen = s;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), S("Teslim Raporu Altyazısı"));
    const QString text = screen->editor()->toPlainText();
    EXPECT_TRUE(text.contains(S("yazılı 59 adet kesinleşen"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("dava açılan 1 adet parselin")));
    EXPECT_TRUE(text.contains(S("Ali Yılmaz"))); // $Kaduye
    EXPECT_EQ(dm->db().scalar(S("SELECT COUNT(*) FROM TESLIM")).toInt(), 2);
    aztest::savePng(screen->window(), S("teslim-altyazi"));
    screen->editor()->append(S("8- Ek Klasör"));
    screen->findChild<QPushButton *>()->click();
    ui::PreviewWindow *p = preview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pagesWith(p, S("8- Ek Klasör")), 1);
    EXPECT_GE(pagesWith(p, S("DEVİR TESLİM LİSTESİ")), 1);
}

TEST_F(ReportScreens, FolderShowsTickedBlocksOneAfterTheOther)
{
    w->action(S("RPFEN"))->trigger();
    ui::FolderScreen *screen = nullptr;
    for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
        if (auto *s = qobject_cast<ui::FolderScreen *>(sub->widget()))
            screen = s;
    ASSERT_NE(screen, nullptr);
    QList<print::Document> shown;
    screen->showModal = [&](const print::Document &d) { shown << d; };
    ASSERT_EQ(screen->blocks().size(), 2);
    EXPECT_EQ(screen->blocks()[1]->text(), S("105"));
    auto button = [&](const char *text) {
        for (QPushButton *b : screen->findChildren<QPushButton *>())
            if (b->text() == S(text))
                return b;
        return static_cast<QPushButton *>(nullptr);
    };
    button("Seçilenleri Göster")->click();
    EXPECT_TRUE(shown.isEmpty()); // nothing ticked, nothing shown
    screen->blocks()[0]->setCheckState(Qt::Checked);
    screen->blocks()[1]->setCheckState(Qt::Checked);
    aztest::savePng(screen->window(), S("fen-klasoru"));
    button("Seçilenleri Göster")->click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].pageCount(), 2); // 40 parcels of block 101
    EXPECT_TRUE(shown[0].pages[0].plainText().contains(S("Sayfa No : 1")));
    EXPECT_TRUE(shown[1].pages[0].plainText().contains(S("Ada No : 105")));
    EXPECT_TRUE(shown[1].pages[0].plainText().contains(S("Sayfa No : 1")));
    shown.clear();
    button("Tümü")->click();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].pageCount(), 3);
}

TEST_F(ReportScreens, MarginsScreenSavesItsTabOnly)
{
    ui::MarginsScreen screen(w.get());
    screen.show();
    EXPECT_EQ(screen.windowTitle(), S("Rapor Kenar Ayarları "));
    ASSERT_EQ(screen.tabs()->count(), 5);
    EXPECT_EQ(qobject_cast<QLineEdit *>(screen.fields(0)[3])->text(), S("10")); // BALT1 default
    aztest::savePng(&screen, S("rapor-kenar-ayarlari"));
    auto fields = screen.fields(2);
    qobject_cast<QLineEdit *>(fields[0])->setText(S("30"));
    screen.tabs()->setCurrentIndex(2);
    for (QPushButton *b : screen.tabs()->widget(2)->findChildren<QPushButton *>())
        b->click();
    Settings::global().reload();
    EXPECT_EQ(Settings::global().value(S("STAPU"), S("SSOL")), S("30"));
    QFile f(Settings::global().path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString ini = QString::fromUtf8(f.readAll());
    EXPECT_FALSE(ini.contains(S("BSOL1")));
    f.close();

    // A margin off the paper: refused with a message, the file unchanged.
    aztest::MessageBoxAnswerer answerer;
    qobject_cast<QLineEdit *>(fields[1])->setText(S("190"));
    EXPECT_FALSE(screen.save(2).isEmpty());
    QApplication::processEvents();
    Settings::global().reload();
    EXPECT_EQ(Settings::global().value(S("STAPU"), S("SSAG")), S("25"));

    // "Harf Boyutları(2)" with "Ada" ticked.
    screen.fieldChoices()[2]->setChecked(true);
    screen.largeSize()->setValue(14);
    screen.smallSize()->setValue(10);
    EXPECT_EQ(screen.save(4), QString());
    Settings::global().reload();
    EXPECT_EQ(Settings::global().value(S("KUTUK"), S("BSADA")), S("14"));
    EXPECT_EQ(Settings::global().value(S("KUTUK"), S("KADA")), S("10"));
}

TEST_F(ReportScreens, OwnerListPrintButtonOpensTheOwnersReport)
{
    w->action(S("ListeMalik"))->trigger();
    QAction *print = nullptr;
    for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
        if (auto *a = sub->widget()->findChild<QAction *>(S("Yazdir")))
            print = a;
    ASSERT_NE(print, nullptr);
    print->trigger();
    ui::PreviewWindow *p = preview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pagesWith(p, S("Ali Yılmaz ADINA KAYITLI PARSEL LİSTESİ")), p->pageCount());
    EXPECT_EQ(pagesWith(p, S("Toplam: 60 Adet Parsel")), 1);
    EXPECT_EQ(dm->state().reportKey, S("REPMALIK"));
}

} // namespace
