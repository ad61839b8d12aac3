// Fees and register numbering on the whole generated village, each next to a
// bare SQLite UPDATE that writes the same columns of the same rows in one
// statement — the yardstick they are held to. Each is timed three times after
// a warm-up and the fastest kept (a shared machine is noisy); ratios in
// wall-clock and CPU time.
#include "BenchSupport.h"

#include "commands/Command.h"
#include "data/UndoStack.h"
#include "db/Db.h"
#include "fees/FeeRun.h"
#include "fees/Registration.h"

#include <algorithm>

using namespace az;
using namespace azbench;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// "Hesapla" over every parcel with one unit value, against one UPDATE that
// writes the same six columns of every parcel.
void feeRunOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    fees::FeeRunOptions o;
    qint64 rows = 0;
    o.unitValue = 12.0;
    fees::runFees(dm, o);  // warm-up
    Timing run, bare;
    // Each run takes another unit value, so that every parcel's fee really
    // changes (a run repeating the same values changes no row).
    for (int i = 0; i < 3; ++i) {
        o.unitValue = 12.5 + i;
        run = fastest(run, measure([&] { rows = fees::runFees(dm, o)->parcels; }));
        bare = fastest(bare, measure([&] {
            db::Transaction t(dm.db());
            dm.db().execute(S("UPDATE PARSEL SET TUTAR = jet_round(COALESCE(HARC_ORANI, 0) * (COALESCE(YUZOLCUM, 0) "
                              "* ?1 + COALESCE(BINA_DEGERI, 0)) / 1000, 2), MUAF = MUAF, HARC_ORANI = HARC_ORANI, "
                              "HAZIR_BULUNAN = HAZIR_BULUNAN, BIRIM_M2 = ?1, HARCA_ESAS_DEGER = "
                              "jet_round(COALESCE(YUZOLCUM, 0) * ?1 + COALESCE(BINA_DEGERI, 0), 2)"),
                            {20.5 + i});
            t.commit();
        }));
    }
    reportPair(S("fee-run all parcels"), c.parcels, run, rows, bare, S("bare update"));
}

// "Cilt/Sayfa No Ver" with the defaults, against one UPDATE that writes a
// volume and page into the same parcels.
void numberingOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    dm.db().execute(S("UPDATE KAD_SBT SET KAD_KESINL_TRH = '2024-03-01'"));
    qint64 rows = 0;
    fees::numberParcels(dm);  // warm-up
    Timing run, bare;
    for (int i = 0; i < 3; ++i) {
        run = fastest(run, measure([&] { rows = fees::numberParcels(dm)->parcels; }));
        bare = fastest(bare, measure([&] {
            db::Transaction t(dm.db());
            dm.db().execute(S("UPDATE PARSEL SET CILT = 1 + ID / 100, SAYFA = ID WHERE NOT EXISTS "
                              "(SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = PARSEL.ID)"));
            t.commit();
        }));
    }
    reportPair(S("numbering defaults"), c.parcels, run, rows, bare, S("bare update"));
    // The same from cleared numbers (the clearing untimed), so that every
    // parcel's numbers really change, as at the first numbering of a project.
    Timing fresh;
    for (int i = 0; i < 3; ++i) {
        fees::clearNumbers(dm);
        dm.undoStack().clear();
        fresh = fastest(fresh, measure([&] { rows = fees::numberParcels(dm)->parcels; }));
    }
    report(QStringLiteral("numbering from cleared numbers (x%1 wall, x%2 cpu)")
               .arg(fresh.wall / bare.wall, 0, 'f', 2)
               .arg(fresh.cpu / bare.cpu, 0, 'f', 2),
           c.parcels, fresh.wall, rows);
    // The former statements (owner count joined to every parcel, running page
    // sum) recorded row by row by the session, from cleared numbers, for
    // comparison at the same machine load. (Without the summary queries.)
    Timing former;
    for (int i = 0; i < 3; ++i) {
        fees::clearNumbers(dm);
        dm.undoStack().clear();
        former = fastest(former, measure([&] {
            commands::run(dm, S("Cilt/Sayfa No Ver"), [&] {
                dm.db().execute(S("UPDATE PARSEL SET CILT = NULL, SAYFA = NULL WHERE (CILT IS NOT NULL OR SAYFA IS NOT "
                                  "NULL) AND EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = PARSEL.ID)"));
                dm.db().execute(
                    S("WITH OWNERS AS (SELECT PARSEL_ID, COUNT(*) AS N FROM MALIK GROUP BY PARSEL_ID), "
                      "PAGES AS (SELECT P.ID, P.ADA, P.PARSEL, CASE WHEN COALESCE(O.N, 0) = 0 THEN 1 "
                      "WHEN EXISTS (SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = P.ID) THEN 1 ELSE (O.N + 29) / 30 END AS PG "
                      "FROM PARSEL P LEFT JOIN OWNERS O ON O.PARSEL_ID = P.ID "
                      "WHERE NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID)), "
                      "RUN AS (SELECT ID, SUM(PG) OVER (ORDER BY ADA, PARSEL, ID ROWS UNBOUNDED PRECEDING) - PG "
                      "AS BEFORE_PAGES FROM PAGES) "
                      "UPDATE PARSEL SET CILT = 1 + RUN.BEFORE_PAGES / 100, SAYFA = 1 + RUN.BEFORE_PAGES "
                      "FROM RUN WHERE RUN.ID = PARSEL.ID"));
            });
        }));
    }
    report(QStringLiteral("numbering former statements, session, cleared (x%1 wall, x%2 cpu)")
               .arg(former.wall / bare.wall, 0, 'f', 2)
               .arg(former.cpu / bare.cpu, 0, 'f', 2),
           c.parcels, former.wall, rows);
    // The statements alone, without the re-read of the open sets that follows
    // every bulk step (what the screens show afterwards).
    Timing core;
    for (int i = 0; i < 3; ++i)
        core = fastest(core, measure([&] { rows = fees::assignVolumePages(dm.db(), 1, 1, 100).parcels; }));
    report(QStringLiteral("numbering statements only (x%1 wall, x%2 cpu)")
               .arg(core.wall / bare.wall, 0, 'f', 2)
               .arg(core.cpu / bare.cpu, 0, 'f', 2),
           c.parcels, core.wall, rows);
}

BenchRegistration regFee({S("fee-run"), S("Toplu Harç Hesabı over every parcel vs a bare UPDATE"), feeRunOp});
BenchRegistration regNumbering({S("numbering"), S("Cilt/Sayfa No Ver vs a bare UPDATE"), numberingOp});

} // namespace
