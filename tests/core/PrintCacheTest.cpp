// The report layer keeps the layouts and shaped lines of texts it has seen.
// A kept entry must never answer for another font, size or width, the
// shortened line filling must break exactly where measuring whole lines
// breaks, and a page must look the same whatever was painted before it.
#include "print/Render.h"
#include "print/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <thread>

using namespace az::print;

namespace {

#define S QStringLiteral

// Width measured directly by Qt at the measuring resolution, past every kept entry.
const int kDpm = qRound(kMeasureDpi / 25.4 * 1000.0);

double measuredPx(const QString &text, const TextStyle &style)
{
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(kDpm);
    device.setDotsPerMeterY(kDpm);
    return QFontMetricsF(fontFor(style), &device).horizontalAdvance(text);
}

double measuredMm(const QString &text, const TextStyle &style)
{
    return measuredPx(text, style) * 1000.0 / kDpm;
}

// Greedy filling that measures every candidate line whole: the reference the
// report layer's line breaking must match.
QStringList referenceLines(const QString &para, const TextStyle &style, double widthMm)
{
    QStringList out;
    QString line;
    const QStringList tokens = para.split(QLatin1Char(' '));
    for (int i = 0; i < tokens.size(); ++i) {
        const QString piece = (i == 0 ? QString() : S(" ")) + tokens[i];
        if (measuredPx(line + piece, style) <= widthMm * kMeasureDpi / 25.4) {
            line += piece;
            continue;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty())
            out << line;
        line = tokens[i];
    }
    out << line;
    return out;
}

QStringList linesOf(const TextBlock &block)
{
    QStringList out;
    for (const TextLine &l : block.lines)
        out << l.text;
    return out;
}

const QString kLong = S("AVAVA TTTYYY Tapu Kütüğü Yevmiye LTA WAW Yüzölçümü fi fl ffi 11 111 Av. Ünal Çağlayan "
                        "İĞDE ŞİRİNYER TAŞOLUK VEYA YAYLA PAY PAYDA 1/12 12/144 Ya Yo Te To Tr Ty Va Vo Wa We");

} // namespace

TEST(PrintCache, WrappedLinesBreakWhereWholeLinesBreak)
{
    struct Case {
        const char *family;
        double size;
        bool bold;
        double width;
    };
    const Case cases[] = {
        {"Arial", 8, false, 40},  {"Arial", 8, false, 41.3}, {"Arial", 12, true, 55},
        {"Times New Roman", 10, false, 30}, {"Times New Roman", 40, true, 120}, {"Tahoma", 7, false, 25.5},
        {"Courier New", 9, false, 33},      {"Arial Narrow", 6, false, 18},
    };
    for (const Case &c : cases) {
        const TextStyle style(QString::fromLatin1(c.family), c.size, c.bold);
        // Every width between the case's and twice it, so that breaks fall at
        // every kind of junction.
        for (double w = c.width; w < 2 * c.width; w += c.width / 7) {
            const TextBlock block = layoutText(kLong, style, w, true);
            EXPECT_EQ(linesOf(block), referenceLines(kLong, style, w)) << c.family << " " << c.size << " " << w;
            for (const TextLine &l : block.lines)
                EXPECT_NEAR(l.widthMm, measuredMm(l.text, style), 1e-9) << l.text.toStdString();
        }
    }
}

TEST(PrintCache, KeptLayoutsAnswerOnlyForTheirFontSizeAndWidth)
{
    const QString text = S("Kadastro Müdürlüğü Tapu Sicil Müdürlüğü");
    const TextStyle arial10(S("Arial"), 10);
    const TextStyle variants[] = {arial10, arial10.withSize(14), arial10.withBold(), arial10.withItalic(),
                                  TextStyle(S("Times New Roman"), 10), TextStyle(S("Courier New"), 10)};
    // Asked for in one order, then again in the reverse order: each answer
    // matches the width measured directly for its own font.
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 6; ++k) {
            const TextStyle &s = variants[round == 0 ? k : 5 - k];
            const TextBlock block = layoutText(text, s, 0, false);
            ASSERT_EQ(block.lines.size(), 1);
            EXPECT_NEAR(block.lines[0].widthMm, measuredMm(text, s), 1e-9) << s.family.toStdString() << s.pointSize;
            EXPECT_NEAR(block.lineHeightMm, lineHeightMm(s), 1e-9);
            EXPECT_NEAR(textWidthMm(text, s), measuredMm(text, s), 1e-9);
        }
    }
    // Different fonts give different widths, so a wrong entry would show.
    EXPECT_GT(measuredMm(text, variants[1]), measuredMm(text, variants[0]) * 1.3);
    EXPECT_NE(measuredMm(text, variants[2]), measuredMm(text, variants[0]));

    // Wrapped at two widths, and unwrapped after both: three answers.
    const TextBlock narrow = layoutText(text, arial10, 30, true);
    const TextBlock wide = layoutText(text, arial10, 90, true);
    const TextBlock unwrapped = layoutText(text, arial10, 30, false);
    EXPECT_GE(narrow.lines.size(), 2);
    EXPECT_EQ(wide.lines.size(), 1);
    EXPECT_EQ(unwrapped.lines.size(), 1);
    EXPECT_EQ(linesOf(layoutText(text, arial10, 30, true)), linesOf(narrow));
}

namespace {

Page sample(const TextStyle &style)
{
    Page page(PageSetup::a4(Orientation::Portrait, {10, 10, 10, 10}));
    page.add(TextItem(QRectF(10, 10, 120, 8), S("TAPU SENEDİ"), style));
    page.add(TextItem(QRectF(10, 20, 120, 8), S("TAPU SENEDİ"), style).centred());
    page.add(TextItem(QRectF(10, 30, 120, 8), S("TAPU SENEDİ"), style).right().unclipped());
    page.add(TextItem(QRectF(10, 40, 60, 30), kLong, style).justified().wrapped());
    page.add(TextItem(QRectF(150, 10, 10, 60), S("YÜZÖLÇÜMÜ"), style).centred().middle().rotated(90));
    page.add(TextItem(QRectF(10, 80, 120, 8), S("ALTI ÇİZİLİ"), style.withUnderline()));
    return page;
}

QImage paintedInFreshThread(const Page &page, double dpi)
{
    QImage out;
    std::thread t([&] { out = renderPage(page, dpi); });
    t.join();
    return out;
}

} // namespace

TEST(PrintCache, APageLooksTheSameWhateverWasPaintedBefore)
{
    const TextStyle arial(S("Arial"), 11);
    const TextStyle times(S("Times New Roman"), 15, true);
    const Page a = sample(arial);
    const Page b = sample(times);
    // Painted after the same texts in another font, at another resolution,
    // and twice: always the image of a thread that keeps nothing (only the
    // main thread keeps shaped lines; layouts are kept per thread).
    const QImage bFresh = paintedInFreshThread(b, 150);
    renderPage(a, 150);
    renderPage(b, 96);
    EXPECT_EQ(renderPage(b, 150), bFresh);
    EXPECT_EQ(renderPage(b, 150), bFresh);
    EXPECT_EQ(renderPage(a, 150), paintedInFreshThread(a, 150));
    EXPECT_NE(renderPage(a, 150), bFresh);
}

TEST(PrintCache, ShapedTextLandsWhereQtDrawsIt)
{
    // The painter draws kept glyph runs; Qt's own text drawing with the same
    // font at the same baseline gives the same pixels.
    const double dpi = 200;
    const struct {
        TextStyle style;
        QString text;
    } cases[] = {
        {TextStyle(S("Arial"), 10), S("Mevkii: Yukarı Çayır")},
        {TextStyle(S("Times New Roman"), 40, true), S("TAPU")},
        {TextStyle(S("Tahoma"), 7), S("İŞTİRAKLİ ĞÜŞÖÇ 1/12 AVAV")},
    };
    for (const auto &c : cases) {
        Page page(PageSetup::a4(Orientation::Portrait, {0, 0, 0, 0}));
        page.add(TextItem(QRectF(20, 20, 150, 20), c.text, c.style).unclipped());
        const QImage ours = renderPage(page, dpi);

        QImage qt(ours.size(), ours.format());
        qt.setDotsPerMeterX(ours.dotsPerMeterX());
        qt.setDotsPerMeterY(ours.dotsPerMeterY());
        qt.fill(Qt::white);
        {
            QPainter p(&qt);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            QFont font = fontFor(c.style);
            font.setPointSizeF(font.pointSizeF() * dpi / qt.logicalDpiY());
            p.setFont(font);
            p.setPen(Qt::black);
            const TextBlock block = layoutText(c.text, c.style, 150, false);
            p.drawText(QPointF(20 * dpi / 25.4, (20 + block.ascentMm) * dpi / 25.4), c.text);
        }
        EXPECT_EQ(ours, qt) << c.text.toStdString();
    }
}
