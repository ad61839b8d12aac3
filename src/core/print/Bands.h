#pragma once
// Banded layouts: rows of data turned into pages.
//
// A layout works on row indexes 0..rowCount-1 of data it holds itself (a
// record set, a list of structs); bands get the row index and draw items in
// band coordinates. Heights are in millimetres.
//
//   BandedReport   page header and footer, a title on the first page, nested
//                  groups with header and footer, detail rows of a fixed pitch
//                  or growing to their tallest stretching cell, a row cap per
//                  page with continuation pages that repeat the form, a
//                  summary, "page x / y".
//   MasterPageReport  one page (or more, when its lists overflow) per master
//                  row, with detail lists joined to the master and placed in
//                  fixed regions; optional back pages and copies per master.
#include "print/Page.h"

#include <QVariant>

#include <functional>
#include <vector>

namespace az::print {

struct PageInfo {
    int index = 0;  // 0-based position in the document
    int number = 1; // page number as printed (restarts where a group asks)
    int master = -1; // MasterPageReport: the master row of the page
    int sheet = 0;   // MasterPageReport: 0 for the first page of a master, 1.. for continuations
};

// Where a band draws: item coordinates are relative to the band's top-left corner.
class BandCanvas {
public:
    BandCanvas(Page &page, QPointF origin, double width, double height, PageInfo info)
        : m_page(page), m_origin(origin), m_width(width), m_height(height), m_info(info) {}

    void add(const Item &item) { m_page.add(translated(item, m_origin.x(), m_origin.y())); }
    void text(const QRectF &box, const QString &text, const TextStyle &style = {}, HAlign align = HAlign::Left)
    {
        add(TextItem(box, text, style, align));
    }
    void line(QPointF from, QPointF to, double width = 0.2, PenStyle style = PenStyle::Solid)
    {
        add(LineItem{from, to, width, style, Qt::black});
    }
    void rect(const QRectF &box, double lineWidth = 0.2) { add(RectItem{box, lineWidth, QColor(), Qt::black}); }
    // A text that shows the page number: format with "{page}" and "{pages}".
    void pageNumber(const QRectF &box, const QString &format, const TextStyle &style = {},
                    HAlign align = HAlign::Left);

    double width() const { return m_width; }
    double height() const { return m_height; }
    const PageInfo &pageInfo() const { return m_info; }
    Page &page() { return m_page; }

private:
    Page &m_page;
    QPointF m_origin;
    double m_width;
    double m_height;
    PageInfo m_info;
};

struct Band {
    double height = 0; // fixed height, or the least height of a growing band
    // Growing band: the height the row needs (the band takes the larger of this and height).
    std::function<double(int row)> measure;
    std::function<void(BandCanvas &, int row)> draw;
    bool enabled = true; // a disabled band takes no room and draws nothing

    bool present() const { return enabled && (height > 0 || measure || draw); }
    double heightFor(int row) const;
};

// One cell of a table row. The cell's text may wrap; a stretching cell makes
// the row as tall as its text needs, every other cell keeps the row's height
// and cuts what does not fit.
struct Cell {
    double left = 0;
    double width = 0;
    std::function<QString(int row)> text;
    TextStyle style;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    bool stretch = false;
    bool border = false;  // a box around the cell, as tall as the row
    double top = 0;       // the text's offset from the row's top
    double padding = 0.5; // inner room on the left, right and bottom
};

class TableRow {
public:
    std::vector<Cell> cells;
    double minHeight = 5; // the row pitch
    double borderWidth = 0.2;

    TableRow &cell(Cell c) { cells.push_back(std::move(c)); return *this; }
    double measure(int row) const;
    void draw(BandCanvas &canvas, int row) const;
    // The row as a growing band (takes a copy of the row).
    Band band() const;
};

struct GroupLevel {
    std::function<QVariant(int row)> key;
    Band header;
    Band footer;
    bool newPage = false;            // each group starts on a new page
    bool restartPageNumbers = false; // with newPage: pages are counted per group ("page x / y" of the group)
    bool repeatHeader = false;       // the header is drawn again at the top of a continuation page
};

class BandedReport {
public:
    PageSetup setup;
    QString title;
    Duplex duplex = Duplex::None;
    int rowCount = 0;

    // Drawn first on every page, in printable-area coordinates: frames, ruling,
    // fixed texts of a form. Continuation pages repeat it.
    std::function<void(Page &, const PageInfo &)> form;
    Band pageHeader;   // top of every page
    Band titleBand;    // below the page header, first page only
    Band columnHeader; // below the page header (and title) on every page
    Band detail;
    Band summary;      // after the last row and the last group footers
    Band pageFooter;   // at the bottom of the printable area of every page
    std::vector<GroupLevel> groups; // outermost first

    double detailPitch = 0; // >0: every detail row is at least this tall
    int maxRowsPerPage = 0; // >0: at most this many detail rows on a page
    double bodyTop = -1;    // >=0: the body starts here instead of below the headers
    double bodyBottom = -1; // >=0: the body ends here instead of above the page footer

    // When the report is one part of a longer document (see PartsSource): the
    // first page's printed number, and (>0) what "{pages}" prints on the pages
    // of the first numbering run instead of their own count.
    int firstNumber = 1;
    int pagesTotal = 0;

    Document build() const;
    // The number of pages build() makes, found without drawing a band: only
    // the heights are asked for.
    int countPages() const;

private:
    Document run(bool draw) const;
};

struct DetailList {
    double top = 0;    // region on the page, printable-area coordinates
    double bottom = 0;
    double left = 0;
    int maxRows = 0;   // >0: at most this many rows on one page
    // The detail rows of a master, in print order (the join by key is the caller's).
    std::function<QList<int>(int master)> rows;
    Band row;          // row.height is the pitch; a measure makes rows grow
};

class MasterPageReport {
public:
    PageSetup setup;
    QString title;
    Duplex duplex = Duplex::None;
    int masterCount = 0;

    // The form and the master's own fields; drawn on every page of the master.
    std::function<void(Page &, const PageInfo &)> form;
    std::vector<DetailList> lists;
    // Optional back page after each front page of a master (front/back pairs).
    std::function<void(Page &, const PageInfo &)> back;
    PageSetup backSetup; // used when backSetupSet
    bool backSetupSet = false;
    // Copies of each master's pages, expanded in the document (default 1).
    std::function<int(int master)> copies;

    Document build() const;
};

// The detail rows of each master joined by key (a register page's owner lines
// by the page's key): for a master, the detail rows whose key equals the
// master's, in detail order. Keys compare by their text form, so 501 and
// "501" join. The index is built once.
std::function<QList<int>(int master)> joinByKey(int detailCount, const std::function<QVariant(int detail)> &detailKey,
                                                std::function<QVariant(int master)> masterKey);

// Replaces "{page}" and "{pages}" in the text items that carry a page format.
// numbers[i] and totals[i] belong to page i.
void resolvePageNumbers(QList<Page> &pages, const QList<int> &numbers, const QList<int> &totals);

} // namespace az::print
