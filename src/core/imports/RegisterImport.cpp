/*
 * Carries out the checks and writes the register readers share: the source and empty-register
 * checks, which throw ImportError before anything is written, the emptying of the rights and
 * mortgage side tables, and PageWriter, which inserts KUTUK_B rows under one running ID shared by
 * pages and volume separators. PageWriter passes its continuation-key work to a
 * kutuk::ContinuationKeys object, so reserve and expect calls come before the first page.
 */
#include "imports/RegisterImport.h"

#include "db/Db.h"
#include "register/RegisterPages.h"
#include "register/RightsCopies.h"

#include <QDate>
#include <QDateTime>

namespace az::imports {

void requireSource(db::Db &db, const QList<SourceTable> &tables, const QString &kindName, const QString &schema)
{
    // Tables are checked in list order and each table's columns in theirs, so the message names
    // only the first missing item.
    for (const SourceTable &t : tables) {
        if (!db.hasTable(t.name, schema))
            throw ImportError(QStringLiteral("Seçilen dosya bir %1 veritabanı değil: «%2» tablosu yok.").arg(kindName, t.name));
        for (const QString &c : t.columns) {
            if (!db.hasColumn(t.name, c, schema))
                throw ImportError(QStringLiteral("Seçilen dosya bir %1 veritabanı değil: «%2» tablosunda «%3» alanı yok.")
                                      .arg(kindName, t.name, c));
        }
    }
}

void requireEmptyRegister(db::Db &db)
{
    for (const char *table : {"KUTUK_B", "MALIK_B"}) {
        const QString name = QString::fromLatin1(table);
        if (!db.hasTable(name))
            throw ImportError(QStringLiteral("Projede «%1» tablosu yok; proje dosyası eksik.").arg(name));
        // EXISTS stops at the first row, so a large register costs no full count; any value but 0
        // means rows are present.
        if (db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(db::Db::quoteIdentifier(name))).toLongLong() != 0)
            throw ImportError(QStringLiteral("Kütük boş değil («%1» tablosunda kayıt var). Aktarım ancak boş kütüğe yapılır; "
                                             "önce kütüğü boşaltın.")
                                  .arg(name));
    }
}

void ensureSideTables(db::Db &db)
{
    // Rows left in the side tables belong to no page of the empty register:
    // each table is emptied on its own, then the missing ones are created.
    for (const char *table : {"KUTUK_HAKLAR", "KUTUK_REHINLER"}) {
        const QString name = QString::fromLatin1(table);
        if (db.hasTable(name))
            db.execute(QStringLiteral("DELETE FROM %1").arg(db::Db::quoteIdentifier(name)));
    }
    kutuk::prepareRightsCopyTables(db);
}

PageWriter::PageWriter(db::Db &db, KeyScheme scheme)
    : m_db(db),
      m_scheme(scheme),
      m_keys(scheme == KeyScheme::Plus50k ? kutuk::kLargeContinuationOffset : 0,
             scheme == KeyScheme::Zeros ? QStringLiteral("00") : QString())
{
    // Prepared once and reused for every page, owned here and deleted by the destructor; its 17
    // placeholders follow the column list in the same order page binds them.
    m_insert = new db::Statement(m_db.prepare(QStringLiteral(
        "INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, NITELIK, YUZOLCUM, Ha, m, dm, "
        "MEVKII, KOY, MAH, EDN_TRH, MABAAT) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)")));
}

PageWriter::~PageWriter()
{
    delete m_insert;
}

void PageWriter::reserve(qint64 key)
{
    m_keys.reserve(key);
}

void PageWriter::expect(qint64 firstKey, qint64 index)
{
    m_keys.expect(firstKey, index);
}

void PageWriter::page(const PageRow &r)
{
    db::Statement &st = *m_insert;
    // Reset and cleared bindings keep values of the previous page from carrying over into this
    // insert.
    st.reset();
    st.clearBindings();
    st.bind(1, m_nextId++);
    st.bind(2, r.key);
    // This order must match columns 3 to 17 of the INSERT: cilt binds to ?3 and mabaat to ?17;
    // reordering either list shifts values into the wrong columns.
    const QVariant values[] = {r.cilt, r.sayfa, r.ada, r.parsel, r.pafta, r.nitelik, r.yuzolcum,
                               r.ha, r.m, r.dm, r.mevkii, r.koy, r.mah, r.ednTrh, r.mabaat};
    int pos = 3;
    for (const QVariant &v : values)
        st.bind(pos++, v);
    st.exec();
    ++m_pages;
}

void PageWriter::separator()
{
    // A separator takes the next running ID like a page, so IDs run on across both kinds of row.
    m_db.execute(QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID) VALUES (?, ?)"),
                 {m_nextId++, kutuk::kVolumeSeparator});
    ++m_separators;
}

qint64 PageWriter::continuationKey(qint64 firstKey, qint64 index)
{
    return m_keys.key(firstKey, index);
}

QVariant legacyDateText(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return QString();
    // Only the first ten characters are parsed as an ISO date, and only when nothing, a space or a
    // T follows: "YYYY-MM-DD" and "YYYY-MM-DDThh:mm" become "DD.MM.YYYY", while "YYYY-MM-DDx" or
    // other text comes back trimmed; blank text gives an empty string, not null.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (d.isValid() && (s.size() == 10 || s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')))
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    return s;
}

int formatHectares(db::Db &db, const QString &condition)
{
    // The condition is pasted into the SQL text. A trimmed Ha that both starts and ends with a
    // dash is skipped, so " 5 " becomes "-5-" and a second run leaves it; null, blank and a lone
    // "-" are never changed.
    return db.execute(QStringLiteral("UPDATE KUTUK_B SET Ha = '-' || TRIM(Ha) || '-' "
                                     "WHERE TRIM(COALESCE(Ha, '')) NOT IN ('', '-') "
                                     "AND NOT (TRIM(Ha) LIKE '-%' AND TRIM(Ha) LIKE '%-') AND (%1)")
                          .arg(condition));
}

} // namespace az::imports
