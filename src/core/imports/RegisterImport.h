#pragma once
// The pieces every reader of surveying data shares when it fills the large
// land register (KUTUK_B pages, MALIK_B owner lines, KUTUK_HAKLAR and
// KUTUK_REHINLER) from a staged source attached as "src":
//
//   - the preflight: the register empty, the side tables empty or absent, the
//     source holding the tables and columns the reader reads, each failure a
//     Turkish sentence naming what is wrong, all checked before any write;
//   - PageWriter: running page numbers, volume separators, a parcel's owners
//     spread 30 to a page over continuation pages whose keys follow one of the
//     two schemes ("00": parcel 15 → 15001, 15002; "+50000": 50151, 50152),
//     a key that meets a fixed page number or another key moved and counted;
//   - the hectare text "-5-" and the date texts of the old program.
//
// Blank-page fill, page linking and owner lines are the register build's own
// (register/RegisterPages.h, register/OwnerLines.h).
#include "register/PageKeys.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace az::db {
class Db;
class Statement;
}

namespace az::imports {

// A failure of an import; message() is a Turkish sentence for the user.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr int kOwnersPerPage = 30;
inline const QString kSourceSchema = QStringLiteral("src");

// A table the reader reads and the columns it needs from it.
struct SourceTable {
    QString name;
    QStringList columns;
};

// Throws ImportError naming the first table or column the staged source lacks
// ("Kaynak veritabanında «Malik» tablosu yok." / "«Malik» tablosunda «Sno» alanı yok.").
void requireSource(db::Db &db, const QList<SourceTable> &tables, const QString &kindName,
                   const QString &schema = kSourceSchema);

// Throws ImportError when KUTUK_B or MALIK_B holds rows, or KUTUK_HAKLAR or
// KUTUK_REHINLER exists with rows: the import never mixes its pages into a
// register already there.
void requireEmptyRegister(db::Db &db);

// Creates KUTUK_HAKLAR and KUTUK_REHINLER in the register's copy layout when
// they are missing (inside the caller's transaction).
void ensureSideTables(db::Db &db);

enum class KeyScheme {
    Zeros,   // parcel number, "00", page index
    Plus50k, // parcel number, page index, plus 50000
};

// One page row of KUTUK_B; unset values are written as NULL.
struct PageRow {
    qint64 key = 0;
    QVariant cilt, sayfa, ada, parsel, pafta, nitelik, yuzolcum, ha, m, dm, mevkii, koy, mah, ednTrh, mabaat;
};

// Writes pages in running-number order (ID 1, 2, …) inside the caller's transaction.
class PageWriter {
public:
    PageWriter(db::Db &db, KeyScheme scheme);
    ~PageWriter();

    // Numbers that a continuation key must not take (every first-page key),
    // and the continuation keys to come, before the first page is written.
    void reserve(qint64 key);
    void expect(qint64 firstKey, qint64 index);

    qint64 nextId() const { return m_nextId; }
    void page(const PageRow &row);
    void separator();
    // The key of the index-th further page (index ≥ 1) of the parcel whose first page is firstKey.
    qint64 continuationKey(qint64 firstKey, qint64 index);
    int movedKeys() const { return m_keys.moved(); }
    int pages() const { return m_pages; }
    int separators() const { return m_separators; }

private:
    db::Db &m_db;
    KeyScheme m_scheme;
    kutuk::ContinuationKeys m_keys;
    qint64 m_nextId = 1;
    int m_pages = 0;
    int m_separators = 0;
    db::Statement *m_insert;
};

// Owners on a parcel's pages: pages needed for n owners (at least one).
inline qint64 pagesFor(qint64 owners) { return owners <= kOwnersPerPage ? 1 : (owners + kOwnersPerPage - 1) / kOwnersPerPage; }

// A staged date or date-time (ISO text) as the old program wrote it into a
// text column: "dd.MM.yyyy"; other text is kept as it is, null stays null.
QVariant legacyDateText(const QVariant &value);

// Hectare texts: every KUTUK_B row whose trimmed Ha is neither empty nor "-"
// and that meets condition (a fixed SQL condition over KUTUK_B's columns) gets
// "-" + Ha + "-". A text already between dashes is left as it is, so running
// it twice changes nothing. Returns the rows changed.
int formatHectares(db::Db &db, const QString &condition);

} // namespace az::imports
