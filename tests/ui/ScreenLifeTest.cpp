// Screens over the open project's record sets close with the project: after
// the project is closed no screen is left holding sets that are gone.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"

#include "bulk/BulkScreens.h"
#include "data/DataModule.h"
#include "fees/FeeScreens.h"
#include "register/RegisterPrintScreens.h"
#include "reports/ReportScreens.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct ScreenLife : aztest::WindowFixture {
    void SetUp() override
    {
        openWindow(S(R"(
                INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD) VALUES (5, 'Ali', 'Kaya', 'Veli');
                INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, NITELIK, TESPIT) VALUES (10, 101, 7, 1000, 1, 1);
                INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (10, 5, 1);
            )"), true, [](ui::MainWindow &window) {
                   ui::registerFeeScreens(window);
                   ui::registerBulkScreens(window);
                   ui::registerRegisterPrintScreens(window);
                   ui::registerReportScreens(window);
        });
    }
};

} // namespace

TEST_F(ScreenLife, EveryOpenScreenClosesWithTheProject)
{
    // Buildings and the control screen (fees), three bulk edits, the register
    // print screen and the handover text (reports): each opens an MDI screen.
    const QStringList actions = {S("BINA"), S("BelgesizMiktar"), S("MevkiNitelik"), S("opluBeyanGirii1Click"),
                                 S("Hakknda2Click"), S("apuKtByk2Click"), S("TeslimT")};
    {
        aztest::MessageBoxAnswerer answers;
        for (const QString &a : actions) {
            const int before = w->mdiArea()->subWindowList().size();
            QAction *act = w->action(a);
            ASSERT_NE(act, nullptr) << a.toStdString();
            act->trigger();
            QApplication::processEvents();
            EXPECT_EQ(w->mdiArea()->subWindowList().size(), before + 1) << a.toStdString() << " opened no screen";
        }
    }
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), actions.size());
    dm->closeProject();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    // The window goes on working: a project opens again and a screen opens on it.
    dm->openProject(dir.path() + S("/proje.tkdb"));
    w->action(S("BINA"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w->mdiArea()->subWindowList().size(), 1);
}
