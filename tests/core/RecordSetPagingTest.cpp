// Large sets on a generated village: detail sets re-read only when read after
// their master moved, and query sets read by position from a copy of their
// result once they pass their first rows. Every figure a paged query set gives
// is compared with the same statement read whole.
#include "base/Progress.h"
#include "base/TurkishText.h"
#include "data/DataModule.h"
#include "data/ProjectSession.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "data/RowGrowth.h"
#include "demo/DemoVillage.h"
#include "lists/ModelTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;
using data::RecordSet;

namespace {

struct Village : ::testing::Test {
    static inline QTemporaryDir *dir = nullptr;
    static inline QString source;
    QString path;
    db::Db db;

    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        source = QDir(dir->path()).filePath(QStringLiteral("koy.tkdb"));
        demo::DemoOptions o;
        o.parcels = 300;  // about 770 owner rows and 350 persons: past a query set's first rows
        NullProgress progress;
        demo::createDemoVillage(source, o, progress);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        path = QDir(dir->path()).filePath(QStringLiteral("is-%1.tkdb").arg(::testing::UnitTest::GetInstance()->random_seed()));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(source, path));
        db.open(path);
    }
    void TearDown() override
    {
        db.close();
        QFile::remove(path);
    }

    // The statement read whole, as query sets were read before they paged.
    QList<QVariantList> wholeRead(const QString &sql, const QVariantList &params = {})
    {
        QList<QVariantList> rows;
        db::Statement st = db.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        while (st.step()) {
            QVariantList r;
            for (int c = 0; c < st.columnCount(); ++c)
                r << st.value(c);
            rows << r;
        }
        return rows;
    }

    static QList<QVariantList> setRows(RecordSet &s)
    {
        QList<QVariantList> rows;
        for (int r = 0; r < s.count(); ++r) {
            QVariantList row;
            for (int c = 0; c < s.fields().size(); ++c)
                row << s.valueAt(r, c);
            rows << row;
        }
        return rows;
    }
};

QString namedQuery(const char *name) { return data::DataModule::queryText(QString::fromUtf8(name)); }

// The scratch files of background copies this process has now.
QStringList scratchFiles()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("arazinota-kume-%1-*").arg(QCoreApplication::applicationPid())}, QDir::Files);
}

// Runs the event loop until the grid's model has every row of its set.
bool waitForEveryRow(data::RecordSetModel &m)
{
    QDeadlineTimer deadline(60000);
    while (data::hasMoreRows(*m.recordSet()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return !data::hasMoreRows(*m.recordSet());
}

QList<QVariantList> modelRows(data::RecordSetModel &m)
{
    QList<QVariantList> rows;
    RecordSet &s = *m.recordSet();
    for (int r = 0; r < m.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < s.fields().size(); ++c)
            row << m.data(m.index(r, c), Qt::EditRole);
        rows << row;
    }
    return rows;
}

} // namespace

TEST_F(Village, ADetailReadAfterTheMasterMovedHasTheNewParcelsRows)
{
    RecordSet parsel(db, QStringLiteral("Parsel"));
    parsel.setTable(QStringLiteral("PARSEL"));
    parsel.setSort(QStringLiteral("ADA, PARSEL"));
    RecordSet malik(db, QStringLiteral("Malik"));
    malik.setTable(QStringLiteral("MALIK"));
    malik.setSort(QStringLiteral("ID"));
    malik.setMaster(&parsel, {{QStringLiteral("PARSEL_ID"), QStringLiteral("ID")}});
    RecordSet olu(db, QStringLiteral("Olu"));
    olu.setTable(QStringLiteral("OLU"));
    olu.setMaster(&parsel, {{QStringLiteral("PARSEL_ID"), QStringLiteral("ID")}});
    RecordSet mirasci(db, QStringLiteral("Mirascilar"));
    mirasci.setTable(QStringLiteral("MIRASCILAR"));
    mirasci.setMaster(&olu, {{QStringLiteral("MURIS_ID"), QStringLiteral("ID")}});
    int scrolls = 0;
    malik.addHook(RecordSet::Event::AfterScroll, [&](RecordSet &) { ++scrolls; });
    parsel.open();
    malik.open();
    olu.open();
    mirasci.open();

    auto owners = [&](qint64 parcel) {
        QList<qint64> ids;
        for (const QVariantList &r : wholeRead(QStringLiteral("SELECT ID FROM MALIK WHERE PARSEL_ID = ? ORDER BY ID"), {parcel}))
            ids << r[0].toLongLong();
        return ids;
    };
    auto heirs = [&](qint64 parcel) {
        return wholeRead(QStringLiteral("SELECT count(*) FROM MIRASCILAR WHERE MURIS_ID = "
                                        "(SELECT ID FROM OLU WHERE PARSEL_ID = ? ORDER BY rowid LIMIT 1)"),
                         {parcel})[0][0]
            .toInt();
    };

    // Walk to a parcel with a deceased owner: nothing below the parcel is read on the way.
    const qint64 target =
        db.scalar(QStringLiteral("SELECT PARSEL_ID FROM OLU o WHERE EXISTS (SELECT 1 FROM MIRASCILAR m WHERE m.MURIS_ID = o.ID) "
                                 "ORDER BY PARSEL_ID LIMIT 1 OFFSET 3"))
            .toLongLong();
    ASSERT_GT(target, 0);
    const int scrollsBefore = scrolls;
    while (parsel.rowId() != target)
        parsel.next();
    EXPECT_TRUE(malik.isStale());
    EXPECT_TRUE(olu.isStale());
    EXPECT_TRUE(mirasci.isStale());
    EXPECT_EQ(scrolls, scrollsBefore);

    // Read now, each shows the current parcel's rows, the heirs following the deceased.
    EXPECT_EQ(mirasci.count(), heirs(target));
    EXPECT_GT(mirasci.count(), 0);
    QList<qint64> seen;
    for (malik.first(); !malik.eof(); malik.next()) {
        seen << malik.rowId();
        EXPECT_EQ(malik.integer(QStringLiteral("PARSEL_ID")), target);
    }
    EXPECT_EQ(seen, owners(target));
    EXPECT_EQ(scrolls, scrollsBefore + 1 + (seen.size() - 1));  // the rule on the scroll ran when the owners were read

    // Whoever shows a detail hears of the move and reads the new rows at once.
    QList<qint64> shown;
    QObject::connect(&malik, &RecordSet::rowsReset, [&] {
        shown.clear();
        for (int r = 0; r < malik.count(); ++r)
            shown << malik.rowIdAt(r);
    });
    parsel.next();
    EXPECT_EQ(shown, owners(parsel.rowId()));
    EXPECT_FALSE(malik.isStale());

    // An owner added to a stale detail goes to the current parcel.
    parsel.next();
    malik.insert();
    malik.setValue(QStringLiteral("KISI_ID"), 1);
    malik.setValue(QStringLiteral("PAY"), 1);
    malik.post();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PARSEL_ID FROM MALIK WHERE ID = ?"), {malik.rowId()}).toLongLong(),
              parsel.rowId());
}

TEST_F(Village, APagedQuerySetAgreesWithTheWholeReadForEverySortAndFilter)
{
    const QString q = namedQuery("KARTEKS");
    struct Case {
        const char *sort;
        const char *orderSql;  // what the whole read orders by
        const char *filter;
        QVariantList params;
    };
    const Case cases[] = {
        {"", "", "", {}},
        {"AD DESC, KISI_ID", " ORDER BY \"AD\" COLLATE TR_NOCASE DESC, \"KISI_ID\"", "", {}},
        {"YUZOLCUM", " ORDER BY \"YUZOLCUM\"", "YUZOLCUM > ?", {QVariant(2000.0)}},
        {"ADA, PARSEL", " ORDER BY \"ADA\", \"PARSEL\"", "ADA >= ? AND ADA <= ?", {QVariant(1), QVariant(3)}},
        {"", "", "1 = 0", {}},
        {"", "", "KISI_ID = ? AND PARSEL_ID = ?", {}},  // one row: values filled in below
    };
    RecordSet s(db, QStringLiteral("KARTEKS"));
    s.setQuery(q);
    s.open();
    const QVariantList oneRow = {s.valueAt(300, QStringLiteral("KISI_ID")), s.valueAt(300, QStringLiteral("PARSEL_ID"))};
    for (Case c : cases) {
        if (c.params.isEmpty() && QByteArray(c.filter).contains('?'))
            c.params = oneRow;
        SCOPED_TRACE(std::string(c.sort) + " / " + c.filter);
        s.setSort(QString::fromUtf8(c.sort));
        s.setFilter(QString::fromUtf8(c.filter), c.params);
        const QString where = *c.filter ? QStringLiteral(" WHERE (%1)").arg(QString::fromUtf8(c.filter)) : QString();
        const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)%2%3").arg(q, where, QString::fromUtf8(c.orderSql)),
                                        c.params);
        ASSERT_EQ(s.count(), expected.size());
        EXPECT_EQ(setRows(s), expected);
        // A walk first(); !eof(); next() visits every row once.
        int walked = 0;
        for (s.first(); !s.eof(); s.next())
            ++walked;
        EXPECT_EQ(walked, expected.size());
    }
    // The first case is past the first rows, so the copy was used.
    s.clearFilter();
    s.setSort(QString());
    EXPECT_GT(s.count(), 300);
}

TEST_F(Village, APagedQuerySetLocatesAndSumsAsTheWholeRead)
{
    const QString q = namedQuery("QrSorgu");
    RecordSet s(db, QStringLiteral("QrSorgu"));
    s.setQuery(q);
    s.open();
    const auto rows = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    ASSERT_GT(rows.size(), 300);
    const int malik = s.fieldIndex(QStringLiteral("MALIK"));
    const int parcel = s.fieldIndex(QStringLiteral("PARSEL_ID"));

    // The first row whose fields match, as a search through the whole rows finds it.
    auto firstMatch = [&](int field, const QString &want, bool partial) {
        for (int r = 0; r < rows.size(); ++r) {
            QString have = rows[r][field].toString();
            if (partial)
                have = have.left(want.size());
            if (text::compare(have, want) == 0)
                return r;
        }
        return -1;
    };
    struct Case {
        int row;       // the row whose value is searched for
        bool partial;  // only its first letters, in other case
    };
    for (const Case c : {Case{5, false}, Case{290, false}, Case{int(rows.size()) - 1, true}, Case{300, true}}) {
        SCOPED_TRACE(c.row);
        int from = c.row;  // the nearest row at or before it with a name (a name with a part missing is null)
        while (rows[from][malik].isNull())
            --from;
        QString want = rows[from][malik].toString();
        if (c.partial)
            want = text::lower(want.left(7));
        ASSERT_TRUE(s.locate({QStringLiteral("MALIK")}, {want}, true, c.partial));
        EXPECT_EQ(s.recNo(), firstMatch(malik, want, c.partial));
        EXPECT_EQ(s.value(QStringLiteral("MALIK")), rows[s.recNo()][malik]);
    }
    ASSERT_TRUE(s.locate({QStringLiteral("PARSEL_ID")}, {rows.last()[parcel]}));
    EXPECT_EQ(rows[s.recNo()][parcel], rows.last()[parcel]);
    EXPECT_FALSE(s.locate({QStringLiteral("MALIK")}, {QStringLiteral("Yok Böyle Biri")}, true, false));

    for (const char *f : {"YUZOLCUM", "ADA"}) {
        const int fi = s.fieldIndex(QString::fromUtf8(f));
        double total = 0;
        for (const auto &r : rows)
            total += r[fi].toDouble();
        EXPECT_NEAR(s.sum(QString::fromUtf8(f)), total, 1e-6 * std::max(1.0, total)) << f;
    }
}

TEST_F(Village, ACopyLostWithARolledBackTransactionIsMadeAgain)
{
    const QString q = namedQuery("QrSorgu");
    const auto rows = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    RecordSet s(db, QStringLiteral("QrSorgu"));
    s.setQuery(q);
    s.open();
    {
        db::Transaction t(db);
        EXPECT_EQ(s.valueAt(int(rows.size()) - 1, 0), rows.last()[0]);  // the copy is made inside the transaction
        t.rollback();
    }
    EXPECT_EQ(s.valueAt(300, 1), rows[300][1]);
    EXPECT_EQ(s.valueAt(int(rows.size()) - 2, 0), rows[rows.size() - 2][0]);

    // Refreshing and re-sorting leave no copies behind.
    for (int i = 0; i < 4; ++i) {
        s.setSort(i % 2 ? QStringLiteral("ADA DESC") : QStringLiteral("ADA"));
        (void)s.valueAt(s.count() - 1, 0);
    }
    s.refresh();
    (void)s.valueAt(s.count() - 1, 0);
    EXPECT_LE(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'")).toInt(), 1);
    s.close();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'")).toInt(), 0);
}

TEST_F(Village, LookUpsFromALargePersonQueryFindEveryPerson)
{
    RecordSet picker(db, QStringLiteral("KisiSec"));
    picker.setQuery(namedQuery("KisiSec"));
    RecordSet malik(db, QStringLiteral("Malik"));
    malik.setTable(QStringLiteral("MALIK"));
    malik.addLookup({QStringLiteral("MALIKAD"), QStringLiteral("KISI_ID"), &picker, QStringLiteral("KISI_ID"),
                     QStringLiteral("KISI")});
    picker.open();
    malik.open();
    ASSERT_GT(picker.count(), 300);
    QHash<qint64, QString> names;
    for (const auto &r : wholeRead(namedQuery("KisiSec")))
        names.insert(r[0].toLongLong(), r[1].toString());
    int checked = 0;
    for (int r = 0; r < malik.count(); r += 7, ++checked)
        EXPECT_EQ(malik.valueAt(r, QStringLiteral("MALIKAD")).toString(),
                  names.value(malik.valueAt(r, QStringLiteral("KISI_ID")).toLongLong()));
    EXPECT_GT(checked, 40);
    EXPECT_FALSE(malik.valueAt(0, QStringLiteral("MALIKAD")).isNull());
}

TEST_F(Village, AnUnsortedViewPastItsFirstRowsReadsLikeTheWholeRead)
{
    // A view read straight from its tables (no sort to finish first) while
    // its copy is written.
    const QString q = QStringLiteral("SELECT * FROM RPBORDRO1");
    RecordSet s(db, QStringLiteral("RPBORDRO"));
    s.setQuery(q);
    s.open();
    const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    ASSERT_GT(expected.size(), 256);
    ASSERT_EQ(s.count(), expected.size());
    EXPECT_EQ(setRows(s), expected);
}

namespace {

int tempTables(db::Db &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'")).toInt();
}

} // namespace

TEST_F(Village, ALargeQuerySetShowsItsFirstRowsCountsAndSumsWithoutACopy)
{
    // Queries whose text ends in an ORDER BY, has one only inside, mentions
    // it in a text or a comment, or limits after it: counted and summed
    // without their order, each agrees with the whole read.
    const QString karteks = namedQuery("KARTEKS");
    const QString queries[] = {
        karteks,
        QStringLiteral("SELECT * FROM (SELECT ID, PARSEL_ID, KISI_ID FROM MALIK ORDER BY KISI_ID DESC) AS M "
                       "WHERE 'ORDER BY' <> M.ID"),
        QStringLiteral("SELECT ID, PARSEL_ID, KISI_ID FROM MALIK -- ORDER BY ID\n"
                       "ORDER BY PARSEL_ID DESC, ID /* LIMIT 5 */"),
        QStringLiteral("SELECT ID, PARSEL_ID, KISI_ID FROM MALIK ORDER BY KISI_ID, ID LIMIT 400"),
        QStringLiteral("SELECT ID, PARSEL_ID, KISI_ID FROM MALIK ORDER BY KISI_ID, ID LIMIT 300 OFFSET 1"),
    };
    for (const QString &q : queries) {
        SCOPED_TRACE(q.toStdString());
        const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
        ASSERT_GT(expected.size(), 256);
        RecordSet s(db, QStringLiteral("Sorgu"));
        s.setQuery(q);
        s.open();
        EXPECT_EQ(s.count(), expected.size());
        for (int r = 0; r < 256; ++r)
            for (int c = 0; c < s.fields().size(); ++c)
                ASSERT_EQ(s.valueAt(r, c), expected[r][c]) << r << "/" << c;
        const int fi = s.fieldIndex(QStringLiteral("PARSEL_ID"));
        double total = 0;
        for (const auto &r : expected)
            total += r[fi].toDouble();
        EXPECT_DOUBLE_EQ(s.sum(QStringLiteral("PARSEL_ID")), total);
        EXPECT_EQ(tempTables(db), 0);  // nothing copied so far
        // Rows past the first ones: now the copy is made, and agrees.
        EXPECT_EQ(setRows(s), expected);
        EXPECT_EQ(tempTables(db), 1);
        s.close();  // and it goes with the set
        EXPECT_EQ(tempTables(db), 0);
    }
}

TEST_F(Village, TheFirstRowsReadBeforeTheCopyAreTheCopysFirstRows)
{
    // Sorted on a field most rows share with others: SQLite may put rows that
    // sort alike in any order, but the first rows and the copy made later
    // must agree, or rows would show twice and others never.
    const QString q = namedQuery("QrSorgu");
    for (const char *sort : {"ADA", "ADA DESC", ""}) {
        SCOPED_TRACE(sort);
        RecordSet s(db, QStringLiteral("QrSorgu"));
        s.setQuery(q);
        s.setSort(QString::fromUtf8(sort));
        s.open();
        int resets = 0;
        QObject::connect(&s, &RecordSet::rowsReset, [&] { ++resets; });
        QList<QVariantList> first;
        for (int r = 0; r < 256; ++r) {
            QVariantList row;
            for (int c = 0; c < s.fields().size(); ++c)
                row << s.valueAt(r, c);
            first << row;
        }
        ASSERT_EQ(tempTables(db), 0);
        const auto all = setRows(s);  // makes the copy
        QCoreApplication::processEvents();
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(all.mid(0, 256), first);
        // Every row of the whole read once, in the order of the sort field.
        auto sorted = [](QList<QVariantList> rows) {
            std::sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
                for (int c = 0; c < a.size(); ++c) {
                    if (a[c] == b[c])
                        continue;
                    return QVariant::compare(a[c], b[c]) == QPartialOrdering::Less;
                }
                return false;
            });
            return rows;
        };
        EXPECT_EQ(sorted(all), sorted(wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q))));
        if (*sort) {
            const int ada = s.fieldIndex(QStringLiteral("ADA"));
            const bool desc = QByteArray(sort).contains("DESC");
            for (int r = 1; r < all.size(); ++r)
                ASSERT_TRUE(desc ? all[r - 1][ada].toLongLong() >= all[r][ada].toLongLong()
                                 : all[r - 1][ada].toLongLong() <= all[r][ada].toLongLong())
                    << r;
        }
        s.close();
    }
}

TEST_F(Village, ACopyMadeAfterTheFileChangedReplacesTheFirstRowsAndTellsItsViewers)
{
    const QString q = namedQuery("ADSOYAD");
    RecordSet s(db, QStringLiteral("ADSOYAD"));
    s.setQuery(q);
    s.open();
    const int before = s.count();
    ASSERT_GT(before, 300);
    int resets = 0;
    QObject::connect(&s, &RecordSet::rowsReset, [&] { ++resets; });
    // Written past the set (no refresh): two persons that sort first.
    db.execute(QStringLiteral("INSERT INTO KISI (AD, SOYAD) VALUES ('Aaa', 'Önce'), ('Aaa', 'Sonra')"));
    (void)s.valueAt(before - 1, 0);  // past the first rows: the copy is made now
    QCoreApplication::processEvents();
    EXPECT_EQ(resets, 1);
    const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    EXPECT_EQ(s.count(), before + 2);
    EXPECT_EQ(setRows(s), expected);
    EXPECT_EQ(s.valueAt(0, QStringLiteral("KISI")).toString(), QStringLiteral("Aaa Önce"));
}

TEST_F(Village, APlaceInALargeSortedQueryIsFoundAsInTheWholeRead)
{
    // Sorted on its own fields: where the sort fields tell one row from every
    // other, the place is counted without a copy; where rows sort alike, the
    // copy tells it. Each place is the whole read's first matching row.
    const QString q = QStringLiteral(
        "SELECT MALIK.ID, MALIK.PARSEL_ID, PARSEL.ADA, KISI.AD || ' ' || KISI.SOYAD || ' ' || KISI.BABAAD AS MALIK "
        "FROM MALIK INNER JOIN PARSEL ON PARSEL.ID = MALIK.PARSEL_ID INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID");
    // Some names with a part missing are null, and some names repeat.
    ASSERT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM (%1) WHERE MALIK IS NULL").arg(q)).toInt(), 0);
    struct Case {
        const char *sort;
        const char *orderSql;
        bool unique;  // the sort tells every row apart
    };
    const Case cases[] = {
        {"MALIK, ID", " ORDER BY \"MALIK\", \"ID\"", true},  // a computed text: no declared type, no collation
        {"MALIK DESC, ID DESC", " ORDER BY \"MALIK\" DESC, \"ID\" DESC", true},
        {"ADA DESC, MALIK", " ORDER BY \"ADA\" DESC, \"MALIK\"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sort);
        RecordSet s(db, QStringLiteral("Malikler"));
        s.setQuery(q);
        s.setSort(QString::fromUtf8(c.sort));
        s.open();
        const auto rows = wholeRead(QStringLiteral("SELECT * FROM (%1)%2").arg(q, QString::fromUtf8(c.orderSql)));
        ASSERT_EQ(s.count(), rows.size());
        ASSERT_GT(rows.size(), 600);
        const int id = s.fieldIndex(QStringLiteral("ID"));
        const int name = s.fieldIndex(QStringLiteral("MALIK"));
        int nullRow = -1;
        for (int r = 0; r < rows.size() && nullRow < 0; ++r)
            if (rows[r][name].isNull())
                nullRow = r;
        ASSERT_GE(nullRow, 0);
        for (int r : {3, 255, 256, 257, 400, int(rows.size()) / 2, int(rows.size()) - 1, nullRow}) {
            SCOPED_TRACE(r);
            const int at = s.indexOf({QStringLiteral("ID")}, {rows[r][id]});
            // By the name: the first row with it in the set's order.
            const int byName = s.indexOf({QStringLiteral("MALIK")}, {rows[r][name]});
            int first = 0;
            while (rows[first][name] != rows[r][name])
                ++first;
            if (c.unique) {
                // The whole read has the set's order: places are compared
                // (reading the set's rows there would make the copy).
                EXPECT_EQ(at, r);
                EXPECT_EQ(byName, first);
            } else {
                // Rows of one block may take another order than the whole read's.
                EXPECT_EQ(s.valueAt(at, id), rows[r][id]);
                ASSERT_GE(byName, 0);
                EXPECT_EQ(s.valueAt(byName, name), rows[r][name]);
                for (int before = 0; before < byName; ++before)
                    ASSERT_NE(s.valueAt(before, name), rows[r][name]) << before;
            }
        }
        EXPECT_EQ(s.indexOf({QStringLiteral("ID")}, {QVariant(qint64(-5))}), -1);
        // A name found without regard to case: the first row whose name is
        // that one in any case.
        const QString wanted = rows[400][name].toString();
        const int upper = s.indexOf({QStringLiteral("MALIK")}, {text::upper(wanted)}, true);
        ASSERT_GE(upper, 0);
        if (c.unique) {
            int first = 0;
            while (rows[first][name].isNull() || text::compare(rows[first][name].toString(), wanted) != 0)
                ++first;
            EXPECT_EQ(upper, first);
        } else {
            EXPECT_EQ(text::compare(s.valueAt(upper, name).toString(), wanted), 0);
        }
        EXPECT_EQ(tempTables(db), c.unique ? 0 : 1) << "the copy is made only where rows sort alike";
        s.close();
    }
}

TEST_F(Village, AGridOverALargeQueryShowsItsFirstRowsThenEveryRowOnceFromTheBackgroundCopy)
{
    // Across sorts and filters: the grid opens on the first rows without the
    // query being counted or copied on this connection, then grows to every
    // row of the whole read (none twice, none missing) when the copy made in
    // the background arrives; counts, sums, searches and walks then agree.
    const QString q = namedQuery("KARTEKS");
    struct Case {
        const char *sort;
        const char *orderSql;
        const char *filter;
        QVariantList params;
    };
    const Case cases[] = {
        {"", "", "", {}},
        {"AD DESC, KISI_ID", " ORDER BY \"AD\" COLLATE TR_NOCASE DESC, \"KISI_ID\"", "", {}},
        {"ADA", " ORDER BY \"ADA\"", "YUZOLCUM > ?", {QVariant(500.0)}},
    };
    RecordSet s(db, QStringLiteral("KARTEKS"));
    s.setQuery(q);
    s.open();
    data::RecordSetModel model(&s);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sort) + " / " + c.filter);
        s.setSort(QString::fromUtf8(c.sort));
        s.setFilter(QString::fromUtf8(c.filter), c.params);
        const QString where = *c.filter ? QStringLiteral(" WHERE (%1)").arg(QString::fromUtf8(c.filter)) : QString();
        const auto expected =
            wholeRead(QStringLiteral("SELECT * FROM (%1)%2%3").arg(q, where, QString::fromUtf8(c.orderSql)), c.params);
        ASSERT_GT(expected.size(), 300);
        EXPECT_EQ(model.rowCount(), 256);
        EXPECT_TRUE(data::hasMoreRows(s));
        EXPECT_EQ(data::knownCount(s), -1);
        EXPECT_EQ(tempTables(db), 0);
        QList<QPair<int, int>> inserted;
        const auto watch = QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                                            [&](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
        ASSERT_TRUE(waitForEveryRow(model));
        QObject::disconnect(watch);
        ASSERT_EQ(inserted.size(), 1);
        EXPECT_EQ(inserted[0].first, 256);
        EXPECT_EQ(inserted[0].second, expected.size() - 1);
        EXPECT_EQ(model.rowCount(), expected.size());
        EXPECT_EQ(s.count(), expected.size());
        EXPECT_EQ(tempTables(db), 0);  // the copy lives in a file of its own
        EXPECT_EQ(modelRows(model), expected);
        const int fi = s.fieldIndex(QStringLiteral("YUZOLCUM"));
        double total = 0;
        for (const auto &r : expected)
            total += r[fi].toDouble();
        EXPECT_NEAR(s.sum(QStringLiteral("YUZOLCUM")), total, 1e-6 * std::max(1.0, total));
        const int kisi = s.fieldIndex(QStringLiteral("KISI_ID")), parsel = s.fieldIndex(QStringLiteral("PARSEL_ID"));
        const QVariantList last = expected.last();
        int want = 0;
        while (expected[want][kisi] != last[kisi] || expected[want][parsel] != last[parsel])
            ++want;
        ASSERT_TRUE(s.locate({QStringLiteral("KISI_ID"), QStringLiteral("PARSEL_ID")}, {last[kisi], last[parsel]}));
        EXPECT_EQ(s.recNo(), want);
        int walked = 0;
        for (s.first(); !s.eof(); s.next())
            ++walked;
        EXPECT_EQ(walked, expected.size());
    }
    s.close();
    EXPECT_TRUE(scratchFiles().isEmpty());
}

TEST_F(Village, AReaderPastTheFirstRowsWaitsForTheRunningCopyAndGridsAreToldOnce)
{
    const QString q = namedQuery("QrSorgu");
    const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    RecordSet s(db, QStringLiteral("QrSorgu"));
    s.setQuery(q);
    s.open();
    data::RecordSetModel model(&s);
    int inserted = 0, reset = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++reset; });
    // The copy has started (its file is there); no event handled yet: the read
    // waits for it instead of making its own.
    QDeadlineTimer started(30000);
    while (scratchFiles().isEmpty() && !started.hasExpired())
        QThread::msleep(2);
    ASSERT_EQ(scratchFiles().size(), 1);
    EXPECT_EQ(s.valueAt(int(expected.size()) - 1, 0), expected.last()[0]);
    EXPECT_EQ(tempTables(db), 0);
    EXPECT_EQ(model.rowCount(), 256);  // the grid is told from the event loop
    ASSERT_TRUE(waitForEveryRow(model));
    QCoreApplication::processEvents();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(reset, 0);
    EXPECT_EQ(modelRows(model), expected);
}

TEST_F(Village, RowsChangedBetweenTheFirstRowsAndTheCopyAreNeitherLostNorShownTwice)
{
    // Two persons that sort first are written after the first rows were read:
    // through this connection (the background copy cannot be trusted then
    // and the copy is made here) and through another program's connection
    // (the copy sees them). Either way the grid ends up with the whole read's
    // rows after the change, and is reset once.
    const QString q = namedQuery("ADSOYAD");
    for (const bool otherConnection : {false, true}) {
        SCOPED_TRACE(otherConnection);
        RecordSet s(db, QStringLiteral("ADSOYAD"));
        s.setQuery(q);
        s.open();
        ASSERT_EQ(data::availableCount(s), 256);
        const QString names = otherConnection ? QStringLiteral("'Bbb'") : QStringLiteral("'Aaa'");
        const QString insert =
            QStringLiteral("INSERT INTO KISI (AD, SOYAD) VALUES (%1, 'Önce'), (%1, 'Sonra')").arg(names);
        if (otherConnection) {
            db::Db other(path);
            other.execute(insert);
        }
        data::RecordSetModel model(&s);  // the copy starts
        if (!otherConnection)
            db.execute(insert);
        int reset = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++reset; });
        ASSERT_TRUE(waitForEveryRow(model));
        QCoreApplication::processEvents();
        EXPECT_EQ(reset, 1);
        const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
        EXPECT_EQ(model.rowCount(), expected.size());
        EXPECT_EQ(modelRows(model), expected);
        // Both new persons once each.
        const QString name = otherConnection ? QStringLiteral("Bbb") : QStringLiteral("Aaa");
        int found = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            found += s.valueAt(r, QStringLiteral("KISI")).toString().startsWith(name + QLatin1Char(' ')) ? 1 : 0;
        EXPECT_EQ(found, 2);
    }
}

TEST_F(Village, AnExportOfAGridHoldsEveryRowNotOnlyThoseShown)
{
    const QString q = namedQuery("KARTEKS");
    const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1)").arg(q));
    RecordSet s(db, QStringLiteral("KARTEKS"));
    s.setQuery(q);
    s.open();
    data::RecordSetModel model(&s);
    ASSERT_EQ(model.rowCount(), 256);
    const lists::Table t = lists::tableFromModel(model, QStringLiteral("Liste"));
    ASSERT_EQ(t.values.size(), expected.size());
    EXPECT_EQ(t.values.last(), expected.last());
    EXPECT_EQ(model.rowCount(), expected.size());
}

TEST_F(Village, ACopyStillRunningIsStoppedAndItsFileRemovedWhenTheSetIsReadAgainOrClosed)
{
    const QString q = namedQuery("KARTEKS");
    auto s = std::make_unique<RecordSet>(db, QStringLiteral("KARTEKS"));
    s->setQuery(q);
    s->open();
    {
        data::RecordSetModel model(s.get());
        for (const char *sort : {"AD", "SOYAD DESC", "ADA"})
            s->setSort(QString::fromUtf8(sort));  // each re-read stops the copy before
        EXPECT_LE(scratchFiles().size(), 1);
        ASSERT_TRUE(waitForEveryRow(model));
        EXPECT_EQ(scratchFiles().size(), 1);
        const auto expected = wholeRead(QStringLiteral("SELECT * FROM (%1) ORDER BY \"ADA\"").arg(q));
        EXPECT_EQ(modelRows(model).size(), expected.size());
        const QStringList copied = scratchFiles();
        s->refresh();  // a new copy starts; the old one's file is gone
        for (const QString &f : copied)
            EXPECT_FALSE(scratchFiles().contains(f)) << f.toStdString();
    }
    s.reset();  // destroyed with a copy maybe running
    EXPECT_TRUE(scratchFiles().isEmpty());
}
