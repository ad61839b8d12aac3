#include "commands/Command.h"

#include "data/DataModule.h"
#include "db/Db.h"

namespace az::commands {

void run(data::DataModule &dm, const QString &name, const std::function<void()> &work)
{
    Q_UNUSED(name);
    db::Db &db = dm.db();
    const bool outermost = !db.inTransaction();
    {
        db::Transaction t(db);
        work();
        t.commit();
    }
    if (outermost)
        dm.refreshAfterBulkChange();
}

} // namespace az::commands
