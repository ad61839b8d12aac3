/*
 * Prepares and writes building records for parcels. buildingRows pairs each input line with the
 * parcel id of its block and parcel, and buildingColumnTitles and buildingRowTexts render the rows
 * for a grid. computeBuildingValues fills depreciation and value from BIRIM_FIYAT and the fee
 * rules. transferBuildings inserts the rows into BINA in one command and refreshes the parcels'
 * building totals. Calls are meant in that order: transferBuildings refuses any row that has a
 * parcel but no computed value.
 */
#include "imports/BuildingImport.h"

#include "base/Format.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "db/Db.h"
#include "fees/Buildings.h"
#include "fees/Fee.h"

#include <QHash>
#include <QSet>

namespace az::imports {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// The key joins block and parcel with a slash, e.g. ada 12 and parsel 345 give "12/345".
QString key(qint64 ada, qint64 parsel) { return QString::number(ada) + QLatin1Char('/') + QString::number(parsel); }

} // namespace

QList<BuildingRow> buildingRows(db::Db &db, const QList<BuildingLine> &lines)
{
    // Block/parcel → the first parcel id of that key, read in one pass.
    QHash<QString, qint64> ids;
    // Rows come in ID order and only the first insert per key is kept, so when block/parcel pairs
    // repeat the smallest ID wins. Parcels with a NULL block or parcel never match.
    db::Statement st = db.prepare(S("SELECT ADA, PARSEL, ID FROM PARSEL WHERE ADA IS NOT NULL AND PARSEL IS NOT NULL ORDER BY ID"));
    while (st.step()) {
        const QString k = key(st.getInt(0), st.getInt(1));
        if (!ids.contains(k))
            ids.insert(k, st.getInt(2));
    }
    QList<BuildingRow> rows;
    int no = 0;
    for (const BuildingLine &l : lines) {
        BuildingRow r;
        // Building numbers are 1-based and follow the input order.
        r.no = ++no;
        r.ada = l.ada;
        r.parsel = l.parsel;
        r.area = l.area;
        r.pafta = l.pafta;
        r.building = l.building;
        const auto it = ids.constFind(key(l.ada, l.parsel));
        // Without a match parcelId stays empty; the grid shows "YOK" and the transfer skips the
        // row.
        if (it != ids.constEnd())
            r.parcelId = *it;
        rows << r;
    }
    return rows;
}

QStringList buildingColumnTitles()
{
    return {S("Bina No"), S("Ada"), S("Parsel"), S("Alan"), S("Pafta"), S("Bina"), S("ParselID"),
            S("Yaşı"), S("Aşınma"), S("Birim F"), S("Değer")};
}

QStringList buildingRowTexts(const BuildingRow &r)
{
    auto opt = [](const auto &v) { return v ? QString::number(*v) : QString(); };
    return {QString::number(r.no), QString::number(r.ada), QString::number(r.parsel), fmt::general(r.area),
            r.pafta, r.building, r.parcelId ? QString::number(*r.parcelId) : S("YOK"), opt(r.age),
            opt(r.depreciation), opt(r.unitCostId), r.value ? fmt::general(*r.value) : QString()};
}

QString computeBuildingValues(db::Db &db, QList<BuildingRow> &rows)
{
    QHash<qint64, double> cost;
    db::Statement st = db.prepare(S("SELECT ID, DEGER FROM BIRIM_FIYAT ORDER BY ID"));
    while (st.step())
        cost.insert(st.getInt(0), st.isNull(1) ? 0.0 : st.getDouble(1));
    QStringList missing;
    for (BuildingRow &r : rows) {
        // Both results are cleared first, so recomputing a row whose age or unit price was removed
        // leaves no stale value.
        r.depreciation.reset();
        r.value.reset();
        // A row missing its age or unit-price id, or whose id is not in BIRIM_FIYAT, is listed by
        // number and left without results.
        if (!r.age || !r.unitCostId || !cost.contains(*r.unitCostId)) {
            missing << QString::number(r.no);
            continue;
        }
        const int percent = fees::depreciationPercent(db, *r.unitCostId, *r.age);
        r.depreciation = percent;
        r.value = fees::buildingValue(cost.value(*r.unitCostId), r.area, percent);
    }
    // An empty text means every row was computed.
    if (missing.isEmpty())
        return {};
    return S("Yaşı ya da birim fiyatı girilmemiş (veya birim fiyatı bulunamayan) binaların değeri hesaplanmadı: ")
        + missing.join(S(", "));
}

int transferBuildings(data::DataModule &dm, const QList<BuildingRow> &rows)
{
    QStringList incomplete;
    // Only rows with a parcel must be complete, since rows without one are never written. -1 tells
    // the caller nothing was written.
    for (const BuildingRow &r : rows)
        if (r.parcelId && (!r.age || !r.unitCostId || !r.depreciation || !r.value))
            incomplete << QString::number(r.no);
    if (!incomplete.isEmpty()) {
        dm.prompter().warn(S("Yaşı, birim fiyatı ya da değeri olmayan binalar var; hiçbir bina aktarılmadı. "
                             "Önce \"Değer Hesapla\" ile değerleri hesaplayınız. Bina No: ")
                           + incomplete.join(S(", ")));
        return -1;
    }
    db::Db &db = dm.db();
    QSet<qint64> locked;
    {
        // Locked parcels are read once, before the command starts.
        db::Statement st = db.prepare(S("SELECT ID FROM PARSEL WHERE COALESCE(KILITLI, 0) <> 0"));
        while (st.step())
            locked.insert(st.getInt(0));
    }
    int written = 0;
    QStringList skipped;
    try {
        commands::run(dm, S("Bina Oku (CKS)"), [&] {
            db::Statement ins = db.prepare(S("INSERT INTO BINA (PARSEL_ID, BIRIM_F_ID, BINA_YAS, ASINMA, BINA_M2, DEGER) "
                                             "VALUES (?, ?, ?, ?, ?, ?)"));
            QSet<qint64> touched;
            for (const BuildingRow &r : rows) {
                if (!r.parcelId)
                    continue;
                if (locked.contains(*r.parcelId)) {
                    // A skipped building is named by block/parcel and building, e.g. "12/345-B1".
                    skipped << key(r.ada, r.parsel) + QLatin1Char('-') + r.building;
                    continue;
                }
                ins.reset();
                ins.bind(1, *r.parcelId);
                ins.bind(2, *r.unitCostId);
                ins.bind(3, qint64(*r.age));
                ins.bind(4, qint64(*r.depreciation));
                ins.bind(5, r.area);
                ins.bind(6, *r.value);
                ins.exec();
                touched.insert(*r.parcelId);
                ++written;
            }
            // Every unlocked parcel with buildings, earlier ones included, takes their sum.
            db.execute(S("UPDATE PARSEL SET BINA_DEGERI = (SELECT SUM(BINA.DEGER) FROM BINA WHERE BINA.PARSEL_ID = PARSEL.ID) "
                         "WHERE COALESCE(KILITLI, 0) = 0 AND EXISTS (SELECT 1 FROM BINA WHERE BINA.PARSEL_ID = PARSEL.ID)"));
        });
    } catch (const data::Abort &) {
        // Every failure returns -1. A database or record error is shown to the user first, while
        // an abort returns silently.
        return -1;
    } catch (const data::RecordError &e) {
        dm.prompter().warn(e.message());
        return -1;
    } catch (const db::DbError &e) {
        dm.prompter().warn(e.message());
        return -1;
    }
    // The returned count leaves out both skipped locked rows and rows without a parcel.
    if (!skipped.isEmpty())
        dm.prompter().warn(S("Kilitli parsellerin binaları aktarılmadı: ") + skipped.join(S(", "))
                           + S("\nDiğer binalar aktarıldı; lütfen harç hesaplarını tekrar yapınız."));
    else
        dm.prompter().info(kBuildingsDone);
    return written;
}

} // namespace az::imports
