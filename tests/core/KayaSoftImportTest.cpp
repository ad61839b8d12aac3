// The KayaSoft reader on a Paradox folder written for the case: one work out
// of several, key order, lawsuits, shares, 30 owners a page, rights of all six
// slots (apart or joined), the register replaced only after asking.
#include "imports/ImportRunner.h"

#include "foreign/ParadoxStage.h"
#include "ImportFixture.h"
#include "imports/KayaSoftSource.h"
#include "support/KayaFolder.h"

#include <QDir>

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

struct KayaFixture : ImportFixture {
    QString folder;

    void SetUp() override
    {
        ImportFixture::SetUp();
        folder = dir.filePath(QStringLiteral("kaya"));
        QDir().mkpath(folder);
        ASSERT_TRUE(writeKayaFolder(folder));
    }

    QString stageKaya()
    {
        const QString out = dir.filePath(QStringLiteral("kaya%1.sqlite").arg(++staged));
        RecordingProgress p;
        foreign::stageParadox(folder, out, p);
        return out;
    }

    imports::ImportSummary importWork(qint64 work, bool join = false)
    {
        imports::ImportRequest r;
        r.format = Format::KayaSoft;
        r.isNo = work;
        r.joinDeclarations = join;
        return imports::importStaged(dm, stageKaya(), r, progress);
    }
};

} // namespace

TEST_F(KayaFixture, OneWorkFillsTheRegister)
{
    const imports::ImportSummary s = importWork(1);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Ha,m Düzenlendi!!!"), QStringLiteral("Aktarım Tamamlandı!!!")}));
    EXPECT_EQ(pages(QStringLiteral("ID <= 6")),
              (QStringList{QStringLiteral("1:101:1:1:-:99999"), QStringLiteral("2:88888:1:2:-:101"),
                           QStringLiteral("3:99999:-:-:-:88888"), QStringLiteral("4:103:2:1:2:99999"),
                           QStringLiteral("5:103001:2:2:-:103"), QStringLiteral("6:66666:2:3:-:-")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT Ha || '|' || m || '|' || KOY || '|' || EDN_TRH FROM KUTUK_B WHERE ID IN (1, 4) ORDER BY ID")),
              (QStringList{QStringLiteral("-2-|0045|Kocadere|12.05.2010"), QStringLiteral("-|0005|Kocadere|12.05.2010")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PAY || '|' || MALIK FROM MALIK_B WHERE KUTUK_ID = 101 ORDER BY ID")),
              (QStringList{QStringLiteral("3/8 VRS.İŞT.|Ali Kaya : Veli Oğlu 3/8 VRS.İŞT."),
                           QStringLiteral("VRS.İŞT.|Ayşe Kaya : Veli Kızı VRS.İŞT."), QStringLiteral("TAM|Can Şen")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 88888")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 103")), 30);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = 103001")), QStringList{QStringLiteral("Sahip 31")});
    // Every slot that holds something, the fifth and sixth too.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("101|Birinci beyan||"), QStringLiteral("101||Beşinci şerh|"),
                           QStringLiteral("101|||Altıncı hak"), QStringLiteral("103|||Yalnız altıncı")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || HARF || '|' || KISI_ID || '|' || BORC || '|' || COALESCE(FAIZ, 'NULL') "
                                          "FROM KUTUK_REHINLER")),
              QStringList{QStringLiteral("101|A|Ziraat Bankası|1000.0|NULL")});

    // The area texts formed again stay as they are.
    const QStringList once = column(db(), QStringLiteral("SELECT COALESCE(Ha, '') || '|' || COALESCE(m, '') FROM KUTUK_B ORDER BY ID"));
    imports::formatKayaAreas(db());
    EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(Ha, '') || '|' || COALESCE(m, '') FROM KUTUK_B ORDER BY ID")), once);
}

TEST_F(KayaFixture, JoinedDeclarationsAndReplacingTheRegister)
{
    importWork(1, true);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("101|Birinci beyan|Beşinci şerh|Altıncı hak"), QStringLiteral("103|||Yalnız altıncı")}));

    // A second work replaces the register, after asking; "no" leaves it as it was.
    const QByteArray before = tableRowsHash(db());
    prompter.answer(false);
    EXPECT_THROW(importWork(2), imports::ImportError);
    EXPECT_EQ(tableRowsHash(db()), before);
    importWork(2);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT DISTINCT PARSEL_ID FROM KUTUK_B WHERE PARSEL_ID NOT IN (66666, 99999)")),
              QStringList{QStringLiteral("104")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_HAKLAR")), 0);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT MALIK FROM MALIK_B")), QStringList{QStringLiteral("Öteki İş : Y Kızı")});

    imports::ImportRequest r;
    r.format = Format::KayaSoft;
    r.isNo = 7;
    EXPECT_THROW(imports::importStaged(dm, stageKaya(), r, progress), imports::ImportError);
}

// "Ha,m2 Düzenle" on its own: one step over the register; square metres to
// four digits, hectares between dashes; an m that is not a whole number is
// kept and named (it was turned into "0000"); a second run changes nothing.
TEST_F(KayaFixture, AreaFormattingOnItsOwn)
{
    struct Case {
        const char *ha, *m, *wantHa, *wantM;
    };
    const Case cases[] = {
        {"2", "5", "-2-", "0005"},    {"", "45", "-", "0045"},     {"", "1234", "-", "1234"},
        {"-3-", "0045", "-3-", "0045"}, {"1", "12a", "-1-", "12a"}, {"", "", "", ""},
        {" 4 ", " 7 ", "-4-", "0007"},
    };
    {
        db::Transaction t(db());
        qint64 id = 0;
        for (const Case &c : cases) {
            ++id;
            db().execute(QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, Ha, m) VALUES (?, ?, 1, ?, ?, ?)"),
                         {id, 100 + id, id, QString::fromUtf8(c.ha), QString::fromUtf8(c.m)});
        }
        db().execute(QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID, m) VALUES (99, 99999, '5')"));
        t.commit();
    }
    const imports::ImportSummary s = imports::formatKayaRegister(dm);
    EXPECT_EQ(s.messages, QStringList{QStringLiteral("Ha,m Düzenlendi!!!")});
    ASSERT_EQ(s.warnings.size(), 1);
    EXPECT_TRUE(s.warnings[0].contains(QStringLiteral("cilt 1 sayfa 5 («12a»)"))) << s.warnings[0].toStdString();
    qint64 id = 0;
    for (const Case &c : cases) {
        ++id;
        SCOPED_TRACE(id);
        EXPECT_EQ(q(QStringLiteral("SELECT COALESCE(Ha, '') FROM KUTUK_B WHERE ID = ?"), {id}).toString(), QString::fromUtf8(c.wantHa));
        EXPECT_EQ(q(QStringLiteral("SELECT COALESCE(m, '') FROM KUTUK_B WHERE ID = ?"), {id}).toString(), QString::fromUtf8(c.wantM));
    }
    EXPECT_EQ(q(QStringLiteral("SELECT m FROM KUTUK_B WHERE ID = 99")).toString(), QStringLiteral("5"));  // a separator is left alone
    const QByteArray once = tableRowsHash(db());
    imports::formatKayaRegister(dm);
    EXPECT_EQ(tableRowsHash(db()), once);
}
