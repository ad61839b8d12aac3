#pragma once
// A PDF read back with pdftotext -bbox, the one reader every PDF test uses:
// each page's size and its words with their boxes (in points), lines of
// words, the faults a printed form must not have (a word outside the
// printable area, words over one another), and all words of a file in
// millimetres from the paper's top-left corner with their page number.
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace aztest::pdf {

constexpr double kPt = 72.0 / 25.4; // points per millimetre

struct Word {
    QRectF box; // points
    QString text;
};

struct PdfPage {
    QSizeF size; // points
    QList<Word> words;

    // Words on one visual line (same bottom edge), left to right, joined by
    // blanks; with an area (points), only the words inside it.
    QStringList lines(const QRectF &area = QRectF()) const
    {
        QList<Word> sorted;
        for (const Word &w : words)
            if (area.isNull() || area.contains(w.box))
                sorted.append(w);
        std::sort(sorted.begin(), sorted.end(), [](const Word &a, const Word &b) {
            if (std::abs(a.box.bottom() - b.box.bottom()) > 1.0)
                return a.box.bottom() < b.box.bottom();
            return a.box.left() < b.box.left();
        });
        QStringList out;
        QString line;
        double bottom = -100;
        for (const Word &w : sorted) {
            if (std::abs(w.box.bottom() - bottom) > 1.0 && !line.isEmpty()) {
                out << line;
                line.clear();
            }
            bottom = w.box.bottom();
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + w.text;
        }
        if (!line.isEmpty())
            out << line;
        return out;
    }

    bool hasPhrase(const QString &phrase) const
    {
        const QString want = phrase.simplified();
        for (const QString &line : lines())
            if (line.contains(want))
                return true;
        return false;
    }

    // The first word with that text (nullptr if none).
    const Word *word(const QString &text) const
    {
        for (const Word &w : words)
            if (w.text == text)
                return &w;
        return nullptr;
    }
};

inline QString unescape(QString s)
{
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    return s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The plain text of a PDF (pdftotext; with layout, lines keep their columns).
inline QString pdfText(const QString &pdf, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    p.start(QStringLiteral("pdftotext"), args + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QList<PdfPage> readBack(const QString &pdf, const QStringList &extra = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList{QStringLiteral("-bbox")} + extra + QStringList{pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (const QString &chunk : html.split(QStringLiteral("</page>"))) {
        const QRegularExpressionMatch m = page.match(chunk);
        if (!m.hasMatch())
            continue;
        PdfPage pg;
        pg.size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        auto it = word.globalMatch(chunk);
        while (it.hasNext()) {
            const QRegularExpressionMatch w = it.next();
            pg.words.append({QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                    QPointF(w.captured(3).toDouble(), w.captured(4).toDouble())),
                             unescape(w.captured(5))});
        }
        pages << pg;
    }
    return pages;
}

// The area inside the margins (mm) of a page read back, in mm from the paper's corner.
inline QRectF insideMarginsMm(const PdfPage &page, double left, double top, double right, double bottom)
{
    return QRectF(QPointF(left, top), QPointF(page.size.width() / kPt - right, page.size.height() / kPt - bottom));
}

// Words outside the rectangle (in mm from the paper's corner, 0.5 mm allowed)
// and words over one another.
inline QStringList wordFaults(const PdfPage &page, const QRectF &insideMm)
{
    QStringList faults;
    const QRectF inside(QPointF((insideMm.left() - 0.5) * kPt, (insideMm.top() - 0.5) * kPt),
                        QPointF((insideMm.right() + 0.5) * kPt, (insideMm.bottom() + 0.5) * kPt));
    for (int i = 0; i < page.words.size(); ++i) {
        const Word &a = page.words[i];
        if (!inside.contains(a.box))
            faults << QStringLiteral("outside: %1").arg(a.text);
        const QRectF shrunk = a.box.adjusted(0.4, 0.4, -0.4, -0.4);
        for (int j = i + 1; j < page.words.size(); ++j)
            if (shrunk.intersects(page.words[j].box.adjusted(0.4, 0.4, -0.4, -0.4)))
                faults << QStringLiteral("overlap: %1 / %2").arg(a.text, page.words[j].text);
    }
    return faults;
}

// A region of a page (1-based) rendered in grey by pdftoppm at 254 dpi (ten
// pixels a millimetre); region in mm from the paper's top-left corner.
// A null image when pdftoppm fails.
inline QImage renderRegion(const QString &pdf, int page, const QRectF &regionMm)
{
    constexpr double pxPerMm = 10.0;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-x"),
             QString::number(qRound(regionMm.left() * pxPerMm)), QStringLiteral("-y"),
             QString::number(qRound(regionMm.top() * pxPerMm)), QStringLiteral("-W"),
             QString::number(qRound(regionMm.width() * pxPerMm)), QStringLiteral("-H"),
             QString::number(qRound(regionMm.height() * pxPerMm)), pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage::fromData(p.readAllStandardOutput(), "PGM");
}

// The box (mm, relative to the image's corner at ten pixels a millimetre) of
// the pixels darker than mid-grey; a null rectangle when there are none.
inline QRectF inkBoxMm(const QImage &image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(left / 10.0, top / 10.0, (right + 1 - left) / 10.0, (bottom + 1 - top) / 10.0);
}

// A word of a file with its page, in millimetres from the paper's top-left corner.
struct PdfWord {
    int page = 0; // 1-based; 0: no such word
    QString text;
    QRectF box;   // mm
};

inline QList<PdfWord> pdfWords(const QString &pdf)
{
    QList<PdfWord> out;
    const QList<PdfPage> pages = readBack(pdf);
    for (int p = 0; p < pages.size(); ++p)
        for (const Word &w : pages[p].words)
            out.append(PdfWord{p + 1, w.text,
                               QRectF(QPointF(w.box.left() / kPt, w.box.top() / kPt),
                                      QPointF(w.box.right() / kPt, w.box.bottom() / kPt))});
    return out;
}

// The nth (0-based) word on page (1-based) with the text, else a word with page 0.
inline PdfWord findWord(const QList<PdfWord> &words, int page, const QString &text, int nth = 0)
{
    for (const PdfWord &w : words)
        if (w.page == page && w.text == text && nth-- == 0)
            return w;
    return {};
}

} // namespace aztest::pdf
