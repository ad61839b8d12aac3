// The hidden folder readers from the main window: "Nevaoku" (folder dialog,
// the screen's "Aktar" and "Kütüğe Aktar" one after the other, warnings and
// messages in order) and "ASKI OKU" (the posting table in the grid, its rows
// into ASK, the register's area texts); a cancelled dialog opens nothing.
#include "support/GuiTest.h"
#include "support/NevaFolder.h"
#include "support/WindowFixture.h"
#include "TestPaths.h"

#include "imports/FolderImportScreens.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Answers the folder dialog (a folder, or cancel when none is given) and every message box.
class Driver : public QObject {
public:
    explicit Driver(QString choose) : m_choose(std::move(choose))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QString dialogTitle;
    QStringList messages;

private:
    void poll()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *fd = qobject_cast<QFileDialog *>(top); fd && fd->isVisible() && !m_seen.contains(fd)) {
                m_seen << fd;
                dialogTitle = fd->windowTitle();
                if (m_choose.isEmpty()) {
                    QTimer::singleShot(0, fd, &QFileDialog::reject);
                } else {
                    fd->setDirectory(m_choose);
                    if (auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        name->setText(m_choose);
                    QTimer::singleShot(0, fd, [fd] { static_cast<QDialog *>(fd)->accept(); });
                }
            }
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible() || m_seen.contains(box))
                continue;
            m_seen << box;
            messages << box->text();
            QTimer::singleShot(0, box, [box] {
                if (!box->buttons().isEmpty())
                    box->buttons().first()->click();
                else
                    box->accept();
            });
        }
    }
    QString m_choose;
    QTimer m_timer;
    QList<QPointer<QWidget>> m_seen;
};

struct FolderScreens : aztest::WindowFixture {
    void SetUp() override
    {
        qputenv("ARAZINOTA_CLI", QByteArrayLiteral(ARAZINOTA_CLI_PATH));
        openWindow(QString(), false, [](ui::MainWindow &m) { ui::registerFolderImports(m); });
    }
    void TearDown() override
    {
        w.reset();
        qunsetenv("ARAZINOTA_CLI");
        aztest::WindowFixture::TearDown();
    }
    qint64 count(const char *sql) { return dm->db().scalar(S(sql)).toLongLong(); }
    QWidget *active()
    {
        QMdiSubWindow *sub = w->mdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

} // namespace

TEST_F(FolderScreens, NevaBothButtonsOneAfterTheOther)
{
    {
        Driver cancel{QString()};
        w->action(S("Nevaoku"))->trigger();
        EXPECT_EQ(cancel.dialogTitle, S("Kayasoft Veri Klasörü Seç"));
        EXPECT_EQ(active(), nullptr);
    }
    aztest::NevaFolder folder(dir.filePath(S("neva")));
    ASSERT_TRUE(folder.write());
    {
        Driver d(folder.path);
        w->action(S("Nevaoku"))->trigger();
        QApplication::processEvents();
    }
    QWidget *screen = active();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->objectName(), S("TFrmNevaOku"));
    EXPECT_EQ(static_cast<ui::NevaScreen *>(screen)->folder(), folder.path);
    aztest::savePng(w.get(), S("nevaoku"));
    {
        Driver d{QString()};
        screen->findChild<QPushButton *>(S("bsSkinButton1"))->click();
        ASSERT_EQ(d.messages.size(), 4) << d.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(d.messages[0].contains(S("Yabancı Bilirkişi")));
        EXPECT_EQ(d.messages.last(), S("Aktarım Tamamlandı"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARSEL"), 4);
    EXPECT_FALSE(w->progressPanel()->isVisible());
    {
        Driver d{QString()};
        screen->findChild<QPushButton *>(S("bsSkinButton2"))->click();
        ASSERT_GE(d.messages.size(), 2);
        EXPECT_EQ(d.messages.mid(d.messages.size() - 2), (QStringList{S("Rehin var"), S("Aktarım Tamamlandı!!!")}));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID <> 99999"), 3);
    {
        // "Aktar" again: the project has parcels now; refused with the reason.
        Driver d{QString()};
        screen->findChild<QPushButton *>(S("bsSkinButton1"))->click();
        ASSERT_EQ(d.messages.size(), 1);
        EXPECT_TRUE(d.messages[0].startsWith(S("NEVA verisi yalnızca"))) << d.messages[0].toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PARSEL"), 4);
}

TEST_F(FolderScreens, AskiOkuShowsTheTableAndAppendsIt)
{
    const QString folder = dir.filePath(S("kaya"));
    QDir().mkpath(folder);
    ASSERT_TRUE(aztest::writeParadox(QDir(folder).filePath(S("ASK.DB")),
                                     {{"ADA", pxfLong, 4}, {"PARSEL", pxfLong, 4}, {"AD", pxfAlpha, 20}, {"SOYAD", pxfAlpha, 20},
                                      {"YUZOLCUM", pxfNumber, 8}},
                                     {{101, 1, S("Ayşe"), S("Öztürk"), 1234.5}, {101, 2, S("Şükrü"), S("Çelik"), 20000.0}}, 857,
                                     codec::CodePage::IBM857));
    dm->db().execute(S("INSERT INTO KUTUK_B (ID, PARSEL_ID, YUZOLCUM) VALUES (1, 1, 20000)"));
    {
        Driver d(folder);
        w->action(S("ASKIOKU1Click"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(d.dialogTitle, S("Kayasoft Veri Klasörü Seç"));
        EXPECT_TRUE(d.messages.isEmpty()) << d.messages.join(QLatin1Char('\n')).toStdString();
    }
    QWidget *screen = active();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->objectName(), S("TFrmASKIOKU"));
    auto *grid = screen->findChild<QTableView *>(S("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), S("SOYAD"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), S("Şükrü"));
    aztest::savePng(w.get(), S("aski_oku"));

    auto *append = screen->findChild<QPushButton *>(S("BtnCalisma"));
    ASSERT_EQ(append->text(), S("Çalışma Dosyası Seç"));
    {
        Driver d{QString()};
        append->click();
        EXPECT_EQ(d.messages, QStringList{S("2 kayıt projenin ASK tablosuna eklendi.")});
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ASK"), 2);
    EXPECT_FALSE(append->isEnabled());
    {
        Driver d{QString()};
        screen->findChild<QPushButton *>(S("BtnAktar"))->click();
        EXPECT_EQ(d.messages.size(), 1);
    }
    EXPECT_EQ(dm->db().scalar(S("SELECT Ha || '|' || m || '|' || dm FROM KUTUK_B")).toString(), S("-2-|0000|00"));
}
