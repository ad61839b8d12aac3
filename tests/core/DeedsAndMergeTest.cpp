// Applying a received title deed to a parcel, finding deeds, and the person
// merge: the rows each writes, the refusals, undo, and failure half-way.
#include "BulkFixture.h"

#include "bulk/Deeds.h"
#include "bulk/PersonMerge.h"
#include "data/RecordSet.h"
#include "rules/RecordRules.h"

using namespace az;
using aztest::BulkFixture;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct Deeds : BulkFixture {
    qint64 target = 0;
    qint64 owner1 = 0, owner2 = 0, owner3 = 0, other = 0;
    qint64 p1 = 0, p2 = 0, p3 = 0;

    // One deed of three owners (Cilt 4, Sahife 12, Sıra 7) with an annotation
    // and a mortgage on its first row and one on its second; a second deed.
    void SetUp() override
    {
        BulkFixture::SetUp();
        target = parcel(101, 1);
        p1 = person(S("Ali"), S("Kaya"));
        p2 = person(S("Ayşe"), S("Kaya"));
        p3 = person(S("Veli"), S("Kaya"));
        auto deedRow = [&](qint64 kisi, const char *cilt, const char *sahife, const char *sira) {
            db().execute(S("INSERT INTO TAPU_GELEN (KISI_ID, TARIH, SIRA, ZABIT_CILT, ZABIT_SAHIFE, KAYITMIKTARI, "
                           "MEVKI, HISSE) VALUES (?, '1950', ?, ?, ?, '3 dönüm', 'Kayalık', '1/3')"),
                         {kisi, S(sira), S(cilt), S(sahife)});
            return db().lastInsertId();
        };
        owner1 = deedRow(p1, "4", "12", "7");
        owner2 = deedRow(p2, "4", "12", "7");
        owner3 = deedRow(p3, "4", "12", "7");
        other = deedRow(p1, "4", "12", "8");
        db().execute(S("INSERT INTO TAPU_HAKLAR (TAPU_ID, SERH, BEYANLAR) VALUES (?, 'Şerh 1', NULL)"), {owner1});
        db().execute(S("INSERT INTO TAPU_HAKLAR (TAPU_ID, HAKLAR) VALUES (?, 'Hak 2')"), {owner2});
        db().execute(S("INSERT INTO TAPU_REHINLER (TAPU_ID, HARF, KISI_ID, BORC, DERECE) VALUES (?, 'A', ?, 1500, 1)"),
                     {owner1, p3});
        db().execute(S("INSERT INTO TAPU_REHINLER (TAPU_ID, HARF, BORC) VALUES (?, 'B', 99)"), {owner2});
        ready();
    }
    QString applied() { return q(S("SELECT group_concat(ID) FROM (SELECT ID FROM TAPU_GELEN WHERE UYGULANDI <> 0 ORDER BY ID)")).toString(); }
};

TEST_F(Deeds, ApplyingTheFirstOwnerRowCopiesItAndMarksTheWholeDeed)
{
    const QByteArray before = hash();
    EXPECT_EQ(bulk::applyDeed(dm, owner1, target), bulk::DeedApply::Applied);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAPULU WHERE PARSEL_ID = ?"), {target}), 1);
    EXPECT_EQ(q(S("SELECT KISI_ID || '|' || ZABIT_CILT || '|' || ZABIT_SAHIFE || '|' || SIRA || '|' || KAYITMIKTARI "
                  "|| '|' || MEVKI || '|' || TARIH FROM TAPULU WHERE PARSEL_ID = ?"),
                {target})
                  .toString(),
              QString::number(p1) + S("|4|12|7|3 dönüm|Kayalık|1950"));
    EXPECT_EQ(q(S("SELECT SERH FROM HAKLAR WHERE PARSEL_ID = ?"), {target}).toString(), S("Şerh 1"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM HAKLAR WHERE PARSEL_ID = ?"), {target}), 1);
    EXPECT_EQ(q(S("SELECT HARF || '|' || KISI_ID || '|' || BORC || '|' || DERECE FROM REHINLER WHERE PARSEL_ID = ?"),
                {target})
                  .toString(),
              S("A|") + QString::number(p3) + S("|1500.0|1"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM REHINLER WHERE PARSEL_ID = ?"), {target}), 1);
    EXPECT_EQ(applied(), QStringList({QString::number(owner1), QString::number(owner2), QString::number(owner3)})
                             .join(QLatin1Char(',')));
    expectUndoRedo(before, S("Tapu Kaydı Uygula"));
}

TEST_F(Deeds, TheDeedsRowsAreMarkedWhateverTheFilterShows)
{
    // Filtered to the second owner: the set shows only that row of the deed,
    // yet all three rows of the deed are the deed that is applied.
    data::RecordSet &deeds = set("Tapu_Uyg");
    deeds.open();
    bulk::filterDeedsByOwner(deeds, p2);
    ASSERT_EQ(deeds.count(), 1);
    EXPECT_EQ(bulk::applyDeed(dm, deeds.rowId(), target), bulk::DeedApply::Applied);
    EXPECT_EQ(applied(), QStringList({QString::number(owner1), QString::number(owner2), QString::number(owner3)})
                             .join(QLatin1Char(',')));
    EXPECT_EQ(q(S("SELECT KISI_ID FROM TAPULU WHERE PARSEL_ID = ?"), {target}).toLongLong(), p2);
    EXPECT_EQ(q(S("SELECT HARF FROM REHINLER WHERE PARSEL_ID = ?"), {target}).toString(), S("B"));
}

TEST_F(Deeds, AppliedBeforeAsksAndNoChangesNothing)
{
    db().execute(S("UPDATE TAPU_GELEN SET UYGULANDI = 1 WHERE ID = ?"), {owner1});
    ready();
    const QByteArray before = hash();
    prompter.answer(false);
    EXPECT_EQ(bulk::applyDeed(dm, owner1, target), bulk::DeedApply::Declined);
    EXPECT_EQ(questions(), QStringList{bulk::deedAppliedQuestion()});
    EXPECT_EQ(hash(), before);
    prompter.answer(true);
    EXPECT_EQ(bulk::applyDeed(dm, owner1, target), bulk::DeedApply::Applied);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAPULU WHERE PARSEL_ID = ?"), {target}), 1);
}

TEST_F(Deeds, LockedOrMissingParcelIsRefusedAndNothingMarked)
{
    const qint64 locked = parcel(101, 2);
    db().execute(S("UPDATE PARSEL SET KILITLI = 1 WHERE ID = ?"), {locked});
    ready();
    const QByteArray before = hash();
    EXPECT_EQ(bulk::applyDeed(dm, owner1, locked), bulk::DeedApply::Refused);
    EXPECT_EQ(warnings(), QStringList{rules::lockMessage()});
    for (qint64 none : {qint64(-1), qint64(0), qint64(9999)}) {
        prompter.clear();
        EXPECT_EQ(bulk::applyDeed(dm, owner1, none), bulk::DeedApply::Refused);
        EXPECT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings().value(0).contains(S("parsel seçilmedi")));
    }
    EXPECT_EQ(hash(), before);
}

TEST_F(Deeds, FindByReferenceTakesTheTypedTextsAsValues)
{
    data::RecordSet &deeds = set("Tapu_Uyg");
    deeds.open();
    const int all = deeds.count();
    struct Case {
        const char *cilt, *sahife, *sira;
        bool filtered;
        int rows;
    } cases[] = {{"4", "12", "7", true, 3},          {" 4 ", "12", "8", true, 1},
                 {"1 or 1=1", "12", "7", true, 0},   {"4' OR '1'='1", "12", "7", true, 0},
                 {"4", "", "7", false, all}};
    for (const Case &c : cases) {
        deeds.clearFilter();
        EXPECT_EQ(bulk::filterDeedsByReference(deeds, S(c.cilt), S(c.sahife), S(c.sira)), c.filtered) << c.cilt;
        EXPECT_EQ(deeds.count(), c.rows) << c.cilt;
    }
}

TEST_F(Deeds, AFailureHalfWayLeavesTheProjectAsItWas)
{
    const QByteArray before = hash();
    failOn(S("BEFORE INSERT ON main.REHINLER BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    EXPECT_ANY_THROW(bulk::applyDeed(dm, owner1, target));
    stopFailing();
    EXPECT_EQ(hash(), before);
}

// ---- person merge ----

struct Merge : BulkFixture {
    void SetUp() override
    {
        BulkFixture::SetUp();
        db().execute(S("INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD) VALUES (5, 'Ali', 'Kaya', 'Veli'), "
                       "(17, 'ALİ', 'KAYA', 'VELİ'), (30, 'Can', 'Ak', 'Nuh')"));
        parcel(101, 1);
        // Person 17 in every person column there is, person 30 beside it.
        for (const bulk::PersonColumn &c : bulk::personColumns()) {
            const QString t = db::Db::quoteIdentifier(S(c.table)), col = db::Db::quoteIdentifier(S(c.column));
            if (S(c.table) == S("PARSEL"))
                db().execute(S("UPDATE PARSEL SET %1 = 17").arg(col));
            else if (S(c.table) == S("KUTUK_B"))  // page rows need their keys
                db().execute(S("INSERT INTO KUTUK_B (ID, PARSEL_ID, KISI_ID) VALUES (1, 1, 17), (2, 2, 30)"));
            else
                db().execute(S("INSERT INTO %1 (%2) VALUES (17), (30)").arg(t, col));
        }
        ready();
    }
    int with(qint64 id)
    {
        int n = 0;
        for (const bulk::PersonColumn &c : bulk::personColumns())
            n += count(S("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                           .arg(db::Db::quoteIdentifier(S(c.table)), db::Db::quoteIdentifier(S(c.column))),
                       {id});
        return n;
    }
};

TEST_F(Merge, SeventeenIntoFiveLeavesNoSeventeenAnywhere)
{
    const int columns = bulk::personColumns().size();
    ASSERT_EQ(with(17), columns);
    const QString five = q(S("SELECT AD || SOYAD || BABAAD FROM KISI WHERE KISI_ID = 5")).toString();
    const QByteArray before = hash();
    prompter.answer(true);
    ASSERT_TRUE(bulk::mergePersons(dm, 5, 17));
    EXPECT_EQ(questions(), QStringList{S("17 nolu kişi kaydının bulunduğu tüm girişler 5 nolu kişi kaydı ile "
                                         "değiştirilecek. Onaylıyor musunuz? ")});
    EXPECT_EQ(infos(), QStringList{S("Birleştirme işlemi tamamlandı!!!\nDİKKAT 17 nolu kişi adına düzenlenmiş tüm "
                                     "edinim sebeplerini kontrol ederek düzeltiniz.!!!")});
    EXPECT_EQ(with(17), 0);
    EXPECT_EQ(with(5), columns);
    EXPECT_EQ(with(30), columns - 7);  // the seven PARSEL columns held only 17
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM KISI WHERE KISI_ID = 17")), 0);
    EXPECT_EQ(q(S("SELECT AD || SOYAD || BABAAD FROM KISI WHERE KISI_ID = 5")).toString(), five);
    EXPECT_EQ(q(S("SELECT KULLANICI FROM PARSEL")).toInt(), 5);
    expectUndoRedo(before, S("Kişi Birleştir"));
}

TEST_F(Merge, RefusalsAndNoChangeNothing)
{
    const QByteArray before = hash();
    EXPECT_FALSE(bulk::mergePersons(dm, 17, 17));
    EXPECT_EQ(warnings(), QStringList{S("Aynı kişi kaydı kendisiyle birleştirilemez!!!")});
    prompter.clear();
    EXPECT_FALSE(bulk::mergePersons(dm, 5, 99));
    EXPECT_FALSE(bulk::mergePersons(dm, 99, 17));
    EXPECT_EQ(warnings(), (QStringList{S("99 nolu kişi kaydı bulunamadı!!!"), S("99 nolu kişi kaydı bulunamadı!!!")}));
    EXPECT_TRUE(questions().isEmpty());
    prompter.clear();
    prompter.answer(false);
    EXPECT_FALSE(bulk::mergePersons(dm, 5, 17));
    EXPECT_EQ(infos(), QStringList{S("Birleştirme işlemi iptal edildi!!!")});
    EXPECT_EQ(hash(), before);
}

TEST_F(Merge, AFailureAtTheDeletionLeavesEveryReference)
{
    const QByteArray before = hash();
    failOn(S("BEFORE DELETE ON main.KISI BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    prompter.answer(true);
    EXPECT_ANY_THROW(bulk::mergePersons(dm, 5, 17));
    stopFailing();
    EXPECT_EQ(hash(), before);
    EXPECT_EQ(with(17), bulk::personColumns().size());
}

} // namespace
