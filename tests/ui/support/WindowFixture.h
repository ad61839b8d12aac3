#pragma once
// A main window over a small project: the template seeded with the test's SQL,
// opened in a data module of the window (with the record rules when asked), the
// test's screens registered, the window shown at 1280×820. Settings and data
// folders are the test's own.
#include "support/TemplateProject.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "rules/RecordRules.h"
#include "shell/MainWindow.h"
#include "widgets/ProgressPanel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace aztest {

struct WindowFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<az::ui::MainWindow> w;
    az::data::DataModule *dm = nullptr;

    void openWindow(const QString &seedSql, bool recordRules,
                    const std::function<void(az::ui::MainWindow &)> &registerScreens)
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        az::Settings::useGlobalPath(dir.filePath(QStringLiteral("Arazinota.ini")));
        const QString path = makeTemplateProject(dir.path());
        {
            az::db::Db db(path);
            az::db::Transaction t(db);
            db.executeScript(seedSql);
            t.commit();
        }
        w = std::make_unique<az::ui::MainWindow>();
        dm = new az::data::DataModule(w->prompter(), *w->progressPanel(), w.get());
        if (recordRules)
            dm->addInstaller(az::rules::installRecordRules);
        w->setDataModule(dm);
        dm->openProject(path);
        registerScreens(*w);
        w->resize(1280, 820);
        w->show();
    }
    void TearDown() override { az::Settings::useGlobalPath(QString()); }
};

} // namespace aztest
