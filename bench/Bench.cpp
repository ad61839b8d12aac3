// arazinota-bench: times one operation on a generated project and prints one line
//   operation  parcels  seconds  rows/s  peak-RSS-MB
// bench/run calls it once per operation and project size, so that every line's
// peak memory is that operation's own process.
//
//   arazinota-bench generate    <out.tkdb> <parcels> [seed]
//   arazinota-bench open        <project.tkdb>   whole open sequence on an up-to-date file
//   arazinota-bench open-legacy <project.tkdb>   the same on a copy in the oldest layout
//   arazinota-bench open-sets   <project.tkdb>   open, then every data set and query
//   arazinota-bench walk        <project.tkdb>   every parcel through the current row, details following
//   arazinota-bench post-owners <project.tkdb>   1 000 owner rows posted through the record rules
//   arazinota-bench lists       <project.tkdb>   every list view and named list query, read to the end
//
// Operations that write work on a copy made beside the project first (not timed).
#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/DataModule.h"
#include "data/ProjectOpen.h"
#include "data/SqlResources.h"
#include "db/Db.h"
#include "demo/DemoVillage.h"
#include "rules/RecordRules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace az;

namespace {

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void report(const QString &operation, qint64 parcels, double seconds, qint64 rows)
{
    const double rate = seconds > 0 ? double(rows) / seconds : 0;
    std::printf("%-44s %7lld %9.3f %12.0f %9.1f\n", operation.toUtf8().constData(), static_cast<long long>(parcels), seconds,
                rate, peakRssMb());
    std::fflush(stdout);
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

qint64 count(db::Db &db, const char *sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); }

qint64 parcelsOf(const QString &path)
{
    db::Db db(path, db::Db::Mode::ReadOnly);
    return count(db, "SELECT count(*) FROM PARSEL");
}

// A scratch copy of the project beside it; removed when the operation ends.
struct WorkCopy {
    QString path;
    explicit WorkCopy(const QString &source) : path(source + QStringLiteral(".work"))
    {
        QFile::remove(path);
        if (!QFile::copy(source, path))
            throw std::runtime_error("kopya yapılamadı");
    }
    ~WorkCopy()
    {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
    }
};

// The open sequence as the program runs it: upgrade, open the table objects
// with the record rules installed, then the clean-up after opening.
void openProject(data::DataModule &dm, const QString &path)
{
    dm.addInstaller(rules::installRecordRules);
    dm.openProject(
        path, [](db::Db &db, Prompter &p, Progress &pr) { data::upgradeProject(db, p, pr); },
        [](db::Db &db, Prompter &p, Progress &pr) { data::cleanUpAfterOpen(db, p, pr); });
}

// Turns a current project into the layout of the oldest files the upgrade
// knows, keeping its rows: views and later tables gone, later columns gone,
// the area parts and several text columns back to numbers.
void makeLegacy(db::Db &db)
{
    db::Transaction t(db);
    for (const QString &v : db.views())
        db.execute(QStringLiteral("DROP VIEW %1").arg(db::Db::quoteIdentifier(v)));
    db.executeScript(QStringLiteral(R"sql(
        DROP TABLE TESLIM; DROP TABLE KOMISYON_T; DROP TABLE ASINMA_PAYI; DROP TABLE BINA;
        DROP TABLE BIRIM_FIYAT; DROP TABLE K_KUTUK; DROP TABLE MALIK_K; DROP TABLE ASKI_ORMAN;
        ALTER TABLE KUTUK_B DROP COLUMN KISI_ID; ALTER TABLE KUTUK_B DROP COLUMN EDINIM;
        ALTER TABLE KUTUK_B DROP COLUMN SOKAK;
        ALTER TABLE BELGESIZ DROP COLUMN PAY;
        ALTER TABLE TAPU_GELEN DROP COLUMN NEDENI; ALTER TABLE TAPU_GELEN DROP COLUMN HISSE;
        ALTER TABLE YERLESIM DROP COLUMN SEMT; ALTER TABLE YERLESIM DROP COLUMN MAH;
        ALTER TABLE KAD_SBT DROP COLUMN TESCIL1; ALTER TABLE KAD_SBT DROP COLUMN TESCIL2;
        ALTER TABLE KAD_SBT DROP COLUMN TESCIL3; ALTER TABLE KAD_SBT DROP COLUMN ELEKTRONIK;
        ALTER TABLE KAD_SBT DROP COLUMN OKUYAN1; ALTER TABLE KAD_SBT DROP COLUMN OKUYAN2;
        ALTER TABLE KAD_SBT DROP COLUMN OKUYAN3;
        ALTER TABLE ASKI DROP COLUMN VISTPAY; ALTER TABLE ASKI DROP COLUMN ISTGRUBU;
        ALTER TABLE PARSEL DROP COLUMN TAPULU; ALTER TABLE PARSEL DROP COLUMN KULLANICI;
        ALTER TABLE PARSEL DROP COLUMN TESCIL_TRH; ALTER TABLE PARSEL DROP COLUMN KURU;
        ALTER TABLE PARSEL DROP COLUMN SENETSIZLST;
        ALTER TABLE KISI DROP COLUMN OLM_TRH;
        ALTER TABLE KOD_NITELIK DROP COLUMN BIRIM_DEGER;
        ALTER TABLE MALIK DROP COLUMN ISTGRUBU;
        DROP TABLE MALIK_B;
        CREATE TABLE MALIK_B (KUTUK_ID INTEGER, AD VARCHAR(250), SOYAD VARCHAR(50), BABAAD VARCHAR(50),
                              PAY VARCHAR(50), KISI_ID INTEGER);
    )sql"));
    // Columns that old files held as numbers, with their values kept.
    struct Numeric {
        const char *table;
        const char *column;
        const char *value;  // expression over the old text column "old"
    };
    const Numeric numeric[] = {
        {"PARSEL", "Ha", "CAST(replace(old, '-', '') AS INTEGER)"},
        {"PARSEL", "m", "CAST(old AS INTEGER)"},
        {"PARSEL", "dm", "CAST(old AS INTEGER)"},
        {"VERGILI", "TAHRIR_SIRA_NO", "CAST(old AS INTEGER)"},
        {"TAPULU", "SIRA", "CAST(old AS INTEGER)"},
        {"TAPULU", "ZABIT_CILT", "CAST(old AS INTEGER)"},
        {"EK_BELGELER", "SAYISI", "NULL"},
    };
    for (const Numeric &n : numeric) {
        const QString table = QString::fromUtf8(n.table), column = QString::fromUtf8(n.column);
        db.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO old").arg(table, column));
        db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, column));
        db.execute(QStringLiteral("UPDATE %1 SET %2 = %3").arg(table, column, QString::fromUtf8(n.value)));
        db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN old").arg(table));
    }
    t.commit();
}

int usage()
{
    std::fprintf(stderr, "usage: arazinota-bench generate <out> <parcels> [seed] | "
                         "open|open-legacy|open-sets|walk|post-owners|lists <project>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString op = args[0];
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    RecordingPrompter prompter(true);
    NullProgress progress;
    try {
        if (op == QLatin1String("generate")) {
            if (args.size() < 3)
                return usage();
            demo::DemoOptions o;
            o.parcels = args[2].toInt();
            o.seed = args.size() > 3 ? args[3].toULongLong() : 1;
            demo::DemoSummary s;
            const double secs = timed([&] { s = demo::createDemoVillage(path, o, progress); });
            const qint64 rows = qint64(s.parcels) + s.persons + s.owners + s.deceased + s.evidence + s.otherRows;
            report(QStringLiteral("generate (%1 rows)").arg(rows), s.parcels, secs, rows);
            return 0;
        }
        const qint64 parcels = parcelsOf(path);
        if (op == QLatin1String("open")) {
            WorkCopy copy(path);
            data::DataModule dm(prompter, progress);
            const double secs = timed([&] { openProject(dm, copy.path); });
            report(op, parcels, secs, parcels);
        } else if (op == QLatin1String("open-legacy")) {
            WorkCopy copy(path);
            {
                db::Db db(copy.path);
                makeLegacy(db);
            }
            data::DataModule dm(prompter, progress);
            const double secs = timed([&] { openProject(dm, copy.path); });
            report(op, parcels, secs, parcels);
        } else if (op == QLatin1String("open-sets")) {
            WorkCopy copy(path);
            data::DataModule dm(prompter, progress);
            qint64 rows = 0;
            const double secs = timed([&] {
                openProject(dm, copy.path);
                for (const QString &name : dm.names()) {
                    data::RecordSet *s = nullptr;
                    try {
                        s = dm.set(name);
                    } catch (const data::RecordError &) {
                        continue;  // a work query without a text of its own yet
                    }
                    rows += s->count();
                }
            });
            report(op, parcels, secs, rows);
        } else if (op == QLatin1String("walk")) {
            WorkCopy copy(path);
            data::DataModule dm(prompter, progress);
            openProject(dm, copy.path);
            data::RecordSet &parsel = dm.parsel();
            data::RecordSet &malik = *dm.set(QStringLiteral("Malik"));
            qint64 rows = 0;
            double area = 0;
            const double secs = timed([&] {
                for (parsel.first(); !parsel.eof(); parsel.next()) {
                    area += parsel.real(QStringLiteral("YUZOLCUM"));
                    rows += malik.count();
                }
            });
            report(QStringLiteral("walk (%1 owners seen)").arg(rows), parcels, secs, parcels);
        } else if (op == QLatin1String("post-owners")) {
            WorkCopy copy(path);
            data::DataModule dm(prompter, progress);
            openProject(dm, copy.path);
            data::RecordSet &parsel = dm.parsel();
            data::RecordSet &malik = *dm.set(QStringLiteral("Malik"));
            const qint64 persons = count(dm.db(), "SELECT max(KISI_ID) FROM KISI");
            constexpr int kRows = 1000;
            const double secs = timed([&] {
                // Owners added to parcels spread over the whole project, as a
                // clerk entering minutes block by block would.
                const int stride = std::max<int>(1, int(parcels / kRows));
                int done = 0;
                for (int i = 0; done < kRows; i = (i + stride) % int(parcels)) {
                    parsel.moveTo(i);
                    malik.insert();
                    malik.setValue(QStringLiteral("KISI_ID"), 2 + (qint64(done) * 7919) % (persons - 1));
                    malik.setValue(QStringLiteral("PAY"), 3);
                    malik.setValue(QStringLiteral("VIST_PAY"), 1);
                    malik.post();
                    ++done;
                }
            });
            report(op, parcels, secs, kRows);
        } else if (op == QLatin1String("lists")) {
            db::Db db(path, db::Db::Mode::ReadOnly);
            QStringList names;
            for (const QString &v : db.views())
                if (v.startsWith(QLatin1String("LISTE"), Qt::CaseInsensitive) || v == QLatin1String("SumPay")
                    || v == QLatin1String("RPBORDRO1") || v == QLatin1String("KOMISYON"))
                    names << v;
            names.sort(Qt::CaseInsensitive);
            for (const QString &v : names) {
                qint64 rows = 0;
                const double secs = timed([&] {
                    db::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1").arg(db::Db::quoteIdentifier(v)));
                    while (st.step())
                        ++rows;
                });
                report(QStringLiteral("list view %1 (%2 rows)").arg(v).arg(rows), parcels, secs, rows);
            }
            for (const data::NamedQuery &q : data::namedQueries()) {
                if (!q.params.isEmpty() || !q.sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
                    continue;
                qint64 rows = 0;
                double secs = 0;
                try {
                    secs = timed([&] {
                        db::Statement st = db.prepare(q.sql);
                        while (st.step())
                            ++rows;
                    });
                } catch (const db::DbError &) {
                    continue;  // a query over a table the program builds later (registers, posting)
                }
                report(QStringLiteral("query %1 (%2 rows)").arg(q.name).arg(rows), parcels, secs, rows);
            }
        } else {
            return usage();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", op.toUtf8().constData(), e.what());
        return 1;
    }
    return 0;
}
