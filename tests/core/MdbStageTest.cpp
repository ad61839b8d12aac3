// Conversion of Jet databases into staging SQLite files, run in-process on
// the sample files (see StageTest.cpp for the child-process path).
#include "base/Codec.h"
#include "base/Progress.h"
#include "base/Settings.h"
#include "db/Db.h"
#include "foreign/MdbStage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include "TestPaths.h"

using namespace az;
using namespace az::foreign;

namespace {

QString fixture(const char *name) { return QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/") + QString::fromUtf8(name); }

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A staged copy of one sample file.
struct Staged {
    QTemporaryDir dir;
    QString path;
    RecordingProgress progress;
    MdbStageReport report;
    std::unique_ptr<db::Db> db;

    explicit Staged(const char *name, const MdbStageOptions &options = {})
    {
        path = dir.filePath(QStringLiteral("stage.sqlite"));
        report = stageMdb(fixture(name), path, progress, options);
        db = std::make_unique<db::Db>(path, db::Db::Mode::ReadOnly);
    }
    // The value as SQL's quote() shows it: 'text', NULL, 12.5, 1 ...
    QString quoted(const QString &sql) { return db->scalar(QStringLiteral("SELECT quote((%1))").arg(sql)).toString(); }
};

// Every row of every table as text, to compare two conversions.
QString dumpAll(db::Db &db)
{
    QString out;
    for (const QString &t : db.tables()) {
        db::Statement st = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        out += t + QLatin1Char('\n');
        while (st.step()) {
            for (int i = 0; i < st.columnCount(); ++i)
                out += (st.isNull(i) ? QStringLiteral("<null>") : st.getText(i)) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace

TEST(MdbStage, CopiesEveryUserTableAndRowWithProgress)
{
    const QByteArray before = fileHash(fixture("eski_proje.mdb"));
    Staged s("eski_proje.mdb");
    EXPECT_EQ(s.report.jetVersion, 4);
    EXPECT_EQ(s.report.tables.size(), 47);
    EXPECT_EQ(s.report.rows, 222);
    EXPECT_TRUE(s.report.warnings.isEmpty()) << s.report.warnings.join(QLatin1Char('\n')).toStdString();

    QStringList staged = s.db->tables();
    staged.removeAll(QStringLiteral("sqlite_sequence"));
    QStringList reported = s.report.tables;
    staged.sort();
    reported.sort();
    EXPECT_EQ(staged, reported);
    for (const QString &t : staged)
        EXPECT_FALSE(t.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) << t.toStdString();

    struct Count { const char *table; int rows; };
    const Count counts[] = {{"PARSEL", 15}, {"MALIK", 33}, {"KISI", 34}, {"MIRASCILAR", 7},
                            {"KOD_PAY", 10}, {"PARSEL_TUTANAK", 9}, {"TAPU_REHINLER", 0}, {"MALIK_B", 4}};
    for (const auto &c : counts)
        EXPECT_EQ(s.db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(c.table))).toInt(), c.rows)
            << c.table;

    EXPECT_EQ(s.progress.maximum, 222);
    EXPECT_EQ(s.progress.steps, 222);
    EXPECT_EQ(s.progress.finishes, 1);
    EXPECT_FALSE(s.progress.running);
    EXPECT_EQ(fileHash(fixture("eski_proje.mdb")), before) << "the source file was changed";
}

TEST(MdbStage, MapsJetTypesToDeclaredTypes)
{
    Staged s("eski_proje.mdb");
    // KISI in column order: an auto-number key, then texts with their Jet sizes.
    const QList<db::ColumnInfo> kisi = s.db->columns(QStringLiteral("KISI"));
    QStringList got;
    for (const auto &c : kisi)
        got << c.name + QLatin1Char(' ') + c.declaredType;
    EXPECT_EQ(got, (QStringList{QStringLiteral("KISI_ID INTEGER"), QStringLiteral("TC_KIMLIK_NO VARCHAR(11)"),
                                QStringLiteral("AD VARCHAR(100)"), QStringLiteral("SOYAD VARCHAR(50)"),
                                QStringLiteral("BABAAD VARCHAR(50)"), QStringLiteral("CINSIYET VARCHAR(50)"),
                                QStringLiteral("UYRUK VARCHAR(10)"), QStringLiteral("NUF_KAY_YER VARCHAR(50)"),
                                QStringLiteral("CILT VARCHAR(50)"), QStringLiteral("SAYFA VARCHAR(50)"),
                                QStringLiteral("DOGUM_TRH VARCHAR(20)"), QStringLiteral("TEL VARCHAR(50)"),
                                QStringLiteral("ADRES VARCHAR(150)")}));

    struct Col { const char *table, *column, *type; bool notNull; bool key; };
    const Col cols[] = {
        {"PARSEL", "YUZOLCUM", "DOUBLE", false, false},
        {"PARSEL", "Ha", "INTEGER", false, false},
        {"PARSEL", "MUAF", "BOOLEAN", true, false},
        {"PARSEL", "TUTANAK_HAZ_TRH", "DATETIME", false, false},
        {"PARSEL", "NEVI", "LONGTEXT", false, false},
        {"PARSEL", "ID", "INTEGER", false, true},   // an auto-number key in the middle of the table
        {"HARC", "MIN_HARC", "DOUBLE", false, false},
        {"KUTUK_B", "ID", "INTEGER", false, false}, // a Long primary key without auto-number
        {"KUTUK_B", "Ha", "VARCHAR(10)", false, false},
    };
    for (const auto &c : cols) {
        const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
        bool found = false;
        for (const auto &info : s.db->columns(table)) {
            if (info.name != column)
                continue;
            found = true;
            EXPECT_EQ(info.declaredType, QString::fromUtf8(c.type)) << c.table << "." << c.column;
            EXPECT_EQ(info.notNull, c.notNull) << c.table << "." << c.column;
            EXPECT_EQ(info.primaryKey, c.key) << c.table << "." << c.column;
        }
        EXPECT_TRUE(found) << c.table << "." << c.column;
    }
    // Yes/no columns default to 0; auto-numbers continue after the highest copied value.
    EXPECT_EQ(s.db->columns(QStringLiteral("PARSEL"))[26].name, QStringLiteral("HAZIR_BULUNAN"));
    EXPECT_EQ(s.db->columns(QStringLiteral("PARSEL"))[26].defaultValue.toString(), QStringLiteral("0"));
    EXPECT_EQ(s.db->scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'PARSEL'")).toInt(), 16);
    EXPECT_EQ(s.db->scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'KISI'")).toInt(), 42);
    EXPECT_FALSE(s.db->scalar(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE name = 'KUTUK_B'")).isValid());
}

TEST(MdbStage, TextKeepsTurkishLettersAndTellsEmptyFromNull)
{
    Staged s("eski_proje.mdb");
    struct Case { int id; const char *column; const char *quoted; };
    const Case cases[] = {
        {37, "AD", "'Süleyman'"},   {37, "SOYAD", "'Çınar'"},  // compressed storage
        {42, "SOYAD", "'Uğurlu'"},  {38, "AD", "'Gülşen'"},    // two-byte storage
        {39, "SOYAD", "'Sarıçiçek'"},
        {42, "AD", "''"},           {41, "AD", "NULL"},        // empty string vs null
        {40, "AD", "''"},           {40, "SOYAD", "NULL"},
        {39, "BABAAD", "''"},       {39, "DOGUM_TRH", "NULL"},
        {41, "SOYAD", "'Şenol'"},   {41, "BABAAD", "'Rıza'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.quoted(QStringLiteral("SELECT %1 FROM KISI WHERE KISI_ID = %2").arg(QString::fromUtf8(c.column)).arg(c.id)),
                  QString::fromUtf8(c.quoted))
            << c.id << " " << c.column;

    db::Statement st = s.db->prepare(QStringLiteral("SELECT group_concat(ADI, ',') FROM (SELECT ADI FROM KOD_EDINIM ORDER BY ID)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getText(0), QStringLiteral("Adına,Ölü,Hibe,Satış,İntikal İştirak,İntikal Müşterek,İntikal Taksim,Diğer"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT MAH_KOY FROM YERLESIM")), QStringLiteral("'Yeşilöz'"));
    EXPECT_EQ(s.db->scalar(QStringLiteral("SELECT count(*) FROM KISI WHERE instr(AD || SOYAD || BABAAD, '?') > 0"
                                          " OR instr(AD || SOYAD || BABAAD, char(65533)) > 0")).toInt(), 0);
}

TEST(MdbStage, NumbersDatesAndYesNo)
{
    Staged s("eski_proje.mdb");
    struct Case { const char *sql; const char *quoted; };
    const Case cases[] = {
        {"SELECT YUZOLCUM FROM PARSEL WHERE ID = 1", "12345.67"},
        {"SELECT typeof(YUZOLCUM) || typeof(Ha) FROM PARSEL WHERE ID = 1", "'realinteger'"},
        {"SELECT Ha || '/' || m || '/' || dm FROM PARSEL WHERE ID = 1", "'1/2345/67'"},
        {"SELECT YUZOLCUM FROM PARSEL WHERE ID = 10", "805.5"},
        {"SELECT YUZOLCUM FROM PARSEL WHERE ID = 9", "NULL"},
        {"SELECT YUZOLCUM FROM PARSEL WHERE ID = 8", "0.0"},
        {"SELECT TESPIT FROM PARSEL WHERE ID = 16", "NULL"},
        {"SELECT BIL_TAPULU || ' ' || MIN_HARC FROM HARC", "'5.4 25.0'"},
        // yes/no: stored as 0/1, never null
        {"SELECT group_concat(ID) FROM (SELECT ID FROM PARSEL WHERE MUAF = 1 ORDER BY ID)", "'8'"},
        {"SELECT group_concat(ID) FROM (SELECT ID FROM PARSEL WHERE KILITLI = 1 ORDER BY ID)", "'12'"},
        {"SELECT KOMISYON_AKTAR || ORMAN_TUTANAGI || INCELENECEK FROM PARSEL WHERE ID = 14", "'111'"},
        {"SELECT count(*) FROM PARSEL WHERE MUAF NOT IN (0, 1) OR KILITLI NOT IN (0, 1) OR HAZIR_BULUNAN IS NULL", "0"},
        // dates: ISO text, a missing date is NULL
        {"SELECT OLUM_TRH FROM OLU WHERE ID = 1", "'2009-11-04'"},
        {"SELECT TUTANAK_HAZ_TRH FROM PARSEL WHERE ID = 1", "'2014-06-28'"},
        {"SELECT ASKI_TASDIK_TRH FROM KAD_SBT", "'2016-03-01'"},
        {"SELECT KAD_KESINL_TRH FROM KAD_SBT", "NULL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s.quoted(QString::fromUtf8(c.sql)), QString::fromUtf8(c.quoted)) << c.sql;
}

TEST(MdbStage, LongMemoSpreadOverSeveralPages)
{
    Staged s("etak_eski.mdb");
    const QString memo = s.db->scalar(QStringLiteral("SELECT ESEBEB_2 FROM EDINME WHERE TASNO = 1001")).toString();
    EXPECT_EQ(memo.size(), 5232);
    EXPECT_TRUE(memo.startsWith(QStringLiteral("Çekişmesiz olarak tespit edilen 101 ada 1 parsel, bilirkişi"))) << memo.left(80).toStdString();
    EXPECT_TRUE(memo.endsWith(QStringLiteral("sınırları üzerinde uyuşmazlık bulunmadığı anlaşılmıştır."))) << memo.right(80).toStdString();
    EXPECT_FALSE(memo.contains(QChar(0xfffd)));
    EXPECT_EQ(s.db->columnType(QStringLiteral("EDINME"), QStringLiteral("ESEBEB_2")), QStringLiteral("LONGTEXT"));
    EXPECT_EQ(s.db->scalar(QStringLiteral("SELECT count(*) FROM EDINME WHERE length(ESEBEB_2) = 412")).toInt(), 10);
    // etak_eski: empty strings and nulls in another layout, and dates beside texts.
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT SOYADI FROM Kisi_b WHERE KISINO = 7")), QStringLiteral("''"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT ADI FROM Kisi_b WHERE KISINO = 5")), QStringLiteral("NULL"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT DOGTAR FROM Kisi_b WHERE KISINO = 12")), QStringLiteral("''"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT DOGTAR FROM Kisi_b WHERE KISINO = 11")), QStringLiteral("NULL"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT TARIH FROM IPOAKT1")), QStringLiteral("'2009-03-17'"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT KADMUD FROM TarkadM")), QStringLiteral("'Şevket Gürsel Öztürk'"));
}

TEST(MdbStage, NonAsciiColumnNamesKeptExactly)
{
    Staged s("etak_yeni.mdb");
    EXPECT_TRUE(s.db->hasColumn(QStringLiteral("tGenel"), QStringLiteral("MudurAdı")));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT \"MudurAdı\" FROM tGenel")), QStringLiteral("'Nazlı Karagöz'"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT ADI FROM tKisi WHERE KisiID = 3")), QStringLiteral("''"));
    EXPECT_EQ(s.quoted(QStringLiteral("SELECT SOYADI FROM tKisi WHERE KisiID = 4")), QStringLiteral("NULL"));
}

// jet3_1254.mdb is written by make_jet3.py beside it: Windows-1254 names and
// texts, while its header carries the Western code page 1252.
TEST(MdbStage, Jet3TextIsReadInTheConfiguredCodePage)
{
    Staged s("jet3_1254.mdb");
    EXPECT_EQ(s.report.jetVersion, 3);
    EXPECT_EQ(s.report.tables, QStringList{QStringLiteral("KİŞİ")});
    QStringList got;
    for (const auto &c : s.db->columns(QStringLiteral("KİŞİ")))
        got << c.name + QLatin1Char(' ') + c.declaredType;
    EXPECT_EQ(got, (QStringList{QStringLiteral("NO INTEGER"), QStringLiteral("ADI VARCHAR(50)"),
                                QStringLiteral("ŞEHİR VARCHAR(30)"), QStringLiteral("AÇIKLAMA LONGTEXT"),
                                QStringLiteral("AKTİF BOOLEAN"), QStringLiteral("TARİH DATETIME")}));
    struct Case { int no; const char *quoted; };
    const Case rows[] = {
        {1, "'Şükrü Çağlar'|'Iğdır'|'Günlük işler: ğüşıöç ĞÜŞİÖÇ'|1|'2009-07-06'"},
        {2, "''|NULL|NULL|0|NULL"},
        {3, "NULL|'İzmir'|''|0|NULL"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(s.quoted(QStringLiteral("SELECT quote(ADI) || '|' || quote(\"ŞEHİR\") || '|' || quote(\"AÇIKLAMA\") || '|' ||"
                                          " quote(\"AKTİF\") || '|' || quote(\"TARİH\") FROM \"KİŞİ\" WHERE NO = %1").arg(r.no)),
                  QLatin1Char('\'') + QString::fromUtf8(r.quoted).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''))
            << r.no;

    // The same bytes read as IBM857 when the setting says so.
    MdbStageOptions dos;
    dos.jet3CodePage = codec::CodePage::IBM857;
    Staged d("jet3_1254.mdb", dos);
    auto as857 = [](const char *text) {
        return codec::decode(codec::encode(QString::fromUtf8(text), codec::CodePage::Windows1254), codec::CodePage::IBM857);
    };
    ASSERT_EQ(d.report.tables, QStringList{as857("KİŞİ")});
    EXPECT_NE(as857("KİŞİ"), QStringLiteral("KİŞİ"));
    EXPECT_TRUE(d.db->hasColumn(as857("KİŞİ"), as857("ŞEHİR")));
    EXPECT_EQ(d.db->scalar(QStringLiteral("SELECT ADI FROM \"%1\" WHERE NO = 1").arg(as857("KİŞİ"))).toString(),
              as857("Şükrü Çağlar"));
}

TEST(MdbStage, PasswordProtectedFileOpensWithoutThePassword)
{
    Staged plain("eski_proje.mdb");
    Staged locked("eski_proje_parola.mdb");
    EXPECT_EQ(locked.report.rows, 222);
    EXPECT_EQ(dumpAll(*locked.db), dumpAll(*plain.db));
}

TEST(MdbStage, DamagedFilesFailWithTurkishMessageAndLeaveNoOutput)
{
    QTemporaryDir dir;
    const QByteArray good = readAll(fixture("etak_eski.mdb"));
    ASSERT_EQ(good.size() % 4096, 0);
    QByteArray random(200000, '\0');
    quint32 x = 12345;
    for (auto &b : random) {
        x = x * 1664525u + 1013904223u;
        b = char(x >> 24);
    }
    struct Bad { QString name; QByteArray bytes; };
    QList<Bad> bad = {
        {QStringLiteral("random bytes"), random},
        {QStringLiteral("empty"), QByteArray()},
        {QStringLiteral("cut mid-page"), good.left(good.size() / 2 + 100)},
        {QStringLiteral("header page then garbage"), good.left(4096) + random.left(8 * 4096)},
    };
    // A file cut at any page boundary: the reader would quietly stop at the
    // missing pages; the conversion must notice.
    for (qsizetype pages = 3; pages < good.size() / 4096; ++pages)
        bad.append({QStringLiteral("cut after page %1").arg(pages), good.left(pages * 4096)});

    for (const auto &b : bad) {
        SCOPED_TRACE(b.name.toStdString());
        const QString src = dir.filePath(QStringLiteral("bad.mdb"));
        const QString out = dir.filePath(QStringLiteral("out.sqlite"));
        writeFile(src, b.bytes);
        try {
            stageMdb(src, out, NullProgress::instance());
            ADD_FAILURE() << "accepted";
        } catch (const StageError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Dosya okunamadı: bad.mdb bozuk"))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("-journal")));
    }

    try {
        stageMdb(dir.filePath(QStringLiteral("yok.mdb")), dir.filePath(QStringLiteral("o.sqlite")), NullProgress::instance());
        ADD_FAILURE() << "accepted a missing file";
    } catch (const StageError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Dosya bulunamadı"))) << e.message().toStdString();
    }
}

TEST(MdbStage, RefusesToWriteOverAnExistingFile)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("var.sqlite"));
    writeFile(out, "eski");
    EXPECT_THROW(stageMdb(fixture("etak_yeni.mdb"), out, NullProgress::instance()), StageError);
    EXPECT_EQ(readAll(out), QByteArray("eski"));
}

TEST(MdbStage, Jet4TextDecoding)
{
    struct Case { const char *name; QByteArray bytes; QString text; };
    const Case cases[] = {
        {"plain UCS-2", QByteArray("U\0\x1f\x01r\0", 6), QStringLiteral("Uğr")},
        {"compressed Latin-1", QByteArray("\xff\xfe" "Ali G\xfcl", 9), QStringLiteral("Ali Gül")},
        {"compressed with a two-byte run", QByteArray("\xff\xfe" "U\0\x1f\x01\0rlu", 10), QStringLiteral("Uğrlu")},
        {"two-byte run to the end", QByteArray("\xff\xfe" "A\0\x5f\x01\x31\x01", 8), QStringLiteral("Aşı")},
        {"dangling half character", QByteArray("\xff\xfe" "a\0\x5f", 5), QStringLiteral("a")},
        {"odd UCS-2 length", QByteArray("a\0b", 3), QStringLiteral("a")},
        {"marker only", QByteArray("\xff\xfe", 2), QString()},
        {"empty", QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        const QString got = decodeJet4Text(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(got, c.text) << c.name;
        EXPECT_FALSE(got.isNull()) << c.name << ": an empty text must stay distinct from null";
    }
}

TEST(MdbStage, JetDatesAsIsoText)
{
    struct Case { double value; const char *iso; bool outOfRange; };
    const Case cases[] = {
        {0.0, nullptr, false},                        // the zero date is no date
        {1e-9, nullptr, false},                       // rounds to the zero date
        {0.5, "1899-12-30 12:00:00", false},          // a time on day zero is kept
        {1.0, "1899-12-31", false},
        {40000.0, "2009-07-06", false},
        {40000.75, "2009-07-06 18:00:00", false},
        {40000.0 + 3661.0 / 86400.0, "2009-07-06 01:01:01", false},
        {40000.9999999, "2009-07-07", false},         // rounds up to the next midnight
        {-1.0, "1899-12-29", false},
        {-1.25, "1899-12-29 06:00:00", false},        // before day zero the fraction counts forward
        {2958465.0, "9999-12-31", false},
        {-657434.0, "0100-01-01", false},
        {2958466.0, nullptr, true},
        {-700000.0, nullptr, true},
        {std::numeric_limits<double>::quiet_NaN(), nullptr, true},
    };
    for (const auto &c : cases) {
        bool outOfRange = !c.outOfRange;
        const QString iso = jetDateToIso(c.value, &outOfRange);
        if (c.iso)
            EXPECT_EQ(iso, QString::fromLatin1(c.iso)) << c.value;
        else
            EXPECT_TRUE(iso.isNull()) << c.value << " gave " << iso.toStdString();
        EXPECT_EQ(outOfRange, c.outOfRange) << c.value;
    }
}

TEST(MdbStage, ForeignNamesAreQuotedSafely)
{
    struct Case { const char *name; const char *quoted; };
    const Case ok[] = {
        {"Adı", "\"Adı\""}, {"Not", "\"Not\""}, {"Tarih-1", "\"Tarih-1\""},
        {"a.b#(c) [d]", "\"a.b#(c) [d]\""}, {"x\"y", "\"x\"\"y\""},
    };
    for (const auto &c : ok)
        EXPECT_EQ(quoteForeignName(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted)) << c.name;
    for (const QString &bad : {QString(), QStringLiteral("a\nb"), QStringLiteral("a\tb"), QStringLiteral("a\x7f"),
                               QString(129, QLatin1Char('a'))})
        EXPECT_THROW(quoteForeignName(bad), StageError) << bad.toStdString();

    // A hostile name stays a name.
    QTemporaryDir dir;
    db::Db db(dir.filePath(QStringLiteral("q.sqlite")), db::Db::Mode::ReadWriteCreate);
    const QString evil = QStringLiteral("t\"; DROP TABLE keep; --");
    db.executeScript(QStringLiteral("CREATE TABLE keep (a INTEGER);"));
    db.executeScript(QStringLiteral("CREATE TABLE %1 (%2 INTEGER);").arg(quoteForeignName(evil), quoteForeignName(evil)));
    EXPECT_TRUE(db.hasTable(QStringLiteral("keep")));
    EXPECT_TRUE(db.tables().contains(evil));
}

TEST(MdbStage, Jet3CodePageSetting)
{
    QTemporaryDir dir;
    struct Case { const char *ini; codec::CodePage cp; bool valid; };
    const Case cases[] = {
        {"", codec::CodePage::Windows1254, true},
        {"[Aktarim]\r\nKodSayfasi=857\r\n", codec::CodePage::IBM857, true},
        {"[AKTARIM]\r\nkodsayfasi=windows-1254\r\n", codec::CodePage::Windows1254, true},
        {"[Aktarim]\r\nKodSayfasi=latin5x\r\n", codec::CodePage::Windows1254, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("a%1.ini").arg(n++));
        writeFile(path, QByteArray(c.ini));
        Settings settings(path);
        bool valid = !c.valid;
        EXPECT_EQ(jet3CodePage(settings, &valid), c.cp) << c.ini;
        EXPECT_EQ(valid, c.valid) << c.ini;
    }
}
