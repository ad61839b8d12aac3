#pragma once
// The lists' village (support/ListsVillage.h) in a new project, for the core tests.
#include "db/Db.h"
#include "support/ListsVillage.h"
#include "support/TemplateProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace aztest {

struct ListsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path;
    az::db::Db db;

    void SetUp() override
    {
        path = makeTemplateProject(dir.path());
        db.open(path);
        fillListsVillage(db);
    }

    // The rows of a query as texts, cells joined by "|".
    QStringList rows(const QString &sql, const QVariantList &params = {})
    {
        QStringList out;
        az::db::Statement st = db.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        while (st.step()) {
            QStringList cells;
            for (int c = 0; c < st.columnCount(); ++c)
                cells << st.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace aztest
