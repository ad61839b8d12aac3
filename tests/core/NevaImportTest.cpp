// The NEVA reader on a dBase folder written for the case: "Aktar" (minutes
// side) and "Kütüğe Aktar" (large register), one after the other, the changes
// written back into the folder only after a committed import, and the
// refusals that leave project and folder as they were.
#include "imports/ImportRunner.h"

#include "foreign/DbfStage.h"
#include "ImportFixture.h"
#include "support/NevaFolder.h"

#include <QDir>

using namespace az;
using namespace aztest;
using imports::Format;

namespace {

QStringList column(db::Db &db, const QString &sql, std::initializer_list<QVariant> params = {})
{
    QStringList out;
    auto st = db.prepare(sql);
    int i = 1;
    for (const QVariant &p : params)
        st.bind(i++, p);
    while (st.step()) {
        QStringList parts;
        for (int c = 0; c < st.columnCount(); ++c)
            parts << (st.isNull(c) ? QStringLiteral("NULL") : st.getText(c));
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

struct NevaTest : ImportFixture {
    NevaFolder folder{dir.filePath(QStringLiteral("neva"))};

    void SetUp() override
    {
        ImportFixture::SetUp();
        ASSERT_TRUE(folder.write());
    }

    QString stage()
    {
        const QString out = dir.filePath(QStringLiteral("neva%1.sqlite").arg(++staged));
        RecordingProgress p;
        foreign::stageDbf(folder.path, out, p);
        return out;
    }

    // Stages the folder, imports, and writes the folder's changes back, as the program does.
    imports::ImportSummary run(Format format)
    {
        const QString staged = stage();
        imports::ImportRequest r;
        r.format = format;
        imports::ImportSummary s = imports::importStaged(dm, staged, r, progress);
        imports::writeBackToSource(staged, folder.path, r, s);
        return s;
    }

    QStringList rows(const QString &sql, std::initializer_list<QVariant> params = {}) { return column(db(), sql, params); }

    // A table of the folder as the staging step reads it now.
    QStringList folderRows(const char *table, const QString &columns)
    {
        const QString out = dir.filePath(QStringLiteral("check%1.sqlite").arg(++staged));
        RecordingProgress p;
        foreign::stageDbf(folder.file(table), out, p);
        db::Db st(out, db::Db::Mode::ReadOnly);
        const QString name = QString::fromUtf8(table).section(QLatin1Char('.'), 0, 0);
        return column(st, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, name));
    }

    qint64 parcelId(int ada, int parsel) { return count(QStringLiteral("SELECT ID FROM PARSEL WHERE ADA = ? AND PARSEL = ?"), {ada, parsel}); }
};

} // namespace

TEST_F(NevaTest, AktarFillsTheMinutesSide)
{
    const auto s = run(Format::Neva);
    EXPECT_EQ(s.messages, QStringList{QStringLiteral("Aktarım Tamamlandı")});

    // Every parcel, also 101/2 without a GOREV row, with its area texts.
    EXPECT_EQ(rows(QStringLiteral("SELECT ADA, PARSEL, CILT, SAYFA, YUZOLCUM, Ha, m, dm FROM PARSEL ORDER BY ID")),
              (QStringList{QStringLiteral("101|1|1|5|12345.67|-1-|2345|67"), QStringLiteral("101|2|1|7|500.0|-|0500|00"),
                           QStringLiteral("101|3|2|1|805.5|-|0805|50"), QStringLiteral("102|4|2|NULL|100.0|-|0100|00")}));

    // Owners: only slots with an order number, slots ending at the first empty one.
    EXPECT_EQ(rows(QStringLiteral("SELECT p.ADA || '/' || p.PARSEL, COUNT(m.ID) FROM PARSEL p LEFT JOIN MALIK m ON m.PARSEL_ID = p.ID "
                                  "GROUP BY p.ID ORDER BY p.ID")),
              (QStringList{QStringLiteral("101/1|2"), QStringLiteral("101/2|0"), QStringLiteral("101/3|8"), QStringLiteral("102/4|1")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KISI WHERE AD IN ('Hayalet', 'Okunmaz', 'Numarasız')")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK WHERE KISI_ID IS NULL OR PAY IS NULL")), 0);
    // Ali of 101/1 and of 101/3 differ in their share text only: the same
    // person values make one person, the share lives on the owner row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KISI WHERE AD = 'Ali' AND SOYAD = 'Kaya'")), 1);

    // Person values: kinship as sex (any letter case), "." for empty names, slot 8's registry place.
    EXPECT_EQ(rows(QStringLiteral("SELECT AD, BABAAD, CINSIYET, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH FROM KISI "
                                  "WHERE AD IN ('Ali', 'Ayşe', 'Fatma', 'Sahip8') ORDER BY KISI_ID")),
              (QStringList{QStringLiteral("Ali|Veli|ERKEK|Kars|3|45|1950"), QStringLiteral("Ayşe|Veli|KADIN|Kars|3|45|1950"),
                           QStringLiteral("Sahip8|Ömer|KADIN|Sekizinci Yer|3|45|1950"), QStringLiteral("Fatma|Hasan|KADIN|Kars|3|45|1950")}));

    // Shares in real arithmetic; the whole and the joint-inheritance share kept, the template's fractions replaced.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ADI, DEGER FROM KOD_PAY ORDER BY ID")).mid(0, 2),
              (QStringList{QStringLiteral("1|TAM|1.0"), QStringLiteral("2|V. İŞT.|1.0")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ADI, DEGER FROM KOD_PAY WHERE ID > 2 ORDER BY ID")),
              (QStringList{QStringLiteral("1/2|0.5"), QStringLiteral("1/3|0.3333"), QStringLiteral("1/8|0.125")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT k.AD, s.ADI FROM MALIK m JOIN KISI k ON k.KISI_ID = m.KISI_ID JOIN KOD_PAY s ON s.ID = m.PAY "
                                  "WHERE m.PARSEL_ID = ? ORDER BY m.ID"),
                   {parcelId(101, 3)})
                  .mid(0, 3),
              (QStringList{QStringLiteral("Ali|1/3"), QStringLiteral("Sahip2|1/8"), QStringLiteral("Sahip3|TAM")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK WHERE VIST_PAY <> 1")), 0);

    // Land uses in capitals; "tarla" finds the code of "Tarla"; an empty one becomes ".".
    EXPECT_EQ(rows(QStringLiteral("SELECT ADI FROM KOD_NITELIK ORDER BY ID")),
              (QStringList{QStringLiteral("."), QStringLiteral("BAĞ"), QStringLiteral("TARLA")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT k.ADI FROM PARSEL p LEFT JOIN KOD_NITELIK k ON k.ID = p.NITELIK ORDER BY p.ID")),
              (QStringList{QStringLiteral("TARLA"), QStringLiteral("TARLA"), QStringLiteral("BAĞ"), QStringLiteral(".")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT s.ADI FROM PARSEL p LEFT JOIN SOKAK_MEVKI s ON s.ID = p.SOKAK_MEVKI ORDER BY p.ID")),
              (QStringList{QStringLiteral("Dere"), QStringLiteral("."), QStringLiteral("Dere"), QStringLiteral("Yayla")}));

    // Officials: names split (three words: two for the first name), numbers on the parcels,
    // an expert nobody listed left empty with a warning.
    EXPECT_EQ(rows(QStringLiteral("SELECT t.AD, t.SOYAD, mu.AD, b1.AD || ' ' || b1.SOYAD, p.BKISI2 FROM PARSEL p "
                                  "LEFT JOIN KISI t ON t.KISI_ID = p.KAD_TEK1 LEFT JOIN KISI mu ON mu.KISI_ID = p.MUHTAR "
                                  "LEFT JOIN KISI b1 ON b1.KISI_ID = p.BKISI1 ORDER BY p.ID")),
              (QStringList{QStringLiteral("Hasan Hüseyin|Tekin|Osman|Bilir Kişi|NULL"), QStringLiteral("NULL|NULL|NULL|NULL|NULL"),
                           QStringLiteral("Hasan Hüseyin|Tekin|Osman|İkinci Bilir|NULL"), QStringLiteral("NULL|NULL|NULL|NULL|NULL")}));
    ASSERT_EQ(s.warnings.filter(QStringLiteral("GOREV")).size(), 1) << s.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.warnings.filter(QStringLiteral("GOREV")).first().contains(QStringLiteral("«Yabancı Bilirkişi»")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BILIRKISI")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MUHTAR")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KAD_TEK")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT s.KAD_MUD, a.AD || '|' || a.SOYAD, b.AD || '|' || b.SOYAD, c.AD || '|' || c.SOYAD, s.FEN_KONT_MEM, "
                                  "s.ORMAN_MUH, s.ZIRAAT_MUH FROM KAD_SBT s LEFT JOIN KISI a ON a.KISI_ID = s.KAD_MUDURU "
                                  "LEFT JOIN KISI b ON b.KISI_ID = s.KONTROL_MUH LEFT JOIN KISI c ON c.KISI_ID = s.KAD_UYESI")),
              QStringList{QStringLiteral("Sarıkamış Kadastro Müdürlüğü|Mehmet|Müdür||Kontrolcü|Ali Rıza|Kara Deniz|NULL|Orman Mühendisi|Ziraat Mühendisi")});
    EXPECT_EQ(rows(QStringLiteral("SELECT IL, ILCE, MAH_KOY FROM YERLESIM")), QStringList{QStringLiteral("Kars|Sarıkamış|Kocadere")});

    // Acquisition texts of parcels found; declarations paired by number, none lost
    // for want of an annotation row; a right whose parcel nobody names is reported.
    EXPECT_EQ(rows(QStringLiteral("SELECT p.ADA || '/' || p.PARSEL, t.EDINIM FROM PARSEL_TUTANAK t JOIN PARSEL p ON p.ID = t.PARSEL_ID ORDER BY p.ID")),
              (QStringList{QStringLiteral("101/1|Tapu kaydından edinmiştir."), QStringLiteral("101/3|Zilyetlikle edinmiştir.")}));
    EXPECT_EQ(s.warnings.filter(QStringLiteral("edinme")).size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT p.ADA || '/' || p.PARSEL, h.BEYANLAR, h.SERH, h.HAKLAR FROM HAKLAR h JOIN PARSEL p ON p.ID = h.PARSEL_ID ORDER BY h.ID")),
              (QStringList{QStringLiteral("101/1|Birinci beyan Üçüncü beyan|Şerh bir|Hak bir Hak altı"),
                           QStringLiteral("101/3|İkinci yuvada|NULL|NULL")}));
    EXPECT_EQ(s.warnings.filter(QStringLiteral("1 beyan/şerh/hak")).size(), 1);
    // The working table stays in the staged copy, not in the project.
    EXPECT_FALSE(db().hasTable(QStringLiteral("MALIK_NEVA")));
}

TEST_F(NevaTest, AktarWritesTheFolderBackAfterItsImport)
{
    const QStringList beforeParsel = folderRows("PARSEL.DBF", QStringLiteral("ADA, PARSEL, CINSI, MEVKII, ALAN"));
    run(Format::Neva);

    // PARSEL: the land-use and locality numbers added, "." where there was none; the rest as it was.
    const qint64 tarla = count(QStringLiteral("SELECT ID FROM KOD_NITELIK WHERE ADI = 'TARLA'"));
    const qint64 dere = count(QStringLiteral("SELECT ID FROM SOKAK_MEVKI WHERE ADI = 'Dere'"));
    const QStringList parsel = folderRows("PARSEL.DBF", QStringLiteral("ADA, PARSEL, CINSI, MEVKII, ALAN, NITELIK, MEVK"));
    ASSERT_EQ(parsel.size(), 4);
    EXPECT_EQ(parsel[0], beforeParsel[0] + QStringLiteral("|%1|%2").arg(tarla).arg(dere));
    EXPECT_TRUE(parsel[1].startsWith(QStringLiteral("101|2|Tarla|.|500.0|%1|").arg(tarla))) << parsel[1].toStdString();
    EXPECT_TRUE(parsel[3].startsWith(QStringLiteral("102|4|.|Yayla|"))) << parsel[3].toStdString();

    // GOREV: the names matched replaced by person numbers, the unknown one kept.
    const qint64 tek = count(QStringLiteral("SELECT KISI_ID FROM KISI WHERE AD = 'Hasan Hüseyin'"));
    EXPECT_EQ(folderRows("GOREV.DBF", QStringLiteral("TEK1, BIL2")).first(), QStringLiteral("%1|Yabancı Bilirkişi").arg(tek));
    // NITELIK and MEVKI hold the codes; the joined declarations in BEYANLAR.
    EXPECT_EQ(folderRows("NITELIK.DBF", QStringLiteral("ID, ADI")),
              rows(QStringLiteral("SELECT ID, ADI FROM KOD_NITELIK ORDER BY ID")));
    EXPECT_EQ(folderRows("MEVKI.DBF", QStringLiteral("ADI")), (QStringList{QStringLiteral("."), QStringLiteral("Dere"), QStringLiteral("Yayla")}));
    EXPECT_EQ(folderRows("BEYANLAR.DBF", QStringLiteral("TASDIK_NO, BEYAN")),
              (QStringList{QStringLiteral("55|Birinci beyan Üçüncü beyan"), QStringLiteral("56|İkinci yuvada")}));
    EXPECT_EQ(folderRows("HAKLAR.DBF", QStringLiteral("HAK")), (QStringList{QStringLiteral("Hak bir Hak altı"), QStringLiteral("Sahipsiz hak")}));
    // No temporary file is left beside the tables.
    for (const QString &n : folder.snapshot().keys())
        EXPECT_FALSE(n.startsWith(QLatin1Char('.'))) << n.toStdString();
}

TEST_F(NevaTest, KutugeAktarLaysOutTheRegister)
{
    const auto s = run(Format::NevaKutuk);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Rehin var"), QStringLiteral("Aktarım Tamamlandı!!!")}));
    // Pages 5 and 7 of volume 1 leave running number 2 free; volume 2 starts after a separator; 102/4 has no page number.
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("1:1:1:5:-:-"), QStringLiteral("3:3:1:7:-:-"), QStringLiteral("4:99999:-:-:-:-"),
                                    QStringLiteral("5:5:2:1:-:-")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ADA, PARSEL, YUZOLCUM, Ha, m, dm, NITELIK, MEVKII, KOY FROM KUTUK_B WHERE PARSEL_ID = 1")),
              QStringList{QStringLiteral("101|1|12345.67|1|2345|67|tarla|Dere|Kocadere")});

    // Owners of MALIK then MALIK1 on their parcel's page; kinship in either letter case; no line without an order number.
    EXPECT_EQ(rows(QStringLiteral("SELECT KUTUK_ID, AD, YAKINLIK, CINSIYET, PAY, HANEKUTUK FROM MALIK_B WHERE KUTUK_ID = 1 ORDER BY ID")),
              (QStringList{QStringLiteral("1|Ali|Oğlu|E|1/2|3/45"), QStringLiteral("1|Ayşe|Kızı|K|1/2|3/45"),
                           QStringLiteral("1|Mustafa|Oğlu|E|TAM|3/45")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 5")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE AD IN ('Hayalet', 'Numarasız', 'Okunmaz')")), 0);
    EXPECT_EQ(q(QStringLiteral("SELECT MALIK FROM MALIK_B WHERE AD = 'Ali' AND KUTUK_ID = 1")).toString(),
              QStringLiteral("Ali Kaya : Veli Oğlu 1/2"));
    // 102/4 has owners but no page: said, not dropped silently.
    ASSERT_EQ(s.warnings.filter(QStringLiteral("102/4")).size(), 1) << s.warnings.join(QLatin1Char('\n')).toStdString();

    // Rights: each filled slot one row, on the page of its parcel.
    EXPECT_EQ(rows(QStringLiteral("SELECT PARSEL_ID, BEYANLAR, SERH, HAKLAR FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("1|Birinci beyan|Şerh bir|Hak bir"), QStringLiteral("1|Üçüncü beyan|NULL|NULL"),
                           QStringLiteral("1|NULL|NULL|Hak altı"), QStringLiteral("5|İkinci yuvada|NULL|NULL")}));
    EXPECT_EQ(s.warnings.filter(QStringLiteral("1 beyan/şerh/hak")).size(), 1);
    // The minutes side is untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARSEL")), 0);
}

TEST_F(NevaTest, TheTwoButtonsRunOneAfterTheOtherInEitherOrder)
{
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        if (order == 1) {
            // A fresh project and folder for the other order.
            path = makeTemplateProject(dir.path(), QStringLiteral("ikinci.tkdb"));
            dm.openProject(path);
            folder = NevaFolder(dir.filePath(QStringLiteral("neva2")));
            ASSERT_TRUE(folder.write());
        }
        const Format first = order == 0 ? Format::Neva : Format::NevaKutuk;
        const Format second = order == 0 ? Format::NevaKutuk : Format::Neva;
        const auto a = run(first);
        const auto b = run(second);
        EXPECT_FALSE(a.messages.isEmpty());
        EXPECT_FALSE(b.messages.isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARSEL")), 4);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID <> 99999")), 3);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK")), 11);
        // The folder's joined columns written once, not added twice.
        EXPECT_EQ(folderRows("BEYANLAR.DBF", QStringLiteral("BEYAN")),
                  (QStringList{QStringLiteral("Birinci beyan Üçüncü beyan"), QStringLiteral("İkinci yuvada")}));
        for (const QString &w : a.warnings + b.warnings)
            EXPECT_FALSE(w.contains(QStringLiteral("güncellenemedi"))) << w.toStdString();
    }
}

TEST_F(NevaTest, RefusalsLeaveProjectAndFolderAsTheyWere)
{
    struct Case {
        const char *name;
        Format format;
        std::function<void(NevaTest &)> spoil;
        const char *message;
    };
    const Case cases[] = {
        {"proje dolu", Format::Neva,
         [](NevaTest &t) { t.db().execute(QStringLiteral("INSERT INTO PARSEL (ADA, PARSEL) VALUES (1, 1)")); },
         "yalnızca parseli ve maliki olmayan"},
        {"kütük dolu", Format::NevaKutuk,
         [](NevaTest &t) { t.db().execute(QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID) VALUES (1, 1)")); }, "Kütük boş değil"},
        {"GOREV yok", Format::Neva, [](NevaTest &t) { QFile::remove(t.folder.file("GOREV.DBF")); }, "«GOREV» tablosu yok"},
        {"ada sayı değil", Format::NevaKutuk,
         [](NevaTest &t) {
             QFile::remove(t.folder.file("PARSEL.DBF"));
             ASSERT_TRUE(writeDbf(t.folder.file("PARSEL.DBF"),
                                  {{"CILT_NO", 'C', 4}, {"SAHIFE_NO", 'N', 5}, {"ADA", 'C', 6}, {"PARSEL", 'N', 6}, {"PAFTA", 'C', 10},
                                   {"ALAN", 'N', 12, 2}, {"HK", 'C', 4}, {"M2", 'C', 4}, {"DM2", 'C', 2}, {"CINSI", 'C', 40},
                                   {"MEVKII", 'C', 40}, {"KOY", 'C', 20}, {"MAH", 'C', 20}},
                                  {{QStringLiteral("1"), 1, QStringLiteral("10A"), 1, QString(), 10.0}}, 0x6B, codec::CodePage::IBM857));
         },
         "«ADA» alanı bir tam sayı değil: «10A»"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        path = makeTemplateProject(dir.path(), QString::fromUtf8(c.name) + QStringLiteral(".tkdb"));
        dm.openProject(path);
        folder = NevaFolder(dir.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(folder.write());
        c.spoil(*this);
        const auto files = folder.snapshot();
        const QByteArray data = tableRowsHash(db());
        try {
            run(c.format);
            ADD_FAILURE() << "not refused";
        } catch (const imports::ImportError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(tableRowsHash(db()), data);
        EXPECT_EQ(folder.snapshot(), files);
    }
}

TEST_F(NevaTest, AFolderThatCannotTakeTheChangesStaysAsItWas)
{
    // BEYAN already there, but too narrow for the joined declarations: the
    // import goes in, the folder is not touched and the user is told.
    QList<ForeignField> beyan = {{"TASDIK_NO", 'N', 6}, {"ADA", 'N', 6}, {"PARSEL", 'N', 6}};
    for (int k = 1; k <= 6; ++k)
        beyan << ForeignField{"BEYANLARI" + QByteArray::number(k), 'C', 60};
    beyan << ForeignField{"BEYAN", 'C', 8};
    QFile::remove(folder.file("BEYANLAR.DBF"));
    ASSERT_TRUE(writeDbf(folder.file("BEYANLAR.DBF"), beyan,
                         {{55, 101, 1, QStringLiteral("Birinci beyan"), QString(), QString(), QString(), QString(), QString(), QString()}},
                         0x6B, codec::CodePage::IBM857));
    const auto files = folder.snapshot();
    const auto s = run(Format::NevaKutuk);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_HAKLAR WHERE BEYANLAR = 'Birinci beyan'")), 1);
    ASSERT_EQ(s.warnings.filter(QStringLiteral("güncellenemedi")).size(), 1) << s.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(s.warnings.filter(QStringLiteral("güncellenemedi")).first().contains(QStringLiteral("BEYAN")));
    EXPECT_EQ(folder.snapshot(), files);
}
