#include "print/Bands.h"

#include "print/TextMeasure.h"

#include <QHash>

namespace az::print {

namespace {
constexpr double kEps = 1e-6;
}

void BandCanvas::pageNumber(const QRectF &box, const QString &format, const TextStyle &style, HAlign align)
{
    TextItem t(box, QString(), style, align);
    t.pageFormat = format;
    add(t);
}

double Band::heightFor(int row) const
{
    if (!enabled)
        return 0;
    return measure ? std::max(height, measure(row)) : height;
}

double TableRow::measure(int row) const
{
    double h = minHeight;
    for (const Cell &c : cells) {
        if (!c.stretch || !c.text)
            continue;
        const double inner = std::max(0.1, c.width - 2 * c.padding);
        h = std::max(h, c.top + textHeightMm(c.text(row), c.style, inner, c.wrap) + c.padding);
    }
    return h;
}

void TableRow::draw(BandCanvas &canvas, int row) const
{
    const double h = canvas.height();
    for (const Cell &c : cells) {
        if (c.border)
            canvas.rect(QRectF(c.left, 0, c.width, h), borderWidth);
        if (!c.text)
            continue;
        TextItem t(QRectF(c.left + c.padding, c.top, std::max(0.1, c.width - 2 * c.padding),
                          std::max(0.1, h - c.top)),
                   c.text(row), c.style, c.align);
        t.valign = c.valign;
        t.wrap = c.wrap;
        t.clip = true;
        canvas.add(t);
    }
}

Band TableRow::band() const
{
    Band b;
    b.height = minHeight;
    auto self = std::make_shared<TableRow>(*this);
    b.measure = [self](int row) { return self->measure(row); };
    b.draw = [self](BandCanvas &canvas, int row) { self->draw(canvas, row); };
    return b;
}

std::function<QList<int>(int master)> joinByKey(int detailCount, const std::function<QVariant(int detail)> &detailKey,
                                                std::function<QVariant(int master)> masterKey)
{
    auto index = std::make_shared<QHash<QString, QList<int>>>();
    for (int d = 0; d < detailCount; ++d) {
        const QVariant key = detailKey(d);
        if (!key.isNull())
            (*index)[key.toString()].append(d);
    }
    return [index, masterKey = std::move(masterKey)](int master) {
        const QVariant key = masterKey(master);
        return key.isNull() ? QList<int>() : index->value(key.toString());
    };
}

void resolvePageNumbers(QList<Page> &pages, const QList<int> &numbers, const QList<int> &totals)
{
    for (int i = 0; i < pages.size(); ++i) {
        for (Item &item : pages[i].items()) {
            auto *t = std::get_if<TextItem>(&item);
            if (!t || t->pageFormat.isEmpty())
                continue;
            QString text = t->pageFormat;
            text.replace(QLatin1String("{page}"), QString::number(numbers.value(i, i + 1)));
            text.replace(QLatin1String("{pages}"), QString::number(totals.value(i, int(pages.size()))));
            t->text = text;
        }
    }
}

Document BandedReport::build() const
{
    return run(true);
}

int BandedReport::countPages() const
{
    return run(false).pageCount();
}

Document BandedReport::run(bool draw) const
{
    Document doc;
    doc.title = title;
    doc.duplex = duplex;

    QList<Page> &pages = doc.pages;
    QList<int> numbers; // printed number of each page
    QList<int> runs;    // numbering run of each page
    const QSizeF area = setup.printableSizeMm();
    const double width = area.width();
    const double footerHeight = pageFooter.present() ? pageFooter.heightFor(-1) : 0;
    const double bottom = bodyBottom >= 0 ? bodyBottom : area.height() - footerHeight;

    double y = 0;
    int rowsOnPage = 0;
    bool bodyUsed = false; // something other than repeated headers sits in the body
    int number = std::max(1, firstNumber) - 1;
    int numberRun = 0;
    int lastRow = rowCount > 0 ? 0 : -1; // row the page bands are drawn for
    std::vector<bool> groupOpen(groups.size(), false);

    auto info = [&] { return PageInfo{int(pages.size()) - 1, number, -1, 0}; };
    auto drawAt = [&](const Band &band, int row, double top, double h) {
        if (!draw || !band.draw)
            return;
        BandCanvas canvas(pages.last(), QPointF(0, top), width, h, info());
        band.draw(canvas, row);
    };
    auto closePage = [&] {
        if (pages.isEmpty() || !pageFooter.present())
            return;
        drawAt(pageFooter, lastRow, area.height() - footerHeight, footerHeight);
    };
    auto openPage = [&](bool continuation, bool restartNumbers) {
        closePage();
        if (restartNumbers && !pages.isEmpty()) {
            ++numberRun;
            number = 0;
        }
        pages.append(Page(setup));
        ++number;
        numbers.append(number);
        runs.append(numberRun);
        if (draw && form)
            form(pages.last(), info());
        y = 0;
        auto headerBand = [&](const Band &band) {
            if (!band.present())
                return;
            const double h = band.heightFor(lastRow);
            drawAt(band, lastRow, y, h);
            y += h;
        };
        headerBand(pageHeader);
        if (pages.size() == 1)
            headerBand(titleBand);
        headerBand(columnHeader);
        if (bodyTop >= 0)
            y = std::max(y, bodyTop);
        rowsOnPage = 0;
        bodyUsed = false;
        if (continuation) {
            for (size_t g = 0; g < groups.size(); ++g)
                if (groupOpen[g] && groups[g].repeatHeader)
                    headerBand(groups[g].header);
        }
    };
    auto place = [&](const Band &band, int row, bool isDetail) {
        if (!band.present())
            return;
        double h = band.heightFor(row);
        if (isDetail)
            h = std::max(h, detailPitch);
        const bool capReached = isDetail && maxRowsPerPage > 0 && rowsOnPage >= maxRowsPerPage;
        // A band taller than an empty page is placed anyway (and cut by the page's edge).
        if (bodyUsed && (capReached || y + h > bottom + kEps))
            openPage(true, false);
        drawAt(band, row, y, h);
        y += h;
        bodyUsed = true;
        if (isDetail)
            ++rowsOnPage;
    };

    openPage(false, false);
    QList<QVariant> keys(qsizetype(groups.size()));
    for (int r = 0; r < rowCount; ++r) {
        // The outermost group whose key changes at this row.
        size_t changed = groups.size();
        for (size_t g = 0; g < groups.size(); ++g) {
            const QVariant k = groups[g].key ? groups[g].key(r) : QVariant();
            if (r == 0 || k != keys[qsizetype(g)]) {
                changed = std::min(changed, g);
            }
        }
        if (r > 0) {
            for (size_t g = groups.size(); g-- > changed;) {
                place(groups[g].footer, r - 1, false);
                groupOpen[g] = false;
            }
        }
        lastRow = r;
        for (size_t g = changed; g < groups.size(); ++g) {
            keys[qsizetype(g)] = groups[g].key ? groups[g].key(r) : QVariant();
            if (groups[g].newPage && bodyUsed)
                openPage(false, groups[g].restartPageNumbers);
            place(groups[g].header, r, false);
            groupOpen[g] = true;
        }
        place(detail, r, true);
    }
    if (rowCount > 0) {
        for (size_t g = groups.size(); g-- > 0;) {
            place(groups[g].footer, rowCount - 1, false);
            groupOpen[g] = false;
        }
    }
    place(summary, rowCount - 1, false);
    closePage();
    if (!draw)
        return doc;

    QHash<int, int> runTotals;
    for (int r : runs)
        ++runTotals[r];
    if (pagesTotal > 0)
        runTotals[0] = pagesTotal;
    QList<int> totals;
    for (int r : runs)
        totals.append(runTotals.value(r));
    resolvePageNumbers(pages, numbers, totals);
    return doc;
}

Document MasterPageReport::build() const
{
    Document doc;
    doc.title = title;
    doc.duplex = duplex;
    int created = 0;
    for (int m = 0; m < masterCount; ++m) {
        std::vector<QList<int>> rows(lists.size());
        std::vector<qsizetype> next(lists.size(), 0);
        for (size_t k = 0; k < lists.size(); ++k)
            if (lists[k].rows)
                rows[k] = lists[k].rows(m);
        QList<Page> masterPages;
        int sheet = 0;
        bool more = true;
        while (more) {
            Page page(setup);
            const PageInfo info{created, created + 1, m, sheet};
            ++created;
            if (form)
                form(page, info);
            const double areaWidth = setup.printableSizeMm().width();
            for (size_t k = 0; k < lists.size(); ++k) {
                const DetailList &list = lists[k];
                double y = list.top;
                int placed = 0;
                while (next[k] < rows[k].size()) {
                    const int r = rows[k][next[k]];
                    const double h = list.row.heightFor(r);
                    if (list.maxRows > 0 && placed >= list.maxRows)
                        break;
                    // The first row of a page always goes in, so a list never stalls.
                    if (placed > 0 && y + h > list.bottom + kEps)
                        break;
                    if (list.row.draw) {
                        BandCanvas canvas(page, QPointF(list.left, y), areaWidth - list.left, h, info);
                        list.row.draw(canvas, r);
                    }
                    y += h;
                    ++placed;
                    ++next[k];
                }
            }
            more = false;
            for (size_t k = 0; k < lists.size(); ++k)
                more = more || next[k] < rows[k].size();
            if (back) {
                page.setSide(Side::Front);
                masterPages.append(page);
                Page backPage(backSetupSet ? backSetup : setup);
                backPage.setSide(Side::Back);
                back(backPage, info);
                masterPages.append(backPage);
            } else {
                masterPages.append(page);
            }
            ++sheet;
        }
        const int n = copies ? std::max(1, copies(m)) : 1;
        for (int c = 0; c < n; ++c)
            doc.pages += masterPages;
    }
    QList<int> numbers;
    QList<int> totals;
    for (int i = 0; i < doc.pages.size(); ++i) {
        numbers.append(i + 1);
        totals.append(int(doc.pages.size()));
    }
    resolvePageNumbers(doc.pages, numbers, totals);
    return doc;
}

} // namespace az::print
