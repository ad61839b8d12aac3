// The undo list: what recording a step costs, and what taking it back costs,
// against the same step run without recording; and how large the changesets
// of whole-table rewrites grow (the measurement behind runIrreversible).
#include "BenchSupport.h"

#include "commands/Command.h"
#include "data/UndoStack.h"
#include "register/LargeRegisterBuilder.h"
#include "db/Changeset.h"
#include "db/Db.h"
#include "fees/FeeRun.h"

#include <limits>

using namespace az;
using namespace azbench;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A fee run over every parcel, set-based: the unit value of the parcel's
// quality, the value base from the area and the building value, the rate
// (the parcel's own, else the category rate for an absent owner by deed),
// the fee with the minimum, exempt parcels at 0.
void feeRun(db::Db &db)
{
    // Recorded from the statement (before and after images of the four columns), as the program's own set-based
    // statements are.
    db::RecordedStatement::update(db, S("PARSEL"), {S("BIRIM_M2"), S("HARCA_ESAS_DEGER"), S("HARC_ORANI"), S("TUTAR")},
                                  S(R"sql(
        UPDATE PARSEL SET
          BIRIM_M2 = COALESCE((SELECT k.BIRIM_DEGER FROM KOD_NITELIK k WHERE k.ID = PARSEL.NITELIK), 0),
          HARCA_ESAS_DEGER = jet_round(COALESCE(YUZOLCUM, 0)
              * COALESCE((SELECT k.BIRIM_DEGER FROM KOD_NITELIK k WHERE k.ID = PARSEL.NITELIK), 0)
              + COALESCE(BINA_DEGERI, 0), 2),
          HARC_ORANI = CASE WHEN MUAF = 0 AND COALESCE(HARC_ORANI, 0) <= 0
              THEN (SELECT CASE WHEN PARSEL.TAPULU <> 0 THEN h.BILM_TAPULU ELSE h.BILM_TAPULUSUZ END FROM HARC h)
              ELSE HARC_ORANI END,
          TUTAR = CASE WHEN MUAF <> 0 THEN 0 ELSE max(jet_round(
              CASE WHEN COALESCE(HARC_ORANI, 0) > 0 THEN HARC_ORANI
                   ELSE (SELECT CASE WHEN PARSEL.TAPULU <> 0 THEN h.BILM_TAPULU ELSE h.BILM_TAPULUSUZ END FROM HARC h) END
              * (COALESCE(YUZOLCUM, 0) * COALESCE((SELECT k.BIRIM_DEGER FROM KOD_NITELIK k WHERE k.ID = PARSEL.NITELIK), 0)
                 + COALESCE(BINA_DEGERI, 0)) / 1000.0, 2), COALESCE((SELECT MIN_HARC FROM HARC), 0)) END
    )sql"),
                                  S("1 = 1"))
        .exec();
}

// The posting table built again from the owners: every row deleted, one row
// per owner written.
void postingTable(db::Db &db)
{
    db.execute(S("DELETE FROM ASKI"));
    db.execute(S(
        "INSERT INTO ASKI (KISI_ID, PARSEL_ID, AD, SOYAD, BABAAD, PAY, PAFTA, ADA, PARSEL, YUZOLCUM, Ha, m, dm, "
        "TUTANAK_HAZ_TRH, TUTAR, HARC_ORANI, HARCA_ESAS_DEGER, ADRES, DOGUM_TRH, VISTPAY, ISTGRUBU) "
        "SELECT k.KISI_ID, p.ID, k.AD, k.SOYAD, k.BABAAD, py.ADI, p.PAFTA, p.ADA, p.PARSEL, p.YUZOLCUM, p.Ha, p.m, p.dm, "
        "p.TUTANAK_HAZ_TRH, CAST(p.TUTAR AS TEXT), CAST(p.HARC_ORANI AS TEXT), CAST(p.HARCA_ESAS_DEGER AS TEXT), "
        "k.ADRES, k.DOGUM_TRH, vp.ADI, m.ISTGRUBU "
        "FROM MALIK m JOIN PARSEL p ON p.ID = m.PARSEL_ID JOIN KISI k ON k.KISI_ID = m.KISI_ID "
        "LEFT JOIN KOD_PAY py ON py.ID = m.PAY LEFT JOIN KOD_PAY vp ON vp.ID = m.VIST_PAY ORDER BY p.ADA, p.PARSEL, m.ID"));
}

// Times one operation run without recording (through runIrreversible, which
// the bench prompter says yes to), recorded (through run), its undo and its
// redo, each on the same starting file. prepare runs first, unrecorded and
// untimed (a table filled once, so that the timed run replaces its rows).
using Op = std::function<void(data::DataModule &)>;

void compare(BenchContext &c, const QString &label, qint64 rows, const Op &op, const Op &prepare = {})
{
    double plain = 0;
    {
        WorkCopy copy(c.project);
        data::DataModule dm(c.prompter, c.progress);
        openProject(dm, copy.path);
        if (prepare)
            commands::runIrreversible(dm, S("hazırlık"), [&] { prepare(dm); });
        plain = timed([&] { commands::runIrreversible(dm, label, [&] { op(dm); }); });
        report(S("%1 unrecorded").arg(label), c.parcels, plain, rows);
    }
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    if (prepare)
        commands::runIrreversible(dm, S("hazırlık"), [&] { prepare(dm); });
    // The cap is lifted so that the size of any step can be read.
    dm.undoStack().setCapacity(std::numeric_limits<qint64>::max());
    const double recorded = timed([&] { commands::run(dm, label, [&] { op(dm); }); });
    const double mb = double(dm.undoStack().bytes()) / (1024.0 * 1024.0);
    report(S("%1 recorded %2 MB x%3").arg(label).arg(mb, 0, 'f', 1).arg(recorded / plain, 0, 'f', 2), c.parcels,
           recorded, rows);
    const double undo = timed([&] { commands::undo(dm); });
    report(S("%1 undo x%2").arg(label).arg(undo / plain, 0, 'f', 2), c.parcels, undo, rows);
    const double redo = timed([&] { commands::redo(dm); });
    report(S("%1 redo x%2").arg(label).arg(redo / plain, 0, 'f', 2), c.parcels, redo, rows);
}

void feeRunOp(BenchContext &c)
{
    compare(c, S("undo fee-run"), c.parcels, [](data::DataModule &dm) { feeRun(dm.db()); });
}

// The program's own "Toplu Harç Hesabı" over every parcel (fees computed by
// computeFee, written by one recorded UPDATE … FROM).
void programFeeRunOp(BenchContext &c)
{
    compare(c, S("undo fee-run-program"), c.parcels, [](data::DataModule &dm) {
        fees::FeeRunOptions o;
        o.unitValue = 17.25;
        fees::runFees(dm, o);
    });
}

void postingOp(BenchContext &c)
{
    db::Db db(c.project, db::Db::Mode::ReadOnly);
    const Op op = [](data::DataModule &dm) { postingTable(dm.db()); };
    compare(c, S("undo posting-table"), count(db, "SELECT count(*) FROM MALIK"), op, op);
}

// The large register as the program builds it (pages, owner lines, rights and
// mortgage copies), built once first so that the timed build replaces a register.
void registerOp(BenchContext &c)
{
    db::Db db(c.project, db::Db::Mode::ReadOnly);
    const Op op = [](data::DataModule &dm) { kutuk::LargeRegisterBuilder(dm).build(); };
    compare(c, S("undo register-large"), c.parcels + count(db, "SELECT count(*) FROM MALIK"), op, op);
}

// What recording adds to a small step such as one post: 1 000 one-row
// updates with and without a recorded step around them. The disk is taken
// out of the figure (synchronous=OFF) so that the difference is the
// recording's own work, not the machine's fsync queue.
void stepOverheadOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    db::Db &db = dm.db();
    db.executeScript(S("PRAGMA synchronous = OFF;"));
    constexpr int kSteps = 1000;
    auto one = [&db](int i) {
        db.execute(S("UPDATE PARSEL SET TUTAR = ?1 WHERE ID = ?2"), {i, 1 + (i * 37) % 1000});
        db.execute(S("INSERT INTO SHB (PARSEL_ID, SHB) VALUES (?1, 'x')"), {i});
    };
    const double plain = timed([&] {
        for (int i = 0; i < kSteps; ++i) {
            db::Transaction t(db);
            one(i);
            t.commit();
        }
    });
    report(S("undo step-overhead unrecorded"), c.parcels, plain, kSteps);
    const double recorded = timed([&] {
        for (int i = 0; i < kSteps; ++i) {
            data::StepScope step(&dm.undoStack(), db, S("Kayıt"));
            db::Transaction t(db);
            one(kSteps + i);
            t.commit();
            step.commit();
        }
    });
    report(S("undo step-overhead recorded +%1 ms/step").arg((recorded - plain) / kSteps * 1000.0, 0, 'f', 2), c.parcels,
           recorded, kSteps);
    // The same without a table that has no primary key (most posts).
    const double plainPk = timed([&] {
        for (int i = 0; i < kSteps; ++i) {
            db::Transaction t(db);
            db.execute(S("UPDATE PARSEL SET TUTAR = ?1 WHERE ID = ?2"), {i, 1 + (i * 37) % 1000});
            t.commit();
        }
    });
    const double recordedPk = timed([&] {
        for (int i = 0; i < kSteps; ++i) {
            data::StepScope step(&dm.undoStack(), db, S("Kayıt"));
            db::Transaction t(db);
            db.execute(S("UPDATE PARSEL SET TUTAR = ?1 WHERE ID = ?2"), {kSteps + i, 1 + (i * 37) % 1000});
            t.commit();
            step.commit();
        }
    });
    report(S("undo step-overhead parcel only +%1 ms/step").arg((recordedPk - plainPk) / kSteps * 1000.0, 0, 'f', 2),
           c.parcels, recordedPk, kSteps);
}

const BenchRegistration regs[] = {
    BenchRegistration({S("undo-fee-run"), S("fee-run-like UPDATE of every parcel: unrecorded, recorded, undo, redo"),
                       feeRunOp}),
    BenchRegistration({S("undo-fee-run-program"),
                       S("Toplu Harç Hesabı over every parcel: unrecorded, recorded, undo, redo"), programFeeRunOp}),
    BenchRegistration({S("undo-step-overhead"), S("1 000 small steps (one update, one insert) with and without recording"),
                       stepOverheadOp}),
    BenchRegistration({S("undo-posting-table"), S("posting table rebuilt (one row per owner): recorded vs not, undo"),
                       postingOp, false}),
    BenchRegistration({S("undo-register"), S("large register built by the program: recorded vs not, undo, redo"),
                       registerOp, false}),
};

} // namespace

