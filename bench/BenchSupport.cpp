#include "BenchSupport.h"

#include <algorithm>

#include "data/ProjectOpen.h"
#include "db/Db.h"
#include "rules/RecordRules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

namespace azbench {

using namespace az;

QList<BenchOp> &registry()
{
    static QList<BenchOp> ops;
    return ops;
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

namespace {
// A "VmXXX:  1234 kB" line of /proc/self/status, in MB.
double statusMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray want = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(want))
            return line.mid(want.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
} // namespace

bool resetPeakRss()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

double peakRssSinceResetMb() { return statusMb("VmHWM"); }

double currentRssMb() { return statusMb("VmRSS"); }

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

namespace {

double lastCpu = 0;  // processor time of the last timed() work

} // namespace

void report(const QString &operation, qint64 parcels, double seconds, qint64 rows)
{
    const double rate = seconds > 0 ? double(rows) / seconds : 0;
    std::printf("%-44s %7lld %9.3f %12.0f %9.1f %7.3f\n", operation.toUtf8().constData(), static_cast<long long>(parcels),
                seconds, rate, peakRssMb(), lastCpu);
    std::fflush(stdout);
}

double timed(const std::function<void()> &work)
{
    const double cpu = cpuSeconds();
    QElapsedTimer t;
    t.start();
    work();
    const double secs = double(t.nsecsElapsed()) / 1e9;
    lastCpu = cpuSeconds() - cpu;
    return secs;
}

Timing measure(const std::function<void()> &work)
{
    const double c0 = cpuSeconds();
    Timing t;
    t.wall = timed(work);
    t.cpu = cpuSeconds() - c0;
    return t;
}

Timing fastest(const Timing &a, const Timing &b)
{
    if (a.wall == 0)
        return b;
    return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
}

void reportPair(const QString &name, qint64 parcels, const Timing &op, qint64 rows, const Timing &bare,
                const QString &bareName)
{
    report(name, parcels, op.wall, rows);
    report(QStringLiteral("%1 %2 (x%3 wall, x%4 cpu)")
               .arg(name, bareName)
               .arg(op.wall / bare.wall, 0, 'f', 2)
               .arg(op.cpu / bare.cpu, 0, 'f', 2),
           parcels, bare.wall, rows);
}

qint64 count(db::Db &db, const char *sql) { return db.scalar(QString::fromUtf8(sql)).toLongLong(); }

WorkCopy::WorkCopy(const QString &source)
    : path(source + QStringLiteral(".work%1").arg(QCoreApplication::applicationPid()))
{
    QFile::remove(path);
    if (!QFile::copy(source, path))
        throw std::runtime_error("kopya yapılamadı");
}

WorkCopy::~WorkCopy()
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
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

void openProject(data::DataModule &dm, const QString &path)
{
    dm.addInstaller(rules::installRecordRules);
    dm.openProject(
        path, [](db::Db &db, Prompter &p, Progress &pr) { data::upgradeProject(db, p, pr); },
        [](db::Db &db, Prompter &p, Progress &pr) { data::cleanUpAfterOpen(db, p, pr); });
}

} // namespace azbench
