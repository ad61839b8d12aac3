#include "shell/ProjectActions.h"

#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/Project.h"
#include "data/ProjectOpen.h"
#include "data/ProjectSession.h"
#include "base/Paths.h"
#include "demo/DemoVillage.h"
#include "shell/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace az::ui {

namespace {

const QString kFilter = QStringLiteral("Tesis Veritabanı (*.tkdb);;Eski Tesis Veritabanı (*.mdb)");

// Opens the project and shows the outcome; the current project stays open on failure.
bool openAndAnnounce(MainWindow &w, const QString &path, bool repair, const QString &message)
{
    if (!w.leaveProject())
        return false;
    try {
        data::openProjectSession(*w.dataModule(), path, repair);
    } catch (const data::ProjectOpenError &e) {
        w.prompter().warn(e.message());
        return false;
    } catch (const project::ProjectError &e) {
        w.prompter().warn(e.message());
        return false;
    }
    w.setWindowTitle(project::caption(path));
    w.prompter().info(message);
    return true;
}

QString startFolder(MainWindow &w)
{
    const QString current = w.dataModule()->projectPath();
    return current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
}

// The demo village, written once (300 parcels) and opened like any project.
void openDemoVillage(MainWindow &w)
{
    const QString path = demoProjectPath();
    if (!QFileInfo::exists(path)) {
        const QString part = path + QStringLiteral(".part");
        QFile::remove(part);
        demo::createDemoVillage(part, demo::DemoOptions{}, w.dataModule()->progress());
        if (!QFile::rename(part, path)) {
            QFile::remove(part);
            w.prompter().warn(QStringLiteral("Örnek köy projesi yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
            return;
        }
    }
    openAndAnnounce(w, path, false, project::kMsgOpened);
}

QString demoMarker() { return QDir(paths::dataDir()).filePath(QStringLiteral(".demo-shown")); }

} // namespace

bool openProjectFile(MainWindow &w, const QString &file)
{
    if (!w.settleAllPendingEdits())
        return false;
    QString path;
    try {
        path = project::prepareOpen(file, w.prompter(), w.dataModule()->progress());
    } catch (const data::ProjectOpenError &e) {
        w.prompter().warn(e.message());
        return false;
    } catch (const project::ProjectError &e) {
        w.prompter().warn(e.message());
        return false;
    }
    return !path.isEmpty() && openAndAnnounce(w, path, true, project::kMsgOpened);
}

QString demoProjectPath() { return QDir(paths::dataDir()).filePath(QStringLiteral("demo.tkdb")); }

void offerDemoOnFirstStart(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    if (QFileInfo::exists(demoMarker()) || !dm || !dm->isOpen() || dm->parsel().count() > 0)
        return;
    QFile marker(demoMarker());  // asked once, whatever the answer
    marker.open(QIODevice::WriteOnly);
    marker.close();
    if (w.prompter().askYesNo(QStringLiteral(
            "Program ilk kez açılıyor ve proje henüz boş.\n"
            "Programı tanımak için örnek bir köy projesi açılsın mı?\n"
            "(Örnek köy daha sonra da \"Dosya\" menüsündeki \"Örnek Köy Aç\" ile açılabilir.)")))
        w.run(QStringLiteral("OrnekKoyAc"));
}

void registerProjectActions(MainWindow &w)
{
    // Each asks about typed changes first, before any dialog (see MainWindow::leaveProject).
    w.setHandler(QStringLiteral("OrnekKoyAc"), [&w] {
        if (w.settleAllPendingEdits())
            openDemoVillage(w);
    });
    w.setHandler(QStringLiteral("YeniProje1Click"), [&w] {
        if (!w.settleAllPendingEdits())
            return;
        QFileDialog dlg(&w, QStringLiteral("Yeni Proje"), startFolder(w), QStringLiteral("Tesis Veritabanı (*.tkdb)"));
        dlg.setObjectName(QStringLiteral("NewPrj"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks itself
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().value(0).trimmed().isEmpty())
            return;
        const QString path = project::createProject(dlg.selectedFiles().first(), w.prompter());
        if (!path.isEmpty())
            openAndAnnounce(w, path, false, project::kMsgCreated);
    });
    w.setHandler(QStringLiteral("ProjeA2Click"), [&w] {
        if (!w.settleAllPendingEdits())
            return;
        QFileDialog dlg(&w, QStringLiteral("Proje Aç"), startFolder(w), kFilter);
        dlg.setObjectName(QStringLiteral("OpenPrj"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return;
        QString path;
        try {
            path = project::prepareOpen(dlg.selectedFiles().first(), w.prompter(), w.dataModule()->progress());
        } catch (const data::ProjectOpenError &e) {
            w.prompter().warn(e.message());
            return;
        }
        if (!path.isEmpty())
            openAndAnnounce(w, path, true, project::kMsgOpened);
    });
    w.setHandler(QStringLiteral("Yedekle1Click"), [&w] {
        if (!w.dataModule()->isOpen())
            return;
        w.dataModule()->postAll();
        if (project::backupProject(w.dataModule()->db(), w.prompter()).status == project::BackupOutcome::Status::Done)
            commands::markBackedUp(*w.dataModule());
    });
    w.setHandler(QStringLiteral("YedektenAl2Click"), [&w] {
        if (!w.settleAllPendingEdits())
            return;
        QDir().mkpath(project::backupRoot());
        QFileDialog open(&w, QStringLiteral("Yedekten Al"), project::backupRoot(), kFilter);
        open.setObjectName(QStringLiteral("OpenPrj"));
        open.setFileMode(QFileDialog::ExistingFile);
        if (open.exec() != QDialog::Accepted || open.selectedFiles().isEmpty())
            return;
        QFileDialog save(&w, QStringLiteral("Farklı Kaydet"), startFolder(w), QStringLiteral("Tesis Veritabanı (*.tkdb)"));
        save.setObjectName(QStringLiteral("NewPrj"));
        save.setAcceptMode(QFileDialog::AcceptSave);
        save.setOption(QFileDialog::DontConfirmOverwrite);
        if (save.exec() != QDialog::Accepted || save.selectedFiles().value(0).trimmed().isEmpty())
            return;
        const QString path = project::restoreBackup(open.selectedFiles().first(), save.selectedFiles().first(), w.prompter());
        if (!path.isEmpty())
            openAndAnnounce(w, path, false, project::kMsgRestored);
    });
}

} // namespace az::ui
