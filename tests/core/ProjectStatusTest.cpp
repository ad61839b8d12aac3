// The work area's progress figures: each checked on a small hand-made project
// against the number the rows were written for, the undocumented-holding
// figures against the rows of "Belgesiz Kontrolü"'s own lists, an empty
// project, and a file that lacks the tables later versions added.
#include "status/ProjectStatus.h"

#include "db/Db.h"
#include "fees/UndocumentedControl.h"
#include "support/TemplateProject.h"

#include <QObject>
#include <QTemporaryDir>

#include <iterator>

#include <gtest/gtest.h>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Five parcels with owners, texts, fees, the posting table, register pages,
// lawsuits and objections, and rows that belong to no parcel (never counted).
const char *const kSmallVillage = R"sql(
    UPDATE YERLESIM SET IL = 'Konya', ILCE = 'Ilgın', MAH_KOY = 'Çavuşçu';
    UPDATE KAD_SBT SET ASKI_TRH = '2026-05-04';
    INSERT INTO PARSEL (ID, ADA, PARSEL, TESPIT, EDINIM, KILITLI, TUTAR, YUZOLCUM,
                        BELGESIZ_SULU, BELGESIZ_KURU, BELGESIZ_TOPLAM) VALUES
        (1, 101, 1, 1, 1, 1, 100.5, 500, NULL, NULL, NULL),
        (2, 101, 2, 4, 1, 0, 0, 1000, 200, 500, 1000),
        (3, 102, 1, 4, 3, 0, NULL, 200000, 0, 200000, 200000),
        (4, 102, 2, NULL, NULL, 0, NULL, 300, NULL, NULL, NULL),
        (5, 103, 1, 9, 8, 0, NULL, 400, NULL, NULL, NULL);
    INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
        (10, 'Ali', 'Kaya', 'Veli', '1950'), (11, 'Ayşe', 'Ak', 'Can', '1960'), (12, 'Cem', 'Uç', 'Nuh', '1970');
    INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
        (1, 10, 3, 1), (1, 11, 3, 1), (2, 10, 1, 1), (3, 11, 1, 1), (999, 12, 1, 1);
    INSERT INTO BELGESIZ (PARSEL_ID, KISI_ID, PAY) VALUES (3, 11, 1), (3, 12, 1);
    INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM) VALUES (1, 'birinci'), (1, 'ikinci'), (3, 'metin'), (999, 'x');
    INSERT INTO ASKI (PARSEL_ID, AD) VALUES (1, 'Ali'), (1, 'Ayşe'), (2, 'Ali');
    INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA) VALUES (1, 1, 1, 1), (2, 2, 1, 2), (3, 99999, 1, 3), (4, 66666, 2, 1);
    INSERT INTO DAVA (PARSEL_ID, DOSYA_NO) VALUES (4, '2026/1'), (5, '2026/2'), (5, '2026/3'), (999, '2026/9');
    INSERT INTO ITIRAZ (PARSEL_ID, ITIRAZ_OZET) VALUES (5, 'sınır'), (5, 'pay');
)sql";

struct ProjectStatusTest : ::testing::Test {
    QTemporaryDir dir;
    db::Db db;
    void SetUp() override { db.open(aztest::makeTemplateProject(dir.path())); }
    int listRows(fees::ControlList list, bool ownerBased)
    {
        QObject owner;
        return fees::openControlList(db, list, ownerBased, &owner)->count();
    }
};

} // namespace

TEST_F(ProjectStatusTest, EveryFigureOfASmallVillage)
{
    db.executeScript(S(kSmallVillage));
    const status::ProjectStatus st = status::readStatus(db, true);

    const struct {
        const char *key;
        double value;
    } cases[] = {
        {status::key::kParcels, 5},
        {status::key::kWithOwners, 3},         // 1, 2, 3; the owner of parcel 999 belongs to none
        {status::key::kWithText, 2},           // 1 (two sheets) and 3
        {status::key::kLocked, 1},
        {status::key::kUndocumented, 2},       // TESPIT 4
        {status::key::kMismatch, 1},           // 2: 1000 m² against 200 + 500
        {status::key::kOverLimit, 1},          // Ayşe Ak: 200 000 through her ownership of 3
        {status::key::kFeesComputed, 2},       // 100,5 and the 0 of an exempt parcel
        {status::key::kFeeTotal, 100.5},
        {status::key::kPostingRows, 3},
        {status::key::kForestPostingRows, 0},
        {status::key::kLargePages, 3},         // the volume separator is no page, the blank page is
        {status::key::kSmallPages, 0},
        {status::key::kLawsuits, 2},           // 4 and 5 (two files), not the orphan file
        {status::key::kObjections, 1},
    };
    ASSERT_EQ(st.figures.size(), qsizetype(std::size(cases)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const status::Figure *f = st.figure(S(c.key));
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->available);
        EXPECT_DOUBLE_EQ(f->value, c.value);
    }
    EXPECT_EQ(st.province, S("Konya"));
    EXPECT_EQ(st.district, S("Ilgın"));
    EXPECT_EQ(st.village, S("Çavuşçu"));
    EXPECT_EQ(st.postingDate, QDate(2026, 5, 4));

    // Kinds in code order, an unknown code by its number, the parcels without a kind last.
    auto kinds = [](const QList<status::KindCount> &list) {
        QStringList out;
        for (const status::KindCount &k : list)
            out << QStringLiteral("%1:%2=%3").arg(k.code).arg(k.name).arg(k.parcels);
        return out.join(S(", "));
    };
    EXPECT_EQ(kinds(st.determinations), S("1:Tapulu=1, 4:Belgesiz=2, 9:Kod 9=1, -1:Belirtilmemiş=1"));
    EXPECT_EQ(kinds(st.acquisitions), S("1:Adına=2, 3:Hibe=1, 8:Diğer=1, -1:Belirtilmemiş=1"));
}

TEST_F(ProjectStatusTest, UndocumentedFiguresAreTheRowsOfTheControlLists)
{
    db.executeScript(S(kSmallVillage));
    for (bool ownerBased : {true, false}) {
        SCOPED_TRACE(ownerBased);
        const status::ProjectStatus st = status::readStatus(db, ownerBased);
        EXPECT_EQ(st.count(S(status::key::kMismatch)), listRows(fees::ControlList::Mismatch, ownerBased));
        EXPECT_EQ(st.count(S(status::key::kOverLimit)), listRows(fees::ControlList::OverLimit, ownerBased));
        EXPECT_EQ(status::countOverLimit(db, ownerBased), listRows(fees::ControlList::OverLimit, ownerBased));
        // Left out of a read without it, the other figures read the same.
        const status::ProjectStatus quick = status::readStatus(db, ownerBased, false);
        EXPECT_TRUE(quick.figure(S(status::key::kOverLimit))->pending);
        EXPECT_EQ(quick.count(S(status::key::kMismatch)), st.count(S(status::key::kMismatch)));
        EXPECT_EQ(quick.count(S(status::key::kParcels)), 5);
    }
    // From the undocumented-holder rows Ayşe Ak and Cem Uç both pass the limit.
    EXPECT_EQ(status::readStatus(db, false).count(S(status::key::kOverLimit)), 2);
    db.executeScript(S("DROP TABLE BELGESIZ;"));
    EXPECT_EQ(status::countOverLimit(db, false), -1);
    EXPECT_EQ(status::countOverLimit(db, true), 1);
}

TEST_F(ProjectStatusTest, EmptyProjectHasEveryFigureAtZero)
{
    const status::ProjectStatus st = status::readStatus(db, true);
    ASSERT_FALSE(st.figures.isEmpty());
    for (const status::Figure &f : st.figures) {
        SCOPED_TRACE(f.key.toStdString());
        EXPECT_TRUE(f.available);
        EXPECT_EQ(f.value, 0);
    }
    EXPECT_TRUE(st.determinations.isEmpty());
    EXPECT_TRUE(st.acquisitions.isEmpty());
    EXPECT_TRUE(st.village.isEmpty());
    EXPECT_FALSE(st.postingDate.isValid());
}

TEST_F(ProjectStatusTest, MissingTablesMakeTheirFiguresUnavailable)
{
    db.executeScript(S(kSmallVillage));
    db.executeScript(S("DROP TABLE ASKI_ORMAN; DROP TABLE K_KUTUK; DROP TABLE MALIK_K; DROP TABLE DAVA; "
                       "DROP TABLE PARSEL_TUTANAK; DROP TABLE KOD_EDINIM; DROP TABLE YERLESIM;"));
    const status::ProjectStatus st = status::readStatus(db, true);
    for (const char *gone : {status::key::kForestPostingRows, status::key::kSmallPages, status::key::kLawsuits,
                             status::key::kWithText}) {
        SCOPED_TRACE(gone);
        ASSERT_NE(st.figure(S(gone)), nullptr);
        EXPECT_FALSE(st.figure(S(gone))->available);
        EXPECT_EQ(st.count(S(gone)), 0);
    }
    // The rest is read as before.
    EXPECT_EQ(st.count(S(status::key::kParcels)), 5);
    EXPECT_EQ(st.count(S(status::key::kWithOwners)), 3);
    EXPECT_EQ(st.count(S(status::key::kLargePages)), 3);
    EXPECT_EQ(st.count(S(status::key::kObjections)), 1);
    EXPECT_TRUE(st.figure(S(status::key::kObjections))->available);
    // Kinds without their code table keep their counts, named by code.
    ASSERT_EQ(st.acquisitions.size(), 4);
    EXPECT_EQ(st.acquisitions.first().name, S("Kod 1"));
    EXPECT_EQ(st.acquisitions.first().parcels, 2);
    EXPECT_TRUE(st.province.isEmpty());
}

TEST_F(ProjectStatusTest, FileWithoutParcelTableReadsAsUnavailable)
{
    db.executeScript(S("DROP TABLE PARSEL;"));
    const status::ProjectStatus st = status::readStatus(db, true);
    ASSERT_FALSE(st.figures.isEmpty());
    for (const status::Figure &f : st.figures)
        EXPECT_FALSE(f.available) << f.key.toStdString();
}

TEST(ProjectStatusPercent, APartThatIsNotNothingNeverShowsAsNoneNorAnIncompleteOneAsAll)
{
    const struct {
        double part, whole;
        const char *text;
    } cases[] = {
        {0, 300, "0"},       {1, 300, "0,3"},       {1, 50000, "<0,1"}, {2, 4, "50"},
        {2, 3, "67"},        {299, 300, "99,6"},    {49999, 50000, "99,9"}, {300, 300, "100"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(az::status::percentText(c.part, c.whole), QString::fromUtf8(c.text)) << c.part << " / " << c.whole;
    EXPECT_TRUE(az::status::percentText(1, 0).isEmpty());
}
