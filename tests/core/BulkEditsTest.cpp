// Land kind/locality per block, the bulk declaration and the dry/irrigated
// marking: what each writes, what it leaves, its messages, its undo, and that
// a failure half-way leaves the project as it was.
#include "BulkFixture.h"

#include "bulk/BulkEdits.h"
#include "data/RecordSet.h"

using namespace az;
using aztest::BulkFixture;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }
const QString kBeyan = S("5403 Sayılı Yasanın 8.maddesine tabidir.");

struct BulkEdits : BulkFixture {};

TEST_F(BulkEdits, BlockListHasEachBlockOnceInOrder)
{
    parcel(103, 1);
    parcel(101, 2);
    parcel(101, 1);
    parcel(20, 1);
    ready();
    EXPECT_EQ(bulk::blockList(dm), (QStringList{S("20"), S("101"), S("103")}));
}

TEST_F(BulkEdits, KindAndLocalityOnlyOnTheTickedBlocks)
{
    const qint64 a = parcel(101, 1, 500.0, 1), b = parcel(102, 1, 500.0, 1), c = parcel(103, 1, 500.0, 1);
    db().execute(S("INSERT INTO SOKAK_MEVKI (ID, ADI) VALUES (7, 'Kayalık')"));
    ready();
    const QByteArray before = hash();
    prompter.answer(true);
    EXPECT_EQ(bulk::setKindLocality(dm, {S("101"), S("103")}, qint64(3), qint64(7)), 2);
    EXPECT_EQ(questions(), QStringList{bulk::kindLocalityQuestion()});
    EXPECT_EQ(infos(), QStringList{S("Güncelleme İşlemi Tamamladı.")});
    for (auto [id, kind, loc] : {std::tuple{a, 3, 7}, std::tuple{b, 1, 0}, std::tuple{c, 3, 7}}) {
        EXPECT_EQ(q(S("SELECT NITELIK FROM PARSEL WHERE ID = ?"), {id}).toInt(), kind) << id;
        EXPECT_EQ(q(S("SELECT COALESCE(SOKAK_MEVKI, 0) FROM PARSEL WHERE ID = ?"), {id}).toInt(), loc) << id;
    }
    expectUndoRedo(before, S("Toplu Mevkii / Nitelik Girişi"));

    // Only the locality: the land kind stays.
    ASSERT_TRUE(commands::undo(dm));
    prompter.clear();
    prompter.answer(true);
    bulk::setKindLocality(dm, {S("102")}, std::nullopt, qint64(7));
    EXPECT_EQ(q(S("SELECT NITELIK || '/' || SOKAK_MEVKI FROM PARSEL WHERE ID = ?"), {b}).toString(), S("1/7"));
}

TEST_F(BulkEdits, KindAndLocalityRefusalsAndNo)
{
    parcel(101, 1, 500.0, 1);
    ready();
    const QByteArray before = hash();
    EXPECT_EQ(bulk::setKindLocality(dm, {}, qint64(3), std::nullopt), -1);
    EXPECT_EQ(bulk::setKindLocality(dm, {S("101")}, std::nullopt, std::nullopt), -1);
    // Both said before any question.
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(warnings().size(), 2);
    prompter.clear();
    prompter.answer(false);
    EXPECT_EQ(bulk::setKindLocality(dm, {S("101")}, qint64(3), std::nullopt), -1);
    EXPECT_EQ(infos(), QStringList{S("İşlem İptal Edildi.!!!")});
    EXPECT_EQ(hash(), before);
    EXPECT_TRUE(dm.undoStack().names().isEmpty());
}

TEST_F(BulkEdits, DeclarationBelowTheLimitOnlyOnceAndIntoAnEmptyRow)
{
    const qint64 atLimit = parcel(101, 1, 20000.0, 1);
    const qint64 below = parcel(101, 2, 19999.0, 1);
    const qint64 otherKind = parcel(101, 3, 100.0, 2);
    const qint64 annotated = parcel(101, 4, 50.0, 1);
    const qint64 emptyText = parcel(101, 5, 50.0, 1);
    db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, SERH) VALUES (?, 'Şerh var')"), {annotated});
    db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR, HAKLAR) VALUES (?, '', 'Geçit hakkı')"), {emptyText});
    ready();
    const QByteArray before = hash();

    prompter.answer(true);
    EXPECT_EQ(bulk::addDeclaration(dm, 1, S("20000"), kBeyan), 3);
    EXPECT_EQ(questions(),
              QStringList{S("Niteliği :Tarla olan ve Yüzölçümü 20000 den küçük olan parsellere\n") + kBeyan +
                          S(" Beyanı Eklenecek. Onaylıyor musunuz?")});
    EXPECT_EQ(infos(), QStringList{S("Niteliği :Tarla olan ve Yüzölçümü 20000 den küçük olan parsellere\n") +
                                   kBeyan + S(" Beyanı Eklendi.")});
    auto rows = [&](qint64 id) {
        return count(S("SELECT COUNT(*) FROM HAKLAR WHERE PARSEL_ID = ? AND BEYANLAR = ?"), {id, kBeyan});
    };
    EXPECT_EQ(rows(atLimit), 0);
    EXPECT_EQ(rows(below), 1);
    EXPECT_EQ(rows(otherKind), 0);
    // The annotation's row and the empty declaration take the text; no row is added.
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM HAKLAR WHERE PARSEL_ID = ?"), {annotated}), 1);
    EXPECT_EQ(q(S("SELECT SERH || '|' || BEYANLAR FROM HAKLAR WHERE PARSEL_ID = ?"), {annotated}).toString(),
              S("Şerh var|") + kBeyan);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM HAKLAR WHERE PARSEL_ID = ?"), {emptyText}), 1);
    EXPECT_EQ(rows(emptyText), 1);
    expectUndoRedo(before, S("Toplu Beyan Girişi"));

    // A second run adds nothing.
    const QByteArray once = hash();
    prompter.answer(true);
    EXPECT_EQ(bulk::addDeclaration(dm, 1, S("20000"), kBeyan), 0);
    EXPECT_EQ(hash(), once);
}

TEST_F(BulkEdits, DeclarationRefusesWhatItCannotWrite)
{
    parcel(101, 1, 10.0, 1);
    ready();
    const QByteArray before = hash();
    struct Case {
        const char *area;
        QString text;
    } cases[] = {{"abc", kBeyan}, {"", kBeyan}, {"1 or 1=1", kBeyan}, {"20000", QString(251, QLatin1Char('x'))}};
    for (const Case &c : cases) {
        prompter.clear();
        EXPECT_EQ(bulk::addDeclaration(dm, 1, S(c.area), c.text), -1) << c.area;
        EXPECT_TRUE(questions().isEmpty()) << c.area;
        EXPECT_EQ(warnings().size(), 1) << c.area;
    }
    prompter.clear();
    prompter.answer(false);
    EXPECT_EQ(bulk::addDeclaration(dm, 1, S("20000"), kBeyan), -1);
    EXPECT_EQ(infos(), QStringList{S("Beyan Ekleme İşlemi İptal Edildi!!!")});
    EXPECT_EQ(hash(), before);
}

TEST_F(BulkEdits, IrrigatedThenDry)
{
    const qint64 undocumented = parcel(101, 1, 1000.0, 1, 4);
    const qint64 deeded = parcel(101, 2, 1000.0, 1, 1);
    const qint64 otherBlock = parcel(102, 1, 1000.0, 1, 4);
    db().execute(S("UPDATE PARSEL SET KURU = 1, BELGESIZ_KURU = 1000, BELGESIZ_SULU = 0, BELGESIZ_TOPLAM = 1000"));
    ready();
    const QByteArray before = hash();
    auto figures = [&](qint64 id) {
        return q(S("SELECT KURU || '/' || BELGESIZ_SULU || '/' || BELGESIZ_KURU || '/' || BELGESIZ_TOPLAM "
                   "FROM PARSEL WHERE ID = ?"),
                 {id})
            .toString();
    };
    bulk::markIrrigated(dm, {S("101")});
    EXPECT_EQ(infos(), QStringList{S("seçilen Adalardaki Tüm Parseller SULU Olarak İşaretlendi!!!")});
    EXPECT_EQ(figures(undocumented), S("0/1000.0/0.0/2500.0"));
    EXPECT_EQ(figures(deeded), S("0/1000.0/0.0/2500.0"));
    EXPECT_EQ(figures(otherBlock), S("1/0.0/1000.0/1000.0"));
    expectUndoRedo(before, S("Ada Bazında Sulu Belirle"));

    prompter.clear();
    bulk::markDry(dm, {S("101")});
    EXPECT_EQ(infos(), QStringList{S("seçilen Adalardaki Tüm Parseller KURU Olarak İşaretlendi!!!")});
    EXPECT_EQ(figures(undocumented), S("1/0.0/1000.0/1000.0"));
    // A title-deed parcel keeps the irrigated figures and is only marked dry.
    EXPECT_EQ(figures(deeded), S("1/1000.0/0.0/2500.0"));
}

// A failure half-way through any bulk edit leaves every row as it was and no step.
struct FailCase {
    const char *label;
    const char *trigger;
    std::function<void(BulkFixture &)> run;
};

struct BulkFailures : BulkFixture, ::testing::WithParamInterface<FailCase> {};

TEST_P(BulkFailures, LeaveTheProjectAsItWas)
{
    parcel(101, 1, 1000.0, 1, 4);
    parcel(102, 1, 1000.0, 1, 1);
    parcel(102, 2, 500.0, 1, 1);
    db().execute(S("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR) SELECT ID, NULL FROM PARSEL WHERE ADA = 101"));
    ready();
    const QByteArray before = hash();
    failOn(S(GetParam().trigger));
    prompter.answer(true);
    EXPECT_ANY_THROW(GetParam().run(*this));
    stopFailing();
    EXPECT_EQ(hash(), before);
    EXPECT_TRUE(dm.undoStack().names().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    All, BulkFailures,
    ::testing::Values(
        FailCase{"kind", "BEFORE UPDATE ON main.PARSEL WHEN OLD.ADA = 102 BEGIN SELECT RAISE(ABORT, 'disk'); END",
                 [](BulkFixture &f) { bulk::setKindLocality(f.dm, {S("101"), S("102")}, qint64(2), std::nullopt); }},
        FailCase{"declaration", "BEFORE INSERT ON main.HAKLAR BEGIN SELECT RAISE(ABORT, 'disk'); END",
                 [](BulkFixture &f) { bulk::addDeclaration(f.dm, 1, S("20000"), kBeyan); }},
        FailCase{"irrigated", "BEFORE UPDATE ON main.PARSEL WHEN OLD.ADA = 102 BEGIN SELECT RAISE(ABORT, 'disk'); END",
                 [](BulkFixture &f) { bulk::markIrrigated(f.dm, {S("101"), S("102")}); }},
        FailCase{"dry", "BEFORE UPDATE ON main.PARSEL WHEN OLD.ADA = 102 BEGIN SELECT RAISE(ABORT, 'disk'); END",
                 [](BulkFixture &f) { bulk::markDry(f.dm, {S("101"), S("102")}); }}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
