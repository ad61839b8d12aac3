// "Bilgi Kopyala": every group copied from one parcel to another with its
// values as they are (NULL included), the acquisition texts rewritten to the
// target, deaths with their heirs, owners after the question, a whole block,
// the refusals, undo, and a failure half-way.
#include "BulkFixture.h"

#include "bulk/InfoCopy.h"
#include "rules/RecordRules.h"

using namespace az;
using aztest::BulkFixture;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

TEST(ParcelReference, IsRewrittenOnlyWhereItNamesTheSource)
{
    struct Case {
        const char *text, *expected;
    } cases[] = {
        {"101 ada  7 PARSEL ", "101 Ada  8 Parsel "},
        {"Köyün 101 Ada 7 Parsel sayılı yeri", "Köyün 101 Ada 8 Parsel sayılı yeri"},
        {"(101 ADA 7 PARSEL ) ve 101 Ada  7 Parsel ", "(101 Ada 8 Parsel ) ve 101 Ada  8 Parsel "},
        {"1101 Ada  7 Parsel ", "1101 Ada  7 Parsel "},
        {"101 Ada  17 Parsel ", "101 Ada  17 Parsel "},
        {"101 Ada  7 Parselde", "101 Ada  7 Parselde"},
        {"101 Ada   7 Parsel ", "101 Ada   7 Parsel "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bulk::rewriteParcelReference(S(c.text), 101, 7, 101, 8), S(c.expected)) << c.text;
}

struct InfoCopy : BulkFixture {
    qint64 source = 0, target = 0;
    qint64 a = 0, b = 0, c = 0, dead = 0;

    void SetUp() override
    {
        BulkFixture::SetUp();
        source = parcel(101, 7, 1000.0, 3, 1);
        target = parcel(101, 8, 500.0, 1, 2);
        db().execute(S("UPDATE PARSEL SET SOKAK_MEVKI = 4, EDINIM = 6, BKISI1 = 1, BKISI2 = 2, BKISI3 = NULL "
                       "WHERE ID = ?"),
                     {source});
        a = person(S("Ali"), S("Kaya"));
        b = person(S("Ayşe"), S("Kaya"));
        c = person(S("Can"), S("Kaya"));
        dead = person(S("Hasan"), S("Kaya"));
        const qint64 s = source;
        auto ex = [&](const char *sql, std::initializer_list<QVariant> p) { db().execute(S(sql), p); };
        ex("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY, ISTGRUBU) VALUES (?, ?, 1, 1, NULL), (?, ?, 2, 3, 1)",
           {s, a, s, b});
        ex("INSERT INTO OLU (PARSEL_ID, KISI_ID, OLUM_TRH) VALUES (?, ?, NULL)", {s, dead});
        const qint64 death = db().lastInsertId();
        ex("INSERT INTO MIRASCILAR (MURIS_ID, KISI_ID, YAKINLIK) VALUES (?, ?, 1), (?, ?, NULL)", {death, a, death, b});
        ex("INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM, EDNMEMO) VALUES (?, '101 ada  7 PARSEL tespit', NULL)", {s});
        ex("INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM, EDNMEMO) VALUES (?, 'eski metin', 'eski')", {target});
        ex("INSERT INTO KOMISYON_T (PARSEL_ID, KOMISYON, KOMRTF) VALUES (?, 'Komisyon', NULL)", {s});
        ex("INSERT INTO TAPULU (PARSEL_ID, KISI_ID, SIRA, ZABIT_CILT, KAYITMIKTARI) VALUES (?, ?, '7', '4', NULL)", {s, a});
        ex("INSERT INTO VERGILI (PARSEL_ID, KISI_ID, MEVKI, YILI, YUZOLCUM) VALUES (?, ?, 'Tepe', NULL, NULL)", {s, a});
        ex("INSERT INTO EMLAK_BEYANI (PARSEL_ID, KISI_ID, CILT, SIRA, YILI) VALUES (?, ?, NULL, 3, NULL)", {s, b});
        ex("INSERT INTO HIBE (PARSEL_ID, EDEN_KISI_ID, ALAN_KISI_ID, TARIH) VALUES (?, ?, ?, '1990-01-02')", {s, a, b});
        ex("INSERT INTO SATIS (PARSEL_ID, SATAN_KISI_ID, ALAN_KISI_ID, BEDELI) VALUES (?, ?, ?, NULL)", {s, b, c});
        ex("INSERT INTO INTIKAL_TAKSIM_BELGE (PARSEL_ID, BELGE, TAKSIM_TRH) VALUES (?, 'Taksim', NULL)", {s});
        ex("INSERT INTO INTIKAL_ISTIRAK_BELGE (PARSEL_ID, BELGE) VALUES (?, 'İştirak')", {s});
        ex("INSERT INTO HAKLAR (PARSEL_ID, BEYANLAR, HAKLAR, SERH) VALUES (?, 'Beyan', 'Hak', 'Şerh')", {s});
        ex("INSERT INTO EK_BELGELER (PARSEL_ID, CESIT, TARIH, SAYISI, EK_ADEDI) VALUES (?, 'Tapu', NULL, '12', NULL)", {s});
        ex("INSERT INTO REHINLER (PARSEL_ID, HARF, KISI_ID, BORC, KAYIT_TRH) VALUES (?, 'A', ?, 100, NULL)", {s, c});
        ready();
    }

    bulk::CopyRequest request(const char *targetBlock, const char *targetParcel, QSet<bulk::CopyGroup> groups)
    {
        return {S("101"), S("7"), S(targetBlock), S(targetParcel), groups};
    }
    QSet<bulk::CopyGroup> allGroups()
    {
        QSet<bulk::CopyGroup> out;
        for (const auto &g : bulk::copyGroups())
            out.insert(g.group);
        return out;
    }
    // The rows of a table for a parcel with the parcel column left out, in order.
    QString rows(const char *table, const char *columns, qint64 parcelId)
    {
        return q(S("SELECT group_concat(r, ';') FROM (SELECT %1 AS r FROM %2 WHERE PARSEL_ID = ? ORDER BY rowid)")
                     .arg(S(columns), S(table)),
                 {parcelId})
            .toString();
    }
};

TEST_F(InfoCopy, EveryGroupToAnotherParcel)
{
    db().execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (?, ?, 1)"), {target, c});
    ready();
    const QByteArray before = hash();
    prompter.answer(true);
    ASSERT_EQ(bulk::copyParcelInfo(dm, request("101", "8", allGroups())), 1);
    EXPECT_EQ(questions(), QStringList{bulk::ownersExistQuestion()});
    EXPECT_EQ(infos(), QStringList{S("Kopyalama işlemi tamalandı.")});

    EXPECT_EQ(q(S("SELECT NITELIK || '/' || SOKAK_MEVKI || '/' || TESPIT || '/' || EDINIM || '/' || BKISI1 || '/' || "
                  "BKISI2 || '/' || COALESCE(BKISI3, 'null') FROM PARSEL WHERE ID = ?"),
                {target})
                  .toString(),
              S("3/4/1/6/1/2/null"));
    const char *owner = "KISI_ID || ',' || PAY || ',' || VIST_PAY || ',' || COALESCE(ISTGRUBU, 'null')";
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID = ?"), {target}), 3);
    EXPECT_EQ(q(S("SELECT group_concat(KISI_ID || ',' || PAY || ',' || VIST_PAY || ',' || COALESCE(ISTGRUBU, 'null'), "
                  "';') FROM (SELECT * FROM MALIK WHERE PARSEL_ID = ? AND KISI_ID <> ? ORDER BY ID)"),
                {target, c})
                  .toString(),
              rows("MALIK", owner, source));

    // The acquisition text is replaced and rewritten; NULL stays NULL.
    EXPECT_EQ(rows("PARSEL_TUTANAK", "EDINIM || '|' || COALESCE(EDNMEMO, 'null')", target),
              S("101 Ada  8 Parsel tespit|null"));
    EXPECT_EQ(rows("KOMISYON_T", "KOMISYON || '|' || COALESCE(KOMRTF, 'null')", target), S("Komisyon|null"));
    // Deaths: the heirs point at the new death row.
    const qint64 newDeath = q(S("SELECT ID FROM OLU WHERE PARSEL_ID = ?"), {target}).toLongLong();
    EXPECT_TRUE(q(S("SELECT OLUM_TRH FROM OLU WHERE ID = ?"), {newDeath}).isNull());
    EXPECT_EQ(q(S("SELECT group_concat(KISI_ID || ',' || COALESCE(YAKINLIK, 'null'), ';') FROM "
                  "(SELECT * FROM MIRASCILAR WHERE MURIS_ID = ? ORDER BY ID)"),
                {newDeath})
                  .toString(),
              QString::number(a) + S(",1;") + QString::number(b) + S(",null"));
    // The rows with NULLs are copied as they are.
    struct Table {
        const char *table, *columns;
    } tables[] = {
        {"TAPULU", "KISI_ID || SIRA || ZABIT_CILT || COALESCE(KAYITMIKTARI, 'null')"},
        {"VERGILI", "KISI_ID || MEVKI || COALESCE(YILI, 'null') || COALESCE(YUZOLCUM, 'null')"},
        {"EMLAK_BEYANI", "KISI_ID || COALESCE(CILT, 'null') || SIRA || COALESCE(YILI, 'null')"},
        {"HIBE", "EDEN_KISI_ID || ALAN_KISI_ID || TARIH"},
        {"SATIS", "SATAN_KISI_ID || ALAN_KISI_ID || COALESCE(BEDELI, 'null')"},
        {"INTIKAL_TAKSIM_BELGE", "BELGE || COALESCE(TAKSIM_TRH, 'null')"},
        {"INTIKAL_ISTIRAK_BELGE", "BELGE"},
        {"HAKLAR", "BEYANLAR || HAKLAR || SERH"},
        {"EK_BELGELER", "CESIT || COALESCE(TARIH, 'null') || SAYISI || COALESCE(EK_ADEDI, 'null')"},
        {"REHINLER", "HARF || KISI_ID || BORC || COALESCE(KAYIT_TRH, 'null')"},
    };
    for (const Table &t : tables) {
        EXPECT_FALSE(rows(t.table, t.columns, source).isEmpty()) << t.table;
        EXPECT_EQ(rows(t.table, t.columns, target), rows(t.table, t.columns, source)) << t.table;
    }
    // The source is untouched.
    EXPECT_EQ(rows("PARSEL_TUTANAK", "EDINIM", source), S("101 ada  7 PARSEL tespit"));
    expectUndoRedo(before, S("Bilgi Kopyala"));
}

TEST_F(InfoCopy, OnlyTheTickedRightsColumnsAndNoOwnersOnNo)
{
    db().execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (?, ?, 1)"), {target, c});
    ready();
    prompter.answer(false);
    ASSERT_EQ(bulk::copyParcelInfo(dm, request("101", "8", {bulk::CopyGroup::Malik, bulk::CopyGroup::Serh})), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID = ?"), {target}), 1);
    EXPECT_EQ(rows("HAKLAR", "COALESCE(BEYANLAR, 'null') || COALESCE(HAKLAR, 'null') || SERH", target),
              S("nullnullŞerh"));
}

TEST_F(InfoCopy, WholeBlockAsksPerParcelWithOwnersAndSkipsTheSource)
{
    const qint64 t1 = parcel(102, 1), t2 = parcel(102, 2), t3 = parcel(102, 3);
    db().execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (?, ?, 1), (?, ?, 1)"), {t2, c, t3, c});
    ready();
    prompter.answer(true);   // 102/2
    prompter.answer(false);  // 102/3
    ASSERT_EQ(bulk::copyParcelInfo(dm, request("102", "*", {bulk::CopyGroup::Malik, bulk::CopyGroup::EdinimSebebi})), 3);
    EXPECT_EQ(questions(), (QStringList{bulk::ownersExistQuestion(), bulk::ownersExistQuestion()}));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID = ?"), {t1}), 2);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID = ?"), {t2}), 3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID = ?"), {t3}), 1);
    for (auto [id, no] : {std::pair{t1, 1}, std::pair{t2, 2}, std::pair{t3, 3}})
        EXPECT_EQ(rows("PARSEL_TUTANAK", "EDINIM", id), S("102 Ada  %1 Parsel tespit").arg(no));

    // The source's own block: the source is left out, its rows stay single.
    prompter.clear();
    ASSERT_EQ(bulk::copyParcelInfo(dm, request("101", "*", {bulk::CopyGroup::Tapu, bulk::CopyGroup::EdinimSebebi})), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAPULU WHERE PARSEL_ID = ?"), {source}), 1);
    EXPECT_EQ(rows("PARSEL_TUTANAK", "EDINIM", source), S("101 ada  7 PARSEL tespit"));
    EXPECT_EQ(rows("PARSEL_TUTANAK", "EDINIM", target), S("101 Ada  8 Parsel tespit"));
}

TEST_F(InfoCopy, RefusalsChangeNothing)
{
    const qint64 locked = parcel(101, 9);
    db().execute(S("UPDATE PARSEL SET KILITLI = 1 WHERE ID = ?"), {locked});
    ready();
    const QByteArray before = hash();
    const QSet<bulk::CopyGroup> g{bulk::CopyGroup::Nitelik, bulk::CopyGroup::Tapu};
    struct Case {
        bulk::CopyRequest r;
        QString message;
    } cases[] = {
        {{S("101"), S("7"), S("101"), S("7"), g}, S("Bilgi alınacak ve bilgi aktarılacak parsel aynı olamaz!!!")},
        {{S("101"), S("9"), S("101"), S("9"), g}, S("Bilgi alınacak ve bilgi aktarılacak parsel aynı olamaz!!!")},
        {{S("101"), S("7"), S("101"), S("9"), g}, rules::lockMessage()},
        {{S("101"), S("70"), S("101"), S("8"), g}, S("101/70 parsel sistemde kayıtlı değil!!!. Lütfen kontrol ediniz.")},
        {{S("101"), S("7"), S("105"), S("1"), g}, S("105/1 parsel sistemde kayıtlı değil!!!. Lütfen kontrol ediniz.")},
        {{S("101"), S("7"), S("1O1"), S("8"), g}, {}},
        {{S("101"), S("7"), S("101"), S("8"), {}}, S("Kopyalanacak bilgileri işaretleyiniz!!!")},
    };
    for (const Case &k : cases) {
        prompter.clear();
        EXPECT_EQ(bulk::copyParcelInfo(dm, k.r), -1) << k.r.targetBlock.toStdString() << k.r.targetParcel.toStdString();
        ASSERT_EQ(warnings().size(), 1);
        if (!k.message.isEmpty())
            EXPECT_EQ(warnings().value(0), k.message);
    }
    EXPECT_EQ(hash(), before);
}

TEST_F(InfoCopy, ALockedParcelOfABlockGetsNothingAndIsNamed)
{
    const qint64 t1 = parcel(102, 1), t2 = parcel(102, 2);
    db().execute(S("UPDATE PARSEL SET KILITLI = 1 WHERE ID = ?"), {t2});
    ready();
    ASSERT_EQ(bulk::copyParcelInfo(dm, request("102", "*", {bulk::CopyGroup::Tapu, bulk::CopyGroup::Nitelik})), 1);
    EXPECT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().value(0).startsWith(rules::lockMessage()));
    EXPECT_TRUE(warnings().value(0).contains(S("102/2")));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAPULU WHERE PARSEL_ID = ?"), {t1}), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAPULU WHERE PARSEL_ID = ?"), {t2}), 0);
    EXPECT_EQ(q(S("SELECT NITELIK FROM PARSEL WHERE ID = ?"), {t2}).toInt(), 0);
}

TEST_F(InfoCopy, AFailureOnTheLastParcelLeavesTheWholeBlockAsItWas)
{
    parcel(102, 1);
    const qint64 last = parcel(102, 2);
    ready();
    const QByteArray before = hash();
    failOn(S("BEFORE INSERT ON main.REHINLER WHEN NEW.PARSEL_ID = %1 BEGIN SELECT RAISE(ABORT, 'disk'); END")
               .arg(last));
    EXPECT_ANY_THROW(bulk::copyParcelInfo(dm, request("102", "*", allGroups())));
    stopFailing();
    EXPECT_EQ(hash(), before);
    EXPECT_TRUE(dm.undoStack().names().isEmpty());
}

} // namespace
