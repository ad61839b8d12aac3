/*
 * Reconciles a parcel list staged in PARSEL_GEO with the project's PARSEL table, matching by block
 * and parcel number. loadParcelList replaces the staged rows, and matchedCount and changedAreas
 * compare them with PARSEL. reconcile then runs one command step in one of two ways: it inserts
 * the parcels the project lacks and marks matched ones as dry land, or it writes the changed-area
 * file and then updates the matched parcels. Locked parcels are collected first and are never
 * changed. A failure inside the step deletes the written file and returns an empty result.
 */
#include "imports/ParcelReconcile.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "data/ProjectOpen.h"
#include "data/RecordSet.h"
#include "db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace az::imports {

namespace {

// Converts a UTF-8 literal so the Turkish SQL and message texts keep their letters.
QString S(const char *s) { return QString::fromUtf8(s); }

// The first read row of each block/parcel pair: a list that names a parcel
// twice gives the project one parcel, with the values of its first line.
const char *const kFirstRead =
    "SELECT G.ID, G.ADA, G.PARSEL, G.PAFTA, G.YUZOLCUM, G.ha, G.m, G.dm FROM PARSEL_GEO AS G "
    "WHERE NOT EXISTS (SELECT 1 FROM PARSEL_GEO AS G2 WHERE G2.ADA = G.ADA AND G2.PARSEL = G.PARSEL AND G2.ID < G.ID)";

// A condition appended after WHERE on PARSEL. It is true when the staged list names the same block
// and parcel, and a parcel listed twice still counts as one match.
const char *const kMatches =
    "EXISTS (SELECT 1 FROM PARSEL_GEO AS G WHERE G.ADA = PARSEL.ADA AND G.PARSEL = PARSEL.PARSEL)";

// Returns each locked project parcel that the list names as "ada/parsel" text, so block 12 parcel
// 5 gives "12/5". reconcile reads this before any statement runs.
QStringList lockedMatched(db::Db &db)
{
    QStringList out;
    db::Statement st = db.prepare(S("SELECT ADA, PARSEL FROM PARSEL WHERE COALESCE(KILITLI, 0) <> 0 AND ") + S(kMatches)
                                  + S(" ORDER BY ADA, PARSEL, ID"));
    while (st.step())
        out << st.getText(0) + QLatin1Char('/') + st.getText(1);
    return out;
}

// A step that failed changed no area: the list of changed areas it wrote is not true.
void dropChangedAreasFile(ReconcileResult &r)
{
    // The file is deleted only if this run recorded it. The reset also clears the counts and
    // lockedSkipped, so done stays false and the caller sees no partial result.
    if (!r.changedAreasFile.isEmpty())
        QFile::remove(r.changedAreasFile);
    r = ReconcileResult{};
}

} // namespace

// The delete and every insert share one transaction, which is committed only after the last line.
// The progress bar advances one step per line.
int loadParcelList(data::DataModule &dm, const QList<ParcelLine> &parcels)
{
    db::Db &db = dm.db();
    ProgressScope scope(dm.progress(), S("Parsel listesi okunuyor"), int(parcels.size()));
    db::Transaction t(db);
    db.execute(S("DELETE FROM PARSEL_GEO"));
    db::Statement ins = db.prepare(
        S("INSERT INTO PARSEL_GEO (ADA, PARSEL, PAFTA, YUZOLCUM, ha, m, dm) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const ParcelLine &p : parcels) {
        // The ha, m and dm texts are derived from the same area that is bound as YUZOLCUM.
        const data::AreaTexts texts = data::areaTextsFromArea(p.area);
        ins.reset();
        ins.bind(1, p.ada);
        ins.bind(2, p.parsel);
        // An empty but non-null sheet becomes a null QString, so the update's COALESCE(F.PAFTA,
        // ...) can keep the project's sheet.
        ins.bind(3, p.pafta.isEmpty() ? QString() : p.pafta);
        ins.bind(4, p.area);
        ins.bind(5, texts.ha);
        ins.bind(6, texts.m);
        ins.bind(7, texts.dm);
        ins.exec();
        scope.step();
    }
    t.commit();
    // Returns the count of lines given, not rows read back. A repeated parcel is stored as
    // separate rows.
    return int(parcels.size());
}

void clearParcelList(db::Db &db) { db.execute(S("DELETE FROM PARSEL_GEO")); }

// Counts staged rows, not distinct parcels. A parcel listed twice counts twice when the project
// has it.
int matchedCount(db::Db &db)
{
    return db.scalar(S("SELECT COUNT(*) FROM PARSEL_GEO AS G WHERE EXISTS (SELECT 1 FROM PARSEL AS P "
                       "WHERE P.ADA = G.ADA AND P.PARSEL = G.PARSEL)"))
        .toInt();
}

// Joins PARSEL to the first staged row of each pair and keeps unlocked parcels whose area is null
// or differs. DISTINCT merges identical rows that come from repeated project parcels.
lists::Table changedAreas(db::Db &db)
{
    lists::Table t;
    t.title = S("Yüzölçümü Değişen Parseller");
    t.headers = {S("Ada"), S("Parsel"), S("Eski_Yuzolcum"), S("Yeni_Yuzolcum")};
    t.numeric = {true, true, true, true};
    t.dates = {false, false, false, false};
    t.patterns = {QString(), QString(), S("0.00"), S("0.00")};
    db::Statement st = db.prepare(
        S("SELECT DISTINCT PARSEL.ADA, PARSEL.PARSEL, PARSEL.YUZOLCUM, G.YUZOLCUM FROM PARSEL INNER JOIN (")
        + S(kFirstRead)
        + S(") AS G ON G.ADA = PARSEL.ADA AND G.PARSEL = PARSEL.PARSEL "
            "WHERE COALESCE(PARSEL.KILITLI, 0) = 0 AND (PARSEL.YUZOLCUM IS NULL OR PARSEL.YUZOLCUM <> G.YUZOLCUM) "
            "ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.YUZOLCUM"));
    while (st.step()) {
        QStringList texts;
        QVariantList values;
        for (int c = 0; c < 4; ++c) {
            const QVariant v = st.value(c);
            values << v;
            // Block and parcel are shown as read. Areas get two decimals and a comma, so 1234.5
            // shows as "1234,50", while values keeps the raw numbers.
            texts << (v.isNull() ? QString() : c < 2 ? v.toString() : QString::number(v.toDouble(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        }
        t.rows << texts;
        t.values << values;
    }
    return t;
}

QString changedAreasPath(const QString &projectPath)
{
    // Uses the folder of the project file, whatever the project file's name.
    return QFileInfo(projectPath).absoluteDir().filePath(S("yuzolcum_degisenler.slk"));
}

ReconcileResult reconcile(data::DataModule &dm, MatchAction action, codec::CodePage sylkCodePage)
{
    ReconcileResult r;
    db::Db &db = dm.db();
    try {
        // Every statement in the lambda forms one named step, and any exception it throws ends at
        // the handlers below.
        commands::run(dm, S("Parsel Listesi Aktar"), [&] {
            // Read before any change, while the lock flags and matches are still as they were.
            r.lockedSkipped = lockedMatched(db);
            if (action == MatchAction::KeepMatched) {
                // Inserts the first staged row of each pair the project lacks, in list order. The
                // result of execute is taken as the number of rows added.
                r.added = db.execute(
                    S("INSERT INTO PARSEL (ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm) "
                      "SELECT F.ADA, F.PARSEL, F.PAFTA, F.YUZOLCUM, F.ha, F.m, F.dm FROM (")
                    + S(kFirstRead)
                    + S(") AS F WHERE NOT EXISTS (SELECT 1 FROM PARSEL AS P WHERE P.ADA = F.ADA AND P.PARSEL = F.PARSEL) "
                        "ORDER BY F.ID"));
                // The parcels just inserted now match too, so they are also marked dry land.
                db.execute(S("UPDATE PARSEL SET KURU = 1 WHERE COALESCE(KILITLI, 0) = 0 AND ") + S(kMatches));
                // This applies to any unlocked parcel with TESPIT 4 and no undocumented total, not
                // only matched ones. Both undocumented amounts start at the whole area.
                db.execute(S("UPDATE PARSEL SET BELGESIZ_KURU = YUZOLCUM, BELGESIZ_TOPLAM = YUZOLCUM "
                             "WHERE TESPIT = 4 AND BELGESIZ_TOPLAM = 0 AND COALESCE(KILITLI, 0) = 0"));
            } else {
                // The changed areas must be read before the update, which would erase the
                // difference.
                const lists::Table changed = changedAreas(db);
                r.changedAreaCount = int(changed.rows.size());
                if (!changed.rows.isEmpty()) {
                    // Written before anything changes: a file that cannot be written stops the step.
                    const QString path = changedAreasPath(dm.projectPath());
                    QString error;
                    if (!lists::writeSylk(path, changed, sylkCodePage, &error))
                        throw data::RecordError(error);
                    r.changedAreasFile = path;
                }
                // An empty map sheet in the list does not erase the project's.
                r.updated = db.execute(
                    S("UPDATE PARSEL SET PAFTA = COALESCE(F.PAFTA, PARSEL.PAFTA), YUZOLCUM = F.YUZOLCUM, "
                      "Ha = F.ha, m = F.m, dm = F.dm FROM (")
                    + S(kFirstRead)
                    + S(") AS F WHERE F.ADA = PARSEL.ADA AND F.PARSEL = PARSEL.PARSEL AND COALESCE(PARSEL.KILITLI, 0) = 0"));
                // Applies only where the area no longer equals dry plus irrigated to within 0.005.
                // Dry becomes area minus irrigated, and irrigated counts 2.5 times in the total.
                // For example, area 100 with 20 irrigated gives dry 80 and total 80 + 50 = 130.
                db.execute(S("UPDATE PARSEL SET BELGESIZ_KURU = YUZOLCUM - COALESCE(BELGESIZ_SULU, 0), "
                             "BELGESIZ_TOPLAM = (YUZOLCUM - COALESCE(BELGESIZ_SULU, 0)) + COALESCE(BELGESIZ_SULU, 0) * 2.5 "
                             "WHERE TESPIT = 4 AND COALESCE(KILITLI, 0) = 0 AND YUZOLCUM IS NOT NULL "
                             "AND ABS(YUZOLCUM - (COALESCE(BELGESIZ_KURU, 0) + COALESCE(BELGESIZ_SULU, 0))) >= 0.005"));
            }
        });
    } catch (const data::Abort &) {
        // On Abort the file is removed and the empty result is returned without a message.
        dropChangedAreasFile(r);
        return r;
    } catch (const data::RecordError &e) {
        dropChangedAreasFile(r);
        dm.prompter().warn(e.message());
        return r;
    } catch (const db::DbError &e) {
        dropChangedAreasFile(r);
        dm.prompter().warn(e.message());
        return r;
    }
    // Messages appear only after success: the changed-area warning first, then either the locked
    // list or the saved notice.
    r.done = true;
    if (r.changedAreaCount > 0)
        dm.prompter().warn(kChangedAreasWarning);
    if (!r.lockedSkipped.isEmpty())
        dm.prompter().warn(S("Kilitli olduğu için değiştirilmeyen parseller: ") + r.lockedSkipped.join(S(", "))
                           + S("\nDiğer parsel bilgileri sisteme kaydedildi."));
    else
        dm.prompter().info(kReconcileSaved);
    return r;
}

void cancelReconcile(data::DataModule &dm) { dm.prompter().info(kReconcileCancelled); }

} // namespace az::imports
