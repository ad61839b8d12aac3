// "ASKI OKU": the posting table ASK.DB (Paradox) of a folder into the
// project's ASK with the source's columns in order, appended again on a
// second read, refused into an ASK of other columns; the register's area
// texts from its areas; unreadable sources refused with nothing changed.
#include "imports/AskiImport.h"

#include "ImportFixture.h"
#include "support/ForeignFiles.h"

#include <QDir>

using namespace az;
using namespace aztest;

namespace {

struct AskiTest : ImportFixture {
    QString folder;

    void SetUp() override
    {
        ImportFixture::SetUp();
        qputenv("ARAZINOTA_CLI", QByteArrayLiteral(ARAZINOTA_CLI_PATH));
        folder = dir.filePath(QStringLiteral("kaya"));
        QDir().mkpath(folder);
        // Named in small letters: the folder's ASK.DB is found whatever its case.
        ASSERT_TRUE(writeParadox(QDir(folder).filePath(QStringLiteral("ask.db")),
                                 {{"ADA", pxfLong, 4}, {"PARSEL", pxfLong, 4}, {"AD", pxfAlpha, 30}, {"SOYADI", pxfAlpha, 30},
                                  {"YUZOLCUM", pxfNumber, 8}, {"Ha", pxfAlpha, 6}},
                                 {{101, 1, QStringLiteral("Ayşe"), QStringLiteral("Öztürk"), 1234.5, QStringLiteral("-")},
                                  {101, 2, QStringLiteral("Şükrü"), QStringLiteral("Çelik"), 20000.0, QVariant()},
                                  {102, 3, QVariant(), QStringLiteral("Ğ"), QVariant(), QStringLiteral("-1-")}},
                                 857, codec::CodePage::IBM857));
    }
    void TearDown() override { qunsetenv("ARAZINOTA_CLI"); }

    imports::AskTable stage()
    {
        return imports::stageAskTable(folder, dir.filePath(QStringLiteral("ask%1.sqlite").arg(++staged)), progress);
    }

    QStringList rows(const QString &sql)
    {
        QStringList out;
        auto st = db().prepare(sql);
        while (st.step()) {
            QStringList parts;
            for (int c = 0; c < st.columnCount(); ++c)
                parts << (st.isNull(c) ? QStringLiteral("NULL") : st.getText(c));
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace

TEST_F(AskiTest, PostingTableGoesIntoAskWithItsColumnsInOrder)
{
    const QByteArray source = fileHash(QDir(folder).filePath(QStringLiteral("ask.db")));
    const imports::AskTable t = stage();
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("ADA"), QStringLiteral("PARSEL"), QStringLiteral("AD"), QStringLiteral("SOYADI"),
                                      QStringLiteral("YUZOLCUM"), QStringLiteral("Ha")}));
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.rows[1].value(2).toString(), QStringLiteral("Şükrü"));

    EXPECT_EQ(imports::appendAskRows(dm, t), 3);
    QStringList names;
    for (const auto &c : db().columns(QStringLiteral("ASK")))
        names << c.name + QLatin1Char(' ') + c.declaredType;
    EXPECT_EQ(names, (QStringList{QStringLiteral("ADA INTEGER"), QStringLiteral("PARSEL INTEGER"), QStringLiteral("AD VARCHAR(30)"),
                                  QStringLiteral("SOYADI VARCHAR(30)"), QStringLiteral("YUZOLCUM DOUBLE"), QStringLiteral("Ha VARCHAR(6)")}));
    const QStringList expected = {QStringLiteral("101|1|Ayşe|Öztürk|1234.5|-"), QStringLiteral("101|2|Şükrü|Çelik|20000.0|NULL"),
                                  QStringLiteral("102|3|NULL|Ğ|NULL|-1-")};
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ASK ORDER BY rowid")), expected);

    // A second read appends, as the screen's button does each time.
    EXPECT_EQ(imports::appendAskRows(dm, stage()), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM ASK ORDER BY rowid")), expected + expected);
    EXPECT_EQ(fileHash(QDir(folder).filePath(QStringLiteral("ask.db"))), source);
}

TEST_F(AskiTest, AnAskOfOtherColumnsTakesNoRow)
{
    db().execute(QStringLiteral("CREATE TABLE ASK (ADA INTEGER, PARSEL INTEGER, SOYADI VARCHAR(30), AD VARCHAR(30), "
                                "YUZOLCUM DOUBLE, Ha VARCHAR(6))"));
    db().execute(QStringLiteral("INSERT INTO ASK (ADA, AD) VALUES (7, 'Eski')"));
    const QByteArray before = tableRowsHash(db());
    try {
        imports::appendAskRows(dm, stage());
        ADD_FAILURE() << "not refused";
    } catch (const imports::ImportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("3. alan"))) << e.message().toStdString();
    }
    EXPECT_EQ(tableRowsHash(db()), before);
}

TEST_F(AskiTest, AktarSplitsTheRegisterAreas)
{
    db().executeScript(QStringLiteral(
        "INSERT INTO KUTUK_B (ID, PARSEL_ID, YUZOLCUM, Ha, m, dm) VALUES (1, 1, 1234.5, 'x', 'x', 'x'), (2, 2, 20000, NULL, NULL, NULL), "
        "(3, 3, 12345.675, NULL, NULL, NULL), (4, 99999, NULL, NULL, NULL, NULL), (5, 5, 0, 'eski', 'e', 'e');"));
    EXPECT_EQ(imports::splitRegisterAreas(dm), 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Ha, m, dm FROM KUTUK_B ORDER BY ID")),
              (QStringList{QStringLiteral("1|-|1234|50"), QStringLiteral("2|-2-|0000|00"), QStringLiteral("3|-1-|2345|68"),
                           QStringLiteral("4|NULL|NULL|NULL"), QStringLiteral("5|eski|e|e")}));
}

TEST_F(AskiTest, UnreadableSourcesAreRefusedWithNothingChanged)
{
    QByteArray random(5000, '\0');
    quint32 x = 12345;
    for (auto &c : random) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    const QString empty = dir.filePath(QStringLiteral("bos"));
    QDir().mkpath(empty);
    const QString garbage = dir.filePath(QStringLiteral("bozuk"));
    QDir().mkpath(garbage);
    {
        QFile f(QDir(garbage).filePath(QStringLiteral("ASK.DB")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(random);
    }
    const QByteArray garbageHash = fileHash(QDir(garbage).filePath(QStringLiteral("ASK.DB")));
    const QByteArray before = tableRowsHash(db());
    const std::pair<QString, const char *> cases[] = {
        {empty, "ASK.DB tablosu yok"},
        {garbage, "Paradox tablosu okunamadı"},
    };
    for (const auto &[source, message] : cases) {
        SCOPED_TRACE(source.toStdString());
        try {
            imports::appendAskRows(dm, imports::stageAskTable(source, dir.filePath(QStringLiteral("x%1.sqlite").arg(++staged)), progress));
            ADD_FAILURE() << "not refused";
        } catch (const imports::ImportError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(tableRowsHash(db()), before);
    EXPECT_EQ(fileHash(QDir(garbage).filePath(QStringLiteral("ASK.DB"))), garbageHash);
}
