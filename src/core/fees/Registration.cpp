#include "fees/Registration.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Changeset.h"
#include "db/Db.h"

#include <QVector>

namespace az::fees {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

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

// Adds the parcels chosen by a condition on PARSEL P (with ?1 bound to id),
// each once, leaving those already listed. Tells when some were listed already.
int excludeWhere(data::DataModule &dm, const QString &name, const QString &condition, qint64 id)
{
    int added = 0;
    int already = 0;
    step(dm, name, [&] {
        db::Db &db = dm.db();
        already = db.scalar(S("SELECT COUNT(*) FROM PARSEL P WHERE ") + condition
                                + S(" AND EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID)"),
                            {id})
                      .toInt();
        added = db.execute(S("INSERT INTO TESCIL (PARSEL_ID, ADA, PARSEL, NITELIK) "
                             "SELECT P.ID, P.ADA, P.PARSEL, P.NITELIK FROM PARSEL P WHERE ")
                               + condition + S(" AND NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID) "
                                               "ORDER BY P.ADA, P.PARSEL, P.ID"),
                           {id});
    });
    if (already > 0)
        dm.prompter().warn(alreadyExcludedMessage());
    return added;
}

QString listed(const QStringList &keys, int cap)
{
    QStringList shown = keys.mid(0, cap);
    if (keys.size() > cap)
        shown << S("... ve %1 parsel daha").arg(keys.size() - cap);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString alreadyExcludedMessage()
{
    return S("Tescil Edilmeyecekler Listesine Bir Parseli Yanlız Bir Kez Ekleyebilirsiniz!!!");
}

bool excludeCurrentParcel(data::DataModule &dm)
{
    data::RecordSet &p = dm.parsel();
    const qint64 id = p.rowId();
    if (id < 0)
        return false;
    return excludeWhere(dm, S("Tescil Edilmeyeceklere Ekle"), S("P.ID = ?1"), id) > 0;
}

int excludeByQuality(data::DataModule &dm, qint64 qualityId)
{
    return excludeWhere(dm, S("Niteliğe Göre Seç"), S("P.NITELIK = ?1"), qualityId);
}

int excludeByOwner(data::DataModule &dm, qint64 personId)
{
    // EXISTS rather than a join: a person owning a parcel twice lists it once.
    return excludeWhere(dm, S("Maliğe Göre Seç"),
                        S("EXISTS (SELECT 1 FROM MALIK M WHERE M.PARSEL_ID = P.ID AND M.KISI_ID = ?1)"), personId);
}

int removeFromExclusion(data::DataModule &dm, const QList<qint64> &parcelIds)
{
    int removed = 0;
    if (parcelIds.isEmpty())
        return 0;
    step(dm, S("Tescil Edilmeyecelerden Çıkart"), [&] {
        db::Statement del = dm.db().prepare(S("DELETE FROM TESCIL WHERE PARSEL_ID = ?1"));
        for (qint64 id : parcelIds) {
            del.reset();
            del.bind(1, id);
            removed += del.exec();
        }
    });
    return removed;
}

void clearExclusion(data::DataModule &dm)
{
    step(dm, S("Tüm Seçimi İptal Et"), [&] { dm.db().execute(S("DELETE FROM TESCIL")); });
}

// The registrable parcels (not on the list) in block and parcel order, each
// with the pages it takes beyond its first (X): a parcel takes one page
// without owners or under lawsuit, else one per 30 owners, so only parcels of
// more than 30 owners take more than one. Owners are counted by the parcel's
// id, so two parcels that share a block and parcel number each count their
// own. B, the pages before a parcel, is then its place in that order plus the
// extra pages of the parcels before it: one pass over the (ADA, PARSEL) index,
// no owner count joined to every parcel and no sort.
const char *const kPagesCte =
    "WITH EXTRA AS (SELECT PARSEL_ID, (COUNT(*) + 29) / 30 - 1 AS X FROM MALIK GROUP BY PARSEL_ID "
    "HAVING COUNT(*) > 30), "
    "PAGES AS (SELECT P.ID, P.ADA, P.PARSEL, "
    "CASE WHEN E.X IS NULL THEN 0 WHEN EXISTS (SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = P.ID) THEN 0 "
    "ELSE E.X END AS X "
    "FROM PARSEL P LEFT JOIN EXTRA E ON E.PARSEL_ID = P.ID "
    "WHERE NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID)), "
    "RUN AS (SELECT ID, ROW_NUMBER() OVER W - 1 + SUM(X) OVER W - X AS BEFORE_PAGES FROM PAGES "
    "WINDOW W AS (ORDER BY ADA, PARSEL, ID ROWS UNBOUNDED PRECEDING)) ";

NumberingSummary assignVolumePages(db::Db &db, qint64 firstVolume, qint64 firstPage, qint64 pagesPerVolume,
                                   Progress &progress)
{
    static_assert(kOwnersPerRegisterPage == 30, "the page count in kPagesCte");
    if (pagesPerVolume < 1)
        throw data::RecordError(S("Bir Ciltteki Sayfa Sayısı en az 1 olmalıdır!!!"));
    NumberingSummary summary;
    db::Transaction t(db);
    ProgressScope scope(progress, S("CİLT/SAYFA NUMARALARI VERİLİYOR"), 3);
    auto next = [&scope] {
        scope.step();
        if (scope.cancelled())
            throw data::Abort();
    };
    // Every parcel ends cleared or numbered: only the excluded ones need clearing.
    // (IN over the list's unique index: the list is short, the parcels many.)
    const QStringList numbers{S("CILT"), S("SAYFA")};
    const QString excluded = S("ID IN (SELECT PARSEL_ID FROM TESCIL) AND (CILT IS NOT NULL OR SAYFA IS NOT NULL)");
    db::RecordedStatement::update(db, S("PARSEL"), numbers, S("UPDATE PARSEL SET CILT = NULL, SAYFA = NULL WHERE ") + excluded,
                                  excluded)
        .exec();
    next();
    // In block and parcel order, B pages lie before a parcel (a running sum). Its
    // first page is then the B-th after the first page, and the volume has advanced
    // once for every pagesPerVolume pages among those B: volume0 + B / pagesPerVolume
    // (whole-number division). One statement instead of a walk over the parcels.
    summary.parcels = db::RecordedStatement::update(
                          db, S("PARSEL"), numbers,
                          S(kPagesCte) + S("UPDATE PARSEL SET CILT = ?1 + RUN.BEFORE_PAGES / ?3, SAYFA = ?2 + RUN.BEFORE_PAGES "
                                           "FROM RUN WHERE RUN.ID = PARSEL.ID"),
                          S("NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = PARSEL.ID)"))
                          .bind(1, firstVolume)
                          .bind(2, firstPage)
                          .bind(3, pagesPerVolume)
                          .exec();
    next();
    // The pages in all: the last parcel's first page, counted from the first
    // page of the run, plus the pages it takes itself.
    summary.pages = int(db.scalar(S("SELECT P.SAYFA - ?1 + CASE "
                                    "WHEN NOT EXISTS (SELECT 1 FROM MALIK M WHERE M.PARSEL_ID = P.ID) THEN 1 "
                                    "WHEN EXISTS (SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = P.ID) THEN 1 "
                                    "ELSE ((SELECT COUNT(*) FROM MALIK M WHERE M.PARSEL_ID = P.ID) + 29) / 30 END "
                                    "FROM PARSEL P WHERE NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID) "
                                    "ORDER BY P.ADA DESC, P.PARSEL DESC, P.ID DESC LIMIT 1"),
                                  {firstPage})
                            .toLongLong());
    {
        db::Statement st = db.prepare(
            S("SELECT COALESCE(CAST(P.ADA AS TEXT), '') || '/' || COALESCE(CAST(P.PARSEL AS TEXT), '') FROM PARSEL P "
              "WHERE NOT EXISTS (SELECT 1 FROM TESCIL T WHERE T.PARSEL_ID = P.ID) "
              "AND NOT EXISTS (SELECT 1 FROM MALIK M WHERE M.PARSEL_ID = P.ID) ORDER BY P.ADA, P.PARSEL, P.ID"));
        while (st.step())
            summary.withoutOwners << st.getText(0);
    }
    next();
    t.commit();
    return summary;
}

NumberingSummary assignVolumePages(db::Db &db, qint64 firstVolume, qint64 firstPage, qint64 pagesPerVolume)
{
    return assignVolumePages(db, firstVolume, firstPage, pagesPerVolume, NullProgress::instance());
}

std::optional<NumberingSummary> numberParcels(data::DataModule &dm, qint64 firstVolume, qint64 firstPage,
                                              qint64 pagesPerVolume)
{
    Prompter &ask = dm.prompter();
    if (pagesPerVolume < 1) {
        ask.warn(S("Bir Ciltteki Sayfa Sayısı en az 1 olmalıdır!!!"));
        return std::nullopt;
    }
    ask.info(S("Lütfen Tüm Davalı Parselleri Girip Girmediğinizi Kontrol Ediniz!!!"));
    const QString finalDate =
        dm.db().scalar(S("SELECT COALESCE(CAST(KAD_KESINL_TRH AS TEXT), '') FROM KAD_SBT ORDER BY ID LIMIT 1")).toString();
    // The zero date of old files reads as empty.
    if (finalDate.trimmed().isEmpty() || finalDate.startsWith(S("1899-12-30"))) {
        ask.warn(S("Lütfen Kadastro Kesinleşme Tarihini Sabitler Bölümünden Girip Tekrar Deneyiniz!!!"));
        return std::nullopt;
    }
    if (!ask.askYesNo(S("Önceden verilmiş olan Cilt/Sayfa numaraları silinecek!!. Onaylıyor musunuz?")))
        return std::nullopt;
    NumberingSummary summary;
    if (!step(dm, S("Cilt/Sayfa No Ver"), [&] {
            summary = assignVolumePages(dm.db(), firstVolume, firstPage, pagesPerVolume, dm.progress());
        }))
        return std::nullopt;
    if (!summary.withoutOwners.isEmpty()) {
        QStringList lines;
        for (const QString &key : summary.withoutOwners)
            lines << key + S(" Parselde Malik Bilgisi Girilmemiş");
        ask.warn(listed(lines, 40));
    }
    ask.info(S("Tescil İşlemi Tamamlandı"));
    return summary;
}

bool clearNumbers(data::DataModule &dm)
{
    return step(dm, S("Cilt/Sayfa No Sıfırla"), [&] {
        const QString numbered = S("CILT IS NOT NULL OR SAYFA IS NOT NULL");
        db::RecordedStatement::update(dm.db(), S("PARSEL"), {S("CILT"), S("SAYFA")},
                                      S("UPDATE PARSEL SET CILT = NULL, SAYFA = NULL WHERE ") + numbered, numbered)
            .exec();
    });
}

} // namespace az::fees
