/*
 * Builds the office check lists as text and writes them to disk. The block gap list walks the
 * parcel numbers of each block in one ordered query. The control list runs seven queries through
 * section(), each a heading plus one line per row, divided by rules of dots. writeWindowsText
 * turns line ends into CR LF, encodes to Windows-1254 and writes through QSaveFile. The register
 * text check gathers "ID--ADA/PARSEL," lines for overlong owner and declaration texts. Numbers in
 * every line go through number(), so doubles and integers print consistently.
 */
#include "lists/CheckLists.h"

#include "base/Codec.h"
#include "base/Format.h"
#include "db/Db.h"

#include <QSaveFile>

namespace az::lists {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// NULL prints as nothing, doubles go through fmt::general, and integers and texts use toString.
QString number(db::Statement &st, int col)
{
    if (st.isNull(col))
        return {};
    const QVariant v = st.value(col);
    if (v.typeId() == QMetaType::Double)
        return fmt::general(v.toDouble());
    return v.toString();
}

// Columns 0 and 1 as "ADA/PARSEL"; a NULL parcel gives e.g. "12/".
QString blockParcel(db::Statement &st) { return number(st, 0) + QLatin1Char('/') + number(st, 1); }

// One section: the heading, then one line per row made by line().
template <typename Line>
void section(QString &out, db::Db &db, const char *heading, const char *sql, Line line)
{
    // The heading is a UTF-8 literal. A section whose query finds no rows is the heading line
    // alone.
    out += QString::fromUtf8(heading) + kCrLf;
    db::Statement st = db.prepare(QString::fromUtf8(sql));
    while (st.step())
        out += line(st) + kCrLf;
}

} // namespace

QString gapListText(db::Db &db)
{
    QString out = QStringLiteral("ADA daki Eksik Parseller Listesi") + kCrLf;
    // Every parcel number of every block, in order; the highest number of a block is
    // its last row.
    db::Statement st = db.prepare(QStringLiteral(
        "SELECT ADA, PARSEL FROM PARSEL WHERE ADA IS NOT NULL ORDER BY ADA, PARSEL"));
    // have records whether the statement stands on a row. The inner loop consumes every row of one
    // block before its gaps are written.
    bool have = st.step();
    while (have) {
        const qint64 block = st.getInt(0);
        QList<qint64> numbers;
        while (have && st.getInt(0) == block) {
            // A row with a NULL parcel number counts for the block but adds no number.
            if (!st.isNull(1))
                numbers << st.getInt(1);
            have = st.step();
        }
        // Each block opens with a line break, so the text ends right after the last block's
        // numbers.
        out += kCrLf + QStringLiteral("--------------") + kCrLf + QString::number(block) + kCrLf;
        // Rows are ordered by PARSEL, so the last number is the highest. A block with no numbers
        // gets 0 and lists nothing.
        const qint64 highest = numbers.isEmpty() ? 0 : numbers.last();
        int i = 0;
        // Both lists advance together. For numbers [2, 2, 5], i skips the duplicate 2, and the
        // output is "1, 3, 4, ".
        for (qint64 n = 1; n <= highest; ++n) {
            while (i < numbers.size() && numbers[i] < n)
                ++i;
            if (i >= numbers.size() || numbers[i] != n)
                out += QString::number(n) + QStringLiteral(", ");
        }
    }
    return out;
}

QString controlListText(db::Db &db)
{
    // A rule of 71 dots separates the sections.
    const QString dots = QString(71, QLatin1Char('.'));
    QString out;
    auto plain = [](db::Statement &st) { return blockParcel(st); };

    section(out, db, "Çift Girilmiş Parseller:",
            "SELECT P.ADA, P.PARSEL FROM PARSEL AS P WHERE EXISTS (SELECT 1 FROM PARSEL AS T "
            "WHERE T.ADA = P.ADA AND T.PARSEL = P.PARSEL AND T.ID <> P.ID) ORDER BY P.ADA, P.PARSEL, P.ID",
            plain);
    out += dots + kCrLf;
    section(out, db, "Tutanağı Eksik Parseller:",
            "SELECT P.ADA, P.PARSEL FROM PARSEL AS P WHERE NOT EXISTS (SELECT 1 FROM PARSEL_TUTANAK AS T "
            "WHERE T.PARSEL_ID = P.ID) ORDER BY P.ADA, P.PARSEL, P.ID",
            plain);
    out += dots + kCrLf;
    section(out, db, "Maliği Eksik Parseller:",
            "SELECT P.ADA, P.PARSEL FROM PARSEL AS P WHERE NOT EXISTS (SELECT 1 FROM MALIK AS M "
            "WHERE M.PARSEL_ID = P.ID) ORDER BY P.ADA, P.PARSEL, P.ID",
            plain);
    out += dots + kCrLf;
    // An owner line without its person is listed too, with empty names.
    section(out, db, "Hissesi Boş Olan Parsel Malikleri:",
            "SELECT P.ADA, P.PARSEL, ifnull(K.AD, '') || ' ' || ifnull(K.SOYAD, '') || ' ' || ifnull(K.BABAAD, '') "
            "FROM MALIK AS M INNER JOIN PARSEL AS P ON P.ID = M.PARSEL_ID LEFT JOIN KISI AS K ON K.KISI_ID = M.KISI_ID "
            "WHERE M.PAY IS NULL OR M.PAY = 0 OR M.VIST_PAY IS NULL OR M.VIST_PAY = 0 ORDER BY P.ADA, P.PARSEL, M.ID",
            [](db::Statement &st) { return blockParcel(st) + QStringLiteral("--->") + st.getText(2); });
    out += dots + kCrLf;
    section(out, db, "Harca Esas Değeri Hesaplanmamış Parseller:",
            "SELECT ADA, PARSEL, HARCA_ESAS_DEGER FROM PARSEL WHERE HARCA_ESAS_DEGER IS NULL OR HARCA_ESAS_DEGER = 0 "
            "ORDER BY ADA, PARSEL, ID",
            [](db::Statement &st) { return blockParcel(st) + QStringLiteral("--->") + number(st, 2); });
    out += dots + kCrLf;
    // Compared at 2 decimals, so a sum like 0.1 + 0.2 does not differ from 0.3.
    section(out, db, "Belgesiz Miktarı Yüzölçümden Farklı Olan Parseller:",
            "SELECT ADA, PARSEL, YUZOLCUM, BELGESIZ_TOPLAM FROM PARSEL WHERE TESPIT = 4 AND BELGESIZ_TOPLAM > 0 "
            "AND jet_round(YUZOLCUM, 2) <> jet_round(BELGESIZ_SULU + BELGESIZ_KURU, 2) ORDER BY ADA, PARSEL, ID",
            [](db::Statement &st) {
                return blockParcel(st) + QStringLiteral("---> PARSEL ALANI:") + number(st, 2) +
                       QStringLiteral("// TOPLAM BELGESİZ ALANI:") + number(st, 3);
            });
    out += dots + kCrLf;
    section(out, db, "Niteliği veya Mevkiisi Boş Olan Parseller:",
            "SELECT ADA, PARSEL FROM PARSEL WHERE NITELIK IS NULL OR NITELIK = 0 OR SOKAK_MEVKI IS NULL "
            "OR SOKAK_MEVKI = 0 ORDER BY ADA, PARSEL, ID",
            plain);
    return out;
}

// "a\nb\r\nc" becomes "a\r\nb\r\nc"; an existing "\r\n" is left alone. The reserve allows about
// one added "\r" per 20 characters.
bool writeWindowsText(const QString &path, const QString &text, QString *error)
{
    QString t;
    t.reserve(text.size() + text.size() / 20);
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            t += QLatin1Char('\r');
        t += text[i];
    }
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit(). A failed open, write or commit leaves any
    // old file in place and fills error when it is given.
    if (!f.open(QIODevice::WriteOnly) || f.write(codec::encode(t, codec::CodePage::Windows1254)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("%1 dosyası yazılamadı: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

RegisterTextCheck checkRegisterTexts(db::Db &db)
{
    RegisterTextCheck r;
    // Each row gives "ID--ADA/PARSEL,", with the page ID as text and the numbers through number().
    auto lines = [&](const char *sql, QStringList &out) {
        db::Statement st = db.prepare(QString::fromUtf8(sql));
        while (st.step())
            out << st.getText(0) + QStringLiteral("--") + number(st, 1) + QLatin1Char('/') + number(st, 2) +
                       QLatin1Char(',');
    };
    // Both tables must exist, otherwise the list stays empty. Owner rows join pages by
    // MALIK_B.KUTUK_ID = KUTUK_B.PARSEL_ID.
    if (db.hasTable(QStringLiteral("MALIK_B")) && db.hasTable(QStringLiteral("KUTUK_B")))
        lines("SELECT KUTUK_B.ID, KUTUK_B.ADA, KUTUK_B.PARSEL FROM MALIK_B "
              "INNER JOIN KUTUK_B ON MALIK_B.KUTUK_ID = KUTUK_B.PARSEL_ID "
              "WHERE length(trim(MALIK_B.MALIK)) >= 40 ORDER BY KUTUK_B.ID, MALIK_B.ID",
              r.longOwners);
    if (db.hasTable(QStringLiteral("KUTUK_HAKLAR")) && db.hasTable(QStringLiteral("KUTUK_B")))
        lines("SELECT KUTUK_B.ID, KUTUK_B.ADA, KUTUK_B.PARSEL FROM KUTUK_HAKLAR "
              "INNER JOIN KUTUK_B ON KUTUK_HAKLAR.PARSEL_ID = KUTUK_B.PARSEL_ID "
              "WHERE length(trim(KUTUK_HAKLAR.BEYANLAR)) > 102 ORDER BY KUTUK_B.ID, KUTUK_HAKLAR.ID",
              r.longDeclarations);
    return r;
}

} // namespace az::lists
