#pragma once
// A template project in a data module, and staged sources for the register
// readers: the Teskad fixture database converted in-process, or a Teskad
// layout written straight into SQLite with exactly the parcels a case needs.
#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "foreign/MdbStage.h"
#include "imports/ImportRunner.h"
#include "support/TemplateProject.h"
#include "support/TableHash.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestPaths.h"

namespace aztest {

inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct ImportFixture : ::testing::Test {
    QTemporaryDir dir;
    az::RecordingPrompter prompter{true};
    az::RecordingProgress progress;
    az::data::DataModule dm{prompter, progress};
    QString path;
    int staged = 0;

    void SetUp() override
    {
        path = makeTemplateProject(dir.path());
        dm.openProject(path);
    }

    az::db::Db &db() { return dm.db(); }
    QVariant q(const QString &sql, std::initializer_list<QVariant> params = {}) { return db().scalar(sql, params); }
    qint64 count(const QString &sql, std::initializer_list<QVariant> params = {}) { return q(sql, params).toLongLong(); }

    QString fixture(const char *name) { return QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/") + QString::fromUtf8(name); }

    // A fresh staged copy of a fixture database.
    QString stageFixture(const char *name)
    {
        const QString out = dir.filePath(QStringLiteral("staged%1.sqlite").arg(++staged));
        az::RecordingProgress p;
        az::foreign::stageMdb(fixture(name), out, p);
        return out;
    }

    az::imports::ImportSummary import(const QString &staged, az::imports::Format format)
    {
        az::imports::ImportRequest r;
        r.format = format;
        return az::imports::importStaged(dm, staged, r, progress);
    }

    // Rows of KUTUK_B as "ID:PARSEL_ID:CILT:SAYFA:MABAAT:K_PARSEL_ID" in ID order.
    QStringList pages(const QString &where = QStringLiteral("1 = 1"))
    {
        QStringList out;
        auto st = db().prepare(QStringLiteral("SELECT ID, PARSEL_ID, CILT, SAYFA, MABAAT, K_PARSEL_ID FROM KUTUK_B WHERE %1 ORDER BY ID").arg(where));
        while (st.step()) {
            QStringList parts;
            for (int i = 0; i < 6; ++i)
                parts << (st.isNull(i) ? QStringLiteral("-") : st.getText(i));
            out << parts.join(QLatin1Char(':'));
        }
        return out;
    }
};

// A Teskad database written straight into a staging file.
struct TeskadSource {
    az::db::Db db;
    qint64 nextTasno = 1000;
    explicit TeskadSource(const QString &path) : db(path, az::db::Db::Mode::ReadWriteCreate)
    {
        db.executeScript(QStringLiteral(R"sql(
            CREATE TABLE Parsel (Tasno INTEGER, Ada INTEGER, Parsel INTEGER, Pafta VARCHAR(20), Cinsi VARCHAR(50),
                Hk VARCHAR(10), M2 VARCHAR(4), DM2 VARCHAR(2), Alan DOUBLE, Mevki VARCHAR(50), Mahalle VARCHAR(50),
                Koy VARCHAR(50), Il VARCHAR(20), Ilce VARCHAR(20));
            CREATE TABLE Kutuk (Tasno INTEGER, Cilt VARCHAR(10), Sayfa VARCHAR(10), Tarih DATETIME);
            CREATE TABLE Malik (Tasno INTEGER, "Adı" VARCHAR(50), "Soyadı" VARCHAR(50), Baba VARCHAR(50), Pay VARCHAR(20),
                NufYer VARCHAR(50), Cilt VARCHAR(10), Sayfa VARCHAR(10), Dogumtarihi VARCHAR(10), Uyruk VARCHAR(10), Sno INTEGER);
            CREATE TABLE Beyanlar (Tasno INTEGER, Hak VARCHAR(250));
            CREATE TABLE Serhler (Tasno INTEGER, Hak VARCHAR(250));
            CREATE TABLE Haklar (Tasno INTEGER, Hak VARCHAR(250));
            CREATE TABLE Rehinler (Tasno INTEGER, Harf VARCHAR(5), Mahiyet VARCHAR(50), Adsoyad VARCHAR(100), Miktar DOUBLE,
                Faiz DOUBLE, Derece INTEGER, Muddet VARCHAR(20), Tarih DATETIME, "No" INTEGER, "Not" VARCHAR(100));
        )sql"));
    }
    // A parcel with n owners ("Sahip k", share 1/n); cilt/sayfa null for none.
    qint64 parcel(qint64 ada, qint64 parsel, int n, const QVariant &cilt = {}, const QVariant &sayfa = {})
    {
        const qint64 tasno = nextTasno++;
        db.execute(QStringLiteral("INSERT INTO Parsel (Tasno, Ada, Parsel, Pafta, Cinsi, Hk, M2, DM2, Alan, Mevki, Mahalle, Koy, Il, Ilce) "
                                  "VALUES (?, ?, ?, 'P1', 'Tarla', '1', '0200', '00', 10200, 'Mevki', 'Mahalle', 'Köy', 'İl', 'İlçe')"),
                   {tasno, ada, parsel});
        if (!cilt.isNull())
            db.execute(QStringLiteral("INSERT INTO Kutuk (Tasno, Cilt, Sayfa, Tarih) VALUES (?, ?, ?, '2006-08-16')"), {tasno, cilt, sayfa});
        az::db::Transaction t(db);
        for (int k = 1; k <= n; ++k)
            db.execute(QStringLiteral("INSERT INTO Malik (Tasno, \"Adı\", \"Soyadı\", Baba, Pay, Sno) VALUES (?, ?, 'Kaya', 'Veli', ?, ?)"),
                       {tasno, QStringLiteral("Sahip %1").arg(k), QStringLiteral("1/%1").arg(n), k});
        t.commit();
        return tasno;
    }
};

} // namespace aztest
