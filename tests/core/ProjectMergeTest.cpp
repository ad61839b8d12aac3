// Project merge: persons, codes, parcels with every row that hangs on them,
// heirs and title deed records of the second project added to a copy of the
// first; the two projects themselves never written.
#include "ProjectFixture.h"
#include "support/MergeFixture.h"

#include "data/Project.h"
#include "data/ProjectOpen.h"
#include "merge/ProjectMerge.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "TestPaths.h"

using namespace az;
using merge::MergeResult;

namespace {

QByteArray sha(const QString &path) { return QCryptographicHash::hash(aztest::fileBytes(path), QCryptographicHash::Sha256); }

qint64 count(const QString &path, const QString &table)
{
    db::Db db(path, db::Db::Mode::ReadOnly);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::Db::quoteIdentifier(table))).toLongLong();
}

merge::MergeOptions options(const QTemporaryDir &dir)
{
    merge::MergeOptions o;
    o.backupRoot = QDir(dir.path()).filePath(QStringLiteral("Yedek"));
    o.backupDay = QDate(2026, 3, 4);
    return o;
}

// The files of a folder (the backup folder aside).
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class ProjectMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pair = aztest::makeMergePair(dir.path());
        merged = QDir(dir.path()).filePath(QStringLiteral("birles.tkdb"));
    }
    MergeResult run(RecordingPrompter &prompter)
    {
        RecordingProgress progress;
        MergeResult r = merge::mergeProjects(pair.first, pair.second, prompter, progress, options(dir));
        EXPECT_FALSE(progress.running);
        return r;
    }
    QTemporaryDir dir;
    aztest::MergePair pair;
    QString merged;
};

} // namespace

TEST_F(ProjectMerge, AddsTheSecondProjectOntoACopyOfTheFirst)
{
    const QByteArray firstBefore = sha(pair.first), secondBefore = sha(pair.second);
    QHash<QString, qint64> a, b;
    const QStringList tables = aztest::kParcelChildTables
                               + QStringList{QStringLiteral("PARSEL"), QStringLiteral("KISI"), QStringLiteral("MIRASCILAR"),
                                             QStringLiteral("TAPU_GELEN"), QStringLiteral("TAPU_HAKLAR"),
                                             QStringLiteral("TAPU_REHINLER"), QStringLiteral("KOD_NITELIK"),
                                             QStringLiteral("SOKAK_MEVKI"), QStringLiteral("KOD_PAY"),
                                             QStringLiteral("KOD_YAKINLIK"), QStringLiteral("BILIRKISI"),
                                             QStringLiteral("KOD_BIRIMDEGER"), QStringLiteral("KOD_BELGE")};
    for (const QString &t : tables) {
        a[t] = count(pair.first, t);
        b[t] = count(pair.second, t);
    }

    RecordingPrompter prompter(true);
    const MergeResult r = run(prompter);
    ASSERT_EQ(r.status, MergeResult::Status::Done) << r.message.toStdString();
    EXPECT_EQ(prompter.texts(),
              (QStringList{merge::confirmationText(), merge::kMsgPersonsOk, merge::kMsgDone}));
    EXPECT_EQ(r.output, merged);

    // The inputs are untouched, byte for byte; the folder holds them and the merged file only.
    EXPECT_EQ(sha(pair.first), firstBefore);
    EXPECT_EQ(sha(pair.second), secondBefore);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("bir.tkdb"), QStringLiteral("birles.tkdb"),
                                                QStringLiteral("iki.tkdb")}));
    // Dated backups of both, equal in content to the projects.
    ASSERT_EQ(r.backups.size(), 2);
    for (const QString &backup : r.backups)
        EXPECT_EQ(aztest::dump(backup),
                  aztest::dump(QFileInfo(backup).fileName() == QLatin1String("bir.tkdb") ? pair.first : pair.second));

    // Row counts: every parcel and parcel row of both; persons and codes of
    // both less those the first project had (Hazine 1, persons 201 and 202;
    // the land use and street present in both by name, the template codes).
    const QHash<QString, qint64> matched = {
        {QStringLiteral("KISI"), 3},
        {QStringLiteral("KOD_NITELIK"), b[QStringLiteral("KOD_NITELIK")] - 1},
        {QStringLiteral("SOKAK_MEVKI"), b[QStringLiteral("SOKAK_MEVKI")] - 1},
        {QStringLiteral("KOD_PAY"), b[QStringLiteral("KOD_PAY")] - 1},
        {QStringLiteral("KOD_YAKINLIK"), b[QStringLiteral("KOD_YAKINLIK")] - 1},
        {QStringLiteral("KOD_BIRIMDEGER"), b[QStringLiteral("KOD_BIRIMDEGER")] - 1},
        {QStringLiteral("KOD_BELGE"), b[QStringLiteral("KOD_BELGE")] - 1},
        {QStringLiteral("TAPU_GELEN"), 1},   // (5, 2, 7, TAM) is the first's record 1
        {QStringLiteral("TAPU_HAKLAR"), 1},  // "Şerh A" of that record is there already
        {QStringLiteral("BILIRKISI"), 1},    // 201 is 101, listed already
    };
    for (const QString &t : tables)
        EXPECT_EQ(count(merged, t), a[t] + b[t] - matched.value(t, 0)) << t.toStdString();

    db::Db m(merged, db::Db::Mode::ReadOnly);
    const auto scalar = [&](const QString &sql) { return m.scalar(sql).toString(); };
    const auto list = [&](const QString &sql) {
        QStringList out;
        db::Statement st = m.prepare(sql);
        while (st.step())
            out << st.value(0).toString();
        return out.join(QLatin1Char(','));
    };
    // The first project's rows keep their numbers and values.
    EXPECT_EQ(list(QStringLiteral("SELECT PAFTA FROM PARSEL WHERE ID <= 3 ORDER BY ID")), QStringLiteral("A-1,A-2,A-3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KISI_ID || '/' || PAY FROM MALIK WHERE ID = 100")), QStringLiteral("101/50"));
    // 101/51 is held twice: once from each project.
    EXPECT_EQ(list(QStringLiteral("SELECT PAFTA FROM PARSEL WHERE ADA = 101 AND PARSEL = 51 ORDER BY ID")),
              QStringLiteral("A-51,B-1"));

    const QString b1 = scalar(QStringLiteral("SELECT ID FROM PARSEL WHERE PAFTA = 'B-1'"));
    const QString b2 = scalar(QStringLiteral("SELECT ID FROM PARSEL WHERE PAFTA = 'B-2'"));
    const QString zeynep = scalar(QStringLiteral("SELECT KISI_ID FROM KISI WHERE AD = 'Zeynep'"));
    const QString mehmet2 = scalar(QStringLiteral("SELECT KISI_ID FROM KISI WHERE TC_KIMLIK_NO = '33333333330'"));
    EXPECT_NE(mehmet2, QStringLiteral("103"));
    EXPECT_EQ(list(QStringLiteral("SELECT KISI_ID FROM KISI WHERE AD = 'Mehmet' ORDER BY KISI_ID")),
              QStringLiteral("103,") + mehmet2);

    // Codes: by name into the first's code, a new name added once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NITELIK || '/' || SOKAK_MEVKI || '/' || BKISI1 || '/' || MUHTAR FROM PARSEL WHERE ID = ")
                     + b1),
              QStringLiteral("200/%1/%2/101")
                  .arg(scalar(QStringLiteral("SELECT ID FROM SOKAK_MEVKI WHERE ADI = 'Kuyu Başı'")), mehmet2));
    EXPECT_EQ(scalar(QStringLiteral("SELECT k.ADI || '/' || p.SOKAK_MEVKI FROM PARSEL p JOIN KOD_NITELIK k ON k.ID = p.NITELIK "
                                    "WHERE p.ID = ") + b2),
              QStringLiteral("Fındıklık Yeni/10"));

    EXPECT_EQ(list(QStringLiteral("SELECT BIRIM_DEGER FROM KOD_BIRIMDEGER WHERE BIRIM_DEGER IN (75, 777.5) ORDER BY KOD")),
              QStringLiteral("75,777.5"));
    EXPECT_EQ(list(QStringLiteral("SELECT ADI FROM KOD_BELGE WHERE tr_upper(ADI) IN ('TAPU KAYDI', 'İMAR DURUMU YAZISI') "
                                  "ORDER BY rowid")),
              QStringLiteral("Tapu kaydı,İmar durumu yazısı"));

    // Owners on the right parcel with the right persons and shares.
    EXPECT_EQ(list(QStringLiteral("SELECT m.KISI_ID || ':' || k.ADI || ':' || m.VIST_PAY FROM MALIK m JOIN KOD_PAY k ON k.ID = m.PAY "
                                  "WHERE m.PARSEL_ID = %1 ORDER BY m.ID").arg(b1)),
              QStringLiteral("101:7/19:1,%1:1/2:1").arg(zeynep));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ID FROM KOD_PAY WHERE ADI = '7/19'")), QStringLiteral("51"));
    EXPECT_EQ(list(QStringLiteral("SELECT KISI_ID || ':' || PAY FROM BELGESIZ WHERE PARSEL_ID = ") + b2),
              QStringLiteral("102:51"));
    EXPECT_EQ(list(QStringLiteral("SELECT EDEN_KISI_ID || '>' || ALAN_KISI_ID FROM HIBE WHERE PARSEL_ID = ") + b2),
              mehmet2 + QLatin1Char('>') + zeynep);
    // The minutes sheets in their order.
    EXPECT_EQ(list(QStringLiteral("SELECT EDINIM FROM PARSEL_TUTANAK WHERE PARSEL_ID = %1 ORDER BY rowid").arg(b2)),
              QStringLiteral("sayfa 1,sayfa 2"));
    // The plain row of every parcel-child table went with B-1.
    for (const QString &t : aztest::kParcelChildTables)
        EXPECT_GE(m.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PARSEL_ID = %2").arg(t, b1)).toInt(), 1)
            << t.toStdString();

    // Heirs at the new row of their deceased, kinships by name.
    EXPECT_EQ(list(QStringLiteral("SELECT o.PARSEL_ID || '/' || o.KISI_ID || ':' || h.KISI_ID || ':' || y.ADI "
                                  "FROM MIRASCILAR h JOIN OLU o ON o.ID = h.MURIS_ID JOIN KOD_YAKINLIK y ON y.ID = h.YAKINLIK "
                                  "ORDER BY h.ID")),
              QStringLiteral("2/102:101:Kuzen Özel,%1/102:%2:Yeğen Özel,%1/102:101:%3,%4/%5:101:%3")
                  .arg(b1, zeynep, scalar(QStringLiteral("SELECT ADI FROM KOD_YAKINLIK WHERE ID = 3")), b2, mehmet2));

    // Deed records: the record in both is kept once (and marked applied, as
    // the second had it), gets the right it lacked; a record whose values each
    // occur in some record of the first, but not together, is added.
    EXPECT_EQ(list(QStringLiteral("SELECT ID || ':' || SIRA || '-' || ZABIT_CILT || '-' || ZABIT_SAHIFE || '-' || HISSE || ':' "
                                  "|| UYGULANDI || ':' || COALESCE(KISI_ID, '') FROM TAPU_GELEN ORDER BY ID")),
              QStringLiteral("1:5-2-7-TAM:1:,2:6-3-8-1/2:0:,3:5-3-8-TAM:0:") + zeynep);
    EXPECT_EQ(list(QStringLiteral("SELECT TAPU_ID || ':' || SERH FROM TAPU_HAKLAR ORDER BY TAPU_ID, SERH")),
              QStringLiteral("1:Şerh A,1:Şerh B,3:Şerh C"));
    EXPECT_EQ(list(QStringLiteral("SELECT TAPU_ID || ':' || KISI_ID || ':' || BORC FROM TAPU_REHINLER")),
              QStringLiteral("3:101:1500.0"));

    // The merged file is a sound project that opens.
    EXPECT_NO_THROW(project::verifyProjectFile(m));
    m.close();
    db::Db open(merged);
    RecordingPrompter quiet(true);
    EXPECT_NO_THROW(data::runOpenSequence(open, quiet, NullProgress::instance()));
}

TEST_F(ProjectMerge, AnsweringNoChangesNothing)
{
    RecordingPrompter prompter(false);
    EXPECT_EQ(run(prompter).status, MergeResult::Status::Cancelled);
    EXPECT_EQ(prompter.texts(), (QStringList{merge::confirmationText(), merge::kMsgCancelled}));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("bir.tkdb"), QStringLiteral("iki.tkdb")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Yedek"))));
}

TEST(ProjectMergeMinimum, BothProjectsNeedFiftyParcels)
{
    struct Case {
        int first, second;
        MergeResult::Status expected;
    };
    const Case cases[] = {{49, 60, MergeResult::Status::TooFewParcels},
                          {60, 49, MergeResult::Status::TooFewParcels},
                          {50, 50, MergeResult::Status::Done}};
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const aztest::MergePair p = aztest::makeMergePair(dir.path(), c.first, c.second);
        RecordingPrompter prompter(true);
        const MergeResult r = merge::mergeProjects(p.first, p.second, prompter, NullProgress::instance(), options(dir));
        EXPECT_EQ(r.status, c.expected) << c.first << '/' << c.second;
        const bool done = c.expected == MergeResult::Status::Done;
        EXPECT_EQ(prompter.texts().last(), done ? merge::kMsgDone : merge::kMsgTooFew);
        EXPECT_EQ(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("birles.tkdb"))), done);
        EXPECT_EQ(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Yedek"))), done);
    }
}

// A failure anywhere leaves the user's files as they were: a column of the
// second project's owners that the first lacks is found only after persons,
// codes and parcels were written, and an earlier merged file is kept.
TEST_F(ProjectMerge, AFailureLeavesEveryFileAsItWas)
{
    {
        db::Db b(pair.second);
        b.execute(QStringLiteral("ALTER TABLE MALIK ADD COLUMN NOTU VARCHAR(20)"));
        b.execute(QStringLiteral("UPDATE MALIK SET NOTU = 'x'"));
    }
    aztest::makeTemplateProject(dir.path(), QStringLiteral("birles.tkdb"));
    const QByteArray firstBefore = sha(pair.first), secondBefore = sha(pair.second), mergedBefore = sha(merged);

    RecordingPrompter prompter(true);
    const MergeResult r = run(prompter);
    EXPECT_EQ(r.status, MergeResult::Status::Failed);
    ASSERT_FALSE(prompter.texts(RecordingPrompter::Kind::Warning).isEmpty());
    const QString warning = prompter.texts(RecordingPrompter::Kind::Warning).last();
    EXPECT_TRUE(warning.startsWith(merge::kMsgMismatch)) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("MALIK"))) << warning.toStdString();
    EXPECT_FALSE(prompter.texts().contains(merge::kMsgDone));

    EXPECT_EQ(sha(pair.first), firstBefore);
    EXPECT_EQ(sha(pair.second), secondBefore);
    EXPECT_EQ(sha(merged), mergedBefore);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("bir.tkdb"), QStringLiteral("birles.tkdb"),
                                                QStringLiteral("iki.tkdb")}));
}

TEST_F(ProjectMerge, RefusesToWriteOverAnInputAndMergingAProjectWithItself)
{
    struct Case {
        QString second, output;
    };
    const Case cases[] = {{pair.second, pair.first}, {pair.second, pair.second}, {pair.first, QString()}};
    for (const Case &c : cases) {
        const QByteArray before = sha(pair.first);
        RecordingPrompter prompter(true);
        merge::MergeOptions o = options(dir);
        o.output = c.output;
        const MergeResult r = merge::mergeProjects(pair.first, c.second, prompter, NullProgress::instance(), o);
        EXPECT_EQ(r.status, MergeResult::Status::Failed);
        EXPECT_EQ(sha(pair.first), before);
        EXPECT_FALSE(QFileInfo::exists(merged));
    }
}

// A legacy .mdb is converted into a temporary project and read from there:
// nothing is written beside it (the old project has 11 parcels, below the minimum).
TEST(ProjectMergeLegacy, AnMdbIsReadThroughATemporaryConversion)
{
    QTemporaryDir dir;
    const aztest::MergePair pair = aztest::makeMergePair(dir.path());
    const QString mdb = dir.filePath(QStringLiteral("eski_proje.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/eski_proje.mdb"), mdb));
    const QByteArray before = sha(mdb);
    RecordingPrompter prompter(true);
    const MergeResult r = merge::mergeProjects(mdb, pair.second, prompter, NullProgress::instance(), options(dir));
    EXPECT_EQ(r.status, MergeResult::Status::TooFewParcels) << r.message.toStdString();
    EXPECT_EQ(sha(mdb), before);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QStringLiteral("bir.tkdb"), QStringLiteral("eski_proje.mdb"),
                                                QStringLiteral("iki.tkdb")}));
}
