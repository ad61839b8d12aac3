// Fees and register numbering on the whole generated village, each next to a
// bare SQLite UPDATE that writes the same columns of the same rows in one
// statement — the yardstick they are held to. Each is timed three times after
// a warm-up and the fastest kept (a shared machine is noisy); ratios in
// wall-clock and CPU time.
#include "BenchSupport.h"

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
    o.unitValue = 12.5;
    qint64 rows = 0;
    fees::runFees(dm, o);  // warm-up
    Timing run, bare;
    for (int i = 0; i < 3; ++i) {
        run = fastest(run, measure([&] { rows = fees::runFees(dm, o)->parcels; }));
        bare = fastest(bare, measure([&] {
            db::Transaction t(dm.db());
            dm.db().execute(S("UPDATE PARSEL SET TUTAR = jet_round(COALESCE(HARC_ORANI, 0) * (COALESCE(YUZOLCUM, 0) "
                              "* 12.5 + COALESCE(BINA_DEGERI, 0)) / 1000, 2), MUAF = MUAF, HARC_ORANI = HARC_ORANI, "
                              "HAZIR_BULUNAN = HAZIR_BULUNAN, BIRIM_M2 = 12.5, HARCA_ESAS_DEGER = "
                              "jet_round(COALESCE(YUZOLCUM, 0) * 12.5 + COALESCE(BINA_DEGERI, 0), 2)"));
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
