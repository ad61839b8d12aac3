#include "lists/ParcelQuery.h"

#include "db/Db.h"

namespace az::lists {

namespace {

// The person text of the pick list; a missing part counts as empty text.
const char *kPersonText =
    "ifnull(KISI.AD, '') || ' ' || ifnull(KISI.SOYAD, '') || ' ' || ifnull(KISI.BABAAD, '') || ' ' || "
    "ifnull(KISI.DOGUM_TRH, '')";

// One row per owner line; parcels, owner lines, persons, shares and the four code
// tables are inner-joined, so a line missing any of these links is not listed.
// The work area's row is joined to every line (an empty YERLESIM loses no line).
const char *kBase = R"sql(SELECT YERLESIM.IL, YERLESIM.ILCE, YERLESIM.MAH_KOY, PARSEL.CILT, PARSEL.SAYFA,
       SOKAK_MEVKI.ADI AS MEVKII, KOD_NITELIK.ADI AS NITELIK, PARSEL.PAFTA, PARSEL.ADA, PARSEL.PARSEL,
       PARSEL.Ha, PARSEL.m, PARSEL.dm, KISI.AD, KISI.SOYAD, KISI.BABAAD, KISI.DOGUM_TRH,
       KOD_PAY.ADI AS PAY, KOD_TESPIT.ADI AS TESPIT, KOD_EDINIM.ADI AS EDINIM
FROM PARSEL
    INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID
    INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID
    INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY
    INNER JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK
    INNER JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI
    INNER JOIN KOD_TESPIT ON KOD_TESPIT.ID = PARSEL.TESPIT
    INNER JOIN KOD_EDINIM ON KOD_EDINIM.ID = PARSEL.EDINIM
    LEFT JOIN YERLESIM ON 1 = 1)sql";

bool wholeNumber(const QString &text, qint64 *out)
{
    bool ok = false;
    *out = text.trimmed().toLongLong(&ok);
    return ok;
}

QStringList column(db::Db &db, const QString &sql)
{
    QStringList out;
    db::Statement st = db.prepare(sql);
    while (st.step())
        if (!st.isNull(0) && !st.getText(0).trimmed().isEmpty())
            out << st.getText(0);
    return out;
}

} // namespace

bool QueryCriteria::isEmpty() const
{
    for (const QString *s : {&ada, &parsel, &pafta, &mevki, &nitelik, &edinim, &tespit, &malik, &il, &ilce})
        if (!s->trimmed().isEmpty())
            return false;
    return true;
}

BuiltQuery buildParcelQuery(const QueryCriteria &c)
{
    BuiltQuery q;
    QStringList conds;
    auto add = [&](const QString &expr, const QVariant &value) {
        q.params << value;
        conds << QStringLiteral("%1 = ?%2").arg(expr).arg(q.params.size());
    };
    qint64 n = 0;
    if (!c.ada.trimmed().isEmpty()) {
        if (!wholeNumber(c.ada, &n)) {
            q.error = QStringLiteral("Ada numarası tam sayı olmalıdır: %1").arg(c.ada.trimmed());
            return q;
        }
        add(QStringLiteral("PARSEL.ADA"), n);
    }
    if (!c.parsel.trimmed().isEmpty()) {
        if (!wholeNumber(c.parsel, &n)) {
            q.error = QStringLiteral("Parsel numarası tam sayı olmalıdır: %1").arg(c.parsel.trimmed());
            return q;
        }
        add(QStringLiteral("PARSEL.PARSEL"), n);
    }
    if (!c.pafta.isEmpty())
        add(QStringLiteral("PARSEL.PAFTA"), c.pafta);
    if (!c.nitelik.isEmpty())
        add(QStringLiteral("KOD_NITELIK.ADI"), c.nitelik);
    if (!c.mevki.isEmpty())
        add(QStringLiteral("SOKAK_MEVKI.ADI"), c.mevki);
    if (!c.edinim.isEmpty())
        add(QStringLiteral("KOD_EDINIM.ADI"), c.edinim);
    if (!c.tespit.isEmpty())
        add(QStringLiteral("KOD_TESPIT.ADI"), c.tespit);
    if (!c.malik.isEmpty())
        add(QStringLiteral("(%1)").arg(QString::fromUtf8(kPersonText)), c.malik);
    // Province and district are typed, not picked: compared without Turkish case
    // and surrounding blanks ("kars" finds "KARS").
    if (!c.il.trimmed().isEmpty())
        add(QStringLiteral("YERLESIM.IL COLLATE TR_NOCASE"), c.il.trimmed());
    if (!c.ilce.trimmed().isEmpty())
        add(QStringLiteral("YERLESIM.ILCE COLLATE TR_NOCASE"), c.ilce.trimmed());
    q.sql = QString::fromUtf8(kBase);
    if (!conds.isEmpty())
        q.sql += QStringLiteral("\nWHERE ") + conds.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral("\nORDER BY PARSEL.ADA, PARSEL.PARSEL, MALIK.ID");
    return q;
}

QString emptyShareQuerySql()
{
    return QStringLiteral(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, KISI.AD, KISI.SOYAD, KISI.BABAAD, MALIK.PAY, MALIK.VIST_PAY
FROM PARSEL
    INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID
    INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID
WHERE MALIK.PAY IS NULL OR MALIK.PAY = 0 OR MALIK.VIST_PAY IS NULL OR MALIK.VIST_PAY = 0
ORDER BY PARSEL.ADA, PARSEL.PARSEL, MALIK.ID)sql");
}

QueryChoices loadQueryChoices(db::Db &db)
{
    QueryChoices c;
    c.pafta = column(db, QStringLiteral("SELECT PAFTA FROM Liste_Pafta ORDER BY PAFTA COLLATE TR_NOCASE"));
    c.mevki = column(db, QStringLiteral("SELECT DISTINCT ADI FROM SOKAK_MEVKI ORDER BY ADI COLLATE TR_NOCASE"));
    c.nitelik = column(db, QStringLiteral("SELECT DISTINCT ADI FROM KOD_NITELIK ORDER BY ADI COLLATE TR_NOCASE"));
    c.tespit = column(db, QStringLiteral("SELECT DISTINCT ADI FROM KOD_TESPIT ORDER BY ADI COLLATE TR_NOCASE"));
    c.edinim = column(db, QStringLiteral("SELECT DISTINCT ADI FROM KOD_EDINIM ORDER BY ADI COLLATE TR_NOCASE"));
    c.malik = column(db, QStringLiteral("SELECT DISTINCT %1 AS KISI FROM KISI ORDER BY KISI COLLATE TR_NOCASE")
                             .arg(QString::fromUtf8(kPersonText)));
    return c;
}

} // namespace az::lists
