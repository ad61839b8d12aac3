#pragma once
// Fixtures for the project-file and project-open tests: a project in the
// layout of an older program version, written by hand, and helpers that
// compare database files.
#include "db/Db.h"
#include "support/TemplateProject.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace aztest {

// The template project turned into an older layout: the tables later versions
// added are missing, columns are missing, several text columns are still
// numbers, and the rows hold the cases the upgrade treats specially.
inline QString makeOldProject(const QString &dir, const QString &name = QStringLiteral("eski.tkdb"))
{
    const QString path = makeTemplateProject(dir, name);
    az::db::Db db(path);
    az::db::Transaction t(db);
    for (const QString &v : db.views())
        db.execute(QStringLiteral("DROP VIEW %1").arg(az::db::Db::quoteIdentifier(v)));
    db.executeScript(QStringLiteral(R"sql(
        DROP TABLE TESLIM; DROP TABLE KOMISYON_T; DROP TABLE ASINMA_PAYI; DROP TABLE BINA;
        DROP TABLE BIRIM_FIYAT; DROP TABLE K_KUTUK; DROP TABLE MALIK_K; DROP TABLE ASKI_ORMAN;

        ALTER TABLE KUTUK_B DROP COLUMN KISI_ID; ALTER TABLE KUTUK_B DROP COLUMN EDINIM;
        ALTER TABLE KUTUK_B DROP COLUMN SOKAK;
        ALTER TABLE BELGESIZ DROP COLUMN PAY;
        ALTER TABLE VERGILI DROP COLUMN TAHRIR_SIRA_NO; ALTER TABLE VERGILI ADD COLUMN TAHRIR_SIRA_NO INTEGER;
        ALTER TABLE TAPULU DROP COLUMN SIRA; ALTER TABLE TAPULU ADD COLUMN SIRA INTEGER;
        ALTER TABLE TAPULU DROP COLUMN ZABIT_CILT; ALTER TABLE TAPULU ADD COLUMN ZABIT_CILT INTEGER;
        ALTER TABLE TAPU_GELEN DROP COLUMN NEDENI; ALTER TABLE TAPU_GELEN DROP COLUMN HISSE;
        ALTER TABLE TAPU_GELEN DROP COLUMN SIRA; ALTER TABLE TAPU_GELEN ADD COLUMN SIRA INTEGER;
        ALTER TABLE YERLESIM DROP COLUMN SEMT; ALTER TABLE YERLESIM DROP COLUMN MAH;
        ALTER TABLE KAD_SBT DROP COLUMN TESCIL1; ALTER TABLE KAD_SBT DROP COLUMN TESCIL2;
        ALTER TABLE KAD_SBT DROP COLUMN TESCIL3; ALTER TABLE KAD_SBT DROP COLUMN ELEKTRONIK;
        ALTER TABLE KAD_SBT DROP COLUMN OKUYAN1; ALTER TABLE KAD_SBT DROP COLUMN OKUYAN2;
        ALTER TABLE KAD_SBT DROP COLUMN OKUYAN3;
        ALTER TABLE SHB DROP COLUMN SHB; ALTER TABLE SHB ADD COLUMN SHB VARCHAR(255);
        ALTER TABLE ASKI DROP COLUMN SHB; ALTER TABLE ASKI ADD COLUMN SHB VARCHAR(255);
        ALTER TABLE ASKI DROP COLUMN Ha; ALTER TABLE ASKI ADD COLUMN Ha INTEGER;
        ALTER TABLE ASKI DROP COLUMN HARCA_ESAS_DEGER; ALTER TABLE ASKI ADD COLUMN HARCA_ESAS_DEGER DOUBLE;
        ALTER TABLE ASKI DROP COLUMN VISTPAY; ALTER TABLE ASKI DROP COLUMN ISTGRUBU;
        ALTER TABLE PARSEL DROP COLUMN TAPULU; ALTER TABLE PARSEL DROP COLUMN KULLANICI;
        ALTER TABLE PARSEL DROP COLUMN TESCIL_TRH; ALTER TABLE PARSEL DROP COLUMN KURU;
        ALTER TABLE PARSEL DROP COLUMN SENETSIZLST;
        ALTER TABLE PARSEL DROP COLUMN Ha; ALTER TABLE PARSEL ADD COLUMN Ha INTEGER;
        ALTER TABLE PARSEL DROP COLUMN m; ALTER TABLE PARSEL ADD COLUMN m INTEGER;
        ALTER TABLE PARSEL DROP COLUMN dm; ALTER TABLE PARSEL ADD COLUMN dm INTEGER;
        ALTER TABLE PARSEL_GEO DROP COLUMN ha; ALTER TABLE PARSEL_GEO ADD COLUMN ha INTEGER;
        ALTER TABLE EK_BELGELER DROP COLUMN SAYISI; ALTER TABLE EK_BELGELER ADD COLUMN SAYISI INTEGER;
        ALTER TABLE KISI DROP COLUMN OLM_TRH;
        ALTER TABLE KOD_NITELIK DROP COLUMN BIRIM_DEGER;
        ALTER TABLE MALIK DROP COLUMN ISTGRUBU;
        DROP TABLE MALIK_B;
        CREATE TABLE MALIK_B (KUTUK_ID INTEGER, AD VARCHAR(250), SOYAD VARCHAR(50), BABAAD VARCHAR(50),
                              PAY VARCHAR(50), KISI_ID INTEGER);

        INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, Ha, m, dm, HARC_ORANI, BELGESIZ_KURU) VALUES
            (1, 101, 1, 12345.67, 1, 2345, 67, 5.4, 0),
            (2, 101, 2, 805.5, 0, 805, 50, 9, 12.5),
            (3, 101, 3, 0, 0, 0, 0, 18, NULL),
            (4, 101, 4, NULL, 0, 500, 0, 10.8, 0),
            (5, 102, 1, 20000, 2, 0, 0, 5.41, 0);
        UPDATE sqlite_sequence SET seq = 99 WHERE name = 'PARSEL';
        INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH, CINSIYET) VALUES
            (10, 'Ali', 'Kaya', 'Veli', '1950', 'ERKEK'),
            (11, NULL, 'Şen', '', '1960', 'KADIN'),
            (12, '', 'Öz', 'Rıza', NULL, NULL),
            (13, 'Ayşe', 'Ak', 'Can', '1970', 'KADIN'),
            (14, 'Cem', 'Uç', 'Nuh', '1971', 'ERKEK');
        INSERT INTO OLU (ID, OLUM_TRH, PARSEL_ID, KISI_ID) VALUES (1, '2009-11-04', 1, 10);
        INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
            (1, 1, 11, 2, 6), (2, 1, 12, 2, 6),
            (3, 1, 13, 2, 3),
            (4, 1, 14, 3, 3),
            (5, 1, 13, 2, NULL),
            (6, 2, 11, 2, 3),
            (7, NULL, 12, 2, 3);
        INSERT INTO BELGESIZ (ID, PARSEL_ID, KISI_ID) VALUES (1, 1, 10), (2, 1, NULL), (3, 2, 0);
        INSERT INTO ASKI (ID, PARSEL_ID, AD, Ha, HARCA_ESAS_DEGER, SHB) VALUES (1, 1, 'Ali', 1, 1500.0, 'x'), (2, 2, 'Veli', 0, 12.5, NULL);
        INSERT INTO TAPULU (ID, PARSEL_ID, SIRA, ZABIT_CILT) VALUES (1, 1, 123, 7), (2, 2, NULL, 8);
        INSERT INTO TAPU_GELEN (ID, ADA, PARSEL, SIRA) VALUES (1, 101, 1, 45);
        INSERT INTO VERGILI (ID, PARSEL_ID, TAHRIR_SIRA_NO) VALUES (1, 1, 17);
        INSERT INTO EK_BELGELER (ID, PARSEL_ID, SAYISI) VALUES (1, 1, 2024);
        INSERT INTO KUTUK_B (ID, PARSEL_ID, ADA, PARSEL) VALUES (1, 1, 101, 1), (2, 2, 101, 2);
        INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, PAY) VALUES (1, 'Ali', 'Kaya', 'TAM'), (2, 'Veli', 'Şen', '1/2'),
                                                             (2, 'Can', 'Ak', '1/2');
        INSERT INTO PARSEL_GEO (ID, ADA, PARSEL, ha, m, dm) VALUES (1, 101, 1, 1, '2345', '67');
        INSERT INTO SHB (PARSEL_ID, SHB) VALUES (1, 'Şerh');
    )sql"));
    t.commit();
    return path;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The logical content of a database: every schema object's text (sorted by
// name) and every table's rows in rowid order. Two files with the same dump
// hold the same tables, views, indexes and data.
inline QStringList dump(const QString &path)
{
    az::db::Db db(path, az::db::Db::Mode::ReadOnly);
    QStringList out;
    az::db::Statement st = db.prepare(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList tables;
    while (st.step()) {
        out << st.getText(0) + QLatin1Char(' ') + st.getText(1) + QLatin1Char(' ') + st.getText(2);
        if (st.getText(0) == QLatin1String("table"))
            tables << st.getText(1);
    }
    for (const QString &t : tables) {
        az::db::Statement rows = db.prepare(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        while (rows.step()) {
            QStringList cells;
            for (int i = 0; i < rows.columnCount(); ++i)
                cells << (rows.isNull(i) ? QStringLiteral("∅") : rows.value(i).toString());
            out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace aztest
