#include "data/RecordSet.h"
#include "data/RecordSetModel.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;
using data::RecordSet;
using data::State;

namespace {

struct RecordSetFixture : ::testing::Test {
    QTemporaryDir dir;
    db::Db db;
    void SetUp() override
    {
        db.open(dir.filePath(QStringLiteral("p.tkdb")), db::Db::Mode::ReadWriteCreate);
        db.executeScript(QStringLiteral(R"(
            CREATE TABLE PARSEL (ID INTEGER PRIMARY KEY AUTOINCREMENT, ADA INTEGER, PARSEL INTEGER,
                                 YUZOLCUM DOUBLE, NITELIK INTEGER, TESCIL_TRH DATETIME,
                                 KURU BOOLEAN NOT NULL DEFAULT 0, PAFTA VARCHAR(50));
            CREATE TABLE MALIK (ID INTEGER PRIMARY KEY AUTOINCREMENT, PARSEL_ID INTEGER, KISI_ID INTEGER, PAY INTEGER);
            CREATE INDEX MALIK_PARSEL_ID ON MALIK (PARSEL_ID);
            CREATE TABLE KOD_NITELIK (ID INTEGER PRIMARY KEY AUTOINCREMENT, ADI VARCHAR(100));
            CREATE TABLE KISI (KISI_ID INTEGER PRIMARY KEY AUTOINCREMENT, AD VARCHAR(50), SOYAD VARCHAR(50));
            INSERT INTO KOD_NITELIK (ID, ADI) VALUES (1, 'Tarla'), (2, 'Bağ');
            INSERT INTO PARSEL (ADA, PARSEL, YUZOLCUM, NITELIK) VALUES (101, 2, 500, 1), (101, 1, 1200.5, 2), (100, 7, 80, NULL);
            INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (1, 10, 1), (1, 11, 3), (2, 12, 1);
            INSERT INTO KISI (AD, SOYAD) VALUES ('Deniz', 'Ak'), ('Çelik', 'Oğuz'), ('Cem', 'İnce'), ('ilker', 'Işık');
        )"));
    }
    QList<int> blocksAndParcels(RecordSet &s)
    {
        QList<int> out;
        for (int i = 0; i < s.count(); ++i)
            out << int(s.valueAt(i, QStringLiteral("ADA")).toInt() * 100 + s.valueAt(i, QStringLiteral("PARSEL")).toInt());
        return out;
    }
};

} // namespace

TEST_F(RecordSetFixture, OpensSortedAndNavigates)
{
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ADA ASC, PARSEL ASC"));
    p.open();
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(blocksAndParcels(p), (QList<int>{10007, 10101, 10102}));
    EXPECT_EQ(p.recNo(), 0);
    p.next();
    EXPECT_EQ(p.integer(QStringLiteral("PARSEL")), 1);
    p.last();
    EXPECT_TRUE(p.eof());
    p.next();  // stays on the last row
    EXPECT_EQ(p.recNo(), 2);
    p.setSort(QStringLiteral("YUZOLCUM DESC"));
    EXPECT_EQ(p.real(QStringLiteral("YUZOLCUM")), 500.0) << "current row kept through a re-sort";
    EXPECT_EQ(p.recNo(), 1);
}

TEST_F(RecordSetFixture, InsertEditPostCancelDeleteWithHooks)
{
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ADA,PARSEL"));
    QStringList events;
    p.addHook(RecordSet::Event::NewRecord, [&](RecordSet &s) {
        events << QStringLiteral("new");
        s.setValue(QStringLiteral("KURU"), true);
    });
    p.addHook(RecordSet::Event::BeforePost, [&](RecordSet &s) {
        events << QStringLiteral("before:%1").arg(s.state() == State::Insert ? QStringLiteral("ins") : QStringLiteral("edit"));
        if (s.integer(QStringLiteral("ADA")) < 0)
            throw data::Abort();
    });
    p.addHook(RecordSet::Event::AfterPost, [&](RecordSet &) { events << QStringLiteral("after"); });
    p.addHook(RecordSet::Event::BeforeDelete, [&](RecordSet &) { events << QStringLiteral("delete"); });
    p.open();

    p.insert();
    p.setValue(QStringLiteral("ADA"), QStringLiteral("100"));  // typed text becomes an integer
    p.setValue(QStringLiteral("PARSEL"), 1);
    p.setValue(QStringLiteral("YUZOLCUM"), QStringLiteral("1.234,5"));
    p.setValue(QStringLiteral("TESCIL_TRH"), QStringLiteral("29/02/2008"));
    p.post();
    EXPECT_EQ(p.state(), State::Browse);
    EXPECT_EQ(p.recNo(), 0) << "the new row is current, in its sorted place";
    const qint64 id = p.rowId();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT YUZOLCUM FROM PARSEL WHERE ID=?"), {id}).toDouble(), 1234.5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TESCIL_TRH FROM PARSEL WHERE ID=?"), {id}).toString(), QStringLiteral("2008-02-29"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KURU FROM PARSEL WHERE ID=?"), {id}).toInt(), 1);
    EXPECT_EQ(p.date(QStringLiteral("TESCIL_TRH")), QDate(2008, 2, 29));

    // A refused post keeps the edit state and writes nothing.
    p.edit();
    p.setValue(QStringLiteral("ADA"), -5);
    EXPECT_THROW(p.post(), data::Abort);
    EXPECT_EQ(p.state(), State::Edit);
    EXPECT_EQ(p.oldValue(QStringLiteral("ADA")).toInt(), 100);
    p.cancel();
    EXPECT_EQ(p.integer(QStringLiteral("ADA")), 100);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ADA FROM PARSEL WHERE ID=?"), {id}).toInt(), 100);

    // Editing a sort field moves the row to its new place and keeps it current.
    p.setValue(QStringLiteral("ADA"), 200);  // starts an edit by itself
    p.post();
    EXPECT_EQ(p.recNo(), 3);
    EXPECT_EQ(p.rowId(), id);

    p.remove();
    EXPECT_EQ(p.count(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PARSEL WHERE ID=?"), {id}).toInt(), 0);
    EXPECT_EQ(events, (QStringList{QStringLiteral("new"), QStringLiteral("before:ins"), QStringLiteral("after"),
                                   QStringLiteral("before:edit"), QStringLiteral("before:edit"), QStringLiteral("after"),
                                   QStringLiteral("delete")}));
}

TEST_F(RecordSetFixture, DetailFollowsMaster)
{
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ID"));
    RecordSet m(db, QStringLiteral("Malik"));
    m.setTable(QStringLiteral("MALIK"));
    m.setMaster(&p, {{QStringLiteral("PARSEL_ID"), QStringLiteral("ID")}});
    p.open();
    m.open();
    EXPECT_EQ(m.count(), 2);
    p.next();
    EXPECT_EQ(m.count(), 1);
    p.next();  // a parcel without owners
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.recNo(), -1);
    EXPECT_TRUE(m.isNull(QStringLiteral("KISI_ID")));

    // A new owner takes the parcel's id.
    m.insert();
    m.setValue(QStringLiteral("KISI_ID"), 99);
    m.post();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PARSEL_ID FROM MALIK WHERE KISI_ID=99")).toLongLong(), p.rowId());
    EXPECT_EQ(m.count(), 1);

    // While the master inserts a new parcel, the detail is empty.
    p.insert();
    EXPECT_EQ(m.count(), 0);
    p.setValue(QStringLiteral("ADA"), 300);
    p.post();
    EXPECT_EQ(m.count(), 0);
    p.first();
    EXPECT_EQ(m.count(), 2);
}

TEST_F(RecordSetFixture, LocateFilterAndTurkishSort)
{
    RecordSet k(db, QStringLiteral("Kisi"));
    k.setTable(QStringLiteral("KISI"));
    k.setSort(QStringLiteral("AD ASC, SOYAD ASC"));
    k.open();
    QStringList names;
    for (int i = 0; i < k.count(); ++i)
        names << k.valueAt(i, QStringLiteral("AD")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Cem"), QStringLiteral("Çelik"), QStringLiteral("Deniz"), QStringLiteral("ilker")}));

    EXPECT_TRUE(k.locate({QStringLiteral("AD")}, {QStringLiteral("ÇELİK")}, true));
    EXPECT_EQ(k.text(QStringLiteral("SOYAD")), QStringLiteral("Oğuz"));
    EXPECT_FALSE(k.locate({QStringLiteral("AD")}, {QStringLiteral("ÇELİK")}, false));
    EXPECT_TRUE(k.locate({QStringLiteral("AD")}, {QStringLiteral("İL")}, true, true));
    EXPECT_EQ(k.text(QStringLiteral("AD")), QStringLiteral("ilker"));
    EXPECT_FALSE(k.locate({QStringLiteral("AD")}, {QStringLiteral("IL")}, true, true)) << "I is not İ";
    EXPECT_TRUE(k.locate({QStringLiteral("AD"), QStringLiteral("SOYAD")}, {QStringLiteral("Cem"), QStringLiteral("İnce")}));
    EXPECT_EQ(k.recNo(), 0);

    k.setFilter(QStringLiteral("SOYAD LIKE ?"), {QStringLiteral("%ğ%")});
    EXPECT_EQ(k.count(), 1);
    k.clearFilter();
    EXPECT_EQ(k.count(), 4);
}

TEST_F(RecordSetFixture, LookupFieldsAndQueries)
{
    RecordSet nit(db, QStringLiteral("Kod_Nitelik"));
    nit.setTable(QStringLiteral("KOD_NITELIK"));
    nit.open();
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ID"));
    p.addLookup({QStringLiteral("NITELIKAD"), QStringLiteral("NITELIK"), &nit, QStringLiteral("ID"), QStringLiteral("ADI")});
    p.open();
    EXPECT_EQ(p.text(QStringLiteral("NITELIKAD")), QStringLiteral("Tarla"));
    EXPECT_EQ(p.valueAt(1, QStringLiteral("NITELIKAD")).toString(), QStringLiteral("Bağ"));
    EXPECT_FALSE(p.valueAt(2, QStringLiteral("NITELIKAD")).isValid());
    // A renamed code shows at once.
    nit.locate({QStringLiteral("ID")}, {2});
    nit.setValue(QStringLiteral("ADI"), QStringLiteral("Bağ ve bahçe"));
    nit.post();
    EXPECT_EQ(p.valueAt(1, QStringLiteral("NITELIKAD")).toString(), QStringLiteral("Bağ ve bahçe"));

    RecordSet q(db, QStringLiteral("SumPay"));
    q.setQuery(QStringLiteral("SELECT PARSEL_ID, count(*) AS N FROM MALIK WHERE PARSEL_ID >= :PRM GROUP BY PARSEL_ID"));
    q.setParam(QStringLiteral("PRM"), 2);
    q.open();
    EXPECT_EQ(q.count(), 1);
    EXPECT_TRUE(q.isReadOnly());
    EXPECT_THROW(q.edit(), data::RecordError);
    q.setParam(QStringLiteral("PRM"), 0);
    q.refresh();
    EXPECT_EQ(q.count(), 2);
    q.setMaster(&p, {{QStringLiteral("PARSEL_ID"), QStringLiteral("ID")}});
    q.refresh();
    EXPECT_EQ(q.count(), 1);
    EXPECT_EQ(q.integer(QStringLiteral("N")), 2);
    EXPECT_THROW(q.value(QStringLiteral("YOK")), data::RecordError);
}

TEST_F(RecordSetFixture, ModelShowsFormattedCellsAndSortsByHeader)
{
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.open();
    db.execute(QStringLiteral("UPDATE PARSEL SET TESCIL_TRH='2001-05-04' WHERE ID=2"));
    p.refresh();
    data::RecordSetModel model(&p);
    model.setColumns({{QStringLiteral("ADA"), QStringLiteral("Ada")},
                      {QStringLiteral("YUZOLCUM"), QStringLiteral("Yüzölçüm"), 8, QStringLiteral("#,0.00")},
                      {QStringLiteral("TESCIL_TRH"), QStringLiteral("Tescil")}});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Yüzölçüm"));
    EXPECT_EQ(model.displayText(1, 1), QStringLiteral("1.200,50"));
    EXPECT_EQ(model.displayText(1, 2), QStringLiteral("04/05/2001"));
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.displayText(0, 1), QStringLiteral("1.200,50"));
    EXPECT_EQ(model.displayText(2, 1), QStringLiteral("80,00"));
}

TEST_F(RecordSetFixture, LargeTableOpensAtOnce)
{
    {
        db::Transaction t(db);
        db::Statement ins = db.prepare(QStringLiteral("INSERT INTO PARSEL (ADA, PARSEL, YUZOLCUM, PAFTA) VALUES (?,?,?,?)"));
        for (int i = 0; i < 100000; ++i) {
            ins.reset();
            ins.bind(1, i / 100).bind(2, i % 100).bind(3, double(i)).bind(4, QStringLiteral("G%1").arg(i % 37));
            ins.exec();
        }
        t.commit();
    }
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ADA,PARSEL"));
    QElapsedTimer timer;
    timer.start();
    p.open();
    p.last();
    p.moveTo(50000);
    const qint64 ms = timer.elapsed();
    EXPECT_EQ(p.count(), 100003);
    EXPECT_LT(ms, 2000) << "opening 100 000 parcels took " << ms << " ms";
    EXPECT_EQ(p.integer(QStringLiteral("ADA")), 499);
}

TEST_F(RecordSetFixture, AFailingRuleAfterTheWriteUndoesThePostAndKeepsTheTypedValues)
{
    RecordSet p(db, QStringLiteral("Parsel"));
    p.setTable(QStringLiteral("PARSEL"));
    p.setSort(QStringLiteral("ID"));
    bool fail = true;
    p.addHook(RecordSet::Event::AfterPost, [&](RecordSet &s) {
        // A follow-up write of a rule, then its failure.
        s.database().execute(QStringLiteral("INSERT INTO MALIK (PARSEL_ID, KISI_ID) VALUES (?, 77)"), {s.rowId()});
        if (fail)
            throw data::RecordError(QStringLiteral("kural hatası"));
    });
    p.open();
    p.insert();
    p.setValue(QStringLiteral("ADA"), 500);
    EXPECT_THROW(p.post(), data::RecordError);
    EXPECT_EQ(p.state(), State::Insert);
    EXPECT_EQ(p.integer(QStringLiteral("ADA")), 500);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PARSEL WHERE ADA = 500")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM MALIK WHERE KISI_ID = 77")).toInt(), 0);
    EXPECT_FALSE(db.inTransaction());
    fail = false;
    p.post();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PARSEL WHERE ADA = 500")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM MALIK WHERE KISI_ID = 77")).toInt(), 1);
}
