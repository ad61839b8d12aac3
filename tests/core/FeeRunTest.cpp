// The fee over many parcels, the bulk rate refresh, the rounding to one
// decimal, the owner exemption, the deed marking and the building values.
#include "fees/Buildings.h"
#include "fees/Fee.h"
#include "fees/FeeRun.h"

#include "commands/Command.h"
#include "core/FeesFixture.h"
#include "data/UndoStack.h"
#include "support/TableHash.h"

#include <gtest/gtest.h>

#include <functional>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct FeeRunTest : aztest::FeesFixture {
    void SetUp() override
    {
        FeesFixture::SetUp();
        // deeded present 1, deeded absent 2, undeeded present 3, undeeded absent 4; minimum 25
        db().execute(S("UPDATE HARC SET BIL_TAPULU = 1, BIL_TAPULUSUZ = 2, BILM_TAPULU = 3, BILM_TAPULUSUZ = 4, "
                       "MIN_HARC = 25"));
    }
};

// Records whether the limit warning was on while the run's progress ran.
struct WatchingProgress : Progress {
    data::DataModule *dm = nullptr;
    QList<bool> warningDuringRun;
    void start(const QString &, int) override { warningDuringRun << dm->state().blgUyar; }
    void step() override {}
    void finish() override {}
};

} // namespace

TEST_F(FeeRunTest, ParcelWithoutRateTakesTheCategoryRateAndTheMinimum)
{
    // rate 2 (deeded, absent) × (1000 m² × 10 + 5000) / 1000 = 30.
    const qint64 a = parcel(101, 1, {{S("YUZOLCUM"), 1000.0}, {S("BINA_DEGERI"), 5000.0}, {S("TAPULU"), 1}});
    // area 0, no buildings: the computed 0 is raised to the minimum.
    const qint64 b = parcel(101, 2, {{S("YUZOLCUM"), 0.0}});
    reread();
    fees::FeeRunOptions o;
    o.unitValue = 10;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(col(a, "HARCA_ESAS_DEGER").toDouble(), 15000.00);
    EXPECT_DOUBLE_EQ(col(a, "TUTAR").toDouble(), 30.00);
    EXPECT_DOUBLE_EQ(col(a, "HARC_ORANI").toDouble(), 2);
    EXPECT_DOUBLE_EQ(col(a, "BIRIM_M2").toDouble(), 10);
    EXPECT_EQ(col(a, "HAZIR_BULUNAN").toInt(), 0);
    EXPECT_DOUBLE_EQ(col(b, "TUTAR").toDouble(), 25);
    EXPECT_DOUBLE_EQ(col(b, "HARC_ORANI").toDouble(), 4);
    EXPECT_EQ(infos().last(), S("Harc hesaplama işlemi tamamlandı."));
    // The data module sees the new amounts.
    set("Parsel").locateRowId(a);
    EXPECT_DOUBLE_EQ(set("Parsel").real(S("TUTAR")), 30.0);

    // A second run with the other presence keeps the rate now chosen and the stored presence.
    o.present = true;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(col(a, "HARC_ORANI").toDouble(), 2);
    EXPECT_EQ(col(a, "HAZIR_BULUNAN").toInt(), 0);
    // The refresh sets the category rate again but leaves the zero amount at zero.
    ASSERT_TRUE(fees::refreshFeeAmounts(dm));
    EXPECT_DOUBLE_EQ(col(b, "TUTAR").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col(a, "TUTAR").toDouble(), 30);
}

TEST_F(FeeRunTest, ExemptParcelsPayNothingInTheRunAndTheRefresh)
{
    const qint64 exempt = parcel(1, 1, {{S("YUZOLCUM"), 2000.0}, {S("MUAF"), 1}, {S("HARC_ORANI"), 7.0}});
    const qint64 plain = parcel(1, 2, {{S("YUZOLCUM"), 2000.0}});
    reread();
    fees::FeeRunOptions o;
    o.unitValue = 10;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(col(exempt, "TUTAR").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col(exempt, "HARC_ORANI").toDouble(), 7);  // the rate stays
    EXPECT_DOUBLE_EQ(col(exempt, "HARCA_ESAS_DEGER").toDouble(), 20000);
    EXPECT_DOUBLE_EQ(col(plain, "TUTAR").toDouble(), 80);  // 4 ‰ of 20 000
    ASSERT_TRUE(fees::refreshFeeAmounts(dm));
    EXPECT_DOUBLE_EQ(col(exempt, "TUTAR").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col(plain, "TUTAR").toDouble(), 80);
    EXPECT_EQ(infos().last(), S("En Düşük Harç Miktarları Güncellendi"));

    // "Muaf" ticked: every parcel of the run becomes exempt; its value base is still stored.
    o.exempt = true;
    o.unitValue = 20;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_EQ(col(plain, "MUAF").toInt(), 1);
    EXPECT_DOUBLE_EQ(col(plain, "TUTAR").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col(plain, "HARCA_ESAS_DEGER").toDouble(), 40000);
    EXPECT_DOUBLE_EQ(col(plain, "HARC_ORANI").toDouble(), 4);
}

TEST_F(FeeRunTest, RefreshSetsTheRateOfEachDeedAndPresenceCase)
{
    struct Case {
        bool deeded, present;
        double rate;
    };
    const Case cases[] = {{true, true, 1}, {true, false, 2}, {false, true, 3}, {false, false, 4}};
    QList<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids << parcel(5, i + 1, {{S("TAPULU"), cases[i].deeded}, {S("HAZIR_BULUNAN"), cases[i].present},
                                 {S("HARC_ORANI"), 99.0}, {S("HARCA_ESAS_DEGER"), 100000.0}});
    ASSERT_TRUE(fees::refreshFeeAmounts(dm));
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(col(ids[i], "HARC_ORANI").toDouble(), cases[i].rate) << i;
        EXPECT_DOUBLE_EQ(col(ids[i], "TUTAR").toDouble(), cases[i].rate * 100) << i;
    }
}

TEST_F(FeeRunTest, SelectionByQualityLocalityAndUnitValues)
{
    // quality 1 (Tarla, unit 5), quality 2 (Bağ, unit 8), a quality the code table lacks
    const qint64 tarlaA = parcel(1, 1, {{S("YUZOLCUM"), 10000.0}, {S("NITELIK"), 1}, {S("SOKAK_MEVKI"), 7}});
    const qint64 tarlaB = parcel(1, 2, {{S("YUZOLCUM"), 10000.0}, {S("NITELIK"), 1}, {S("SOKAK_MEVKI"), 8}});
    const qint64 bag = parcel(1, 3, {{S("YUZOLCUM"), 10000.0}, {S("NITELIK"), 2}, {S("SOKAK_MEVKI"), 7}});
    const qint64 unknown = parcel(1, 4, {{S("YUZOLCUM"), 10000.0}, {S("NITELIK"), 999}});
    auto unitOf = [&](qint64 id) { return col(id, "BIRIM_M2"); };

    fees::FeeRunOptions o;
    o.unitValue = 3;
    o.quality = 1;
    o.locality = 7;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(unitOf(tarlaA).toDouble(), 3);
    EXPECT_TRUE(unitOf(tarlaB).isNull());
    EXPECT_TRUE(unitOf(bag).isNull());

    o.locality.reset();
    o.unitFromQuality = true;
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(unitOf(tarlaB).toDouble(), 5);
    EXPECT_TRUE(unitOf(bag).isNull());

    o.quality.reset();
    ASSERT_TRUE(fees::runFees(dm, o));
    EXPECT_DOUBLE_EQ(unitOf(bag).toDouble(), 8);
    EXPECT_DOUBLE_EQ(unitOf(unknown).toDouble(), 0);  // no unit value: the minimum fee
    EXPECT_DOUBLE_EQ(col(unknown, "TUTAR").toDouble(), 25);
    EXPECT_DOUBLE_EQ(col(bag, "TUTAR").toDouble(), 320);  // 4 ‰ of 80 000

    EXPECT_EQ(fees::feeRunNotice(S("Tarla"), false),
              S("Niteliği Tarla olan parsellerin seçilen harç oranlarına göre hesap edilecektir. \n 0 olan harç "
                "oranları \"Tapusuz hazır bulunmayan\" olarak alınacaktır."));
}

TEST_F(FeeRunTest, DryAndIrrigatedUnitValues)
{
    const qint64 dry = parcel(2, 1, {{S("YUZOLCUM"), 1000.0}, {S("KURU"), 1}});
    const qint64 wet = parcel(2, 2, {{S("YUZOLCUM"), 1000.0}, {S("KURU"), 0}});
    fees::DryIrrigatedOptions o;
    o.dryUnit = 20;
    o.irrigatedUnit = 50;
    o.present = true;
    ASSERT_TRUE(fees::runFeesDryIrrigated(dm, o));
    EXPECT_DOUBLE_EQ(col(dry, "HARCA_ESAS_DEGER").toDouble(), 20000);
    EXPECT_DOUBLE_EQ(col(wet, "HARCA_ESAS_DEGER").toDouble(), 50000);
    EXPECT_DOUBLE_EQ(col(wet, "TUTAR").toDouble(), 150);  // undeeded present: 3 ‰
    EXPECT_EQ(col(wet, "HAZIR_BULUNAN").toInt(), 1);
}

TEST_F(FeeRunTest, LockedParcelIsLeftAndNamed)
{
    const qint64 locked = parcel(3, 9, {{S("YUZOLCUM"), 1000.0}, {S("KILITLI"), 1}, {S("TUTAR"), 12.0}});
    const qint64 open = parcel(3, 10, {{S("YUZOLCUM"), 1000.0}});
    fees::FeeRunOptions o;
    o.unitValue = 100;
    const auto summary = fees::runFees(dm, o);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->parcels, 1);
    EXPECT_DOUBLE_EQ(col(locked, "TUTAR").toDouble(), 12);
    EXPECT_DOUBLE_EQ(col(open, "TUTAR").toDouble(), 400);
    ASSERT_FALSE(warnings().isEmpty());
    EXPECT_TRUE(warnings().last().contains(S("3/9"))) << warnings().last().toStdString();
}

TEST_F(FeeRunTest, LimitWarningIsOffDuringTheRunAndRestoredAfterSuccessAndFailure)
{
    WatchingProgress watch;
    watch.dm = &dm;
    dm.setProgress(watch);
    const qint64 id = parcel(1, 1, {{S("YUZOLCUM"), 10.0}});
    ASSERT_TRUE(dm.state().blgUyar);
    ASSERT_TRUE(fees::runFees(dm, {}));
    EXPECT_EQ(watch.warningDuringRun, QList<bool>{false});
    EXPECT_TRUE(dm.state().blgUyar);

    // Without fee constants the run fails: nothing changes, the flag comes back.
    db().execute(S("DELETE FROM HARC"));
    const QVariant before = col(id, "TUTAR");
    EXPECT_FALSE(fees::runFees(dm, {}));
    EXPECT_TRUE(dm.state().blgUyar);
    EXPECT_TRUE(warnings().last().startsWith(S("Harç sabitleri girilmemiş!!!")));
    EXPECT_EQ(col(id, "TUTAR"), before);

    // A flag that was off stays off.
    dm.state().blgUyar = false;
    EXPECT_FALSE(fees::runFeesDryIrrigated(dm, {}));
    EXPECT_FALSE(dm.state().blgUyar);
    dm.setProgress(progress);
}

TEST_F(FeeRunTest, RoundingToOneDecimalHalvesToEven)
{
    const qint64 a = parcel(1, 1, {{S("TUTAR"), 12.25}});
    const qint64 b = parcel(1, 2, {{S("TUTAR"), 12.75}});
    const qint64 c = parcel(1, 3, {{S("TUTAR"), 12.26}});
    prompter.answer(false);
    EXPECT_FALSE(fees::roundFeesToOneDecimal(dm));
    EXPECT_DOUBLE_EQ(col(a, "TUTAR").toDouble(), 12.25);
    prompter.answer(true);
    EXPECT_TRUE(fees::roundFeesToOneDecimal(dm));
    EXPECT_EQ(questions(),
              QStringList(2, S("Hesaplanmış Tüm Harçlar Virgülden Soınra Tek Haneye Yuvarlatılacak Onaylıyor musunuz?")));
    EXPECT_DOUBLE_EQ(col(a, "TUTAR").toDouble(), 12.2);
    EXPECT_DOUBLE_EQ(col(b, "TUTAR").toDouble(), 12.8);
    EXPECT_DOUBLE_EQ(col(c, "TUTAR").toDouble(), 12.3);
    EXPECT_EQ(infos().last(), S("Yuvarlatma İşlemi Tamamlandı."));
}

TEST_F(FeeRunTest, OwnerExemptionAsksAndTouchesOnlyTheOwnersParcels)
{
    const qint64 ali = person(S("Ali"), S("Kaya"));
    const qint64 other = person(S("Veli"), S("Uç"));
    const qint64 p1 = parcel(1, 1, {{S("TUTAR"), 50.0}, {S("HARC_ORANI"), 5.0}});
    const qint64 p2 = parcel(1, 2, {{S("TUTAR"), 60.0}, {S("HARC_ORANI"), 5.0}});
    owner(p1, ali, 1);
    owner(p1, ali, 3);  // the same person twice on one parcel
    owner(p2, other, 1);

    prompter.answer(false);
    EXPECT_FALSE(fees::exemptOwnerParcels(dm, ali));
    EXPECT_EQ(questions().last(), S("Maliği Ali Kaya olan Parseller Harçtan Muaf Bırakılacaktır."));
    EXPECT_EQ(infos().last(), S("İşlem İptal Edildi!!!"));
    EXPECT_DOUBLE_EQ(col(p1, "TUTAR").toDouble(), 50);

    prompter.answer(true);
    EXPECT_EQ(fees::exemptOwnerParcels(dm, ali), 1);
    EXPECT_EQ(infos().last(), S("İşlem Tamamlandı!!!"));
    EXPECT_EQ(col(p1, "MUAF").toInt(), 1);
    EXPECT_DOUBLE_EQ(col(p1, "TUTAR").toDouble(), 0);
    EXPECT_DOUBLE_EQ(col(p1, "HARC_ORANI").toDouble(), 0);
    EXPECT_EQ(col(p2, "MUAF").toInt(), 0);
    EXPECT_DOUBLE_EQ(col(p2, "TUTAR").toDouble(), 60);
}

TEST_F(FeeRunTest, DeterminationByDeedMarksDeeded)
{
    const qint64 deed = parcel(1, 1, {{S("TESPIT"), 1}});
    const qint64 tax = parcel(1, 2, {{S("TESPIT"), 2}});
    EXPECT_EQ(fees::markDeededParcels(dm), 1);
    EXPECT_EQ(col(deed, "TAPULU").toInt(), 1);
    EXPECT_EQ(col(tax, "TAPULU").toInt(), 0);
    EXPECT_EQ(infos().last(), S("İşaretleme İşlemi Tamamlandı."));
}

// Every fee operation is one step whose undo gives back the tables as they were
// and whose redo gives them as the operation left them; the runs are recorded
// from their set-based statements (a filtered run, a locked parcel left out,
// values of every kind in the columns written).
TEST_F(FeeRunTest, EveryFeeOperationUndoesAndRedoesExactly)
{
    const qint64 ali = person(S("Ali"), S("Kaya"));
    const qint64 a = parcel(5, 1, {{S("YUZOLCUM"), 1000.0}, {S("NITELIK"), 1}, {S("TESPIT"), 1}, {S("TUTAR"), 12.25}});
    const qint64 b = parcel(5, 2, {{S("YUZOLCUM"), 0.0}, {S("NITELIK"), 1}, {S("HARC_ORANI"), S("yok")}});
    parcel(5, 3, {{S("YUZOLCUM"), 250.5}, {S("NITELIK"), 2}, {S("MUAF"), 1}, {S("TUTAR"), 7.75}});
    parcel(5, 4, {{S("YUZOLCUM"), 80.0}, {S("NITELIK"), 1}, {S("KILITLI"), 1}, {S("TUTAR"), 3.0}});
    owner(a, ali, 1);
    owner(b, ali, 2);
    reread();
    dm.undoStack().clear();
    prompter.answer(true);
    const struct {
        const char *name;
        std::function<bool()> run;
    } steps[] = {
        {"Harçları Tek Haneye Yuvarla", [&] { return fees::roundFeesToOneDecimal(dm); }},
        {"Toplu Harç Hesabı",
         [&] {
             fees::FeeRunOptions o;
             o.unitValue = 10;
             o.quality = 1;
             return fees::runFees(dm, o).has_value();
         }},
        {"Toplu Harç Hesabı",
         [&] {
             fees::DryIrrigatedOptions o;
             o.dryUnit = 2;
             o.irrigatedUnit = 7.5;
             return fees::runFeesDryIrrigated(dm, o).has_value();
         }},
        {"Harç Miktarlarını Güncelle", [&] { return fees::refreshFeeAmounts(dm); }},
        {"Malik Harç Muafiyeti", [&] { return fees::exemptOwnerParcels(dm, ali).has_value(); }},
        {"Tapulu İşaretle", [&] { return fees::markDeededParcels(dm).has_value(); }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const QByteArray before = aztest::tableRowsHash(db());
        prompter.answer(true);
        ASSERT_TRUE(step.run()) << warnings().join(S(" / ")).toStdString();
        const QByteArray after = aztest::tableRowsHash(db());
        ASSERT_NE(after, before);
        EXPECT_EQ(dm.undoStack().undoName(), S(step.name));
        ASSERT_TRUE(commands::undo(dm));
        EXPECT_EQ(aztest::tableRowsHash(db()), before);
        ASSERT_TRUE(commands::redo(dm));
        EXPECT_EQ(aztest::tableRowsHash(db()), after);
    }
    EXPECT_DOUBLE_EQ(col(a, "TUTAR").toDouble(), 0);  // exempt by its owner at the end
}

// ---- buildings ---------------------------------------------------------------------

TEST(FeeBuildings, AgeBands)
{
    const struct {
        int age;
        const char *column;
    } cases[] = {{0, "A_PAYI_0_3"},   {3, "A_PAYI_0_3"},   {4, "A_PAYI_4_5"},  {20, "A_PAYI_16_20"},
                 {21, "A_PAYI_21_30"}, {75, "A_PAYI_51_75"}, {76, "A_PAYI_75"}, {10000, "A_PAYI_75"},
                 {10001, ""},          {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(fees::depreciationColumn(c.age), QString::fromUtf8(c.column)) << c.age;
    EXPECT_DOUBLE_EQ(fees::buildingValue(50, 100, 20), 4000);
}

TEST_F(FeeRunTest, BuildingValuesAndTheTransferOfTheirSum)
{
    // Kind 1 uses depreciation row 1 (0, 5, 10, 15, 20, 25, ...); cost 50 per m².
    db().execute(S("UPDATE BIRIM_FIYAT SET DEGER = 50 WHERE ID = 1"));
    const qint64 p = postParcel({{S("ADA"), 7}, {S("PARSEL"), 1}, {S("YUZOLCUM"), 500.0}});
    const struct {
        int age;
        int percent;
        double value;
    } cases[] = {{0, 0, 5000}, {20, 20, 4000}, {21, 25, 3750}, {76, 50, 2500}};
    for (const auto &c : cases)
        postDetail("BINA", p, {{S("BIRIM_F_ID"), 1}, {S("BINA_M2"), 100.0}, {S("BINA_YAS"), c.age}});
    // A building of an unknown kind is worth nothing.
    postDetail("BINA", p, {{S("BIRIM_F_ID"), 999}, {S("BINA_M2"), 100.0}, {S("BINA_YAS"), 5}});
    ASSERT_TRUE(fees::calculateBuildingValues(dm));
    az::db::Statement st = db().prepare(S("SELECT ASINMA, DEGER FROM BINA WHERE PARSEL_ID = ? ORDER BY ID"));
    st.bind(1, p);
    for (const auto &c : cases) {
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.getInt(0), c.percent) << c.age;
        EXPECT_DOUBLE_EQ(st.getDouble(1), c.value) << c.age;
    }
    ASSERT_TRUE(st.step());
    EXPECT_DOUBLE_EQ(st.getDouble(1), 0);
    EXPECT_DOUBLE_EQ(fees::buildingTotal(db(), p), 15250);
    EXPECT_EQ(fees::buildingTotalText(15250), S("15250"));
    EXPECT_EQ(fees::buildingTotalText(1234.56789012345), S("1234,56789"));

    ASSERT_TRUE(fees::transferBuildingTotal(dm));
    EXPECT_DOUBLE_EQ(col(p, "BINA_DEGERI").toDouble(), 15250);
    EXPECT_TRUE(col(p, "TUTAR").isNull());  // the fee waits for the next calculation
}

TEST_F(FeeRunTest, FailingPostOfATypedBuildingStopsAndKeepsTheRow)
{
    const qint64 p = postParcel({{S("ADA"), 7}, {S("PARSEL"), 2}});
    postDetail("BINA", p, {{S("BIRIM_F_ID"), 1}, {S("BINA_M2"), 10.0}, {S("BINA_YAS"), 1}});
    auto &bina = set("BINA");
    bina.insert();
    bina.setValue(S("BINA_M2"), 20.0);
    bina.setValue(S("BINA_YAS"), S("yirmi"));  // not a number: the post is refused
    EXPECT_FALSE(fees::calculateBuildingValues(dm));
    EXPECT_FALSE(warnings().isEmpty());
    EXPECT_EQ(bina.state(), data::State::Insert);
    EXPECT_EQ(bina.value(S("BINA_YAS")).toString(), S("yirmi"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BINA WHERE DEGER IS NOT NULL")), 0);  // nothing computed
}
