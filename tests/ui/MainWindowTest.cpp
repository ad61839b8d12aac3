#include "support/GuiTest.h"
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "shell/DocumentWindow.h"
#include "shell/MainWindow.h"
#include "shell/MenuTable.h"
#include "shell/ProjectActions.h"
#include "base/Clock.h"
#include "data/Project.h"
#include "shell/Theme.h"
#include "widgets/MessagePrompter.h"
#include "widgets/ProgressPanel.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace az;

namespace {

struct ShellFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<ui::MainWindow> w;
    data::DataModule *dm = nullptr;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        Settings::useGlobalPath(dir.filePath(QStringLiteral("Arazinota.ini")));
        w = std::make_unique<ui::MainWindow>();
        dm = new data::DataModule(w->prompter(), *w->progressPanel(), w.get());
        w->setDataModule(dm);
        dm->openProject(aztest::makeTemplateProject(dir.path()));
        w->show();
    }
    void TearDown() override { Settings::useGlobalPath(QString()); }
};

} // namespace

TEST_F(ShellFixture, MenuHasEveryEntryInOrderWithHiddenOnesPresent)
{
    const QStringList tops = {QStringLiteral("Dosya"), QStringLiteral("Kayıt İşlemleri"), QStringLiteral("Listeler"),
                              QStringLiteral("Raporlar"), QStringLiteral("Dokümanlar"), QStringLiteral("Yardım")};
    QStringList seenTops;
    for (QAction *a : w->menuBar()->actions())
        seenTops << a->text();
    EXPECT_EQ(seenTops, tops);

    // Walk the table and the real menus side by side.
    QHash<QString, int> pos;
    for (const ui::MenuEntry &e : ui::mainMenu()) {
        QMenu *m = w->menu(QString::fromUtf8(e.menu));
        ASSERT_NE(m, nullptr);
        const int i = pos[m->title()]++;
        ASSERT_LT(i, m->actions().size());
        QAction *a = m->actions().at(i);
        EXPECT_EQ(a->isSeparator(), e.kind == ui::MenuEntry::Separator);
        if (e.caption)
            EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->isVisible(), !e.hidden) << (e.caption ? e.caption : "separator");
    }
    EXPECT_EQ(w->menu(QStringLiteral("Dosya"))->actions().at(1)->text(), QStringLiteral("Proje Aç"));
    EXPECT_FALSE(w->action(QStringLiteral("Nevaoku"))->isVisible());
    EXPECT_EQ(w->action(QStringLiteral("UYGTAPU2"))->text(), QStringLiteral("Uygulanamayan Tapu Kayıtları "));
    EXPECT_TRUE(w->action(QStringLiteral("BlgUyar"))->isChecked());
    EXPECT_FALSE(w->action(QStringLiteral("ElYazi"))->isChecked());
    EXPECT_TRUE(w->action(QStringLiteral("BelgesizMalik"))->isChecked());
    EXPECT_EQ(w->action(QStringLiteral("Kaydet"))->shortcut(), QKeySequence(QStringLiteral("F2")));
    EXPECT_EQ(w->action(QStringLiteral("TutanakGor"))->shortcut(), QKeySequence(QStringLiteral("F8")));
    EXPECT_EQ(w->action(QStringLiteral("TutanakGir"))->shortcut(), QKeySequence(QStringLiteral("F11")));
    EXPECT_EQ(w->action(QStringLiteral("KisiGirRv"))->shortcut(), QKeySequence(QStringLiteral("F5")));
    // Screens that are not there yet are present but disabled.
    EXPECT_FALSE(w->action(QStringLiteral("HarcHesapla"))->isEnabled());
    // The check items are the program-wide flags.
    w->action(QStringLiteral("BlgUyar"))->trigger();
    EXPECT_FALSE(dm->state().blgUyar);
    aztest::savePng(w.get(), QStringLiteral("main_window"));
}

TEST_F(ShellFixture, SaveAndCancelWalkTheRecordSets)
{
    data::RecordSet *kisi = dm->set(QStringLiteral("Kisi"));
    const int before = kisi->count();
    w->action(QStringLiteral("Kaydet"))->trigger();  // nothing pending: nothing happens
    EXPECT_EQ(kisi->state(), data::State::Browse);
    kisi->insert();
    kisi->setValue(QStringLiteral("AD"), QStringLiteral("Fatma"));
    w->action(QStringLiteral("Kaydet"))->trigger();
    EXPECT_EQ(kisi->count(), before + 1);
    EXPECT_EQ(kisi->state(), data::State::Insert);
    w->action(QStringLiteral("Iptal"))->trigger();
    EXPECT_EQ(kisi->state(), data::State::Browse);
}

TEST_F(ShellFixture, MinutesViewNeedsParcels)
{
    auto *stale = new QWidget;
    stale->setObjectName(QStringLiteral("FrmTutanakDY"));
    w->addChild(stale);
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 1);
    aztest::MessageBoxAnswerer answers;
    w->action(QStringLiteral("TutanakGor"))->trigger();
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Parsel Kaydı Olmadan Tutanak Görüntüsüne Geçemezsiniz!!!")});
    QApplication::processEvents();
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty()) << "open minutes detail screens are closed first";
}

TEST_F(ShellFixture, ThemeChoiceIsRememberedAndAppliedAndMissingThemesFallBack)
{
    const QString outside = dir.filePath(QStringLiteral("Benim.qss"));
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QMainWindow { background: #123456; }");
    }
    RecordingPrompter pr;
    ASSERT_TRUE(ui::theme::choose(outside, pr)) << pr.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(QDir(ui::theme::userFolder()).filePath(QStringLiteral("Benim.qss"))));
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("#123456")));
    Settings again(Settings::global().path());
    EXPECT_EQ(again.value(QStringLiteral("Tema"), QStringLiteral("FileName")), QStringLiteral("Benim.qss"));

    Settings::global().setValue(QStringLiteral("Tema"), QStringLiteral("FileName"), QStringLiteral("Yok.qss"));
    ui::theme::applyRemembered(pr);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(pr.texts(RecordingPrompter::Kind::Warning).last().contains(QStringLiteral("Yok.qss")));
    // The default theme ships with the program.
    EXPECT_FALSE(ui::theme::locate(QStringLiteral("Ampix2.qss")).isEmpty());
    qApp->setStyleSheet(QString());
}

TEST_F(ShellFixture, DocumentsOpenInIndependentWindows)
{
    const auto before = QApplication::topLevelWidgets().size();
    w->action(QStringLiteral("YazimalarDoc"))->trigger();
    w->action(QStringLiteral("YazimalarDoc"))->trigger();
    QList<ui::DocumentWindow *> docs;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<ui::DocumentWindow *>(top))
            docs << d;
    ASSERT_EQ(docs.size(), 2);
    EXPECT_GE(QApplication::topLevelWidgets().size(), before + 2);
    EXPECT_EQ(docs[0]->windowTitle(), QStringLiteral("Dokümanlar"));
    EXPECT_FALSE(docs[0]->browser()->toPlainText().contains(QStringLiteral("Belge bulunamadı")));
    for (auto *d : docs)
        d->close();
}

TEST_F(ShellFixture, ProgressPanelHidesAfterARunThatThrows)
{
    ui::ProgressPanel *panel = w->progressPanel();
    try {
        ProgressScope scope(*panel, QStringLiteral("KÜTÜK SAYFALARI DÜZENLENİYOR"), 50000);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->label()->text(), QStringLiteral("KÜTÜK SAYFALARI DÜZENLENİYOR"));
        for (int i = 0; i < 20000; ++i)
            scope.step();
        EXPECT_EQ(panel->gauge()->value(), 20000);
        throw std::runtime_error("satır hatası");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(panel->isVisible());
}

TEST(MessagePrompter, QuestionsHaveTurkishButtons)
{
    ui::MessagePrompter prompter;
    {
        aztest::MessageBoxAnswerer yes({QStringLiteral("Evet")});
        EXPECT_TRUE(prompter.askYesNo(QStringLiteral("Silinsin mi?")));
        EXPECT_EQ(yes.texts, QStringList{QStringLiteral("Silinsin mi?")});
    }
    aztest::MessageBoxAnswerer no({QStringLiteral("Hayır")});
    EXPECT_FALSE(prompter.askYesNo(QStringLiteral("Silinsin mi?")));
}

TEST_F(ShellFixture, BackupFromTheMenuWritesTheDatedCopyAndAsksTheSecondTime)
{
    ui::registerProjectActions(*w);
    clock::setToday(QDate(2025, 11, 9));
    {
        aztest::MessageBoxAnswerer answers;
        w->action(QStringLiteral("Yedekle1Click"))->trigger();
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_TRUE(answers.texts[0].endsWith(QStringLiteral("  klasörüne yedek alma işlemi tamalandı.")))
            << answers.texts[0].toStdString();
        EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("YDK_2025119")));
    }
    const QString copy = QDir(project::backupRoot()).filePath(QStringLiteral("YDK_2025119/proje/proje.tkdb"));
    EXPECT_TRUE(QFile::exists(copy)) << copy.toStdString();
    {
        aztest::MessageBoxAnswerer answers({QStringLiteral("Hayır")});
        w->action(QStringLiteral("Yedekle1Click"))->trigger();
        EXPECT_EQ(answers.texts, (QStringList{QStringLiteral("Gün içersinde bir kez yedek alınmış üzerine yazılsın mı?"),
                                              QStringLiteral("Yedekleme işlemi iptal edildi!")}));
    }
    clock::setToday(QDate());
}
