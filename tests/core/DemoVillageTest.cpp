// The generated village checked as the program's own checks would see it:
// shares per parcel, joint-inheritance groups, references, identity numbers,
// evidence rows by determination, undocumented totals, the deceased and their
// heirs, and the same rows for the same seed.
#include "base/Progress.h"
#include "db/Db.h"
#include "demo/DemoVillage.h"
#include "rules/RecordRules.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TableHash.h"

using namespace az;

namespace {

QString generate(const QString &dir, const QString &name, int parcels, quint64 seed)
{
    const QString path = QDir(dir).filePath(name);
    demo::DemoOptions o;
    o.parcels = parcels;
    o.seed = seed;
    NullProgress progress;
    demo::createDemoVillage(path, o, progress);
    return path;
}

QByteArray contentHash(const QString &path)
{
    db::Db db(path, db::Db::Mode::ReadOnly);
    return aztest::tableRowsHash(db);
}

// The check digits of a Turkish identity number, written out from the rule.
bool validIdentityNumber(const QString &tc)
{
    if (tc.size() != 11 || tc[0] == QLatin1Char('0'))
        return false;
    int d[11];
    for (int i = 0; i < 11; ++i) {
        if (!tc[i].isDigit())
            return false;
        d[i] = tc[i].digitValue();
    }
    const int tenth = (((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    return d[9] == tenth && d[10] == sum % 10;
}

class DemoVillage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = generate(s_dir->path(), QStringLiteral("koy.tkdb"), 200, 7);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { m_db.open(s_path, db::Db::Mode::ReadOnly); }

    qint64 count(const QString &sql) { return m_db.scalar(sql).toLongLong(); }
    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> out;
        db::Statement st = m_db.prepare(sql);
        while (st.step()) {
            QVariantList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.value(i);
            out << r;
        }
        return out;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_path;
    db::Db m_db;
};

} // namespace

TEST(DemoIdentityNumber, CheckerKnowsTheRule)
{
    EXPECT_TRUE(validIdentityNumber(QStringLiteral("10000000146")));
    for (const char *bad : {"10000000147", "10000000136", "00000000146", "1000000014", "1000000014a"})
        EXPECT_FALSE(validIdentityNumber(QString::fromUtf8(bad))) << bad;
}

TEST_F(DemoVillage, HasTheRequestedSizeAndEveryKindOfCase)
{
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL"), 200);
    EXPECT_EQ(count("SELECT count(DISTINCT ADA || '/' || PARSEL) FROM PARSEL"), 200);
    // Every determination and acquisition kind of the template occurs.
    EXPECT_EQ(count("SELECT count(DISTINCT TESPIT) FROM PARSEL"), count("SELECT count(*) FROM KOD_TESPIT"));
    EXPECT_EQ(count("SELECT count(DISTINCT EDINIM) FROM PARSEL"), count("SELECT count(*) FROM KOD_EDINIM"));
    for (const char *table : {"OLU", "MIRASCILAR", "HIBE", "SATIS", "INTIKAL_ISTIRAK_BELGE", "INTIKAL_MUSTEREK_BELGE",
                              "INTIKAL_TAKSIM_BELGE", "TAPULU", "VERGILI", "EMLAK_BEYANI", "BELGESIZ", "HAKLAR",
                              "REHINLER", "EK_BELGELER", "BINA", "TANIKLAR", "SOKAK_MEVKI", "KAD_TEK", "BILIRKISI", "MUHTAR"})
        EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))), 0) << table;
    // Fees are left to be computed.
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE TUTAR IS NOT NULL OR HARCA_ESAS_DEGER IS NOT NULL"), 0);
    // The work area is named and map sheets look like sheet names.
    EXPECT_EQ(count("SELECT count(*) FROM YERLESIM WHERE IL <> '' AND ILCE <> '' AND MAH_KOY <> ''"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE PAFTA NOT GLOB '[A-Z][0-9][0-9]-[a-d]-[0-9][0-9]-[a-d]'"), 0);
}

TEST_F(DemoVillage, OwnerSharesAddUpToTheWholeCountingEachGroupOnce)
{
    // Owners outside a group weigh share × group share (the whole); a group
    // weighs its group share once, however many heirs it has.
    const auto totals = rows(QStringLiteral(
        "SELECT P.ID, "
        " ifnull((SELECT sum(S.DEGER * V.DEGER) FROM MALIK M JOIN KOD_PAY S ON S.ID = M.PAY "
        "         JOIN KOD_PAY V ON V.ID = M.VIST_PAY WHERE M.PARSEL_ID = P.ID AND M.PAY <> 2), 0) + "
        " ifnull((SELECT sum(G.DEGER) FROM (SELECT DISTINCT M.ISTGRUBU, V.DEGER FROM MALIK M "
        "         JOIN KOD_PAY V ON V.ID = M.VIST_PAY WHERE M.PARSEL_ID = P.ID AND M.PAY = 2) G), 0) "
        "FROM PARSEL P"));
    ASSERT_EQ(totals.size(), 200);
    for (const auto &r : totals)
        EXPECT_NEAR(r[1].toDouble(), 1.0, 1e-8) << "parcel " << r[0].toLongLong();
    // Shares are of several kinds, not all whole.
    EXPECT_GT(count("SELECT count(DISTINCT PAY) FROM MALIK"), 8);
    // No parcel has the same person twice.
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT 1 FROM MALIK GROUP BY PARSEL_ID, KISI_ID HAVING count(*) > 1)"), 0);
}

TEST_F(DemoVillage, JointInheritanceGroupsAreNumberedAsTheUpgradeWouldNumberThem)
{
    ASSERT_GT(count("SELECT count(*) FROM MALIK WHERE PAY = 2"), 0);
    // Group members hold the joint-inheritance share and a group number; nobody else has a number.
    EXPECT_EQ(count("SELECT count(*) FROM MALIK WHERE (PAY = 2) <> (ifnull(ISTGRUBU, 0) > 0)"), 0);
    // One group share per group, at least two heirs per group, and different
    // group shares for different groups of a parcel (the upgrade groups by share).
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT 1 FROM MALIK WHERE PAY = 2 GROUP BY PARSEL_ID, ISTGRUBU "
                    "HAVING count(DISTINCT VIST_PAY) <> 1 OR count(*) < 2)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT 1 FROM MALIK WHERE PAY = 2 GROUP BY PARSEL_ID, VIST_PAY "
                    "HAVING count(DISTINCT ISTGRUBU) <> 1)"),
              0);
    // Numbers run 1, 2, ... in each parcel in the order of each group's first entry.
    const auto groups = rows(QStringLiteral("SELECT PARSEL_ID, ISTGRUBU FROM MALIK WHERE PAY = 2 "
                                            "GROUP BY PARSEL_ID, ISTGRUBU ORDER BY PARSEL_ID, min(ID)"));
    qint64 parcel = -1;
    int expected = 0;
    for (const auto &g : groups) {
        expected = g[0].toLongLong() == parcel ? expected + 1 : 1;
        parcel = g[0].toLongLong();
        EXPECT_EQ(g[1].toInt(), expected) << "parcel " << parcel;
    }
    // Every group is joint inheritance with its document.
    EXPECT_EQ(count("SELECT count(*) FROM (SELECT DISTINCT PARSEL_ID, ISTGRUBU FROM MALIK WHERE PAY = 2) G "
                    "JOIN PARSEL P ON P.ID = G.PARSEL_ID WHERE P.EDINIM <> 5"),
              0);
    EXPECT_EQ(count("SELECT count(DISTINCT PARSEL_ID || '/' || ISTGRUBU) FROM MALIK WHERE PAY = 2"),
              count("SELECT count(*) FROM INTIKAL_ISTIRAK_BELGE"));
}

TEST_F(DemoVillage, EveryReferenceResolves)
{
    struct Ref {
        const char *table;
        const char *column;
        const char *target;  // "TABLE.COLUMN"
    };
    const Ref refs[] = {
        {"MALIK", "KISI_ID", "KISI.KISI_ID"},          {"MALIK", "PARSEL_ID", "PARSEL.ID"},
        {"MALIK", "PAY", "KOD_PAY.ID"},                {"MALIK", "VIST_PAY", "KOD_PAY.ID"},
        {"PARSEL", "NITELIK", "KOD_NITELIK.ID"},       {"PARSEL", "SOKAK_MEVKI", "SOKAK_MEVKI.ID"},
        {"PARSEL", "TESPIT", "KOD_TESPIT.ID"},         {"PARSEL", "EDINIM", "KOD_EDINIM.ID"},
        {"PARSEL", "KAD_TEK1", "KAD_TEK.KISI_ID"},     {"PARSEL", "KAD_TEK2", "KAD_TEK.KISI_ID"},
        {"PARSEL", "MUHTAR", "MUHTAR.KISI_ID"},        {"PARSEL", "BKISI1", "BILIRKISI.KISI_ID"},
        {"PARSEL", "BKISI2", "BILIRKISI.KISI_ID"},     {"PARSEL", "BKISI3", "BILIRKISI.KISI_ID"},
        {"PARSEL", "KULLANICI", "KISI.KISI_ID"},       {"KAD_TEK", "KISI_ID", "KISI.KISI_ID"},
        {"MUHTAR", "KISI_ID", "KISI.KISI_ID"},         {"BILIRKISI", "KISI_ID", "KISI.KISI_ID"},
        {"KAD_SBT", "KAD_MUDURU", "KISI.KISI_ID"},     {"KAD_SBT", "KONTROL_MUH", "KISI.KISI_ID"},
        {"KAD_SBT", "MUHENDIS", "KISI.KISI_ID"},       {"KAD_SBT", "KAD_UYESI", "KISI.KISI_ID"},
        {"KAD_SBT", "TASARRUF_KONT_MEM", "KISI.KISI_ID"}, {"KAD_SBT", "FEN_KONT_MEM", "KISI.KISI_ID"},
        {"SOKAK_MEVKI", "MAH_KOY_ID", "YERLESIM.ID"},  {"KISI", "CINSIYET", "KOD_CINSIYET.CINSIYET"},
        {"TAPULU", "KISI_ID", "KISI.KISI_ID"},         {"TAPULU", "PARSEL_ID", "PARSEL.ID"},
        {"VERGILI", "KISI_ID", "KISI.KISI_ID"},        {"VERGILI", "PARSEL_ID", "PARSEL.ID"},
        {"EMLAK_BEYANI", "KISI_ID", "KISI.KISI_ID"},   {"EMLAK_BEYANI", "PARSEL_ID", "PARSEL.ID"},
        {"BELGESIZ", "KISI_ID", "KISI.KISI_ID"},       {"BELGESIZ", "PARSEL_ID", "PARSEL.ID"},
        {"BELGESIZ", "PAY", "KOD_PAY.ID"},             {"OLU", "KISI_ID", "KISI.KISI_ID"},
        {"OLU", "PARSEL_ID", "PARSEL.ID"},             {"MIRASCILAR", "MURIS_ID", "OLU.ID"},
        {"MIRASCILAR", "KISI_ID", "KISI.KISI_ID"},     {"MIRASCILAR", "YAKINLIK", "KOD_YAKINLIK.ID"},
        {"HIBE", "EDEN_KISI_ID", "KISI.KISI_ID"},      {"HIBE", "ALAN_KISI_ID", "KISI.KISI_ID"},
        {"HIBE", "PARSEL_ID", "PARSEL.ID"},            {"SATIS", "SATAN_KISI_ID", "KISI.KISI_ID"},
        {"SATIS", "ALAN_KISI_ID", "KISI.KISI_ID"},     {"SATIS", "PARSEL_ID", "PARSEL.ID"},
        {"INTIKAL_ISTIRAK_BELGE", "PARSEL_ID", "PARSEL.ID"}, {"INTIKAL_MUSTEREK_BELGE", "PARSEL_ID", "PARSEL.ID"},
        {"INTIKAL_TAKSIM_BELGE", "PARSEL_ID", "PARSEL.ID"},  {"EK_BELGELER", "PARSEL_ID", "PARSEL.ID"},
        {"HAKLAR", "PARSEL_ID", "PARSEL.ID"},          {"REHINLER", "PARSEL_ID", "PARSEL.ID"},
        {"REHINLER", "KISI_ID", "KISI.KISI_ID"},       {"ITIRAZ", "PARSEL_ID", "PARSEL.ID"},
        {"ITIRAZ", "KISI_ID", "KISI.KISI_ID"},         {"DAVA", "PARSEL_ID", "PARSEL.ID"},
        {"TANIKLAR", "PARSEL_ID", "PARSEL.ID"},        {"BINA", "PARSEL_ID", "PARSEL.ID"},
        {"BINA", "BIRIM_F_ID", "BIRIM_FIYAT.ID"},
    };
    for (const Ref &r : refs) {
        const QString target = QString::fromUtf8(r.target);
        const QString targetTable = target.section(QLatin1Char('.'), 0, 0);
        const QString targetColumn = target.section(QLatin1Char('.'), 1, 1);
        const QString col = QString::fromUtf8(r.column);
        const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 NOT IN (SELECT %3 FROM %4)")
                                .arg(QString::fromUtf8(r.table), col, targetColumn, targetTable);
        EXPECT_EQ(count(sql), 0) << r.table << "." << r.column << " -> " << r.target;
    }
    // Links that must always be there.
    for (const char *sql : {"SELECT count(*) FROM MALIK WHERE KISI_ID IS NULL OR PAY IS NULL OR VIST_PAY IS NULL "
                            "OR PARSEL_ID IS NULL",
                            "SELECT count(*) FROM PARSEL WHERE NITELIK IS NULL OR TESPIT IS NULL OR EDINIM IS NULL "
                            "OR SOKAK_MEVKI IS NULL OR MUHTAR IS NULL OR KAD_TEK1 IS NULL OR TUTANAK_HAZ_TRH IS NULL",
                            "SELECT count(*) FROM PARSEL P WHERE NOT EXISTS (SELECT 1 FROM MALIK M WHERE M.PARSEL_ID = P.ID)",
                            "SELECT count(*) FROM OLU O WHERE NOT EXISTS (SELECT 1 FROM MIRASCILAR H WHERE H.MURIS_ID = O.ID)"})
        EXPECT_EQ(count(QString::fromUtf8(sql)), 0) << sql;
}

TEST_F(DemoVillage, IdentityNumbersAreValidAndUnique)
{
    const auto people = rows(QStringLiteral("SELECT KISI_ID, TC_KIMLIK_NO FROM KISI WHERE CINSIYET IS NOT NULL"));
    ASSERT_GT(people.size(), 150);
    QSet<QString> seen;
    for (const auto &p : people) {
        const QString tc = p[1].toString();
        EXPECT_TRUE(validIdentityNumber(tc)) << "person " << p[0].toLongLong() << " " << tc.toStdString();
        EXPECT_FALSE(seen.contains(tc)) << tc.toStdString();
        seen.insert(tc);
    }
    // Only the Treasury and institutions are written without sex and number.
    EXPECT_EQ(count("SELECT count(*) FROM KISI WHERE CINSIYET IS NULL AND TC_KIMLIK_NO IS NOT NULL"), 0);
    EXPECT_LE(count("SELECT count(*) FROM KISI WHERE CINSIYET IS NULL"), 3);
}

TEST_F(DemoVillage, EvidenceRowsFollowTheDetermination)
{
    // Each determination 1..4 has rows in its own evidence table and none in the others.
    const char *tables[] = {"TAPULU", "VERGILI", "EMLAK_BEYANI", "BELGESIZ"};
    for (int t = 1; t <= 5; ++t)
        for (int e = 0; e < 4; ++e) {
            const QString has = QStringLiteral("EXISTS (SELECT 1 FROM %1 X WHERE X.PARSEL_ID = P.ID)").arg(QString::fromUtf8(tables[e]));
            const qint64 wrong = count(QStringLiteral("SELECT count(*) FROM PARSEL P WHERE P.TESPIT = %1 AND %2 %3")
                                           .arg(t)
                                           .arg(t == e + 1 ? QStringLiteral("NOT") : QString(), has));
            EXPECT_EQ(wrong, 0) << "determination " << t << ", " << tables[e];
        }
    // In the owners' own name on undocumented possession, the possessors are the
    // owners with the owners' shares (what the owner rules write).
    EXPECT_EQ(count("SELECT count(*) FROM MALIK M JOIN PARSEL P ON P.ID = M.PARSEL_ID WHERE P.EDINIM = 1 AND P.TESPIT = 4 "
                    "AND NOT EXISTS (SELECT 1 FROM BELGESIZ B WHERE B.PARSEL_ID = M.PARSEL_ID AND B.KISI_ID = M.KISI_ID "
                    "AND B.PAY = M.PAY)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM BELGESIZ B JOIN PARSEL P ON P.ID = B.PARSEL_ID WHERE P.EDINIM = 1 AND "
                    "NOT EXISTS (SELECT 1 FROM MALIK M WHERE M.PARSEL_ID = B.PARSEL_ID AND M.KISI_ID = B.KISI_ID)"),
              0);
    // Transfers: the donor, seller or deceased is the one on the record.
    for (const char *sql : {"SELECT count(*) FROM HIBE H JOIN PARSEL P ON P.ID = H.PARSEL_ID WHERE P.TESPIT BETWEEN 2 AND 4 "
                            "AND NOT EXISTS (SELECT 1 FROM (SELECT PARSEL_ID, KISI_ID FROM VERGILI UNION ALL SELECT "
                            "PARSEL_ID, KISI_ID FROM EMLAK_BEYANI UNION ALL SELECT PARSEL_ID, KISI_ID FROM BELGESIZ) E "
                            "WHERE E.PARSEL_ID = H.PARSEL_ID AND E.KISI_ID = H.EDEN_KISI_ID)",
                            "SELECT count(*) FROM SATIS S JOIN PARSEL P ON P.ID = S.PARSEL_ID WHERE P.TESPIT BETWEEN 2 AND 4 "
                            "AND NOT EXISTS (SELECT 1 FROM (SELECT PARSEL_ID, KISI_ID FROM VERGILI UNION ALL SELECT "
                            "PARSEL_ID, KISI_ID FROM EMLAK_BEYANI UNION ALL SELECT PARSEL_ID, KISI_ID FROM BELGESIZ) E "
                            "WHERE E.PARSEL_ID = S.PARSEL_ID AND E.KISI_ID = S.SATAN_KISI_ID)",
                            "SELECT count(*) FROM HIBE H JOIN MALIK M ON M.PARSEL_ID = H.PARSEL_ID "
                            "WHERE M.KISI_ID <> H.ALAN_KISI_ID",
                            "SELECT count(*) FROM SATIS S JOIN MALIK M ON M.PARSEL_ID = S.PARSEL_ID "
                            "WHERE M.KISI_ID <> S.ALAN_KISI_ID OR S.SATAN_KISI_ID = S.ALAN_KISI_ID"})
        EXPECT_EQ(count(QString::fromUtf8(sql)), 0) << sql;
    // A parcel is titled exactly when its determination rests on a deed.
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE TAPULU <> (TESPIT = 1)"), 0);
    // Public land belongs to the Treasury.
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL P JOIN MALIK M ON M.PARSEL_ID = P.ID WHERE P.EDINIM = 8 AND M.KISI_ID <> 1"),
              0);
}

TEST_F(DemoVillage, UndocumentedTotalsFollowTheParcelRule)
{
    ASSERT_GT(count("SELECT count(*) FROM PARSEL WHERE TESPIT = 4 AND KURU = 0"), 0);
    ASSERT_GT(count("SELECT count(*) FROM PARSEL WHERE TESPIT = 4 AND KURU <> 0"), 0);
    // Dry land: the whole area is dry; irrigated land: irrigated, and counts 2.5 times.
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE TESPIT = 4 AND NOT ("
                    " (KURU <> 0 AND BELGESIZ_KURU = YUZOLCUM AND BELGESIZ_SULU = 0) OR"
                    " (KURU = 0 AND BELGESIZ_SULU = YUZOLCUM AND BELGESIZ_KURU = 0))"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE TESPIT = 4 AND "
                    "abs(BELGESIZ_TOPLAM - (BELGESIZ_SULU * 2.5 + BELGESIZ_KURU)) > 1e-9"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM PARSEL WHERE TESPIT <> 4 AND (BELGESIZ_SULU IS NOT NULL OR "
                    "BELGESIZ_KURU IS NOT NULL OR BELGESIZ_TOPLAM IS NOT NULL)"),
              0);
    // The undocumented-holding list sees every possession parcel's owners.
    EXPECT_EQ(count("SELECT count(DISTINCT PARSEL_ID) FROM LISTE_BELGESIZ"), count("SELECT count(*) FROM PARSEL WHERE TESPIT = 4"));
}

TEST_F(DemoVillage, DeceasedOwnersHaveHeirsAndTheirDeclaration)
{
    const auto dead = rows(QStringLiteral(
        "SELECT O.ID, O.KISI_ID, O.PARSEL_ID, O.OLUM_TRH, K.OLM_TRH, K.AD, K.SOYAD, P.EDINIM FROM OLU O "
        "JOIN KISI K ON K.KISI_ID = O.KISI_ID JOIN PARSEL P ON P.ID = O.PARSEL_ID"));
    ASSERT_FALSE(dead.isEmpty());
    for (const auto &d : dead) {
        const qint64 oluId = d[0].toLongLong(), person = d[1].toLongLong(), parcel = d[2].toLongLong();
        EXPECT_EQ(d[3], d[4]) << "date of death of person " << person;
        EXPECT_EQ(d[7].toInt(), 2) << "parcel " << parcel;
        // The deceased is the owner, declared deceased in the rule's own words.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MALIK WHERE PARSEL_ID = %1 AND KISI_ID = %2").arg(parcel).arg(person)), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM HAKLAR WHERE PARSEL_ID = %1 AND BEYANLAR = '%2'")
                            .arg(parcel)
                            .arg(rules::deathDeclaration(m_db, person).replace(QLatin1Char('\''), QStringLiteral("''")))),
                  1)
            << "parcel " << parcel;
        // Heirs are alive; children carry the surname and the father's name of the deceased.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MIRASCILAR H JOIN KISI K ON K.KISI_ID = H.KISI_ID "
                                       "WHERE H.MURIS_ID = %1 AND K.OLM_TRH IS NOT NULL").arg(oluId)),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MIRASCILAR H JOIN KISI K ON K.KISI_ID = H.KISI_ID "
                                       "JOIN KOD_YAKINLIK Y ON Y.ID = H.YAKINLIK WHERE H.MURIS_ID = %1 AND "
                                       "Y.ADI IN ('Oğlu', 'Kızı') AND (K.BABAAD <> '%2' OR K.SOYAD <> '%3')")
                            .arg(oluId)
                            .arg(d[5].toString(), d[6].toString())),
                  0);
    }
    // Only the estates of deceased owners are in a dead person's name.
    EXPECT_EQ(count("SELECT count(*) FROM MALIK M JOIN KISI K ON K.KISI_ID = M.KISI_ID JOIN PARSEL P ON P.ID = M.PARSEL_ID "
                    "WHERE K.OLM_TRH IS NOT NULL AND P.EDINIM <> 2"),
              0);
    // Deaths, gifts and sales lie before the minutes.
    for (const char *sql : {"SELECT count(*) FROM OLU O JOIN PARSEL P ON P.ID = O.PARSEL_ID WHERE O.OLUM_TRH >= P.TUTANAK_HAZ_TRH",
                            "SELECT count(*) FROM HIBE H JOIN PARSEL P ON P.ID = H.PARSEL_ID WHERE H.TARIH >= P.TUTANAK_HAZ_TRH",
                            "SELECT count(*) FROM SATIS S JOIN PARSEL P ON P.ID = S.PARSEL_ID WHERE S.TARIH >= P.TUTANAK_HAZ_TRH"})
        EXPECT_EQ(count(QString::fromUtf8(sql)), 0) << sql;
}

TEST(DemoVillageSeed, SameSeedSameRowsOtherSeedOtherRows)
{
    QTemporaryDir dir;
    const QString a = generate(dir.path(), QStringLiteral("a.tkdb"), 120, 42);
    const QString b = generate(dir.path(), QStringLiteral("b.tkdb"), 120, 42);
    const QString c = generate(dir.path(), QStringLiteral("c.tkdb"), 120, 43);
    EXPECT_EQ(contentHash(a), contentHash(b));
    EXPECT_NE(contentHash(a), contentHash(c));
}

TEST(DemoVillageFile, RefusesAnExistingFileAndBadSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.tkdb"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    NullProgress progress;
    demo::DemoOptions o;
    o.parcels = 5;
    EXPECT_THROW(demo::createDemoVillage(path, o, progress), std::runtime_error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep"));

    for (int bad : {0, -3, demo::kMaxParcels + 1}) {
        o.parcels = bad;
        EXPECT_THROW(demo::createDemoVillage(dir.filePath(QStringLiteral("y%1.tkdb").arg(bad)), o, progress),
                     std::invalid_argument)
            << bad;
    }
}

TEST(DemoVillageFile, CancelLeavesNoFileBehind)
{
    // A progress that asks to stop part of the way: nothing is kept.
    struct Stopper : Progress {
        int steps = 0;
        void start(const QString &, int) override {}
        void step() override { ++steps; }
        void finish() override {}
        bool cancelled() const override { return steps >= 20; }
    } stopper;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.tkdb"));
    demo::DemoOptions o;
    o.parcels = 100;
    EXPECT_THROW(demo::createDemoVillage(path, o, stopper), std::runtime_error);
    EXPECT_EQ(stopper.steps, 20);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(DemoVillageFile, FillsOnlyAnEmptyProject)
{
    QTemporaryDir dir;
    const QString path = generate(dir.path(), QStringLiteral("dolu.tkdb"), 10, 1);
    const QByteArray before = contentHash(path);
    db::Db db(path);
    NullProgress progress;
    EXPECT_THROW(demo::fillDemoVillage(db, demo::DemoOptions{}, progress), std::runtime_error);
    db.close();
    EXPECT_EQ(contentHash(path), before);
}
