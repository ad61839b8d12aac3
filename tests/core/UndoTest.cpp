#include "RulesFixture.h"
#include "support/TableHash.h"

#include "commands/Command.h"
#include "data/RecordSet.h"
#include "data/UndoStack.h"
#include "db/Changeset.h"

#include <functional>

using namespace az;
using aztest::RulesFixture;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A small village: four persons (besides the template's own), three parcels of block 101 with owners, a
// deceased owner and his heirs, rights, and rows in the tables without a
// primary key (minutes sheets, commission texts, posting texts, registration).
struct UndoFixture : RulesFixture {
    void SetUp() override
    {
        RulesFixture::SetUp();
        db().executeScript(S(R"sql(
            INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, CINSIYET) VALUES
                (11, 'Ali', 'Kaya', 'Veli', 'ERKEK'), (12, 'Ayşe', 'Kaya', 'Hasan', 'KADIN'),
                (13, 'Ali', 'Kaya', 'Veli', 'ERKEK'), (14, 'Cem', 'Uç', 'Nuh', 'ERKEK');
            INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, EDINIM, TESPIT, HARC_ORANI, KURU) VALUES
                (1, 101, 1, 1250.5, 2, 1, 5.4, 1), (2, 101, 2, 800, 1, 4, 9, 1), (3, 101, 3, 0.25, 1, 1, 18, 0);
            INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
                (1, 1, 12, 2, 6), (2, 1, 13, 2, 6), (4, 3, 13, 1, 1);
            INSERT INTO OLU (ID, PARSEL_ID, KISI_ID, OLUM_TRH) VALUES (1, 1, 14, '2001-02-03');
            INSERT INTO MIRASCILAR (ID, MURIS_ID, KISI_ID) VALUES (1, 1, 12), (2, 1, 13);
            INSERT INTO BELGESIZ (ID, PARSEL_ID, KISI_ID, PAY) VALUES (1, 3, 13, 1);
            INSERT INTO HAKLAR (ID, PARSEL_ID, BEYANLAR) VALUES (1, 1, 'Eski beyan'), (2, 3, NULL);
            INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM, EDNMEMO) VALUES (1, 'Sayfa 1', NULL), (1, 'Sayfa 2', 'not'), (2, 'Tek', NULL);
            INSERT INTO KOMISYON_T (PARSEL_ID, KOMISYON) VALUES (1, 'Komisyon kararı');
            INSERT INTO SHB (PARSEL_ID, SHB) VALUES (1, 'Şerh'), (3, 'Başka');
            INSERT INTO TESCIL (ADA, PARSEL, NITELIK, PARSEL_ID) VALUES (101, 1, 3, 1), (101, 2, 3, 2);
        )sql"));
        dm.refreshAfterBulkChange();
        dm.undoStack().clear();
    }

    QByteArray hash() { return aztest::tableRowsHash(db()); }
    data::UndoStack &stack() { return dm.undoStack(); }
};

// Runs a statement recorded from its images and fails the test when it was
// left to the session instead (so the cases below test that path).
int imaged(db::RecordedStatement &st)
{
    const int n = st.exec();
    EXPECT_TRUE(st.lastRunRecorded()) << "left to the session";
    return n;
}

int imaged(db::RecordedStatement &&st) { return imaged(st); }

db::RecordedStatement parcelUpdate(UndoFixture &f, const QStringList &columns, const char *set, const char *where)
{
    return db::RecordedStatement::update(f.db(), S("PARSEL"), columns, S("UPDATE PARSEL SET %1 WHERE %2").arg(S(set), S(where)),
                                         S(where));
}

// ---- every kind of step: undone leaves the content as before, redone as after ----

struct StepCase {
    const char *label;
    const char *stepName;
    std::function<void(UndoFixture &)> act;
};

struct UndoRedo : UndoFixture, ::testing::WithParamInterface<StepCase> {};

TEST_P(UndoRedo, UndoneIsAsBeforeAndRedoneIsAsAfter)
{
    const StepCase &c = GetParam();
    const QByteArray before = hash();
    c.act(*this);
    const QByteArray after = hash();
    ASSERT_NE(after, before) << "the step changed nothing";
    ASSERT_EQ(stack().count(), 1) << "one step, whatever its rules wrote";
    EXPECT_EQ(stack().undoName(), S(c.stepName));
    EXPECT_EQ(commands::undoCaption(dm), S("Geri Al: ") + S(c.stepName));

    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_EQ(commands::redoCaption(dm), S("Yinele: ") + S(c.stepName));

    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before) << "a second undo after a redo";
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(S(" / ")).toStdString();
}

const StepCase kSteps[] = {
    {"new_parcel_post", "Kayıt: Parsel",
     [](UndoFixture &f) {
         // The parcel rules add the fee rate and the defaults in the same post.
         f.postParcel({{S("ADA"), 102}, {S("PARSEL"), 7}, {S("YUZOLCUM"), 431.25}});
     }},
    {"parcel_edit_post", "Kayıt: Parsel",
     [](UndoFixture &f) {
         f.goToParcel(3);
         auto &p = f.set("Parsel");
         f.fill(p, {{S("YUZOLCUM"), 99.75}, {S("PAFTA"), S("G24-b")}});
     }},
    {"owner_post_with_evidence_row", "Kayıt: Malik",
     [](UndoFixture &f) {
         // Parcel 2 is undocumented and has no owner yet: the owner rules add a BELGESIZ row too.
         f.postOwner(2, 14, 1);
         ASSERT_EQ(f.count(S("SELECT count(*) FROM BELGESIZ WHERE PARSEL_ID = 2 AND KISI_ID = 14")), 1);
     }},
    {"parcel_delete_with_children", "Silme: Parsel",
     [](UndoFixture &f) {
         f.goToParcel(1);
         f.set("Parsel").remove();
         for (const char *t : {"MALIK", "OLU", "HAKLAR", "PARSEL_TUTANAK", "KOMISYON_T", "SHB", "TESCIL"})
             ASSERT_EQ(f.count(S("SELECT count(*) FROM %1 WHERE PARSEL_ID = 1").arg(S(t))), 0) << t;
         ASSERT_EQ(f.count(S("SELECT count(*) FROM MIRASCILAR")), 0);
     }},
    {"person_merge", "Kişi Birleştir",
     [](UndoFixture &f) {
         // Person 13 is the same man as person 11: every reference moves, then he goes.
         commands::run(f.dm, S("Kişi Birleştir"), [&f] {
             for (const char *t : {"MALIK", "MIRASCILAR", "BELGESIZ", "OLU"})
                 f.db().execute(S("UPDATE %1 SET KISI_ID = 11 WHERE KISI_ID = 13").arg(S(t)));
             f.db().execute(S("DELETE FROM KISI WHERE KISI_ID = 13"));
         });
     }},
    {"bulk_declaration", "Toplu Beyan Girişi",
     [](UndoFixture &f) {
         // Every parcel of the block gets the declaration: appended where a
         // rights row exists, a new row where none does.
         commands::run(f.dm, S("Toplu Beyan Girişi"), [&f] {
             f.db().execute(S("UPDATE HAKLAR SET BEYANLAR = TRIM(COALESCE(BEYANLAR, '') || ' ' || ?1) "
                              "WHERE PARSEL_ID IN (SELECT ID FROM PARSEL WHERE ADA = 101)"),
                            {S("Kadastro sırasında ağaçlık.")});
             f.db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT ID, ?1 FROM PARSEL p WHERE ADA = 101 "
                              "AND NOT EXISTS (SELECT 1 FROM HAKLAR h WHERE h.PARSEL_ID = p.ID) ORDER BY ID"),
                            {S("Kadastro sırasında ağaçlık.")});
             f.db().execute(S("UPDATE PARSEL_TUTANAK SET EDNMEMO = COALESCE(EDNMEMO, '') || 'B' WHERE PARSEL_ID = 1"));
         });
     }},
    // ---- set-based statements recorded from their before and after images ----
    {"recorded_block_update", "Ada Bazında Sulu Belirle",
     [](UndoFixture &f) {
         commands::run(f.dm, S("Ada Bazında Sulu Belirle"), [&f] {
             EXPECT_EQ(imaged(parcelUpdate(f, {S("KURU"), S("BELGESIZ_SULU"), S("BELGESIZ_KURU"), S("BELGESIZ_TOPLAM")},
                                           "KURU = 0, BELGESIZ_SULU = YUZOLCUM, BELGESIZ_KURU = 0, "
                                           "BELGESIZ_TOPLAM = YUZOLCUM * 2.5",
                                           "ADA = ?1")
                                  .bind(1, 101)),
                       3);
         });
     }},
    {"recorded_values_take_their_column_types", "Türler",
     // Texts written into number columns are stored as numbers and a number
     // into a text column as text: the images must hold what the table holds,
     // or the undo would see a conflict that is not there.
     [](UndoFixture &f) {
         commands::run(f.dm, S("Türler"), [&f] {
             imaged(parcelUpdate(f, {S("KURU"), S("YUZOLCUM"), S("PAFTA"), S("TUTAR"), S("HARC_ORANI")},
                                 "KURU = '0', YUZOLCUM = '12.5', PAFTA = 7, TUTAR = NULL, HARC_ORANI = 'yok'",
                                 "ID IN (1, 2)"));
         });
         ASSERT_EQ(f.q(S("SELECT typeof(KURU) || typeof(YUZOLCUM) || typeof(PAFTA) FROM PARSEL WHERE ID = 1")).toString(),
                   S("integerrealtext"));
     }},
    {"recorded_insert_and_update_from", "Tescil Numaraları",
     [](UndoFixture &f) {
         commands::run(f.dm, S("Tescil Numaraları"), [&f] {
             EXPECT_EQ(imaged(db::RecordedStatement::insert(
                                  f.db(), S("HAKLAR"),
                                  S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT ID, ?1 FROM PARSEL ORDER BY ID"))
                                  .bind(1, S("Yeni beyan"))),
                       3);
             imaged(db::RecordedStatement::update(
                        f.db(), S("PARSEL"), {S("CILT"), S("SAYFA")},
                        S("WITH R AS (SELECT ID, ROW_NUMBER() OVER (ORDER BY ADA, PARSEL, ID) AS N FROM PARSEL) "
                          "UPDATE PARSEL SET CILT = ?1, SAYFA = R.N FROM R WHERE R.ID = PARSEL.ID"),
                        S("1 = 1"))
                        .bind(1, 4));
         });
     }},
    {"recorded_statements_mixed_with_session_changes", "Karışık",
     // Session changes and recorded statements on the same rows and columns,
     // in both orders, some of them coming back to the value the step found.
     [](UndoFixture &f) {
         commands::run(f.dm, S("Karışık"), [&f] {
             f.db().execute(S("UPDATE PARSEL SET TUTAR = 5, PAFTA = 'A' WHERE ID = 1"));
             // Parcel 1's TUTAR goes back to NULL, as the step found it.
             imaged(parcelUpdate(f, {S("TUTAR"), S("HARC_ORANI")}, "TUTAR = NULL, HARC_ORANI = HARC_ORANI + 1", "ADA = 101"));
             f.db().execute(S("UPDATE PARSEL SET HARC_ORANI = 9 WHERE ID = 2"));
             imaged(db::RecordedStatement::insert(f.db(), S("HAKLAR"),
                                                  S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT ID, 'Yeni' FROM PARSEL")));
             f.db().execute(S("UPDATE HAKLAR SET SERH = 'ş' WHERE BEYANLAR = 'Yeni' AND PARSEL_ID = 1"));
             f.db().execute(S("DELETE FROM HAKLAR WHERE BEYANLAR = 'Yeni' AND PARSEL_ID = 2"));
             imaged(db::RecordedStatement::update(f.db(), S("HAKLAR"), {S("BEYANLAR")},
                                                  S("UPDATE HAKLAR SET BEYANLAR = BEYANLAR || '!' WHERE PARSEL_ID = 3"),
                                                  S("PARSEL_ID = 3")));
             f.db().execute(S("UPDATE SHB SET SHB = 'x' WHERE PARSEL_ID = 1"));
             imaged(parcelUpdate(f, {S("PAFTA")}, "PAFTA = NULL", "ID = 1"));
             imaged(parcelUpdate(f, {S("TUTAR")}, "TUTAR = 7", "ID = 3"));
         });
         ASSERT_EQ(f.count(S("SELECT count(*) FROM PARSEL WHERE ID = 1 AND TUTAR IS NULL AND PAFTA IS NULL")), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Steps, UndoRedo, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase> &i) { return std::string(i.param.label); });

// ---- conflicts: refused with the table's name, nothing changed ----

struct ConflictCase {
    const char *label;
    std::function<void(UndoFixture &)> step;
    bool redo;  // the conflict hits the redo (after an undo) instead of the undo
    std::function<void(db::Db &)> meanwhile;  // another program's change
    const char *table;
};

struct Conflicts : UndoFixture, ::testing::WithParamInterface<ConflictCase> {};

TEST_P(Conflicts, RefusedNamingTheTableAndNothingChanges)
{
    const ConflictCase &c = GetParam();
    c.step(*this);
    ASSERT_EQ(stack().count(), 1);
    if (c.redo)
        ASSERT_TRUE(commands::undo(dm));
    {
        db::Db other(path);
        c.meanwhile(other);
    }
    const QByteArray before = hash();
    const int index = stack().index();
    try {
        c.redo ? commands::redo(dm) : commands::undo(dm);
        ADD_FAILURE() << "not refused";
    } catch (const data::RecordError &e) {
        EXPECT_TRUE(e.message().contains(S(" ") + S(c.table) + S(" tablosu"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.redo ? S("yinelenemedi") : S("geri alınamadı"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(S("Projede hiçbir değişiklik yapılmadı."))) << e.message().toStdString();
    }
    EXPECT_EQ(hash(), before);
    EXPECT_EQ(stack().index(), index) << "the step stays where it was";
}

const ConflictCase kConflicts[] = {
    {"same_column_changed_since",
     [](UndoFixture &f) {
         f.goToParcel(2);
         f.fill(f.set("Parsel"), {{S("YUZOLCUM"), 812.0}});
     },
     false, [](db::Db &o) { o.execute(S("UPDATE PARSEL SET YUZOLCUM = 900 WHERE ID = 2")); }, "PARSEL"},
    {"inserted_person_edited_since",
     [](UndoFixture &f) {
         auto &k = f.set("Kisi");
         k.insert();
         f.fill(k, {{S("AD"), S("Zeki")}, {S("SOYAD"), S("Er")}});
     },
     false, [](db::Db &o) { o.execute(S("UPDATE KISI SET BABAAD = 'Naci' WHERE AD = 'Zeki'")); }, "KISI"},
    {"minutes_sheet_changed_after_a_two_table_step",
     // The step changes PARSEL (engine-applied) and PARSEL_TUTANAK (applied by
     // rowid after it): the PARSEL half must not stay undone on its own.
     [](UndoFixture &f) {
         commands::run(f.dm, S("Tutanak Metni"), [&f] {
             f.db().execute(S("UPDATE PARSEL SET HARC_ORANI = 1 WHERE ADA = 101"));
             f.db().execute(S("UPDATE PARSEL_TUTANAK SET EDINIM = 'Yeni' WHERE PARSEL_ID = 2"));
         });
     },
     false, [](db::Db &o) { o.execute(S("UPDATE PARSEL_TUTANAK SET EDINIM = 'Başkası' WHERE PARSEL_ID = 2")); },
     "PARSEL_TUTANAK"},
    {"redo_of_a_parcel_whose_id_was_taken",
     [](UndoFixture &f) { f.postParcel({{S("ADA"), 200}, {S("PARSEL"), 1}}); },
     true,
     [](db::Db &o) { o.execute(S("INSERT INTO PARSEL (ID, ADA, PARSEL) VALUES (4, 300, 1)")); }, "PARSEL"},
    {"recorded_statement_row_changed_since",
     [](UndoFixture &f) {
         commands::run(f.dm, S("Harç"), [&f] { imaged(parcelUpdate(f, {S("TUTAR")}, "TUTAR = ID * 10", "ADA = 101")); });
     },
     false, [](db::Db &o) { o.execute(S("UPDATE PARSEL SET TUTAR = 3 WHERE ID = 2")); }, "PARSEL"},
    {"recorded_insert_redone_onto_a_taken_key",
     [](UndoFixture &f) {
         commands::run(f.dm, S("Beyan"), [&f] {
             imaged(db::RecordedStatement::insert(f.db(), S("HAKLAR"),
                                                  S("INSERT INTO HAKLAR (ID, PARSEL_ID, BEYANLAR) VALUES (10, 2, 'b')")));
         });
     },
     true, [](db::Db &o) { o.execute(S("INSERT INTO HAKLAR (ID, PARSEL_ID, BEYANLAR) VALUES (10, 1, 'c')")); }, "HAKLAR"},
};

INSTANTIATE_TEST_SUITE_P(Undo, Conflicts, ::testing::ValuesIn(kConflicts),
                         [](const ::testing::TestParamInfo<ConflictCase> &i) { return std::string(i.param.label); });

// ---- the list itself ----

TEST_F(UndoFixture, TheCapDropsTheOldestStepsFirst)
{
    auto bump = [this](const QString &name, int by) {
        commands::run(dm, name, [&] { db().execute(S("UPDATE PARSEL SET YUZOLCUM = YUZOLCUM + ?"), {by}); });
    };
    bump(S("Adım 1"), 1);
    const qint64 one = stack().bytes();
    ASSERT_GT(one, 0);
    stack().setCapacity(2 * one + one / 2);
    bump(S("Adım 2"), 2);
    const QByteArray afterTwo = hash();
    bump(S("Adım 3"), 3);
    bump(S("Adım 4"), 4);
    EXPECT_EQ(stack().names(), (QStringList{S("Adım 3"), S("Adım 4")}));
    EXPECT_LE(stack().bytes(), stack().capacity());
    ASSERT_TRUE(commands::undo(dm));
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_EQ(hash(), afterTwo) << "the two kept steps taken back, the dropped ones stay";
    EXPECT_TRUE(commands::hasUnsavedWork(dm)) << "the opened state is out of reach";

    // A single step larger than the cap is not kept, and nothing before it either.
    QStringList notKept;
    QObject::connect(&stack(), &data::UndoStack::stepNotKept,
                     [&notKept](const QString &n, const QString &m) { notKept << n << m; });
    stack().setCapacity(one / 2);
    bump(S("Büyük"), 5);
    EXPECT_EQ(notKept, (QStringList{S("Büyük"), S("\"Büyük\" geri alma listesinde tutulamayacak kadar büyük; bu işlem "
                                                   "ve önceki işlemler geri alınamaz.")}));
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(UndoFixture, UnsavedWorkFollowsBackupsUndoAndIrreversibleSteps)
{
    EXPECT_FALSE(commands::hasUnsavedWork(dm)) << "just opened";
    goToParcel(3);
    fill(set("Parsel"), {{S("YUZOLCUM"), 12.0}});
    EXPECT_TRUE(commands::hasUnsavedWork(dm));
    commands::markBackedUp(dm);
    EXPECT_FALSE(commands::hasUnsavedWork(dm));
    commands::undo(dm);
    EXPECT_TRUE(commands::hasUnsavedWork(dm)) << "the backup holds the posted value";
    commands::redo(dm);
    EXPECT_FALSE(commands::hasUnsavedWork(dm));

    // A whole-table rewrite asks first; "no" changes nothing.
    const QByteArray before = hash();
    auto rewrite = [this] { db().execute(S("UPDATE PARSEL SET TUTAR = 1")); };
    prompter.answer(false);
    EXPECT_FALSE(commands::runIrreversible(dm, S("Kütük Hazırla"), rewrite));
    EXPECT_EQ(questions(), QStringList{commands::kAskIrreversible});
    EXPECT_EQ(hash(), before);
    EXPECT_TRUE(commands::canUndo(dm));
    // "Yes": it runs, and nothing before it can be taken back any more.
    prompter.answer(true);
    EXPECT_TRUE(commands::runIrreversible(dm, S("Kütük Hazırla"), rewrite));
    EXPECT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE TUTAR = 1")), 3);
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_FALSE(commands::canRedo(dm));
    EXPECT_TRUE(commands::hasUnsavedWork(dm));

    // Inside a recorded step it asks nothing and makes that step irreversible.
    prompter.clear();
    commands::run(dm, S("İçinde kütük"), [&] {
        db().execute(S("UPDATE PARSEL SET DUSUNCELER = 'x'"));
        commands::runIrreversible(dm, S("Kütük Hazırla"), rewrite);
    });
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_FALSE(commands::canUndo(dm));
}

TEST_F(UndoFixture, NestedStepsJoinAndFailedOrRolledBackWorkLeavesNoTrace)
{
    const QByteArray before = hash();
    commands::run(dm, S("Dış"), [&] {
        postParcel({{S("ADA"), 150}, {S("PARSEL"), 1}});
        commands::run(dm, S("İç"), [&] { db().execute(S("UPDATE PARSEL SET TUTAR = 7 WHERE ADA = 101")); });
        // Work inside the step that its own savepoint takes back.
        db::Transaction t(db());
        db().execute(S("INSERT INTO KISI (AD, SOYAD) VALUES ('Geçici', 'Kişi')"));
        db().execute(S("UPDATE PARSEL_TUTANAK SET EDINIM = 'geçici' WHERE PARSEL_ID = 1"));
        db().execute(S("DELETE FROM SHB WHERE PARSEL_ID = 3"));
        t.rollback();
    });
    const QByteArray after = hash();
    EXPECT_EQ(stack().names(), QStringList{S("Dış")});
    EXPECT_THROW(commands::run(dm, S("Bozuk"),
                               [&] {
                                   db().execute(S("UPDATE PARSEL SET TUTAR = 8"));
                                   throw data::RecordError(S("olmadı"));
                               }),
                 data::RecordError);
    EXPECT_EQ(hash(), after);
    EXPECT_EQ(stack().names(), QStringList{S("Dış")});
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);

    // A post refused by its rules (a second 101/1, answered "no") leaves no step.
    EXPECT_THROW(postParcel({{S("ADA"), 101}, {S("PARSEL"), 1}}), data::Abort);
    EXPECT_EQ(hash(), after);
    EXPECT_EQ(stack().names(), QStringList{S("Dış")});
}

TEST_F(UndoFixture, TypedValuesAreCancelledOnlyAfterAskingAndOpenSetsShowTheOldRow)
{
    goToParcel(3);
    auto &p = set("Parsel");
    fill(p, {{S("PAFTA"), S("H12")}});
    p.edit();
    p.setValue(S("YUZOLCUM"), 5.5);
    prompter.answer(false);
    EXPECT_FALSE(commands::undo(dm));
    EXPECT_TRUE(p.isEditing());
    EXPECT_EQ(p.text(S("PAFTA")), S("H12"));
    prompter.answer(true);
    EXPECT_TRUE(commands::undo(dm));
    EXPECT_FALSE(p.isEditing());
    EXPECT_TRUE(p.text(S("PAFTA")).isEmpty()) << "the set shows the row as it was";
    EXPECT_DOUBLE_EQ(p.real(S("YUZOLCUM")), 0.25);
    EXPECT_EQ(questions().size(), 2);
}

TEST_F(UndoFixture, OpeningOrClosingAProjectEmptiesTheList)
{
    commands::run(dm, S("Adım"), [&] { db().execute(S("UPDATE PARSEL SET TUTAR = 1")); });
    ASSERT_TRUE(commands::canUndo(dm));
    dm.openProject(path);
    EXPECT_EQ(stack().count(), 0);
    commands::run(dm, S("Adım"), [&] { db().execute(S("UPDATE PARSEL SET TUTAR = 2")); });
    dm.closeProject();
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(commands::undoCaption(dm), S("Geri Al"));
}

// Rows REPLACE removes through a unique index of a table without a primary
// key (TESCIL.PARSEL_ID) are recorded too, and an update that moves a row to
// another rowid is undone as such.
TEST_F(UndoFixture, RowidTablesRecordReplacedAndMovedRows)
{
    const QByteArray before = hash();
    commands::run(dm, S("Tescil"), [&] {
        db().execute(S("INSERT OR REPLACE INTO TESCIL (ADA, PARSEL, NITELIK, PARSEL_ID) VALUES (101, 1, 9, 1)"));
        db().execute(S("UPDATE SHB SET rowid = 100 WHERE PARSEL_ID = 3"));
    });
    const QByteArray after = hash();
    ASSERT_NE(after, before);
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// What the batch tool's --changeset does: the steps of a command combined
// into one changeset, which taken back (inverted as a whole, or applied
// inverted) returns the project to before the first step.
TEST_F(UndoFixture, StepsCombineIntoOneChangesetThatInvertsAsAWhole)
{
    QList<QByteArray> parts;
    data::UndoStack::setSink([&parts](const QString &, const QByteArray &cs, bool) { parts << cs; });
    const QByteArray before = hash();
    commands::run(dm, S("Bir"), [&] {
        db().execute(S("UPDATE PARSEL SET TUTAR = 10 WHERE ADA = 101"));
        db().execute(S("UPDATE PARSEL_TUTANAK SET EDINIM = 'ara' WHERE PARSEL_ID = 1"));
    });
    commands::run(dm, S("İki"), [&] {
        db().execute(S("UPDATE PARSEL SET TUTAR = 20 WHERE ID = 1"));
        db().execute(S("DELETE FROM PARSEL_TUTANAK WHERE PARSEL_ID = 2"));
        db().execute(S("INSERT INTO SHB (PARSEL_ID, SHB) VALUES (2, 'yeni')"));
    });
    data::UndoStack::setSink({});
    const QByteArray after = hash();
    ASSERT_EQ(parts.size(), 2);
    const QByteArray combined = db::concatChangesets(parts);
    const auto summary = db::summarizeChangeset(combined);
    int changes = 0;
    for (const auto &t : summary)
        changes += t.inserts + t.updates + t.deletes;
    EXPECT_EQ(changes, 3 + 2 + 1 + 1) << "three parcels, two sheets changed and one gone, one new text";

    db::applyChangeset(db(), combined, /*inverted=*/true);
    EXPECT_EQ(hash(), before);
    db::applyChangeset(db(), combined);
    EXPECT_EQ(hash(), after);
    db::applyChangeset(db(), db::invertChangeset(combined));
    EXPECT_EQ(hash(), before);
}

// A step that creates, drops or alters a table of the project: the session
// does not see the rows a DROP TABLE takes, so its changeset would not take
// the step back. It is not kept (the list is emptied, the user told), and the
// batch tool's sink hears that its changes are unknown. A table created and
// dropped again inside a savepoint that rolls back leaves the step recordable.
TEST_F(UndoFixture, AStepThatChangesTheTablesLayoutIsNotKept)
{
    commands::run(dm, S("Önce"), [&] { db().execute(S("UPDATE PARSEL SET TUTAR = 1")); });
    QStringList notKept, sunk;
    QObject::connect(&stack(), &data::UndoStack::stepNotKept,
                     [&notKept](const QString &n, const QString &m) { notKept << n << m; });
    data::UndoStack::setSink([&sunk](const QString &n, const QByteArray &cs, bool recorded) {
        sunk << QStringLiteral("%1 %2 %3").arg(n).arg(cs.size()).arg(recorded);
    });
    commands::run(dm, S("Tablo Yenile"), [&] {
        db().executeScript(S("DROP TABLE SHB; CREATE TABLE SHB (PARSEL_ID INTEGER, SHB TEXT);"));
        db().execute(S("INSERT INTO SHB (PARSEL_ID, SHB) VALUES (1, 'yeni')"));
    });
    data::UndoStack::setSink({});
    EXPECT_EQ(sunk, QStringList{S("Tablo Yenile 0 0")});
    EXPECT_EQ(notKept, (QStringList{S("Tablo Yenile"), S("\"Tablo Yenile\" proje tablolarının yapısını değiştirdiği "
                                                         "için geri alınamaz; önceki işlemler de artık geri alınamaz.")}));
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_TRUE(commands::hasUnsavedWork(dm));

    const QByteArray before = hash();
    commands::run(dm, S("Geçici tablo"), [&] {
        db::Transaction t(db());
        db().executeScript(S("CREATE TABLE GECICI (A INTEGER);"));
        t.rollback();
        db().execute(S("UPDATE PARSEL SET TUTAR = 2"));
    });
    EXPECT_EQ(stack().names(), QStringList{S("Geçici tablo")});
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
}

// ---- recording: every way a row can change, in keyed and keyless tables ----

// One step that changes rows of tables with a primary key (PARSEL, KISI,
// MALIK, HAKLAR) and without one (PARSEL_TUTANAK, SHB, KOMISYON_T) in every
// way a row can change within a step. Its changeset holds the net change of
// each row and nothing else; undone the tables are as before, redone as after.
TEST_F(UndoFixture, EveryKindOfRowChangeInOneStepIsRecordedAsItsNetChange)
{
    QList<QByteArray> parts;
    data::UndoStack::setSink([&parts](const QString &, const QByteArray &cs, bool) { parts << cs; });
    const QByteArray before = hash();
    commands::run(dm, S("Karışık"), [&] {
        // Updated three times; PAFTA goes back to what it was, YUZOLCUM takes a whole number.
        db().execute(S("UPDATE PARSEL SET TUTAR = 5, PAFTA = 'A' WHERE ID = 1"));
        db().execute(S("UPDATE PARSEL SET TUTAR = 6, YUZOLCUM = 1300 WHERE ID = 1"));
        db().execute(S("UPDATE PARSEL SET PAFTA = NULL WHERE ID = 1"));
        // Inserted then updated; inserted then deleted.
        db().execute(S("INSERT INTO KISI (KISI_ID, AD) VALUES (20, 'Yeni')"));
        db().execute(S("UPDATE KISI SET SOYAD = 'Sonra' WHERE KISI_ID = 20"));
        db().execute(S("INSERT INTO KISI (KISI_ID, AD) VALUES (21, 'Geçici')"));
        db().execute(S("DELETE FROM KISI WHERE KISI_ID = 21"));
        // Deleted, then a row with its key inserted; a row given another key.
        db().execute(S("DELETE FROM MALIK WHERE ID = 4"));
        db().execute(S("INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY) VALUES (4, 3, 11, 1)"));
        db().execute(S("UPDATE HAKLAR SET ID = 9 WHERE ID = 2"));
        // The same for rows known only by their rowid.
        db().execute(S("UPDATE PARSEL_TUTANAK SET EDINIM = 'x' WHERE PARSEL_ID = 1"));
        db().execute(S("UPDATE PARSEL_TUTANAK SET EDNMEMO = 'y' WHERE PARSEL_ID = 1"));
        db().execute(S("DELETE FROM SHB WHERE PARSEL_ID = 3"));
        db().execute(S("INSERT INTO SHB (rowid, PARSEL_ID, SHB) VALUES (50, 2, 'a')"));
        db().execute(S("UPDATE SHB SET SHB = 'b' WHERE rowid = 50"));
        db().execute(S("INSERT INTO KOMISYON_T (PARSEL_ID, KOMISYON) VALUES (2, 'kısa')"));
        db().execute(S("DELETE FROM KOMISYON_T WHERE PARSEL_ID = 2"));
    });
    data::UndoStack::setSink({});
    const QByteArray after = hash();
    ASSERT_EQ(parts.size(), 1);
    QStringList changes;
    for (const auto &t : db::summarizeChangeset(parts[0]))
        changes << QStringLiteral("%1 +%2 ~%3 -%4").arg(t.table).arg(t.inserts).arg(t.updates).arg(t.deletes);
    changes.sort();
    EXPECT_EQ(changes, (QStringList{S("HAKLAR +1 ~0 -1"), S("KISI +1 ~0 -0"), S("MALIK +0 ~1 -0"),
                                    S("PARSEL +0 ~1 -0"), S("PARSEL_TUTANAK +0 ~2 -0"), S("SHB +1 ~0 -1")}));
    EXPECT_EQ(q(S("SELECT typeof(YUZOLCUM) FROM PARSEL WHERE ID = 1")).toString(), S("real"));

    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
}

// Inside a step, statements that fail half-way (a multi-row UPDATE and a
// multi-row INSERT stopped at their third row) take back the rows they had
// already changed; the step goes on and is kept. What it keeps is only what
// stayed in the tables: the undo restores the tables exactly and is not
// refused for changes that never happened.
TEST_F(UndoFixture, StatementsThatFailHalfWayInsideAStepLeaveNoTraceInIt)
{
    db().executeScript(S(
        "CREATE TEMP TRIGGER dur_parsel BEFORE UPDATE ON PARSEL WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, 'dur'); END;"
        "CREATE TEMP TRIGGER dur_shb BEFORE INSERT ON SHB WHEN NEW.PARSEL_ID = 3 BEGIN SELECT RAISE(ABORT, 'dur'); END;"));
    const QByteArray before = hash();
    commands::run(dm, S("Yarım"), [&] {
        db().execute(S("UPDATE PARSEL SET TUTAR = 1 WHERE ID = 2"));
        EXPECT_THROW(db().execute(S("UPDATE PARSEL SET TUTAR = 99, PAFTA = 'Z'")), db::DbError);
        EXPECT_THROW(db().execute(S("INSERT INTO SHB (PARSEL_ID, SHB) SELECT ID, 'yarım' FROM PARSEL ORDER BY ID")),
                     db::DbError);
        db().execute(S("DELETE FROM SHB WHERE PARSEL_ID = 1"));
    });
    db().executeScript(S("DROP TRIGGER temp.dur_parsel; DROP TRIGGER temp.dur_shb;"));
    const QByteArray after = hash();
    ASSERT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE TUTAR = 99 OR PAFTA = 'Z'")), 0);
    ASSERT_EQ(count(S("SELECT count(*) FROM SHB WHERE SHB = 'yarım'")), 0);
    ASSERT_EQ(stack().names(), QStringList{S("Yarım")});

    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// A statement that empties a whole table, prepared (and kept) before the step
// runs it: SQLite may compile such a DELETE into a wholesale truncation that
// reports no rows, unless the recorder was listening when it was prepared.
TEST_F(UndoFixture, AWholeTableDeletePreparedBeforeTheStepIsRecorded)
{
    db().cached(S("DELETE FROM HAKLAR"));
    const QByteArray before = hash();
    commands::run(dm, S("Hakları Sil"), [&] { db().cached(S("DELETE FROM HAKLAR")).exec(); });
    ASSERT_EQ(count(S("SELECT count(*) FROM HAKLAR")), 0);
    const QByteArray after = hash();
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// A large set-based step over a few thousand parcels (every column kind
// written) and their texts, undone and redone.
TEST_F(UndoFixture, ALargeSetBasedStepUndoesAndRedoesExactly)
{
    db().executeScript(S(R"sql(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
        INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, PAFTA, KURU, TUTAR)
            SELECT 100 + i, 500 + i / 100, i, i * 1.25, 'P' || i, i % 2, CASE WHEN i % 3 = 0 THEN NULL ELSE i END FROM n;
    )sql"));
    const QByteArray before = hash();
    commands::run(dm, S("Ada Bazında Sulu Belirle"), [&] {
        db().execute(S("UPDATE PARSEL SET KURU = 0, BELGESIZ_SULU = YUZOLCUM, BELGESIZ_KURU = 0, "
                       "BELGESIZ_TOPLAM = YUZOLCUM * 2.5, TUTAR = COALESCE(TUTAR, 0) + 1, PAFTA = NULL WHERE ADA >= 500"));
        db().execute(S("INSERT INTO SHB (PARSEL_ID, SHB) SELECT ID, 'Toplu ' || ID FROM PARSEL WHERE ADA >= 510"));
    });
    const QByteArray after = hash();
    ASSERT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE ADA >= 500 AND PAFTA IS NULL AND KURU = 0")), 3000);
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// ---- statements recorded from their images: failures, savepoints, the cap ----

// Recorded statements that fail half-way (a NOT NULL column refusing the third
// row of an UPDATE and of an INSERT) take back what they changed; the step goes
// on, and what it keeps is only what stayed in the tables.
TEST_F(UndoFixture, RecordedStatementsThatFailHalfWayLeaveNoTraceInTheStep)
{
    const QByteArray before = hash();
    commands::run(dm, S("Yarım"), [&] {
        db().execute(S("UPDATE PARSEL SET TUTAR = 1 WHERE ID = 2"));
        EXPECT_THROW(parcelUpdate(*this, {S("KURU"), S("PAFTA")},
                                  "KURU = CASE WHEN ID = 3 THEN NULL ELSE 0 END, PAFTA = 'Z'", "ADA = 101")
                         .exec(),
                     db::DbError);
        EXPECT_THROW(db::RecordedStatement::insert(db(), S("PARSEL"),
                                                   S("INSERT INTO PARSEL (ID, ADA, PARSEL, KURU) SELECT 10 + ID, 300, ID, "
                                                     "CASE WHEN ID = 3 THEN NULL ELSE 0 END FROM PARSEL ORDER BY ID"))
                         .exec(),
                     db::DbError);
        imaged(parcelUpdate(*this, {S("PAFTA")}, "PAFTA = 'Y'", "ID = 3"));
    });
    const QByteArray after = hash();
    ASSERT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE PAFTA = 'Z' OR ADA = 300 OR (KURU = 0 AND ID = 1)")), 0);
    ASSERT_EQ(stack().names(), QStringList{S("Yarım")});
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// A savepoint opened before a recorded statement and rolled back takes the
// statement's rows back too, which its images cannot follow: that step is not
// kept (the list emptied, the user told), never kept wrong. One opened after
// the statement takes back only what the session saw: that step is kept and
// undoes exactly.
TEST_F(UndoFixture, ASavepointRolledBackAcrossARecordedStatementIsNeverKeptWrong)
{
    QStringList notKept;
    QObject::connect(&stack(), &data::UndoStack::stepNotKept,
                     [&notKept](const QString &n, const QString &) { notKept << n; });
    commands::run(dm, S("Önce geri"), [&] {
        db().execute(S("UPDATE PARSEL SET TUTAR = 8 WHERE ID = 3"));
        {
            db::Transaction t(db());
            imaged(parcelUpdate(*this, {S("TUTAR")}, "TUTAR = 9", "ADA = 101"));
            t.rollback();
        }
        imaged(parcelUpdate(*this, {S("PAFTA")}, "PAFTA = 'kalan'", "ID = 1"));
    });
    EXPECT_EQ(notKept, QStringList{S("Önce geri")});
    EXPECT_FALSE(commands::canUndo(dm));
    EXPECT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE TUTAR = 9")), 0);
    EXPECT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE TUTAR = 8 OR PAFTA = 'kalan'")), 2);

    notKept.clear();
    const QByteArray before = hash();
    commands::run(dm, S("Sonra geri"), [&] {
        imaged(parcelUpdate(*this, {S("TUTAR")}, "TUTAR = 11", "ADA = 101"));
        db::Transaction t(db());
        db().execute(S("UPDATE PARSEL SET YUZOLCUM = 1 WHERE ID = 2"));
        db().execute(S("UPDATE PARSEL SET TUTAR = 12 WHERE ID = 3"));
        db().execute(S("DELETE FROM SHB"));
        t.rollback();
        db().execute(S("UPDATE PARSEL SET PAFTA = 'son' WHERE ID = 2"));
    });
    const QByteArray after = hash();
    EXPECT_TRUE(notKept.isEmpty());
    EXPECT_EQ(stack().names(), QStringList{S("Sonra geri")});
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);
}

// A statement that changes a row its before-image did not copy (the caller's
// row condition was too narrow) cannot be recorded faithfully: the step is
// not kept and says so.
TEST_F(UndoFixture, ARowTheImageMissedMakesTheStepUnrecordable)
{
    QStringList notKept;
    QObject::connect(&stack(), &data::UndoStack::stepNotKept,
                     [&notKept](const QString &n, const QString &m) { notKept << n << m; });
    commands::run(dm, S("Eksik"), [&] {
        db::RecordedStatement::update(db(), S("PARSEL"), {S("TUTAR")}, S("UPDATE PARSEL SET TUTAR = 1 WHERE ADA = 101"),
                                      S("ID = 1"))
            .exec();
    });
    EXPECT_EQ(count(S("SELECT count(*) FROM PARSEL WHERE TUTAR = 1")), 3);
    EXPECT_EQ(notKept, (QStringList{S("Eksik"), S("\"Eksik\" işleminin değişiklikleri kaydedilemedi; bu işlem ve önceki "
                                                  "işlemler geri alınamaz.")}));
    EXPECT_FALSE(commands::canUndo(dm));
}

// Outside a step, on a table without an integer key, or on a table with a
// trigger (which could write rows the statement does not return), the
// statement just runs and the session records it.
TEST_F(UndoFixture, StatementsTheImagesCannotRecordAreLeftToTheSession)
{
    auto shb = db::RecordedStatement::update(db(), S("SHB"), {S("SHB")}, S("UPDATE SHB SET SHB = 'a'"), S("1 = 1"));
    EXPECT_EQ(shb.exec(), 2);
    EXPECT_FALSE(shb.lastRunRecorded()) << "no step runs";
    EXPECT_FALSE(commands::canUndo(dm));

    db().executeScript(S("CREATE TEMP TRIGGER yaz AFTER UPDATE ON PARSEL BEGIN "
                         "INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) VALUES (NEW.ID, 'tetik'); END;"));
    const QByteArray before = hash();
    commands::run(dm, S("Tetikli"), [&] {
        auto keyless = db::RecordedStatement::update(db(), S("SHB"), {S("SHB")}, S("UPDATE SHB SET SHB = 'b'"), S("1 = 1"));
        keyless.exec();
        EXPECT_FALSE(keyless.lastRunRecorded());
        auto triggered = parcelUpdate(*this, {S("TUTAR")}, "TUTAR = 2", "ADA = 101");
        triggered.exec();
        EXPECT_FALSE(triggered.lastRunRecorded());
    });
    db().executeScript(S("DROP TRIGGER temp.yaz;"));
    ASSERT_EQ(count(S("SELECT count(*) FROM HAKLAR WHERE BEYANLAR = 'tetik'")), 3);
    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    EXPECT_THROW(db::RecordedStatement::update(db(), S("PARSEL"), {S("TUTAR")},
                                               S("UPDATE OR REPLACE PARSEL SET TUTAR = 1"), S("1 = 1")),
                 std::logic_error);
}

// A large recorded statement gives the same changes as the session would
// (its changeset followed by the inverse of the session's is no change at
// all), undoes and redoes exactly, and its changeset counts against the cap.
TEST_F(UndoFixture, ALargeRecordedStatementMatchesTheSessionAndCountsAgainstTheCap)
{
    db().executeScript(S(R"sql(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
        INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, PAFTA, KURU, TUTAR)
            SELECT 100 + i, 500 + i / 100, i, i * 1.25, 'P' || i, i % 2, CASE WHEN i % 3 = 0 THEN NULL ELSE i END FROM n;
    )sql"));
    const QStringList columns{S("KURU"), S("BELGESIZ_SULU"), S("TUTAR"), S("PAFTA"), S("DUSUNCELER")};
    const char *set = "KURU = 0, BELGESIZ_SULU = YUZOLCUM, TUTAR = COALESCE(TUTAR, 0) + 1, "
                      "PAFTA = CASE WHEN ID % 2 = 0 THEN NULL ELSE PAFTA END, DUSUNCELER = CAST(x'00ff' AS BLOB)";
    QList<QByteArray> parts;
    data::UndoStack::setSink([&parts](const QString &, const QByteArray &cs, bool) { parts << cs; });
    const QByteArray before = hash();
    commands::run(dm, S("Oturumla"), [&] {
        db().execute(S("UPDATE PARSEL SET %1 WHERE ADA >= 500").arg(S(set)));
    });
    const QByteArray after = hash();
    ASSERT_TRUE(commands::undo(dm));
    ASSERT_EQ(hash(), before);
    commands::run(dm, S("Görüntüyle"), [&] { EXPECT_EQ(imaged(parcelUpdate(*this, columns, set, "ADA >= 500")), 3000); });
    data::UndoStack::setSink({});
    EXPECT_EQ(hash(), after);
    ASSERT_EQ(parts.size(), 2);
    const auto summary = db::summarizeChangeset(parts[1]);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_EQ(summary[0].table, S("PARSEL"));
    EXPECT_EQ(summary[0].updates, 3000);
    EXPECT_TRUE(db::concatChangesets({parts[1], db::invertChangeset(parts[0])}).isEmpty())
        << "the two recordings differ";
    EXPECT_EQ(stack().bytes(), parts[1].size());

    ASSERT_TRUE(commands::undo(dm));
    EXPECT_EQ(hash(), before);
    ASSERT_TRUE(commands::redo(dm));
    EXPECT_EQ(hash(), after);

    QStringList notKept;
    QObject::connect(&stack(), &data::UndoStack::stepNotKept,
                     [&notKept](const QString &n, const QString &) { notKept << n; });
    stack().setCapacity(parts[1].size() / 2);
    commands::run(dm, S("Büyük"), [&] { imaged(parcelUpdate(*this, {S("TUTAR")}, "TUTAR = TUTAR + 1", "ADA >= 500")); });
    EXPECT_EQ(notKept, QStringList{S("Büyük")});
    EXPECT_EQ(stack().count(), 0);
}

TEST(Changeset, SummaryAndRefusalOfForeignBytes)
{
    EXPECT_TRUE(db::summarizeChangeset(QByteArray()).isEmpty());
    // A table header, then an integer change whose value is cut short.
    EXPECT_THROW(db::summarizeChangeset(QByteArray::fromHex("5402010058001200010000")), db::DbError);
}

} // namespace
