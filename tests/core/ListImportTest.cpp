// The parcel, building and person list readers, the reconciliation with the
// project's parcels, and the four spreadsheet/HTML export lists.
#include "imports/BuildingImport.h"
#include "imports/ExportLists.h"
#include "imports/ListFiles.h"
#include "imports/ParcelReconcile.h"
#include "imports/PersonImport.h"
#include "imports/SheetFiles.h"

#include "base/Codec.h"
#include "commands/Command.h"
#include "core/FeesFixture.h"
#include "foreign/XlsStage.h"
#include "lists/TableExport.h"
#include "lists/XlsxExport.h"
#include "TestPaths.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace az;
using imports::ListError;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A CKS report as the survey program prints it: box characters and text in IBM857.
// Rows are given as their cells; a row "#" starts a new page (a new frame and header).
QByteArray cks(const QString &header, const QList<QStringList> &rows)
{
    auto enc = [](const QString &s) { return codec::encode(s, codec::CodePage::IBM857); };
    QByteArray out = "  TAPU VE KADASTRO - PARSEL L\x99STES\x98\r\n";  // page title (not a table line)
    auto frame = [&] {
        out += enc(S("┌──────┬──────┬──────────┬──────────┐")) + "\r\n";
        out += enc(S("│") + header + S("│")) + "\r\n";
        out += enc(S("├──────┼──────┼──────────┼──────────┤")) + "\r\n";
    };
    frame();
    for (const QStringList &r : rows) {
        if (r == QStringList{S("#")}) {
            out += enc(S("└──────┴──────┴──────────┴──────────┘")) + "\r\n\x0c\r\n";
            frame();
            continue;
        }
        out += enc(S("│") + r.join(S("│")) + S("│")) + "\r\n";
    }
    out += enc(S("└──────┴──────┴──────────┴──────────┘")) + "\r\n";
    return out;
}

QString parcelsText(const QList<imports::ParcelLine> &ps)
{
    QStringList out;
    for (const auto &p : ps)
        out << QStringLiteral("%1/%2 %3 [%4]").arg(p.ada).arg(p.parsel).arg(p.area, 0, 'f', 2).arg(p.pafta);
    return out.join(S("; "));
}

} // namespace

// ---- CKS and IMR readers -------------------------------------------------------------------

TEST(CksReader, BlocksCarryOverAndPageBreaksRepeatTheHeader)
{
    // Each row is one report line, and its cells keep their padding. The second row's empty block
    // cell must take 101 from the row above. "20000,00" uses a decimal comma and should read as
    // 20000.00. The "#" row starts a second page whose repeated header must not become a parcel.
    // The last row has only two cells and so takes 0.50 and the empty map sheet from 102/7.
    const QByteArray bytes = cks(S(" Ada │Parsel│ Alan     │ Pafta    "),
                                 {{S(" 101 "), S("  1 "), S(" 1234.50 "), S(" G21-Ç-3 ")},
                                  {S("     "), S("  2 "), S(" 20000,00"), S(" Ş.İ 4 ")},   // empty block: 101
                                  {S("#")},
                                  {S(" 102 "), S("  7 "), S("   0,5   "), S("")},
                                  {S("     "), S("  8 ")}});  // short line: area and map sheet of the line before
    const imports::CksTable t = imports::parseCks(bytes);
    // The header names a single "Alan" column with no deed-area heading, so asking for the deed
    // area still falls back to that only area column.
    EXPECT_FALSE(t.headerHasDeedArea);
    EXPECT_EQ(parcelsText(imports::cksParcels(t, imports::AreaColumn::Deed)),
              S("101/1 1234.50 [G21-Ç-3]; 101/2 20000.00 [Ş.İ 4]; 102/7 0.50 []; 102/8 0.50 []"));
}

TEST(CksReader, DeedAreaColumnIsChosenOnlyWhenTheHeaderHasIt)
{
    // Both a graphic and a deed area column are present, so the chosen AreaColumn decides between
    // 100,25 and 99,75.
    const QByteArray bytes = cks(S(" Ada │Parsel│ Grafik   │ Tapu Alanı│ Pafta "),
                                 {{S("5"), S("3"), S("100,25"), S("99,75"), S("P-12")}});
    const imports::CksTable t = imports::parseCks(bytes);
    ASSERT_TRUE(t.headerHasDeedArea);
    EXPECT_EQ(parcelsText(imports::cksParcels(t, imports::AreaColumn::Deed)), S("5/3 99.75 [P-12]"));
    EXPECT_EQ(parcelsText(imports::cksParcels(t, imports::AreaColumn::Graphic)), S("5/3 100.25 [P-12]"));
}

TEST(CksReader, BuildingCellsSplitAtTheDash)
{
    // A building cell such as "4-2" splits into parcel 4 and building 2. The empty block cell of
    // the second row carries 101 over as it does for parcels.
    const imports::CksTable t = imports::parseCks(
        cks(S(" Ada │ Bina │ Alan │ Pafta"), {{S("101"), S("4-2"), S("85,5"), S("G1")}, {S(""), S("5-1"), S("40"), S("G1")}}));
    const QList<imports::BuildingLine> b = imports::cksBuildings(t);
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[1].ada, 101);
    EXPECT_EQ(b[1].parsel, 5);
    EXPECT_EQ(b[1].building, S("1"));
    EXPECT_DOUBLE_EQ(b[0].area, 85.5);
    // Under a header without a building heading, a cell with no dash cannot be split, so reading
    // buildings throws instead of guessing.
    EXPECT_THROW(imports::cksBuildings(imports::parseCks(cks(S("A│B│C│D"), {{S("101"), S("4"), S("85"), S("G")}}))),
                 ListError);
}

TEST(CksReader, MalformedListsAreRefusedWithTheirLine)
{
    // 4000 bytes spread over the whole byte range so that the input cannot pass as text.
    QByteArray garbage;
    for (int i = 0; i < 4000; ++i)
        garbage += char((i * 7919) % 256);
    // Only a top border, a header and a bottom border: no separator line and no body rows.
    const QByteArray noBody = codec::encode(S("┌──┐\r\n│Ada│Parsel│Alan│\r\n└──┘\r\n"), codec::CodePage::IBM857);
    // Each case gives a name for the failure text, the input bytes and a fragment the ListError
    // message must contain.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"binary garbage", garbage, "metin dosyası değil"},
        {"plain text without markers", QByteArray("101 1 1234.5 G21\r\n101 2 300 G21\r\n"), "CKS listesi değil"},
        {"frame without body", noBody, "CKS listesi değil"},
        {"block not a number", cks(S("Ada│Parsel│Alan│Pafta"), {{S("1O1"), S("1"), S("10"), S("")}}), "5. satır okunamadı"},
        {"area missing", cks(S("Ada│Parsel│Alan│Pafta"), {{S("101"), S("1"), S(""), S("")}}), "alan yok"},
        {"negative area", cks(S("Ada│Parsel│Alan│Pafta"), {{S("101"), S("1"), S("-5"), S("")}}), "alan yok"},
    };
    for (const Case &c : cases) {
        try {
            imports::cksParcels(imports::parseCks(c.bytes), imports::AreaColumn::Graphic);
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const ListError &e) {
            EXPECT_TRUE(e.message().contains(S(c.says))) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(ImrReader, WordsAreSplitByBlanksAndTheMapSheetIsTheLast15Characters)
{
    // The first line's text after the area is "   xx  YENİ PAFTA G21-Ç-3". Its last 15 characters
    // are "İ PAFTA G21-Ç-3", so the stray "xx" is dropped. The blank line is skipped, leading
    // blanks and bare "\n" endings are accepted, and "102 9 77" has no map sheet at all.
    const QByteArray bytes = codec::encode(S("101   1    1234,5   xx  YENİ PAFTA G21-Ç-3\r\n"
                                             "\r\n"
                                             "  101 2 300.25 G22\n"
                                             "102 9 77\n"),
                                           codec::CodePage::Windows1254);
    EXPECT_EQ(parcelsText(imports::parseImr(bytes, codec::CodePage::Windows1254)),
              S("101/1 1234.50 [İ PAFTA G21-Ç-3]; 101/2 300.25 [G22]; 102/9 77.00 []"));
    // The bad lines are: too few words, a parcel that is not a number, an area with the letter O,
    // and control bytes.
    for (const char *bad : {"101 1\n", "101 x 20 G\n", "101 1 2O G\n", "\x01\x00\x02\n"}) {
        // strlen stops at the embedded zero of "\x01\x00\x02\n" and returns 1. Adding 3 when
        // bad[1] is zero makes the array hold all 4 bytes.
        EXPECT_THROW(imports::parseImr(QByteArray(bad, int(std::strlen(bad) + (bad[1] == 0 ? 3 : 0))),
                                       codec::CodePage::Windows1254),
                     ListError)
            << bad;
    }
}

// ---- reconciliation ------------------------------------------------------------------------

namespace {

// Five list lines. Blocks 101/1–3 exist in the project and 102/9–10 do not. The last field counts
// up line by line.
struct ReconcileTest : aztest::FeesFixture {
    QList<imports::ParcelLine> list()
    {
        return {{101, 1, 1200, S("G21-Ç"), 1}, {101, 2, 500, S(""), 2}, {101, 3, 350, S("X"), 3},
                {102, 9, 20000, S("N"), 4}, {102, 10, 1234.5, S(""), 5}};
    }
    // Ids of the four project parcels made in SetUp. p4 (103/1) is never in the list.
    qint64 p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    void SetUp() override
    {
        FeesFixture::SetUp();
        // p1's undocumented amounts follow the rule used later: total 1150 = dry 900 + 2.5 ×
        // irrigated 100. p3 is locked. p4 has a zero total.
        p1 = parcel(101, 1, {{S("YUZOLCUM"), 1000.0}, {S("PAFTA"), S("ESKI")}, {S("TESPIT"), 4},
                             {S("BELGESIZ_SULU"), 100.0}, {S("BELGESIZ_KURU"), 900.0}, {S("BELGESIZ_TOPLAM"), 1150.0}});
        p2 = parcel(101, 2, {{S("YUZOLCUM"), 500.0}, {S("PAFTA"), S("G9")}});
        p3 = parcel(101, 3, {{S("YUZOLCUM"), 300.0}, {S("KILITLI"), 1}});
        p4 = parcel(103, 1, {{S("YUZOLCUM"), 70.0}, {S("TESPIT"), 4}, {S("BELGESIZ_TOPLAM"), 0.0}});
        reread();
    }
    // The eight columns are joined with "|". A NULL map sheet reads as empty. Missing undocumented
    // amounts read as -1, so an untouched NULL stays distinguishable from a written 0. An absent
    // id gives "yok".
    QString row(qint64 id)
    {
        db::Statement st = db().prepare(S("SELECT YUZOLCUM, Ha, m, dm, COALESCE(PAFTA,''), KURU, "
                                          "COALESCE(BELGESIZ_KURU, -1), COALESCE(BELGESIZ_TOPLAM, -1) FROM PARSEL WHERE ID = ?"));
        st.bind(1, id);
        if (!st.step())
            return S("yok");
        QStringList out;
        for (int c = 0; c < 8; ++c)
            out << st.getText(c);
        return out.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(ReconcileTest, ReadingEmptiesTheWorkingTableAndSplitsTheArea)
{
    // Loading a one-line list first and then the real list must leave 5 rows, not 6, which shows
    // that each load empties the working table.
    imports::loadParcelList(dm, {{7, 7, 1, S(""), 1}});
    imports::loadParcelList(dm, list());
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM PARSEL_GEO")), 5);
    // Only 101/1, 101/2 and 101/3 have a project parcel with the same block and number.
    EXPECT_EQ(imports::matchedCount(db()), 3);
    auto texts = [&](int parsel) {
        db::Statement st = db().prepare(S("SELECT ha || '|' || m || '|' || dm FROM PARSEL_GEO WHERE PARSEL = ?"));
        st.bind(1, parsel);
        return st.step() ? st.getText(0) : S("?");
    };
    // The area is split into ha, m and dm texts. 1234.5 m² gives "-", "1234" and "50". 20000 m² is
    // exactly 2 ha, giving "-2-", "0000" and "00".
    EXPECT_EQ(texts(10), S("-|1234|50"));
    EXPECT_EQ(texts(9), S("-2-|0000|00"));
}

TEST_F(ReconcileTest, UpdateTakesTheReadAreasListsTheChangesAndAddsNothing)
{
    imports::loadParcelList(dm, list());
    // UpdateMatched writes the list's values into the matched parcels.
    const imports::ReconcileResult r = imports::reconcile(dm, imports::MatchAction::UpdateMatched, codec::CodePage::Utf8);
    ASSERT_TRUE(r.done);
    // Area and texts follow the list; the undocumented amounts follow the area
    // (dry = area − irrigated, total = dry + 2.5 × irrigated); not marked dry land.
    EXPECT_EQ(row(p1), S("1200.0|-|1200|00|G21-Ç|0|1100.0|1350.0"));
    EXPECT_EQ(row(p2), S("500.0|-|0500|00|G9|0|-1|-1"));  // an empty map sheet keeps the project's
    EXPECT_EQ(row(p3), S("300.0|||||0|-1|-1"));           // locked: untouched
    // Under UpdateMatched the unmatched 102 lines are not added as parcels.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM PARSEL WHERE ADA = 102")), 0);
    // The changed areas, beside the project (not in the program folder); the locked one is not among them.
    EXPECT_EQ(r.changedAreasFile, QFileInfo(path).absoluteDir().filePath(S("yuzolcum_degisenler.slk")));
    QFile f(r.changedAreasFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString sylk = QString::fromUtf8(f.readAll());
    // Row 2 of the SYLK file holds block 101 in column 1, the old area 1000 in column 3 and the
    // new area 1200 in column 4. With no row 3, p1 is the only change: p2 keeps 500 and p3 is
    // locked.
    EXPECT_TRUE(sylk.contains(S("C;Y2;X1;K101"))) << sylk.toStdString();
    EXPECT_TRUE(sylk.contains(S("C;Y2;X3;K1000"))) << sylk.toStdString();
    EXPECT_TRUE(sylk.contains(S("C;Y2;X4;K1200"))) << sylk.toStdString();
    EXPECT_FALSE(sylk.contains(S("C;Y3;"))) << sylk.toStdString();
    EXPECT_EQ(r.changedAreaCount, 1);
    // The first warning is the changed-areas notice. The second names the locked 101/3 that was
    // left out.
    const QStringList w = warnings();
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0], imports::kChangedAreasWarning);
    EXPECT_TRUE(w[1].contains(S("101/3"))) << w[1].toStdString();
    EXPECT_FALSE(infos().contains(imports::kReconcileSaved));  // not everything went in

    // One step: undo takes every change back.
    ASSERT_TRUE(commands::undo(dm));
    // A single undo restores p1's area, texts and undocumented amounts together.
    EXPECT_EQ(row(p1), S("1000.0||||ESKI|0|900.0|1150.0"));
}

TEST_F(ReconcileTest, KeepMatchedAddsTheNewParcelsAndMarksEveryReadParcelDry)
{
    // With every parcel unlocked, 101/3 is handled like the others.
    db().execute(S("UPDATE PARSEL SET KILITLI = 0"));
    // A sixth line repeats 102/9 with area 5. Only its first occurrence, with 20000, may become a
    // parcel.
    imports::loadParcelList(dm, list() + QList<imports::ParcelLine>{{102, 9, 5, S("dup"), 6}});
    const imports::ReconcileResult r = imports::reconcile(dm, imports::MatchAction::KeepMatched, codec::CodePage::Utf8);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.added, 2);  // 102/9 once (its first line), 102/10
    EXPECT_EQ(row(p1), S("1000.0||||ESKI|1|900.0|1150.0"));  // keeps its area, marked dry land
    EXPECT_EQ(row(p3), S("300.0|||||1|-1|-1"));
    const qint64 added = q(S("SELECT ID FROM PARSEL WHERE ADA = 102 AND PARSEL = 9")).toLongLong();
    // The added parcel takes area, split texts and map sheet from the first 102/9 line and is
    // marked dry land like the matched ones.
    EXPECT_EQ(row(added), S("20000.0|-2-|0000|00|N|1|-1|-1"));
    // Undocumented parcels without a total get their area as dry part and total (project-wide).
    EXPECT_EQ(row(p4), S("70.0|||||0|70.0|70.0"));
    // KeepMatched changes no areas, so no changed-areas file is written.
    EXPECT_TRUE(r.changedAreasFile.isEmpty());
    EXPECT_TRUE(infos().contains(imports::kReconcileSaved));
    EXPECT_TRUE(warnings().isEmpty());
}

// After cancelling and clearing, the working table is empty and the four project parcels are as
// SetUp left them.
TEST_F(ReconcileTest, CancelChangesNothing)
{
    imports::loadParcelList(dm, list());
    imports::cancelReconcile(dm);
    imports::clearParcelList(db());
    EXPECT_EQ(infos(), QStringList{imports::kReconcileCancelled});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM PARSEL_GEO")), 0);
    EXPECT_EQ(row(p1), S("1000.0||||ESKI|0|900.0|1150.0"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM PARSEL")), 4);
}

// ---- buildings -----------------------------------------------------------------------------

namespace {

struct BuildingTest : aztest::FeesFixture {};

} // namespace

TEST_F(BuildingTest, ValuesFollowTheAgeBandAndOnlyKnownUnlockedParcelsTakeThem)
{
    // Distinct per cents per band, so that a wrong band shows.
    db().execute(S("UPDATE ASINMA_PAYI SET A_PAYI_0_3 = 1, A_PAYI_4_5 = 2, A_PAYI_6_10 = 3, A_PAYI_75 = 9 WHERE ID = 1"));
    // A unit cost of 1000 per m², so each value is m² × 1000 less the band's per cent.
    db().execute(S("UPDATE BIRIM_FIYAT SET DEGER = 1000, TIP = 1 WHERE ID = 1"));
    const qint64 a = parcel(101, 4);
    const qint64 b = parcel(101, 5);
    const qint64 locked = parcel(101, 6, {{S("KILITLI"), 1}});
    // b already has a 10 m² building worth 500, which the parcel's building total must keep.
    db().execute(S("INSERT INTO BINA (PARSEL_ID, BINA_M2, DEGER) VALUES (?, 10, 500)"), {b});  // an earlier building
    reread();
    // Five lines: two buildings on 101/4, one each on 101/5 and the locked 101/6, and 999/1, which
    // no project parcel matches.
    QList<imports::BuildingRow> rows = imports::buildingRows(
        db(), {{101, 4, S("1"), 100, S("G"), 1}, {101, 4, S("2"), 50, S("G"), 2}, {101, 5, S("1"), 10, S("G"), 3},
               {101, 6, S("1"), 20, S("G"), 4}, {999, 1, S("1"), 30, S("G"), 5}});
    ASSERT_EQ(rows.size(), 5);
    // The row for the unknown parcel 999/1 shows "YOK" in its seventh text column.
    EXPECT_EQ(imports::buildingRowTexts(rows[4])[6], S("YOK"));
    // Age 3 falls in band 0–3, age 4 in band 4–5, and age 76 in the 75 band.
    const int ages[] = {3, 4, 76, 3, 3};
    for (int i = 0; i < 5; ++i) {
        rows[i].age = ages[i];
        rows[i].unitCostId = 1;
    }
    // Transfer before the values are computed is refused and writes nothing.
    EXPECT_EQ(imports::transferBuildings(dm, rows), -1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BINA")), 1);

    // An empty message list means every row got a value. For example, 100 m² × 1000 = 100000 less
    // 1 % gives 99000, 50 m² gives 50000 less 2 % = 49000, and 10 m² gives 10000 less 9 % = 9100.
    EXPECT_TRUE(imports::computeBuildingValues(db(), rows).isEmpty());
    EXPECT_EQ(*rows[0].depreciation, 1);
    EXPECT_EQ(*rows[1].depreciation, 2);
    EXPECT_EQ(*rows[2].depreciation, 9);
    EXPECT_DOUBLE_EQ(*rows[0].value, 99000);
    EXPECT_DOUBLE_EQ(*rows[1].value, 49000);

    prompter.clear();
    // Three rows go in: two on a and one on b. The locked and the unknown parcels are left out, so
    // BINA goes from 1 row to 4.
    EXPECT_EQ(imports::transferBuildings(dm, rows), 3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BINA")), 4);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BINA WHERE PARSEL_ID = ?"), {locked}), 0);
    // BINA_DEGERI holds the sum of the parcel's building values, including b's earlier 500.
    EXPECT_DOUBLE_EQ(col(a, "BINA_DEGERI").toDouble(), 99000 + 49000);
    EXPECT_DOUBLE_EQ(col(b, "BINA_DEGERI").toDouble(), 500 + 9100);
    EXPECT_TRUE(col(locked, "BINA_DEGERI").isNull());
    // Not everything went in: no "transfer complete", one message naming the locked parcel.
    EXPECT_FALSE(infos().contains(imports::kBuildingsDone));
    ASSERT_EQ(warnings().size(), 1);
    // The locked building is named as block/parcel-building.
    EXPECT_TRUE(warnings()[0].contains(S("101/6-1")));
}

// ---- persons from a sheet ------------------------------------------------------------------

namespace {

struct PersonTest : aztest::FeesFixture {
    int persons() { return count(S("SELECT COUNT(*) FROM KISI")); }
};

// Thirteen semicolon-separated headings, one for each sheet column A to M.
const char *const kHeading = "TC;AD;SOYAD;BABA;CINS;UYRUK;NUF;CILT;SAYFA;DOGUM;TEL;ADRES;OLUM\n";

} // namespace

TEST_F(PersonTest, ColumnsAToMFillThePersonAndRecordedIdentityNumbersAreSkipped)
{
    // The sheet columns map in order onto these thirteen KISI fields.
    EXPECT_EQ(imports::personSheetColumns(dm),
              (QStringList{S("TC_KIMLIK_NO"), S("AD"), S("SOYAD"), S("BABAAD"), S("CINSIYET"), S("UYRUK"), S("NUF_KAY_YER"),
                           S("CILT"), S("SAYFA"), S("DOGUM_TRH"), S("TEL"), S("ADRES"), S("OLM_TRH")}));
    // A person already recorded with this identity number, so the sheet row that repeats it must
    // be skipped.
    db().execute(S("INSERT INTO KISI (TC_KIMLIK_NO, AD, SOYAD) VALUES ('11111111111', 'Eski', 'Kişi')"));
    const int before = persons();
    // The rows are a full row, an all-empty row, a row repeating 11111111111, and a quoted row
    // whose second cell contains a semicolon.
    const imports::Sheet sheet = imports::parseCsv(
        QByteArray(kHeading)
        + "22222222222;Çağrı;Öztürk;İsmail;ERKEK;TC;Merkez;3;45;01/02/1960;555;Köy Yolu 1;03/04/2020\n"
          ";;;;;;;;;;;;\n"
          "11111111111;Aynı;Numara\n"
          "\"33333333333\";\"Ayşe; Nur\";Kaya\n");
    const imports::PersonImportResult r = imports::importPersons(dm, sheet);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(persons(), before + 2);
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_TRUE(r.skipped[0].startsWith(S("satır 4:"))) << r.skipped[0].toStdString();
    db::Statement st = db().prepare(S("SELECT AD, SOYAD, BABAAD, CINSIYET, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, TEL, "
                                      "ADRES, OLM_TRH FROM KISI WHERE TC_KIMLIK_NO = '22222222222'"));
    ASSERT_TRUE(st.step());
    QStringList got;
    for (int c = 0; c < 12; ++c)
        got << st.getText(c);
    // The death date 03/04/2020 is stored as 2020-04-03, while the birth date stays as typed.
    EXPECT_EQ(got.join(QLatin1Char('|')), S("Çağrı|Öztürk|İsmail|ERKEK|TC|Merkez|3|45|01/02/1960|555|Köy Yolu 1|2020-04-03"));
    EXPECT_EQ(q(S("SELECT AD FROM KISI WHERE TC_KIMLIK_NO = '33333333333'")).toString(), S("Ayşe; Nur"));
}

TEST_F(PersonTest, EmptyHeadingOnlyAndOversizedSheetsAddNobody)
{
    const int before = persons();
    // An empty sheet is refused with a warning that says so.
    EXPECT_FALSE(imports::importPersons(dm, imports::parseCsv("")).done);
    EXPECT_TRUE(warnings().last().contains(S("boş")));
    // A heading with no rows still counts as done, with nobody added.
    const imports::PersonImportResult headingOnly = imports::importPersons(dm, imports::parseCsv(kHeading));
    EXPECT_TRUE(headingOnly.done);
    EXPECT_EQ(headingOnly.added, 0);
    // A value longer than its column stops the whole import: the good first row is not kept either.
    const imports::PersonImportResult tooLong =
        imports::importPersons(dm, imports::parseCsv(QByteArray(kHeading) + "44444444444;İyi;Satır\n123456789012;Uzun;No\n"));
    EXPECT_FALSE(tooLong.done);
    EXPECT_TRUE(warnings().last().startsWith(S("3. satır"))) << warnings().last().toStdString();
    EXPECT_EQ(persons(), before);
}

TEST(SheetFiles, XlsxWrittenByTheExportReadsBackWithNumbersAndDatesAsTyped)
{
    QTemporaryDir dir;
    lists::Table t;
    t.title = S("Kişiler");
    t.headers = {S("TC"), S("AD"), S("DOGUM"), S("ALAN")};
    // The flags are given per column: numeric marks TC and ALAN, dates marks DOGUM, and patterns
    // holds the number formats. rows holds the shown texts and values the typed values.
    t.numeric = {true, false, false, true};
    t.dates = {false, false, true, false};
    t.patterns = {S("0"), QString(), QString(), S("#,0.00")};
    t.rows = {{S("12345678901"), S("Şükrü <b>&"), S("05/06/1970"), S("1.234,50")}};
    t.values = {{qint64(12345678901), S("Şükrü <b>&"), S("1970-06-05"), 1234.5}};
    const QString path = dir.filePath(S("k.xlsx"));
    ASSERT_TRUE(lists::writeXlsx(path, t));
    const imports::Sheet s = imports::readXlsxSheet(path);
    ASSERT_GE(s.rows.size(), 2);
    // Row 0 is the heading. The identity number comes back as all its digits, the markup text
    // unchanged, the date as dd/MM/yyyy, and the number as plain 1234.5, without the pattern's
    // grouping.
    EXPECT_EQ(s.rows[1], (QStringList{S("12345678901"), S("Şükrü <b>&"), S("05/06/1970"), S("1234.5")}));

    // Not a workbook: a text renamed .xlsx, a truncated zip.
    QFile f(dir.filePath(S("x.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // HTML text in a file named .xlsx must be refused as a workbook.
    f.write("<html><table><tr><td>1</td></tr></table></html>");
    f.close();
    EXPECT_THROW(imports::readXlsxSheet(f.fileName()), ListError);
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    QFile cut(dir.filePath(S("cut.xlsx")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first half of a valid workbook written above.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    EXPECT_THROW(imports::readXlsxSheet(cut.fileName()), ListError);
}

TEST(SheetFiles, XlsStageReadsTheCommittedWorkbookAndRefusesAnHtmlPage)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(S("s.sqlite"));
    // The committed .xls fixture is staged into a SQLite file at out, which readStagedSheet then
    // reads. That gives a heading row plus three rows.
    foreign::stageXls(QStringLiteral(ARAZINOTA_SOURCE_DIR "/tests/fixtures/kisi.xls"), out, NullProgress::instance());
    const imports::Sheet s = imports::readStagedSheet(out);
    ASSERT_EQ(s.rows.size(), 4);
    EXPECT_EQ(s.rows[0][0], S("TC_KIMLIK_NO"));
    // Identity numbers typed as numbers keep all their digits; dates come out dd/MM/yyyy.
    EXPECT_EQ(s.rows[1][0], S("12345678901"));
    EXPECT_EQ(s.rows[1][1], S("Çiğdem"));
    // Columns 9 and 12 (J and M) are the date columns in the person sheet order.
    EXPECT_EQ(s.rows[1][9], S("07/08/1955"));
    EXPECT_EQ(s.rows[1][12], S("01/02/2003"));

    const QString html = dir.filePath(S("kisi.xls"));
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body><table><tr><td>TC</td></tr></table></body></html>");
    f.close();
    try {
        // An HTML page named .xls must be refused with a StageError that mentions HTML, and no
        // staged file may be left behind.
        foreign::stageXls(html, dir.filePath(S("h.sqlite")), NullProgress::instance());
        ADD_FAILURE() << "an HTML page was read as a workbook";
    } catch (const foreign::StageError &e) {
        EXPECT_TRUE(e.message().contains(S("HTML"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(S("h.sqlite"))));
}

// ---- the four export lists -----------------------------------------------------------------

namespace {

struct ExportListTest : aztest::FeesFixture {
    // Each table row is joined with "|" for a compact comparison.
    QStringList rows(imports::ExportList list)
    {
        const lists::Table t = imports::exportListTable(db(), list);
        QStringList out;
        for (const QStringList &r : t.rows)
            out << r.join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

TEST_F(ExportListTest, UndocumentedListTakesEachOwnersShare)
{
    // a has irrigated 40, dry 80 and total 180. b has only an irrigated 10, with a zero total.
    // "none" has only a zero total.
    const qint64 a = parcel(101, 1, {{S("BELGESIZ_SULU"), 40.0}, {S("BELGESIZ_KURU"), 80.0}, {S("BELGESIZ_TOPLAM"), 180.0}});
    const qint64 b = parcel(101, 2, {{S("BELGESIZ_SULU"), 10.0}, {S("BELGESIZ_TOPLAM"), 0.0}});  // irrigated part only
    const qint64 none = parcel(101, 3, {{S("BELGESIZ_TOPLAM"), 0.0}});
    const qint64 ali = person(S("Ali"), S("Kaya"));
    const qint64 cem = person(S("Cem"), S("Ak"));
    owner(a, ali, 3, 1);            // 1/2 of the whole
    owner(a, cem, 3, QVariant());   // 1/2 without a group share
    owner(a, cem, 99);              // a share code KOD_PAY lacks: not listed
    owner(b, ali, 1);
    // 101/3, with only a zero total, must produce no row for Ali.
    owner(none, ali, 1);
    const lists::Table t = imports::exportListTable(db(), imports::ExportList::Belgesiz);
    // Values 14 to 17 are the four amounts compared below, starting at BELGESIZ_SULU.
    ASSERT_EQ(t.headers.size(), 18);
    const int sulu = int(t.headers.indexOf(S("BELGESIZ_SULU")));
    ASSERT_EQ(sulu, 14);
    QStringList got;
    for (int r = 0; r < t.rows.size(); ++r)
        got << QStringLiteral("%1 %2/%3: %4|%5|%6|%7")
                   .arg(t.rows[r][0], t.rows[r][4], t.rows[r][5], t.values[r][14].toString(), t.values[r][15].toString(),
                        t.values[r][16].toString(), t.values[r][17].toString());
    // Ali's half of a gives irrigated 40 × 1/2 = 20, dry 80 × 1/2 = 40, total 180 and 90 in the
    // last column. Cem, without a group share, gets the irrigated 20 and the total but empty dry
    // and last columns.
    EXPECT_EQ(got, (QStringList{S("Ali 101/1: 20|40|180|90"), S("Ali 101/2: 10||0|0"), S("Cem 101/1: 20||180|")}));
}

TEST_F(ExportListTest, PersonsInTurkishOrderAndPostingColumnsEvenWhenEmpty)
{
    // The names are inserted out of order. Plain code-point order would put "Çelik" after "Deniz",
    // while Turkish order puts Ç between C and D.
    person(S("Deniz"), S("A"));
    person(S("Çelik"), S("B"));
    person(S("Cem"), S("C"));
    QStringList names;
    for (const QString &r : rows(imports::ExportList::Kisi))
        names << r.section(QLatin1Char('|'), 1, 1);
    // Other persons may sort before these, so the comparison starts at Cem's index.
    EXPECT_EQ(names.mid(names.indexOf(S("Cem")), 3), (QStringList{S("Cem"), S("Çelik"), S("Deniz")}));

    // With no data, the list still has all 23 headings from AD to SAYFA and no rows. Teslim's
    // headings are checked the same way.
    const lists::Table aski = imports::exportListTable(db(), imports::ExportList::Aski);
    EXPECT_EQ(aski.headers.size(), 23);
    EXPECT_EQ(aski.headers.first(), S("AD"));
    EXPECT_EQ(aski.headers.last(), S("SAYFA"));
    EXPECT_TRUE(aski.rows.isEmpty());
    EXPECT_EQ(imports::exportListTable(db(), imports::ExportList::Teslim).headers,
              (QStringList{S("ADA"), S("PARSEL"), S("BELGESAYISI"), S("ADSOYAD"), S("VRS")}));
}

TEST_F(ExportListTest, XlsxHoldsTheSameCellsAsSylkAndHtmlEscapesEveryCell)
{
    // Markup, an ampersand, a semicolon and quotes test escaping in each format. The identity
    // number has a leading zero, and there is a death date.
    person(S("<script>"), S("A&B;C"), S("\"q\""));
    db().execute(S("UPDATE KISI SET TC_KIMLIK_NO = '01234567890', OLM_TRH = '2001-02-03' WHERE AD = '<script>'"));
    const lists::Table t = imports::exportListTable(db(), imports::ExportList::Kisi);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(imports::writeExportFile(dir.filePath(S("k.xlsx")), t, codec::CodePage::Utf8, &error)) << error.toStdString();
    ASSERT_TRUE(imports::writeExportFile(dir.filePath(S("k.SLK")), t, codec::CodePage::Utf8, &error));
    ASSERT_TRUE(imports::writeExportFile(dir.filePath(S("k.html")), t, codec::CodePage::Utf8, &error));
    // An extension other than xlsx, SLK or html is refused.
    EXPECT_FALSE(imports::writeExportFile(dir.filePath(S("k.doc")), t, codec::CodePage::Utf8, &error));

    // SYLK cells by position (value records only: no formula record anywhere).
    QFile sf(dir.filePath(S("k.SLK")));
    ASSERT_TRUE(sf.open(QIODevice::ReadOnly));
    QHash<QPair<int, int>, QString> sylk;
    // Each "C;" record is read into a map keyed by its 1-based Y (row) and X (column), converted
    // to 0-based. A quoted K value loses its outer quotes and has ";;" turned back into ";".
    for (const QString &line : QString::fromUtf8(sf.readAll()).split(S("\r\n"))) {
        if (!line.startsWith(S("C;")))
            continue;
        // Nothing before the K value may be an E (formula) field.
        EXPECT_FALSE(line.left(line.indexOf(S(";K"))).contains(S(";E"))) << line.toStdString();
        const QStringList f = line.split(QLatin1Char(';'));
        QString k = line.mid(line.indexOf(S(";K")) + 2);
        if (k.startsWith(QLatin1Char('"')))
            k = k.mid(1, k.size() - 2).replace(S(";;"), S(";"));
        sylk.insert({f[1].mid(1).toInt() - 1, f[2].mid(1).toInt() - 1}, k);
    }
    const imports::Sheet x = imports::readXlsxSheet(dir.filePath(S("k.xlsx")));
    ASSERT_EQ(x.rows.size(), t.rows.size() + 1);
    int compared = 0;
    for (int r = 0; r < x.rows.size(); ++r)
        for (int c = 0; c < t.headers.size(); ++c) {
            // An xlsx row can end early when its trailing cells are empty, so missing cells
            // compare as empty.
            const QString cell = c < x.rows[r].size() ? x.rows[r][c] : QString();
            const QString s = sylk.value({r, c});
            if (r > 0 && t.dates[c] && !cell.isEmpty())
                EXPECT_EQ(cell, t.rows[r - 1][c]);  // SYLK holds the day number, xlsx the date
            else
                EXPECT_EQ(cell, s) << "row " << r << " col " << c;
            ++compared;
        }
    // The count shows that the person table has 13 columns, plus the heading row.
    EXPECT_EQ(compared, (t.rows.size() + 1) * 13);
    // The leading zero survives, the eight empty middle columns stay in place, and 2001-02-03
    // reads back as 03/02/2001.
    EXPECT_TRUE(x.rows.contains(QStringList{S("01234567890"), S("<script>"), S("A&B;C"), S("\"q\"")}
                                + QStringList(8, QString()) + QStringList{S("03/02/2001")}));

    QFile hf(dir.filePath(S("k.html")));
    ASSERT_TRUE(hf.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(hf.readAll());
    // The raw markup must not appear, only its escaped form, and the ampersand is escaped too.
    EXPECT_FALSE(html.contains(S("<script>")));
    EXPECT_TRUE(html.contains(S("&lt;script&gt;")));
    EXPECT_TRUE(html.contains(S("A&amp;B;C")));
}
