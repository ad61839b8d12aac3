// Every list of the "Listeler" menu opened as its screen opens it: the catalogue
// query into a set of its own with a grid's model over it, the rows the grid
// has and the first screenful of rows (what the grid paints first), then the
// wait until the grid has every row (copied in the background while the event
// loop runs) and a scroll to the last screenful. One process per list, so each
// line's peak memory is that list's own. Also the statistics and the two
// check-list texts.
#include "BenchSupport.h"

#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "data/RowGrowth.h"
#include "lists/CheckLists.h"
#include "lists/ListCatalog.h"
#include "lists/Statistics.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

using namespace az;
using namespace azbench;

namespace {

constexpr int kScreen = 40;

void listOp(BenchContext &c, const QString &key)
{
    WorkCopy copy(c.project);
    data::DataModule dm(c.prompter, c.progress);
    openProject(dm, copy.path);
    const lists::ListDef *d = lists::findList(key);
    data::RecordSet set(dm.db(), QStringLiteral("Liste"));
    int count = 0;
    qint64 cells = 0;
    auto screenful = [&](int from) {
        const int nf = int(set.fields().size());
        for (int r = from; r < std::min(from + kScreen, count); ++r)
            for (int f = 0; f < nf; ++f)
                cells += set.valueAt(r, f).isNull() ? 0 : 1;
    };
    std::unique_ptr<data::RecordSetModel> model;
    const double open = timed([&] {
        set.setQuery(d->sql);
        set.open();
        model = std::make_unique<data::RecordSetModel>(&set);
        count = model->rowCount();
        screenful(0);
    });
    report(QStringLiteral("liste %1: open + first rows (%2 shown)").arg(key).arg(count), c.parcels, open, count);
    const double grown = timed([&] {
        QDeadlineTimer deadline(600000);
        while (data::hasMoreRows(*model->recordSet()) && !deadline.hasExpired()) {
            // Waits without spinning: the copy runs on the other processor.
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        count = model->rowCount();
    });
    report(QStringLiteral("liste %1: every row in the grid (%2 rows)").arg(key).arg(count), c.parcels, grown, count);
    const double scroll = timed([&] { screenful(std::max(0, count - kScreen)); });
    report(QStringLiteral("liste %1: last rows").arg(key), c.parcels, scroll, kScreen);
}

void checksOp(BenchContext &c)
{
    WorkCopy copy(c.project);
    db::Db db(copy.path);
    qint64 n = 0;
    report(QStringLiteral("istatistik"), c.parcels, timed([&] { n = lists::computeStatistics(db).parcels; }), n);
    QString text;
    report(QStringLiteral("eksik parsel listesi"), c.parcels, timed([&] { text = lists::gapListText(db); }),
           text.size());
    report(QStringLiteral("kontrol listesi"), c.parcels, timed([&] { text = lists::controlListText(db); }),
           text.size());
}

QList<BenchRegistration> &regs()
{
    static QList<BenchRegistration> r = [] {
        QList<BenchRegistration> out;
        for (const lists::ListDef &d : lists::listCatalog()) {
            const QString key = d.key;
            out << BenchRegistration(BenchOp{QStringLiteral("liste-") + key,
                                             QStringLiteral("the %1 list opened and scrolled").arg(key),
                                             [key](BenchContext &c) { listOp(c, key); }, false});
        }
        out << BenchRegistration(BenchOp{QStringLiteral("liste-kontroller"),
                                         QStringLiteral("statistics, block check list and control list"),
                                         [](BenchContext &c) { checksOp(c); }, false});
        return out;
    }();
    return r;
}

const bool registered = (regs(), true);

} // namespace
