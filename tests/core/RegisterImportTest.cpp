// The register readers of the Teskad/Netcad database: the fixture database
// through each reader, the page and key schemes on sources written for the
// case, and the checks that refuse before anything is written.
#include "imports/ImportRunner.h"

#include "ImportFixture.h"

using namespace az;
using namespace aztest;
using imports::Format;

namespace {

QStringList column(db::Db &db, const QString &sql)
{
    QStringList out;
    auto st = db.prepare(sql);
    while (st.step())
        out << (st.isNull(0) ? QStringLiteral("NULL") : st.getText(0));
    return out;
}

QStringList blankRows(int firstId, int firstPage, int lastPage, int cilt, bool linked)
{
    QStringList out;
    for (int s = firstPage, id = firstId; s <= lastPage; ++s, ++id) {
        const QString link = !linked ? QStringLiteral("-") : id == firstId ? QString() : QStringLiteral("66666");
        out << QStringLiteral("%1:66666:%2:%3:-:%4").arg(id).arg(cilt).arg(s).arg(link);
    }
    return out;
}

} // namespace

TEST_F(ImportFixture, TeskadReaderFillsTheRegisterFromTheFixture)
{
    const QString staged = stageFixture("teskad.mdb");
    const imports::ImportSummary s = import(staged, Format::Teskad);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Aktarım Tamamlandı!!!"), QStringLiteral("Ha Düzenlendi!!!")}));

    // Parcels numbered by Ada/Parsel; 104/11 has no page number and stays out;
    // 104/8 (number 3) has 61 owners: pages 3, 3001, 3002 on source pages 3-5.
    QStringList want = {
        QStringLiteral("1:1:1:1:-:99999"),   QStringLiteral("2:2:1:2:-:1"),       QStringLiteral("3:3:1:3:4:2"),
        QStringLiteral("4:3001:1:4:5:3"),    QStringLiteral("5:3002:1:5:-:3001"), QStringLiteral("6:5:1:6:-:3002"),
        QStringLiteral("7:6:1:7:-:5"),       QStringLiteral("8:99999:-:-:-:6"),   QStringLiteral("9:7:2:1:-:99999"),
        QStringLiteral("10:8:2:2:-:7"),      QStringLiteral("11:9:2:3:-:8"),      QStringLiteral("12:10:2:4:-:9"),
    };
    QStringList blanks = blankRows(13, 5, 100, 2, true);
    blanks[0].replace(QStringLiteral(":-:"), QStringLiteral(":-:10"));
    want << blanks;
    EXPECT_EQ(pages(), want);

    // Owners 30 a page in Sno order (the fixture stores them shuffled).
    db().attach(staged, QStringLiteral("s"));
    const QStringList bySno = column(db(), QStringLiteral("SELECT \"Adı\" FROM s.Malik WHERE Tasno = 3700158 ORDER BY Sno"));
    db().detach(QStringLiteral("s"));
    ASSERT_EQ(bySno.size(), 61);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = 3 ORDER BY ID")), bySno.mid(0, 30));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = 3001 ORDER BY ID")), bySno.mid(30, 30));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = 3002 ORDER BY ID")), bySno.mid(60));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 5")), 30);

    // Owner lines: null parts are empty, "." stands for none.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT MALIK FROM MALIK_B WHERE KUTUK_ID IN (1, 2, 6, 8) ORDER BY ID")),
              (QStringList{QStringLiteral("Halil Eğrioğlu"), QStringLiteral("Döndü . : Cemal 1/2"),
                           QStringLiteral("İbrahim Kocabıyık : Hüseyin 1/2"), QStringLiteral("NULL"),
                           QStringLiteral("Maliye Hazinesi"), QStringLiteral("Şükrü Yılmaz")}));
    EXPECT_EQ(q(QStringLiteral("SELECT HANEKUTUK FROM MALIK_B WHERE KUTUK_ID = 1")).toString(), QStringLiteral("14/100"));

    // Page texts: hectares between dashes where there is an area, "-" and "" kept.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(Ha, 'NULL') || '|' || COALESCE(EDN_TRH, 'NULL') FROM KUTUK_B "
                                          "WHERE ID IN (1, 2, 3, 4, 7, 10) ORDER BY ID")),
              (QStringList{QStringLiteral("-1-|16.08.2006"), QStringLiteral("|26.01.2009"), QStringLiteral("-1-|NULL"),
                           QStringLiteral("NULL|NULL"), QStringLiteral("-5-|15.02.2010"), QStringLiteral("-|25.07.2004")}));
    EXPECT_DOUBLE_EQ(q(QStringLiteral("SELECT YUZOLCUM FROM KUTUK_B WHERE ID = 1")).toDouble(), 12345.67);
    EXPECT_DOUBLE_EQ(q(QStringLiteral("SELECT YUZOLCUM FROM KUTUK_B WHERE ID = 10")).toDouble(), 0.0);
    EXPECT_EQ(q(QStringLiteral("SELECT IL || '/' || ILCE FROM YERLESIM")).toString(), QStringLiteral("Kastamonu/Taşköprü"));

    // Each declaration, annotation and right once; parcels outside the register left out.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("1|Parsel üzerindeki kargir ev ve ahır beyanı.|Kadastro Mahkemesinin 2014/88 esas sayılı dosyası.|Su yolu irtifakı."),
                           QStringLiteral("1|Muhdesat zeytin ağaçları Şükrü'e aittir.||"),
                           QStringLiteral("3|Mirasçılar arasında paylaşım yapılmamıştır.||"),
                           QStringLiteral("9|||Parselin güneyinden 3 m genişliğinde geçit hakkı.")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || KISI_ID || '|' || BORC || '|' || KAYIT_TRH || '|' || KAYIT_NO "
                                          "|| '|' || DUSUNCELER FROM KUTUK_REHINLER")),
              (QStringList{QStringLiteral("5|T.C. Ziraat Bankası A.Ş.|80000.0|21.06.2010|3321|Limit ipoteği")}));
}

TEST_F(ImportFixture, NetcadAndNumberingReadersOnTheFixture)
{
    {
        SCOPED_TRACE("netcad");
        const imports::ImportSummary s = import(stageFixture("teskad.mdb"), Format::Netcad);
        EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Aktarım Tamamlandı!!!"), QStringLiteral("Ha,m Düzenlendi!!!")}));
        // Volume/page order, one page a parcel; linked before the blank pages, which stay unlinked.
        QStringList want = {
            QStringLiteral("1:1:1:1:-:99999"), QStringLiteral("2:2:1:2:-:1"),     QStringLiteral("3:3:1:3:-:2"),
            QStringLiteral("4:5:1:6:-:3"),     QStringLiteral("5:6:1:7:-:5"),     QStringLiteral("6:99999:-:-:-:6"),
            QStringLiteral("7:7:2:1:-:99999"), QStringLiteral("8:8:2:2:-:7"),     QStringLiteral("9:9:2:3:-:8"),
            QStringLiteral("10:10:2:4:-:9"),
        };
        want << blankRows(11, 5, 100, 2, false);
        EXPECT_EQ(pages(), want);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 3")), 61);
        // Owners without a name are left out.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 2")), 2);
        EXPECT_EQ(q(QStringLiteral("SELECT Ha FROM KUTUK_B WHERE ID = 1")).toString(), QStringLiteral("-1-"));
        EXPECT_TRUE(q(QStringLiteral("SELECT YUZOLCUM FROM KUTUK_B WHERE ID = 1")).isNull());
    }
    db().executeScript(QStringLiteral("DELETE FROM KUTUK_B; DELETE FROM MALIK_B;"));
    {
        SCOPED_TRACE("teskad2");
        const imports::ImportSummary s = import(stageFixture("teskad.mdb"), Format::Teskad2);
        EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Aktarım Tamamlandı!!!"), QStringLiteral("Ha,m Düzenlendi!!!")}));
        // Every parcel, pages numbered 1, 2, … ; 61 owners: 3, 50031, 50032.
        const QStringList keys = column(db(), QStringLiteral("SELECT PARSEL_ID || '@' || CILT || '/' || SAYFA FROM KUTUK_B "
                                                             "WHERE PARSEL_ID <> 66666 ORDER BY ID"));
        EXPECT_EQ(keys, (QStringList{QStringLiteral("1@1/1"), QStringLiteral("2@1/2"), QStringLiteral("3@1/3"),
                                     QStringLiteral("50031@1/4"), QStringLiteral("50032@1/5"), QStringLiteral("4@1/6"),
                                     QStringLiteral("5@1/7"), QStringLiteral("6@1/8"), QStringLiteral("7@1/9"),
                                     QStringLiteral("8@1/10"), QStringLiteral("9@1/11"), QStringLiteral("10@1/12")}));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID = 66666")), 88);
        EXPECT_EQ(count(QStringLiteral("SELECT MABAAT FROM KUTUK_B WHERE PARSEL_ID = 50031")), 5);
        // The parcel of area 0 loses its area texts; one without an area in the source keeps them.
        EXPECT_EQ(q(QStringLiteral("SELECT COALESCE(Ha, 'N') || COALESCE(m, 'N') || COALESCE(EDN_TRH, 'N') FROM KUTUK_B WHERE PARSEL_ID = 2")).toString(),
                  QString());
        EXPECT_EQ(q(QStringLiteral("SELECT Ha || '|' || m || '|' || dm FROM KUTUK_B WHERE PARSEL_ID = 8")).toString(),
                  QStringLiteral("-|7589|87"));
        // Rights of every parcel; mortgages all, one without a parcel.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_HAKLAR")), 5);
        EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(PARSEL_ID, 'NULL') FROM KUTUK_REHINLER ORDER BY ID")),
                  (QStringList{QStringLiteral("5"), QStringLiteral("NULL")}));
    }
}

TEST_F(ImportFixture, ContinuationKeysFollowTheReadersScheme)
{
    struct Case {
        Format format;
        QStringList keys;  // of parcels 15, 16, 17 in page order
    };
    const Case cases[] = {
        {Format::Teskad, {QStringLiteral("15"), QStringLiteral("15001"), QStringLiteral("15002"), QStringLiteral("16"),
                          QStringLiteral("16001"), QStringLiteral("17")}},
        {Format::Teskad2, {QStringLiteral("15"), QStringLiteral("50151"), QStringLiteral("50152"), QStringLiteral("16"),
                           QStringLiteral("50161"), QStringLiteral("17")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.format));
        db().executeScript(QStringLiteral("DELETE FROM KUTUK_B; DELETE FROM MALIK_B;"));
        const QString src = dir.filePath(QStringLiteral("kaynak%1.sqlite").arg(int(c.format)));
        {
            TeskadSource t(src);
            int sayfa = 1;
            for (int p = 1; p <= 14; ++p)
                t.parcel(1, p, 1, QStringLiteral("1"), QString::number(sayfa++));
            t.parcel(1, 15, 61, QStringLiteral("1"), QString::number(sayfa));
            sayfa += 3;
            t.parcel(1, 16, 31, QStringLiteral("1"), QString::number(sayfa));
            sayfa += 2;
            t.parcel(1, 17, 30, QStringLiteral("1"), QString::number(sayfa));
        }
        const imports::ImportSummary s = import(src, c.format);
        EXPECT_EQ(s.movedKeys, 0);
        EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID FROM KUTUK_B WHERE ID BETWEEN 15 AND 20 ORDER BY ID")), c.keys);
        // 30 a page, counted from 1 for every parcel.
        EXPECT_EQ(column(db(), QStringLiteral("SELECT COUNT(*) FROM MALIK_B m JOIN KUTUK_B k ON k.PARSEL_ID = m.KUTUK_ID "
                                              "WHERE k.ID BETWEEN 15 AND 20 GROUP BY k.ID ORDER BY k.ID")),
                  (QStringList{QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("30"),
                               QStringLiteral("1"), QStringLiteral("30")}));
        EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = %1").arg(c.keys[4])),
                  (QStringList{QStringLiteral("Sahip 31")}));
        EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(MABAAT, '-') FROM KUTUK_B WHERE ID BETWEEN 15 AND 20 ORDER BY ID")),
                  (QStringList{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("-"), QStringLiteral("19"),
                               QStringLiteral("-"), QStringLiteral("-")}));
    }
}

TEST_F(ImportFixture, NumberedPagesRunAcrossVolumes)
{
    // 101 parcels; parcel 99 has 61 owners on pages 99-101, across the end of volume 1.
    const QString src = dir.filePath(QStringLiteral("kaynak.sqlite"));
    {
        TeskadSource t(src);
        for (int p = 1; p <= 101; ++p)
            t.parcel(7, p, p == 99 ? 61 : 1);
    }
    const imports::ImportSummary s = import(src, Format::Teskad2);
    EXPECT_EQ(s.separators, 1);
    EXPECT_EQ(s.blankPages, 97);
    EXPECT_EQ(pages(QStringLiteral("ID BETWEEN 99 AND 105")),
              (QStringList{QStringLiteral("99:99:1:99:100:98"), QStringLiteral("100:50991:1:100:101:99"),
                           QStringLiteral("101:99999:-:-:-:50991"), QStringLiteral("102:50992:2:101:-:99999"),
                           QStringLiteral("103:100:2:102:-:50992"), QStringLiteral("104:101:2:103:-:100"),
                           QStringLiteral("105:66666:2:104:-:101")}));
    EXPECT_EQ(q(QStringLiteral("SELECT MAX(SAYFA) FROM KUTUK_B WHERE CILT = 2")).toLongLong(), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_B")), 104 + 97);
}

TEST_F(ImportFixture, ContinuationKeyMeetingAParcelNumberIsMoved)
{
    // Parcel 1 has 31 owners: its second page would take key 1001, the number
    // of the 1001st parcel.
    const QString src = dir.filePath(QStringLiteral("kaynak.sqlite"));
    {
        TeskadSource t(src);
        db::Transaction tx(t.db);
        for (int p = 1; p <= 1001; ++p)
            t.parcel(1, p, p == 1 ? 31 : 1, QStringLiteral("1"), QString::number(p == 1 ? 1 : p + 1));
        tx.commit();
    }
    const imports::ImportSummary s = import(src, Format::Teskad);
    EXPECT_EQ(s.movedKeys, 1);
    const qint64 second = q(QStringLiteral("SELECT PARSEL_ID FROM KUTUK_B WHERE ID = 2")).toLongLong();
    EXPECT_NE(second, 1001);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = ?"), {second}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 1001")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT PARSEL_ID FROM KUTUK_B WHERE PARSEL_ID NOT IN (66666, 99999) "
                                   "GROUP BY PARSEL_ID HAVING COUNT(*) > 1)")),
              0);
}

TEST_F(ImportFixture, RefusedBeforeAnyWrite)
{
    const QString src = dir.filePath(QStringLiteral("kaynak.sqlite"));
    {
        TeskadSource t(src);
        t.parcel(1, 1, 2, QStringLiteral("1"), QStringLiteral("1"));
    }
    struct Case {
        const char *name;
        QString sql;       // run on the source, or on the project when project is set
        bool project;
        QString message;
    };
    const Case cases[] = {
        {"register not empty", QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID) VALUES (1, 1)"), true,
         QStringLiteral("Kütük boş değil («KUTUK_B» tablosunda kayıt var).")},
        {"owner lines left", QStringLiteral("INSERT INTO MALIK_B (KUTUK_ID, AD) VALUES (1, 'Ali')"), true,
         QStringLiteral("Kütük boş değil («MALIK_B» tablosunda kayıt var).")},
        {"table missing", QStringLiteral("DROP TABLE Rehinler"), false,
         QStringLiteral("Seçilen dosya bir Teskad veritabanı değil: «Rehinler» tablosu yok.")},
        {"column missing", QStringLiteral("ALTER TABLE Malik DROP COLUMN Sno"), false,
         QStringLiteral("Seçilen dosya bir Teskad veritabanı değil: «Malik» tablosunda «Sno» alanı yok.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = dir.filePath(QStringLiteral("kopya.sqlite"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(src, copy));
        if (c.project) {
            db().execute(c.sql);
        } else {
            db::Db s(copy);
            s.execute(c.sql);
        }
        const QByteArray before = tableRowsHash(db());
        const QByteArray bytes = fileHash(path);
        try {
            import(copy, Format::Teskad);
            ADD_FAILURE() << "imported";
        } catch (const imports::ImportError &e) {
            EXPECT_EQ(e.message().left(c.message.size()), c.message) << e.message().toStdString();
        }
        EXPECT_EQ(tableRowsHash(db()), before);
        EXPECT_EQ(fileHash(path), bytes);
        db().executeScript(QStringLiteral("DELETE FROM KUTUK_B; DELETE FROM MALIK_B;"));
    }
}
