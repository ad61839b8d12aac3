// "Proje Birleştir" from the "Dosya" menu: the two files chosen with the
// pickers' dialogs, "Birleştir", the question and the messages.
#include "support/GuiTest.h"
#include "support/MergeFixture.h"

#include "base/Settings.h"
#include "db/Db.h"
#include "merge/MergeScreen.h"
#include "merge/ProjectMerge.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct MergeScreenTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ui::MainWindow> w;
    aztest::MergePair pair;
    ui::MergeScreen *screen = nullptr;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath(S("data")).toUtf8());
        Settings::useGlobalPath(dir.filePath(S("Arazinota.ini")));
        QDir(dir.path()).mkdir(S("proje"));
        pair = aztest::makeMergePair(dir.filePath(S("proje")));
        w = std::make_unique<ui::MainWindow>();
        ui::registerMergeScreen(*w);
        w->resize(1000, 650);
        w->show();
        ASSERT_TRUE(w->action(S("ProjeBirletir1Click"))->isEnabled());
        w->action(S("ProjeBirletir1Click"))->trigger();
        // The screen opens as a child window of the main window.
        auto *sub = aztest::find<QMdiSubWindow>(w.get(), S("TFrmBirlestir"));
        ASSERT_NE(sub, nullptr);
        screen = dynamic_cast<ui::MergeScreen *>(sub->widget());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->windowTitle(), S("Proje Birleştir"));
    }
    void TearDown() override
    {
        w.reset();
        Settings::useGlobalPath(QString());
    }
    void pickBoth()
    {
        aztest::FileDialogAnswerer files({pair.first, pair.second});
        aztest::find<QPushButton>(screen, S("KaynakSec"))->click();
        aztest::find<QPushButton>(screen, S("HedefSec"))->click();
        EXPECT_EQ(QFileInfo(screen->first()).canonicalFilePath(), QFileInfo(pair.first).canonicalFilePath());
        EXPECT_EQ(QFileInfo(screen->second()).canonicalFilePath(), QFileInfo(pair.second).canonicalFilePath());
    }
    QString merged() const { return dir.filePath(S("proje/birles.tkdb")); }
};

} // namespace

TEST_F(MergeScreenTest, PickBothFilesAndMerge)
{
    pickBoth();
    aztest::savePng(w.get(), S("proje_birlestir"));
    aztest::MessageBoxAnswerer boxes({S("Evet")});
    int shown = 0;
    boxes.onShown = [&shown](QMessageBox *box) {
        aztest::savePng(box, S("proje_birlestir_ileti_%1").arg(++shown));
    };
    aztest::find<QPushButton>(screen, S("bsSkinButton1"))->click();
    EXPECT_EQ(boxes.texts, (QStringList{merge::confirmationText(), merge::kMsgPersonsOk, merge::kMsgDone}));
    ASSERT_EQ(screen->lastResult().status, merge::MergeResult::Status::Done);
    db::Db db(merged(), db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(S("SELECT COUNT(*) FROM PARSEL")).toInt(), 110);
    EXPECT_FALSE(w->progressPanel()->isVisible());
}

TEST_F(MergeScreenTest, NoAndMissingFilesWriteNothing)
{
    {
        aztest::MessageBoxAnswerer boxes;
        aztest::find<QPushButton>(screen, S("bsSkinButton1"))->click();
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].startsWith(merge::kMsgMismatch)) << boxes.texts[0].toStdString();
    }
    pickBoth();
    aztest::MessageBoxAnswerer boxes({S("Hayır")});
    aztest::find<QPushButton>(screen, S("bsSkinButton1"))->click();
    EXPECT_EQ(boxes.texts, (QStringList{merge::confirmationText(), merge::kMsgCancelled}));
    EXPECT_FALSE(QFileInfo::exists(merged()));
}
