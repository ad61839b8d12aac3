#include "fees/FeeRun.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Changeset.h"
#include "db/Db.h"
#include "fees/Fee.h"
#include "rules/UndocumentedLimitCheck.h"

#include <QVariant>
#include <QVector>

#include <functional>

namespace az::fees {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Runs work as one named step; a failure is told and leaves the project unchanged.
bool step(data::DataModule &dm, const QString &name, const std::function<void()> &work)
{
    try {
        commands::run(dm, name, work);
        return true;
    } catch (const data::Abort &) {
        dm.prompter().warn(name + S(" durduruldu; hiçbir parsel değişmedi."));
    } catch (const data::RecordError &e) {
        dm.prompter().warn(e.message());
    } catch (const db::DbError &e) {
        dm.prompter().warn(S("%1 yapılamadı: %2").arg(name, e.engineText()));
    } catch (const std::exception &e) {
        dm.prompter().warn(S("%1 yapılamadı: %2").arg(name, QString::fromUtf8(e.what())));
    }
    return false;
}

struct ParcelRow {
    qint64 id = 0;
    QString key;  // "ada/parsel"
    double area = 0;
    double building = 0;
    QVariant rate;  // HARC_ORANI as stored (may be NULL)
    bool exempt = false;
    bool deeded = false;
    bool present = false;
    bool dry = false;
    double qualityUnit = 0;  // KOD_NITELIK.BIRIM_DEGER of the parcel's quality, 0 when it has none
    bool locked = false;
};

// The parcels of a run in block and parcel order. The filters are bound values.
QVector<ParcelRow> readParcels(db::Db &db, const std::optional<qint64> &quality, const std::optional<qint64> &locality)
{
    // The "ada/parsel" text is only needed for the locked parcels, which are named.
    QString sql = S("SELECT P.ID, CASE WHEN P.KILITLI <> 0 THEN COALESCE(CAST(P.ADA AS TEXT), '') || '/' || "
                    "COALESCE(CAST(P.PARSEL AS TEXT), '') END, "
                    "COALESCE(P.YUZOLCUM, 0), COALESCE(P.BINA_DEGERI, 0), P.HARC_ORANI, P.MUAF, P.TAPULU, "
                    "P.HAZIR_BULUNAN, P.KURU, COALESCE(N.BIRIM_DEGER, 0), P.KILITLI "
                    "FROM PARSEL P LEFT JOIN KOD_NITELIK N ON N.ID = P.NITELIK WHERE 1 = 1");
    if (quality)
        sql += S(" AND P.NITELIK = ?1");
    if (locality)
        sql += S(" AND P.SOKAK_MEVKI = ?2");
    sql += S(" ORDER BY P.ADA, P.PARSEL, P.ID");
    db::Statement st = db.prepare(sql);
    if (quality)
        st.bind(1, *quality);
    if (locality)
        st.bind(2, *locality);
    QVector<ParcelRow> rows;
    while (st.step()) {
        ParcelRow r;
        r.id = st.getInt(0);
        if (!st.isNull(1))
            r.key = st.getText(1);
        r.area = st.getDouble(2);
        r.building = st.getDouble(3);
        r.rate = st.value(4);
        r.exempt = st.getBool(5);
        r.deeded = st.getBool(6);
        r.present = st.getBool(7);
        r.dry = st.getBool(8);
        r.qualityUnit = st.getDouble(9);
        r.locked = st.getBool(10);
        rows.append(r);
    }
    return rows;
}

// One parcel's fee: an exempt parcel pays 0 and keeps its rate; a parcel with
// a rate keeps it and its presence; a parcel without one takes the rate of its
// deed × the presence chosen, and that presence. The value base is stored in
// every case. The six values go into the run's temporary table (see runOver).
void computeAndStore(db::Statement &insert, const ParcelRow &row, const FeeRates &rates, double unit, bool present,
                     bool exemptBox)
{
    const bool exempt = exemptBox || row.exempt;
    QVariant rate = row.rate;
    bool storedPresent = row.present;
    if (!exempt && rate.toDouble() <= 0) {
        rate = rateFor(rates, row.deeded, present);
        storedPresent = present;
    }
    const FeeResult fee = computeFee({rate.toDouble(), unit, row.area, row.building, rates.minHarc, exempt});
    insert.reset();
    insert.bind(1, fee.amount).bind(2, exempt).bind(3, rate).bind(4, storedPresent).bind(5, unit);
    insert.bind(6, fee.valueBase).bind(7, row.id);
    insert.exec();
}

using UnitOf = std::function<double(const ParcelRow &)>;

std::optional<FeeRunSummary> runOver(data::DataModule &dm, const std::optional<qint64> &quality,
                                     const std::optional<qint64> &locality, const UnitOf &unitOf, bool present,
                                     bool exemptBox)
{
    rules::LimitWarningSuspended quiet(dm);
    FeeRunSummary summary;
    const bool ok = step(dm, S("Toplu Harç Hesabı"), [&] {
        db::Db &db = dm.db();
        const FeeRates rates = requireFeeRates(db);
        const QVector<ParcelRow> rows = readParcels(db, quality, locality);
        // Each parcel's fee is computed here (computeFee is the one fee
        // function) into a temporary table, which one UPDATE … FROM then
        // writes into the parcels: a set-based statement, recorded for the
        // undo list from its own before and after images.
        db.executeScript(S("CREATE TEMP TABLE IF NOT EXISTS az_harc (ID INTEGER PRIMARY KEY, TUTAR, MUAF, HARC_ORANI, "
                           "HAZIR_BULUNAN, BIRIM_M2, HARCA_ESAS_DEGER); DELETE FROM temp.az_harc;"));
        db::Statement insert = db.prepare(
            S("INSERT INTO temp.az_harc (TUTAR, MUAF, HARC_ORANI, HAZIR_BULUNAN, BIRIM_M2, HARCA_ESAS_DEGER, ID) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
        ProgressScope progress(dm.progress(), S("HARÇ HESAPLANIYOR"), int(rows.size()));
        for (const ParcelRow &row : rows) {
            if (progress.cancelled())
                throw data::Abort();
            // A locked parcel refuses every change; it keeps its fee and is named afterwards.
            if (row.locked)
                summary.lockedKeys << row.key;
            else {
                computeAndStore(insert, row, rates, unitOf(row), present, exemptBox);
                ++summary.parcels;
            }
            progress.step();
        }
        db::RecordedStatement::update(
            db, S("PARSEL"),
            {S("TUTAR"), S("MUAF"), S("HARC_ORANI"), S("HAZIR_BULUNAN"), S("BIRIM_M2"), S("HARCA_ESAS_DEGER")},
            S("UPDATE PARSEL SET TUTAR = F.TUTAR, MUAF = F.MUAF, HARC_ORANI = F.HARC_ORANI, "
              "HAZIR_BULUNAN = F.HAZIR_BULUNAN, BIRIM_M2 = F.BIRIM_M2, HARCA_ESAS_DEGER = F.HARCA_ESAS_DEGER "
              "FROM temp.az_harc AS F WHERE F.ID = PARSEL.ID"),
            S("ID IN (SELECT ID FROM temp.az_harc)"))
            .exec();
        db.executeScript(S("DELETE FROM temp.az_harc;"));
    });
    if (!ok)
        return std::nullopt;
    if (!summary.lockedKeys.isEmpty()) {
        QStringList shown = summary.lockedKeys.mid(0, 20);
        if (summary.lockedKeys.size() > shown.size())
            shown << S("ve %1 parsel daha").arg(summary.lockedKeys.size() - shown.size());
        dm.prompter().warn(S("Kilitli olduğu için harcı hesaplanmayan parseller: ") + shown.join(S(", ")));
    }
    dm.prompter().info(S("Harc hesaplama işlemi tamamlandı."));
    return summary;
}

} // namespace

std::optional<qint64> qualityByName(data::DataModule &dm, const QString &name)
{
    const QVariant v = dm.db().scalar(
        S("SELECT ID FROM KOD_NITELIK WHERE TRIM(ADI) COLLATE TR_NOCASE = ?1 ORDER BY ID LIMIT 1"), {name.trimmed()});
    return v.isValid() && !v.isNull() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

std::optional<qint64> localityByName(data::DataModule &dm, const QString &name)
{
    const QVariant v = dm.db().scalar(
        S("SELECT ID FROM SOKAK_MEVKI WHERE TRIM(ADI) COLLATE TR_NOCASE = ?1 ORDER BY ID LIMIT 1"), {name.trimmed()});
    return v.isValid() && !v.isNull() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

QString feeRunNotice(const QString &qualityName, bool present)
{
    return S("Niteliği ") + qualityName + S(" olan parsellerin seçilen harç oranlarına göre hesap edilecektir. ")
        + QLatin1Char('\n') + S(" 0 olan harç oranları ")
        + (present ? S("\"Tapusuz hazır bulunan\"") : S("\"Tapusuz hazır bulunmayan\""))
        + S(" olarak alınacaktır.");
}

std::optional<FeeRunSummary> runFees(data::DataModule &dm, const FeeRunOptions &o)
{
    const UnitOf unit = o.unitFromQuality ? UnitOf([](const ParcelRow &r) { return r.qualityUnit; })
                                          : UnitOf([u = o.unitValue](const ParcelRow &) { return u; });
    return runOver(dm, o.quality, o.locality, unit, o.present, o.exempt);
}

std::optional<FeeRunSummary> runFeesDryIrrigated(data::DataModule &dm, const DryIrrigatedOptions &o)
{
    return runOver(
        dm, std::nullopt, std::nullopt,
        [o](const ParcelRow &r) { return r.dry ? o.dryUnit : o.irrigatedUnit; }, o.present, o.exempt);
}

std::optional<int> exemptOwnerParcels(data::DataModule &dm, qint64 personId)
{
    db::Statement who = dm.db().prepare(
        S("SELECT COALESCE(AD, '') || ' ' || COALESCE(SOYAD, '') FROM KISI WHERE KISI_ID = ?1"));
    who.bind(1, personId);
    const QString name = who.step() ? who.getText(0) : QString();
    if (!dm.prompter().askYesNo(S("Maliği ") + name + S(" olan Parseller Harçtan Muaf Bırakılacaktır."))) {
        dm.prompter().info(S("İşlem İptal Edildi!!!"));
        return std::nullopt;
    }
    int changed = 0;
    if (!step(dm, S("Malik Harç Muafiyeti"), [&] {
            const QString owned = S("EXISTS (SELECT 1 FROM MALIK WHERE MALIK.PARSEL_ID = PARSEL.ID AND MALIK.KISI_ID = ?1)");
            changed = db::RecordedStatement::update(dm.db(), S("PARSEL"), {S("TUTAR"), S("HARC_ORANI"), S("MUAF")},
                                                    S("UPDATE PARSEL SET TUTAR = 0, HARC_ORANI = 0, MUAF = 1 WHERE ") + owned,
                                                    owned)
                          .bind(1, personId)
                          .exec();
        }))
        return std::nullopt;
    dm.prompter().info(S("İşlem Tamamlandı!!!"));
    return changed;
}

std::optional<int> markDeededParcels(data::DataModule &dm)
{
    int changed = 0;
    if (!step(dm, S("Tapulu İşaretle"),
              [&] {
                  changed = db::RecordedStatement::update(dm.db(), S("PARSEL"), {S("TAPULU")},
                                                          S("UPDATE PARSEL SET TAPULU = 1 WHERE TESPIT = 1"), S("TESPIT = 1"))
                                .exec();
              }))
        return std::nullopt;
    dm.prompter().info(S("İşaretleme İşlemi Tamamlandı."));
    return changed;
}

bool refreshFeeAmounts(data::DataModule &dm)
{
    const bool ok = step(dm, S("Harç Miktarlarını Güncelle"), [&] {
        db::Db &db = dm.db();
        const FeeRates rates = requireFeeRates(db);
        ProgressScope progress(dm.progress(), S("HARÇ MİKTARLARI GÜNCELLENİYOR"), 7);
        // The rate of each deed × presence case, then the amount from the stored value base.
        const struct {
            double rate;
            const char *where;
        } cases[] = {{rates.bilTapulu, "TAPULU <> 0 AND HAZIR_BULUNAN <> 0"},
                     {rates.bilTapulusuz, "TAPULU <> 0 AND HAZIR_BULUNAN = 0"},
                     {rates.bilmTapulu, "TAPULU = 0 AND HAZIR_BULUNAN <> 0"},
                     {rates.bilmTapulusuz, "TAPULU = 0 AND HAZIR_BULUNAN = 0"}};
        // Each a set-based UPDATE of one column, recorded from the statement.
        auto update = [&db](const char *column, const QString &set, const QString &where, const QVariant &value) {
            auto st = db::RecordedStatement::update(db, S("PARSEL"), {S(column)},
                                                    S("UPDATE PARSEL SET %1 = %2 WHERE %3").arg(S(column), set, where), where);
            if (value.isValid())
                st.bind(1, value);
            st.exec();
        };
        for (const auto &c : cases) {
            update("HARC_ORANI", S("?1"), S(c.where), c.rate);
            progress.step();
        }
        update("TUTAR", S("jet_round((HARCA_ESAS_DEGER * HARC_ORANI) / 1000, 2)"), S("1 = 1"), {});
        progress.step();
        update("TUTAR", S("0"), S("MUAF <> 0"), {});
        progress.step();
        update("TUTAR", S("?1"), S("TUTAR > 0 AND TUTAR < ?1"), rates.minHarc);
        progress.step();
    });
    if (ok)
        dm.prompter().info(S("En Düşük Harç Miktarları Güncellendi"));
    return ok;
}

QString roundFeesQuestion()
{
    return S("Hesaplanmış Tüm Harçlar Virgülden Soınra Tek Haneye Yuvarlatılacak Onaylıyor musunuz?");
}

bool roundFeesToOneDecimal(data::DataModule &dm)
{
    if (!dm.prompter().askYesNo(roundFeesQuestion()))
        return false;
    if (!step(dm, S("Harçları Tek Haneye Yuvarla"),
              [&] {
                  db::RecordedStatement::update(dm.db(), S("PARSEL"), {S("TUTAR")},
                                                S("UPDATE PARSEL SET TUTAR = jet_round(TUTAR, 1)"), S("1 = 1"))
                      .exec();
              }))
        return false;
    dm.prompter().info(S("Yuvarlatma İşlemi Tamamlandı."));
    return true;
}

} // namespace az::fees
