// Register imports from surveying programs' databases.
//
//   kutuk-aktar-teskad   the Teskad fixture (61 owners on one parcel) into a new
//                        project as the batch tool runs it (staging in a child
//                        process, preparation, the reader's one step), against
//                        the plain copy of the same file's tables with
//                        mdb-export piped into sqlite3; median of five runs each.
#include "BenchSupport.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/DataModule.h"
#include "data/Project.h"
#include "imports/ImportRunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace az;
using namespace azbench;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void plainCopy(const QString &mdb, const QString &out)
{
    QProcess p;
    p.start(S("/bin/sh"),
            {S("-c"),
             S("mdb-schema \"$1\" sqlite | sqlite3 \"$2\" && "
               "for t in $(mdb-tables -1 \"$1\"); do mdb-export -I sqlite \"$1\" \"$t\" || exit 1; done | sqlite3 \"$2\""),
             S("sh"), mdb, out});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("mdb-export | sqlite3 failed: " + p.readAllStandardError()).toStdString());
}

void teskadOp(BenchContext &c)
{
    const QString mdb = c.extra.isEmpty() ? S(ARAZINOTA_SOURCE_DIR "/tests/fixtures/mdb/teskad.mdb") : c.extra.first();
    for (const char *tool : {"mdb-export", "mdb-schema", "mdb-tables", "sqlite3"})
        if (QStandardPaths::findExecutable(S(tool)).isEmpty()) {
            std::fprintf(stderr, "%s yok: mdbtools ve sqlite3 paketleri gerekli (cmake/ensure-packages.sh)\n", tool);
            return;
        }
    QTemporaryDir work;
    QList<double> ours, plain;
    qint64 pages = 0;
    for (int i = 0; i < 5; ++i) {
        const QString target = work.filePath(S("teskad%1.tkdb").arg(i));
        project::writeTemplateProject(target);
        NullProgress quiet;
        RecordingPrompter answers(true);
        data::DataModule dm(answers, quiet);
        dm.openProject(target);
        imports::ImportRequest request;
        request.format = imports::Format::Teskad;
        ours << timed([&] { pages = imports::importRegister(dm, mdb, request, quiet).pages; });
        plain << timed([&] { plainCopy(mdb, work.filePath(S("plain%1.sqlite").arg(i))); });
    }
    const double a = median(ours), b = median(plain);
    report(S("kutuk-aktar teskad (aktarım)"), pages, a, pages);
    report(S("kutuk-aktar teskad (mdb-export | sqlite3)"), pages, b, pages);
    std::printf("kutuk-aktar teskad: aktarım / düz kopya = %.2f (hedef en çok 1.5)\n", b > 0 ? a / b : 0.0);
    std::fflush(stdout);
}

BenchRegistration regTeskad({S("kutuk-aktar-teskad"),
                             S("Teskad veritabanından büyük kütük (aktarım ile mdb-export | sqlite3 karşılaştırması)"),
                             teskadOp, false});

} // namespace
