// The generated village against the program's own machinery: the project-open
// sequence and the record rules find nothing to add or repair, because the
// generator writes what they would have written.
#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/DataModule.h"
#include "data/ProjectOpen.h"
#include "db/Db.h"
#include "demo/DemoVillage.h"
#include "rules/RecordRules.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TableHash.h"

using namespace az;

namespace {

QByteArray tableRows(db::Db &db) { return aztest::tableRowsHash(db); }

QString village(const QTemporaryDir &dir, int parcels)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("koy.tkdb"));
    demo::DemoOptions o;
    o.parcels = parcels;
    o.seed = 11;
    NullProgress progress;
    demo::createDemoVillage(path, o, progress);
    return path;
}

} // namespace

TEST(DemoVillageAgainstTheProgram, OpenSequenceFindsNothingToRepair)
{
    QTemporaryDir dir;
    const QString path = village(dir, 150);
    db::Db db(path);
    const QByteArray before = tableRows(db);
    RecordingPrompter prompter;
    NullProgress progress;
    data::runOpenSequence(db, prompter, progress);
    // Area texts are already what the open writes, every undocumented-holding
    // row has its person, groups are numbered: no row changes, nothing is said.
    EXPECT_EQ(tableRows(db), before);
    EXPECT_TRUE(prompter.texts(RecordingPrompter::Kind::Info).isEmpty())
        << prompter.texts(RecordingPrompter::Kind::Info).join(QLatin1Char('\n')).toStdString();
}

TEST(DemoVillageAgainstTheProgram, PostingEveryRowAgainThroughTheRulesAddsNothing)
{
    QTemporaryDir dir;
    const QString path = village(dir, 60);
    QByteArray before;
    {
        db::Db db(path, db::Db::Mode::ReadOnly);
        before = tableRows(db);
    }
    RecordingPrompter prompter;
    NullProgress progress;
    data::DataModule dm(prompter, progress);
    dm.addInstaller(rules::installRecordRules);
    dm.openProject(path);

    // Evidence rows, declarations, undocumented totals, area texts and staff
    // defaults: the rules would add or change them if the generator had not
    // written them the rules' way.
    QList<qint64> parcels;
    {
        db::Statement st = dm.db().prepare(QStringLiteral("SELECT ID FROM PARSEL ORDER BY ID"));
        while (st.step())
            parcels << st.getInt(0);
    }
    ASSERT_EQ(parcels.size(), 60);
    data::RecordSet &parsel = dm.parsel();
    int posted = 0;
    for (const qint64 id : parcels) {
        ASSERT_TRUE(parsel.locate({QStringLiteral("ID")}, {id})) << id;
        parsel.edit();
        parsel.post();
        ASSERT_EQ(parsel.integer(QStringLiteral("ID")), id);
        for (const char *name : {"Malik", "Olu", "Hibe", "Satis"}) {
            data::RecordSet &rows = *dm.set(QString::fromUtf8(name));
            for (int i = 0; i < rows.count(); ++i) {
                rows.moveTo(i);
                rows.edit();
                rows.post();
                ++posted;
            }
        }
    }
    EXPECT_GT(posted, 60);
    EXPECT_TRUE(prompter.texts(RecordingPrompter::Kind::Question).isEmpty())
        << prompter.texts(RecordingPrompter::Kind::Question).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tableRows(dm.db()), before);
}
