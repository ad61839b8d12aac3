#include "print/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <memory>
#include <mutex>

namespace az::print {

namespace {

constexpr double kMmPerInch = 25.4;

struct Substitute {
    const char *form;
    const char *free;
};

// Metric-compatible where a twin exists. Tahoma and the decorative or
// condensed faces of some forms have none; they get the nearest free face.
constexpr Substitute kSubstitutes[] = {
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Swis721 LtCn BT", "Liberation Sans Narrow"},
    {"Swis721 Cn BT", "Liberation Sans Narrow"},
    {"TR Freeport", "Liberation Sans"},
};

// A paint device at the measuring resolution: QFontMetricsF turns point sizes
// into pixels with the device's dpi.
const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / kMmPerInch * 1000.0);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

double pxToMm(double px)
{
    return px * kMmPerInch / (measureDevice().dotsPerMeterX() * kMmPerInch / 1000.0);
}

QString styleKey(const TextStyle &s)
{
    return QStringLiteral("%1|%2|%3%4%5").arg(s.family).arg(s.pointSize).arg(int(s.bold)).arg(int(s.italic)).arg(int(s.underline));
}

// Metrics are asked for thousands of times while a long report is laid out.
const QFontMetricsF &metricsFor(const TextStyle &style)
{
    thread_local QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    // Runs of texts share one style: the style asked for last is answered
    // without building its key.
    thread_local TextStyle lastStyle;
    thread_local std::shared_ptr<QFontMetricsF> lastMetrics;
    if (lastMetrics && style.family == lastStyle.family && style.pointSize == lastStyle.pointSize
        && style.bold == lastStyle.bold && style.italic == lastStyle.italic && style.underline == lastStyle.underline)
        return *lastMetrics;
    const QString key = styleKey(style);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        it = cache.insert(key, std::make_shared<QFontMetricsF>(fontFor(style), &measureDevice()));
    }
    lastStyle = style;
    lastMetrics = it.value(); // kept alive here even when the cache is cleared
    return *lastMetrics;
}

bool isBreakingSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Greedy line filling of one paragraph.
void wrapParagraph(const QString &para, const QFontMetricsF &fm, double maxPx, QList<TextLine> &out)
{
    auto width = [&](const QString &s) { return fm.horizontalAdvance(s); };
    // Measuring the whole line again for every word costs the square of its
    // length. The line's width is kept as the sum of its pieces instead; a
    // piece that fits by that sum with room to spare for the kerning at
    // every place where two pieces meet (a tenth of the line height each,
    // more than any kerning pair) is taken without measuring; only near the
    // edge is the line measured as a whole, so the breaks are those of
    // whole-line measurement.
    const double slackPerJoin = fm.height() * 0.1;
    double lineWidth = 0;
    int joins = 0; // pieces added since the line was last measured whole
    QString line;
    qsizetype i = 0;
    const qsizetype n = para.size();
    auto flush = [&](bool paragraphEnd) {
        // Blanks at a break belong to neither line.
        while (!line.isEmpty() && isBreakingSpace(line.back()) && !paragraphEnd)
            line.chop(1);
        out.append(TextLine{line, pxToMm(width(line)), paragraphEnd});
        line.clear();
        lineWidth = 0;
        joins = 0;
    };
    while (i < n) {
        // Next token: blanks followed by a word.
        qsizetype j = i;
        while (j < n && isBreakingSpace(para[j]))
            ++j;
        const qsizetype wordStart = j;
        while (j < n && !isBreakingSpace(para[j]))
            ++j;
        const QString spaces = para.mid(i, wordStart - i);
        QString word = para.mid(wordStart, j - wordStart);
        i = j;
        const QString piece = spaces + word;
        const double pieceWidth = width(piece);
        if (lineWidth + pieceWidth + slackPerJoin * (joins + 1) <= maxPx) {
            line += piece;
            lineWidth += pieceWidth;
            ++joins;
            continue;
        }
        const double whole = width(line + piece);
        if (whole <= maxPx) {
            line += piece;
            lineWidth = whole;
            joins = 0;
            continue;
        }
        if (!line.isEmpty())
            flush(false);
        // The word starts the new line; a word wider than the box is cut.
        while (!word.isEmpty() && width(word) > maxPx) {
            qsizetype k = 1;
            while (k < word.size() && width(word.left(k + 1)) <= maxPx)
                ++k;
            if (k < word.size() && word[k - 1].isHighSurrogate() && k > 1)
                --k; // keep surrogate pairs together
            out.append(TextLine{word.left(k), pxToMm(width(word.left(k))), false});
            word = word.mid(k);
        }
        line = word;
        lineWidth = width(word);
        joins = 0;
    }
    flush(true);
}

} // namespace

void installFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Substitute &s : kSubstitutes)
            QFont::insertSubstitution(QString::fromLatin1(s.form), QString::fromLatin1(s.free));
    });
}

QString substituteFamily(const QString &formFamily)
{
    for (const Substitute &s : kSubstitutes)
        if (formFamily.compare(QLatin1String(s.form), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.free);
    return QString();
}

QFont fontFor(const TextStyle &style)
{
    installFontSubstitutions();
    QFont f(style.family);
    f.setPointSizeF(style.pointSize > 0 ? style.pointSize : 10);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Unhinted outlines scale linearly, so a line measured at 1200 dpi keeps its
    // width on the screen and on any printer.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

namespace {

TextBlock computeLayout(const QString &text, const TextStyle &style, double widthMm, bool wrap)
{
    const QFontMetricsF &fm = metricsFor(style);
    TextBlock block;
    block.lineHeightMm = pxToMm(fm.lineSpacing());
    block.ascentMm = pxToMm(fm.ascent());
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalised.replace(QChar::LineSeparator, QLatin1Char('\n'));
    normalised.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    const double maxPx = widthMm * kMeasureDpi / kMmPerInch;
    for (const QString &para : paragraphs) {
        if (!wrap || widthMm <= 0)
            block.lines.append(TextLine{para, pxToMm(fm.horizontalAdvance(para)), true});
        else
            wrapParagraph(para, fm, maxPx, block.lines);
    }
    return block;
}

// What decides a layout: the text, the measuring font and, when wrapping, the width.
struct LayoutKey {
    QString text;
    QString family;
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool wrap = false;
    double widthMm = 0;
    friend bool operator==(const LayoutKey &, const LayoutKey &) = default;
};

size_t qHash(const LayoutKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.family, k.pointSize, k.bold, k.italic, k.underline, k.wrap, k.widthMm);
}

} // namespace

TextBlock layoutText(const QString &text, const TextStyle &style, double widthMm, bool wrap)
{
    // Forms lay out the same captions on every page, and a page is laid out
    // again each time it is shown or printed; the last few thousand layouts
    // are kept per thread. Without wrapping the width changes nothing.
    constexpr qsizetype kLimit = 4096;
    thread_local QHash<LayoutKey, TextBlock> cache;
    const bool wraps = wrap && widthMm > 0;
    LayoutKey key{text, style.family, style.pointSize, style.bold, style.italic, style.underline, wraps,
                  wraps ? widthMm : 0};
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= kLimit)
        cache.clear();
    return *cache.insert(key, computeLayout(text, style, widthMm, wrap));
}

double textWidthMm(const QString &text, const TextStyle &style)
{
    // A text of one line is measured by its kept layout (the same width).
    const bool oneLine = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    });
    if (oneLine)
        return layoutText(text, style, 0, false).lines.constFirst().widthMm;
    return pxToMm(metricsFor(style).horizontalAdvance(text));
}

double lineHeightMm(const TextStyle &style)
{
    return pxToMm(metricsFor(style).lineSpacing());
}

double textHeightMm(const QString &text, const TextStyle &style, double widthMm, bool wrap)
{
    return layoutText(text, style, widthMm, wrap).heightMm();
}

TextItem superscriptAfter(const TextItem &base, const QString &superscript, double scale)
{
    TextItem sup = base;
    sup.text = superscript;
    sup.style.pointSize = base.style.pointSize * scale;
    sup.align = HAlign::Left;
    sup.wrap = false;
    sup.clip = false;
    sup.pageFormat.clear();
    const double w = textWidthMm(base.text, base.style);
    double x = base.box.left() + w;
    if (base.align == HAlign::Center)
        x = base.box.center().x() + w / 2;
    else if (base.align == HAlign::Right)
        x = base.box.right();
    const double supWidth = textWidthMm(superscript, sup.style) + 0.2;
    // Raised by about a third of the base line, so the small digit sits at cap height.
    const double raise = lineHeightMm(base.style) * 0.3;
    sup.box = QRectF(x, base.box.top() - raise, supWidth, base.box.height());
    return sup;
}

} // namespace az::print
