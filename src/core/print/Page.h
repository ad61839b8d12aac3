#pragma once
// A printed page as a list of items placed in millimetres.
//
// Item positions are measured from the top-left corner of the printable area
// (inside the margins), the way the forms give them. Layouts produce pages;
// the painter (print/Render.h) draws them on a PDF, a printer or the preview;
// tests read them back through dump().
#include "print/PageSetup.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <variant>

namespace az::print {

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    TextStyle() = default;
    TextStyle(QString fam, double size, bool b = false) : family(std::move(fam)), pointSize(size), bold(b) {}

    TextStyle withBold(bool on = true) const { TextStyle s = *this; s.bold = on; return s; }
    TextStyle withItalic(bool on = true) const { TextStyle s = *this; s.italic = on; return s; }
    TextStyle withUnderline(bool on = true) const { TextStyle s = *this; s.underline = on; return s; }
    TextStyle withSize(double pt) const { TextStyle s = *this; s.pointSize = pt; return s; }
    TextStyle withColor(QColor c) const { TextStyle s = *this; s.color = c; return s; }

    friend bool operator==(const TextStyle &, const TextStyle &) = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// A text box. Without wrap the text stays on its lines (explicit '\n' still
// breaks); with wrap it breaks at blanks, and inside words that are wider than
// the box. clip cuts whatever leaves the box. rotation turns the box about its
// centre, counter-clockwise in degrees; at 90 and 270 the text runs along the
// box's height (a column heading written upwards), at other angles the text is
// laid out in the box's own width.
struct TextItem {
    QRectF box;
    QString text;
    TextStyle style;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = false;
    bool clip = true;
    double rotation = 0;
    // When set, the text is produced once the page count is known: "{page}" is
    // replaced by the page number and "{pages}" by the number of pages.
    QString pageFormat;

    TextItem() = default;
    TextItem(QRectF b, QString t, TextStyle s = {}, HAlign a = HAlign::Left)
        : box(b), text(std::move(t)), style(std::move(s)), align(a) {}

    TextItem &centred() { align = HAlign::Center; return *this; }
    TextItem &right() { align = HAlign::Right; return *this; }
    TextItem &justified() { align = HAlign::Justify; return *this; }
    TextItem &middle() { valign = VAlign::Center; return *this; }
    TextItem &bottom() { valign = VAlign::Bottom; return *this; }
    TextItem &wrapped(bool on = true) { wrap = on; return *this; }
    TextItem &unclipped() { clip = false; return *this; }
    TextItem &rotated(double degrees) { rotation = degrees; return *this; }
};

enum class PenStyle { Solid, Dotted, Dashed };

struct LineItem {
    QPointF from;
    QPointF to;
    double width = 0.2; // mm; 0 is the thinnest line the device can draw
    PenStyle style = PenStyle::Solid;
    QColor color = Qt::black;
};

struct RectItem {
    QRectF box;
    double lineWidth = 0.2; // mm; negative draws no border
    QColor fill;            // invalid: not filled
    QColor color = Qt::black;
};

struct ImageItem {
    QRectF box;
    QImage image;
    bool keepAspect = true; // fitted and centred in the box
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem>;

// Moves an item by (dx, dy) millimetres.
Item translated(const Item &item, double dx, double dy);

// Front and back of a sheet printed on both sides.
enum class Side { Single, Front, Back };

class Page {
public:
    Page() = default;
    explicit Page(PageSetup setup) : m_setup(setup) {}

    const PageSetup &setup() const { return m_setup; }
    void setSetup(const PageSetup &s) { m_setup = s; }

    Side side() const { return m_side; }
    void setSide(Side s) { m_side = s; }

    const QList<Item> &items() const { return m_items; }
    QList<Item> &items() { return m_items; }

    void add(Item item) { m_items.append(std::move(item)); }
    void addText(const QRectF &box, const QString &text, const TextStyle &style = {},
                 HAlign align = HAlign::Left)
    {
        add(TextItem(box, text, style, align));
    }
    void addLine(QPointF from, QPointF to, double width = 0.2, PenStyle style = PenStyle::Solid)
    {
        add(LineItem{from, to, width, style, Qt::black});
    }
    void addRect(const QRectF &box, double lineWidth = 0.2) { add(RectItem{box, lineWidth, QColor(), Qt::black}); }
    void addFilledRect(const QRectF &box, const QColor &fill, double lineWidth = -1)
    {
        add(RectItem{box, lineWidth, fill, Qt::black});
    }
    void addImage(const QRectF &box, const QImage &image, bool keepAspect = true)
    {
        add(ImageItem{box, image, keepAspect});
    }

    // Text items in page order.
    QList<const TextItem *> texts() const;
    // The first text item whose text equals text (nullptr if none).
    const TextItem *findText(const QString &text) const;
    // All texts joined with '\n' (what a reader of the page would see, roughly).
    QString plainText() const;

    // One line per item: kind, position and size in mm, font, flags and text.
    //   text x=10.00 y=20.00 w=30.00 h=5.00 font="Arial" 10pt B align=center "Ada"
    QString dump() const;

private:
    PageSetup m_setup;
    Side m_side = Side::Single;
    QList<Item> m_items;
};

enum class Duplex { None, LongEdge, ShortEdge };

// The pages of one report, ready to paint. Copies that a form wants inside the
// document (one deed per owner, say) are already expanded into pages;
// printerCopies asks the printer for further copies of the whole document.
struct Document {
    QString title;
    QList<Page> pages;
    Duplex duplex = Duplex::None;
    int printerCopies = 1;

    int pageCount() const { return int(pages.size()); }
    QString dump() const;
};

// Repeats the document's sheets: collated gives the whole document copies
// times in order; uncollated gives each sheet copies times in a row. A sheet is
// a single page or a front page with the back page that follows it.
QList<Page> expandCopies(const QList<Page> &pages, int copies, bool collate = true);

// Fronts and backs combined into duplex order: front 1, back 1, front 2, ...
// A front without a back gets a blank back so that later sheets keep their pairs.
QList<Page> pairFrontBack(const QList<Page> &fronts, const QList<Page> &backs);

} // namespace az::print
