// The painter: items land where the page says, on images and in PDF files;
// a PDF read back with pdftotext keeps the Turkish letters.
#include "print/Bands.h"
#include "print/Render.h"
#include "print/TextMeasure.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az::print;

namespace {

constexpr double kDpi = 100;

QPoint px(double xMm, double yMm)
{
    return QPoint(int(xMm * kDpi / 25.4), int(yMm * kDpi / 25.4));
}

bool dark(const QImage &img, QPoint p)
{
    return qGray(img.pixel(p)) < 100;
}

// Bounding box of the non-white pixels inside the rectangle (mm); empty if none.
QRect ink(const QImage &img, const QRectF &mm)
{
    const QPoint a = px(mm.left(), mm.top());
    const QPoint b = px(mm.right(), mm.bottom());
    QRect box;
    for (int y = std::max(0, a.y()); y < std::min(img.height(), b.y()); ++y)
        for (int x = std::max(0, a.x()); x < std::min(img.width(), b.x()); ++x)
            if (qGray(img.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PrintRender, ItemsLandInsideTheMarginsWherePlaced)
{
    Page page(PageSetup::a4(Orientation::Portrait, {20, 30, 10, 10}));
    page.addFilledRect(QRectF(10, 10, 20, 10), Qt::black);
    page.addLine({0, 50}, {100, 50}, 0.5);
    page.addLine({0, 60}, {100, 60}, 0.5, PenStyle::Dotted);
    const QImage img = renderPage(page, kDpi);
    EXPECT_EQ(img.size(), QSize(qRound(210 * kDpi / 25.4), qRound(297 * kDpi / 25.4)));
    // The rectangle sits at margin + position: 30..50 mm across, 40..50 mm down.
    EXPECT_TRUE(dark(img, px(40, 45)));
    EXPECT_FALSE(dark(img, px(25, 45)));
    EXPECT_FALSE(dark(img, px(40, 35)));
    EXPECT_FALSE(dark(img, px(52, 45)));
    // A solid line is unbroken; a dotted one has gaps.
    auto runs = [&](double yMm) {
        int changes = 0;
        bool last = false;
        const int y = px(0, yMm + 30).y();
        for (int x = px(25, 0).x(); x < px(115, 0).x(); ++x) {
            bool on = false;
            for (int dy = -1; dy <= 1; ++dy)
                on = on || qGray(img.pixel(x, y + dy)) < 200;
            changes += on != last ? 1 : 0;
            last = on;
        }
        return changes;
    };
    EXPECT_LE(runs(50), 2);
    EXPECT_GT(runs(60), 40);
}

TEST(PrintRender, TextAlignmentClipAndRotation)
{
    Page page(PageSetup::a4());
    const TextStyle style(QStringLiteral("Arial"), 14, true);
    page.add(TextItem(QRectF(10, 10, 100, 10), QStringLiteral("SOL"), style));
    page.add(TextItem(QRectF(10, 30, 100, 10), QStringLiteral("SAĞ"), style).right());
    page.add(TextItem(QRectF(10, 50, 100, 10), QStringLiteral("ORTA"), style).centred());
    // Clipped: a long text in a short box leaves no ink past the box.
    page.add(TextItem(QRectF(10, 70, 20, 10), QStringLiteral("KADASTRO MÜDÜRLÜĞÜ"), style));
    page.add(TextItem(QRectF(10, 90, 20, 10), QStringLiteral("KADASTRO MÜDÜRLÜĞÜ"), style).unclipped());
    // A column heading written upwards in a tall narrow box.
    page.add(TextItem(QRectF(150, 10, 10, 60), QStringLiteral("YÜZÖLÇÜMÜ"), style).centred().middle().rotated(90));
    const QImage img = renderPage(page, kDpi);

    const QRect left = ink(img, QRectF(10, 10, 100, 10));
    const QRect right = ink(img, QRectF(10, 30, 100, 10));
    const QRect middle = ink(img, QRectF(10, 50, 100, 10));
    ASSERT_FALSE(left.isEmpty() || right.isEmpty() || middle.isEmpty());
    EXPECT_LE(std::abs(left.left() - px(10, 0).x()), 3);
    EXPECT_LE(std::abs(right.right() - px(110, 0).x()), 3);
    EXPECT_LE(std::abs(middle.center().x() - px(60, 0).x()), 3);

    EXPECT_TRUE(ink(img, QRectF(30.5, 70, 80, 10)).isEmpty());
    EXPECT_FALSE(ink(img, QRectF(30.5, 90, 80, 10)).isEmpty());

    const QRect upwards = ink(img, QRectF(145, 5, 20, 70));
    ASSERT_FALSE(upwards.isEmpty());
    EXPECT_GT(upwards.height(), 3 * upwards.width());
    EXPECT_LE(std::abs(upwards.center().y() - px(0, 40).y()), 4);
}

TEST(PrintRender, JustifiedLinesReachBothEdgesExceptTheLast)
{
    Page page(PageSetup::a4());
    const QString text = QStringLiteral(
        "Bu parsel kadastro ekibince yerinde yapılan ölçü ve tespit sonucunda hak sahipleri adına "
        "tespit edilmiş olup tutanak ilgililerce imza altına alınmıştır.");
    const TextStyle style(QStringLiteral("Times New Roman"), 12);
    page.add(TextItem(QRectF(10, 10, 80, 60), text, style).justified().wrapped());
    const QImage img = renderPage(page, kDpi);
    const TextBlock block = layoutText(text, style, 80, true);
    ASSERT_GE(block.lines.size(), 3);
    const double lh = block.lineHeightMm;
    for (int i = 0; i < block.lines.size(); ++i) {
        const QRect line = ink(img, QRectF(9, 10 + i * lh + 0.3, 85, lh - 0.6));
        ASSERT_FALSE(line.isEmpty()) << i;
        if (i + 1 < block.lines.size())
            EXPECT_LE(std::abs(line.right() - px(90, 0).x()), 3) << i;
        else
            EXPECT_LT(line.right(), px(88, 0).x());
    }
}

TEST(PrintRender, PdfKeepsTurkishTextPagesAndPaperSizes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Document doc;
    doc.title = QStringLiteral("Deneme");
    Page first(PageSetup::a3(Orientation::Landscape, {14, 13, 14, 14}));
    first.addText(QRectF(0, 0, 200, 10), QStringLiteral("KADASTRO TUTANAĞI"), TextStyle(QStringLiteral("Times New Roman"), 16, true));
    first.addText(QRectF(0, 20, 300, 10), QStringLiteral("Şükrü Öztürk İğdır ığüşöç ÇĞİÖŞÜ"), TextStyle(QStringLiteral("Arial"), 11));
    first.addText(QRectF(0, 40, 300, 10), QStringLiteral("Sayfa {page}"), TextStyle(QStringLiteral("Tahoma"), 9));
    Page second(PageSetup::custom(270, 152, {5.5, 7.5, 5, 5}));
    second.addText(QRectF(0, 0, 200, 10), QStringLiteral("Küçük Kütük Sağ"), TextStyle(QStringLiteral("Arial Narrow"), 10));
    doc.pages = {first, second};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, pdf, &error)) << error.toStdString();

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("KADASTRO TUTANAĞI"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Şükrü Öztürk İğdır ığüşöç ÇĞİÖŞÜ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Küçük Kütük Sağ")));
    EXPECT_EQ(text.count(QChar('\f')), 2); // two pages

    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("2"), pdf});
    // Page sizes in points: A3 landscape 1190.55 x 841.89; 270 x 152 mm = 765.35 x 430.87.
    const QRegularExpression size(QStringLiteral("Page +(\\d) size: +([\\d.]+) x ([\\d.]+) pts"));
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes.append(QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble()));
    }
    ASSERT_EQ(sizes.size(), 2) << info.toStdString();
    EXPECT_NEAR(sizes[0].width(), 1190.55, 1.5);
    EXPECT_NEAR(sizes[0].height(), 841.89, 1.5);
    EXPECT_NEAR(sizes[1].width(), 270 / 25.4 * 72, 1.5);
    EXPECT_NEAR(sizes[1].height(), 152 / 25.4 * 72, 1.5);

    // The text's position survives too: a rasterised page shows ink at the margin corner.
    const QString base = dir.filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, base});
    QImage raster(base + QStringLiteral("-1.png"));
    ASSERT_FALSE(raster.isNull());
    const QRect title = ink(raster, QRectF(0, 0, 200, 40));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.left(), px(14, 0).x(), 4);
    EXPECT_NEAR(title.top(), px(0, 13).y(), 6);
}

TEST(PrintRender, WritingToAnUnwritablePathFailsWithAReason)
{
    Document doc;
    doc.pages.append(Page());
    QString error;
    EXPECT_FALSE(writePdf(doc, QStringLiteral("/nonexistent-dir/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writePdf(Document(), QStringLiteral("/tmp/never.pdf"), &error));
}

TEST(PrintRender, AThousandPageListIsLaidOutAndWrittenPageByPage)
{
    BandedReport r;
    r.rowCount = 40000;
    r.detailPitch = 6.5;
    r.maxRowsPerPage = 40;
    r.pageFooter.height = 6;
    r.pageFooter.draw = [](BandCanvas &c, int) { c.pageNumber(QRectF(0, 0, 60, 5), QStringLiteral("{page}/{pages}")); };
    r.detail.draw = [](BandCanvas &c, int row) {
        c.text(QRectF(0, 0, 30, 6), QString::number(row + 1));
        c.text(QRectF(30, 0, 120, 6), QStringLiteral("Malik Adı Soyadı %1").arg(row % 97));
        c.line({0, 6.5}, {180, 6.5}, 0.1);
    };
    QElapsedTimer timer;
    timer.start();
    const Document doc = r.build();
    ASSERT_EQ(doc.pageCount(), 1000);
    EXPECT_NE(doc.pages[999].findText(QStringLiteral("1000/1000")), nullptr);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writePdf(doc, dir.filePath(QStringLiteral("big.pdf")), &error)) << error.toStdString();
    // Generous bound for a shared test machine; it guards against quadratic work.
    EXPECT_LT(timer.elapsed(), 60000);
    std::cout << "[ info ] 1000 pages laid out and written in " << timer.elapsed() << " ms\n";
}
