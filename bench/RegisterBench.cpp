// The land register: the large and the small register built on the whole
// generated village, each next to a bare INSERT … SELECT that writes the very
// same rows (copied from a snapshot of the built register, so without any of
// the layout work) — the yardstick the builds are held to. Each register is
// built once on the fresh village (first line), then copied bare and built
// again, both replacing the same rows with warm caches (second line, with the
// ratio). The copy and the rebuild are repeated three times and the fastest of
// each is kept: on a shared machine two runs a second apart can differ by half.
// Ratios are given in wall-clock and in CPU time.
#include "BenchSupport.h"

#include "db/Db.h"
#include "register/LargeRegisterBuilder.h"
#include "register/SmallRegisterBuilder.h"

#include <algorithm>

using namespace az;
using namespace azbench;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

constexpr int kRepeats = 3;

// Writes the current rows of the two tables again with one INSERT … SELECT
// each, in one transaction, from snapshots taken first (not timed).
Timing bareCopy(db::Db &db, const QString &pages, const QString &lines, qint64 *rows)
{
    db.executeScript(QStringLiteral("DROP TABLE IF EXISTS temp.SNAP_PAGES; DROP TABLE IF EXISTS temp.SNAP_LINES;"
                                    "CREATE TEMP TABLE SNAP_PAGES AS SELECT * FROM %1;"
                                    "CREATE TEMP TABLE SNAP_LINES AS SELECT * FROM %2;")
                         .arg(pages, lines));
    QStringList pageCols, lineCols;
    for (const db::ColumnInfo &c : db.columns(pages))
        pageCols << db::Db::quoteIdentifier(c.name);
    for (const db::ColumnInfo &c : db.columns(lines))
        if (c.name != QLatin1String("ID"))
            lineCols << db::Db::quoteIdentifier(c.name);
    const Timing t = measure([&] {
        db::Transaction tr(db);
        db.execute(QStringLiteral("DELETE FROM %1").arg(pages));
        db.execute(QStringLiteral("DELETE FROM %1").arg(lines));
        *rows = db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM SNAP_PAGES ORDER BY ID")
                               .arg(pages, pageCols.join(QLatin1Char(','))));
        *rows += db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM SNAP_LINES ORDER BY ID")
                                .arg(lines, lineCols.join(QLatin1Char(','))));
        tr.commit();
    });
    db.executeScript(QStringLiteral("DROP TABLE temp.SNAP_PAGES; DROP TABLE temp.SNAP_LINES;"));
    return t;
}

// The same rows written straight from the minutes by one INSERT … SELECT per
// table, without any layout: a page row per registered parcel (its own id as
// the row id) and an owner line per owner of a parcel without a lawsuit, with
// the same joins for names, shares and kinship words.
Timing bareFromMinutes(db::Db &db, qint64 *rows)
{
    return measure([&] {
        db::Transaction tr(db);
        db.execute(S("DELETE FROM KUTUK_B"));
        db.execute(S("DELETE FROM MALIK_B"));
        *rows = db.execute(S(
            "INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm, MEVKII, NITELIK, "
            "NEVI, KOY, MAH, EDN_TRH, EDINIM) "
            "SELECT P.ID, P.ID, P.CILT, P.SAYFA, P.ADA, P.PARSEL, P.PAFTA, P.YUZOLCUM, P.Ha, P.m, P.dm, SM.ADI, N.ADI, "
            "P.NEVI, Y.MAH_KOY, Y.MAH, P.TESCIL_TRH, 'KADASTRO' FROM PARSEL P "
            "LEFT JOIN KOD_NITELIK N ON N.ID = P.NITELIK LEFT JOIN SOKAK_MEVKI SM ON SM.ID = P.SOKAK_MEVKI "
            "LEFT JOIN YERLESIM Y ON Y.ID = 1 WHERE P.CILT IS NOT NULL AND P.SAYFA IS NOT NULL ORDER BY P.ID"));
        *rows += db.execute(S(
            "INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, YAKINLIK, PAY, NUF_KAY_YER, DOGUM_TRH, UYRUK, CINSIYET, "
            "HANEKUTUK, ISTGRUBU, ISTPAY) "
            "SELECT M.PARSEL_ID, KS.AD, KS.SOYAD, KS.BABAAD, C.YAKINLIK, PY.ADI, KS.NUF_KAY_YER, KS.DOGUM_TRH, KS.UYRUK, "
            "KS.CINSIYET, KS.CILT || '/' || KS.SAYFA, M.ISTGRUBU, GP.ADI FROM MALIK M "
            "JOIN PARSEL P ON P.ID = M.PARSEL_ID AND P.CILT IS NOT NULL AND P.SAYFA IS NOT NULL "
            "LEFT JOIN KISI KS ON KS.KISI_ID = M.KISI_ID LEFT JOIN KOD_PAY PY ON PY.ID = M.PAY "
            "LEFT JOIN KOD_PAY GP ON GP.ID = M.VIST_PAY LEFT JOIN KOD_CINSIYET C ON C.CINSIYET = KS.CINSIYET "
            "WHERE NOT EXISTS (SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = M.PARSEL_ID) ORDER BY M.PARSEL_ID, M.ID"));
        tr.commit();
    });
}

// The small register's rows written straight from the large register by one
// INSERT … SELECT per table, without any layout: a small page per large page
// (separators and blank pages left out) and every owner line copied.
Timing bareFromLarge(db::Db &db, qint64 *rows)
{
    return measure([&] {
        db::Transaction tr(db);
        db.execute(S("DELETE FROM K_KUTUK"));
        db.execute(S("DELETE FROM MALIK_K"));
        *rows = db.execute(S(
            "INSERT INTO K_KUTUK (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, Ha, m, dm, MEVKII, NITELIK, NEVI, "
            "M_SAYFA, MABAAT, KOY, MAH, EDN_TRH, EDINIM, SOKAK) "
            "SELECT B.ID, B.PARSEL_ID, B.CILT, B.SAYFA, B.ADA, B.PARSEL, B.PAFTA, B.Ha, B.m, B.dm, B.MEVKII, B.NITELIK, "
            "B.NEVI, CAST(B.SAYFA AS VARCHAR(20)), CAST(B.MABAAT AS VARCHAR(20)), B.KOY, B.MAH, B.EDN_TRH, B.EDINIM, "
            "B.SOKAK FROM KUTUK_B B WHERE B.SAYFA IS NOT NULL AND B.PARSEL_ID <> 66666 AND B.SAYFA <> 0 ORDER BY B.ID"));
        *rows += db.execute(S(
            "INSERT INTO MALIK_K (KUTUK_ID, AD, SOYAD, BABAAD, YAKINLIK, PAY, MALIK, ISTGRUBU, ISTPAY, ISTILK, ISTSON) "
            "SELECT L.KUTUK_ID, L.AD, L.SOYAD, L.BABAAD, L.YAKINLIK, L.PAY, L.MALIK, L.ISTGRUBU, L.ISTPAY, "
            "CAST(L.ISTILK AS INTEGER), CAST(L.ISTSON AS INTEGER) FROM MALIK_B L ORDER BY L.KUTUK_ID, L.ID"));
        tr.commit();
    });
}

void reportPair(const QString &name, qint64 parcels, const Timing &build, qint64 rows, const Timing &bare,
                qint64 bareRows)
{
    report(name, parcels, build.wall, rows);
    report(QStringLiteral("%1 bare copy (x%2 wall, x%3 cpu)")
               .arg(name.section(QLatin1Char(' '), 0, 0))
               .arg(build.wall / bare.wall, 0, 'f', 2)
               .arg(build.cpu / bare.cpu, 0, 'f', 2),
           parcels, bare.wall, bareRows);
}

void largeOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    kutuk::LargeRegisterBuilder b(dm);
    const Timing first = measure([&] { b.build(); });
    const kutuk::LargeRegisterSummary s = b.summary();
    const qint64 rows = count(dm.db(), "SELECT COUNT(*) FROM KUTUK_B") + count(dm.db(), "SELECT COUNT(*) FROM MALIK_B");
    report(QStringLiteral("register-large (%1 pages, %2 lines)").arg(s.pages).arg(s.ownerLines), c.parcels, first.wall,
           rows);
    qint64 bareRows = 0, minutesRows = 0;
    Timing bare, minutes, again;
    for (int i = 0; i < kRepeats; ++i) {
        bare = fastest(bare, bareCopy(dm.db(), S("KUTUK_B"), S("MALIK_B"), &bareRows));
        minutes = fastest(minutes, bareFromMinutes(dm.db(), &minutesRows));
        again = fastest(again, measure([&] { b.build(); }));
    }
    reportPair(S("register-large again"), c.parcels, again, rows, bare, bareRows);
    report(QStringLiteral("register-large bare insert-select from the minutes (x%1 wall, x%2 cpu)")
               .arg(again.wall / minutes.wall, 0, 'f', 2)
               .arg(again.cpu / minutes.cpu, 0, 'f', 2),
           c.parcels, minutes.wall, minutesRows);
}

void smallOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    kutuk::LargeRegisterBuilder(dm).build();
    kutuk::SmallRegisterBuilder b(dm);
    b.setArcGisMode(false);
    const Timing first = measure([&] { b.build(); });
    const kutuk::SmallRegisterSummary s = b.summary();
    const qint64 rows = count(dm.db(), "SELECT COUNT(*) FROM K_KUTUK") + count(dm.db(), "SELECT COUNT(*) FROM MALIK_K");
    report(QStringLiteral("register-small (%1 pages, %2 lines)").arg(s.pages).arg(s.ownerLines), c.parcels, first.wall,
           rows);
    qint64 bareRows = 0, largeRows = 0;
    Timing bare, fromLarge, again;
    for (int i = 0; i < kRepeats; ++i) {
        bare = fastest(bare, bareCopy(dm.db(), S("K_KUTUK"), S("MALIK_K"), &bareRows));
        fromLarge = fastest(fromLarge, bareFromLarge(dm.db(), &largeRows));
        again = fastest(again, measure([&] { b.build(); }));
    }
    reportPair(S("register-small again"), c.parcels, again, rows, bare, bareRows);
    report(QStringLiteral("register-small bare insert-select from the large register (x%1 wall, x%2 cpu)")
               .arg(again.wall / fromLarge.wall, 0, 'f', 2)
               .arg(again.cpu / fromLarge.cpu, 0, 'f', 2),
           c.parcels, fromLarge.wall, largeRows);
}

const BenchRegistration regs[] = {
    BenchRegistration({S("register-large"), S("Büyük Kütük Hazırla on the whole village, and a bare copy of its rows"),
                       largeOp}),
    BenchRegistration({S("register-small"), S("Küçük Kütük Hazırla from the large register, and a bare copy of its rows"),
                       smallOp}),
};

} // namespace
