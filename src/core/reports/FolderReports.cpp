#include "reports/FolderReports.h"

#include "db/Db.h"
#include "print/Bands.h"
#include "print/TextMeasure.h"
#include "reports/ReportData.h"

namespace az::reports {

using print::BandCanvas;
using print::HAlign;
using print::Margins;
using print::Orientation;
using print::Page;
using print::PageSetup;
using print::TextItem;
using print::TextStyle;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

const TextStyle kBold10(S("Arial"), 10, true);
const TextStyle kArial9(S("Arial"), 9);
const TextStyle kArial8(S("Arial"), 8);
const TextStyle kBold8(S("Arial"), 8, true);
const TextStyle kArial7(S("Arial"), 7);
const TextStyle kBold9(S("Arial"), 9, true);

using G = FolderGeometry;

// A caption written upwards in its heading box.
void turned(Page &p, double left, double width, const QString &text)
{
    TextItem t(QRectF(left, G::headingTop, width, G::headingHeight), text, kBold8, HAlign::Center);
    t.middle();
    t.rotation = 90;
    p.add(t);
}

void flat(Page &p, double left, double top, double width, double height, const QString &text)
{
    p.add(TextItem(QRectF(left, top, width, height), text, kBold8, HAlign::Center).middle().wrapped());
}

// The fixed form of the all-blocks folder.
void drawAllBlocksForm(Page &p, const ReportHeader &h)
{
    const std::pair<const char *, QString> head[] = {
        {"İl", h.il}, {"İlçe", h.ilce}, {"Mahalle", h.mah}, {"Köy", h.mahKoy}};
    for (int i = 0; i < 4; ++i) {
        p.addText(QRectF(0, i * 5, 25, 5), S(head[i].first), kBold10);
        p.addText(QRectF(25, i * 5, 100, 5), S(": ") + head[i].second, kArial9);
    }
    p.addText(QRectF(0, G::adaNoTop, 16, 5), S("Ada No :"), kBold10);
    p.addText(QRectF(G::paftaCaptionLeft, G::adaNoTop, 18, 5), S("Pafta No :"), kBold10);
    p.addRect(QRectF(0, G::frameTop, G::frameWidth, G::frameBottom - G::frameTop), G::framePen);

    turned(p, 1, 14, S("Kütük\nSıra No"));
    turned(p, 15, 12, S("Parsel\nNo"));
    flat(p, 27, G::headingTop, 38, 7, S("Yüzölçümü"));
    flat(p, 27, G::headingTop + 7, 11, 14, S("ha"));
    flat(p, 38, G::headingTop + 7, 16, 14, S("m²"));
    flat(p, 54, G::headingTop + 7, 11, 14, S("dm²"));
    flat(p, 65, G::headingTop, 29, G::headingHeight, S("Cinsi"));
    flat(p, 95, G::headingTop, 21, 7, S("Ada"));
    TextItem gel(QRectF(95, G::headingTop + 7, 11, 14), S("Geldiği"), kBold8, HAlign::Center);
    gel.middle();
    gel.rotation = 90;
    p.add(gel);
    TextItem git(QRectF(106, G::headingTop + 7, 10, 14), S("Gittiği"), kBold8, HAlign::Center);
    git.middle();
    git.rotation = 90;
    p.add(git);
    flat(p, 116, G::headingTop, 49, G::headingHeight, S("Düşünceler"));
    turned(p, 165, 11, S("Değişiklik\nSıra No"));
    turned(p, 176, 10, S("Aplikasyon\nKrokisi No"));

    // Rules: the heading's lower edge and the sub-headings' upper edges, the
    // 20 rows and the column edges.
    const double bottom = G::rowsTop + 20 * G::rowHeight;
    p.addLine(QPointF(27, G::headingTop + 7), QPointF(65, G::headingTop + 7));
    p.addLine(QPointF(95, G::headingTop + 7), QPointF(116, G::headingTop + 7));
    for (int r = 0; r <= 20; ++r)
        p.addLine(QPointF(0, G::rowsTop + r * G::rowHeight), QPointF(G::frameWidth, G::rowsTop + r * G::rowHeight));
    for (double x : {15.0, 27.0, 65.0, 95.0, 116.0, 165.0, 176.0})
        p.addLine(QPointF(x, G::frameTop), QPointF(x, bottom));
    for (double x : {38.0, 54.0, 106.0})
        p.addLine(QPointF(x, G::headingTop + 7), QPointF(x, bottom));
    p.addText(QRectF(0, G::footerTop, 40, 5), S("Ambar Stok No :"), kArial9);
    p.addText(QRectF(G::frameWidth - 20, G::footerTop, 20, 5), S("20"), kArial9, HAlign::Right);
}

// The head of the per-block folder, then the heading picture and the grid.
constexpr double kBlockHeadBottom = 34;
constexpr double kBlockHeadingHeight = 16;
constexpr double kBlockRow = 10;
constexpr double kBlockWidth = 172;
// Column edges of the per-block sheet (172 wide).
const double kBlockCols[] = {0, 14, 26, 36, 50, 60, 88, 98, 108, 146, 159, 172};

void drawPerBlockForm(Page &p, const ReportHeader &h, const FolderPage &fp, int pages)
{
    const std::pair<const char *, QString> head[] = {
        {"İli", h.il}, {"İlçesi", h.ilce}, {"Kasabası", h.belde}, {"Köy/Mah.", h.mahKoy}};
    for (int i = 0; i < 4; ++i) {
        p.addText(QRectF(2.6, i * 5.3, 19, 5), S(head[i].first), kBold10);
        p.addText(QRectF(22.5, i * 5.3, 120, 5), S(": ") + head[i].second, kBold10);
    }
    const double y = 4 * 5.3 + 1;
    p.addText(QRectF(2.6, y, 40, 5), S("Ada No : %1").arg(fp.ada), kBold10);
    p.addText(QRectF(43.7, y, 90, 5), S("Pafta No : %1").arg(fp.pafta), kBold10);
    p.addText(QRectF(135, y, 50, 5), S("Sayfa No : %1").arg(fp.number), kBold10);
    (void)pages;
    p.addLine(QPointF(0, kBlockHeadBottom - 1.5), QPointF(kBlockWidth + 10, kBlockHeadBottom - 1.5), 0.8);
    const double top = kBlockHeadBottom;
    const double hh = kBlockHeadingHeight;
    const double *c = kBlockCols;
    auto cap = [&](double l, double r, double t, double hgt, const char *text) {
        p.addRect(QRectF(l, t, r - l, hgt));
        p.add(TextItem(QRectF(l + 0.3, t + 0.3, r - l - 0.6, hgt - 0.6), S(text), kBold8, HAlign::Center).middle().wrapped());
    };
    cap(c[0], c[1], top, hh, "Kütük Sayfa No");
    cap(c[1], c[2], top, hh, "Parsel no");
    cap(c[2], c[5], top, hh / 2, "Yüzölçümü");
    cap(c[2], c[3], top + hh / 2, hh / 2, "Ha");
    cap(c[3], c[4], top + hh / 2, hh / 2, "m²");
    cap(c[4], c[5], top + hh / 2, hh / 2, "dm²");
    cap(c[5], c[6], top, hh, "Cinsi");
    cap(c[6], c[8], top, hh / 2, "ADA");
    cap(c[6], c[7], top + hh / 2, hh / 2, "Geldiği");
    cap(c[7], c[8], top + hh / 2, hh / 2, "Gittiği");
    cap(c[8], c[9], top, hh, "Düşünceler");
    cap(c[9], c[10], top, hh, "Değişiklik Sıra no");
    cap(c[10], c[11], top, hh, "Aplikasyon Krokisi No");
    const double gridTop = top + hh;
    for (int r = 0; r <= 20; ++r)
        p.addLine(QPointF(0, gridTop + r * kBlockRow), QPointF(kBlockWidth, gridTop + r * kBlockRow));
    for (int i = 0; i < 12; ++i)
        p.addLine(QPointF(c[i], gridTop), QPointF(c[i], gridTop + 20 * kBlockRow));
}

} // namespace

print::Document buildFolder(db::Db &db, FolderLayout layout, std::optional<qint64> block)
{
    const ReportHeader h = readReportHeader(db);
    const QList<FolderRow> rows = folderRows(db, block);
    const QList<FolderPage> pages = folderPages(rows);
    print::Document doc;
    doc.title = S("Fen Klasörü");
    const PageSetup setup = layout == FolderLayout::AllBlocks
                                ? PageSetup::a4(Orientation::Portrait, Margins{11, 10, 12, 15})
                                : PageSetup::a4(Orientation::Portrait, Margins{15, 10, 10, 10});
    for (const FolderPage &fp : pages) {
        Page p(setup);
        if (layout == FolderLayout::AllBlocks) {
            drawAllBlocksForm(p, h);
            p.addText(QRectF(G::blockValueLeft, G::adaNoTop, 28, 5), QString::number(fp.ada), kBold10);
            p.add(TextItem(QRectF(G::paftaLeft, G::paftaTop, G::paftaWidth, G::adaNoTop + 5 - G::paftaTop), fp.pafta,
                           kArial9)
                      .bottom()
                      .wrapped());
            p.add(TextItem(QRectF(G::pageBoxLeft, G::pageBoxTop, G::pageBoxWidth, 5),
                           S(" Sayfa No: %1").arg(fp.number), kBold10, HAlign::Right));
            for (int i = 0; i < fp.rowCount; ++i) {
                const FolderRow &r = rows[fp.firstRow + i];
                const double y = G::rowsTop + i * G::rowHeight;
                auto cell = [&](double l, double w, const QString &t, HAlign a, const TextStyle &st = kArial9) {
                    p.add(TextItem(QRectF(l + 0.5, y, w - 1, G::rowHeight), t, st, a).middle().wrapped());
                };
                cell(1, 14, r.sayfa, HAlign::Center);
                cell(15, 12, r.parsel, HAlign::Center);
                cell(27, 11, r.ha == QLatin1String("0") ? QString() : r.ha, HAlign::Center);
                cell(38, 16, r.m, HAlign::Right);
                cell(54, 11, r.dm, HAlign::Center);
                cell(65, 29, r.nitelik, HAlign::Left, kArial7);
            }
        } else {
            drawPerBlockForm(p, h, fp, fp.pagesOfBlock);
            const double gridTop = kBlockHeadBottom + kBlockHeadingHeight;
            const double *c = kBlockCols;
            for (int i = 0; i < fp.rowCount; ++i) {
                const FolderRow &r = rows[fp.firstRow + i];
                const double y = gridTop + i * kBlockRow;
                auto cell = [&](int from, int to, const QString &t, HAlign a, const TextStyle &st) {
                    p.add(TextItem(QRectF(c[from] + 0.5, y, c[to] - c[from] - 1, kBlockRow), t, st, a).middle().wrapped());
                };
                cell(0, 1, r.sayfa, HAlign::Right, kArial9);
                cell(1, 2, r.parsel, HAlign::Right, kArial9);
                cell(2, 3, r.ha, HAlign::Right, kArial8);
                cell(3, 4, r.m, HAlign::Right, kArial9);
                cell(4, 5, r.dm, HAlign::Right, kArial9);
                cell(5, 6, r.nitelik, HAlign::Center, kArial8);
            }
        }
        doc.pages.append(p);
    }
    return doc;
}

// ---- unapplied deeds ----

print::Document buildUnappliedDeeds(db::Db &db, bool portrait)
{
    const ReportHeader h = readReportHeader(db);
    auto rows = std::make_shared<QList<UnappliedDeed>>(unappliedDeeds(db));
    print::BandedReport r;
    r.setup = portrait ? PageSetup::a4(Orientation::Portrait, Margins{15, 10, 10, 10})
                       : PageSetup::a4(Orientation::Landscape, Margins{10, 10, 10, 10});
    r.title = S("UYGULANAMAYAN TAPU KAYITLARI");
    r.rowCount = int(rows->size());
    const double width = r.setup.printableSizeMm().width();

    struct C {
        const char *caption;
        double weight;
        HAlign align;
        bool zabit;
    };
    QList<C> cols = {{"Sıra No", 10, HAlign::Right, false}, {"Tarih", 11, HAlign::Left, true},
                     {"Sıra", 8, HAlign::Right, true},      {"Cilt", 7, HAlign::Right, true},
                     {"Sahife", 8, HAlign::Right, true}};
    if (!portrait)
        cols.append({"Yüzölçümü", 11, HAlign::Right, true});
    cols += QList<C>{{"Kayıt Maliki", 30, HAlign::Left, true}, {"Hissesi", 10, HAlign::Left, true},
                     {"Cilt", 7, HAlign::Right, false},          {"Sahife", 8, HAlign::Right, false}};
    if (!portrait)
        cols.append({"Uygulanamama Nedenleri", 40, HAlign::Left, false});
    double total = 0;
    for (const C &c : cols)
        total += c.weight;
    QList<double> lefts, widths;
    double x = 0;
    for (const C &c : cols) {
        lefts << x;
        widths << width * c.weight / total;
        x += widths.last();
    }

    print::Band head;
    head.height = 32;
    head.draw = [h, cols, lefts, widths, portrait](BandCanvas &c, int) {
        c.text(QRectF(0, 0, 90, 5), (h.office + S(" KADASTRO MÜDÜRLÜĞÜ")).trimmed(), kBold9);
        c.text(QRectF(0, 5, 90, 5), (h.mahKoy + S(" KADASTRO TEKNİSYENLİĞİ")).trimmed(), kBold9);
        c.text(QRectF(0, 4, c.width(), 5), S("UYGULANAMAYAN TAPU KAYITLARI"), kBold10, HAlign::Center);
        c.text(QRectF(0, 9, c.width(), 5), S("LİSTESİ"), kBold10, HAlign::Center);
        c.pageNumber(QRectF(c.width() - 40, 0, 40, 5), S("Sayfa No : {page}"), kBold9, HAlign::Right);
        // Group captions over their columns, underlined by a rule.
        double zl = -1, zr = 0, cl = -1, cr = 0;
        for (int i = 1; i < cols.size(); ++i) {
            if (cols[i].zabit) {
                if (zl < 0)
                    zl = lefts[i];
                zr = lefts[i] + widths[i];
            } else {
                if (cl < 0)
                    cl = lefts[i];
                cr = lefts[i] + widths[i];
            }
        }
        c.text(QRectF(zl, 18, zr - zl, 5), S("ZABIT DEFTERİNDEKİ"), kBold9, HAlign::Center);
        c.line(QPointF(zl, 23), QPointF(zr, 23));
        c.text(QRectF(cl, 18, cr - cl, 5), S("ÇALIŞMA DEFTERİNDEKİ"), kBold9, HAlign::Center);
        c.line(QPointF(cl, 23), QPointF(cr, 23));
        for (int i = 0; i < cols.size(); ++i)
            c.add(TextItem(QRectF(lefts[i] + 0.5, 24, widths[i] - 1, 5), S(cols[i].caption),
                           kBold9.withUnderline(), cols[i].align == HAlign::Right ? HAlign::Right : HAlign::Left));
        c.line(QPointF(0, 30), QPointF(c.width(), 30));
        (void)portrait;
    };
    r.pageHeader = head;

    print::TableRow tr;
    tr.minHeight = 4.5;
    for (int i = 0; i < cols.size(); ++i) {
        print::Cell cell;
        cell.left = lefts[i];
        cell.width = widths[i];
        cell.style = kArial8;
        cell.align = cols[i].align;
        cell.stretch = true;
        const QString cap = S(cols[i].caption);
        const bool zabit = cols[i].zabit;
        const int index = i;
        cell.text = [rows, cap, zabit, index](int row) -> QString {
            const UnappliedDeed &d = rows->at(row);
            if (index == 0)
                return QString::number(row + 1);
            if (cap == S("Tarih")) return d.tarih;
            if (cap == S("Sıra")) return d.sira;
            if (cap == S("Cilt")) return zabit ? d.zabitCilt : d.calismaCilt;
            if (cap == S("Sahife")) return zabit ? d.zabitSahife : d.calismaSahife;
            if (cap == S("Yüzölçümü")) return d.kayitMiktari;
            if (cap == S("Kayıt Maliki")) return d.malik;
            if (cap == S("Hissesi")) return d.hisse;
            return d.nedeni;
        };
        tr.cell(cell);
    }
    r.detail = tr.band();

    const QString line1 = S("..../..../200.. günü kadastrosuna başlanan %1 ili %2 İlçesi %3 ").arg(h.il, h.ilce, h.mahKoy)
                          + (portrait ? S("köyünde/mahallesinde")
                                      : S("köyünde/mahallesinde yapılan sınırlandırma ve tespit çalışmalarında"));
    const QString line2 =
        portrait ? S("yapılan sınırlandırma ve tespit çalışmalarında değerlendirilen tapu kayıtlarından yukarıda yazılanlar "
                     "uygulanamamıştır. İş bu liste tarafımızdan düzenlenmiş olup okunarak imza altına alınmıştır...../..../200..")
                 : S("değerlendirilen tapu kayıtlarından yukarıda yazılanlar, karşılarında açıklanan nedenlerle "
                     "uygulanamamıştır. İş bu liste tarafımızdan düzenlenmiş olup okunarak imza altına alınmıştır...../..../200..");
    print::Band closing;
    const double textH = print::textHeightMm(line1 + S("\n") + line2, kArial9, width, true);
    closing.height = textH + 14;
    closing.draw = [line1, line2, textH](BandCanvas &c, int) {
        c.add(TextItem(QRectF(0, 1, c.width(), textH + 0.5), line1 + S("\n") + line2, kArial9).wrapped());
        const QStringList caps = {S("Kadastro Teknisyeni"), S("Kadastro Teknisyeni"), S("Muhtar"), S("Bilirkişi"),
                                  S("Bilirkişi"), S("Bilirkişi"), S("Bilirkişi"), S("Bilirkişi"), S("Bilirkişi")};
        const double w = c.width() / caps.size();
        for (int i = 0; i < caps.size(); ++i)
            c.add(TextItem(QRectF(i * w, textH + 5, w, 8), caps[i], print::TextStyle(S("Arial"), 7.5), HAlign::Center).wrapped());
    };
    if (portrait)
        r.summary = closing;
    else
        r.pageFooter = closing;
    return r.build();
}

// ---- tracking sheet ----

std::unique_ptr<print::DocumentSource> buildTrackingSheet(db::Db &db, bool listLayout)
{
    const ReportHeader h = readReportHeader(db);
    const QList<TrackedBlock> blocks = trackedBlocks(db);
    const PageSetup setup = listLayout ? PageSetup::a4(Orientation::Portrait, Margins{20, 10, 10, 10})
                                       : PageSetup::a4(Orientation::Portrait, Margins{15, 10, 10, 10});
    const double width = setup.printableSizeMm().width();
    const double height = setup.printableSizeMm().height();
    constexpr double headTop = 20, capHeight = 6, rowHeight = 6;
    const int perColumn = int((height - headTop - capHeight) / rowHeight);
    const int perPage = 3 * perColumn;
    const int pageCount = std::max(1, int((blocks.size() + perPage - 1) / perPage));
    const double setWidth = width / 3;
    const double colW[] = {setWidth * 0.22, setWidth * 0.26, setWidth * 0.28, setWidth * 0.24};
    const TextStyle rowStyle = listLayout ? kArial8 : TextStyle(S("Arial Narrow"), 8);
    print::Document doc;
    doc.title = S("ADA İZLEME CETVELİ");
    for (int pg = 0; pg < pageCount; ++pg) {
        Page p(setup);
        p.addText(QRectF(0, 0, width, 6), S("ADA İZLEME CETVELİ"), TextStyle(S("Arial"), 11, true), HAlign::Center);
        p.addText(QRectF(0, 8, 60, 5), S("İli : ") + h.il, kBold10);
        p.addText(QRectF(0, 13, 60, 5), S("İlçesi : ") + h.ilce, kBold10);
        p.addText(QRectF(width - 50, 8, 50, 5),
                  listLayout ? S("Sayfa No: %1 / %2").arg(pg + 1).arg(pageCount) : S("Sayfa No: %1").arg(pg + 1), kBold9,
                  HAlign::Right);
        for (int set = 0; set < 3; ++set) {
            double x = set * setWidth;
            const char *caps[] = {"Ada No.", "Pafta No.", "Mahalle", "Düşünce"};
            for (int k = 0; k < 4; ++k) {
                p.addRect(QRectF(x, headTop, colW[k], capHeight));
                p.add(TextItem(QRectF(x, headTop, colW[k], capHeight), S(caps[k]), kBold9, HAlign::Center).middle());
                for (int row = 0; row < perColumn; ++row)
                    p.addRect(QRectF(x, headTop + capHeight + row * rowHeight, colW[k], rowHeight), 0.1);
                x += colW[k];
            }
            for (int row = 0; row < perColumn; ++row) {
                const int i = pg * perPage + set * perColumn + row;
                if (i >= blocks.size())
                    break;
                const TrackedBlock &b = blocks[i];
                const QString vals[] = {QString::number(b.ada), b.pafta, b.mahKoy};
                double vx = set * setWidth;
                for (int k = 0; k < 3; ++k) {
                    p.add(TextItem(QRectF(vx + 0.3, headTop + capHeight + row * rowHeight, colW[k] - 0.6, rowHeight),
                                   vals[k], rowStyle, HAlign::Center)
                              .middle());
                    vx += colW[k];
                }
            }
        }
        doc.pages.append(p);
    }
    return std::make_unique<print::DocumentSource>(std::move(doc));
}

} // namespace az::reports
