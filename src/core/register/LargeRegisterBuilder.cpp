#include "register/LargeRegisterBuilder.h"

#include "base/Progress.h"
#include "base/Prompter.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "register/OwnerLines.h"
#include "register/PageKeys.h"
#include "register/RegisterPages.h"
#include "register/RegisterSupport.h"
#include "register/RightsCopies.h"

#include <climits>
#include <vector>

namespace az::kutuk {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

constexpr int kOwnersPerPage = 30;
// Page rows written per statement; the gauge advances between them.
constexpr int kChunkRows = 2000;

enum Kind { ParcelPage = 1, LawsuitPage = 2, Separator = 3 };

struct Parcel {
    qint64 id;
    qint64 volume;
    qint64 owners;
    bool lawsuit;
};

struct PlanRow {
    qint64 id;      // KUTUK_B.ID
    qint64 key;     // KUTUK_B.PARSEL_ID
    qint64 parcel;  // PARSEL.ID, 0 for a separator
    qint64 page;    // 1 … pages of the parcel
    qint64 pages;
    int kind;
};

// The page plan lives in a temporary table of the connection, so that the
// page rows and owner lines are written by set-based statements joining it.
const char *const kPlanDdl = R"sql(
    DROP TABLE IF EXISTS temp.KUTUK_PLAN;
    CREATE TEMP TABLE KUTUK_PLAN (
        ID INTEGER PRIMARY KEY, PARSEL_ID INTEGER NOT NULL, KAYNAK INTEGER, S INTEGER, P INTEGER, TUR INTEGER);
)sql";
const char *const kPlanIndex = "CREATE INDEX temp.KUTUK_PLAN_KAYNAK ON KUTUK_PLAN (KAYNAK, S)";
const char *const kPlanDrop = "DROP TABLE IF EXISTS temp.KUTUK_PLAN";

// Pages of the plan rows ?1 … ?2. Parcel columns on a parcel's first page,
// identification columns on its further pages and on a lawsuit page, only
// the key on a separator.
QString pagesSql()
{
    return QStringLiteral(
               "INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm, MEVKII, "
               "NITELIK, NEVI, MABAAT, KOY, MAH, EDN_TRH, EDINIM) "
               "SELECT K.ID, K.PARSEL_ID, P.CILT, P.SAYFA + K.S - 1, P.ADA, P.PARSEL, P.PAFTA, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN P.YUZOLCUM END, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN P.Ha END, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN P.m END, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN P.dm END, "
               "CASE WHEN K.TUR = 1 THEN SM.ADI END, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN N.ADI END, "
               "CASE WHEN K.TUR = 1 AND K.S = 1 THEN P.NEVI END, "
               "CASE WHEN K.TUR = 1 AND K.S < K.P THEN P.SAYFA + K.S END, "
               "CASE WHEN K.TUR IN (1, 2) THEN ?3 END, "
               "CASE WHEN K.TUR IN (1, 2) THEN ?4 END, "
               "CASE WHEN K.TUR = 1 THEN %1 END, "
               "CASE WHEN K.TUR IN (1, 2) THEN 'KADASTRO' END "
               "FROM KUTUK_PLAN K "
               "LEFT JOIN PARSEL P ON P.ID = K.KAYNAK "
               "LEFT JOIN KOD_NITELIK N ON N.ID = P.NITELIK "
               "LEFT JOIN SOKAK_MEVKI SM ON SM.ID = P.SOKAK_MEVKI "
               "WHERE K.ID BETWEEN ?1 AND ?2 ORDER BY K.ID")
        .arg(displayDateSql(QStringLiteral("P.TESCIL_TRH")));
}

// Owner lines of the parcels whose first page lies in the plan rows ?1 … ?2
// (a chunk never splits a parcel). Every owner of the parcel is kept; the
// line number within the parcel picks the page, the number within the group
// the joint-ownership markers.
QString ownersSql()
{
    const QString line = ownerLineSql({S("O.AD"), S("O.SOYAD"), S("O.BABAAD"), S("O.YAKINLIK"), S("O.PAY")});
    return QStringLiteral(
               "INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, YAKINLIK, PAY, MALIK, NUF_KAY_YER, DOGUM_TRH, UYRUK, "
               "CINSIYET, HANEKUTUK, ISTGRUBU, ISTILK, ISTPAY, ISTSON) "
               "SELECT K.PARSEL_ID, O.AD, O.SOYAD, O.BABAAD, O.YAKINLIK, O.PAY, %1, O.NUF_KAY_YER, O.DOGUM_TRH, "
               "O.UYRUK, SUBSTR(TRIM(O.CINSIYET), 1, 1), "
               "CASE WHEN COALESCE(O.HCILT, '') = '' AND COALESCE(O.HSAYFA, '') = '' THEN NULL "
               "ELSE COALESCE(O.HCILT, '') || '/' || COALESCE(O.HSAYFA, '') END, "
               "O.GRUP, "
               "CASE WHEN O.GRUP IS NOT NULL AND O.GSIRA = 1 THEN CAST(O.GRUP AS VARCHAR(10)) END, "
               "CASE WHEN O.GRUP IS NOT NULL AND O.GSIRA = (O.GSAYI + 1) / 2 THEN O.GRUPPAY END, "
               "CASE WHEN O.GRUP IS NOT NULL AND O.GSIRA = O.GSAYI THEN CAST(O.GRUP AS VARCHAR(10)) END "
               "FROM ("
               "  SELECT M.PARSEL_ID, M.ID, KS.AD, KS.SOYAD, KS.BABAAD, "
               "  (SELECT MIN(C.YAKINLIK) FROM KOD_CINSIYET C WHERE C.CINSIYET = KS.CINSIYET COLLATE TR_NOCASE) "
               "    AS YAKINLIK, "
               "  PY.ADI AS PAY, KS.NUF_KAY_YER, KS.DOGUM_TRH, KS.UYRUK, KS.CINSIYET, KS.CILT AS HCILT, "
               "  KS.SAYFA AS HSAYFA, %3 AS GRUP, GP.ADI AS GRUPPAY, "
               "  ROW_NUMBER() OVER (PARTITION BY M.PARSEL_ID ORDER BY COALESCE(M.ISTGRUBU, 0), M.ID) AS SIRA, "
               "  ROW_NUMBER() OVER (PARTITION BY M.PARSEL_ID, %3 ORDER BY M.ID) AS GSIRA, "
               "  COUNT(*) OVER (PARTITION BY M.PARSEL_ID, %3) AS GSAYI "
               "  FROM KUTUK_PLAN F "
               "  JOIN MALIK M ON M.PARSEL_ID = F.KAYNAK "
               "  LEFT JOIN KISI KS ON KS.KISI_ID = M.KISI_ID "
               "  LEFT JOIN KOD_PAY PY ON PY.ID = M.PAY "
               "  LEFT JOIN KOD_PAY GP ON GP.ID = M.VIST_PAY "
               "  WHERE F.TUR = 1 AND F.S = 1 AND F.ID BETWEEN ?1 AND ?2"
               ") O "
               "JOIN KUTUK_PLAN K ON K.KAYNAK = O.PARSEL_ID AND K.S = (O.SIRA - 1) / %2 + 1 AND K.TUR = 1 "
               "ORDER BY K.ID, O.SIRA")
        .arg(line)
        .arg(kOwnersPerPage)
        .arg(S("CASE WHEN M.ISTGRUBU > 0 THEN M.ISTGRUBU END"));
}

} // namespace

LargeRegisterBuilder::LargeRegisterBuilder(data::DataModule &dm) : m_dm(dm) {}

void LargeRegisterBuilder::checkParcelIds()
{
    db::Statement st = m_dm.db().prepare(QStringLiteral(
        "SELECT ID, ADA, PARSEL FROM PARSEL WHERE CILT IS NOT NULL AND SAYFA IS NOT NULL "
        "AND ID IN (?1, ?2, ?3, ?4) ORDER BY ID"));
    st.bind(1, kBlankPage).bind(2, kLawsuitPage).bind(3, kVolumeSeparator).bind(4, kOldSeparator);
    if (!st.step())
        return;
    throw RegisterError(
        QStringLiteral("%1 ada %2 parselin kayıt numarası (%3) kütükte özel bir sayfa işareti olarak kullanılıyor; "
                       "bu parselle kütük hazırlanamaz. Parseli yeni bir kayıt olarak girip bu kaydı siliniz ya da "
                       "parseli Tescil Dışında Kalacak Parseller listesine alınız.")
            .arg(st.getText(1), st.getText(2))
            .arg(st.getInt(0)));
}

LargeRegisterSummary LargeRegisterBuilder::build()
{
    db::Db &db = m_dm.db();
    Progress &progress = m_dm.progress();
    auto phase = [this](const char *name) {
        if (m_hook)
            m_hook(S(name));
    };
    LargeRegisterSummary sum;
    checkParcelIds();
    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), 0);
    commands::run(m_dm, S("Büyük Kütük Hazırla"), [&] {
        phase("plan");
        // The parcels of the register in volume and page order, with the
        // number of their owners and whether a lawsuit is open on them.
        std::vector<Parcel> parcels;
        {
            db::Statement st = db.prepare(QStringLiteral(
                "SELECT P.ID, P.CILT, "
                "(SELECT COUNT(*) FROM MALIK M WHERE M.PARSEL_ID = P.ID), "
                "CASE WHEN EXISTS (SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = P.ID) THEN 1 ELSE 0 END "
                "FROM PARSEL P WHERE P.CILT IS NOT NULL AND P.SAYFA IS NOT NULL ORDER BY P.CILT, P.SAYFA, P.ID"));
            while (st.step())
                parcels.push_back({st.getInt(0), st.getInt(1), st.getInt(2), st.getInt(3) != 0});
        }
        auto pagesOf = [](const Parcel &p) {
            return p.lawsuit || p.owners <= kOwnersPerPage ? qint64(1)
                                                           : (p.owners + kOwnersPerPage - 1) / kOwnersPerPage;
        };

        ContinuationKeys keys(kLargeContinuationOffset);
        {
            db::Statement st = db.prepare(QStringLiteral("SELECT ID FROM PARSEL ORDER BY ID"));
            while (st.step())
                keys.reserve(st.getInt(0));
        }
        for (const Parcel &p : parcels)
            for (qint64 s = 2; s <= pagesOf(p); ++s)
                keys.expect(p.id, s - 1);

        std::vector<PlanRow> plan;
        std::vector<qint64> chunkEnds;  // last plan ID of each chunk; chunks end between parcels
        plan.reserve(parcels.size() + parcels.size() / 4);
        qint64 n = 0;
        for (std::size_t i = 0; i < parcels.size(); ++i) {
            const Parcel &p = parcels[i];
            ++sum.parcels;
            if (p.lawsuit) {
                plan.push_back({++n, kLawsuitPage, p.id, 1, 1, LawsuitPage});
                ++sum.lawsuitPages;
            } else {
                const qint64 pages = pagesOf(p);
                for (qint64 s = 1; s <= pages; ++s)
                    plan.push_back({++n, s == 1 ? p.id : keys.key(p.id, s - 1), p.id, s, pages, ParcelPage});
            }
            if (i + 1 < parcels.size() && parcels[i + 1].volume != p.volume) {
                plan.push_back({++n, kVolumeSeparator, 0, 1, 1, Separator});
                ++sum.separators;
            }
            if (n - (chunkEnds.empty() ? 0 : chunkEnds.back()) >= kChunkRows || i + 1 == parcels.size())
                chunkEnds.push_back(n);
        }
        sum.pages = int(plan.size()) - sum.separators;
        sum.movedKeys = keys.moved();

        db.executeScript(S(kPlanDdl));
        {
            db::Statement ins = db.prepare(
                QStringLiteral("INSERT INTO KUTUK_PLAN (ID, PARSEL_ID, KAYNAK, S, P, TUR) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
            for (const PlanRow &r : plan) {
                ins.reset();
                ins.bind(1, r.id).bind(2, r.key);
                if (r.parcel)
                    ins.bind(3, r.parcel);
                else
                    ins.bindNull(3);
                ins.bind(4, r.page).bind(5, r.pages).bind(6, r.kind);
                ins.exec();
            }
        }
        db.execute(S(kPlanIndex));

        // The work area's names go on every page.
        QVariant village, quarter;
        {
            db::Statement st = db.prepare(QStringLiteral("SELECT MAH_KOY, MAH FROM YERLESIM ORDER BY ID"));
            if (st.step()) {
                village = st.value(0);
                quarter = st.value(1);
            }
        }

        phase("delete");
        db.execute(QStringLiteral("DELETE FROM KUTUK_B"));
        db.execute(QStringLiteral("DELETE FROM MALIK_B"));

        progress.start(S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), int(std::min<qint64>(n, INT_MAX)));
        db::Statement pages = db.prepare(pagesSql());
        db::Statement owners = db.prepare(ownersSql());
        qint64 from = 1;
        for (const qint64 to : chunkEnds) {
            phase("pages");
            pages.reset();
            pages.bind(1, from).bind(2, to).bind(3, village).bind(4, quarter);
            pages.exec();
            phase("owners");
            owners.reset();
            owners.bind(1, from).bind(2, to);
            sum.ownerLines += owners.exec();
            for (qint64 k = from; k <= to; ++k)
                progress.step();
            if (progress.cancelled())
                throw RegisterError(S("işlem iptal edildi"));
            from = to + 1;
        }

        phase("copies");
        rebuildRightsCopies(db);
        phase("blank");
        sum.blankPages = fillBlankPages(db);
        progress.start(S("KÜTÜK SAYFALARI DÜZENLENİYOR"), 1);
        phase("link");
        linkPages(db, PageTable::Large);
        progress.step();
        phase("check");
        checkTextWidths(db, S("KUTUK_B"), S("PARSEL_ID"));
        checkTextWidths(db, S("MALIK_B"), S("KUTUK_ID"));
        db.execute(S(kPlanDrop));
    });
    m_summary = sum;
    return sum;
}

bool LargeRegisterBuilder::run()
{
    Prompter &prompter = m_dm.prompter();
    const QString failed = S("Büyük kütük hazırlanamadı: ");
    const QString kept = S("\nÖnceki kütük olduğu gibi duruyor.");
    try {
        // A parcel that cannot be laid out stops the run before the question.
        checkParcelIds();
    } catch (const RegisterError &e) {
        prompter.warn(failed + e.message());
        return false;
    }
    if (!prompter.askYesNo(S("KUTUK_B Tablosu Tekrar Oluşturulsun mu?"))) {
        prompter.info(S("işlem iptal edildi"));
        return false;
    }
    try {
        build();
    } catch (const RegisterError &e) {
        prompter.warn(failed + e.message() + kept);
        return false;
    } catch (const db::DbError &e) {
        prompter.warn(failed + e.engineText() + kept);
        return false;
    } catch (const std::exception &e) {
        prompter.warn(failed + QString::fromUtf8(e.what()) + kept);
        return false;
    }
    prompter.info(S("Büyük Kütük Tablosu Hazırlandı"));
    return true;
}

} // namespace az::kutuk
