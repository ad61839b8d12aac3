#include "minutes/BatchMinutes.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "print/Render.h"
#include "print/OutputMemory.h"
#include "print/TextMeasure.h"

#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace az::minutes {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// "(?1, ?2, ...)" for a list of bound block numbers.
QString blockCondition(const QList<qint64> &blocks, const QString &column, int firstParam = 1)
{
    if (blocks.isEmpty())
        return QString();
    QStringList marks;
    for (int i = 0; i < blocks.size(); ++i)
        marks << QStringLiteral("?%1").arg(firstParam + i);
    return QStringLiteral(" WHERE %1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

void bindBlocks(db::Statement &st, const QList<qint64> &blocks, int firstParam = 1)
{
    for (int i = 0; i < blocks.size(); ++i)
        st.bind(firstParam + i, blocks[i]);
}

QList<RunRow> rows(db::Db &db, const QString &sql, const QList<qint64> &blocks = {})
{
    QList<RunRow> out;
    db::Statement st = db.prepare(sql);
    bindBlocks(st, blocks);
    while (st.step())
        out.append({st.getInt(0), st.getInt(1), st.getInt(2)});
    return out;
}

} // namespace

QList<qint64> projectBlocks(db::Db &db)
{
    QList<qint64> out;
    db::Statement st =
        db.prepare(S("SELECT PARSEL.ADA FROM PARSEL WHERE PARSEL.ADA IS NOT NULL GROUP BY PARSEL.ADA ORDER BY PARSEL.ADA"));
    while (st.step())
        out.append(st.getInt(0));
    return out;
}

QList<RunRow> runList(db::Db &db, const QList<qint64> &blocks)
{
    return rows(db,
                S("SELECT PARSEL.ID, PARSEL.ADA, PARSEL.PARSEL FROM PARSEL "
                  "INNER JOIN PARSEL_TUTANAK ON PARSEL.ID = PARSEL_TUTANAK.PARSEL_ID")
                    + blockCondition(blocks, S("PARSEL.ADA"))
                    + S(" ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID, PARSEL_TUTANAK.rowid"),
                blocks);
}

QList<RunRow> storedSheetRows(db::Db &db)
{
    return rows(db, S("SELECT PARSEL.ID, PARSEL.ADA, PARSEL.PARSEL FROM PARSEL_TUTANAK "
                      "INNER JOIN PARSEL ON PARSEL.ID = PARSEL_TUTANAK.PARSEL_ID ORDER BY PARSEL_TUTANAK.rowid"));
}

QList<RunRow> blockParcels(db::Db &db, qint64 ada)
{
    return rows(db,
                S("SELECT PARSEL.ID, PARSEL.ADA, PARSEL.PARSEL FROM PARSEL WHERE PARSEL.ADA IN (?1) "
                  "ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID"),
                {ada});
}

QList<qint64> parcelsOfBlocks(db::Db &db, const QList<qint64> &blocks)
{
    QList<qint64> out;
    for (const RunRow &r : rows(db,
                                S("SELECT PARSEL.ID, PARSEL.ADA, PARSEL.PARSEL FROM PARSEL")
                                    + blockCondition(blocks, S("PARSEL.ADA"))
                                    + S(" ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID"),
                                blocks))
        out.append(r.parcelId);
    return out;
}

QList<RunRow> rangeOf(const QList<RunRow> &list, int first, int last)
{
    if (last < first || last < 1)
        return {};
    const int from = std::max(first, 1) - 1;
    const int to = std::min(last, int(list.size()));
    return from < to ? list.mid(from, to - from) : QList<RunRow>();
}

QString RunResult::report() const
{
    QStringList lines;
    for (const RunEntry &e : entries)
        if (e.outcome != RunOutcome::Printed)
            lines << e.message;
    return lines.join(QLatin1Char('\n'));
}

// ---- direct runs

struct DirectRun::Impl {
    db::Db &db;
    MinutesPrint print;
    PrintSink sink;
    MinutesReader reader;
    Impl(db::Db &d, MinutesPrint p, PrintSink s) : db(d), print(std::move(p)), sink(std::move(s)), reader(d) {}
};

DirectRun::DirectRun(db::Db &db, MinutesPrint print, PrintSink sink)
    : d(std::make_unique<Impl>(db, std::move(print), std::move(sink)))
{
}

DirectRun::~DirectRun() = default;

RunEntry DirectRun::printOne(const RunRow &row)
{
    RunEntry e{row, RunOutcome::Printed, QString()};
    try {
        const int sheets = d->reader.sheetCount(row.parcelId);
        if (sheets != 1) {
            e.outcome = sheets == 0 ? RunOutcome::NoText : RunOutcome::MultiSheet;
            e.message = row.key() + S(": ") + (sheets == 0 ? kNoStoredText : kMultiSheet);
            return e;
        }
        const std::optional<MinutesParcel> parcel = d->reader.read(row.parcelId);
        if (!parcel) {
            e.outcome = RunOutcome::Failed;
            e.message = row.key() + S(": parsel bulunamadı");
            return e;
        }
        const print::Document doc = buildMinutes(duplexLayoutFor(parcel->forest), *parcel, d->print);
        QString error;
        if (!d->sink || !d->sink(doc, row, &error)) {
            e.outcome = RunOutcome::Failed;
            e.message = row.key() + S(": yazdırılamadı") + (error.isEmpty() ? QString() : S(" (") + error + S(")"));
        }
    } catch (const db::DbError &err) {
        e.outcome = RunOutcome::Failed;
        e.message = row.key() + S(": ") + err.engineText();
    }
    return e;
}

RunResult DirectRun::run(const QList<RunRow> &rows, Progress &progress,
                         const std::function<void(const RunRow &)> &status)
{
    RunResult result;
    ProgressScope scope(progress, S("Tutanaklar yazdırılıyor"), int(rows.size()));
    for (const RunRow &row : rows) {
        if (scope.cancelled()) {
            result.cancelled = true;
            break;
        }
        if (status)
            status(row);
        const RunEntry e = printOne(row);
        result.printed += e.outcome == RunOutcome::Printed ? 1 : 0;
        result.entries.append(e);
        scope.step();
    }
    return result;
}

// ---- preview runs

PagedOutput::PagedOutput(QPagedPaintDevice &device) : m_device(device)
{
    print::keepFreedMemoryForOutput();
}

PagedOutput::~PagedOutput()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PagedOutput::add(const print::Page &page)
{
    if (!m_error.isEmpty())
        return false;
    // A printer set to full-page mode stays in it, so no device margin moves the origin.
    QPageLayout layout = page.setup().pageLayout();
    layout.setMode(m_device.pageLayout().mode());
    m_device.setPageLayout(layout);
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_device)) {
            m_error = S("Çıktı aygıtı açılamadı.");
            return false;
        }
    } else if (!m_device.newPage()) {
        m_error = S("Yeni sayfa açılamadı.");
        return false;
    }
    print::paintPage(*m_painter, page);
    ++m_pages;
    return true;
}

bool PagedOutput::finish(QString *error)
{
    if (m_error.isEmpty() && !m_painter)
        m_error = S("Yazdırılacak sayfa yok.");
    if (m_painter && m_painter->isActive() && !m_painter->end() && m_error.isEmpty())
        m_error = S("Çıktı tamamlanamadı.");
    if (error && !m_error.isEmpty())
        *error = m_error;
    return m_error.isEmpty();
}

bool paintPages(QPagedPaintDevice &device, int first, int last, const std::function<print::Page(int)> &pageAt,
                Progress &progress, const QString &label, QString *error)
{
    if (last < first || first < 0) {
        if (error)
            *error = S("Yazdırılacak sayfa yok.");
        return false;
    }
    ProgressScope scope(progress, label, last - first + 1);
    PagedOutput out(device);
    for (int i = first; i <= last; ++i) {
        if (!out.add(pageAt(i)))
            break;
        scope.step();
        if (scope.cancelled()) {
            out.finish();
            if (error)
                *error = S("Baskı durduruldu.");
            return false;
        }
    }
    return out.finish(error);
}

struct BatchMinutesReport::Impl {
    db::Db &db;
    BatchSide side;
    QList<qint64> blocks;
    MinutesPrint print;
    double point;
    MinutesReader reader;
    struct Entry {
        qint64 parcel;
        int firstPage;
        int pages;
    };
    std::vector<Entry> entries;
    int total = 0;
    // The pages of the parcel last built.
    qint64 cachedParcel = -1;
    QList<print::Page> cached;

    Impl(db::Db &d, BatchSide s, QList<qint64> b, MinutesPrint p, double pt)
        : db(d), side(s), blocks(std::move(b)), print(std::move(p)), point(pt), reader(d)
    {
    }

    const QList<print::Page> &pagesOf(qint64 parcel)
    {
        if (parcel == cachedParcel)
            return cached;
        cached.clear();
        cachedParcel = parcel;
        if (side == BatchSide::Front) {
            if (const auto p = reader.readFront(parcel))
                cached = batchFrontPages(*p, print);
        } else if (const auto p = reader.readBack(parcel)) {
            cached = batchBackPages(*p, print, point);
        }
        return cached;
    }
};

BatchMinutesReport::BatchMinutesReport(db::Db &db, BatchSide side, QList<qint64> blocks, MinutesPrint print,
                                       double textPointSize)
    : d(std::make_unique<Impl>(db, side, std::move(blocks), std::move(print), std::clamp(textPointSize, 5.0, 12.0)))
{
}

BatchMinutesReport::~BatchMinutesReport() = default;

QString BatchMinutesReport::title() const
{
    return d->side == BatchSide::Front ? S("Kadastro Tutanağı Ön") : S("Kadastro Tutanağı Arka");
}

bool BatchMinutesReport::prepare(Progress &progress)
{
    d->entries.clear();
    d->total = 0;
    d->cachedParcel = -1;
    d->cached.clear();
    const QString where = blockCondition(d->blocks, S("PARSEL.ADA"));
    const QString order = S(" ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID");
    db::Statement count = d->db.prepare(S("SELECT COUNT(*) FROM PARSEL") + where);
    bindBlocks(count, d->blocks);
    const int n = count.step() ? int(count.getInt(0)) : 0;
    ProgressScope scope(progress, title(), n);

    // One statement gives every parcel's list lengths (and the back's text),
    // so the page count needs no layout except for a long text.
    const QString sql =
        d->side == BatchSide::Front
            ? S("SELECT PARSEL.ID, COALESCE(PARSEL.TESPIT, 0),"
                " (SELECT COUNT(*) FROM VERGILI WHERE VERGILI.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM EMLAK_BEYANI WHERE EMLAK_BEYANI.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM TAPULU WHERE TAPULU.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM EK_BELGELER WHERE EK_BELGELER.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM REHINLER WHERE REHINLER.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM HAKLAR WHERE HAKLAR.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM ITIRAZ WHERE ITIRAZ.PARSEL_ID = PARSEL.ID) FROM PARSEL")
            : S("SELECT PARSEL.ID,"
                " (SELECT COUNT(*) FROM MALIK WHERE MALIK.PARSEL_ID = PARSEL.ID),"
                " (SELECT COUNT(*) FROM TANIKLAR WHERE TANIKLAR.PARSEL_ID = PARSEL.ID),"
                " (SELECT PARSEL_TUTANAK.EDINIM FROM PARSEL_TUTANAK WHERE PARSEL_TUTANAK.PARSEL_ID = PARSEL.ID"
                "   ORDER BY PARSEL_TUTANAK.rowid LIMIT 1) FROM PARSEL");
    db::Statement st = d->db.prepare(sql + where + order);
    bindBlocks(st, d->blocks);
    d->entries.reserve(size_t(n));
    while (st.step()) {
        int pages = 1;
        if (d->side == BatchSide::Front) {
            const int tespit = int(st.getInt(1));
            const int tax = int(st.getInt(2));
            const int decl = int(st.getInt(3));
            const int taxRows = declarationsInTaxGrid(tespit, tax, decl) ? decl : tax;
            pages = frontPageCount(taxRows, int(st.getInt(4)), int(st.getInt(5)), int(st.getInt(6)),
                                   int(st.getInt(7)), int(st.getInt(8)));
        } else {
            pages = batchBackPageCount(int(st.getInt(1)), int(st.getInt(2)), st.getText(3), d->point);
        }
        d->entries.push_back({st.getInt(0), d->total, pages});
        d->total += pages;
        scope.step();
        if (scope.cancelled())
            return false;
    }
    return true;
}

int BatchMinutesReport::pageCount() const { return d->total; }
int BatchMinutesReport::parcelCount() const { return int(d->entries.size()); }

qint64 BatchMinutesReport::parcelOfPage(int index) const
{
    if (index < 0 || index >= d->total)
        return -1;
    auto it = std::upper_bound(d->entries.begin(), d->entries.end(), index,
                               [](int i, const Impl::Entry &e) { return i < e.firstPage; });
    return std::prev(it)->parcel;
}

print::Page BatchMinutesReport::page(int index)
{
    if (index < 0 || index >= d->total)
        return print::Page(batchPageSetup());
    auto it = std::upper_bound(d->entries.begin(), d->entries.end(), index,
                               [](int i, const Impl::Entry &e) { return i < e.firstPage; });
    const Impl::Entry &e = *std::prev(it);
    const QList<print::Page> &pages = d->pagesOf(e.parcel);
    const int k = index - e.firstPage;
    // The parcel's rows changed since the first pass: a blank page keeps the numbering.
    return k < pages.size() ? pages[k] : print::Page(batchPageSetup());
}

bool BatchMinutesReport::paint(QPagedPaintDevice &device, Progress &progress, QString *error, int first, int last)
{
    if (last < 0 || last >= d->total)
        last = d->total - 1;
    return paintPages(device, first, last, [this](int i) { return page(i); }, progress, title(), error);
}

bool BatchMinutesReport::writePdf(const QString &path, Progress &progress, QString *error)
{
    // Written beside the target and moved into place, so a failed or stopped
    // run leaves no half file under the name asked for.
    const QString part = path + S(".part");
    bool ok = false;
    {
        QPdfWriter writer(part);
        writer.setResolution(int(print::kMeasureDpi));
        writer.setCreator(S("Arazinota"));
        writer.setTitle(title());
        ok = paint(writer, progress, error);
    }
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        if (error)
            *error = S("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace az::minutes
