#include "reports/ListReports.h"

#include "base/Format.h"
#include "data/SqlResources.h"
#include "db/Db.h"
#include "print/Bands.h"
#include "print/PartsSource.h"
#include "print/TextMeasure.h"
#include "reports/FolderReports.h"

#include <QHash>

#include <sqlite3.h>

#include <array>

#include <algorithm>

namespace az::reports {

using print::Band;
using print::BandCanvas;
using print::BandedReport;
using print::HAlign;
using print::Margins;
using print::Orientation;
using print::PageSetup;
using print::Page;
using print::TextItem;
using print::TextStyle;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// ---- rows read from the project ----

struct Table {
    QHash<QString, int> index; // upper-case column name -> position
    QList<QVariantList> rows;

    int size() const { return int(rows.size()); }
    QVariant v(int r, const char *name) const
    {
        const int c = index.value(QString::fromUtf8(name).toUpper(), -1);
        return c < 0 || r < 0 || r >= rows.size() ? QVariant() : rows[r].value(c);
    }
    QString t(int r, const char *name) const
    {
        const QVariant x = v(r, name);
        if (x.typeId() == QMetaType::Double)
            return fmt::general(x.toDouble());
        return x.toString();
    }
    double d(int r, const char *name) const { return v(r, name).toDouble(); }
};

// Reads every row of a statement (its parameters bound from params).
Table read(db::Statement &st, const QVariantList &params)
{
    Table t;
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    for (int c = 0; c < st.columnCount(); ++c)
        if (!t.index.contains(st.columnName(c).toUpper()))
            t.index.insert(st.columnName(c).toUpper(), c);
    while (st.step()) {
        QVariantList row;
        row.reserve(st.columnCount());
        for (int c = 0; c < st.columnCount(); ++c)
            row << st.value(c);
        t.rows.append(std::move(row));
    }
    return t;
}

Table load(db::Db &db, const QString &sql, const QVariantList &params = {})
{
    db::Statement st = db.prepare(sql);
    return read(st, params);
}

QString area(double v) { return fmt::pattern(v, S("#.00")); }

// ---- styles ----

const TextStyle kTitle(S("Arial"), 11, true);
const TextStyle kHeadLabel(S("Arial"), 9, true);
const TextStyle kHeadValue(S("Arial"), 9);
const TextStyle kHeading(S("Arial"), 8, true);
const TextStyle kBody(S("Arial"), 8);
const TextStyle kSign(S("Arial"), 9);

// ---- the layout description ----

enum class Head { Frame, Location };
enum class Signature { None, Technicians, CommissionTechnician, CommissionBoard };

struct Col {
    QString group;   // heading over several columns ("" : none)
    QString heading;
    double weight;   // share of the printable width
    std::function<QString(const Table &, int)> text;
    HAlign align = HAlign::Left;
};

struct ListLayout {
    PageSetup setup;
    QStringList title;
    Head head = Head::Frame;
    QStringList extraHead;       // further head lines ("Tarih : ...")
    bool blockLine = false;      // "ADA NO" among the location lines
    bool titleFirstPageOnly = false;
    bool twoPass = false;        // "Sayfa No: x / y"
    QList<Col> cols;
    std::function<QVariant(const Table &, int)> groupKey;
    bool groupNewPage = false;
    bool restartNumbers = false;
    QStringList summary;         // closing lines
    QString closingText;         // a longer closing text (the handover's)
    Signature signature = Signature::None;
    bool officeFooter = false;
};

constexpr double kLine = 4.5;

// Column lefts and widths scaled to the printable width.
struct Placed {
    double left, width;
};
QList<Placed> place(const QList<Col> &cols, double width)
{
    double total = 0;
    for (const Col &c : cols)
        total += c.weight;
    QList<Placed> out;
    double x = 0;
    for (const Col &c : cols) {
        const double w = width * c.weight / total;
        out.append({x, w});
        x += w;
    }
    return out;
}

double textHeight(const QString &text, const TextStyle &style, double width)
{
    return print::textHeightMm(text, style, std::max(1.0, width - 1.0), true) + 1.2;
}

// The page head of the list frame: location at the left, the title in the
// middle, the page number at the right.
Band frameHead(const ListLayout &lay, const ReportHeader &h, double width)
{
    // The title takes the middle between the location block and the page number,
    // wrapping where it is wider than that.
    constexpr double side = 45;
    const double titleWidth = width - 2 * side;
    QList<double> heights;
    double titleHeight = 0;
    for (const QString &t : lay.title) {
        heights << print::textHeightMm(t, kTitle, titleWidth, true);
        titleHeight += heights.last();
    }
    Band b;
    b.height = std::max(3 * kLine, titleHeight) + 3;
    const QString pageFormat = lay.twoPass ? S("Sayfa No: {page} / {pages}") : S("Sayfa No: {page}");
    b.draw = [lay, h, pageFormat, heights, titleWidth](BandCanvas &c, int) {
        const std::pair<const char *, QString> lines[] = {{"İl :", h.il}, {"İlçe :", h.ilce}, {"Mah./Köy :", h.mahKoy}};
        double y = 0;
        for (const auto &[label, value] : lines) {
            c.text(QRectF(0, y, 18, kLine), S(label), kHeadLabel);
            c.text(QRectF(18, y, side - 19, kLine), value, kHeadValue);
            y += kLine;
        }
        double ty = 0;
        for (int i = 0; i < lay.title.size(); ++i) {
            c.add(TextItem(QRectF(side, ty, titleWidth, heights[i] + 0.2), lay.title[i], kTitle, HAlign::Center).wrapped());
            ty += heights[i];
        }
        c.pageNumber(QRectF(c.width() - side, 0, side, kLine), pageFormat, kHeadLabel, HAlign::Right);
    };
    return b;
}

// The title and the location lines of the commission, delivery and handover
// layouts; withPageNumber puts "Sayfa No:" at the right of the first line.
Band locationHead(const ListLayout &lay, const ReportHeader &h, const Table *rows, bool withPageNumber)
{
    Band b;
    const int lines = 4 + (lay.blockLine ? 1 : 0);
    b.height = lay.title.size() * 5.5 + 2 + lines * kLine + lay.extraHead.size() * kLine + 3;
    const QString pageFormat = lay.twoPass ? S("Sayfa No: {page} / {pages}") : S("Sayfa No: {page}");
    b.draw = [lay, h, rows, withPageNumber, pageFormat](BandCanvas &c, int row) {
        double y = 0;
        for (const QString &t : lay.title) {
            c.text(QRectF(0, y, c.width(), 5.5), t, kTitle, HAlign::Center);
            y += 5.5;
        }
        y += 2;
        QList<std::pair<QString, QString>> pairs = {
            {S("İLİ"), h.il}, {S("İLÇESİ"), h.ilce}, {S("BELDE"), h.belde}, {S("MAHALLE/KÖY "), h.mahKoy}};
        if (lay.blockLine)
            pairs.append({S("ADA NO"), rows ? rows->t(row, "ADA") : QString()});
        const double top = y;
        for (const auto &[label, value] : pairs) {
            c.text(QRectF(0, y, 32, kLine), label, kHeadLabel);
            c.text(QRectF(32, y, 4, kLine), S(":"), kHeadLabel);
            c.text(QRectF(36, y, 80, kLine), value, kHeadValue);
            y += kLine;
        }
        for (const QString &extra : lay.extraHead) {
            c.text(QRectF(0, y, 100, kLine), extra, kHeadLabel);
            y += kLine;
        }
        if (withPageNumber)
            c.pageNumber(QRectF(c.width() - 50, top, 50, kLine), pageFormat, kHeadLabel, HAlign::Right);
    };
    return b;
}

// Boxed column headings, with the group headings over their columns.
Band columnHeadings(const QList<Col> &cols, double width)
{
    const QList<Placed> at = place(cols, width);
    double groupHeight = 0, headHeight = 0;
    for (int i = 0; i < cols.size(); ++i) {
        if (!cols[i].group.isEmpty()) {
            double gw = 0;
            for (int j = i; j < cols.size() && cols[j].group == cols[i].group; ++j)
                gw += at[j].width;
            groupHeight = std::max(groupHeight, textHeight(cols[i].group, kHeading, gw));
        }
        headHeight = std::max(headHeight, textHeight(cols[i].heading, kHeading, at[i].width));
    }
    Band b;
    b.height = groupHeight + headHeight;
    b.draw = [cols, at, groupHeight, headHeight](BandCanvas &c, int) {
        for (int i = 0; i < cols.size(); ++i) {
            if (cols[i].group.isEmpty()) {
                const QRectF box(at[i].left, 0, at[i].width, groupHeight + headHeight);
                c.rect(box);
                c.add(TextItem(box.adjusted(0.5, 0.5, -0.5, -0.3), cols[i].heading, kHeading, HAlign::Center)
                          .middle()
                          .wrapped());
                continue;
            }
            if (i == 0 || cols[i - 1].group != cols[i].group) {
                double gw = 0;
                for (int j = i; j < cols.size() && cols[j].group == cols[i].group; ++j)
                    gw += at[j].width;
                const QRectF g(at[i].left, 0, gw, groupHeight);
                c.rect(g);
                c.add(TextItem(g.adjusted(0.5, 0.3, -0.5, -0.3), cols[i].group, kHeading, HAlign::Center).middle().wrapped());
            }
            const QRectF box(at[i].left, groupHeight, at[i].width, headHeight);
            c.rect(box);
            c.add(TextItem(box.adjusted(0.5, 0.3, -0.5, -0.3), cols[i].heading, kHeading, HAlign::Center).middle().wrapped());
        }
    };
    return b;
}

Band detailRow(const QList<Col> &cols, double width, std::shared_ptr<const Table> rows)
{
    const QList<Placed> at = place(cols, width);
    print::TableRow tr;
    tr.minHeight = 5;
    for (int i = 0; i < cols.size(); ++i) {
        print::Cell cell;
        cell.left = at[i].left;
        cell.width = at[i].width;
        const auto fn = cols[i].text;
        cell.text = [fn, rows](int r) { return fn(*rows, r); };
        cell.style = kBody;
        cell.align = cols[i].align;
        cell.border = true;
        cell.stretch = true;
        cell.top = 0.8;
        tr.cell(cell);
    }
    return tr.band();
}

// The technicians at the left, the control officer at the right.
Band technicianSignature(const ReportHeader &h)
{
    Band b;
    b.height = 20;
    b.draw = [h](BandCanvas &c, int) {
        const double half = c.width() / 2;
        c.text(QRectF(0, 3, half, kLine), S("Tarafımızdan hazırlanmıştır......./......./20......"), kSign, HAlign::Center);
        c.text(QRectF(0, 3 + kLine, half / 2, kLine), h.technician1, kSign, HAlign::Center);
        c.text(QRectF(half / 2, 3 + kLine, half / 2, kLine), h.technician2, kSign, HAlign::Center);
        c.text(QRectF(half, 3, half, kLine), S("Kontrol Edilmiştir."), kSign, HAlign::Center);
        c.text(QRectF(half, 3 + kLine, half, kLine), h.controlOfficer, kSign, HAlign::Center);
    };
    return b;
}

Band commissionTechnician(const ReportHeader &h)
{
    Band b;
    b.height = 16;
    b.draw = [h](BandCanvas &c, int) {
        c.text(QRectF(c.width() / 2, 4, c.width() / 2, kLine), S("Liste Tarafımdan Düzenlenmiştir......../......./20......"),
               kSign, HAlign::Center);
        c.text(QRectF(c.width() / 2, 4 + kLine, c.width() / 2, kLine), h.technician1, kSign, HAlign::Center);
    };
    return b;
}

Band commissionBoard(const ReportHeader &h)
{
    Band b;
    b.height = 22;
    b.draw = [h](BandCanvas &c, int) {
        const double w = c.width() / 3;
        const std::array<std::array<QString, 3>, 3> cols = {{{S("KOMİSYON BAŞKANI"), S("Kadastro  Müdürü"), h.director},
                                                              {S("ÜYE"), S("Kadastro Üyesi"), h.member},
                                                              {S("ÜYE"), S("Kontrol Mühendisi"), h.controlEngineer}}};
        for (int i = 0; i < 3; ++i)
            for (int l = 0; l < 3; ++l)
                c.text(QRectF(i * w, 4 + l * kLine, w, kLine), cols[i][l], l == 0 ? kHeadLabel : kSign, HAlign::Center);
    };
    return b;
}

Band officeFooter(const ReportHeader &h)
{
    Band b;
    b.height = 7;
    b.draw = [h](BandCanvas &c, int) {
        c.text(QRectF(0, 2, c.width(), kLine), (h.office + S(" Kadastro Müdürlüğü")).trimmed(), kSign, HAlign::Center);
    };
    return b;
}

Band signatureBand(Signature s, const ReportHeader &h)
{
    switch (s) {
    case Signature::Technicians: return technicianSignature(h);
    case Signature::CommissionTechnician: return commissionTechnician(h);
    case Signature::CommissionBoard: return commissionBoard(h);
    case Signature::None: break;
    }
    return {};
}

// Lines (and a closing text) of the summary, optionally followed by a band.
Band summaryBand(const QStringList &lines, const QString &closing, const Band &after, double width)
{
    double textH = lines.size() * kLine + (lines.isEmpty() ? 0 : 3);
    Band b;
    b.measure = [closing, after, textH, width](int) {
        return textH + (closing.isEmpty() ? 0 : print::textHeightMm(closing, kSign, width, true) + 3)
               + (after.present() ? after.heightFor(-1) : 0);
    };
    b.height = 1;
    b.draw = [lines, closing, after, textH](BandCanvas &c, int row) {
        double y = 2;
        for (const QString &l : lines) {
            c.text(QRectF(0, y, c.width(), kLine), l, kHeadLabel);
            y += kLine;
        }
        y = textH;
        if (!closing.isEmpty()) {
            const double h = print::textHeightMm(closing, kSign, c.width(), true);
            c.add(TextItem(QRectF(0, y + 2, c.width(), h + 1), closing, kSign).wrapped());
            y += h + 3;
        }
        if (after.present() && after.draw) {
            // The band drawn on a page of its own and moved below the text.
            const double h = after.heightFor(row);
            Page tmp;
            BandCanvas inner(tmp, QPointF(0, 0), c.width(), h, c.pageInfo());
            after.draw(inner, row);
            for (const print::Item &item : tmp.items())
                c.add(print::translated(item, 0, y));
        }
    };
    return b;
}

// ---- per-key layouts ----

Col col(const char *heading, double weight, const char *field, HAlign align = HAlign::Left, const char *group = "")
{
    const QString f = QString::fromUtf8(field);
    const QByteArray fb = f.toUtf8();
    return {S(group), S(heading), weight, [fb](const Table &t, int r) { return t.t(r, fb.constData()); }, align};
}
Col areaCol(const char *heading, double weight, const char *field, const char *group = "")
{
    const QByteArray fb(field);
    return {S(group), S(heading), weight,
            [fb](const Table &t, int r) { return t.v(r, fb.constData()).isNull() ? QString() : area(t.d(r, fb.constData())); },
            HAlign::Right};
}
Col dateCol(const char *heading, double weight, const char *field, const char *group = "")
{
    const QByteArray fb(field);
    return {S(group), S(heading), weight,
            [fb](const Table &t, int r) { return fmt::dbDateToDisplay(t.t(r, fb.constData())); }, HAlign::Center};
}

QList<Col> haMDm(const char *group = "Yüzölçüm")
{
    return {col("Ha", 5, "Ha", HAlign::Right, group), col("m", 6, "m", HAlign::Right, group),
            col("dm", 4, "dm", HAlign::Right, group)};
}

} // namespace

QStringList listReportKeys()
{
    return {S("RPBELGESIZ"), S("RPHIBE"),     S("RPSATIS"),  S("RPVERASET"), S("RPDAVALI"),
            S("RPKomisyon1"), S("RPKomisyon2"), S("RPKARTEKS"), S("RPKARTEKS1"), S("RPBORDRO"),
            S("RPTESLIM"),   S("REPMALIK"),   S("RPMALIYE"), S("REPBELGESIZ"), S("REPADA")};
}

QStringList hostedReportKeys()
{
    return {S("RPTAPU"), S("RPTAPU1"), S("RPTAPUTEK"), S("TapuMaho"), S("OzerTM"), S("OzerTD"), S("RPUYGTAPU"), S("RPFEN")};
}

QString treasuryTitle(const QString &ad, const QString &soyad, OwnerFilter filter)
{
    const char *tail = filter == OwnerFilter::WithLawsuit      ? "  ADINA KAYITLI DAVALI PARSEL LİSTESİ"
                       : filter == OwnerFilter::WithoutLawsuit ? "  ADINA KAYITLI DAVASIZ PARSEL LİSTESİ"
                                                                : "  ADINA KAYITLI PARSEL LİSTESİ";
    return ad + S(" ") + soyad + S(tail);
}

print::PageSetup listPageSetup(const QString &key)
{
    auto land = [](double l, double r, double t, double b) {
        return PageSetup::a4(Orientation::Landscape, Margins{l, t, r, b});
    };
    auto port = [](double l, double r, double t, double b) {
        return PageSetup::a4(Orientation::Portrait, Margins{l, t, r, b});
    };
    if (key == S("RPHIBE") || key == S("RPSATIS"))
        return land(15, 10, 15, 15);
    if (key == S("RPVERASET") || key == S("RPKARTEKS") || key == S("RPKARTEKS1") || key == S("RPTESLIM"))
        return land(15, 10, 10, 10);
    if (key == S("RPDAVALI"))
        return land(6.3, 6.3, 6.3, 6.3);
    if (key == S("RPKomisyon1"))
        return port(20, 10, 15, 15);
    if (key == S("RPKomisyon2") || key == S("RPBELGESIZ"))
        return port(15, 10, 15, 15);
    if (key == S("RPBORDRO") || key == S("REPADA"))
        return port(20, 10, 10, 10);
    if (key == S("REPMALIK") || key == S("RPMALIYE") || key == S("REPBELGESIZ"))
        return port(15, 10, 10, 10);
    return PageSetup::a4();
}

namespace {

struct Person {
    QString ad, soyad, babaAd, dogum;
};
Person readPerson(db::Db &db, qint64 id)
{
    Person p;
    db::Statement st = db.prepare(S("SELECT AD, SOYAD, BABAAD, DOGUM_TRH FROM KISI WHERE KISI_ID = ?"));
    st.bind(1, id);
    if (st.step())
        p = {st.getText(0), st.getText(1), st.getText(2), st.getText(3)};
    return p;
}

// The running numbers of the rows: from 1, restarting where key changes (no key: all rows).
std::shared_ptr<QList<int>> runningNumbers(const Table &t, const std::function<QVariant(const Table &, int)> &key)
{
    auto out = std::make_shared<QList<int>>();
    int n = 0;
    QVariant last;
    for (int r = 0; r < t.size(); ++r) {
        const QVariant k = key ? key(t, r) : QVariant();
        if (r == 0 || k != last)
            n = 0;
        last = k;
        out->append(++n);
    }
    return out;
}

Col runningCol(const char *heading, double weight, std::shared_ptr<QList<int>> numbers)
{
    return {QString(), S(heading), weight,
            [numbers](const Table &, int r) { return fmt::grouped(numbers->value(r)); }, HAlign::Right};
}

const char *undocumentedView(const ListReportOptions &o)
{
    return o.undocumentedFromOwners ? "LISTE_BELGESIZ" : "LISTE_BELGESIZ2";
}

// The banded report of a layout and its rows.
BandedReport configure(const QString &key, const ListLayout &lay, std::shared_ptr<const Table> rows,
                       const ReportHeader &h, const ListReportOptions &o, Band customDetail = {},
                       Band groupHeader = {}, Band groupFooter = {})
{
    BandedReport r;
    r.setup = lay.setup;
    r.title = key;
    r.rowCount = rows->size();
    const double width = lay.setup.printableSizeMm().width();
    if (lay.head == Head::Frame) {
        r.pageHeader = frameHead(lay, h, width);
    } else if (lay.titleFirstPageOnly) {
        Band pn;
        pn.height = kLine + 1;
        const QString pageFormat = lay.twoPass ? S("Sayfa No: {page} / {pages}") : S("Sayfa No: {page}");
        pn.draw = [pageFormat](BandCanvas &c, int) {
            c.pageNumber(QRectF(c.width() - 50, 0, 50, kLine), pageFormat, kHeadLabel, HAlign::Right);
        };
        r.pageHeader = pn;
        r.titleBand = locationHead(lay, h, rows.get(), false);
    } else {
        r.pageHeader = locationHead(lay, h, rows.get(), true);
    }
    if (!lay.cols.isEmpty() && !groupHeader.present())
        r.columnHeader = columnHeadings(lay.cols, width);
    r.detail = customDetail.present() ? customDetail : detailRow(lay.cols, width, rows);

    const Band sign = signatureBand(lay.signature, h);
    const bool commission = lay.signature == Signature::CommissionTechnician || lay.signature == Signature::CommissionBoard;
    // Where the signature block goes: on every page (page footer) or once (summary);
    // the commission lists put it after each block or once in the summary.
    Band footer;
    double footerHeight = 0;
    const bool signOnPage = lay.signature == Signature::Technicians && o.signatureEveryPage;
    if (signOnPage)
        footerHeight += sign.height;
    const Band office = lay.officeFooter ? officeFooter(h) : Band();
    if (lay.officeFooter)
        footerHeight += office.height;
    if (footerHeight > 0) {
        footer.height = footerHeight;
        footer.draw = [sign, office, signOnPage](BandCanvas &c, int row) {
            double y = 0;
            Page tmp;
            auto drawAt = [&](const Band &b) {
                tmp.items().clear();
                BandCanvas inner(tmp, QPointF(0, 0), c.width(), b.height, c.pageInfo());
                b.draw(inner, row);
                for (const print::Item &item : tmp.items())
                    c.add(print::translated(item, 0, y));
                y += b.height;
            };
            if (signOnPage)
                drawAt(sign);
            if (office.present())
                drawAt(office);
        };
        r.pageFooter = footer;
    }
    Band summaryAfter;
    if (lay.signature == Signature::Technicians && !o.signatureEveryPage)
        summaryAfter = sign;
    if (commission && !o.signatureEveryPage)
        summaryAfter = sign;
    const bool summaryHidden = lay.signature == Signature::Technicians && o.signatureEveryPage;
    if (!summaryHidden && (!lay.summary.isEmpty() || !lay.closingText.isEmpty() || summaryAfter.present()))
        r.summary = summaryBand(lay.summary, lay.closingText, summaryAfter, width);

    if (lay.groupKey || groupHeader.present()) {
        print::GroupLevel g;
        const auto key = lay.groupKey;
        g.key = [key, rows](int row) { return key(*rows, row); };
        g.newPage = lay.groupNewPage;
        g.restartPageNumbers = lay.restartNumbers;
        g.header = groupHeader;
        g.repeatHeader = groupHeader.present();
        if (groupFooter.present())
            g.footer = groupFooter;
        else if (commission && o.signatureEveryPage)
            g.footer = sign;
        r.groups.push_back(g);
    }
    return r;
}

// Builds the whole document from a layout and its rows.
std::unique_ptr<print::DocumentSource> build(const QString &key, const ListLayout &lay,
                                             std::shared_ptr<const Table> rows, const ReportHeader &h,
                                             const ListReportOptions &o, Band customDetail = {},
                                             Band groupHeader = {}, Band groupFooter = {})
{
    return std::make_unique<print::DocumentSource>(
        configure(key, lay, std::move(rows), h, o, std::move(customDetail), std::move(groupHeader),
                  std::move(groupFooter))
            .build());
}

// "RPBELGESIZ": per person a head, the headings and two-line rows, and the person's total.
std::unique_ptr<print::DocumentSource> buildUndocumentedOwners(db::Db &db, const ReportHeader &h,
                                                               const ListReportOptions &o)
{
    const QString view = S(undocumentedView(o));
    auto rows = std::make_shared<Table>(load(
        db, S("SELECT B.KISI_ID, B.ADA, B.PARSEL, B.PAY, B.NITELIK, B.MEVKII, B.Ha, B.m, B.dm, B.BELGESIZ_SULU,"
              " B.BELGESIZ_KURU, B.HISSEMIKTARI, K.AD, K.SOYAD, K.BABAAD, K.TC_KIMLIK_NO AS TCKIMLIK, K.DOGUM_TRH"
              " FROM %1 AS B INNER JOIN KISI AS K ON K.KISI_ID = B.KISI_ID"
              " ORDER BY K.SOYAD COLLATE TR_NOCASE, K.AD COLLATE TR_NOCASE, B.KISI_ID, B.ADA, B.PARSEL")
                .arg(view)));
    ListLayout lay;
    lay.setup = listPageSetup(S("RPBELGESIZ"));
    lay.title = {S("BELGESİZ TESPİTLER MALİK LİSTESİ"), S("(SENETSİZ DEFTERİ)")};
    lay.twoPass = true;
    lay.signature = Signature::Technicians;
    lay.groupKey = [](const Table &t, int r) { return t.v(r, "KISI_ID"); };
    const double w = lay.setup.printableSizeMm().width();
    // Column lefts of the two-line rows: Ada, Parsel, Pay, Nitelik, Mevkii, Yüzölçüm, Belgesiz Miktarı.
    const double x[] = {0, 15, 30, 50, 85, 120, 150, w};
    const char *heads[] = {"Ada", "Parsel", "Pay", "Nitelik", "Mevkii", "Yüzölçüm", "Belgesiz Miktarı"};
    Band head;
    head.height = 2 * kLine + 2 + 6;
    head.draw = [rows, x, heads](BandCanvas &c, int r) {
        const Table &t = *rows;
        const std::pair<const char *, QString> items[] = {
            {"Malik Soyadı :", t.t(r, "SOYAD")}, {"Adı :", t.t(r, "AD")}, {"Baba Adı :", t.t(r, "BABAAD")}};
        double px = 0;
        for (const auto &[label, value] : items) {
            c.text(QRectF(px, 1, 26, kLine), S(label), kHeadLabel);
            c.text(QRectF(px + 26, 1, 34, kLine), value, kHeadValue);
            px += 62;
        }
        c.text(QRectF(0, 1 + kLine, 26, kLine), S("TC Kimlik:"), kHeadLabel);
        c.text(QRectF(26, 1 + kLine, 34, kLine), t.t(r, "TCKIMLIK"), kHeadValue);
        c.text(QRectF(62, 1 + kLine, 26, kLine), S("Doğum Tarihi :"), kHeadLabel);
        c.text(QRectF(88, 1 + kLine, 34, kLine), t.t(r, "DOGUM_TRH"), kHeadValue);
        const double top = 2 * kLine + 2;
        for (int i = 0; i < 7; ++i) {
            c.rect(QRectF(x[i], top, x[i + 1] - x[i], 6));
            c.text(QRectF(x[i], top + 1, x[i + 1] - x[i], kLine), S(heads[i]), kHeading, HAlign::Center);
        }
    };
    Band detail;
    detail.height = 2 * kLine + 1;
    detail.draw = [rows, x](BandCanvas &c, int r) {
        const Table &t = *rows;
        const QString first[] = {t.t(r, "ADA"), t.t(r, "PARSEL"), t.t(r, "PAY"), t.t(r, "NITELIK"), t.t(r, "MEVKII")};
        for (int i = 0; i < 5; ++i)
            c.add(TextItem(QRectF(x[i] + 0.5, 0.5, x[i + 1] - x[i] - 1, 2 * kLine), first[i], kBody).wrapped());
        const double aw = (x[6] - x[5]) / 3;
        const char *sub[] = {"Ha", "m", "dm"};
        for (int i = 0; i < 3; ++i) {
            c.text(QRectF(x[5] + i * aw, 0.5, aw, kLine), S(sub[i]), kHeading, HAlign::Center);
            c.text(QRectF(x[5] + i * aw, 0.5 + kLine, aw, kLine), t.t(r, sub[i]), kBody, HAlign::Center);
        }
        const double sulu = t.d(r, "BELGESIZ_SULU");
        const double bw = x[7] - x[6];
        c.text(QRectF(x[6] + 1, 0.5, 16, kLine), S("Sulu :"), kHeading);
        c.text(QRectF(x[6] + 17, 0.5, bw - 18, kLine), sulu == 0 ? QString() : area(sulu), kBody, HAlign::Right);
        c.text(QRectF(x[6] + 1, 0.5 + kLine, 16, kLine), S("Kuru :"), kHeading);
        c.text(QRectF(x[6] + 17, 0.5 + kLine, bw - 18, kLine), area(t.d(r, "BELGESIZ_KURU")), kBody, HAlign::Right);
        c.line(QPointF(0, c.height()), QPointF(c.width(), c.height()), 0.1);
    };
    // The share totals of each person, worked out once.
    auto totals = std::make_shared<QHash<QString, double>>();
    for (int r = 0; r < rows->size(); ++r)
        (*totals)[rows->t(r, "KISI_ID")] += rows->d(r, "HISSEMIKTARI");
    Band footer;
    footer.height = kLine + 4;
    footer.draw = [rows, totals](BandCanvas &c, int r) {
        c.text(QRectF(0, 1, c.width() - 40, kLine), S("Hisseye Düşen Toplam Belgesiz Miktarı :"), kHeadLabel, HAlign::Right);
        c.text(QRectF(c.width() - 40, 1, 40, kLine), area(totals->value(rows->t(r, "KISI_ID"))), kHeadLabel, HAlign::Right);
    };
    // "Toplam :" over the share of each row sits in the last column.
    Band detailWithShare = detail;
    detailWithShare.height = 3 * kLine + 1;
    detailWithShare.draw = [detail, rows, x](BandCanvas &c, int r) {
        detail.draw(c, r);
        c.text(QRectF(x[6] + 1, 0.5 + 2 * kLine, 16, kLine), S("Toplam :"), kHeading);
        c.text(QRectF(x[6] + 17, 0.5 + 2 * kLine, x[7] - x[6] - 18, kLine), area(rows->d(r, "HISSEMIKTARI")), kBody,
               HAlign::Right);
    };
    return build(S("RPBELGESIZ"), lay, rows, h, o, detailWithShare, head, footer);
}

// The per-person layouts.
std::unique_ptr<print::DocumentSource> buildPerson(db::Db &db, const QString &key, const ReportHeader &h,
                                                   const ListReportOptions &o)
{
    const Person p = readPerson(db, o.personId);
    ListLayout lay;
    lay.setup = listPageSetup(key);
    lay.officeFooter = true;
    lay.cols = {col("Ada", 8, "ADA", HAlign::Right),       col("Parsel", 8, "PARSEL", HAlign::Right),
                col("Pafta", 10, "PAFTA"),                 col("Nitelik", 20, "NITELIK"),
                col("Mevkii", 20, "MEVKII"),               areaCol("Yüzölçüm", 13, "YUZOLCUM"),
                col("Hisse", 12, "PAY")};
    std::shared_ptr<Table> rows;
    if (key == S("REPMALIK")) {
        lay.title = {p.ad + S(" ") + p.soyad + S(" ADINA KAYITLI PARSEL LİSTESİ")};
        rows = std::make_shared<Table>(
            load(db, S("SELECT ADA, PARSEL, PAFTA, NITELIK, MEVKII, YUZOLCUM, PAY, BELGESIZ_TOPLAM FROM Liste_parsel "
                       "WHERE KISI_ID = ? ORDER BY ADA, PARSEL, PARSEL_ID"),
                 {o.personId}));
        double sum = 0;
        for (int r = 0; r < rows->size(); ++r)
            sum += rows->d(r, "BELGESIZ_TOPLAM");
        lay.summary = {S("Toplam: %1 Adet Parsel").arg(fmt::grouped(rows->size())),
                       S("Toplam Belgesiz Miktarı: %1 m²").arg(area(sum))};
    } else if (key == S("RPMALIYE")) {
        lay.title = {o.title.isEmpty() ? treasuryTitle(p.ad, p.soyad, o.ownerFilter) : o.title};
        QString cond;
        if (o.ownerFilter == OwnerFilter::WithLawsuit)
            cond = S(" AND EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = LP.PARSEL_ID)");
        else if (o.ownerFilter == OwnerFilter::WithoutLawsuit)
            cond = S(" AND NOT EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = LP.PARSEL_ID)");
        rows = std::make_shared<Table>(load(
            db,
            S("SELECT LP.ADA, LP.PARSEL, LP.PAFTA, LP.NITELIK, LP.MEVKII, LP.YUZOLCUM, LP.PAY,"
              " KOD_PAY.DEGER * LP.YUZOLCUM AS MALIKALAN FROM Liste_parsel AS LP"
              " INNER JOIN KOD_PAY ON LP.PAY COLLATE TR_NOCASE = KOD_PAY.ADI WHERE LP.KISI_ID = ?%1"
              " ORDER BY LP.ADA, LP.PARSEL, LP.PARSEL_ID")
                .arg(cond),
            {o.personId}));
        double sum = 0;
        for (int r = 0; r < rows->size(); ++r)
            sum += rows->d(r, "MALIKALAN");
        lay.summary = {S("Toplam: %1 Adet Parsel").arg(fmt::grouped(rows->size())),
                       S("Toplam: %1 m²").arg(area(sum))};
    } else { // REPBELGESIZ
        lay.title = {p.ad + S(" ") + p.soyad + S(" ADINA KAYITLI BELGESIZ PARSEL LİSTESİ"),
                     S("Baba Adı : ") + p.babaAd + S("   Doğum Tarihi : ") + p.dogum};
        rows = std::make_shared<Table>(
            load(db, S("SELECT ADA, PARSEL, PAFTA, NITELIK, MEVKII, YUZOLCUM, PAY, BELGESIZ_TOPLAM, HISSEMIKTARI "
                       "FROM %1 WHERE KISI_ID = ? ORDER BY ADA, PARSEL, PARSEL_ID")
                         .arg(S(undocumentedView(o))),
                     {o.personId}));
        double sum = 0, share = 0;
        for (int r = 0; r < rows->size(); ++r) {
            sum += rows->d(r, "BELGESIZ_TOPLAM");
            share += rows->d(r, "HISSEMIKTARI");
        }
        lay.summary = {S("Toplam: %1 Adet Parsel").arg(fmt::grouped(rows->size())),
                       S("Belgesiz Parsel Miktarı: %1 m²").arg(area(sum)),
                       S("Hisseye Düşen Toplam Belgesiz Miktarı: %1 m²").arg(area(share))};
    }
    return build(key, lay, rows, h, o);
}

// "RPKARTEKS" and "RPKARTEKS1": the owner cards, one person a group
// ("RPKARTEKS": each person on pages of its own).
ListLayout ownerCardsLayout(const QString &key)
{
    ListLayout lay;
    lay.setup = listPageSetup(key);
    lay.title = {S("KARTEKS"), S("(MAL SAHİPLERİ ÇIKTISI)")};
    lay.cols = {col("Adı", 18, "TCAD"),           col("Soyadı", 12, "SOYAD"),        col("Baba Adı", 10, "BABAAD"),
                col("Doğum Tarihi", 10, "DOGUM_TRH"), col("Ada", 6, "ADA", HAlign::Right),
                col("Parsel", 6, "PARSEL", HAlign::Right), col("K.Sayfa No", 7, "SAYFA", HAlign::Right),
                col("Nitelik", 14, "NITELIK"),    col("Pafta", 8, "PAFTA"),          col("Mevkii", 14, "MEVKII"),
                areaCol("Yüzölçüm", 10, "YUZOLCUM"), col("Hisse", 8, "PAY")};
    lay.groupKey = [](const Table &t, int r) { return t.v(r, "KISI_ID"); };
    lay.groupNewPage = key == S("RPKARTEKS");
    lay.officeFooter = true;
    return lay;
}

// "RPKARTEKS" person by person: the persons in the list's order are read
// once; a person's rows are read (one indexed statement) when its pages are
// counted and again when they are built. Each person starts a new page, so
// the persons' documents laid end to end are the whole document.
std::unique_ptr<print::PageSource> openOwnerCards(db::Db &db, const ReportHeader &h, const ListReportOptions &o,
                                                  Progress *progress)
{
    const data::NamedQuery *q = data::namedQuery(S("KARTEKS"));
    if (!q)
        return std::make_unique<print::DocumentSource>(print::Document());
    auto persons = std::make_shared<std::vector<qint64>>();
    {
        db::Statement st = db.prepare(q->sql);
        int column = -1;
        for (int c = 0; c < st.columnCount(); ++c)
            if (st.columnName(c).compare(S("KISI_ID"), Qt::CaseInsensitive) == 0)
                column = c;
        while (column >= 0 && st.step()) {
            const qint64 id = st.value(column).toLongLong();
            if (persons->empty() || persons->back() != id)
                persons->push_back(id);
        }
    }
    const QString key = S("RPKARTEKS");
    if (persons->empty())
        return build(key, ownerCardsLayout(key), std::make_shared<Table>(), h, o);
    // The list's own statement narrowed to one person; within a person the
    // list orders by block and parcel (the rows of one person differ in
    // nothing else but the share, which ends the order).
    const QString personSql = S("SELECT * FROM (%1) AS Q WHERE Q.KISI_ID = ?1 ORDER BY Q.ADA, Q.PARSEL, Q.PARSEL_ID, Q.PAY")
                                  .arg(q->sql);
    const ListLayout lay = ownerCardsLayout(key);
    // Every person's rows are read once to count and once to print: the
    // connection's page cache is handed back every few hundred persons so
    // that it does not grow with the village (see RegisterReport::page).
    auto reads = std::make_shared<int>(0);
    auto part = [&db, persons, personSql, lay, h, o, key, reads](int p) {
        if (++*reads % 256 == 0)
            sqlite3_db_release_memory(db.handle());
        auto rows = std::make_shared<Table>(read(db.cached(personSql), {persons->at(size_t(p))}));
        return configure(key, lay, rows, h, o);
    };
    return std::make_unique<print::PartsSource>(int(persons->size()), part, false, progress);
}

} // namespace

std::unique_ptr<print::PageSource> openListReport(db::Db &db, const QString &key, const ListReportOptions &o,
                                                  Progress *progress)
{
    if (key == S("RPKARTEKS"))
        return openOwnerCards(db, readReportHeader(db), o, progress);
    return buildListReport(db, key, o);
}

std::unique_ptr<print::DocumentSource> buildListReport(db::Db &db, const QString &key, const ListReportOptions &o)
{
    if (!listReportKeys().contains(key))
        return nullptr;
    const ReportHeader h = readReportHeader(db);
    if (key == S("RPBELGESIZ"))
        return buildUndocumentedOwners(db, h, o);
    if (key == S("REPMALIK") || key == S("RPMALIYE") || key == S("REPBELGESIZ"))
        return buildPerson(db, key, h, o);
    if (key == S("REPADA"))
        return buildTrackingSheet(db, true);

    ListLayout lay;
    lay.setup = listPageSetup(key);
    std::shared_ptr<Table> rows;
    auto named = [&](const char *name) {
        const data::NamedQuery *q = data::namedQuery(S(name));
        return std::make_shared<Table>(q ? load(db, q->sql) : Table());
    };
    if (key == S("RPHIBE") || key == S("RPSATIS")) {
        const bool gift = key == S("RPHIBE");
        rows = named(gift ? "LISTE_HIBE" : "LISTE_SATIS");
        lay.title = {gift ? S("HİBE SURETİYLE TESPİT VE TESCİLİ YAPILAN") : S("SATIŞ SURETİYLE TESPİT VE TESCİLİ YAPILAN"),
                     S("TAŞINMAZLARA AİT LİSTE")};
        const char *from = gift ? "Hibe Eden" : "Satanın";
        const char *to = gift ? "Hibe Alan" : "Satın Alanın";
        lay.cols = {col("Ada", 6, "ADA", HAlign::Right), col("Parsel", 6, "PARSEL", HAlign::Right)};
        lay.cols += haMDm();
        lay.cols += {col("Nitelik", 14, "NITELIK"), col("Adı", 16, "TCAD", HAlign::Left, from),
                     col("Soyadı", 12, "SOYAD", HAlign::Left, from), col("Baba Adı", 10, "BABAAD", HAlign::Left, from)};
        if (gift)
            lay.cols += dateCol("Hibe Tarihi", 10, "TARIH");
        lay.cols += {col("Adı", 16, "TCAD1", HAlign::Left, to), col("Soyadı", 12, "SOYAD1", HAlign::Left, to),
                     col("Baba Adı", 10, "BABAAD1", HAlign::Left, to)};
        if (!gift)
            lay.cols += {dateCol("Satış Tarihi", 10, "TARIH"), col("Satış Bedeli", 10, "BEDELI", HAlign::Right)};
        lay.cols += col("Hisse", 8, "PAY");
        lay.signature = Signature::Technicians;
    } else if (key == S("RPVERASET")) {
        rows = named("LISTE_VERASET");
        lay.title = {S("VERASET VE İNTİKAL SURETİYLE TESPİT VE TESCİLİ YAPILAN"), S("TAŞINMAZLARA AİT LİSTE")};
        lay.cols = {col("Ada", 6, "ADA", HAlign::Right), col("Parsel", 6, "PARSEL1", HAlign::Right)};
        lay.cols += haMDm();
        lay.cols += {col("Nitelik", 14, "NITELIK1"),
                     col("Adı", 16, "TCAD1", HAlign::Left, "Ölenin"),
                     col("Soyadı", 12, "SOYAD1", HAlign::Left, "Ölenin"),
                     col("Baba Adı", 10, "BABAAD1", HAlign::Left, "Ölenin"),
                     dateCol("Ölüm Tarihi", 10, "OLUM_TRH"),
                     col("Adı", 16, "TCAD", HAlign::Left, "Mirasçıların"),
                     col("Soyadı", 12, "SOYAD", HAlign::Left, "Mirasçıların"),
                     col("Baba Adı", 10, "BABAAD", HAlign::Left, "Mirasçıların"),
                     col("Yakınlık", 9, "YAKIN"),
                     col("Hisse", 8, "PAYI")};
        lay.signature = Signature::Technicians;
    } else if (key == S("RPDAVALI")) {
        rows = named("Liste_Davali");
        lay.title = {S("DAVALI PARSELLER LİSTESİ")};
        lay.cols = {col("Dosya No", 12, "DOSYA_NO"),
                    col("Kadastro Öncesi", 18, "KAD_ONCESI", HAlign::Left, "Mahkeme Adı"),
                    col("İlan Sonrası", 18, "ILAN_SONRASI", HAlign::Left, "Mahkeme Adı"),
                    col("Ada", 7, "ADA", HAlign::Right),
                    col("Parsel", 7, "PARSEL", HAlign::Right),
                    areaCol("Yüzölçüm", 12, "YUZOLCUM"),
                    col("Mevkii", 16, "MEVKII"),
                    col("Nitelik", 16, "NITELIK"),
                    col("Pafta", 10, "PAFTA")};
        const LawsuitCounts counts = lawsuitCounts(db);
        lay.summary = {counts.firstLine(), counts.secondLine()};
        lay.signature = Signature::Technicians;
    } else if (key == S("RPKomisyon1") || key == S("RPKomisyon2")) {
        const bool first = key == S("RPKomisyon1");
        rows = named("QRKOMISYON");
        lay.head = Head::Location;
        lay.blockLine = true;
        lay.twoPass = true;
        lay.groupKey = [](const Table &t, int r) { return t.v(r, "ADA"); };
        lay.groupNewPage = true;
        lay.restartNumbers = true;
        auto numbers = runningNumbers(*rows, lay.groupKey);
        lay.cols = {runningCol("SIRA NO", 8, numbers), col("PARSEL NO", 9, "PARSEL", HAlign::Right),
                    col("MEVKİİ", 18, "MEVKII"), col("NİTELİK", 18, "NITELIK")};
        if (first) {
            lay.title = {S("LİSTE"), S("KIYMETLERİ BELİRLİ OLMAYAN TAŞINMAZ MALLAR")};
            lay.cols += areaCol("YÜZÖLÇÜM", 12, "YUZOLCUM");
            lay.signature = Signature::CommissionTechnician;
        } else {
            lay.title = {S("LİSTE"), S("KIYMETLERİ BELİRLİ OLMAYAN TAŞINMAZ MALLARIN BİRİM "),
                         S("METREKARE DEĞERLERİ İLE HARCA ESAS DEĞERLERİ (TOPLAM DEĞER)")};
            lay.extraHead = {S("Tarih : ...../...../20....")};
            lay.cols += {areaCol("YÜZÖLÇÜMÜ", 12, "YUZOLCUM"), areaCol("1 M2.'SİNİN BİRİM FİYATI (TL)", 13, "BIRIM_M2"),
                         areaCol("BİNA DEĞERİ (TL)", 12, "BINA_DEGERI"),
                         areaCol("TOPLAM DEĞERİ (HARCA ESAS DEĞER)  (TL)", 16, "HARCA_ESAS_DEGER")};
            lay.signature = Signature::CommissionBoard;
        }
    } else if (key == S("RPKARTEKS") || key == S("RPKARTEKS1")) {
        rows = named("KARTEKS");
        lay = ownerCardsLayout(key);
    } else if (key == S("RPBORDRO")) {
        rows = std::make_shared<Table>(load(
            db, S("SELECT ADA, PARSEL, BELGESAYISI, ADSOYAD, VRS FROM RPBORDRO1 ORDER BY ADA, PARSEL")));
        lay.head = Head::Location;
        lay.twoPass = true;
        lay.title = {S("TUTANAKLARIN TESLİM"), S("BORDROSU")};
        auto numbers = runningNumbers(*rows, {});
        lay.cols = {runningCol("SIRA NO", 8, numbers), col("ADA NO", 8, "ADA", HAlign::Right),
                    col("PARSEL NO", 8, "PARSEL", HAlign::Right),
                    Col{QString(), S("MALİKİN ADI SOYADI"), 40,
                        [](const Table &t, int r) { return t.t(r, "ADSOYAD") + t.t(r, "VRS"); }},
                    col("Tutanağa Bağlı Belge Sayısı", 14, "BELGESAYISI", HAlign::Right)};
    } else if (key == S("RPTESLIM")) {
        rows = std::make_shared<Table>(load(db, S("SELECT ADA, PRSTUM, PRSKAD, PRSILAN FROM TESLIM ORDER BY ADA")));
        lay.head = Head::Location;
        lay.titleFirstPageOnly = true;
        lay.twoPass = true;
        lay.title = {S("DEVİR TESLİM LİSTESİ")};
        lay.cols = {col("ADA NO", 8, "ADA", HAlign::Center),
                    col("KESİNLEŞEN PARSEL TUTANAKLARI", 40, "PRSTUM"),
                    col("KADASTRODAN ÖNCE DAVA AÇILAN PARSELLER", 26, "PRSKAD"),
                    col("ASKI İLANINDA DAVA AÇILAN PARSELLER", 26, "PRSILAN")};
        lay.closingText = o.closingText;
    }
    return build(key, lay, rows, h, o);
}

} // namespace az::reports
