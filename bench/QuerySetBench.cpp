// Query data sets as a screen or a report uses them: the set opened through
// the data module with a grid's model over it and its first rows shown (what
// a grid paints first), then the time until the grid has every row (the rest
// copied in the background while the event loop runs), then every row read
// once in order (what a report does). One process per query, so each line's
// peak memory is that set's own.
#include "BenchSupport.h"

#include "data/DataModule.h"
#include "data/RecordSetModel.h"
#include "data/RowGrowth.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace az;
using namespace azbench;

namespace {

constexpr int kFirstRows = 40;  // about one screenful of a grid

void querySetOp(BenchContext &c, const QString &name)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    data::RecordSet *s = nullptr;
    std::unique_ptr<data::RecordSetModel> model;
    qint64 cells = 0;
    int shown = 0;
    const double first = timed([&] {
        s = dm.set(name);
        model = std::make_unique<data::RecordSetModel>(s);
        shown = model->rowCount();
        const int nf = int(s->fields().size());
        for (int r = 0; r < std::min(kFirstRows, shown); ++r)
            for (int f = 0; f < nf; ++f)
                cells += s->valueAt(r, f).isNull() ? 0 : 1;
    });
    report(QStringLiteral("query set %1: first rows (%2 shown)").arg(name).arg(shown), c.parcels, first, kFirstRows);
    const double grown = timed([&] {
        QDeadlineTimer deadline(600000);
        while (data::hasMoreRows(*model->recordSet()) && !deadline.hasExpired()) {
            // Waits without spinning: the copy runs on the other processor.
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    });
    const int count = s->count();
    report(QStringLiteral("query set %1: every row in the grid (%2 rows)").arg(name).arg(count), c.parcels, grown, count);
    const double all = timed([&] {
        const int nf = int(s->fields().size());
        for (int r = 0; r < count; ++r)
            for (int f = 0; f < nf; ++f)
                cells += s->valueAt(r, f).isNull() ? 0 : 1;
    });
    report(QStringLiteral("query set %1: every row in order").arg(name), c.parcels, all, count);
}

BenchOp op(const char *name)
{
    const QString n = QString::fromUtf8(name);
    return BenchOp{QStringLiteral("qset-") + n, QStringLiteral("the %1 set opened, first rows, then every row").arg(n),
                   [n](BenchContext &c) { querySetOp(c, n); }};
}

const BenchRegistration regs[] = {
    BenchRegistration(op("KARTEKS")),   BenchRegistration(op("QrSorgu")),      BenchRegistration(op("QRPASKI")),
    BenchRegistration(op("Liste_Hisse")), BenchRegistration(op("Liste_Hazine")), BenchRegistration(op("RpMalik")),
    BenchRegistration(op("KisiSec")),
};

} // namespace
