#include "data/ProjectSession.h"

#include "data/DataModule.h"
#include "data/ProjectOpen.h"

namespace az::data {

void openProjectSession(DataModule &dm, const QString &path, bool repairPersonFields)
{
    // Every open starts with the owner rules' surname check switched on.
    dm.state().surnameCheck = true;
    dm.openProject(
        path, [](db::Db &db, Prompter &p, Progress &g) { upgradeProject(db, p, g); },
        [repairPersonFields](db::Db &db, Prompter &p, Progress &g) {
            cleanUpAfterOpen(db, p, g, AfterOpenOptions{repairPersonFields});
        });
}

} // namespace az::data
