// The register print screens and the title deed dialog, driven through their widgets.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "register/LargeRegisterBuilder.h"
#include "register/RegisterPrintScreens.h"
#include "register/RegisterScreen.h"
#include "shell/MainWindow.h"
#include "widgets/PreviewWindow.h"
#include "widgets/ProgressPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct RegisterPrintScreenFixture : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, CINSIYET) VALUES (500, 'Ali', 'Kaya', 'Veli', 'ERKEK');
                INSERT INTO PARSEL (ID, ADA, PARSEL, CILT, SAYFA, YUZOLCUM) VALUES
                  (10, 12, 5, 1, 1, 1500), (11, 12, 6, 1, 2, 820.5);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (10, 500, 3, 1), (10, 500, 3, 1), (11, 500, 1, 1);
            )"), false, [this](ui::MainWindow &window) {
                   kutuk::LargeRegisterBuilder(*dm).build();
                   ui::registerRegisterPrintScreens(window);
        });
    }

    template <class T> T *child() const
    {
        for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
            if (auto *s = qobject_cast<T *>(sub->widget()))
                return s;
        return nullptr;
    }
};

} // namespace

TEST_F(RegisterPrintScreenFixture, ButtonsShowTheFourReportsWithPageOfTotal)
{
    w->action(S("KutukBos"))->trigger();
    auto *screen = child<ui::RegisterPrintScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), S("Kütük Baskı Sürekli Form"));
    const int total = int(dm->db().scalar(S("SELECT COUNT(*) FROM KUTUK_B")).toLongLong());
    ASSERT_GT(total, 2);
    EXPECT_EQ(screen->preview()->pageCount(), total);
    screen->preview()->lastPage();
    EXPECT_EQ(screen->preview()->pageBox()->text(), S("%1/%2").arg(total).arg(total));
    EXPECT_EQ(screen->report()->pageSetup().sizeMm, QSizeF(356, 559));
    screen->bigPaper()->setChecked(true);
    aztest::find<QPushButton>(screen, S("BuyukSag"))->click();
    EXPECT_EQ(screen->report()->half(), kutuk::RegisterHalf::Right);
    EXPECT_EQ(screen->report()->pageSetup().sizeMm, QSizeF(381, 610));
    EXPECT_EQ(screen->preview()->pageBox()->text(), S("1/%1").arg(total));
    aztest::find<QPushButton>(screen, S("KucukSol"))->click();
    EXPECT_EQ(screen->report()->book(), kutuk::RegisterBook::Small);
    aztest::savePng(w.get(), S("register_print_preprinted"));
    aztest::find<QPushButton>(screen, S("Kapat"))->click();
    QApplication::processEvents();
    EXPECT_EQ(child<ui::RegisterPrintScreen>(), nullptr);
}

TEST_F(RegisterPrintScreenFixture, DeedDialogRefusesAFilterThatIsNoNumberAndPrintsTheChosenDeeds)
{
    ui::DeedDialog dialog(*dm, w.get());
    EXPECT_EQ(dialog.windowTitle(), S("Tapu Senedi Baskı Seçenekleri"));
    EXPECT_TRUE(dialog.option(kutuk::DeedOption::Ozer)->isChecked());
    dialog.show();
    aztest::savePng(&dialog, S("deed_dialog"));
    dialog.option(kutuk::DeedOption::Maliktek)->setChecked(true);
    aztest::find<QCheckBox>(&dialog, S("Suz"))->setChecked(true);
    aztest::find<QLineEdit>(&dialog, S("SrcAda"))->setText(S("12"));
    aztest::find<QLineEdit>(&dialog, S("SrcParsel"))->setText(S("beş"));
    {
        aztest::MessageBoxAnswerer answers;
        aztest::find<QPushButton>(&dialog, S("Tamam"))->click();
        EXPECT_EQ(answers.texts.size(), 1);
    }
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.result(), nullptr);
    aztest::find<QLineEdit>(&dialog, S("SrcParsel"))->setText(S("5"));
    aztest::find<QPushButton>(&dialog, S("Tamam"))->click();
    ASSERT_NE(dialog.result(), nullptr);
    EXPECT_EQ(dialog.result()->reportKey(), S("RPTAPUTEK"));
    EXPECT_EQ(dialog.result()->sheets().size(), 2) << "the two owners of 12/5 only";
    // "Tamam" with "Maliğe Sıralı" numbered the register pages.
    EXPECT_GT(dm->db().scalar(S("SELECT COUNT(*) FROM KUTUK_B WHERE KISI_ID IS NOT NULL")).toLongLong(), 0);
}
