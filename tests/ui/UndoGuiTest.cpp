#include "support/GuiTest.h"
#include "support/TemplateProject.h"

#include "data/DataModule.h"
#include "entry/SabitScreen.h"
#include "shell/MainWindow.h"
#include "shell/UndoActions.h"
#include "widgets/ProgressPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct UndoGui : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ui::MainWindow> w;
    data::DataModule *dm = nullptr;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath(S("data")).toUtf8());
        const QString path = aztest::makeTemplateProject(dir.path());
        {
            db::Db db(path);
            db.execute(S("UPDATE YERLESIM SET IL = 'Sinop', ILCE = 'Boyabat'"));
        }
        w = std::make_unique<ui::MainWindow>();
        dm = new data::DataModule(w->prompter(), *w->progressPanel(), w.get());
        w->setDataModule(dm);
        dm->openProject(path);
        ui::registerConstantsScreens(*w);
        ui::registerUndoActions(*w);
        w->resize(1200, 800);
        w->show();
    }
    QString stored(const char *column)
    {
        return dm->db().scalar(S("SELECT %1 FROM YERLESIM").arg(S(column))).toString();
    }
};

TEST_F(UndoGui, CtrlZAfterAPostBringsTheOldValueBackIntoTheBoundEditor)
{
    QAction *undo = w->action(S("GeriAl"));
    QAction *redo = w->action(S("Yinele"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(undo->text(), S("Geri Al"));
    EXPECT_FALSE(undo->isEnabled()) << "nothing to take back yet";
    auto *bar = aztest::find<QToolBar>(w.get(), S("KayitAracCubugu"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(undo) && bar->actions().contains(redo));
    EXPECT_TRUE(w->menu(S("Kayıt İşlemleri"))->actions().contains(undo));

    w->run(S("SabitGir"));
    auto *screen = w->findChild<ui::SabitScreen *>(S("FrmSabit"));
    ASSERT_NE(screen, nullptr);
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    auto *il = aztest::find<QLineEdit>(screen, S("IL"));
    ASSERT_NE(il, nullptr);
    EXPECT_EQ(il->text(), S("Sinop"));

    // While the field is being typed in, Ctrl+Z is the field's own.
    il->setFocus();
    il->selectAll();
    QTest::keyClicks(il, S("Kastamonu"));
    QTest::keyClick(il, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(il->text(), S("Kastamonu")) << "the typing was taken back in the field";
    EXPECT_EQ(stored("IL"), S("Sinop"));

    // Typed, taken into the record and posted.
    il->selectAll();
    QTest::keyClicks(il, S("Kastamonu"));
    QTest::keyClick(il, Qt::Key_Return);
    {
        aztest::MessageBoxAnswerer answers;
        aztest::find<QPushButton>(screen, S("YerlesimKaydet"))->click();
    }
    ASSERT_EQ(stored("IL"), S("Kastamonu"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), S("Geri Al: Kayıt: Yerleşim Bilgileri"));
    EXPECT_EQ(aztest::find<QLabel>(w.get(), S("YedekDurumu"))->text(), S("Son yedekten sonra değişiklik var"));
    aztest::savePng(w.get(), S("undo_main_window"));

    // Ctrl+Z with the caret still in the field takes the post back.
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    il->setFocus();
    QTest::keyClick(il, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored("IL"), S("Sinop"));
    EXPECT_EQ(il->text(), S("Sinop")) << "the open screen shows the row as it was";
    EXPECT_EQ(aztest::find<QLineEdit>(screen, S("ILCE"))->text(), S("Boyabat"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), S("Yinele: Kayıt: Yerleşim Bilgileri"));
    EXPECT_TRUE(aztest::find<QLabel>(w.get(), S("YedekDurumu"))->text().isEmpty());

    QTest::keyClick(il, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stored("IL"), S("Kastamonu"));
    EXPECT_EQ(il->text(), S("Kastamonu"));
    screen->close();
}

} // namespace
