#include "db/Db.h"
#include "db/SelectOnly.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <stdexcept>

using namespace az::db;

namespace {

struct DbFixture : ::testing::Test {
    QTemporaryDir dir;
    Db db;
    void SetUp() override
    {
        db.open(dir.filePath(QStringLiteral("p.tkdb")), Db::Mode::ReadWriteCreate);
        db.executeScript(QStringLiteral(
            "CREATE TABLE KISI (KISI_ID INTEGER PRIMARY KEY AUTOINCREMENT, AD VARCHAR(50), SOYAD VARCHAR(50),"
            " DOGUM_TRH DATETIME, OLU BOOLEAN NOT NULL DEFAULT 0, PAY DOUBLE);"));
    }
    int count() { return int(db.scalar(QStringLiteral("SELECT count(*) FROM KISI")).toLongLong()); }
};

} // namespace

TEST(JetRound, HalvesGoToTheEvenDigit)
{
    struct Case { double x; int n; double out; };
    const Case cases[] = {
        {2.5, 0, 2},     {3.5, 0, 4},      {0.125, 2, 0.12}, {0.375, 2, 0.38}, {-2.5, 0, -2},
        {-3.5, 0, -4},   {-0.125, 2, -0.12}, {2.51, 0, 3},   {1.005, 2, 1.0},  {0.285, 2, 0.28},
        {123.456, 1, 123.5}, {0.0, 2, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(jetRound(c.x, c.n), c.out) << c.x << " " << c.n;
}

TEST(JetRound, DecidesAHalfOnTheDecimalTheDoubleStandsFor)
{
    // A value just below a half stays below it however close it comes; a half
    // that the double carries with binary noise is still a half.
    struct Case { double x; int n; double out; };
    const Case cases[] = {
        {1.4999996, 0, 1},                    {12345.674999996, 2, 12345.67}, {12.25, 1, 12.2},
        {0.125, 2, 0.12},                     {2.5, 0, 2},                    {-2.5, 0, -2},
        {-1.4999996, 0, -1},                  {2.675, 2, 2.68},               {9.995, 2, 10},
        {0.5, 0, 0},                          {1.5, 0, 2},                    {-0.5, 0, 0},
        {0.0049, 2, 0},                       {0.005, 2, 0},                  {0.015, 2, 0.02},
        {123456789012.345, 2, 123456789012.34}, {-123456789012.355, 2, -123456789012.36},
        {1e15 + 0.5, 0, 1e15},                {4503599627370497.0, 0, 4503599627370497.0},
        {1234.5678, 6, 1234.5678},            {1e300, 2, 1e300},              {5e-324, 2, 0},
        {28.499999999999996, 0, 28},          {0.1 + 0.2, 1, 0.3},
    };
    Db db(QStringLiteral(":memory:"), Db::Mode::ReadWriteCreate);
    for (const auto &c : cases) {
        EXPECT_EQ(jetRound(c.x, c.n), c.out) << std::setprecision(17) << c.x << " at " << c.n;
        // The SQL function is the same function.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT jet_round(?1, ?2)"), {c.x, c.n}).toDouble(), c.out) << c.x;
    }
    EXPECT_TRUE(std::isnan(jetRound(std::nan(""), 2)));
    EXPECT_TRUE(std::isinf(jetRound(-INFINITY, 2)));
}

TEST_F(DbFixture, RegisteredFunctionsAndCollation)
{
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT jet_round(2.5)")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT jet_round(0.375, 2)")).toDouble(), 0.38);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT jet_round(1*0.125, 2)")).toDouble(), 0.12);
    EXPECT_FALSE(db.scalar(QStringLiteral("SELECT jet_round(NULL, 2)")).isValid());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT tr_upper('ırmak istanbul')")).toString(), QStringLiteral("IRMAK İSTANBUL"));

    for (const char *name : {"Deniz", "Çelik", "Cem", "İnce", "Ilgaz", "ilker"})
        db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES (?)"), {QString::fromUtf8(name)});
    Statement st = db.prepare(QStringLiteral("SELECT AD FROM KISI ORDER BY AD COLLATE TR_NOCASE"));
    QStringList order;
    while (st.step())
        order << st.getText(0);
    EXPECT_EQ(order, (QStringList{QStringLiteral("Cem"), QStringLiteral("Çelik"), QStringLiteral("Deniz"),
                                  QStringLiteral("Ilgaz"), QStringLiteral("ilker"), QStringLiteral("İnce")}));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM KISI WHERE AD = ? COLLATE TR_NOCASE"),
                        {QStringLiteral("İNCE")}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM KISI WHERE AD = ? COLLATE TR_NOCASE"),
                        {QStringLiteral("INCE")}).toInt(), 0);
}

// An equality under TR_NOCASE inside a join: the planner builds an automatic
// index there and, unless told not to, a Bloom filter over the raw bytes, which
// threw away "SARIKAMIŞ" for "sarıkamış" although the collation calls them equal.
TEST_F(DbFixture, CaseBlindEqualityInAJoinFindsItsRows)
{
    db.execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, V INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE W (ID INTEGER PRIMARY KEY, IL TEXT, ILCE TEXT)"));
    for (int i = 1; i <= 20; ++i)
        db.execute(QStringLiteral("INSERT INTO T (ID, V) VALUES (?1, ?1)"), {i});
    db.execute(QStringLiteral("INSERT INTO W (ID, IL, ILCE) VALUES (1, 'KARS', 'SARIKAMIŞ')"));
    const struct {
        const char *il, *ilce;
        int rows;
    } cases[] = {{"KARS", "SARIKAMIŞ", 20}, {"kars", "sarıkamış", 20}, {"Kars", "Sarıkamış", 20},
                 {"kars", "sarikamiş", 0},  {"kars", "Kağızman", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM T LEFT JOIN W ON 1 = 1 "
                                           "WHERE W.IL COLLATE TR_NOCASE = ?1 AND W.ILCE COLLATE TR_NOCASE = ?2"),
                            {QString::fromUtf8(c.il), QString::fromUtf8(c.ilce)})
                      .toInt(),
                  c.rows)
            << c.il << " " << c.ilce;
}

TEST_F(DbFixture, TypedBindingAndGetters)
{
    Statement ins = db.prepare(QStringLiteral("INSERT INTO KISI (AD, SOYAD, DOGUM_TRH, OLU, PAY) VALUES (?,?,?,?,?)"));
    ins.bind(1, QStringLiteral("Veli")).bind(2, QString()).bindDate(3, QDate(1950, 1, 1)).bind(4, true).bind(5, 0.5);
    ins.exec();
    const qint64 id = db.lastInsertId();
    EXPECT_GT(id, 0);
    Statement sel = db.prepare(QStringLiteral("SELECT AD, SOYAD, DOGUM_TRH, OLU, PAY FROM KISI WHERE KISI_ID = :id"));
    sel.bind(":id", QVariant(id));
    ASSERT_TRUE(sel.step());
    EXPECT_EQ(sel.getText(0), QStringLiteral("Veli"));
    EXPECT_TRUE(sel.isNull(1));
    EXPECT_EQ(sel.getText(2), QStringLiteral("1950-01-01"));
    EXPECT_EQ(sel.getDate(2), QDate(1950, 1, 1));
    EXPECT_TRUE(sel.getBool(3));
    EXPECT_DOUBLE_EQ(sel.getDouble(4), 0.5);
    EXPECT_EQ(sel.columnIndex(QStringLiteral("pay")), 4);
    EXPECT_FALSE(sel.step());
    // A value that looks like SQL is stored as it is.
    db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES (?)"), {QStringLiteral("x'); DROP TABLE KISI; --")});
    EXPECT_TRUE(db.hasTable(QStringLiteral("kisi")));
    EXPECT_EQ(count(), 2);
}

TEST_F(DbFixture, TransactionsRollBackOnExceptionAndNest)
{
    try {
        Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES ('A')"));
        db.execute(QStringLiteral("INSERT INTO YOK_TABLO (AD) VALUES ('B')"));  // throws
        t.commit();
        FAIL() << "no exception";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.engineText().contains(QStringLiteral("YOK_TABLO"))) << e.what();
        EXPECT_TRUE(e.sql().contains(QStringLiteral("INSERT INTO YOK_TABLO")));
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db.inTransaction());

    {
        Transaction outer(db);
        db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES ('dış')"));
        {
            Transaction inner(db);
            db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES ('iç')"));
        }  // inner rolled back
        outer.commit();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AD FROM KISI")).toString(), QStringLiteral("dış"));
}

TEST_F(DbFixture, AttachedFilesShareOneAtomicTransaction)
{
    const QString other = dir.filePath(QStringLiteral("kaynak.sqlite"));
    {
        Db src(other, Db::Mode::ReadWriteCreate);
        src.executeScript(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1),(2),(3);"));
    }
    db.attach(other, QStringLiteral("src"));
    EXPECT_TRUE(db.hasTable(QStringLiteral("t"), QStringLiteral("src")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT journal_mode FROM pragma_journal_mode")).toString(), QStringLiteral("delete"));
    try {
        Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM src.T"));
        db.execute(QStringLiteral("INSERT INTO KISI (AD) SELECT A FROM src.T"));
        throw std::runtime_error("iptal");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM src.T")).toInt(), 3);
    db.detach(QStringLiteral("src"));
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT count(*) FROM src.T")), DbError);
    EXPECT_THROW(db.attach(other, QStringLiteral("x; DROP TABLE KISI")), DbError);
}

TEST_F(DbFixture, Introspection)
{
    db.executeScript(QStringLiteral("CREATE VIEW vers AS SELECT AD FROM KISI; CREATE TABLE PARSEL (ID INTEGER);"));
    EXPECT_EQ(db.tables(), (QStringList{QStringLiteral("KISI"), QStringLiteral("PARSEL")}));
    EXPECT_EQ(db.views(), QStringList{QStringLiteral("vers")});
    EXPECT_TRUE(db.hasView(QStringLiteral("VERS")));
    EXPECT_FALSE(db.hasTable(QStringLiteral("vers")));
    EXPECT_EQ(db.canonicalName(QStringLiteral("parsel")), QStringLiteral("PARSEL"));
    EXPECT_EQ(db.columnType(QStringLiteral("kisi"), QStringLiteral("dogum_trh")), QStringLiteral("DATETIME"));
    EXPECT_TRUE(db.hasColumn(QStringLiteral("KISI"), QStringLiteral("olu")));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("KISI"), QStringLiteral("YOK")));
    const auto cols = db.columns(QStringLiteral("KISI"));
    ASSERT_EQ(cols.size(), 6);
    EXPECT_TRUE(cols[0].primaryKey);
    EXPECT_TRUE(cols[4].notNull);
}

TEST_F(DbFixture, VacuumIntoMakesACopy)
{
    db.execute(QStringLiteral("INSERT INTO KISI (AD) VALUES ('Ayşe')"));
    const QString copy = dir.filePath(QStringLiteral("kopya.tkdb"));
    db.vacuumInto(copy);
    Db c(copy, Db::Mode::ReadOnly);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT AD FROM KISI")).toString(), QStringLiteral("Ayşe"));
}

TEST_F(DbFixture, IdentifiersAndStatementsAreChecked)
{
    EXPECT_EQ(Db::quoteIdentifier(QStringLiteral("BELGESIZ_TOPLAM")), QStringLiteral("\"BELGESIZ_TOPLAM\""));
    EXPECT_EQ(Db::quoteIdentifier(QStringLiteral("Adı")), QStringLiteral("\"Adı\""));
    for (const char *bad : {"", "A\"B", "A;B", "A-B", "1A", "A)--"})
        EXPECT_THROW(Db::quoteIdentifier(QString::fromUtf8(bad)), DbError) << bad;
    EXPECT_THROW(db.prepare(QStringLiteral("SELECT 1; SELECT 2")), DbError);
    EXPECT_NO_THROW(db.prepare(QStringLiteral("SELECT 1; -- yorum\n")));
    EXPECT_NO_THROW(prepareSelectOnly(db, QStringLiteral("  -- liste\n WITH x AS (SELECT 1) SELECT * FROM x")));
    for (const char *bad : {"DELETE FROM KISI", "SELECT 1; DELETE FROM KISI", "PRAGMA user_version=3",
                            "ATTACH 'x' AS y", "INSERT INTO KISI (AD) SELECT 'a'"})
        EXPECT_THROW(prepareSelectOnly(db, QString::fromUtf8(bad)), DbError) << bad;
}

TEST(Db, OpeningAFileThatIsNotADatabaseFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bozuk.tkdb"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Db db;
    EXPECT_THROW(db.open(path), DbError);
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(db.open(dir.filePath(QStringLiteral("yok.tkdb"))), DbError);
}

TEST(Db, ARolledBackTransactionLeavesTheFileByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.tkdb"));
    {
        Db db(path, Db::Mode::ReadWriteCreate);
        db.executeScript(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);"));
    }
    auto bytes = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray before = bytes();
    {
        Db db(path);
        Transaction t(db);
        db.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
        db.execute(QStringLiteral("CREATE TABLE U (B INTEGER)"));
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
}
