// The bulk edits on the whole generated village, each next to a bare SQLite
// statement that writes the same rows in one statement — the yardstick they
// are held to (within 3×). Each is timed three times after a warm-up and the
// fastest kept; ratios in wall-clock and CPU time.
#include "BenchSupport.h"

#include "base/Progress.h"
#include "bulk/BulkEdits.h"
#include "commands/Command.h"
#include "data/UndoStack.h"
#include "db/Db.h"

#include <algorithm>

using namespace az;
using namespace azbench;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// "Seçilenleri Sulu Yap" with every block ticked (one undoable step, recorded),
// against one UPDATE of the same columns of every parcel.
void irrigatedOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    const QStringList blocks = bulk::blockList(dm);
    const qint64 rows = count(dm.db(), "SELECT COUNT(*) FROM PARSEL");
    // Each run starts from parcels marked dry, so every row really changes.
    auto reset = [&] {
        dm.db().execute(S("UPDATE PARSEL SET KURU = 1, BELGESIZ_SULU = 0, BELGESIZ_KURU = YUZOLCUM, "
                          "BELGESIZ_TOPLAM = YUZOLCUM"));
        dm.undoStack().clear();
    };
    reset();
    bulk::markIrrigated(dm, blocks);  // warm-up
    Timing run, bare;
    for (int i = 0; i < 3; ++i) {
        reset();
        run = fastest(run, measure([&] { bulk::markIrrigated(dm, blocks); }));
        reset();
        bare = fastest(bare, measure([&] {
            db::Transaction t(dm.db());
            dm.db().execute(S("UPDATE PARSEL SET KURU = 0, BELGESIZ_SULU = YUZOLCUM, BELGESIZ_KURU = 0, "
                              "BELGESIZ_TOPLAM = YUZOLCUM * 2.5"));
            t.commit();
        }));
    }
    reportPair(S("bulk-irrigated"), c.parcels, run, rows, bare, S("bare statement"));
    // The former way, for comparison at the same machine load: the same
    // per-block UPDATE recorded row by row by the session extension.
    Timing former;
    for (int i = 0; i < 3; ++i) {
        reset();
        former = fastest(former, measure([&] {
            commands::run(dm, S("Ada Bazında Sulu Belirle"), [&] {
                db::Statement st = dm.db().prepare(S("UPDATE PARSEL SET KURU = 0, BELGESIZ_SULU = YUZOLCUM, BELGESIZ_KURU = 0, "
                                                     "BELGESIZ_TOPLAM = YUZOLCUM * 2.5 WHERE ADA = ?1"));
                for (const QString &b : blocks) {
                    st.reset();
                    st.bind(1, b.toLongLong()).exec();
                }
            });
        }));
    }
    report(QStringLiteral("bulk-irrigated recorded by the session (x%1 wall, x%2 cpu)")
               .arg(former.wall / bare.wall, 0, 'f', 2)
               .arg(former.cpu / bare.cpu, 0, 'f', 2),
           c.parcels, former.wall, rows);
}

// "Beyan Ekle" over every parcel (all of one land kind, a limit above every
// area), against one INSERT of the same declaration rows.
void declarationOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    const QString text = S("5403 Sayılı Yasanın 8.maddesine tabidir.");
    dm.db().execute(S("UPDATE PARSEL SET NITELIK = 1"));
    const qint64 parcels = count(dm.db(), "SELECT COUNT(*) FROM PARSEL");
    // Takes the text back out, so each run writes every parcel again.
    auto reset = [&] {
        dm.db().execute(S("DELETE FROM HAKLAR WHERE BEYANLAR = ? AND SERH IS NULL AND HAKLAR IS NULL"), {text});
        dm.db().execute(S("UPDATE HAKLAR SET BEYANLAR = NULL WHERE BEYANLAR = ?"), {text});
        dm.undoStack().clear();
    };
    qint64 rows = 0;
    bulk::addDeclaration(dm, 1, S("1000000000"), text);  // warm-up
    Timing run, bare;
    for (int i = 0; i < 3; ++i) {
        reset();
        run = fastest(run, measure([&] { rows = bulk::addDeclaration(dm, 1, S("1000000000"), text); }));
        reset();
        bare = fastest(bare, measure([&] {
            db::Transaction t(dm.db());
            dm.db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT ID, ? FROM PARSEL"), {text});
            t.commit();
        }));
    }
    if (rows != parcels)
        qWarning("declaration reached %lld of %lld parcels", rows, parcels);
    reportPair(S("bulk-declaration"), c.parcels, run, rows, bare, S("bare statement"));
    // The former way: the former two statements recorded row by row by the session.
    Timing former;
    for (int i = 0; i < 3; ++i) {
        reset();
        former = fastest(former, measure([&] {
            commands::run(dm, S("Toplu Beyan Girişi"), [&] {
                const QString chosen = S("P.NITELIK = ?1 AND P.YUZOLCUM < ?2 AND NOT EXISTS "
                                         "(SELECT 1 FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR = ?3)");
                dm.db().execute(S("UPDATE HAKLAR SET BEYANLAR = ?3 WHERE ID IN (SELECT COALESCE("
                                  "(SELECT MIN(H.ID) FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR IS NULL), "
                                  "(SELECT MIN(H.ID) FROM HAKLAR H WHERE H.PARSEL_ID = P.ID AND H.BEYANLAR = '')) "
                                  "FROM PARSEL P WHERE %1)")
                                    .arg(chosen),
                                {1, 1000000000.0, text});
                dm.db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT P.ID, ?3 FROM PARSEL P WHERE %1 "
                                  "ORDER BY P.ID")
                                    .arg(chosen),
                                {1, 1000000000.0, text});
            });
        }));
    }
    report(QStringLiteral("bulk-declaration former statements, session (x%1 wall, x%2 cpu)")
               .arg(former.wall / bare.wall, 0, 'f', 2)
               .arg(former.cpu / bare.cpu, 0, 'f', 2),
           c.parcels, former.wall, rows);
}

BenchRegistration regIrrigated({S("bulk-irrigated"), S("Seçilenleri Sulu Yap over every block vs a bare UPDATE"),
                                irrigatedOp});
BenchRegistration regDeclaration({S("bulk-declaration"), S("Toplu Beyan Girişi over every parcel vs a bare INSERT"),
                                  declarationOp});

} // namespace
