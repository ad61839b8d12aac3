// The register imports driven from the main window: the file dialog (title
// and filter), the closing messages in order, the register print form opened
// on the new pages; a cancelled dialog and the "Dosya" menu change nothing.
#include "support/GuiTest.h"
#include "support/WindowFixture.h"
#include "TestPaths.h"

#include "imports/RegisterImportActions.h"
#include "register/RegisterPrintScreens.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Answers the file dialog (a file, or cancel when none is given) and every message box.
class Driver : public QObject {
public:
    explicit Driver(QString choose) : m_choose(std::move(choose))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    QString dialogTitle;
    QStringList dialogFilters;
    QStringList messages;

private:
    void poll()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *fd = qobject_cast<QFileDialog *>(top); fd && fd->isVisible() && !m_seen.contains(fd)) {
                m_seen << fd;
                dialogTitle = fd->windowTitle();
                dialogFilters = fd->nameFilters();
                if (m_choose.isEmpty()) {
                    QTimer::singleShot(0, fd, &QFileDialog::reject);
                } else {
                    if (auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        name->setText(m_choose);
                    else
                        fd->selectFile(m_choose);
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

struct ImportScreen : aztest::WindowFixture {
    void SetUp() override
    {
        qputenv("ARAZINOTA_CLI", QByteArrayLiteral(ARAZINOTA_CLI_PATH));
        openWindow(QString(), false, [](ui::MainWindow &m) {
            ui::registerRegisterPrintScreens(m);
            ui::registerRegisterImports(m);
        });
    }
    void TearDown() override
    {
        w.reset();
        qunsetenv("ARAZINOTA_CLI");
        aztest::WindowFixture::TearDown();
    }
    qint64 pages() { return dm->db().scalar(S("SELECT COUNT(*) FROM KUTUK_B")).toLongLong(); }
};

} // namespace

TEST_F(ImportScreen, TeskadFromTheMenuFillsTheRegisterAndOpensItsPrintForm)
{
    {
        // The "Dosya" menu itself starts nothing; a cancelled choice changes nothing.
        QMenu *file = w->menu(S("Dosya"));
        ASSERT_NE(file, nullptr);
        file->popup(w->mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        file->hide();
        Driver d{QString()};
        w->action(S("TeskadOku"))->trigger();
        EXPECT_EQ(d.dialogTitle, S("Netcad Verisini Kütüğe Aktar"));
        EXPECT_EQ(d.dialogFilters, QStringList{S("Tesis Veritabanı (*.mdb)")});
        EXPECT_TRUE(d.messages.isEmpty());
        EXPECT_EQ(pages(), 0);
    }
    {
        // Its own scope: a driver still watching would answer the next import's
        // message boxes too and take them from the next driver.
        Driver d(QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/teskad.mdb"));
        w->action(S("TeskadOku"))->trigger();
        EXPECT_EQ(d.messages, (QStringList{S("Aktarım Tamamlandı!!!"), S("Ha Düzenlendi!!!")}));
        EXPECT_EQ(pages(), 108);
        EXPECT_FALSE(w->progressPanel()->isVisible());
        QMdiSubWindow *active = w->mdiArea()->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->widget()->objectName(), S("TFrmKutuk"));
        aztest::savePng(w.get(), S("kutuk_aktar_teskad"));
    }

    // A second import is refused with the reason; the register stays as it is.
    Driver again(QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/arcgis.mdb"));
    w->action(S("ArcOku"))->trigger();
    EXPECT_EQ(again.dialogTitle, S("ArcGis Verisini Kütüğe Aktar"));
    ASSERT_EQ(again.messages.size(), 1);
    EXPECT_TRUE(again.messages[0].startsWith(S("Kütük boş değil"))) << again.messages[0].toStdString();
    EXPECT_EQ(pages(), 108);
}
