#include "fees/UndocumentedControl.h"

#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "lists/ModelTable.h"
#include "rules/UndocumentedLimitCheck.h"

#include <memory>

namespace az::fees {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Amounts are kept to the square decimetre, so a difference below half a
// hundredth of a m² is the floating-point residue of a sum, not a mismatch
// (0.3 − 0.1 + 0.1 is not 0.3 in binary). The correction leaves such parcels alone too.
const char *const kMismatch =
    "PARSEL.TESPIT = 4 AND PARSEL.BELGESIZ_TOPLAM > 0 AND PARSEL.YUZOLCUM IS NOT NULL "
    "AND ABS(PARSEL.YUZOLCUM - (COALESCE(PARSEL.BELGESIZ_SULU, 0) + COALESCE(PARSEL.BELGESIZ_KURU, 0))) >= 0.005";

QString mismatchSql()
{
    return S("SELECT PARSEL.ADA, PARSEL.PARSEL, PARSEL.YUZOLCUM, PARSEL.Ha, PARSEL.m, PARSEL.dm, "
             "PARSEL.BELGESIZ_SULU, PARSEL.BELGESIZ_KURU, PARSEL.BELGESIZ_TOPLAM, KOD_TESPIT.ADI AS TESPIT_TURU "
             "FROM PARSEL LEFT JOIN KOD_TESPIT ON KOD_TESPIT.ID = PARSEL.TESPIT WHERE ")
        + S(kMismatch) + S(" ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID");
}

// The limit is a fixed number of the law, written into the text.
QString overLimitSql(bool ownerBased)
{
    const QString limit = QString::number(qint64(rules::kUndocumentedLimit));
    const QString group = S("KISI.AD COLLATE TR_NOCASE, KISI.SOYAD COLLATE TR_NOCASE, KISI.BABAAD COLLATE TR_NOCASE, "
                            "KISI.DOGUM_TRH COLLATE TR_NOCASE");
    const QString order = S("KISI.AD COLLATE TR_NOCASE, KISI.SOYAD COLLATE TR_NOCASE, KISI.BABAAD COLLATE TR_NOCASE, "
                            "KISI.DOGUM_TRH");
    if (ownerBased) {
        // An owner without a group share (empty or 0) counts with group share 1, one
        // whose group share names a code KOD_PAY lacks counts 0 — as the live check counts.
        const QString amount = S("PARSEL.BELGESIZ_TOPLAM * KOD_PAY.DEGER * CASE WHEN MALIK.VIST_PAY IS NULL "
                                 "OR MALIK.VIST_PAY = 0 THEN 1 ELSE COALESCE(KOD_PAY_1.DEGER, 0) END");
        return S("SELECT MIN(KISI.AD) AS AD, MIN(KISI.SOYAD) AS SOYAD, MIN(KISI.BABAAD) AS BABAAD, "
                 "MIN(KISI.DOGUM_TRH) AS DOGUM_TRH, SUM(%1) AS BELGESIZ_MIKTARI "
                 "FROM PARSEL INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID "
                 "INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY "
                 "LEFT JOIN KOD_PAY AS KOD_PAY_1 ON KOD_PAY_1.ID = MALIK.VIST_PAY "
                 "GROUP BY %2 HAVING SUM(%1) > %3 ORDER BY %4")
            .arg(amount, group, limit, order);
    }
    const QString amount = S("PARSEL.BELGESIZ_TOPLAM * KOD_PAY.DEGER");
    return S("SELECT MIN(KISI.AD) AS AD, MIN(KISI.SOYAD) AS SOYAD, MIN(KISI.BABAAD) AS BABAAD, "
             "MIN(KISI.DOGUM_TRH) AS DOGUM_TRH, SUM(%1) AS BELGESIZ_MIKTARI "
             "FROM PARSEL INNER JOIN BELGESIZ ON BELGESIZ.PARSEL_ID = PARSEL.ID "
             "INNER JOIN KISI ON KISI.KISI_ID = BELGESIZ.KISI_ID INNER JOIN KOD_PAY ON KOD_PAY.ID = BELGESIZ.PAY "
             "GROUP BY %2 HAVING SUM(%1) > %3 ORDER BY %4")
        .arg(amount, group, limit, order);
}

} // namespace

QString controlListCaption(ControlList list)
{
    return list == ControlList::Mismatch ? S("Belgesiz Miktarı Yüzölçümden Farklı Olanlar")
                                         : S("Belgesiz Miktarı 100 Dönümü Geçenler");
}

QString controlListSql(ControlList list, bool ownerBased)
{
    return list == ControlList::Mismatch ? mismatchSql() : overLimitSql(ownerBased);
}

data::RecordSet *openControlList(db::Db &db, ControlList list, bool ownerBased, QObject *parent)
{
    auto *set = new data::RecordSet(db, list == ControlList::Mismatch ? S("BelgesizFarkli") : S("BelgesizAsan"), parent);
    set->setQuery(controlListSql(list, ownerBased));
    set->open();
    return set;
}

QList<data::GridColumn> controlListColumns(ControlList list)
{
    if (list == ControlList::Mismatch)
        return {{S("ADA"), S("ADA"), 8},
                {S("PARSEL"), S("PARSEL"), 8},
                {S("YUZOLCUM"), S("YUZOLCUM"), 12, S("0.00")},
                {S("Ha"), S("Ha"), 5},
                {S("m"), S("m"), 6},
                {S("dm"), S("dm"), 4},
                {S("BELGESIZ_SULU"), S("Sulu"), 12, S("0.00")},
                {S("BELGESIZ_KURU"), S("Kuru"), 12, S("0.00")},
                {S("BELGESIZ_TOPLAM"), S("Toplam"), 12, S("0.00")},
                {S("TESPIT_TURU"), S("TESPIT_TURU"), 16}};
    // Every column of the over-limit list has the same width.
    return {{S("AD"), S("AD"), 17},
            {S("SOYAD"), S("SOYAD"), 17},
            {S("BABAAD"), S("BABAAD"), 17},
            {S("DOGUM_TRH"), S("DOGUM_TRH"), 17},
            {S("BELGESIZ_MIKTARI"), S("BELGESIZ_MIKTARI"), 17, S("#,0.00")}};
}

lists::Table controlListTable(db::Db &db, ControlList list, bool ownerBased)
{
    QObject owner;
    data::RecordSet *set = openControlList(db, list, ownerBased, &owner);
    data::RecordSetModel model(set);
    model.setColumns(controlListColumns(list));
    return lists::tableFromModel(model, controlListCaption(list));
}

QString equaliseQuestion()
{
    return S("Tespiti Belgesiz Olup, Belgesiz Kuru ve Toplam Miktarı Parsel Yüzölçümünden Farklı Olan Kayıtlar")
        + QLatin1Char('\n') + S(" Parsel Yüzölçümüne Göre Değiştirilecek!!!");
}

std::optional<int> equaliseUndocumentedAmounts(data::DataModule &dm)
{
    if (!dm.prompter().askYesNo(equaliseQuestion())) {
        dm.prompter().info(S("Güncelleme İptal Edildi!!!"));
        return std::nullopt;
    }
    int changed = 0;
    try {
        commands::run(dm, S("Belgesiz Miktarı Yüzölçüme Eşitle"), [&] {
            const QString set = S("UPDATE PARSEL SET BELGESIZ_KURU = YUZOLCUM - COALESCE(BELGESIZ_SULU, 0), "
                                  "BELGESIZ_TOPLAM = (YUZOLCUM - COALESCE(BELGESIZ_SULU, 0)) "
                                  "+ COALESCE(BELGESIZ_SULU, 0) * 2.5 WHERE ");
            changed = dm.db().execute(set + S(kMismatch));
            changed += dm.db().execute(set + S("BELGESIZ_TOPLAM IS NULL AND TESPIT = 4 AND YUZOLCUM IS NOT NULL"));
        });
    } catch (const db::DbError &e) {
        dm.prompter().warn(S("Belgesiz miktarları eşitlenemedi: ") + e.engineText());
        return std::nullopt;
    } catch (const std::exception &e) {
        dm.prompter().warn(S("Belgesiz miktarları eşitlenemedi: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    dm.prompter().info(S("Belgesiz Miktarları Yüzölçüme eşitlendi!!!"));
    return changed;
}

} // namespace az::fees
