// Project merge: two villages of the same size (seeds 1 and 2) merged into a
// third file, with the backups of both.
#include "BenchSupport.h"

#include "base/Prompter.h"
#include "demo/DemoVillage.h"
#include "merge/ProjectMerge.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace az;
using namespace azbench;

namespace {

// The second village lies beside the first in the cache (generated once, not timed).
QString secondVillage(const BenchContext &c)
{
    const QFileInfo fi(c.project);
    const QString path = fi.dir().filePath(fi.completeBaseName() + QStringLiteral("-tohum2.tkdb"));
    if (!QFileInfo::exists(path)) {
        demo::DemoOptions o;
        o.parcels = int(c.parcels);
        o.seed = 2;
        demo::createDemoVillage(path + QStringLiteral(".new"), o, NullProgress::instance());
        QFile::rename(path + QStringLiteral(".new"), path);
    }
    return path;
}

void mergeOp(BenchContext &c)
{
    const QString second = secondVillage(c);
    QTemporaryDir out;
    merge::MergeOptions o;
    o.output = QDir(out.path()).filePath(QStringLiteral("birles.tkdb"));
    o.backupRoot = QDir(out.path()).filePath(QStringLiteral("Yedek"));
    RecordingPrompter quiet(true);
    merge::MergeResult r;
    const double secs = timed([&] { r = merge::mergeProjects(c.project, second, quiet, c.progress, o); });
    if (r.status != merge::MergeResult::Status::Done)
        throw std::runtime_error(r.message.toStdString());
    // The merged project holds the sums, less the persons found in the first.
    qint64 inputs[2][3];
    const QString files[2] = {c.project, second};
    for (int i = 0; i < 2; ++i) {
        db::Db in(files[i], db::Db::Mode::ReadOnly);
        inputs[i][0] = count(in, "SELECT COUNT(*) FROM PARSEL");
        inputs[i][1] = count(in, "SELECT COUNT(*) FROM MALIK");
        inputs[i][2] = count(in, "SELECT COUNT(*) FROM KISI");
    }
    db::Db db(o.output, db::Db::Mode::ReadOnly);
    const qint64 parcels = count(db, "SELECT COUNT(*) FROM PARSEL");
    if (parcels != inputs[0][0] + inputs[1][0] || count(db, "SELECT COUNT(*) FROM MALIK") != inputs[0][1] + inputs[1][1]
        || count(db, "SELECT COUNT(*) FROM KISI") != inputs[0][2] + inputs[1][2] - r.personsMatched)
        throw std::runtime_error("birleştirilmiş projenin kayıt sayıları tutmuyor");
    report(QStringLiteral("merge (%1 parcels, %2 persons matched)").arg(parcels).arg(r.personsMatched), c.parcels, secs,
           parcels);
}

const BenchRegistration reg({QStringLiteral("merge"),
                             QStringLiteral("\"Proje Birleştir\": two villages (seeds 1 and 2) into a third file, with backups"),
                             mergeOp, false});

} // namespace
