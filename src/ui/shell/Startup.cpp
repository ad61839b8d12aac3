#include "shell/Startup.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/Project.h"
#include "data/ProjectOpen.h"
#include "data/ProjectSession.h"
#include "rules/RecordRules.h"
#include "shell/AppSetup.h"
#include "shell/ProjectActions.h"
#include "entry/SabitScreen.h"
#include "fees/FeeScreens.h"
#include "lists/ListScreens.h"
#include "lists/ParselListScreen.h"
#include "imports/FolderImportScreens.h"
#include "imports/ImportScreens.h"
#include "merge/MergeScreen.h"
#include "bulk/BulkScreens.h"
#include "minutes/TutanakPage.h"
#include "register/RegisterPrintScreens.h"
#include "register/RegisterScreen.h"
#include "minutes/TutanakRep.h"
#include "posting/PostingScreens.h"
#include "reports/ReportScreens.h"
#include "shell/MainWindow.h"
#include "shell/StartPage.h"
#include "shell/Theme.h"
#include "transfer/EtakTransferActions.h"
#include "imports/RegisterImportActions.h"
#include "imports/KayaScreen.h"
#include "widgets/MessagePrompter.h"
#include "shell/UndoActions.h"
#include "widgets/ProgressPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace az::ui {

QList<LongLivedForm> &longLivedForms()
{
    static QList<LongLivedForm> forms;
    return forms;
}

QList<std::function<void(MainWindow &)>> &screenRegistrations()
{
    // Each subsystem's screens connect to the main window's actions here.
    static QList<std::function<void(MainWindow &)>> regs = {
        registerProjectActions,
        registerConstantsScreens,
        registerParcelList,
        registerMinutesEntry,
        registerRegisterScreens,
        registerMinutesReport,
        registerEtakTransfer,
        registerRegisterPrintScreens,
        registerPostingScreens,
        registerUndoActions,
        registerFeeScreens,
        registerMergeScreen,
        registerBulkScreens,
        registerListScreens,
        registerReportScreens,
        registerStartPage,
        registerImportScreens,
        registerRegisterImports,
        registerFolderImports,
        registerKayaScreen,
    };
    return regs;
}

QString defaultProjectPath() { return QDir(paths::dataDir()).filePath(QStringLiteral("tesis.tkdb")); }

namespace {

void plainMessage(const QString &text)
{
    if (MessagePrompter::nonInteractive()) {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text);
    box.exec();
}

void createFromTemplateIfMissing(const QString &path)
{
    if (!QFileInfo::exists(path))
        project::writeTemplateProject(path);
}

} // namespace

Program startProgram(const QString &project, bool offerDemo)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Arazinota"));
    app::setUp();
    Program p;
    try {
        p.window = std::make_unique<MainWindow>();
        if (const QString &w = Settings::global().warning(); !w.isEmpty())
            p.window->prompter().warn(w);
        theme::applyRemembered(p.window->prompter());
    } catch (...) {
        plainMessage(QStringLiteral("FORM1"));
        // Without a main window the program cannot go on; a bare window
        // without theme or project is better than none.
        p.window = std::make_unique<MainWindow>();
    }
    try {
        auto *dm = new data::DataModule(p.window->prompter(), *p.window->progressPanel(), p.window.get());
        dm->addInstaller(rules::installRecordRules);
        p.window->setDataModule(dm);
        p.dataModule = dm;
        const QString path = project.isEmpty() ? defaultProjectPath() : project;
        // What interrupted backups and new projects left behind goes first.
        project::removeInterruptedFiles(paths::dataDir());
        project::removeInterruptedFiles(project::backupRoot(), true);
        createFromTemplateIfMissing(path);
        data::openProjectSession(*dm, path);
    } catch (const std::exception &e) {
        plainMessage(QStringLiteral("FrmDm"));
        // Then why: a damaged or unreadable project says so and names its last backup.
        if (const auto *damaged = dynamic_cast<const project::ProjectError *>(&e))
            p.window->prompter().warn(damaged->message());
        else if (const auto *step = dynamic_cast<const data::ProjectOpenError *>(&e))
            p.window->prompter().warn(step->message());
        else if (const auto *engine = dynamic_cast<const db::DbError *>(&e))
            p.window->prompter().warn(engine->message());
    }
    for (const LongLivedForm &f : longLivedForms()) {
        try {
            f.create(*p.window);
        } catch (...) {
            plainMessage(f.failureMessage);
        }
    }
    for (const auto &reg : screenRegistrations())
        reg(*p.window);
    if (offerDemo && project.isEmpty()) {
        MainWindow *w = p.window.get();
        QTimer::singleShot(0, w, [w] { offerDemoOnFirstStart(*w); });
    }
    return p;
}

} // namespace az::ui
