#include "status/ProjectStatus.h"

#include "base/Format.h"
#include "db/Db.h"
#include "fees/UndocumentedControl.h"
#include "register/RegisterPages.h"

#include <QHash>

#include <cmath>
#include <map>

namespace az::status {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// One figure: its key, label, the tables it reads and its value as an SQL
// expression. Parcel-level expressions are evaluated in one pass over PARSEL
// (the CTE "P"); the others are whole SELECTs of one value.
struct Def {
    const char *key;
    const char *label;
    QStringList tables;
    QString parcelExpr;  // a column of P (an aggregate over PARSEL)
    QString select;      // or a SELECT yielding one value
    bool ofParcels = false;
    bool amount = false;
};

QString existsIn(const char *table)
{
    return S("SUM(CASE WHEN EXISTS (SELECT 1 FROM %1 WHERE %1.PARSEL_ID = PARSEL.ID) THEN 1 ELSE 0 END)")
        .arg(QString::fromUtf8(table));
}

QString pageCount(const char *table)
{
    return S("SELECT COUNT(*) FROM %1 WHERE %1.PARSEL_ID <> %2 AND %1.PARSEL_ID <> %3")
        .arg(QString::fromUtf8(table))
        .arg(kutuk::kVolumeSeparator)
        .arg(kutuk::kOldSeparator);
}

QList<Def> definitions(bool ownerBasedLimit)
{
    using fees::ControlList;
    const QStringList limitTables = ownerBasedLimit ? QStringList{S("MALIK"), S("KISI"), S("KOD_PAY")}
                                                    : QStringList{S("BELGESIZ"), S("KISI"), S("KOD_PAY")};
    return {
        {key::kParcels, "Girilen parsel", {}, S("COUNT(*)"), {}},
        {key::kWithOwners, "Maliki girilmiş parsel", {S("MALIK")}, existsIn("MALIK"), {}, true},
        {key::kWithText, "Edinme metni kaydedilmiş parsel", {S("PARSEL_TUTANAK")}, existsIn("PARSEL_TUTANAK"), {},
         true},
        {key::kLocked, "Kilitli parsel", {}, S("SUM(CASE WHEN PARSEL.KILITLI <> 0 THEN 1 ELSE 0 END)"), {}, true},
        {key::kUndocumented, "Belgesiz tespitli parsel", {}, S("SUM(CASE WHEN PARSEL.TESPIT = 4 THEN 1 ELSE 0 END)"),
         {}, true},
        {key::kMismatch, "Belgesiz miktarı yüzölçümden farklı parsel", {S("KOD_TESPIT")}, {},
         S("SELECT COUNT(*) FROM (%1) AS L").arg(fees::controlListSql(ControlList::Mismatch, ownerBasedLimit))},
        {key::kOverLimit, "Belgesiz miktarı 100 dönümü geçen kişi", limitTables, {},
         S("SELECT COUNT(*) FROM (%1) AS L").arg(fees::controlListSql(ControlList::OverLimit, ownerBasedLimit))},
        {key::kFeesComputed, "Harcı hesaplanmış parsel", {},
         S("SUM(CASE WHEN PARSEL.TUTAR IS NOT NULL THEN 1 ELSE 0 END)"), {}, true},
        {key::kFeeTotal, "Harç toplamı (TL)", {}, S("SUM(PARSEL.TUTAR)"), {}, false, true},
        {key::kPostingRows, "Askı cetveli satırı", {S("ASKI")}, {}, S("SELECT COUNT(*) FROM ASKI")},
        {key::kForestPostingRows, "Orman askısı satırı", {S("ASKI_ORMAN")}, {}, S("SELECT COUNT(*) FROM ASKI_ORMAN")},
        {key::kLargePages, "Büyük kütük sayfası", {S("KUTUK_B")}, {}, pageCount("KUTUK_B")},
        {key::kSmallPages, "Küçük kütük sayfası", {S("K_KUTUK")}, {}, pageCount("K_KUTUK")},
        {key::kLawsuits, "Davalı parsel", {S("DAVA")}, existsIn("DAVA"), {}, true},
        {key::kObjections, "İtirazlı parsel", {S("ITIRAZ")}, existsIn("ITIRAZ"), {}, true},
    };
}

// The names of a code table's rows, as rows of the long result.
QString codeNames(const char *tag, const char *codeTable)
{
    return S("SELECT '%1', %2.ID, NULL, %2.ADI FROM %2").arg(QString::fromUtf8(tag), QString::fromUtf8(codeTable));
}

QString firstRowText(const char *tag, const char *table, const char *column)
{
    return S("SELECT '%1', NULL, NULL, (SELECT %2.%3 FROM %2 ORDER BY %2.ID LIMIT 1)")
        .arg(QString::fromUtf8(tag), QString::fromUtf8(table), QString::fromUtf8(column));
}

} // namespace

const Figure *ProjectStatus::figure(const QString &k) const
{
    for (const Figure &f : figures)
        if (f.key == k)
            return &f;
    return nullptr;
}

qint64 ProjectStatus::count(const QString &k) const
{
    const Figure *f = figure(k);
    return f && f->available ? qint64(f->value) : 0;
}

namespace {
QStringList overLimitTables(bool ownerBasedLimit)
{
    return ownerBasedLimit ? QStringList{S("PARSEL"), S("MALIK"), S("KISI"), S("KOD_PAY")}
                           : QStringList{S("PARSEL"), S("BELGESIZ"), S("KISI"), S("KOD_PAY")};
}
} // namespace

qint64 countOverLimit(db::Db &db, bool ownerBasedLimit)
{
    for (const QString &t : overLimitTables(ownerBasedLimit))
        if (!db.hasTable(t))
            return -1;
    return db.scalar(S("SELECT COUNT(*) FROM (%1) AS L")
                         .arg(fees::controlListSql(fees::ControlList::OverLimit, ownerBasedLimit)))
        .toLongLong();
}

ProjectStatus readStatus(db::Db &db, bool ownerBasedLimit, bool withOverLimit)
{
    ProjectStatus st;
    const QList<Def> defs = definitions(ownerBasedLimit);
    if (!db.hasTable(S("PARSEL"))) {
        for (const Def &d : defs)
            st.figures.append({S(d.key), S(d.label), 0, false, d.ofParcels, d.amount});
        return st;
    }

    // Every figure as a row (key, code, value, text) of one compound SELECT:
    // one statement, so every figure comes from the same state of the file.
    QStringList parcelColumns, parts;
    QHash<QString, bool> available;
    for (const Def &d : defs) {
        if (!withOverLimit && d.key == key::kOverLimit)
            continue;
        bool ok = true;
        for (const QString &t : d.tables)
            ok = ok && db.hasTable(t);
        available.insert(S(d.key), ok);
        if (!ok)
            continue;
        if (!d.parcelExpr.isEmpty()) {
            const QString col = S("F%1").arg(parcelColumns.size());
            parcelColumns << S("%1 AS %2").arg(d.parcelExpr, col);
            parts << S("SELECT '%1', NULL, %2, NULL FROM P").arg(S(d.key), col);
        } else {
            parts << S("SELECT '%1', NULL, (%2), NULL").arg(S(d.key), d.select);
        }
    }
    // Both kinds in one grouping (one sort of PARSEL): determination in C, acquisition in T.
    parts << S("SELECT '#tur', PARSEL.TESPIT, COUNT(*), PARSEL.EDINIM FROM PARSEL GROUP BY PARSEL.TESPIT, PARSEL.EDINIM");
    if (db.hasTable(S("KOD_TESPIT")))
        parts << codeNames("#tespitadi", "KOD_TESPIT");
    if (db.hasTable(S("KOD_EDINIM")))
        parts << codeNames("#edinimadi", "KOD_EDINIM");
    if (db.hasTable(S("YERLESIM"))) {
        parts << firstRowText("#il", "YERLESIM", "IL") << firstRowText("#ilce", "YERLESIM", "ILCE")
              << firstRowText("#koy", "YERLESIM", "MAH_KOY");
    }
    if (db.hasTable(S("KAD_SBT")) && db.hasColumn(S("KAD_SBT"), S("ASKI_TRH")))
        parts << firstRowText("#askitarihi", "KAD_SBT", "ASKI_TRH");

    const QString sql = S("WITH P AS (SELECT %1 FROM PARSEL) %2").arg(parcelColumns.join(S(", ")),
                                                                     parts.join(S(" UNION ALL ")));
    QHash<QString, double> values;
    std::map<qint64, qint64> determinations, acquisitions;  // code (-1: none) -> parcels
    QHash<qint64, QString> determinationNames, acquisitionNames;
    db::Statement q = db.prepare(sql);
    while (q.step()) {
        const QString k = q.getText(0);
        if (k == QLatin1String("#tur")) {
            const qint64 n = q.getInt(2);
            determinations[q.isNull(1) ? -1 : q.getInt(1)] += n;
            acquisitions[q.isNull(3) ? -1 : q.getInt(3)] += n;
        } else if (k == QLatin1String("#tespitadi")) {
            determinationNames.insert(q.getInt(1), q.getText(3));
        } else if (k == QLatin1String("#edinimadi")) {
            acquisitionNames.insert(q.getInt(1), q.getText(3));
        } else if (k == QLatin1String("#il")) {
            st.province = q.getText(3);
        } else if (k == QLatin1String("#ilce")) {
            st.district = q.getText(3);
        } else if (k == QLatin1String("#koy")) {
            st.village = q.getText(3);
        } else if (k == QLatin1String("#askitarihi")) {
            st.postingDate = q.getDate(3);
        } else {
            values.insert(k, q.isNull(2) ? 0.0 : q.getDouble(2));
        }
    }
    // Code order, the parcels without a kind last; a code its table lacks by its number.
    auto kinds = [](const std::map<qint64, qint64> &counts, const QHash<qint64, QString> &names) {
        QList<KindCount> out;
        for (const auto &[code, parcels] : counts)
            if (code >= 0)
                out.append({code, names.contains(code) ? names.value(code) : S("Kod %1").arg(code), parcels});
        if (const auto none = counts.find(-1); none != counts.end())
            out.append({-1, S("Belirtilmemiş"), none->second});
        return out;
    };
    st.determinations = kinds(determinations, determinationNames);
    st.acquisitions = kinds(acquisitions, acquisitionNames);
    for (const Def &d : defs) {
        const QString k = S(d.key);
        const bool pending = !withOverLimit && d.key == key::kOverLimit;
        st.figures.append({k, S(d.label), values.value(k), pending || available.value(k), d.ofParcels, d.amount,
                           pending});
    }
    return st;
}

QString percentText(double part, double whole)
{
    if (whole <= 0)
        return {};
    const double p = 100.0 * part / whole;
    if (part > 0 && p < 0.1)
        return QStringLiteral("<0,1");
    const bool edge = (part > 0 && p < 0.5) || (part < whole && p >= 99.5);
    return fmt::pattern(edge ? std::floor(p * 10.0) / 10.0 : p, edge ? QStringLiteral("0.0") : QStringLiteral("0"));
}

} // namespace az::status
