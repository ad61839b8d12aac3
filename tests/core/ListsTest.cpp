// The lists' fixed SQL, the finder, the parcel query, the statistics and the check
// lists, on the small village of ListsFixture.
#include "ListsFixture.h"

#include "base/Codec.h"
#include "data/RecordSet.h"
#include "lists/CheckLists.h"
#include "lists/ListCatalog.h"
#include "lists/ParcelQuery.h"
#include "lists/Statistics.h"

#include <QFile>

using namespace az;
using aztest::ListsFixture;

namespace {

// Builds a QString from a UTF-8 literal for all Turkish keys, SQL and expected cells.
QString S(const char *s) { return QString::fromUtf8(s); }

// The first n columns of every row of a catalogue list.
QStringList listed(ListsFixture &f, const char *key, int n)
{
    // An unknown key yields the single entry "no such list", so the comparison fails visibly
    // instead of dereferencing null.
    const lists::ListDef *d = lists::findList(S(key));
    if (!d)
        return {S("no such list")};
    QStringList out;
    for (const QString &r : f.rows(d->sql))
        out << r.section(QLatin1Char('|'), 0, n - 1);
    return out;
}

} // namespace

TEST_F(ListsFixture, EveryListRunsAndShowsOnlyColumnsItSelects)
{
    ASSERT_GE(lists::listCatalog().size(), 12);
    QStringList actions;
    for (const lists::ListDef &d : lists::listCatalog()) {
        // Each list's SQL is prepared and then stepped to the end, so errors raised only while
        // running also fail the test. Every declared column must be among the selected names.
        db::Statement st = db.prepare(d.sql);
        QStringList names;
        for (int c = 0; c < st.columnCount(); ++c)
            names << st.columnName(c);
        while (st.step()) {
        }
        for (const auto &c : d.columns)
            EXPECT_TRUE(names.contains(c.field)) << d.key.toStdString() << " lacks " << c.field.toStdString();
        if (!actions.contains(d.action))
            actions << d.action;
        // An upper-cased key returns the same catalogue entry by address, so lookup ignores letter
        // case and hands out entries of the catalogue itself.
        EXPECT_EQ(lists::findList(d.key.toUpper()), &d);
    }
    // Distinct actions in the order the catalogue first uses them.
    EXPECT_EQ(actions, (QStringList{S("ListeMalik"), S("ListeHisse"), S("ListHazine"), S("ListeBelgesiz"),
                                    S("ListeDavali"), S("ListeHibe"), S("ListSatis"), S("VerasetList"), S("Komisyon"),
                                    S("Adaliste"), S("CiftParsel"), S("TEksik")}));
}

TEST_F(ListsFixture, ParcelListsHoldEachRowOnce)
{
    struct Case {
        const char *key;
        int columns;
        QStringList expected;
    };
    const Case cases[] = {
        // both rows of a pair entered twice
        {"cift-parsel", 2, {S("102|1"), S("102|1")}},
        // 4 and 6 owners in; 3 owners out
        {"hisseli-3ten-fazla", 3, {S("101|1|4"), S("103|3|6")}},
        {"ada", 2, {S("101|3"), S("102|2"), S("103|1")}},
        {"tutanak-eksik", 2, {S("101|5"), S("102|1"), S("102|1"), S("103|3")}},
        {"tutanak-cok-sayfa", 3, {S("101|1|2")}},
        // the owner's surname meets the headman's in another letter case; listed once
        {"ada-soyad-cakisan", 2, {S("101|1")}},
        // a lawsuit row without a parcel lists nothing
        {"davali", 7, {S("101|1|A1|Tarla|Köy İçi|1000|2019/1"), S("101|1|A1|Tarla|Köy İçi|1000|2019/2"),
                       S("101|5|B2||Köy İçi|300|2019/1")}},
        // a gift to one of four owners: once, with the receiver's share
        {"hibe", 2, {S("101|1")}},
        {"komisyon", 2, {S("101|1")}},
        {"malik", 3, {S("11|Ayşe|Ak"), S("10|Ali|Aydın"), S("1|Maliye|Hazinesi"), S("12|Mehmet|Kaya"),
                      S("13|Fatma|Öz"), S("14|Hasan|Uç")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listed(*this, c.key, c.columns), c.expected) << c.key;
    // The gift row's last cell is the receiver's share.
    EXPECT_EQ(rows(lists::findList(S("hibe"))->sql).value(0).section(QLatin1Char('|'), -1), S("1/2"));
    // The shared-parcel list has a row per owner: 4 + 3 + 6 over the three shared parcels,
    // including the 3-owner parcel that the more-than-3 list leaves out.
    EXPECT_EQ(listed(*this, "hisseli", 2).size(), 4 + 3 + 6);
}

TEST_F(ListsFixture, SalesWithinFiveYearsOfTheMinutesDate)
{
    // Minutes of 15/06/2020: a sale on 15/06/2015 is out, one on 16/06/2015 in,
    // and a parcel of four owners shows its sale once.
    const lists::ListDef *d = lists::findList(S("satis"));
    ASSERT_TRUE(d);
    const QStringList r = rows(d->sql);
    ASSERT_EQ(r.size(), 1);
    const QStringList cells = r[0].split(QLatin1Char('|'));
    EXPECT_EQ(cells[0], S("101"));
    // Cell 12 is the sale date and cell 14 the buyer's share.
    EXPECT_EQ(cells[12], S("2015-06-16"));
    EXPECT_EQ(cells[14], S("1/2"));  // the buyer's share in the parcel
    // Compared as plain strings, "2015-06-15 09:30:00" sorts after "2015-06-15". A time of day on
    // the cut-off day would therefore slip in unless the date part alone is compared.
    db.execute(S("UPDATE SATIS SET TARIH = '2015-06-15 09:30:00'"));
    EXPECT_EQ(rows(d->sql).size(), 0) << "a time of day on the cut-off day is still that day";
}

TEST_F(ListsFixture, OwnerParcelsAndOwnerAreaFilters)
{
    // Mehmet Kaya's owner row in 101/5 has no group share: the per-person query
    // leaves it out; his other two parcels are listed.
    EXPECT_EQ(rows(lists::ownerParcelsSql().replace(S(":KISI_ID"), S("?1")), {12}).size(), 2);
    // The treasury query's placeholder is :KISIID, without an underscore. Cells 2 to 3 are block
    // and parcel, and cell 9 is the owner's area.
    auto treasury = [&](lists::LawsuitFilter f) {
        QStringList out;
        for (const QString &r : rows(lists::treasuryParcelsSql(f).replace(S(":KISIID"), S("?1")), {10}))
            out << r.section(QLatin1Char('|'), 2, 3) + S(" ") + r.section(QLatin1Char('|'), 9, 9);
        return out;
    };
    // MALİK ALAN = share value × the parcel's area: 1/2 of 1000 is 500.
    EXPECT_EQ(treasury(lists::LawsuitFilter::All).value(0), S("101|1 500"));
    EXPECT_EQ(treasury(lists::LawsuitFilter::All).size(), 4);
    EXPECT_EQ(treasury(lists::LawsuitFilter::WithCase), QStringList{S("101|1 500")});
    // The lawsuit row without a parcel does not empty the list of parcels without one.
    EXPECT_EQ(treasury(lists::LawsuitFilter::WithoutCase).size(), 3);
    // Person 10's areas sum to 2300; person 15 has no owner rows and gets 0.
    EXPECT_DOUBLE_EQ(lists::treasuryTotalArea(db, 10), 2300);
    EXPECT_DOUBLE_EQ(lists::treasuryTotalArea(db, 15), 0);
}

TEST_F(ListsFixture, FinderLocatesOnTheFilledBoxesAsPrefixes)
{
    // The list is ordered by surname, so its first row is the surname "Ak". Each case restarts
    // from the first row, and a failed search leaves the cursor there.
    data::RecordSet people(db, S("Liste_Malik"));
    people.setQuery(lists::findList(S("malik"))->sql);
    people.open();
    struct Case {
        const char *ad, *soyad, *baba;
        bool found;
        const char *at;  // surname of the current row afterwards
    };
    const Case cases[] = {
        {"", "Ay", "", true, "Aydın"},
        {"ay", "", "ca", true, "Ak"},       // AD;BABAAD, letter case ignored
        {"", "", "", false, "Ak"},          // nothing typed: stays
        {"Ali", "Zz", "", false, "Ak"},     // no match: stays
        {"meh", "kay", "", true, "Kaya"},   // AD;SOYAD
    };
    for (const Case &c : cases) {
        people.first();
        EXPECT_EQ(lists::findPerson(people, S(c.ad), S(c.soyad), S(c.baba)), c.found) << c.ad << c.soyad << c.baba;
        EXPECT_EQ(people.text(S("SOYAD")), S(c.at)) << c.ad << c.soyad << c.baba;
    }
    // Only the fields with typed text are searched; empty boxes drop out.
    EXPECT_EQ(lists::locateFields({S("AD"), S("SOYAD"), S("BABAAD")}, {S("a"), S(""), S("b")}),
              (QStringList{S("AD"), S("BABAAD")}));

    data::RecordSet parcels(db, S("Ciftler"));
    parcels.setQuery(lists::findList(S("tutanak-eksik"))->sql);
    parcels.open();
    EXPECT_TRUE(lists::findParcel(parcels, S("103"), S("")));
    EXPECT_EQ(parcels.integer(S("PARSEL")), 3);
    EXPECT_TRUE(lists::findParcel(parcels, S(""), S("5")));
    EXPECT_EQ(parcels.integer(S("ADA")), 101);
    // The block and parcel boxes are matched as whole numbers. "10" finds neither 101 nor 103, and
    // "abc" finds nothing.
    EXPECT_FALSE(lists::findParcel(parcels, S("10"), S("")));  // numbers are not prefixes
    EXPECT_FALSE(lists::findParcel(parcels, S("abc"), S("")));
    // The failed searches leave the cursor where the last successful find put it, on 101/5.
    EXPECT_EQ(parcels.integer(S("ADA")), 101);
}

TEST(ListNames, ProposedExportNamesAreSafeFileNames)
{
    // Parts are joined with "_", so empty parts still leave their separators. Path separators and
    // NUL become "_", and leading dots are dropped. A name that ends up empty becomes "liste".
    const QPair<QStringList, QString> cases[] = {
        {{S("Ali"), S("Aydın"), S("Veli")}, S("Ali_Aydın_Veli")},
        {{S("Ali"), S(""), S("")}, S("Ali__")},
        {{S("../x"), S("a/b"), S("c\\d")}, S("_x_a_b_c_d")},
        {{S("..gizli")}, S("gizli")},
        {{QString(QChar(0)) + S("a")}, S("_a")},
        {{S(""), S(""), S("")}, S("liste")},
        {{S("")}, S("liste")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lists::proposedExportName(c.first), c.second) << c.first.join(S("+")).toStdString();
}

TEST_F(ListsFixture, QueryConditionsComeFromTheChoicesAndAreBound)
{
    // Builds the query from the choices, fails on any build error and returns cells 8 to 9
    // (block|parcel) of each row. Rows come one per owner.
    auto run = [&](const lists::QueryCriteria &c) {
        const lists::BuiltQuery q = lists::buildParcelQuery(c);
        EXPECT_TRUE(q.error.isEmpty()) << q.error.toStdString();
        QStringList out;
        for (const QString &r : rows(q.sql, q.params))
            out << r.section(QLatin1Char('|'), 8, 9);
        return out;
    };
    lists::QueryCriteria all;
    // Parcels missing a code (101/5 has no kind of land) and parcels without owners are not listed.
    EXPECT_EQ(run(all).size(), 4 + 3 + 1 + 6);
    lists::QueryCriteria c;
    // The spaces around the block are trimmed. 101/1 has four owners and 101/2 three, hence four
    // and three rows.
    c.ada = S(" 101 ");
    EXPECT_EQ(run(c), (QStringList{S("101|1"), S("101|1"), S("101|1"), S("101|1"), S("101|2"), S("101|2"), S("101|2")}));
    c.tespit = S("Belgesiz");
    EXPECT_EQ(run(c), (QStringList{S("101|2"), S("101|2"), S("101|2")}));
    lists::QueryCriteria person;
    // The trailing spaces match the choice list's label for person 12, whose empty father's name
    // and birth year leave only spaces.
    person.malik = S("Mehmet Kaya  ");  // no father's name, no birth date
    EXPECT_EQ(run(person), (QStringList{S("101|1"), S("103|3")}));
    lists::QueryCriteria hostile;
    hostile.nitelik = S("Tarla' OR '1'='1");
    EXPECT_TRUE(run(hostile).isEmpty());
    // The quotes must not change the condition. The text must not appear in the SQL at all, so it
    // is bound as a parameter.
    EXPECT_FALSE(lists::buildParcelQuery(hostile).sql.contains(S("Tarla")));
    // Province and district: the work area's row is joined to every line, so
    // they match all lines or none; typed text matches without Turkish case.
    lists::QueryCriteria area;
    area.il = S("kars");
    EXPECT_TRUE(run(area).isEmpty());  // the work area names no province yet
    db.execute(S("UPDATE YERLESIM SET IL = 'KARS', ILCE = 'SARIKAMIŞ'"));
    EXPECT_EQ(run(area).size(), run(all).size());
    area.ilce = S(" sarıkamış ");
    area.ada = S("101");
    EXPECT_EQ(run(area).size(), 7);
    area.ilce = S("Kağızman");
    EXPECT_TRUE(run(area).isEmpty());
    // The names are cleared again so the rest of the test sees the work area without a province.
    db.execute(S("UPDATE YERLESIM SET IL = NULL, ILCE = NULL"));
    lists::QueryCriteria bad;
    bad.parsel = S("1a");
    EXPECT_EQ(lists::buildParcelQuery(bad).error, S("Parsel numarası tam sayı olmalıdır: 1a"));

    // Only 101/5 has an owner row with an empty share.
    EXPECT_EQ(rows(lists::emptyShareQuerySql()), QStringList{S("101|5|Mehmet|Kaya||1|")});

    const lists::QueryChoices ch = lists::loadQueryChoices(db);
    EXPECT_EQ(ch.pafta, (QStringList{S("A1"), S("B2"), S("C3")}));
    EXPECT_EQ(ch.mevki, (QStringList{S("Dere"), S("Köy İçi")}));
    EXPECT_TRUE(ch.malik.contains(S("Mehmet Kaya  ")));
    // Owner labels are name, surname, father's name and birth year, and the list keeps them in
    // this order.
    const int ali = ch.malik.indexOf(S("Ali Aydın Veli 1950")), ayse = ch.malik.indexOf(S("Ayşe Ak Can 1960")),
              cem = ch.malik.indexOf(S("Cem KAYA Ömer 1955"));
    EXPECT_TRUE(ali >= 0 && ali < ayse && ayse < cem) << ali << " " << ayse << " " << cem;
    EXPECT_LT(ch.nitelik.indexOf(S("Bağ")), ch.nitelik.indexOf(S("Tarla")));
}

TEST_F(ListsFixture, StatisticsCountParcelsOnceAndSplitByOwnerCount)
{
    // 102/1 entered twice counts once, giving 5 parcels over 2800. The lines below show 2 of 5 as
    // 40 % and 1500 of 2800 as 53,57 %.
    const lists::ProjectStatistics s = lists::computeStatistics(db);
    EXPECT_EQ(s.blocks, 3);
    EXPECT_EQ(s.parcels, 5);  // 102/1 twice counts once
    EXPECT_DOUBLE_EQ(s.area, 2800);
    // 101/1 has two minutes sheets and is still one parcel.
    EXPECT_EQ(s.minutesParcels, 2);
    EXPECT_DOUBLE_EQ(s.minutesArea, 1500);
    EXPECT_DOUBLE_EQ(s.minutesFee, 150.5);
    EXPECT_EQ(s.owners, 6);
    EXPECT_EQ(s.caseFiles, 3);
    EXPECT_EQ(s.caseParcels, 2);
    EXPECT_EQ((QList<qint64>{s.deeded[0], s.deeded[1], s.deeded[2]}), (QList<qint64>{2, 0, 0}));
    EXPECT_EQ((QList<qint64>{s.undeeded[0], s.undeeded[1], s.undeeded[2]}), (QList<qint64>{2, 1, 0}));
    const auto lines = lists::statisticsLines(s);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[3].second, S("2  % 40"));
    EXPECT_EQ(lines[4].second, S("1500  % 53,57"));
    EXPECT_EQ(lines[5].second, S("150,5 YTL"));
    // Percentages print as "  % 40" here, but as "  %0" with no space when zero.
    EXPECT_EQ(lines[10].second, S("TAPULU: 0  SENETSİZ: 1"));

    // Group boundaries: 5 owners is 1-5, 16 is more than 15; an empty TESPIT counts in neither column.
    db.execute(S("DELETE FROM MALIK WHERE PARSEL_ID = 6 AND KISI_ID = 1"));
    db.execute(S("UPDATE PARSEL SET TESPIT = 1 WHERE ID = 6"));
    db.execute(S("UPDATE PARSEL SET TESPIT = NULL WHERE ID = 2"));
    // The self-join of PARSEL only supplies enough rows; LIMIT 15 turns it into 15 identical owner
    // rows for parcel 4.
    db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) "
                 "SELECT 4, 10, 1, 1 FROM PARSEL AS A, PARSEL AS B LIMIT 15"));
    const lists::ProjectStatistics t = lists::computeStatistics(db);
    EXPECT_EQ((QList<qint64>{t.deeded[0], t.deeded[1], t.deeded[2]}), (QList<qint64>{2, 0, 1}));
    EXPECT_EQ((QList<qint64>{t.undeeded[0], t.undeeded[1], t.undeeded[2]}), (QList<qint64>{1, 0, 0}));
}

TEST(ListsEmpty, EmptyProjectShowsZeros)
{
    QTemporaryDir dir;
    db::Db db(aztest::makeTemplateProject(dir.path()));
    // An empty project still gives all twelve lines, each showing zero.
    const auto lines = lists::statisticsLines(lists::computeStatistics(db));
    QStringList shown;
    for (const auto &l : lines)
        shown << l.second;
    EXPECT_EQ(shown, (QStringList{S("0"), S("0"), S("0"), S("0  %0"), S("0  %0"), S("0 YTL"), S("0"), S("0"), S("0"),
                                  S("TAPULU: 0  SENETSİZ: 0"), S("TAPULU: 0  SENETSİZ: 0"), S("TAPULU: 0  SENETSİZ: 0")}));
    EXPECT_EQ(lists::gapListText(db), S("ADA daki Eksik Parseller Listesi\r\n"));
    const QString dots = QString(71, QLatin1Char('.')) + S("\r\n");
    // Headings are separated by 71 dots and CR LF, with no dot line after the last heading.
    EXPECT_EQ(lists::controlListText(db),
              S("Çift Girilmiş Parseller:\r\n") + dots + S("Tutanağı Eksik Parseller:\r\n") + dots +
                  S("Maliği Eksik Parseller:\r\n") + dots + S("Hissesi Boş Olan Parsel Malikleri:\r\n") + dots +
                  S("Harca Esas Değeri Hesaplanmamış Parseller:\r\n") + dots +
                  S("Belgesiz Miktarı Yüzölçümden Farklı Olan Parseller:\r\n") + dots +
                  S("Niteliği veya Mevkiisi Boş Olan Parseller:\r\n"));
}

TEST_F(ListsFixture, CheckListFilesHaveTheirExactText)
{
    // Each block gets a dashed line, its number and the numbers missing below its highest parcel,
    // each followed by ", ". 101 has 1, 2 and 5, so 3 and 4 are missing; 102 misses none.
    EXPECT_EQ(lists::gapListText(db), S("ADA daki Eksik Parseller Listesi\r\n"
                                        "\r\n--------------\r\n101\r\n3, 4, "
                                        "\r\n--------------\r\n102\r\n"
                                        "\r\n--------------\r\n103\r\n1, 2, "));
    const QString dots = QString(71, QLatin1Char('.')) + S("\r\n");
    EXPECT_EQ(lists::controlListText(db),
              S("Çift Girilmiş Parseller:\r\n102/1\r\n102/1\r\n") + dots +
                  S("Tutanağı Eksik Parseller:\r\n101/5\r\n102/1\r\n102/1\r\n103/3\r\n") + dots +
                  S("Maliği Eksik Parseller:\r\n102/1\r\n") + dots +
                  S("Hissesi Boş Olan Parsel Malikleri:\r\n101/5--->Mehmet Kaya \r\n") + dots +
                  S("Harca Esas Değeri Hesaplanmamış Parseller:\r\n101/5--->\r\n102/1--->0\r\n") + dots +
                  S("Belgesiz Miktarı Yüzölçümden Farklı Olan Parseller:\r\n"
                    "101/2---> PARSEL ALANI:500// TOPLAM BELGESİZ ALANI:400\r\n") +
                  dots + S("Niteliği veya Mevkiisi Boş Olan Parseller:\r\n101/5\r\n"));

    // On disk: Windows-1254 bytes, CR LF, a bare LF turned into CR LF.
    const QString file = dir.filePath(S(lists::kControlFileName));
    // The text mixes an existing CR LF with a bare LF. Only the bare LF gains a CR, so the
    // existing one is not doubled.
    ASSERT_TRUE(lists::writeWindowsText(file, S("Çİş\r\nı\n")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xC7\xDD\xFE\r\n\xFD\r\n"));
    QString error;
    // A missing directory makes the write fail, and the error text is set.
    EXPECT_FALSE(lists::writeWindowsText(dir.filePath(S("yok/x.txt")), S("a"), &error));
    EXPECT_TRUE(error.contains(S("yazılamadı")));
}

TEST_F(ListsFixture, RegisterTextCheckLimits)
{
    // The template may lack the rights table, so it is created only if absent.
    db.executeScript(S(R"sql(
        CREATE TABLE IF NOT EXISTS KUTUK_HAKLAR (ID INTEGER PRIMARY KEY, PARSEL_ID INTEGER, BEYANLAR LONGTEXT);
        INSERT INTO KUTUK_B (ID, PARSEL_ID, ADA, PARSEL) VALUES (1, 1, 101, 1), (2, 2, 101, 2);
    )sql"));
    // 40 characters after trimming is listed, 39 is not; declarations from 103 on.
    db.execute(S("INSERT INTO MALIK_B (KUTUK_ID, MALIK) VALUES (1, ?1), (2, ?2)"),
               {S("  ") + QString(40, QChar(0x15F)) + S(" "), QString(39, QLatin1Char('a'))});
    db.execute(S("INSERT INTO KUTUK_HAKLAR (ID, PARSEL_ID, BEYANLAR) VALUES (1, 1, ?1), (2, 2, ?2)"),
               {QString(102, QLatin1Char('b')), QString(103, QLatin1Char('c'))});
    const lists::RegisterTextCheck r = lists::checkRegisterTexts(db);
    // Entries read id--block/parcel followed by a comma.
    EXPECT_EQ(r.longOwners, QStringList{S("1--101/1,")});
    EXPECT_EQ(r.longDeclarations, QStringList{S("2--101/2,")});
}
