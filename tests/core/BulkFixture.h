#pragma once
// A template project with parcels, persons and detail rows written straight
// into the tables, for the bulk edits, the deed application, the person merge
// and the information copy; digests of the whole project for "nothing
// changed" and "undo restores it".
#include "RulesFixture.h"

#include "commands/Command.h"
#include "data/UndoStack.h"
#include "support/TableHash.h"

namespace aztest {

struct BulkFixture : RulesFixture {
    static QString S(const char *s) { return QString::fromUtf8(s); }

    qint64 parcel(qint64 ada, qint64 no, const QVariant &area = 1000.0, const QVariant &nitelik = {},
                  const QVariant &tespit = {})
    {
        db().execute(S("INSERT INTO PARSEL (ADA, PARSEL, YUZOLCUM, NITELIK, TESPIT) VALUES (?, ?, ?, ?, ?)"),
                     {ada, no, area, nitelik, tespit});
        return db().lastInsertId();
    }
    // Makes the sets see what was written straight into the tables and starts
    // with an empty undo list and no messages.
    void ready()
    {
        dm.refreshAfterBulkChange();
        dm.undoStack().clear();
        prompter.clear();
    }
    QByteArray hash() { return tableRowsHash(db()); }
    QStringList infos() const { return prompter.texts(az::RecordingPrompter::Kind::Info); }

    // A failure injected into the engine: the statement that fires it fails
    // as a real constraint or disk error would, half-way through the work.
    void failOn(const QString &triggerBody)
    {
        db().executeScript(S("CREATE TEMP TRIGGER az_test_fail ") + triggerBody);
    }
    void stopFailing() { db().executeScript(S("DROP TRIGGER IF EXISTS temp.az_test_fail")); }

    // Undo takes the last step back to `before`, redo brings `after` again.
    void expectUndoRedo(const QByteArray &before, const QString &stepName)
    {
        const QByteArray after = hash();
        ASSERT_NE(after, before);
        EXPECT_EQ(dm.undoStack().names(), QStringList{stepName});
        ASSERT_TRUE(az::commands::undo(dm));
        EXPECT_EQ(hash(), before);
        ASSERT_TRUE(az::commands::redo(dm));
        EXPECT_EQ(hash(), after);
    }
};

} // namespace aztest
