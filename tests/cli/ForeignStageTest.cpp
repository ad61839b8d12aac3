// Paradox and dBase tables through the staging command: values, code pages,
// key order, folders, and damaged files refused in Turkish without a crash or
// a leftover file, the source left as it was.
#include "base/Codec.h"
#include "db/Db.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"
#include "support/ForeignFiles.h"
#include "TestPaths.h"

using namespace az;
using aztest::ForeignField;
using aztest::ForeignRow;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating makes shorter bytes fully replace whatever an earlier case wrote at the same path. A
// failed open ends only this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Turns a date into the day number that writeParadox stores in pxfDate fields, by subtracting a
// fixed offset from Qt's Julian day. The stage must turn it back into ISO text such as 2001-12-31.
int paradoxDay(const QDate &d) { return int(d.toJulianDay() - 1721425); }

// Upper and lower Turkish letters, including İ and ı. They decode correctly only when the right
// code page is used.
const QString kTurkish = QStringLiteral("ŞİĞÜÖÇ ığüşöç");

struct ForeignStage : ::testing::Test {
    QTemporaryDir dir;
    // The stage file sits inside the test's temporary directory. Tests that stage more than once
    // remove it between runs.
    QString out = dir.filePath(QStringLiteral("stage.sqlite"));

    // Runs the stage command on a single table file or a folder, passing the system environment to
    // the child. It returns the exit code, stdout and stderr.
    aztest::CliResult stage(const QString &source) { return aztest::runCli({QStringLiteral("stage"), source, out}, QProcessEnvironment::systemEnvironment(), 60000); }

    // A Paradox table in code page 857 whose rows are written out of key order.
    QString paradoxTable(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        const QList<ForeignField> fields = {
            {"No", pxfLong, 4}, {"Ad", pxfAlpha, 20}, {"Sayi", pxfShort, 2},
            {"Alan", pxfNumber, 8}, {"Tarih", pxfDate, 4}, {"Var", pxfLogical, 1},
        };
        // Keys are written as 3, 1, 2, so a rowid order of 1, 2, 3 in the stage shows that key
        // order was followed. QVariant() cells are nulls.
        const QList<ForeignRow> rows = {
            {3, kTurkish, 7, 1234.5, paradoxDay(QDate(1998, 2, 28)), true},
            {1, QStringLiteral("Ali"), QVariant(), QVariant(), QVariant(), false},
            {2, QVariant(), -3, 0.25, paradoxDay(QDate(2001, 12, 31)), QVariant()},
        };
        EXPECT_TRUE(aztest::writeParadox(path, fields, rows, 857, codec::CodePage::IBM857, 1));
        return path;
    }

    // The language byte and the actual text encoding are separate arguments, so a test can make
    // them disagree.
    QString dbfTable(const QString &folder, const QString &name, int language, codec::CodePage cp)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        const QList<ForeignField> fields = {
            {"SIRA_NO", 'N', 6}, {"ADI", 'C', 20}, {"ALAN", 'N', 12, 2}, {"TARIH", 'D', 8}, {"VAR", 'L', 1},
        };
        // The row at index 1, named silinen, is in the deleted list {1} and must not reach the
        // stage. The last row has only a name and nulls elsewhere.
        const QList<ForeignRow> rows = {
            {1, kTurkish, 12.5, QStringLiteral("19980228"), true},
            {2, QStringLiteral("silinen"), 1.0, QVariant(), false},
            {QVariant(), QStringLiteral("Ali"), QVariant(), QVariant(), QVariant()},
        };
        EXPECT_TRUE(aztest::writeDbf(path, fields, rows, language, cp, {1}));
        return path;
    }
};

TEST_F(ForeignStage, ParadoxTableKeepsValuesCodePageAndKeyOrder)
{
    const QString src = paradoxTable(dir.filePath(QStringLiteral("kaya")), QStringLiteral("MALIK.DB"));
    // The source bytes are kept so the test can show that staging only reads the table.
    const QByteArray before = readAll(src);
    const auto r = stage(src);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The summary reports one table and three rows and names the format.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Aktarıldı: 1 tablo, 3 satır (Paradox)."))) << r.out.toStdString();
    EXPECT_EQ(readAll(src), before);

    db::Db db(out, db::Db::Mode::ReadOnly);
    auto st = db.prepare(QStringLiteral("SELECT No, Ad, Sayi, Alan, Tarih, Var FROM MALIK ORDER BY rowid"));
    // Key 1 comes first by rowid although it was written second. Its null Sayi, Alan and Tarih
    // stay null, and its false Var stages as 0.
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 1);
    EXPECT_EQ(st.getText(1), QStringLiteral("Ali"));
    EXPECT_TRUE(st.isNull(2));
    EXPECT_TRUE(st.isNull(3));
    EXPECT_TRUE(st.isNull(4));
    EXPECT_EQ(st.getInt(5), 0);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 2);
    EXPECT_TRUE(st.isNull(1));
    EXPECT_EQ(st.getInt(2), -3);
    EXPECT_DOUBLE_EQ(st.getDouble(3), 0.25);
    // Paradox dates come back as ISO text, not as day numbers.
    EXPECT_EQ(st.getText(4), QStringLiteral("2001-12-31"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.getInt(0), 3);
    EXPECT_EQ(st.getText(1), kTurkish);
    EXPECT_EQ(st.getInt(2), 7);
    EXPECT_DOUBLE_EQ(st.getDouble(3), 1234.5);
    EXPECT_EQ(st.getText(4), QStringLiteral("1998-02-28"));
    EXPECT_EQ(st.getInt(5), 1);
    EXPECT_FALSE(st.step());
    // The 20-character alpha field becomes VARCHAR(20), keeping the source width.
    EXPECT_EQ(db.columnType(QStringLiteral("MALIK"), QStringLiteral("Ad")), QStringLiteral("VARCHAR(20)"));
}

TEST_F(ForeignStage, FoldersStageEveryTableOfTheirKind)
{
    const QString kaya = dir.filePath(QStringLiteral("kaya"));
    // MALIK.db has a lowercase extension and OKUBENI.TXT is of neither table kind. The first is
    // staged and the second ignored, giving exactly the tables MALIK and PARSEL, named after the
    // file stems.
    paradoxTable(kaya, QStringLiteral("PARSEL.DB"));
    paradoxTable(kaya, QStringLiteral("MALIK.db"));
    writeFile(QDir(kaya).filePath(QStringLiteral("OKUBENI.TXT")), "not");
    auto r = stage(kaya);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        db::Db db(out, db::Db::Mode::ReadOnly);
        EXPECT_EQ(db.tables(), (QStringList{QStringLiteral("MALIK"), QStringLiteral("PARSEL")}));
    }

    // dBase: the language byte names 857; a .cpg beside a table overrides it.
    const QString neva = dir.filePath(QStringLiteral("neva"));
    dbfTable(neva, QStringLiteral("GOREV.DBF"), 0x6B, codec::CodePage::IBM857);
    // KISI's header carries the same 857 language byte as GOREV, but its text is encoded in 1254.
    // Only the .cpg written next to it makes it decode correctly.
    dbfTable(neva, QStringLiteral("KISI.DBF"), 0x6B, codec::CodePage::Windows1254);
    writeFile(QDir(neva).filePath(QStringLiteral("KISI.cpg")), "1254");
    // Removed so that the dBase run writes a new stage instead of meeting the Paradox one.
    QFile::remove(out);
    r = stage(neva);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Two tables with two rows each, because the deleted row is not counted.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Aktarıldı: 2 tablo, 4 satır (dBase)."))) << r.out.toStdString();
    db::Db db(out, db::Db::Mode::ReadOnly);
    for (const char *table : {"GOREV", "KISI"}) {
        SCOPED_TRACE(table);
        auto st = db.prepare(QStringLiteral("SELECT SIRA_NO, ADI, ALAN, TARIH, VAR FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.getInt(0), 1);
        EXPECT_EQ(st.getText(1), kTurkish);
        EXPECT_DOUBLE_EQ(st.getDouble(2), 12.5);
        // dBase dates written as YYYYMMDD text stage as ISO dates, in the same shape as Paradox
        // dates.
        EXPECT_EQ(st.getText(3), QStringLiteral("1998-02-28"));
        EXPECT_EQ(st.getInt(4), 1);
        // The deleted row is left out; empty numbers and dates are null.
        ASSERT_TRUE(st.step());
        EXPECT_TRUE(st.isNull(0));
        EXPECT_EQ(st.getText(1), QStringLiteral("Ali"));
        EXPECT_TRUE(st.isNull(2));
        EXPECT_TRUE(st.isNull(3));
        EXPECT_FALSE(st.step());
    }
}

TEST_F(ForeignStage, DamagedTablesFailInTurkishAndLeaveNothing)
{
    const QString goodDb = paradoxTable(dir.filePath(QStringLiteral("iyi")), QStringLiteral("PARSEL.DB"));
    const QString goodDbf = dbfTable(dir.filePath(QStringLiteral("iyi")), QStringLiteral("KISI.DBF"), 0x6B, codec::CodePage::IBM857);
    const QByteArray px = readAll(goodDb);
    const QByteArray dbf = readAll(goodDbf);

    QByteArray badHeader = px;
    badHeader[0x21] = char(0x7f);  // field count
    badHeader[0x02] = char(0x00);  // header size low byte
    badHeader[0x03] = char(0x00);  // header size high byte
    QByteArray pxCountLies = px;
    pxCountLies[0x06] = char(0xff);  // record count: far more than the blocks hold
    pxCountLies[0x07] = char(0xff);
    QByteArray dbfCountLies = dbf;
    dbfCountLies[4] = char(0x40);  // 64 records in a file that holds 3
    // A fixed seed and the top byte of each step give the same 5000 pseudo-random bytes on every
    // run.
    QByteArray random(5000, '\0');
    quint32 seed = 11;
    for (auto &c : random) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *message;
    };
    // The message follows the file extension, not the content. A valid Paradox file named .DBF is
    // refused as dBase, and a valid dBase file named .DB is refused as Paradox.
    const Case cases[] = {
        {"BASLIK.DB", badHeader, "Paradox tablosu okunamadı: BASLIK.DB bozuk"},
        {"SAYI.DB", pxCountLies, "Paradox tablosu okunamadı: SAYI.DB bozuk"},
        {"YARIM.DB", px.left(px.size() / 2), "Paradox tablosu okunamadı: YARIM.DB bozuk"},
        {"RASTGELE.DB", random, "Paradox tablosu okunamadı: RASTGELE.DB bozuk"},
        {"BOS.DB", QByteArray(), "Paradox tablosu okunamadı: BOS.DB bozuk"},
        {"SAYI.DBF", dbfCountLies, "dBase tablosu okunamadı: SAYI.DBF bozuk"},
        {"YARIM.DBF", dbf.left(40), "dBase tablosu okunamadı: YARIM.DBF bozuk"},
        {"RASTGELE.DBF", random, "dBase tablosu okunamadı: RASTGELE.DBF bozuk"},
        {"PARADOX.DBF", px, "dBase tablosu okunamadı: PARADOX.DBF bozuk"},
        {"DBASE.DB", dbf, "Paradox tablosu okunamadı: DBASE.DB bozuk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QStringLiteral("bozuk_%1").arg(QString::fromLatin1(c.name)));
        QDir().mkpath(folder);
        const QString src = QDir(folder).filePath(QString::fromLatin1(c.name));
        writeFile(src, c.bytes);
        // Each damaged file is staged on its own and again through its folder, which holds only
        // that file. Both ways must report the bad table the same way.
        for (const QString &source : {src, folder}) {
            const auto r = stage(source);
            EXPECT_EQ(r.code, 1) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
            // Neither the stage nor its .part file may remain after a refusal.
            EXPECT_FALSE(QFileInfo::exists(out));
            EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
            // Compared with the bytes that were written, so even a broken source must be left
            // untouched.
            EXPECT_EQ(readAll(src), c.bytes);
        }
    }

    // A folder path that was never created also fails with exit 1.
    const auto r = stage(dir.filePath(QStringLiteral("bos_klasor")));
    EXPECT_EQ(r.code, 1);
}

// Memo fields: a text that fits the record's leading part and texts kept in
// the memo file (.MB; one over two 4096-byte blocks) come back whole with their
// Turkish letters; an empty memo is null. A damaged memo file refuses the table,
// naming the file, the record and the field: a long text is never cut silently.
TEST_F(ForeignStage, ParadoxMemosFromTheMemoFile)
{
    const QString folder = dir.filePath(QStringLiteral("notlar"));
    QDir().mkpath(folder);
    const QString table = QDir(folder).filePath(QStringLiteral("NOTLAR.DB"));
    const QString memoFile = QDir(folder).filePath(QStringLiteral("NOTLAR.MB"));
    const QString shortText = QStringLiteral("Kısa ığüş");  // 9 bytes in code page 857: inside the record
    const QString mediumText = QStringLiteral("Şeker Çiftliği yolu üzerindeki dere kenarı; İĞÜŞÖÇ ığüşöç");
    QString longText;
    // Numbered lines are added until the text passes 6000 characters, which is more than one
    // 4096-byte block holds.
    for (int i = 1; longText.size() < 6000; ++i)
        longText += QStringLiteral("%1. satır: Ağaçlık ve bağ, İsmail Öztürk'ün zilyetliğindedir. ").arg(i);
    const QList<ForeignField> fields = {{"No", pxfLong, 4}, {"Not", pxfMemoBLOb, 20}};
    // Row 4 stores a null and row 5 an empty string, and both must stage as NULL.
    const QList<ForeignRow> rows = {{1, shortText}, {2, longText}, {3, mediumText}, {4, QVariant()}, {5, QString()}};
    ASSERT_TRUE(aztest::writeParadox(table, fields, rows, 857, codec::CodePage::IBM857, 1));
    // More than three blocks shows that the memo texts went into the memo file beside the header
    // block.
    ASSERT_TRUE(QFileInfo(memoFile).size() > 3 * 4096);

    for (const QString &source : {table, folder}) {
        SCOPED_TRACE(source.toStdString());
        // Each pass starts with no stage file, so the second pass cannot read the first pass's
        // result.
        QFile::remove(out);
        const auto r = stage(source);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        db::Db db(out, db::Db::Mode::ReadOnly);
        // Not is quoted because NOT is an SQL keyword.
        auto st = db.prepare(QStringLiteral("SELECT No, \"Not\" FROM NOTLAR ORDER BY rowid"));
        QStringList got;
        while (st.step())
            got << (st.isNull(1) ? QStringLiteral("NULL") : st.getText(1));
        EXPECT_EQ(got, (QStringList{shortText, longText, mediumText, QStringLiteral("NULL"), QStringLiteral("NULL")}));
        // The memo field stages as LONGTEXT, not at its declared size of 20.
        EXPECT_EQ(db.columnType(QStringLiteral("NOTLAR"), QStringLiteral("Not")), QStringLiteral("LONGTEXT"));
    }

    // The long text's block is the first after the header block (offset 4096).
    const QByteArray mb = readAll(memoFile);
    const QByteArray px = readAll(table);
    QByteArray freeBlock = mb;
    freeBlock[4096] = char(4);  // a block marked free
    QByteArray wrongLength = mb;
    wrongLength[4096 + 3] = char(wrongLength[4096 + 3] + 1);  // the block's length differs from the record's
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Every case starts from the intact mb bytes, so only one kind of damage is present at a time.
    // All of them hit the long text of record 2.
    const Case cases[] = {
        {"cut inside the long text", mb.left(4096 + 1000)},
        {"only the header block", mb.left(4096)},
        {"free block", freeBlock},
        {"length differs", wrongLength},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(memoFile, c.bytes);
        QFile::remove(out);
        const auto r = stage(table);
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        // The message names the memo file, the table, the record and the field, so the long text
        // is refused rather than cut.
        EXPECT_TRUE(r.err.contains(QStringLiteral("Paradox not dosyası bozuk: NOTLAR.MB (NOTLAR.DB, 2. kaydın «Not» alanı okunamadı)")))
            << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        // Both the damaged memo file and the table must stay exactly as written.
        EXPECT_EQ(readAll(memoFile), c.bytes);
        EXPECT_EQ(readAll(table), px);
    }
}

} // namespace
