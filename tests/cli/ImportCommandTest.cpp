// "arazinota-cli kutuk-aktar": every surveying-program fixture through the
// batch tool, its register printed; bad sources refused with the project's
// data unchanged and the source left byte for byte as it was.
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/TableHash.h"
#include "support/TemplateProject.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestPaths.h"

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// SHA-256 of the file's bytes, or an empty array if the file cannot be opened. It is used to show
// that a source stays unchanged byte for byte.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Every row of every table: the open sequence itself writes its own marks
// into the file, so the data is compared rather than the bytes.
QByteArray rowsOf(const QString &path)
{
    az::db::Db db(path, az::db::Db::Mode::ReadOnly);
    return aztest::tableRowsHash(db);
}

struct CliImport : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override { project = aztest::makeTemplateProject(dir.path()); }
    // QFile::copy does not overwrite, so any earlier copy is removed first. The owner then gets
    // read and write access, whatever permissions the fixture carried.
    QString source(const char *name)
    {
        const QString path = dir.filePath(S(name));
        QFile::remove(path);
        QFile::copy(S(ARAZINOTA_TEST_FIXTURES "/mdb/") + S(name), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    aztest::CliResult run(const QStringList &args) { return aztest::runCli(args, QProcessEnvironment::systemEnvironment(), 120000); }
};

} // namespace

TEST_F(CliImport, EveryFixtureImportsAndItsRegisterPrints)
{
    struct Case {
        const char *file;
        const char *format;
        const char *firstMessage;
        bool clips;  // more owners on one page than the form holds (the format puts them there)
    };
    // teskad.mdb is read in three formats. Only netcad is expected to put more owners on a page
    // than the form holds.
    const Case cases[] = {
        {"teskad.mdb", "teskad", "Aktarım Tamamlandı!!!", false},
        {"teskad.mdb", "teskad2", "Aktarım Tamamlandı!!!", false},
        {"teskad.mdb", "netcad", "Aktarım Tamamlandı!!!", true},
        {"arcgis.mdb", "arcgis", "Tablolar Düzenlendi", false},
        {"cagdas.mdb", "cagdas", "Aktarım Tamamlandı!", false},
        {"kutuk_kopya.mdb", "kopya", "Ha Düzenlendi!!!", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // Each case gets a new project named after its format, because a filled register refuses
        // any further import.
        project = aztest::makeTemplateProject(dir.path(), S(c.format) + S(".tkdb"));
        const QString src = source(c.file);
        const QByteArray before = hashOf(src);
        auto r = run({S("kutuk-aktar"), project, src, S("--bicim"), S(c.format)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(S(c.firstMessage))) << r.out.toStdString();
        // The import must only read its source, so the hash stays the same.
        EXPECT_EQ(hashOf(src), before);

        // A second import into the same project is refused and changes nothing.
        const QByteArray imported = rowsOf(project);
        r = run({S("kutuk-aktar"), project, src, S("--bicim"), S(c.format)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(S("Kütük boş değil"))) << r.err.toStdString();
        EXPECT_EQ(rowsOf(project), imported);
        EXPECT_EQ(hashOf(src), before);

        const QString pdf = dir.filePath(S(c.format) + S(".pdf"));
        // The register is printed with --yes, --buyuk and --sol. Stderr must mention sığmadı
        // exactly when the case clips, and the PDF must be larger than 1000 bytes.
        r = run({S("--yes"), S("kutuk-pdf"), project, pdf, S("--buyuk"), S("--sol")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(S("sığmadı")), c.clips) << r.err.toStdString();
        EXPECT_GT(QFile(pdf).size(), 1000);
    }
}

TEST_F(CliImport, BadSourcesAreRefusedAndNothingChanges)
{
    // A fixed seed makes the 40000 pseudo-random bytes the same on every run.
    QByteArray random(40000, '\0');
    quint32 seed = 5;
    for (auto &ch : random) {
        seed = seed * 1664525u + 1013904223u;
        ch = char(seed >> 24);
    }
    QFile teskad(S(ARAZINOTA_TEST_FIXTURES "/mdb/teskad.mdb"));
    ASSERT_TRUE(teskad.open(QIODevice::ReadOnly));
    const QByteArray good = teskad.readAll();

    struct Case {
        const char *name;
        QByteArray bytes;
        const char *format;
        const char *message;
    };
    // Damaged files fail to open. A valid teskad database read as cagdas or arcgis fails the
    // format check, which names the missing field or table.
    const Case cases[] = {
        {"rastgele.mdb", random, "teskad", "Dosya okunamadı: rastgele.mdb bozuk"},
        {"yarim.mdb", good.left(good.size() / 3), "teskad", "Dosya okunamadı: yarim.mdb bozuk"},
        {"bos.mdb", QByteArray(), "netcad", "Dosya okunamadı: bos.mdb bozuk"},
        {"teskad.mdb", good, "cagdas", "Seçilen dosya bir Çağdaş veritabanı değil: «PARSEL» tablosunda «ILKOD» alanı yok."},
        {"teskad_arc.mdb", good, "arcgis", "Seçilen dosya bir ArcGIS veritabanı değil: «KutukRaporAna» tablosu yok."},
    };
    // Captured once, so after every refused case the project must still match the untouched
    // template data.
    const QByteArray before = rowsOf(project);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = dir.filePath(S(c.name));
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const auto r = run({S("kutuk-aktar"), project, src, S("--bicim"), S(c.format)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(S(c.message))) << r.err.toStdString();
        EXPECT_EQ(rowsOf(project), before);
        // The source is compared with the bytes written for this case, not with the fixture.
        EXPECT_EQ(hashOf(src), QCryptographicHash::hash(c.bytes, QCryptographicHash::Sha256));
    }
    // An unknown --bicim exits with 2, which is separate from the refusal code 1, even for a path
    // that was never written.
    const auto r = run({S("kutuk-aktar"), project, dir.filePath(S("x.mdb")), S("--bicim"), S("bilinmeyen")});
    EXPECT_EQ(r.code, 2);
}
