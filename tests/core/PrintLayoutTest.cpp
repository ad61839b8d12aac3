// The report layer's layouts: page setup, fonts and measurement, banded
// reports (groups, growing rows, row cap, page x / y), master pages with
// detail lists, front/back pairs and copies.
#include "base/Settings.h"
#include "print/Bands.h"
#include "print/Page.h"
#include "print/PartsSource.h"
#include "print/TextMeasure.h"

#include <QFile>
#include <QFontInfo>
#include <QPageSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;
using namespace az::print;

namespace {

// Text items of a page whose text starts with prefix, in page order.
QList<const TextItem *> textsStartingWith(const Page &page, const QString &prefix)
{
    QList<const TextItem *> out;
    for (const TextItem *t : page.texts())
        if (t->text.startsWith(prefix))
            out.append(t);
    return out;
}

int countRects(const Page &page)
{
    int n = 0;
    for (const Item &it : page.items())
        n += std::holds_alternative<RectItem>(it) ? 1 : 0;
    return n;
}

} // namespace

TEST(PrintPageSetup, SizesOrientationAndPrintableArea)
{
    struct Case {
        PageSetup setup;
        QSizeF portraitPaper;
        QPageLayout::Orientation orientation;
        QString description;
    };
    const Margins m{14, 13, 14, 14};
    const Case cases[] = {
        {PageSetup::a4(), {210, 297}, QPageLayout::Portrait, "A4 portrait"},
        {PageSetup::a4(Orientation::Landscape), {210, 297}, QPageLayout::Landscape, "A4 landscape"},
        {PageSetup::a3(Orientation::Landscape, m), {297, 420}, QPageLayout::Landscape, "A3 landscape"},
        {PageSetup::custom(350, 500), {350, 500}, QPageLayout::Portrait, "350x500 mm"},
        {PageSetup::custom(381, 610), {381, 610}, QPageLayout::Portrait, "381x610 mm"},
        {PageSetup::custom(270, 152), {152, 270}, QPageLayout::Landscape, "270x152 mm"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        const QPageLayout layout = c.setup.pageLayout();
        EXPECT_EQ(layout.orientation(), c.orientation);
        const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(paper.width(), c.portraitPaper.width(), 0.5);
        EXPECT_NEAR(paper.height(), c.portraitPaper.height(), 0.5);
        EXPECT_EQ(layout.margins(), QMarginsF(0, 0, 0, 0)); // our margins are painted, not the device's
        EXPECT_EQ(c.setup.describe(), c.description);
    }
    EXPECT_EQ(PageSetup::a4().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(PageSetup::a3(Orientation::Landscape).pageLayout().pageSize().id(), QPageSize::A3);

    const PageSetup a3 = PageSetup::a3(Orientation::Landscape, m);
    EXPECT_EQ(a3.printableRectMm(), QRectF(14, 13, 420 - 28, 297 - 27));
    const PageSetup fractional = PageSetup::custom(350, 500, {10.5, 15.25, 0, 10});
    EXPECT_DOUBLE_EQ(fractional.printableSizeMm().width(), 339.5);
    EXPECT_DOUBLE_EQ(fractional.printableSizeMm().height(), 474.75);
}

TEST(PrintPageSetup, MarginsFromSettingsAcceptFractionsAndFallBack)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[STAPU]\r\nSSOL=12,5\r\nSUST=7.25\r\nSSAG=abc\r\n");
    f.close();
    Settings s(f.fileName());
    const Margins m = marginsFromSettings(s, QStringLiteral("stapu"), QStringLiteral("SSOL"),
                                          QStringLiteral("SUST"), QStringLiteral("SSAG"),
                                          QStringLiteral("SALT"), 25);
    EXPECT_DOUBLE_EQ(m.left, 12.5);
    EXPECT_DOUBLE_EQ(m.top, 7.25);
    EXPECT_DOUBLE_EQ(m.right, 25); // unreadable
    EXPECT_DOUBLE_EQ(m.bottom, 25); // missing
}

TEST(PrintFonts, FormFontsResolveToMetricCompatibleFreeFonts)
{
    struct Case {
        const char *form;
        const char *expected;
    };
    const Case cases[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"}, {"Courier New", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const QFont f = fontFor(TextStyle(QString::fromLatin1(c.form), 10));
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.expected));
    }
}

TEST(PrintFonts, WidthsMatchTheWindowsFontsMetrics)
{
    // Advance widths of the Windows fonts (units of 1/2048 em): in Arial
    // "Kadastro" is 8197 units; every Courier New glyph is 1229 units.
    // 10 pt = 10/72 inch.
    const double emMm = 10.0 / 72.0 * 25.4;
    EXPECT_NEAR(textWidthMm(QStringLiteral("Kadastro"), TextStyle(QStringLiteral("Arial"), 10)),
                8197.0 / 2048.0 * emMm, 0.08);
    EXPECT_NEAR(textWidthMm(QStringLiteral("ŞĞİÇÖÜşğıçöü"), TextStyle(QStringLiteral("Courier New"), 10)),
                12 * 1229.0 / 2048.0 * emMm, 0.05);
    // Bold text is wider than regular text.
    EXPECT_GT(textWidthMm(QStringLiteral("Tapu Kütüğü"), TextStyle(QStringLiteral("Arial"), 10, true)),
              textWidthMm(QStringLiteral("Tapu Kütüğü"), TextStyle(QStringLiteral("Arial"), 10)));
}

TEST(PrintFonts, WrappingKeepsLinesInsideTheBox)
{
    const TextStyle style(QStringLiteral("Times New Roman"), 10);
    const QString text = QStringLiteral(
        "Taşınmaz mal kadastro çalışmaları sırasında tespit edilmiş olup hak sahiplerinin beyanları "
        "ile bilirkişi ifadeleri alınmıştır.\nİkinci paragraf ÇokUzunBirKelimeKutudanTaşacakKadarUzun son.");
    const double width = 40;
    const TextBlock block = layoutText(text, style, width, true);
    ASSERT_GT(block.lines.size(), 4);
    QString joined;
    int paragraphEnds = 0;
    for (const TextLine &line : block.lines) {
        EXPECT_LE(line.widthMm, width + 1e-6) << line.text.toStdString();
        EXPECT_FALSE(line.text.endsWith(QLatin1Char(' ')) && !line.paragraphEnd) << line.text.toStdString();
        joined += line.text;
        paragraphEnds += line.paragraphEnd ? 1 : 0;
    }
    EXPECT_EQ(paragraphEnds, 2);
    // Only blanks at the breaks are dropped; every other character is kept in order.
    QString expected = text;
    expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    joined.remove(QLatin1Char(' '));
    EXPECT_EQ(joined, expected);
    EXPECT_DOUBLE_EQ(block.heightMm(), block.lines.size() * lineHeightMm(style));
    // Without wrap only the explicit break splits the text.
    EXPECT_EQ(layoutText(text, style, width, false).lines.size(), 2);
}

TEST(PrintFonts, SuperscriptSitsAfterTheBaseTextRaised)
{
    TextItem m(QRectF(10, 20, 10, 5), QStringLiteral("m"), TextStyle(QStringLiteral("Arial"), 10));
    const TextItem sup = superscriptAfter(m, QStringLiteral("2"));
    EXPECT_EQ(sup.text, QStringLiteral("2"));
    EXPECT_NEAR(sup.box.left(), 10 + textWidthMm(QStringLiteral("m"), m.style), 1e-9);
    EXPECT_LT(sup.box.top(), 20);
    EXPECT_LT(sup.style.pointSize, 10);
    TextItem centred = m;
    centred.centred();
    EXPECT_NEAR(superscriptAfter(centred, QStringLiteral("2")).box.left(),
                15 + textWidthMm(QStringLiteral("m"), m.style) / 2, 1e-9);
}

TEST(PrintPage, DumpListsEveryItem)
{
    Page page(PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10.5}));
    page.add(TextItem(QRectF(1, 2, 30, 5), QStringLiteral("Ada \"1\""), TextStyle(QStringLiteral("Arial"), 9, true))
                 .centred()
                 .wrapped()
                 .rotated(90));
    page.addLine({0, 0}, {100, 0}, 0.5, PenStyle::Dotted);
    page.addRect(QRectF(0, 0, 50, 20), 0.3);
    page.addImage(QRectF(5, 5, 10, 10), QImage(4, 3, QImage::Format_RGB32));
    EXPECT_EQ(page.dump(),
              QStringLiteral("page A4 portrait margins=10.00/10.00/10.00/10.50\n"
                             "text x=1.00 y=2.00 w=30.00 h=5.00 font=\"Arial\" 9pt B align=center wrap rot=90 "
                             "\"Ada \\\"1\\\"\"\n"
                             "line 0.00,0.00 -> 100.00,0.00 w=0.50 dotted\n"
                             "rect x=0.00 y=0.00 w=50.00 h=20.00 border=0.30\n"
                             "image x=5.00 y=5.00 w=10.00 h=10.00 px=4x3\n"));
}

// A small list in the manner of the office's reports: parcels grouped by
// block, a remarks column that grows, at most 5 rows a page, a frame repeated
// on every page, "Sayfa x / y" in the page footer, a count per block and a
// total at the end.
namespace {

struct Parcel {
    int block;
    int number;
    QString remark;
};

QList<Parcel> sampleParcels()
{
    QList<Parcel> rows;
    const QString longRemark = QStringLiteral(
        "Tespit harici bırakılan yol ile dere arasında kalan ve muhtar beyanına göre eskiden beri kullanılan alan");
    for (int i = 1; i <= 4; ++i)
        rows.append({101, i, i == 2 ? longRemark : QStringLiteral("Tarla")});
    for (int i = 1; i <= 9; ++i)
        rows.append({102, i, i == 7 ? longRemark : QStringLiteral("Bahçe")});
    rows.append({103, 1, QStringLiteral("Arsa")});
    return rows;
}

BandedReport sampleReport(const QList<Parcel> &rows)
{
    BandedReport r;
    r.setup = PageSetup::a4(Orientation::Portrait, {20, 15, 10, 15});
    r.rowCount = int(rows.size());
    r.form = [](Page &page, const PageInfo &) {
        page.addRect(QRectF(0, 0, page.setup().printableSizeMm().width(), page.setup().printableSizeMm().height()), 0.5);
    };
    r.pageHeader.height = 12;
    r.pageHeader.draw = [](BandCanvas &c, int) {
        c.text(QRectF(0, 2, c.width(), 8), QStringLiteral("PARSEL LİSTESİ"), TextStyle(QStringLiteral("Arial"), 12, true),
               HAlign::Center);
    };
    r.pageFooter.height = 8;
    r.pageFooter.draw = [](BandCanvas &c, int) {
        c.pageNumber(QRectF(0, 1, c.width(), 6), QStringLiteral("Sayfa {page} / {pages}"), {}, HAlign::Right);
    };
    GroupLevel block;
    block.key = [rows](int i) { return QVariant(rows[i].block); };
    block.header.height = 7;
    block.header.draw = [rows](BandCanvas &c, int i) {
        c.text(QRectF(0, 1, 60, 5), QStringLiteral("Ada %1").arg(rows[i].block), TextStyle(QStringLiteral("Arial"), 10, true));
    };
    block.footer.height = 6;
    block.footer.draw = [rows](BandCanvas &c, int i) {
        const int key = rows[i].block;
        int n = 0;
        for (const Parcel &p : rows)
            n += p.block == key ? 1 : 0;
        c.text(QRectF(0, 0, 80, 5), QStringLiteral("Ada %1 toplam: %2").arg(key).arg(n));
    };
    block.repeatHeader = true;
    r.groups.push_back(block);

    TableRow row;
    row.minHeight = 6;
    row.cell(Cell{0, 20, [rows](int i) { return QString::number(rows[i].number); }, TextStyle(QStringLiteral("Arial"), 9),
                  HAlign::Right, VAlign::Top, false, false, true});
    Cell remark{20, 50, [rows](int i) { return rows[i].remark; }, TextStyle(QStringLiteral("Arial"), 9)};
    remark.stretch = true;
    remark.border = true;
    row.cell(remark);
    r.detail = row.band();
    r.maxRowsPerPage = 5;
    r.summary.height = 8;
    r.summary.draw = [n = rows.size()](BandCanvas &c, int) {
        c.text(QRectF(0, 1, 80, 6), QStringLiteral("Genel toplam: %1 parsel").arg(n));
    };
    return r;
}

} // namespace

TEST(PrintBands, GroupsGrowingRowsRowCapAndPageXofY)
{
    const QList<Parcel> rows = sampleParcels();
    const Document doc = sampleReport(rows).build();
    ASSERT_GE(doc.pageCount(), 3);
    const int pages = doc.pageCount();
    const double bodyBottom = PageSetup::a4(Orientation::Portrait, {20, 15, 10, 15}).printableSizeMm().height() - 8;

    int detailRows = 0;
    QStringList groupHeaders;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const Page &page = doc.pages[p];
        // The form and the page header repeat on every page.
        EXPECT_GE(countRects(page), 1);
        EXPECT_NE(page.findText(QStringLiteral("PARSEL LİSTESİ")), nullptr);
        // Page x / y with the final count.
        const auto numbers = textsStartingWith(page, QStringLiteral("Sayfa "));
        ASSERT_EQ(numbers.size(), 1);
        EXPECT_EQ(numbers[0]->text, QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages));
        // Row cap: the remarks cells are the detail rows (one bordered cell each).
        int rowsHere = 0;
        for (const Item &it : page.items())
            if (const auto *rc = std::get_if<RectItem>(&it); rc && rc->box.left() > 1)
                ++rowsHere;
        EXPECT_LE(rowsHere, 5);
        detailRows += rowsHere;
        for (const Item &it : page.items())
            if (const auto *rc = std::get_if<RectItem>(&it); rc && rc->box.left() > 1)
                EXPECT_LE(rc->box.bottom(), bodyBottom + 1e-6);
        for (const TextItem *t : textsStartingWith(page, QStringLiteral("Ada ")))
            if (!t->text.contains(QStringLiteral("toplam")))
                groupHeaders << QStringLiteral("%1:%2").arg(p + 1).arg(t->text);
    }
    EXPECT_EQ(detailRows, rows.size());
    // One header per block, and block 102 (9 rows) gets its header repeated on
    // the continuation page.
    EXPECT_EQ(groupHeaders.filter(QStringLiteral("Ada 101")).size(), 1);
    EXPECT_EQ(groupHeaders.filter(QStringLiteral("Ada 103")).size(), 1);
    EXPECT_GE(groupHeaders.filter(QStringLiteral("Ada 102")).size(), 2);

    // Group footers count their block; the summary ends the last page.
    QStringList footers;
    for (const Page &page : doc.pages)
        for (const TextItem *t : page.texts())
            if (t->text.contains(QStringLiteral("toplam:")) && t->text.startsWith(QStringLiteral("Ada")))
                footers << t->text;
    EXPECT_EQ(footers, QStringList({QStringLiteral("Ada 101 toplam: 4"), QStringLiteral("Ada 102 toplam: 9"),
                                    QStringLiteral("Ada 103 toplam: 1")}));
    EXPECT_NE(doc.pages.last().findText(QStringLiteral("Genel toplam: 14 parsel")), nullptr);
    for (int p = 0; p + 1 < pages; ++p)
        EXPECT_EQ(doc.pages[p].findText(QStringLiteral("Genel toplam: 14 parsel")), nullptr);
}

TEST(PrintBands, AStretchingCellMakesItsRowTallerAndPushesTheNextRowDown)
{
    const QList<Parcel> rows = sampleParcels();
    const Document doc = sampleReport(rows).build();
    // Row 2 of block 101 has the long remark: its cell is taller than the pitch
    // and the next row starts right below it.
    QList<const RectItem *> cells;
    for (const Item &it : doc.pages[0].items())
        if (const auto *rc = std::get_if<RectItem>(&it); rc && rc->box.left() > 1)
            cells.append(rc);
    ASSERT_GE(cells.size(), 3);
    EXPECT_DOUBLE_EQ(cells[0]->box.height(), 6);
    const double expected =
        textHeightMm(rows[1].remark, TextStyle(QStringLiteral("Arial"), 9), 50 - 1, true) + 0.5;
    EXPECT_GT(cells[1]->box.height(), 6);
    EXPECT_NEAR(cells[1]->box.height(), expected, 1e-9);
    EXPECT_NEAR(cells[2]->box.top(), cells[1]->box.bottom(), 1e-9);
    // The short cell of the tall row takes the row's height (its text box is as tall).
    const auto numbers = doc.pages[0].texts();
    const TextItem *two = nullptr;
    for (const TextItem *t : numbers)
        if (t->text == QStringLiteral("2"))
            two = t;
    ASSERT_NE(two, nullptr);
    EXPECT_NEAR(two->box.height(), cells[1]->box.height(), 1e-9);
}

TEST(PrintBands, FixedPitchFillsTheRuledRowsExactlyThenContinues)
{
    // A register page: 30 ruled rows 9.6 mm apart from 153.5 mm down.
    for (int count : {30, 31, 61}) {
        SCOPED_TRACE(count);
        BandedReport r;
        r.setup = PageSetup::custom(350, 500, {10, 15, 0, 10});
        r.rowCount = count;
        r.form = [](Page &page, const PageInfo &) { page.addRect(QRectF(0, 18, 309, 422.5), 0.8); };
        r.bodyTop = 153.5;
        r.detailPitch = 9.6;
        r.maxRowsPerPage = 30;
        r.detail.draw = [](BandCanvas &c, int row) { c.text(QRectF(2, 1, 60, 7), QStringLiteral("Malik %1").arg(row + 1)); };
        const Document doc = r.build();
        EXPECT_EQ(doc.pageCount(), (count + 29) / 30);
        const auto first = textsStartingWith(doc.pages[0], QStringLiteral("Malik "));
        ASSERT_EQ(first.size(), 30);
        EXPECT_NEAR(first[0]->box.top(), 153.5 + 1, 1e-9);
        EXPECT_NEAR(first[29]->box.top(), 153.5 + 29 * 9.6 + 1, 1e-9);
        if (count > 30) {
            // The continuation page repeats the form and starts again at the top of the body.
            EXPECT_EQ(countRects(doc.pages[1]), 1);
            const auto second = textsStartingWith(doc.pages[1], QStringLiteral("Malik "));
            EXPECT_EQ(second[0]->text, QStringLiteral("Malik 31"));
            EXPECT_NEAR(second[0]->box.top(), 153.5 + 1, 1e-9);
        }
    }
}

TEST(PrintBands, GroupsOnNewPagesWithTheirOwnPageNumbersAndHiddenBands)
{
    // Three blocks of 3, 7 and 1 rows; each block on a new page, numbered per block.
    const QList<int> blocks = {1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3};
    BandedReport r;
    r.setup = PageSetup::a4();
    r.rowCount = int(blocks.size());
    GroupLevel g;
    g.key = [blocks](int i) { return blocks[i]; };
    g.newPage = true;
    g.restartPageNumbers = true;
    g.header.height = 10;
    g.header.draw = [blocks](BandCanvas &c, int i) {
        c.text(QRectF(0, 0, 50, 5), QStringLiteral("LİSTE %1").arg(blocks[i]));
        c.pageNumber(QRectF(100, 0, 50, 5), QStringLiteral("Sayfa No: {page}/{pages}"));
    };
    g.footer.height = 10;
    g.footer.enabled = false; // "Her Sayfada": the block's own signature band is hidden
    g.footer.draw = [](BandCanvas &c, int) { c.text(QRectF(0, 0, 50, 5), QStringLiteral("İMZA")); };
    r.groups.push_back(g);
    r.detail.height = 6;
    r.detail.draw = [](BandCanvas &c, int i) { c.text(QRectF(0, 0, 50, 5), QStringLiteral("satır %1").arg(i)); };
    r.maxRowsPerPage = 4;
    r.pageFooter.height = 10;
    r.pageFooter.draw = [](BandCanvas &c, int) { c.text(QRectF(0, 0, 50, 5), QStringLiteral("İMZA SAYFA")); };
    const Document doc = r.build();
    // Block 1: 1 page, block 2: 2 pages (cap 4), block 3: 1 page.
    ASSERT_EQ(doc.pageCount(), 4);
    QStringList numbers;
    for (const Page &p : doc.pages) {
        for (const TextItem *t : textsStartingWith(p, QStringLiteral("Sayfa No:")))
            numbers << t->text;
        EXPECT_EQ(p.findText(QStringLiteral("İMZA")), nullptr);
        EXPECT_NE(p.findText(QStringLiteral("İMZA SAYFA")), nullptr);
    }
    // The group header is not repeated on the continuation page of block 2.
    EXPECT_EQ(numbers, QStringList({QStringLiteral("Sayfa No: 1/1"), QStringLiteral("Sayfa No: 1/2"),
                                    QStringLiteral("Sayfa No: 1/1")}));
    EXPECT_EQ(textsStartingWith(doc.pages[2], QStringLiteral("satır ")).size(), 3);
}

TEST(PrintBands, EmptyReportStillPrintsOnePageWithItsSummary)
{
    BandedReport r;
    r.pageHeader.height = 5;
    r.pageHeader.draw = [](BandCanvas &c, int) { c.text(QRectF(0, 0, 50, 5), QStringLiteral("BAŞLIK")); };
    r.summary.height = 5;
    r.summary.draw = [](BandCanvas &c, int row) {
        c.text(QRectF(0, 0, 50, 5), QStringLiteral("Toplam: 0 satır=%1").arg(row));
    };
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NE(doc.pages[0].findText(QStringLiteral("BAŞLIK")), nullptr);
    EXPECT_NE(doc.pages[0].findText(QStringLiteral("Toplam: 0 satır=-1")), nullptr);
}

// A report with a new page per group, built group by group (PartsSource),
// gives the whole report's pages: title on the first page only, the summary
// on the last, page numbers running on (or restarting per group) with the
// whole count, and any page asked for out of order.
TEST(PrintParts, GroupsBuiltOneAtATimeEqualTheWholeReport)
{
    const QList<Parcel> rows = sampleParcels();
    auto report = [](const QList<Parcel> &of, bool restart) {
        BandedReport r = sampleReport(of);
        r.groups[0].newPage = true;
        r.groups[0].restartPageNumbers = restart;
        r.titleBand.height = 9;
        r.titleBand.draw = [](BandCanvas &c, int) { c.text(QRectF(0, 1, 80, 6), QStringLiteral("İLK SAYFA BAŞLIĞI")); };
        r.summary.draw = [](BandCanvas &c, int) { c.text(QRectF(0, 1, 80, 6), QStringLiteral("LİSTE SONU")); };
        return r;
    };
    const QList<int> blocks = {101, 102, 103};
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "numbers restart per group" : "numbers run on");
        const Document whole = report(rows, restart).build();
        int countAsked = 0;
        const PartsSource parts(
            int(blocks.size()),
            [&](int p) {
                ++countAsked;
                QList<Parcel> of;
                for (const Parcel &x : rows)
                    if (x.block == blocks[p])
                        of.append(x);
                return report(of, restart);
            },
            restart);
        EXPECT_EQ(countAsked, 3); // the count reads each part once
        // Block 101: 1 page, 102: 2 pages (5 rows a page), 103: 1 page.
        ASSERT_EQ(whole.pageCount(), 4);
        ASSERT_EQ(parts.pageCount(), whole.pageCount());
        for (const int i : {3, 0, 2, 1, 2, 3}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(parts.page(i).dump(), whole.pages[i].dump());
        }
        EXPECT_EQ(parts.partOf(2), 1);
        EXPECT_EQ(parts.partOf(4), -1);
        EXPECT_NE(parts.page(0).findText(QStringLiteral("İLK SAYFA BAŞLIĞI")), nullptr);
        EXPECT_NE(parts.page(3).findText(QStringLiteral("LİSTE SONU")), nullptr);
        EXPECT_NE(parts.page(3).findText(restart ? QStringLiteral("Sayfa 1 / 1") : QStringLiteral("Sayfa 4 / 4")), nullptr);
    }
}

TEST(PrintMasterPages, DetailListsJoinedByKeyOverflowIntoContinuationSheets)
{
    // Register pages: each page row gets a sheet; its owner lines (joined by
    // page key) go down 9.6 mm apart, 3 a sheet, its annotations in another region.
    const QList<int> pageKeys = {500, 501, 502};
    struct Owner {
        int key;
        QString name;
    };
    const QList<Owner> owners = {{500, "Ali"}, {501, "Ayşe"}, {501, "Veli"}, {501, "Şükrü"},
                                 {501, "İsmail"}, {502, "Gül"}};
    const QList<std::pair<int, QString>> notes = {{501, "Şerh"}};

    MasterPageReport r;
    r.setup = PageSetup::custom(297, 210, {20, 10, 0, 0});
    r.masterCount = int(pageKeys.size());
    r.form = [pageKeys](Page &page, const PageInfo &info) {
        page.addRect(QRectF(0, 0, 250, 190), 0.5);
        page.addText(QRectF(200, 5, 40, 6), QStringLiteral("Sahife %1%2").arg(pageKeys[info.master]).arg(
                                                 info.sheet > 0 ? QStringLiteral(" (devam)") : QString()));
    };
    DetailList ownerList;
    ownerList.top = 71;
    ownerList.bottom = 180;
    ownerList.left = 32.3;
    ownerList.maxRows = 3;
    ownerList.rows = joinByKey(
        int(owners.size()), [owners](int i) { return QVariant(owners[i].key); },
        [pageKeys](int m) { return QVariant(QString::number(pageKeys[m])); }); // text keys join numbers
    ownerList.row.height = 9.6;
    ownerList.row.draw = [owners](BandCanvas &c, int i) { c.text(QRectF(0, 2.9, 63.5, 5), owners[i].name); };
    DetailList noteList;
    noteList.top = 71;
    noteList.bottom = 180;
    noteList.left = 1.6;
    noteList.rows = joinByKey(
        int(notes.size()), [notes](int i) { return QVariant(notes[i].first); },
        [pageKeys](int m) { return QVariant(pageKeys[m]); });
    noteList.row.height = 7.7;
    noteList.row.draw = [notes](BandCanvas &c, int i) { c.text(QRectF(0, 0, 29.5, 5), notes[i].second); };
    r.lists = {ownerList, noteList};
    r.copies = [](int m) { return m == 2 ? 2 : 1; };

    const Document doc = r.build();
    // 500: one sheet; 501: 4 owners at 3 a sheet = 2 sheets; 502: one sheet, twice.
    ASSERT_EQ(doc.pageCount(), 5);
    auto header = [&](int p) { return textsStartingWith(doc.pages[p], QStringLiteral("Sahife "))[0]->text; };
    EXPECT_EQ(header(0), QStringLiteral("Sahife 500"));
    EXPECT_EQ(header(1), QStringLiteral("Sahife 501"));
    EXPECT_EQ(header(2), QStringLiteral("Sahife 501 (devam)"));
    EXPECT_EQ(header(3), QStringLiteral("Sahife 502"));
    EXPECT_EQ(header(4), QStringLiteral("Sahife 502"));
    // Owner lines in their region, 9.6 apart, offset by the list's left edge.
    const TextItem *ayse = doc.pages[1].findText(QStringLiteral("Ayşe"));
    const TextItem *veli = doc.pages[1].findText(QStringLiteral("Veli"));
    ASSERT_TRUE(ayse && veli);
    EXPECT_NEAR(ayse->box.left(), 32.3, 1e-9);
    EXPECT_NEAR(ayse->box.top(), 71 + 2.9, 1e-9);
    EXPECT_NEAR(veli->box.top() - ayse->box.top(), 9.6, 1e-9);
    const TextItem *ismail = doc.pages[2].findText(QStringLiteral("İsmail"));
    ASSERT_NE(ismail, nullptr);
    EXPECT_NEAR(ismail->box.top(), 71 + 2.9, 1e-9);
    // The annotation belongs to 501 only and is printed once.
    EXPECT_NE(doc.pages[1].findText(QStringLiteral("Şerh")), nullptr);
    EXPECT_EQ(doc.pages[2].findText(QStringLiteral("Şerh")), nullptr);
    EXPECT_EQ(doc.pages[0].findText(QStringLiteral("Şerh")), nullptr);
    EXPECT_EQ(doc.pages[0].findText(QStringLiteral("Ayşe")), nullptr);
}

TEST(PrintMasterPages, BackPagesPairWithTheirFrontsAndCopiesKeepThePairs)
{
    // Deeds: at most three owners on the front, the rest on the back; copies
    // per deed = its number of owners.
    const QList<QStringList> deeds = {{"A", "B"}, {"C", "D", "E", "F", "G"}};
    MasterPageReport r;
    r.setup = PageSetup::a4(Orientation::Portrait, {25, 25, 25, 25});
    r.masterCount = int(deeds.size());
    r.form = [deeds](Page &page, const PageInfo &info) {
        const QStringList &o = deeds[info.master];
        for (int i = 0; i < std::min<qsizetype>(3, o.size()); ++i)
            page.addText(QRectF(10, 100 + 5.7 * i, 80, 5), o[i]);
        if (o.size() > 3)
            page.addText(QRectF(83.6, 181, 40.7, 4), QStringLiteral("(Devamı Arka Sayfadadır.)"));
    };
    r.back = [deeds](Page &page, const PageInfo &info) {
        const QStringList &o = deeds[info.master];
        if (o.size() > 3)
            page.addText(QRectF(20.4, 10.1, 129.4, 215.6), o.mid(3).join(QLatin1Char('\n')));
    };
    r.copies = [deeds](int m) { return int(deeds[m].size()); };
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 2 * 2 + 5 * 2);
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_EQ(doc.pages[p].side(), p % 2 == 0 ? Side::Front : Side::Back) << p;
    EXPECT_TRUE(doc.pages[1].items().isEmpty()); // two owners: blank back, the pair is kept
    EXPECT_NE(doc.pages[5].findText(QStringLiteral("F\nG")), nullptr);
    EXPECT_NE(doc.pages[4].findText(QStringLiteral("(Devamı Arka Sayfadadır.)")), nullptr);
}

TEST(PrintDocument, CopiesCollatedOrBySheetAndFrontBackPairing)
{
    auto named = [](const QString &name, Side side = Side::Single) {
        Page p;
        p.addText(QRectF(0, 0, 10, 5), name);
        p.setSide(side);
        return p;
    };
    auto names = [](const QList<Page> &pages) {
        QStringList out;
        for (const Page &p : pages)
            out << (p.texts().isEmpty() ? QStringLiteral("-") : p.texts()[0]->text);
        return out.join(QLatin1Char(' '));
    };
    const QList<Page> pairs = {named("1ö", Side::Front), named("1a", Side::Back), named("2")};
    EXPECT_EQ(names(expandCopies(pairs, 2, true)), QStringLiteral("1ö 1a 2 1ö 1a 2"));
    EXPECT_EQ(names(expandCopies(pairs, 2, false)), QStringLiteral("1ö 1a 1ö 1a 2 2"));
    EXPECT_EQ(names(expandCopies(pairs, 0, false)), QStringLiteral("1ö 1a 2"));

    const QList<Page> paired = pairFrontBack({named("ö1"), named("ö2"), named("ö3")}, {named("a1")});
    EXPECT_EQ(names(paired), QStringLiteral("ö1 a1 ö2 - ö3 -"));
    EXPECT_EQ(paired[2].side(), Side::Front);
    EXPECT_EQ(paired[3].side(), Side::Back);
}
