#include "BenchSupport.h"

#include "data/ProjectOpen.h"
#include "db/Db.h"
#include "rules/RecordRules.h"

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

WorkCopy::WorkCopy(const QString &source) : path(source + QStringLiteral(".work"))
{
    QFile::remove(path);
    if (!QFile::copy(source, path))
        throw std::runtime_error("kopya yapılamadı");
}

WorkCopy::~WorkCopy()
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

void openProject(data::DataModule &dm, const QString &path)
{
    dm.addInstaller(rules::installRecordRules);
    dm.openProject(
        path, [](db::Db &db, Prompter &p, Progress &pr) { data::upgradeProject(db, p, pr); },
        [](db::Db &db, Prompter &p, Progress &pr) { data::cleanUpAfterOpen(db, p, pr); });
}

} // namespace azbench
