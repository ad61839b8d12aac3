#include "print/Render.h"

#include "print/OutputMemory.h"
#include "print/TextMeasure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QThread>

#include <cmath>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace az::print {

namespace {

constexpr double kMmPerInch = 25.4;

struct Scale {
    double x;
    double y;
    QPointF origin;   // printable area's corner in device units
    double fontScale; // painting at another resolution than the device's own
    QPointF pt(QPointF mm) const { return QPointF(origin.x() + mm.x() * x, origin.y() + mm.y() * y); }
    QRectF rect(const QRectF &mm) const
    {
        return QRectF(pt(mm.topLeft()), QSizeF(mm.width() * x, mm.height() * y));
    }
};

QPen penFor(double widthMm, PenStyle style, const QColor &color, const Scale &s)
{
    QPen pen(color);
    if (widthMm <= 0) {
        pen.setWidthF(0); // the device's thinnest line
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(widthMm * s.x);
    }
    const double w = std::max(widthMm, 0.05);
    if (style == PenStyle::Dotted) {
        // Dash pattern units are pen widths; a dot of about 0.3 mm every 0.9 mm.
        pen.setDashPattern({std::max(0.3 / w, 1.0), 0.6 / w});
        pen.setCapStyle(Qt::FlatCap);
    } else if (style == PenStyle::Dashed) {
        pen.setDashPattern({2.0 / w, 1.0 / w});
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCapStyle(Qt::SquareCap);
    }
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The font of a style as drawn: fontFor() with the preview's scale.
QFont paintFont(const TextStyle &style, double fontScale)
{
    QFont font = fontFor(style);
    if (std::abs(fontScale - 1) > 1e-9)
        font.setPointSizeF(font.pointSizeF() * fontScale);
    return font;
}

// A line of text shaped once for a font at a device resolution: its glyph runs
// (positions relative to the pen point on the baseline) and its advance.
// Drawing a glyph run writes the same glyphs at the same places as drawText()
// without shaping the text again, which is most of the cost of a form's fixed
// texts printed on every page.
struct Shaped {
    QList<QGlyphRun> runs;
    double advance = 0; // device units, as QFontMetricsF::horizontalAdvance
    QRectF ink;         // the glyphs' bounds relative to the pen point
};

struct ShapeKey {
    QString text;
    QString font; // QFont::key(): family, size, weight, style, decorations
    int dpiX = 0;
    int dpiY = 0;
    friend bool operator==(const ShapeKey &, const ShapeKey &) = default;
};

size_t qHash(const ShapeKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.text, k.font, k.dpiX, k.dpiY);
}

Shaped shapeLine(const QString &text, const QFont &font, QPaintDevice *device)
{
    Shaped out;
    const QFontMetricsF fm(font, device);
    out.advance = fm.horizontalAdvance(text);
    out.ink = fm.boundingRect(text);
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return out;
    const double baseline = line.y() + line.ascent();
    out.runs = line.glyphRuns();
    for (QGlyphRun &run : out.runs) {
        QList<QPointF> pos = run.positions();
        for (QPointF &pt : pos)
            pt.ry() -= baseline;
        run.setPositions(pos);
    }
    return out;
}

// Shaped lines of the texts painted lately by the application's main thread
// (where every report is painted); other threads shape each time, since
// glyph runs hold fonts of the thread that made them. The cache is never
// destroyed: its fonts must not be released after the application's font
// system is gone at exit. Bounded: when full it starts again, and the texts
// that recur on every page are shaped again once.
Shaped shaped(const QString &text, const QFont &font, const QString &fontKey, QPaintDevice *device)
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return shapeLine(text, font, device);
    constexpr qsizetype kLimit = 4096;
    static auto *cache = new QHash<ShapeKey, Shaped>();
    ShapeKey key{text, fontKey, device ? device->logicalDpiX() : 0, device ? device->logicalDpiY() : 0};
    auto it = cache->constFind(key);
    if (it != cache->constEnd())
        return *it;
    if (cache->size() >= kLimit)
        cache->clear();
    return *cache->insert(key, shapeLine(text, font, device));
}

void paintText(QPainter &p, const TextItem &t, const Scale &s)
{
    const QString text = t.text;
    if (text.isEmpty())
        return;
    const double angle = std::fmod(std::fmod(t.rotation, 360.0) + 360.0, 360.0);
    const bool quarterTurn = std::abs(angle - 90) < 0.01 || std::abs(angle - 270) < 0.01;
    // Layout box in mm, centred on the item's centre.
    const QSizeF layoutMm = quarterTurn ? t.box.size().transposed() : t.box.size();
    const TextBlock block = layoutText(text, t.style, layoutMm.width(), t.wrap);

    const QFont font = paintFont(t.style, s.fontScale);
    // Underlined text keeps Qt's own text drawing, which places the underline.
    const bool glyphs = !font.underline();
    const QString fontKey = glyphs ? font.key() : QString();
    QPaintDevice *device = p.device();
    auto advance = [&](const QString &s) {
        return glyphs ? shaped(s, font, fontKey, device).advance : QFontMetricsF(font, device).horizontalAdvance(s);
    };

    // Where each piece of text goes, in a box centred on the origin.
    const QRectF box(-layoutMm.width() * s.x / 2, -layoutMm.height() * s.y / 2, layoutMm.width() * s.x,
                     layoutMm.height() * s.y);
    struct Piece {
        QPointF at;
        QString text;
    };
    QList<Piece> pieces;
    const double lineH = block.lineHeightMm * s.y;
    const double total = block.lines.size() * lineH;
    double top = box.top();
    if (t.valign == VAlign::Center)
        top = box.center().y() - total / 2;
    else if (t.valign == VAlign::Bottom)
        top = box.bottom() - total;
    const double ascent = block.ascentMm * s.y;
    for (int i = 0; i < block.lines.size(); ++i) {
        const TextLine &line = block.lines[i];
        if (line.text.isEmpty())
            continue;
        const double baseline = top + i * lineH + ascent;
        // A left-aligned line needs no width of its own.
        const bool measured = t.align == HAlign::Center || t.align == HAlign::Right;
        const double w = measured ? advance(line.text) : 0;
        // A paragraph's last line keeps its natural spacing. A justified item
        // of one line is spread too: layouts that place a text line by line
        // mark the paragraph's last line left-aligned themselves.
        if (t.align == HAlign::Justify && (!line.paragraphEnd || block.lines.size() == 1)) {
            // Spread the free room over the blanks between words.
            const QStringList words = line.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() > 1) {
                double wordsWidth = 0;
                for (const QString &word : words)
                    wordsWidth += advance(word);
                const double gap = (box.width() - wordsWidth) / (words.size() - 1);
                if (gap >= 0) {
                    double x = box.left();
                    for (const QString &word : words) {
                        pieces.append({QPointF(x, baseline), word});
                        x += advance(word) + gap;
                    }
                    continue;
                }
            }
        }
        double x = box.left();
        if (t.align == HAlign::Center)
            x = box.center().x() - w / 2;
        else if (t.align == HAlign::Right)
            x = box.right() - w;
        pieces.append({QPointF(x, baseline), line.text});
    }
    if (pieces.isEmpty())
        return;

    // A clip that no glyph reaches changes nothing; leaving it out spares the
    // PDF a clip path and a saved and restored state per text.
    bool clip = t.clip;
    if (clip && glyphs) {
        clip = false;
        for (const Piece &piece : pieces)
            if (!box.contains(shaped(piece.text, font, fontKey, device).ink.translated(piece.at))) {
                clip = true;
                break;
            }
    }
    // Upright text without a clip (most of a report) is drawn in place,
    // without saving and restoring the painter's state: on a PDF each
    // restore writes the whole state again.
    const bool plain = angle == 0 && !clip;
    const QPointF centre = s.pt(t.box.center());
    if (!plain) {
        p.save();
        p.translate(centre);
        if (angle != 0)
            p.rotate(-angle); // counter-clockwise on paper
        if (clip)
            p.setClipRect(box, Qt::IntersectClip);
    }
    const QPointF offset = plain ? centre : QPointF();
    if (!glyphs)
        p.setFont(font);
    p.setPen(t.style.color);
    for (const Piece &piece : pieces) {
        if (glyphs) {
            const Shaped line = shaped(piece.text, font, fontKey, device);
            for (const QGlyphRun &run : line.runs)
                p.drawGlyphRun(piece.at + offset, run);
        } else {
            p.drawText(piece.at + offset, piece.text);
        }
    }
    if (!plain)
        p.restore();
}

void paintItem(QPainter &p, const Item &item, const Scale &s)
{
    if (const auto *t = std::get_if<TextItem>(&item)) {
        paintText(p, *t, s);
    } else if (const auto *l = std::get_if<LineItem>(&item)) {
        p.setPen(penFor(l->width, l->style, l->color, s));
        p.drawLine(s.pt(l->from), s.pt(l->to));
    } else if (const auto *r = std::get_if<RectItem>(&item)) {
        const QRectF box = s.rect(r->box);
        if (r->fill.isValid())
            p.fillRect(box, r->fill);
        if (r->lineWidth >= 0) {
            p.setPen(penFor(r->lineWidth, PenStyle::Solid, r->color, s));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
        }
    } else if (const auto *img = std::get_if<ImageItem>(&item)) {
        if (img->image.isNull())
            return;
        QRectF target = s.rect(img->box);
        if (img->keepAspect) {
            QSizeF fitted = QSizeF(img->image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        p.drawImage(target, img->image);
    }
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double dpiX, double dpiY)
{
    // Fonts are sized by the device's resolution; drawing at another one (a
    // zoomed preview) scales them to match.
    QPaintDevice *dev = painter.device();
    const double deviceDpiY = dev && dev->logicalDpiY() > 0 ? dev->logicalDpiY() : dpiY;
    const Scale s{dpiX / kMmPerInch, dpiY / kMmPerInch,
                  QPointF(page.setup().margins.left * dpiX / kMmPerInch,
                          page.setup().margins.top * dpiY / kMmPerInch),
                  dpiY / deviceDpiY};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item &item : page.items())
        paintItem(painter, item, s);
    painter.restore();
}

void paintPage(QPainter &painter, const Page &page)
{
    QPaintDevice *dev = painter.device();
    const double dpiX = dev ? dev->logicalDpiX() : 96;
    const double dpiY = dev ? dev->logicalDpiY() : 96;
    paintPage(painter, page, dpiX, dpiY);
}

QImage renderPage(const Page &page, double dpi)
{
    const QSizeF mm = page.setup().sizeMm;
    const QSize px(std::max(1, int(std::lround(mm.width() * dpi / kMmPerInch))),
                   std::max(1, int(std::lround(mm.height() * dpi / kMmPerInch))));
    QImage img(px, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / kMmPerInch * 1000.0));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    // The image's own dpi is rounded to whole dots per metre; draw at the exact one.
    paintPage(p, page, dpi, dpi);
    return img;
}

void keepFreedMemoryForOutput()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Blocks below 32 MB come from the heap, and up to 64 MB free at its
        // top stay there: a page's buffers are reused by the next page.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

bool paintDocument(const Document &doc, QPagedPaintDevice &device, int first, int last, QString *error)
{
    keepFreedMemoryForOutput();
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (doc.pages.isEmpty())
        return fail(QStringLiteral("Yazdırılacak sayfa yok."));
    if (last < 0 || last >= doc.pages.size())
        last = int(doc.pages.size()) - 1;
    first = std::clamp(first, 0, last);
    // A printer set to full-page mode stays in it for every page, so that no
    // device margin moves the origin off the paper's corner.
    auto layoutOf = [&](int i) {
        QPageLayout layout = doc.pages[i].setup().pageLayout();
        layout.setMode(device.pageLayout().mode());
        return layout;
    };
    device.setPageLayout(layoutOf(first));
    QPainter painter;
    if (!painter.begin(&device))
        return fail(QStringLiteral("Çıktı aygıtı açılamadı."));
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            device.setPageLayout(layoutOf(i));
            if (!device.newPage()) {
                painter.end();
                return fail(QStringLiteral("Yeni sayfa açılamadı."));
            }
        }
        paintPage(painter, doc.pages[i]);
    }
    if (!painter.end())
        return fail(QStringLiteral("Çıktı tamamlanamadı."));
    return true;
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setResolution(int(kMeasureDpi));
    writer.setCreator(QStringLiteral("Arazinota"));
    writer.setTitle(doc.title);
    if (!paintDocument(doc, writer, 0, -1, error))
        return false;
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

} // namespace az::print
