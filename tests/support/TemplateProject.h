#pragma once
// A new project built straight from the template's SQL, for tests.
#include "data/SqlResources.h"
#include "db/Db.h"

#include <QDir>

namespace aztest {

inline QString makeTemplateProject(const QString &dir, const QString &name = QStringLiteral("proje.tkdb"))
{
    const QString path = QDir(dir).filePath(name);
    az::db::Db db(path, az::db::Db::Mode::ReadWriteCreate);
    az::db::Transaction t(db);
    for (const char *f : {"template/schema.sql", "template/data.sql", "template/views.sql", "template/program_views.sql"})
        db.executeScript(az::data::sqlResource(QString::fromUtf8(f)));
    t.commit();
    return path;
}

} // namespace aztest
