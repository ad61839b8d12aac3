#include "register/RegisterPrint.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "db/Db.h"
#include "print/TextMeasure.h"
#include "register/RegisterPages.h"

#include <QMutex>

#include <sqlite3.h>

#include <cmath>
#include <functional>

namespace az::kutuk {

using print::HAlign;
using print::Page;
using print::PageSetup;
using print::TextItem;
using print::TextStyle;

namespace {

#define S QStringLiteral

constexpr double kEps = 0.001;

} // namespace

void registerPrintDefaults()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The box of the large pre-printed land-use field starts at T31.8, where
    // the form's header places it (an old default of 81.756 printed it about
    // 50 mm too low).
    Settings::registerDefaults({
        {kKutukSection, "BKMALIK", "9"},       {kKutukSection, "KKMALIK", "7"},
        {kKutukSection, "MFONT", "Arial"},     {kKutukSection, "KADASTRO", ""},
        {kKutukSection, "BSAYFA", "20"},       {kKutukSection, "BSFONT", "Arial"},
        {kKutukSection, "BPAFTA", "10"},       {kKutukSection, "BPAFFONT", "Arial"},
        {kKutukSection, "BSADA", "12"},        {kKutukSection, "BAFONT", "Arial"},
        {kKutukSection, "BPARSEL", "12"},      {kKutukSection, "BPFONT", "Arial"},
        {kKutukSection, "BALAN", "10"},        {kKutukSection, "BALFONT", "Arial"},
        {kKutukSection, "BALFONTST", "FsBold"},
        {kKutukSection, "BYER", "9"},          {kKutukSection, "BYFONT", "Arial"},
        {kKutukSection, "BNEVI", "9"},         {kKutukSection, "BNFONT", "Arial"},
        {kKutukSection, "BNITELIK", "10"},     {kKutukSection, "BNITELIKFONT", "Arial"},
        {kKutukSection, "KSAYFA", "20"},       {kKutukSection, "KSFONT", "Arial"},
        {kKutukSection, "KPAFTA", "10"},       {kKutukSection, "KPAFFONT", "Arial"},
        {kKutukSection, "KADA", "11"},         {kKutukSection, "KAFONT", "Arial"},
        {kKutukSection, "KPARSEL", "11"},      {kKutukSection, "KPFONT", "Arial"},
        {kKutukSection, "KALAN", "10"},        {kKutukSection, "KALFONT", "Arial"},
        {kKutukSection, "KYER", "9"},          {kKutukSection, "KYFONT", "Arial"},
        {kKutukSection, "KNEVI", "9"},         {kKutukSection, "KNFONT", "Arial"},
        {kKutukSection, "KNITELIK", "10"},     {kKutukSection, "KNITELIKFONT", "Arial"},
        {kKutukSection, "BEYANBFONT", "Courier New"}, {kKutukSection, "BEYANBBOYUT", "9"},
        {kKutukSection, "BEYANKFONT", "Courier New"}, {kKutukSection, "BEYANKBOYUT", "8"},
        {kKutukSection, "BNITELIKTOP", "31.8"},    {kKutukSection, "BNITELIKHEIGHT", "11.906"},
        {kKutukSection, "BNITELIKLEFT", "230.717"}, {kKutukSection, "BNITELIKWIDTH", "85.0"},
        {kKutukSection, "KNITELIKTOP", "19.8"},    {kKutukSection, "KNITELIKHEIGHT", "12.7"},
        {kKutukSection, "KNITELIKLEFT", "140.229"}, {kKutukSection, "KNITELIKWIDTH", "71.967"},
        {kKutukSection, "KSAYFA_L", "12.965"}, {kKutukSection, "KSAYFA_T", "12.965"},
        {kKutukSection, "KSAYFA_W", "32.279"},
        {kKutukSection, "HAKSOL", "231"},
        {kKutukSection, "SERHFONTBOYUT", "8"}, {kKutukSection, "SERHFONT", "Arial"},
        {kKutukSection, "SERHBOYUT", "1"},
        {kBtapuSection, "BSOL1", "15"}, {kBtapuSection, "BSAG1", "15"}, {kBtapuSection, "BUST1", "15"},
        {kBtapuSection, "BALT1", "10"}, {kBtapuSection, "BSOL2", "15"}, {kBtapuSection, "BSAG2", "15"},
        {kBtapuSection, "BUST2", "15"}, {kBtapuSection, "BALT2", "10"}, {kBtapuSection, "YEVMIYE", ""},
        {kKtapuSection, "KSOL1", "15"}, {kKtapuSection, "KSAG1", "15"}, {kKtapuSection, "KUST1", "15"},
        {kKtapuSection, "KALT1", "10"}, {kKtapuSection, "KSOL2", "15"}, {kKtapuSection, "KSAG2", "15"},
        {kKtapuSection, "KUST2", "15"}, {kKtapuSection, "KALT2", "10"},
        {kStapuSection, "SSAG", "25"}, {kStapuSection, "SSOL", "25"}, {kStapuSection, "SUST", "25"},
        {kStapuSection, "SALT", "25"},
    });
}

QSizeF prePrintedLargePaper(bool bigPaper)
{
    return bigPaper ? QSizeF(381, 610) : QSizeF(356, 559);
}

QString registerReportTitle(RegisterBook book, RegisterHalf half)
{
    return S("Tapu Kütüğü (%1) %2")
        .arg(book == RegisterBook::Large ? S("Büyük") : S("Küçük"), half == RegisterHalf::Left ? S("Sol") : S("Sağ"));
}

// ---------------------------------------------------------------- reading

struct RegisterPageReader::Statements {
    db::Statement page, owners, rights, declarations, mortgages;
};

namespace {

QString textOf(const db::Statement &st, int col)
{
    return st.isNull(col) ? QString() : st.getText(col).trimmed();
}

QString numberText(const db::Statement &st, int col, bool money)
{
    if (st.isNull(col))
        return {};
    const QVariant v = st.value(col);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    const double d = v.toDouble();
    if (!money)
        return fmt::general(d);
    return d == std::floor(d) ? fmt::grouped(d) : fmt::pattern(d, S("#,0.00"));
}

bool positive(const db::Statement &st, int col)
{
    if (st.isNull(col))
        return false;
    const QVariant v = st.value(col);
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && d > 0;
}

} // namespace

RegisterPageReader::RegisterPageReader(db::Db &db, RegisterBook book)
    : m_db(db), m_book(book), m_st(std::make_unique<Statements>())
{
    const bool large = book == RegisterBook::Large;
    const QString pages = large ? S("KUTUK_B") : S("K_KUTUK");
    const QString owners = large ? S("MALIK_B") : S("MALIK_K");
    if (db.hasTable(pages)) {
        db::Statement ids = db.prepare(S("SELECT ID FROM %1 ORDER BY ID").arg(pages));
        while (ids.step())
            m_ids.append(ids.getInt(0));
        m_st->page = db.prepare(
            S("SELECT ID, PARSEL_ID, K_PARSEL_ID, CILT, SAYFA, M_SAYFA, ADA, PARSEL, PAFTA, Ha, m, dm, MEVKII, "
              "NITELIK, NEVI, MABAAT, KOY, MAH, EDN_TRH, EDINIM, SOKAK FROM %1 WHERE ID = ?1")
                .arg(pages));
    }
    if (db.hasTable(owners))
        m_st->owners = db.prepare(
            S("SELECT MALIK, ISTPAY, ISTILK, ISTSON FROM %1 WHERE KUTUK_ID = ?1 ORDER BY KUTUK_ID, ID").arg(owners));
    if (db.hasTable(S("KUTUK_HAKLAR"))) {
        m_st->rights = db.prepare(S("SELECT SERH, HAKLAR, H_HARF, H_TRH, H_YVM FROM KUTUK_HAKLAR "
                                    "WHERE PARSEL_ID = ?1 ORDER BY PARSEL_ID, ID"));
        m_st->declarations =
            db.prepare(S("SELECT BEYANLAR FROM KUTUK_HAKLAR WHERE PARSEL_ID = ?1 ORDER BY PARSEL_ID, ID"));
    }
    if (db.hasTable(S("KUTUK_REHINLER")))
        m_st->mortgages = db.prepare(S("SELECT HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, KAYIT_TRH, "
                                       "KAYIT_NO, DUSUNCELER FROM KUTUK_REHINLER "
                                       "WHERE PARSEL_ID = ?1 ORDER BY PARSEL_ID, ID"));
    m_semt = db.scalar(S("SELECT SEMT FROM YERLESIM ORDER BY ID LIMIT 1")).toString().trimmed();
}

RegisterPageReader::~RegisterPageReader() = default;

RegisterPageRow RegisterPageReader::read(int index, RegisterHalf half) const
{
    RegisterPageRow row;
    if (index < 0 || index >= m_ids.size() || !m_st->page.isValid())
        return row;
    db::Statement &p = m_st->page;
    p.reset();
    p.bind(1, m_ids[index]);
    if (!p.step()) {
        p.reset();
        return row;
    }
    row.id = p.getInt(0);
    row.parselId = p.getInt(1);
    row.previousKey = p.isNull(2) ? kVolumeSeparator : p.getInt(2);
    QString *texts[] = {&row.cilt, &row.sayfa, &row.mSayfa, &row.ada, &row.parsel, &row.pafta, &row.ha, &row.m,
                        &row.dm, &row.mevkii, &row.nitelik, &row.nevi, &row.mabaat, &row.koy, &row.mah,
                        &row.ednTrh, &row.edinim, &row.sokak};
    for (int i = 0; i < 18; ++i)
        *texts[i] = textOf(p, 3 + i);
    p.reset();

    auto run = [](db::Statement &st, qint64 key, const std::function<void(const db::Statement &)> &each) {
        if (!st.isValid())
            return;
        st.reset();
        st.bind(1, key);
        while (st.step())
            each(st);
        st.reset();
    };
    if (half == RegisterHalf::Left) {
        // Sentinel pages (blank, separator, lawsuit) carry no lists of their own.
        if (isSentinel(row.parselId))
            return row;
        run(m_st->owners, row.parselId, [&](const db::Statement &st) {
            row.owners.append(OwnerLine{textOf(st, 0), textOf(st, 1), positive(st, 2), positive(st, 3)});
        });
        run(m_st->rights, row.parselId, [&](const db::Statement &st) {
            row.rights.append(RightRow{textOf(st, 0), textOf(st, 1), textOf(st, 2), textOf(st, 3), textOf(st, 4)});
        });
    } else {
        if (isSentinel(row.previousKey))
            return row;
        run(m_st->declarations, row.previousKey,
            [&](const db::Statement &st) { row.declarations.append(textOf(st, 0)); });
        run(m_st->mortgages, row.previousKey, [&](const db::Statement &st) {
            row.mortgages.append(MortgageRow{textOf(st, 0), textOf(st, 1), textOf(st, 2), numberText(st, 3, true),
                                             numberText(st, 4, false), numberText(st, 5, false), textOf(st, 6),
                                             textOf(st, 7), textOf(st, 8), textOf(st, 9)});
        });
    }
    return row;
}

// ---------------------------------------------------------------- layout

namespace {

enum Align : char { L = 'l', C = 'c', R = 'r' };

HAlign toAlign(char a)
{
    return a == 'c' ? HAlign::Center : a == 'r' ? HAlign::Right : HAlign::Left;
}

// A fixed text of a continuous form.
struct FixedText {
    const char *text;
    double l, t, w, h;
    const char *font;
    double size;
    bool bold;
    char align;
};

// A column heading written upwards (turned text), or slanted.
struct TurnedText {
    const char *text;
    double l, t, w, h;
    double angle;
};

void addFixed(Page &page, const FixedText &f)
{
    TextItem it(QRectF(f.l, f.t, f.w, f.h), QString::fromUtf8(f.text), TextStyle(QString::fromLatin1(f.font), f.size, f.bold),
                toAlign(f.align));
    // Captions of several words wrap at their blanks; one word stays whole.
    it.wrap = it.text.trimmed().contains(QLatin1Char(' '));
    it.clip = false;
    page.add(it);
}

void addTurned(Page &page, const TurnedText &f, double size = 9)
{
    TextItem it(QRectF(f.l, f.t, f.w, f.h), QString::fromUtf8(f.text), TextStyle(S("Times New Roman"), size),
                HAlign::Center);
    it.valign = print::VAlign::Center;
    it.rotation = f.angle;
    it.wrap = f.angle == 90;
    it.clip = false;
    page.add(it);
}

// A data field: single-line fields are not cut (a long value stays readable
// beyond its box); wrapping fields keep to their box.
void addField(Page &page, const QRectF &box, const QString &text, const TextStyle &style, HAlign align, bool wrap)
{
    if (text.isEmpty())
        return;
    TextItem it(box, text, style, align);
    it.wrap = wrap;
    it.clip = wrap;
    page.add(it);
}

// A dotted leader from the end of a caption to x.
void addLeader(Page &page, const FixedText &caption, double toX)
{
    const TextStyle st(QString::fromLatin1(caption.font), caption.size, caption.bold);
    const double from = caption.l + print::textWidthMm(QString::fromUtf8(caption.text).trimmed(), st) + 1.0;
    const double y = caption.t + caption.h - 0.5;
    if (toX > from)
        page.addLine(QPointF(from, y), QPointF(toX, y), 0.15, print::PenStyle::Dotted);
}

// One column of a list row.
struct Column {
    double l, t, w;
    TextStyle style;
    HAlign align = HAlign::Left;
    bool wrap = false;
    bool stretch = false;
};

// Places rows down a region from top; each row is pitch tall, or taller where
// a stretching column needs it (grow). Returns false when rows were left out
// at the bottom of the region.
bool placeRows(Page &page, double top, double bottom, double pitch, int count,
               const std::function<QStringList(int)> &texts, const QList<Column> &cols, bool grow = true)
{
    double y = top;
    for (int r = 0; r < count; ++r) {
        const QStringList values = texts(r);
        double h = pitch;
        if (grow)
            for (int c = 0; c < cols.size(); ++c)
                if (cols[c].stretch && !values.value(c).isEmpty())
                    h = std::max(h, cols[c].t + print::textHeightMm(values.value(c), cols[c].style, cols[c].w, true) + 0.3);
        if (y + h > bottom + kEps)
            return false;
        for (int c = 0; c < cols.size(); ++c) {
            const Column &col = cols[c];
            const double boxH = col.wrap || col.stretch ? h - col.t : std::min(h - col.t, pitch - col.t);
            addField(page, QRectF(col.l, y + col.t, col.w, std::max(boxH, 1.0)), values.value(c), col.style,
                     col.align, col.wrap || col.stretch);
        }
        y += h;
    }
    return true;
}

// Fixed texts of the continuous large left half.
const FixedText kLargeLeftTexts[] = {
    {"TAPU", 252.9, 1.6, 38.4, 16.1, "Times New Roman", 40, true, L},
    {"PAFTA No. ", 65.4, 28.6, 20.4, 4.1, "Times New Roman", 10, true, L},
    {"SAHİFE No.", 5.3, 29.9, 25.1, 5.0, "Times New Roman", 12, true, L},
    {"Y Ü Z Ö L Ç Ü M Ü", 119.3, 31.0, 91.3, 4.6, "Times New Roman", 11, true, C},
    {"GAYRİMENKULÜN NİTELİĞİ", 211.9, 31.0, 96.6, 4.6, "Times New Roman", 11, true, C},
    {"2", 140.8, 41.8, 4.5, 2.9, "Times New Roman", 7, false, C},
    {"2", 157.4, 41.8, 3.7, 2.9, "Times New Roman", 7, false, C},
    {"Değişiklik", 163.5, 42.9, 47.1, 4.6, "Times New Roman", 11, false, C},
    {"ha", 119.1, 43.1, 11.9, 4.1, "Times New Roman", 10, false, C},
    {"m", 131.8, 43.1, 17.2, 4.1, "Times New Roman", 10, false, C},
    {"dm", 149.5, 43.1, 13.0, 4.1, "Times New Roman", 10, false, C},
    {"ADA  No. ", 65.4, 50.3, 20.4, 4.1, "Times New Roman", 10, true, L},
    {"PARSEL No.", 65.1, 67.7, 20.9, 4.2, "Times New Roman", 10, true, L},
    {"Semti", 65.1, 81.0, 15.9, 4.1, "Times New Roman", 10, false, L},
    {"Eski Sahife No   ", 1.9, 81.2, 23.8, 4.2, "Times New Roman", 10, false, L},
    {"Yeni Sahife No ", 1.9, 89.4, 22.8, 4.2, "Times New Roman", 10, false, L},
    {"Mahallesi", 65.1, 90.0, 15.9, 4.1, "Times New Roman", 10, false, L},
    {"Köyü", 65.1, 98.4, 15.9, 4.1, "Times New Roman", 10, false, L},
    {"Mabaat Sahife No ", 1.9, 98.7, 26.5, 4.2, "Times New Roman", 10, false, L},
    {"Mevkii", 65.1, 107.2, 15.9, 4.1, "Times New Roman", 10, false, L},
    {"Umum No", 211.9, 107.2, 11.9, 8.2, "Times New Roman", 10, false, C},
    {"Husus No", 226.0, 107.2, 11.9, 8.2, "Times New Roman", 10, false, C},
    {"Bağımsız Bölümün", 1.9, 107.4, 27.0, 4.2, "Times New Roman", 10, false, L},
    {"Nev'i :", 244.5, 112.2, 56.9, 6.3, "Times New Roman", 11, true, L},
    {"Sahife No  ", 1.3, 115.4, 15.9, 4.2, "Times New Roman", 10, false, L},
    {"Sokağı", 65.1, 116.7, 15.9, 4.1, "Times New Roman", 10, false, L},
    {"İRTİFAK HAKLARI ve GAYRİMENKUL          MÜKELLEFİYETLERİ", 215.4, 125.1, 89.7, 8.7, "Times New Roman", 10, false, C},
    {"ŞERHLER", 0.5, 127.8, 62.4, 4.2, "Times New Roman", 10, false, C},
    {"MÜLKİYET", 65.6, 127.8, 144.2, 4.1, "Times New Roman", 10, false, C},
    {"Türk Medeni Kanunu", 0.5, 136.5, 62.4, 4.5, "Times New Roman", 11, false, C},
    {"Edinme", 149.0, 137.1, 29.9, 4.6, "Times New Roman", 11, false, C},
    {"Kayıt Tarihi", 282.0, 138.6, 13.0, 9.3, "Times New Roman", 11, false, C},
    {"Kayıt Tarihi", 182.3, 139.4, 13.0, 9.3, "Times New Roman", 11, false, C},
    {"Sebebi", 149.0, 141.3, 29.9, 4.6, "Times New Roman", 11, false, C},
    {"Madde", 0.5, 141.6, 62.4, 4.5, "Times New Roman", 11, false, C},
    {"Malikin adı, Soyadı ve Baba adı", 64.6, 141.6, 68.5, 4.5, "Times New Roman", 11, false, C},
    {"H: Hak   M: Mükellefiyet", 221.5, 141.6, 55.3, 4.2, "Times New Roman", 10, false, C},
    {"Satış Bedeli", 149.0, 145.5, 29.9, 4.6, "Times New Roman", 11, false, C},
    {"1009 - 1010 - 1011", 0.5, 146.3, 62.4, 4.6, "Times New Roman", 11, false, C},
};
const TurnedText kLargeLeftTurned[] = {
    {"Mal Sahipleri Sicil No", 134.4, 135.5, 13.8, 16.4, 90},
    {"Yevmiye No'su", 298.2, 135.5, 10.1, 16.4, 90},
    {"Yevmiye No'su", 200.0, 136.8, 10.1, 15.3, 90},
    {"Harf", 211.9, 138.4, 8.7, 13.5, 90},
};

const FixedText kLargeRightTexts[] = {
    {"KÜTÜĞÜ", 42.3, 1.6, 61.9, 16.1, "Times New Roman", 40, true, L},
    {"B   E   Y   A   N   L   A   R", 32.0, 25.4, 308.0, 5.0, "Times New Roman", 12, true, C},
    {"G  A  Y  R  İ  M  E  N  K  U  L    R  E  H  İ  N    H  A  K  L  A  R  I", 32.0, 127.8, 208.5, 5.0,
     "Times New Roman", 12, true, C},
    {"D Ü Ş Ü N C E L E R", 243.7, 135.2, 96.3, 5.3, "Times New Roman", 11, false, C},
    {"Alacak Miktarı", 141.8, 136.0, 27.0, 4.2, "Times New Roman", 10, false, C},
    {"Tesis Tarihinde Alacaklıların", 62.2, 139.4, 78.1, 4.5, "Times New Roman", 11, false, C},
    {"(Rehin Hakları İçin)", 243.7, 140.2, 96.3, 5.3, "Times New Roman", 10, false, C},
    {"Kayıt Tarihi", 200.8, 141.0, 24.6, 5.6, "Times New Roman", 11, false, C},
    {"Adı, Soyadı ve Baba adı", 62.2, 144.2, 78.1, 4.5, "Times New Roman", 11, false, C},
    {"Lira", 141.6, 144.2, 27.0, 4.5, "Times New Roman", 11, false, C},
};
const TurnedText kLargeRightTurned[] = {
    {"Rehinin Mahiyeti", 46.8, 135.2, 13.8, 14.8, 90}, {"Yevmiye No'su", 227.5, 136.8, 12.7, 15.3, 90},
    {"Harf", 32.5, 137.1, 8.7, 13.5, 90},             {"Faiz %", 170.9, 137.1, 8.7, 13.5, 90},
    {"Müddet", 190.8, 137.3, 8.7, 13.5, 90},          {"Derece", 181.0, 137.6, 8.7, 13.5, 90},
};

const FixedText kSmallLeftTexts[] = {
    {"TAPU", 186.3, 0.5, 17.3, 7.5, "Times New Roman", 18, true, L},
    {"YÜZ ÖLÇÜMÜ", 88.6, 9.3, 50.0, 4.5, "Times New Roman", 11, true, C},
    {"Pafta No.", 33.1, 10.3, 15.9, 3.2, "Arial", 8, false, L},
    {"Sahife No.", 1.1, 10.6, 18.0, 4.0, "Arial", 10, false, L},
    {"GAYRİMENKULÜN NİTELİĞİ", 139.7, 12.7, 71.4, 4.5, "Times New Roman", 11, true, C},
    {"2", 106.4, 14.6, 4.5, 3.7, "Arial", 8, false, C},
    {"2", 117.2, 14.6, 3.7, 3.7, "Arial", 8, false, C},
    {"Hektar", 88.6, 15.9, 11.4, 4.2, "Arial", 10, false, C},
    {"M", 99.7, 15.9, 12.4, 4.2, "Arial", 10, false, C},
    {"Dm", 111.9, 15.9, 8.2, 4.2, "Arial", 10, false, C},
    {"Değişiklik", 121.4, 15.9, 16.9, 4.2, "Arial", 10, false, C},
    {"Ada  No. ", 33.1, 16.7, 15.9, 3.2, "Arial", 8, false, L},
    {"Parsel No.", 33.1, 21.7, 15.9, 3.2, "Arial", 8, false, L},
    {"Semti", 33.1, 27.5, 15.9, 3.2, "Arial", 8, false, L},
    {"Eski Sa.   No   :............", 0.8, 28.0, 30.2, 3.2, "Arial", 8, false, L},
    {"Yeni Sa.  No   :.............", 0.8, 33.3, 30.2, 3.2, "Arial", 8, false, L},
    {"Mahallesi", 33.1, 33.3, 15.9, 3.2, "Arial", 8, false, L},
    {"Mab. Sa.  No   :............", 0.8, 38.6, 30.2, 3.2, "Arial", 8, false, L},
    {"Köyü", 33.1, 38.9, 15.9, 3.2, "Arial", 8, false, L},
    {"Bağımsız", 0.8, 43.9, 11.9, 3.2, "Arial", 8, false, L},
    {"Mevkii", 33.1, 44.7, 15.9, 3.2, "Arial", 8, false, L},
    {"Nev'i :.........................", 172.5, 46.3, 37.6, 5.3, "Arial", 8, false, C},
    {"Umum No.:", 139.4, 47.1, 15.3, 4.2, "Arial", 8, false, C},
    {"Husus No.:", 155.6, 47.1, 16.1, 4.2, "Arial", 8, false, C},
    {"Böl. Sa. No.     :............", 0.8, 49.5, 30.2, 3.2, "Arial", 8, false, L},
    {"Sokağı", 32.8, 50.5, 15.9, 3.2, "Arial", 8, false, L},
    {"İRTİFAK HAKLARI ve GAYRİMENKUL     MÜKELLEFİYETLERİ", 147.4, 56.1, 56.9, 6.1, "Arial", 7, false, C},
    {"ŞERHLER", 1.1, 57.1, 29.1, 3.7, "Arial", 9, true, C},
    {"MÜLKİYET", 31.5, 57.1, 106.4, 3.7, "Arial", 9, true, C},
    {"M. Ka. Madde", 0.8, 62.2, 29.9, 3.7, "Arial", 9, false, C},
    {"Yevmiye No.", 132.3, 62.2, 14.6, 7.4, "Arial", 8, false, C},
    {"H: HAK", 156.1, 62.2, 23.5, 3.2, "Arial", 7, false, L},
    {"KAYIT TARİHİ", 118.3, 62.4, 13.0, 7.4, "Arial", 8, false, C},
    {"Yevmiye No.", 198.4, 62.4, 12.4, 7.4, "Arial", 8, false, C},
    {"KAYIT TARİHİ", 182.6, 62.7, 13.0, 7.1, "Arial", 8, false, C},
    {"MALİKİN ADI, SOYADI ve BABA ADI", 31.8, 63.0, 55.0, 3.7, "Arial", 9, false, C},
    {"Mal Sa. Sic. no.", 89.2, 63.0, 7.9, 6.6, "Arial", 6, false, C},
    {"Edinme Sebebi", 98.2, 63.0, 18.3, 2.9, "Arial", 7, false, C},
    {"Harf", 147.1, 63.0, 7.9, 4.8, "Arial", 8, false, C},
    {"M: MÜKELLEFİYET", 156.1, 65.6, 23.5, 3.4, "Arial", 7, false, L},
    {"1009 - 1010 - 1011", 0.5, 65.9, 30.2, 3.7, "Arial", 9, false, C},
    {"Satış Bedeli", 98.2, 66.1, 18.3, 2.9, "Arial", 7, false, C},
};

const FixedText kSmallRightTexts[] = {
    {"KÜTÜĞÜ", 73.0, 0.5, 27.8, 6.6, "Times New Roman", 18, true, L},
    {"B E Y A N L A R", 66.1, 9.0, 27.0, 4.2, "Arial", 10, true, C},
    {"G  A  Y  R  İ  M  E  N  K  U  L    R  E  H  İ  N    H  A  K  L  A  R  I", 65.6, 55.6, 160.3, 3.7, "Arial", 9,
     true, C},
    {"DÜŞÜNCELER", 228.3, 57.4, 37.3, 4.8, "Arial", 9, true, C},
    {"REHİNİN MAHİYETİ", 70.1, 61.1, 14.8, 7.9, "Arial", 8, false, C},
    {"TESİS TARİHİNDE ALACAKLILARIN", 85.2, 61.4, 59.8, 3.7, "Arial", 9, false, C},
    {"ALACAK", 145.8, 61.4, 23.0, 3.7, "Arial", 9, false, C},
    {"Faiz  %", 169.6, 61.4, 10.1, 7.9, "Arial", 9, false, C},
    {"KAYIT TARİHİ", 198.2, 61.4, 17.7, 7.9, "Arial", 9, false, C},
    {"Yev. No.", 217.8, 61.4, 8.2, 7.9, "Arial", 9, false, C},
    {"(REHİN HAKLARI İÇİN)", 228.3, 62.7, 37.3, 4.8, "Arial", 9, true, C},
    {"ADI, SOYADI ve BABA ADI", 85.2, 65.4, 59.8, 3.7, "Arial", 9, false, C},
    {"Lira", 145.8, 65.4, 23.0, 3.7, "Arial", 9, false, C},
};
const TurnedText kSmallRightTurned[] = {
    {"Derece", 179.9, 59.8, 8.5, 10.3, 60},
    {"Müddet", 188.4, 59.8, 9.3, 10.3, 60},
    {"Harf", 66.1, 61.6, 2.9, 6.3, 90},
};

constexpr double kHeavy = 0.6;
constexpr double kRule = 0.2;

void vrules(Page &page, std::initializer_list<double> xs, double top, double bottom, double w = kRule)
{
    for (double x : xs)
        page.addLine(QPointF(x, top), QPointF(x, bottom), w);
}

void hrule(Page &page, double y, double left, double right, double w = kRule)
{
    page.addLine(QPointF(left, y), QPointF(right, y), w);
}

void rowRules(Page &page, double top, double pitch, int rows, double left, double right)
{
    for (int k = 1; k < rows; ++k)
        hrule(page, top + k * pitch, left, right, 0.1);
}

} // namespace

// ---------------------------------------------------------------- the report

struct RegisterReport::Layout {
    PageSetup setup;
    double listBottom = 0;
    QString kadastro, yevmiye;
    bool annotationsGrow = true;
    // Fonts resolved from the settings.
    TextStyle owner, sayfa, pafta, ada, parsel, area, yer, nevi, nitelik, beyan, serh;
    QRectF nitelikBox, mSayfaBox;
    double hakSol = 231;
    // Pages built since the connection's page cache was last handed back.
    mutable int pagesSinceRelease = 0;
};

namespace {

TextStyle styleFrom(const Settings &s, const char *sizeKey, const char *fontKey, bool bold = false)
{
    registerPrintDefaults();
    const QString family = s.value(S("KUTUK"), QString::fromLatin1(fontKey)).trimmed();
    double size = s.doubleValue(S("KUTUK"), QString::fromLatin1(sizeKey));
    if (!(size > 0 && size < 200))
        size = Settings::builtInDefault(S("KUTUK"), QString::fromLatin1(sizeKey)).toDouble();
    return TextStyle(family.isEmpty() ? S("Arial") : family, size, bold);
}

double mmSetting(const Settings &s, const char *key)
{
    const QString text = s.value(S("KUTUK"), QString::fromLatin1(key)).trimmed();
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok && std::isfinite(v) && v >= 0 && v < 1000)
        return v;
    return Settings::builtInDefault(S("KUTUK"), QString::fromLatin1(key)).toDouble();
}

} // namespace

RegisterReport::RegisterReport(db::Db &db, RegisterBook book, RegisterHalf half, RegisterForm form,
                               const Settings &settings, bool bigPaper)
    : m_db(db), m_book(book), m_half(half), m_form(form),
      m_reader(std::make_unique<RegisterPageReader>(db, book)), m_layout(std::make_unique<Layout>())
{
    registerPrintDefaults();
    Layout &lay = *m_layout;
    const bool large = book == RegisterBook::Large;
    const bool left = half == RegisterHalf::Left;
    using print::Margins;
    if (form == RegisterForm::Continuous) {
        if (large)
            lay.setup = PageSetup::custom(350, 500, left ? Margins{10, 15, 0, 10} : Margins{0, 15, 10, 10});
        else
            lay.setup = PageSetup::a4(print::Orientation::Landscape, left ? Margins{20, 10, 0, 0} : Margins{0, 10, 20, 0});
    } else {
        const Margins m = large ? print::marginsFromSettings(settings, S("BTAPU"), left ? S("BSOL1") : S("BSOL2"),
                                                             left ? S("BUST1") : S("BUST2"), left ? S("BSAG1") : S("BSAG2"),
                                                             left ? S("BALT1") : S("BALT2"), 15)
                                : print::marginsFromSettings(settings, S("KTAPU"), left ? S("KSOL1") : S("KSOL2"),
                                                             left ? S("KUST1") : S("KUST2"), left ? S("KSAG1") : S("KSAG2"),
                                                             left ? S("KALT1") : S("KALT2"), 15);
        QSizeF paper;
        if (form == RegisterForm::Plain)
            paper = large ? QSizeF(353, 500) : QSizeF(297, 210);
        else
            paper = large ? prePrintedLargePaper(bigPaper) : QSizeF(270, 152);
        lay.setup = PageSetup::custom(paper.width(), paper.height(), m);
    }
    const double printableBottom = lay.setup.printableSizeMm().height();
    // The continuous large form's lists start 1.1 below its ruled body, so 30
    // rows of 9.6 end 1.1 below the body's last rule and still fill its 30 rows.
    lay.listBottom = form == RegisterForm::Continuous ? (large ? 441.6 : 200.0)
                                                      : printableBottom - (large && left ? 7.4 : 0);
    lay.kadastro = settings.value(S("KUTUK"), S("KADASTRO"));
    lay.yevmiye = settings.value(S("BTAPU"), S("YEVMIYE"));
    lay.annotationsGrow = settings.value(S("KUTUK"), S("SERHBOYUT")).trimmed() == QLatin1String("1");
    const bool areaBold = settings.value(S("KUTUK"), S("BALFONTST")).trimmed() == QLatin1String("FsBold");
    if (large) {
        lay.owner = styleFrom(settings, "BKMALIK", "MFONT");
        lay.sayfa = styleFrom(settings, "BSAYFA", "BSFONT", true);
        lay.pafta = styleFrom(settings, "BPAFTA", "BPAFFONT");
        lay.ada = styleFrom(settings, "BSADA", "BAFONT");
        lay.parsel = styleFrom(settings, "BPARSEL", "BPFONT");
        lay.area = styleFrom(settings, "BALAN", "BALFONT", areaBold);
        lay.yer = styleFrom(settings, "BYER", "BYFONT");
        lay.nevi = styleFrom(settings, "BNEVI", "BNFONT");
        lay.nitelik = styleFrom(settings, "BNITELIK", "BNITELIKFONT");
        lay.beyan = styleFrom(settings, "BEYANBBOYUT", "BEYANBFONT");
        lay.nitelikBox = QRectF(mmSetting(settings, "BNITELIKLEFT"), mmSetting(settings, "BNITELIKTOP"),
                                mmSetting(settings, "BNITELIKWIDTH"), mmSetting(settings, "BNITELIKHEIGHT"));
    } else {
        lay.owner = styleFrom(settings, "KKMALIK", "MFONT");
        lay.sayfa = styleFrom(settings, "KSAYFA", "KSFONT", true);
        lay.pafta = styleFrom(settings, "KPAFTA", "KPAFFONT");
        lay.ada = styleFrom(settings, "KADA", "KAFONT", true);
        lay.parsel = styleFrom(settings, "KPARSEL", "KPFONT", true);
        lay.area = styleFrom(settings, "KALAN", "KALFONT", areaBold);
        lay.yer = styleFrom(settings, "KYER", "KYFONT");
        lay.nevi = styleFrom(settings, "KNEVI", "KNFONT");
        lay.nitelik = styleFrom(settings, "KNITELIK", "KNITELIKFONT");
        lay.beyan = styleFrom(settings, "BEYANKBOYUT", "BEYANKFONT");
        lay.nitelikBox = QRectF(mmSetting(settings, "KNITELIKLEFT"), mmSetting(settings, "KNITELIKTOP"),
                                mmSetting(settings, "KNITELIKWIDTH"), mmSetting(settings, "KNITELIKHEIGHT"));
        lay.mSayfaBox = QRectF(mmSetting(settings, "KSAYFA_L"), mmSetting(settings, "KSAYFA_T"),
                               mmSetting(settings, "KSAYFA_W"), 4.8);
    }
    lay.serh = styleFrom(settings, "SERHFONTBOYUT", "SERHFONT");
    lay.hakSol = mmSetting(settings, "HAKSOL");
}

RegisterReport::~RegisterReport() = default;

int RegisterReport::pageCount() const
{
    return m_reader->count();
}

const PageSetup &RegisterReport::pageSetup() const
{
    return m_layout->setup;
}

QString RegisterReport::title() const
{
    return registerReportTitle(m_book, m_half);
}

QList<int> RegisterReport::clippedPages() const
{
    QList<int> pages = m_clipped.keys();
    std::sort(pages.begin(), pages.end());
    return pages;
}

QString RegisterReport::clippedMessage() const
{
    const QList<int> pages = clippedPages();
    if (pages.isEmpty())
        return {};
    QStringList names;
    for (int p : pages)
        names << S("%1 (%2)").arg(p).arg(m_clipped.value(p));
    return S("Aşağıdaki kütük sayfalarında listeler (malik, şerh, hak, beyan ya da rehin satırları) sayfaya "
             "sığmadı; sığmayan satırlar basılmadı:\n%1")
        .arg(names.join(S("\n")));
}

// ---------------------------------------------------------------- pages

namespace {

enum Fld { fPAFTA, fSAYFA, fMSAYFA, fNITELIK, fADA, fPARSEL, fHA, fM, fDM, fSEMT, fMAH, fMABAAT, fKOY, fMEVKII, fNEVI, fSOKAK };

struct FieldPos {
    Fld f;
    double l, t, w, h;
    char align;
};

const FieldPos kLargeContinuousFields[] = {
    {fPAFTA, 86.5, 27.5, 31.2, 14.0, L},   {fSAYFA, 22.8, 43.7, 23.8, 7.4, R},   {fNITELIK, 212.5, 48.2, 84.9, 9.0, L},
    {fADA, 87.3, 49.2, 22.5, 4.8, C},      {fHA, 118.8, 50.3, 13.0, 4.5, C},     {fM, 132.6, 50.3, 16.4, 4.5, C},
    {fDM, 150.3, 50.3, 10.1, 4.5, C},      {fPARSEL, 86.8, 66.7, 23.3, 4.8, C},  {fSEMT, 82.8, 80.4, 34.9, 8.5, L},
    {fMAH, 82.8, 89.7, 34.9, 8.2, L},      {fMABAAT, 31.8, 97.6, 17.5, 4.2, L},  {fKOY, 82.8, 98.2, 34.9, 8.5, L},
    {fMEVKII, 82.8, 106.9, 34.9, 9.3, L},  {fNEVI, 256.6, 111.9, 47.9, 11.1, L},
    // The form has the caption "Sokağı" without a field; the street goes beside it.
    {fSOKAK, 82.8, 116.1, 34.9, 8.0, L},
};

const FieldPos kSmallContinuousFields[] = {
    {fPAFTA, 50.8, 9.0, 34.7, 6.6, L},    {fADA, 51.3, 15.3, 21.2, 4.5, C},     {fMSAYFA, 4.2, 16.4, 23.8, 4.8, C},
    {fPARSEL, 51.1, 21.2, 21.2, 4.5, C},  {fHA, 89.2, 23.0, 10.1, 3.4, C},      {fM, 100.3, 23.0, 11.6, 3.4, C},
    {fDM, 113.0, 23.0, 7.7, 3.4, C},      {fNITELIK, 139.4, 23.0, 69.8, 9.5, L}, {fSEMT, 50.5, 27.0, 34.9, 3.4, L},
    {fMAH, 50.8, 32.8, 34.9, 3.4, L},     {fMABAAT, 18.5, 37.6, 13.0, 3.7, L},  {fKOY, 50.8, 38.4, 34.9, 3.4, L},
    {fMEVKII, 50.8, 44.5, 34.9, 3.7, L},  {fNEVI, 186.0, 45.5, 23.8, 9.0, L},
    {fSOKAK, 50.8, 50.3, 34.9, 3.7, L},
};

const FieldPos kLargePrePrintedFields[] = {
    {fPAFTA, 110.9, 11.9, 31.2, 14.0, L}, {fSAYFA, 27.7, 26.7, 23.8, 17.6, R},  {fNITELIK, 230.7, 31.8, 85.0, 11.9, L},
    {fADA, 110.9, 32.0, 22.5, 4.8, C},    {fHA, 143.4, 35.5, 18.0, 4.5, C},     {fM, 157.7, 35.5, 16.4, 4.5, C},
    {fDM, 175.7, 35.5, 10.1, 4.5, C},     {fPARSEL, 110.9, 52.9, 23.3, 4.8, C}, {fSEMT, 110.9, 65.9, 33.1, 8.5, L},
    {fMAH, 110.8, 75.1, 33.1, 8.2, L},    {fMABAAT, 50.0, 83.6, 25.4, 7.7, L},  {fKOY, 110.8, 83.6, 33.0, 8.5, L},
    {fMEVKII, 110.9, 92.3, 33.1, 9.3, L}, {fNEVI, 271.8, 100.0, 53.2, 11.1, L}, {fSOKAK, 110.9, 102.1, 33.1, 9.3, L},
};

const FieldPos kSmallPrePrintedFields[] = {
    {fPAFTA, 50.3, 6.6, 34.7, 6.6, L},    {fADA, 50.3, 12.4, 21.2, 4.5, C},     {fMSAYFA, 13.0, 14.0, 32.3, 4.8, C},
    {fPARSEL, 50.3, 18.3, 21.2, 4.5, C},  {fNITELIK, 140.2, 19.8, 72.0, 12.7, L}, {fHA, 91.2, 20.6, 10.1, 3.4, C},
    {fM, 101.9, 20.6, 11.6, 3.4, C},      {fDM, 114.0, 20.6, 7.7, 3.4, C},      {fSEMT, 50.0, 25.0, 34.9, 3.4, L},
    {fMAH, 50.3, 30.7, 35.0, 3.4, L},     {fMABAAT, 20.0, 36.2, 14.6, 3.7, L},  {fKOY, 50.3, 36.2, 35.0, 3.4, L},
    {fMEVKII, 50.3, 42.5, 34.9, 3.7, L},  {fNEVI, 181.2, 43.0, 29.4, 11.9, L},  {fSOKAK, 50.3, 48.9, 34.9, 3.7, L},
};

struct PageBuilder {
    const RegisterReport::Layout &lay;
    const RegisterPageRow &row;
    RegisterBook book;
    RegisterHalf half;
    RegisterForm form;
    const QString &semt;
    Page &page;
    bool clipped = false;

    bool large() const { return book == RegisterBook::Large; }

    QString fieldText(Fld f) const
    {
        switch (f) {
        case fPAFTA: return row.pafta;
        case fSAYFA: return row.sayfa;
        case fMSAYFA: return row.mSayfa;
        case fNITELIK: return row.nitelik;
        case fADA: return row.ada;
        case fPARSEL: return row.parsel;
        case fHA: return row.ha;
        case fM: return row.m;
        case fDM: return row.dm;
        case fSEMT: {
            // The district goes on pages of a block, except on the large
            // pre-printed left half, which prints it on every page.
            const bool always = large() && form != RegisterForm::Continuous;
            return always || !row.ada.isEmpty() ? semt : QString();
        }
        case fMAH: return row.mah;
        case fMABAAT: return row.mabaat == QLatin1String("0") ? QString() : row.mabaat;
        case fKOY: return row.koy;
        case fMEVKII: return row.mevkii;
        case fNEVI: return row.nevi;
        case fSOKAK: return row.sokak;
        }
        return {};
    }

    TextStyle fieldStyle(Fld f) const
    {
        switch (f) {
        case fPAFTA: return lay.pafta;
        case fSAYFA:
        case fMSAYFA: return lay.sayfa;
        case fNITELIK: return lay.nitelik;
        case fADA: return lay.ada;
        case fPARSEL: return lay.parsel;
        case fHA:
        case fM:
        case fDM: return lay.area;
        case fNEVI: return lay.nevi;
        case fMABAAT: return large() ? TextStyle(S("Arial"), form == RegisterForm::Continuous ? 9 : 8)
                                     : TextStyle(S("Arial Narrow"), 8);
        default: return lay.yer;
        }
    }

    void fields(const FieldPos *begin, const FieldPos *end)
    {
        for (const FieldPos *p = begin; p != end; ++p) {
            QRectF box(p->l, p->t, p->w, p->h);
            if (form != RegisterForm::Continuous) {
                if (p->f == fNITELIK)
                    box = lay.nitelikBox;
                else if (p->f == fMSAYFA)
                    box = lay.mSayfaBox;
            }
            const TextStyle st = fieldStyle(p->f);
            const bool wrap = box.height() >= 2 * print::lineHeightMm(st) - 0.2;
            addField(page, box, fieldText(p->f), st, toAlign(p->align), wrap);
        }
    }

    void list(double top, double bottom, double pitch, int count, const std::function<QStringList(int)> &texts,
              const QList<Column> &cols, bool grow = true,
              const std::function<void(int, double)> &extra = {})
    {
        double y = top;
        for (int r = 0; r < count; ++r) {
            const QStringList values = texts(r);
            double h = pitch;
            QList<double> tops;
            for (int c = 0; c < cols.size(); ++c) {
                const Column &col = cols[c];
                double t = col.t;
                if ((col.wrap || col.stretch) && !values.value(c).isEmpty()) {
                    const double need = print::textHeightMm(values.value(c), col.style, col.w, true);
                    if (grow && col.wrap && !col.stretch && t + need > pitch)
                        t = std::max(0.3, pitch - need - 0.2); // a second line moves the text up within its row
                    if (grow && t + need + 0.2 > h)
                        h = t + need + 0.2;
                }
                tops.append(t);
            }
            if (y + h > bottom + kEps) {
                clipped = true;
                return;
            }
            for (int c = 0; c < cols.size(); ++c) {
                const Column &col = cols[c];
                const bool wrap = col.wrap || col.stretch;
                addField(page, QRectF(col.l, y + tops[c], col.w, std::max(h - tops[c], 1.0)), values.value(c),
                         col.style, col.align, wrap);
            }
            if (extra)
                extra(r, y);
            y += h;
        }
    }

    // The joint-ownership column beside the owner lines: bars and strokes that
    // bracket a group, and the group's share on the line that carries it.
    void bracketLarge(const OwnerLine &o, double x, double y)
    {
        if (o.groupFirst) {
            page.addFilledRect(QRectF(x, y + 1.1, 3.4, 0.5), Qt::black);
            page.addFilledRect(QRectF(x + 2.9, y + 1.1, 0.8, 2.4), Qt::black);
        }
        if (o.groupLast) {
            page.addFilledRect(QRectF(x, y + 8.5, 3.4, 0.5), Qt::black);
            page.addFilledRect(QRectF(x + 2.9, y + 6.4, 0.8, 2.1), Qt::black);
        }
        TextItem t(QRectF(x + 2.4, y + 1.3, 18.5, 4.0), o.istPay, lay.owner);
        t.clip = false;
        if (!o.istPay.isEmpty())
            page.add(t);
    }

    void bracketSmall(const OwnerLine &o, double x, double y)
    {
        const bool inGroup = o.groupFirst || o.groupLast || !o.istPay.isEmpty();
        if (inGroup || o.groupFirst || o.groupLast)
            page.addFilledRect(QRectF(x, y + 6.4, 3.4, 0.5), Qt::black);
        if (o.groupFirst)
            page.addFilledRect(QRectF(x + 6.1, y + 0.3, 0.8, 2.4), Qt::black);
        if (o.groupLast)
            page.addFilledRect(QRectF(x + 5.8, y + 4.8, 0.8, 1.6), Qt::black);
        if (!o.istPay.isEmpty()) {
            TextItem t(QRectF(x + 3.6, y + 0.8, 15.3, 3.5), o.istPay, TextStyle(S("Arial Narrow"), lay.owner.pointSize));
            t.clip = false;
            page.add(t);
        }
    }

    // ---- left half lists
    void annotations(double top, double l, double w, double pitch, const TextStyle &st, bool grow)
    {
        QList<int> idx;
        for (int i = 0; i < row.rights.size(); ++i)
            if (!row.rights[i].serh.isEmpty())
                idx.append(i);
        list(top, lay.listBottom, pitch, int(idx.size()), [&](int r) { return QStringList{row.rights[idx[r]].serh}; },
             {Column{l, 0, w, st, HAlign::Left, !grow, grow}}, grow);
    }

    void rights(double top, double pitch, const double x[4], const double w[4], double t, const TextStyle &st)
    {
        QList<int> idx;
        for (int i = 0; i < row.rights.size(); ++i) {
            const RightRow &r = row.rights[i];
            if (!r.haklar.isEmpty() || !r.harf.isEmpty() || !r.tarih.isEmpty() || !r.yevmiye.isEmpty())
                idx.append(i);
        }
        list(top, lay.listBottom, pitch, int(idx.size()),
             [&](int r) {
                 const RightRow &h = row.rights[idx[r]];
                 return QStringList{h.harf, h.haklar, h.tarih, h.yevmiye};
             },
             {Column{x[0], t, w[0], st, HAlign::Center}, Column{x[1], t, w[1], st, HAlign::Left, false, true},
              Column{x[2], t, w[2], st, HAlign::Center}, Column{x[3], t, w[3], st, HAlign::Center}});
    }

    void owners(double top, double pitch, double t, double malikL, double malikW, double causeL, double causeW,
                double dateL, double dateW, const QString &cause, double bracketX, bool smallBracket,
                double yevmiyeL = -1)
    {
        QList<Column> cols{Column{malikL, t, malikW, lay.owner, HAlign::Left, true},
                           Column{causeL, t, causeW, lay.owner, HAlign::Center},
                           Column{dateL, t, dateW, lay.owner, HAlign::Center}};
        if (yevmiyeL >= 0)
            cols.append(Column{yevmiyeL, t, 17.7, TextStyle(S("Arial"), 8), HAlign::Left});
        list(top, lay.listBottom, pitch, int(row.owners.size()),
             [&](int r) { return QStringList{row.owners[r].malik, cause, row.ednTrh, lay.yevmiye}; }, cols, true,
             [&](int r, double y) {
                 if (smallBracket)
                     bracketSmall(row.owners[r], bracketX, y);
                 else
                     bracketLarge(row.owners[r], bracketX, y);
             });
    }

    // ---- right half lists
    void declarations(double top, double bottom, double pitch, double l, double w, const TextStyle &st)
    {
        QStringList rows;
        for (const QString &d : row.declarations)
            if (!d.isEmpty())
                rows << d;
        list(top, bottom, pitch, int(rows.size()), [&](int r) { return QStringList{rows[r]}; },
             {Column{l, 0, w, st, HAlign::Left, true}});
    }

    void mortgages(double top, double pitch, double t, const double x[10], const double w[10], const TextStyle &st)
    {
        const HAlign a[10] = {HAlign::Center, HAlign::Center, HAlign::Left,   HAlign::Right,  HAlign::Center,
                              HAlign::Center, HAlign::Center, HAlign::Center, HAlign::Center, HAlign::Left};
        const bool wraps[10] = {false, true, true, false, false, false, false, false, false, true};
        QList<Column> cols;
        for (int i = 0; i < 10; ++i)
            if (w[i] > 0)
                cols.append(Column{x[i], t, w[i], st, a[i], wraps[i]});
        list(top, lay.listBottom, pitch, int(row.mortgages.size()),
             [&](int r) {
                 const MortgageRow &m = row.mortgages[r];
                 const QString all[10] = {m.harf, m.mahiyet, m.alacakli, m.borc, m.faiz,
                                          m.derece, m.muddet, m.kayitTarihi, m.kayitNo, m.dusunceler};
                 QStringList v;
                 for (int i = 0; i < 10; ++i)
                     if (w[i] > 0)
                         v << all[i];
                 return v;
             },
             cols);
    }
};

void largeLeftFrame(Page &page)
{
    page.addRect(QRectF(0, 18.0, 309.0, 422.5), kHeavy);
    // Parcel block: page-number column, identification column, areas, land use.
    vrules(page, {63.5, 118.5, 211.5}, 18.5, 124.6);
    hrule(page, 37.0, 118.5, 309.0);
    vrules(page, {131.3, 149.2, 163.2}, 37.0, 124.6);
    hrule(page, 48.0, 118.5, 211.5);
    hrule(page, 106.5, 211.5, 309.0);
    vrules(page, {225.3, 239.3}, 106.5, 124.6);
    // Heading bar and column headings.
    page.addRect(QRectF(0, 124.6, 309.3, 10.3), kRule);
    vrules(page, {63.5, 211.5}, 124.6, 134.9);
    page.addRect(QRectF(0, 134.4, 309.0, 18.0), kRule);
    const std::initializer_list<double> cols{63.5, 134.2, 148.6, 179.2, 199.6, 211.5, 221.6, 277.4, 297.9};
    vrules(page, cols, 134.4, 440.5);
    hrule(page, 141.3, 211.5, 297.9, 0.1);
    page.addRect(QRectF(0, 152.4, 309.0, 288.1), kRule);
    rowRules(page, 152.4, 288.1 / 30, 30, 0, 309.0);
}

void largeRightFrame(Page &page)
{
    page.addRect(QRectF(31.5, 18.0, 309.0, 422.5), kHeavy);
    page.addRect(QRectF(31.5, 18.0, 309.0, 108.5), kRule);
    for (double y = 38.0; y < 126.0; y += 9.8)
        hrule(page, y, 31.5, 340.5, 0.1);
    page.addRect(QRectF(31.5, 125.9, 309.0, 8.8), kRule);
    vrules(page, {243.2}, 125.9, 440.5);
    page.addRect(QRectF(31.5, 134.7, 309.0, 18.0), kRule);
    vrules(page, {46.6, 61.8, 141.6, 170.2, 180.2, 190.2, 200.2, 227.0}, 134.7, 440.5);
    hrule(page, 140.7, 141.6, 170.2, 0.1);
    page.addRect(QRectF(31.5, 152.4, 309.0, 288.1), kRule);
    rowRules(page, 152.4, 288.1 / 30, 30, 31.5, 340.5);
}

void smallLeftFrame(Page &page)
{
    page.addRect(QRectF(0, 8.6, 211.4, 191.0), kHeavy);
    vrules(page, {31.0, 88.2, 139.2}, 8.6, 55.6);
    hrule(page, 14.4, 88.2, 139.2, 0.1);
    hrule(page, 17.6, 139.2, 211.4, 0.1);
    vrules(page, {99.5, 111.6, 121.1}, 14.4, 55.6);
    hrule(page, 20.4, 88.2, 139.2, 0.1);
    page.addRect(QRectF(0, 55.6, 211.4, 6.2), kRule);
    vrules(page, {31.0, 147.0}, 55.6, 61.8);
    page.addRect(QRectF(0, 61.8, 211.4, 8.8), kRule);
    vrules(page, {31.0, 88.9, 97.8, 117.5, 131.9, 147.0, 155.8, 181.8, 198.2}, 61.8, 199.6);
    rowRules(page, 70.6, 7.8, 17, 0, 211.4);
}

void smallRightFrame(Page &page)
{
    page.addRect(QRectF(64.8, 8.6, 212.0, 191.0), kHeavy);
    page.addRect(QRectF(64.8, 8.6, 212.0, 46.6), kRule);
    for (double y = 16.6; y < 55.0; y += 6.0)
        hrule(page, y, 64.8, 276.8, 0.1);
    page.addRect(QRectF(64.8, 55.2, 212.0, 5.6), kRule);
    vrules(page, {227.6}, 55.2, 199.6);
    page.addRect(QRectF(64.8, 60.8, 212.0, 9.8), kRule);
    vrules(page, {69.8, 85.0, 145.3, 169.3, 179.6, 188.2, 197.9, 217.5}, 60.8, 199.6);
    rowRules(page, 70.6, 14.7, 9, 64.8, 276.8);
}

} // namespace

Page RegisterReport::page(int index) const
{
    const Layout &lay = *m_layout;
    Page page(lay.setup);
    // A run over the pages reads every page row once: the connection's page
    // cache (tens of megabytes, kept for the screens) would fill with rows
    // that are never read again and grow with the register's size. Handing
    // it back every few hundred pages keeps a long print's memory flat; the
    // database file itself is still in the system's file cache.
    if (++lay.pagesSinceRelease >= 256) {
        lay.pagesSinceRelease = 0;
        sqlite3_db_release_memory(m_db.handle());
    }
    const RegisterPageRow row = m_reader->read(index, m_half);
    PageBuilder b{lay, row, m_book, m_half, m_form, m_reader->semt(), page};
    const bool continuous = m_form == RegisterForm::Continuous;
    const bool large = m_book == RegisterBook::Large;
    const bool left = m_half == RegisterHalf::Left;

    if (continuous && large && left) {
        largeLeftFrame(page);
        for (const FixedText &f : kLargeLeftTexts)
            addFixed(page, f);
        for (const TurnedText &f : kLargeLeftTurned)
            addTurned(page, f);
        // Dotted leaders after the captions of the parcel block.
        for (const FixedText &f : kLargeLeftTexts) {
            const QString t = QString::fromUtf8(f.text);
            static const QStringList leftCol{S("Eski Sahife No   "), S("Yeni Sahife No "), S("Mabaat Sahife No "),
                                             S("Sahife No  "), S("SAHİFE No.")};
            static const QStringList midCol{S("Semti"), S("Mahallesi"), S("Köyü"), S("Mevkii"), S("Sokağı"),
                                            S("PAFTA No. "), S("ADA  No. "), S("PARSEL No.")};
            if (leftCol.contains(t))
                addLeader(page, f, 62.5);
            else if (midCol.contains(t))
                addLeader(page, f, 117.5);
        }
        b.fields(std::begin(kLargeContinuousFields), std::end(kLargeContinuousFields));
        b.annotations(153.5, 1.3, 61.1, 9.6, TextStyle(S("Arial"), 8), true);
        b.owners(153.5, 9.6, 4.0, 65.4, 70.4, 146.6, 31.0, 179.7, 18.5, lay.kadastro, 65.4 + 59.7, false);
        const double x[4] = {212.5, 221.8, 277.9, 298.2};
        const double w[4] = {9.0, 55.0, 18.0, 9.0};
        b.rights(153.5, 9.6, x, w, 0, TextStyle(S("Arial"), 8));
    } else if (continuous && large) {
        largeRightFrame(page);
        for (const FixedText &f : kLargeRightTexts)
            addFixed(page, f);
        for (const TurnedText &f : kLargeRightTurned)
            addTurned(page, f);
        b.declarations(38.6, 125.9, 9.8, 35.2, 148.4, TextStyle(S("Arial"), 8));
        const double x[10] = {33.3, 48.3, 63.2, 143.3, 172.3, 182.3, 192.3, 202.3, 230.3, 245.2};
        const double w[10] = {14.3, 12.0, 78.0, 26.0, 8.0, 8.0, 8.0, 25.0, 12.0, 93.9};
        b.mortgages(157.7, 19.5, 0, x, w, TextStyle(S("Arial"), 9));
    } else if (continuous && left) {
        smallLeftFrame(page);
        for (const FixedText &f : kSmallLeftTexts)
            addFixed(page, f);
        b.fields(std::begin(kSmallContinuousFields), std::end(kSmallContinuousFields));
        b.annotations(71.0, 1.6, 29.5, 7.7, TextStyle(S("Tahoma"), 7), true);
        b.owners(71.0, 7.8, 2.9, 32.3, 63.5, 99.2, 15.9, 115.2, 18.5, lay.kadastro, 76.3, true);
        const double x[4] = {148.7, 156.3, 182.0, 198.9};
        const double w[4] = {6.9, 25.1, 16.4, 8.5};
        b.rights(71.0, 7.6, x, w, 1.3, TextStyle(S("Swis721 LtCn BT"), 7));
    } else if (continuous) {
        smallRightFrame(page);
        for (const FixedText &f : kSmallRightTexts)
            addFixed(page, f);
        for (const TurnedText &f : kSmallRightTurned)
            addTurned(page, f, 7);
        b.declarations(17.0, 55.0, 6.0, 66.7, 210.1, TextStyle(S("Arial"), 8));
        // The form has a journal-number heading ("Yev. No.") but no field under it; the number goes there.
        const double x[10] = {65.1, 70.4, 85.2, 145.5, 169.3, 179.7, 188.9, 198.7, 218.0, 227.8};
        const double w[10] = {5.0, 14.3, 59.8, 23.0, 9.5, 8.5, 8.5, 19.2, 9.4, 47.9};
        b.mortgages(71.0, 14.7, 0.3, x, w, TextStyle(S("Tahoma"), 8));
    } else if (large && left) {
        b.fields(std::begin(kLargePrePrintedFields), std::end(kLargePrePrintedFields));
        b.annotations(141.3, 16.9, 62.4, 19.58, lay.serh, lay.annotationsGrow);
        b.owners(141.3, 9.79, 4.2, 82.3, 70.4, 167.7, 31.5, 201.1, 18.5, row.edinim, 142.0, false, 221.2);
        const double x[4] = {lay.hakSol, lay.hakSol + 9.3, lay.hakSol + 64.8, lay.hakSol + 83.3};
        const double w[4] = {9.0, 55.0, 18.0, 9.0};
        b.rights(141.3, 9.79, x, w, 0, TextStyle(S("Arial"), 8));
    } else if (large) {
        b.declarations(25.0, 145.0, 9.9, 18.5, 150.0, lay.beyan);
        const double x[10] = {12.0, 27.0, 41.0, 122.0, 151.0, 161.0, 171.0, 182.9, 211.0, 223.9};
        const double w[10] = {14.3, 12.0, 78.0, 26.0, 8.0, 8.0, 8.0, 25.0, 12.0, 93.9};
        b.mortgages(145.0, 19.52, 0, x, w, TextStyle(S("Arial"), 8));
    } else if (left) {
        b.fields(std::begin(kSmallPrePrintedFields), std::end(kSmallPrePrintedFields));
        b.annotations(71.0, 0.8, 29.5, 7.67, TextStyle(S("Tahoma"), 7), lay.annotationsGrow);
        b.owners(71.0, 7.5, 2.4, 32.0, 63.5, 98.9, 16.1, 114.9, 18.5, row.edinim, 76.0, true);
        const double x[4] = {149.3, 156.9, 182.6, 199.5};
        const double w[4] = {6.9, 25.1, 16.4, 8.5};
        b.rights(71.0, 5.29, x, w, 0, TextStyle(S("Swis721 LtCn BT"), 7));
    } else {
        b.declarations(27.0, 80.0, 6.0, 0.5, 210.1, lay.beyan);
        const double x[10] = {0.5, 5.8, 20.6, 81.0, 104.8, 115.1, 124.4, 134.1, 154.5, 163.2};
        const double w[10] = {5.0, 14.3, 59.8, 23.0, 9.5, 8.5, 8.5, 20.1, 8.5, 47.9};
        b.mortgages(80.0, 14.0, 0.5, x, w, TextStyle(S("Tahoma"), 8));
    }
    if (b.clipped) {
        QString name = row.ada.isEmpty() ? S("kütük sayfası %1").arg(row.sayfa)
                                         : S("%1 ada %2 parsel").arg(row.ada, row.parsel);
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        m_clipped.insert(index + 1, name);
    }
    return page;
}

} // namespace az::kutuk
