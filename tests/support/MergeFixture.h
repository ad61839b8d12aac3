#pragma once
// Two small projects of one village for the project merge: the first and the
// second team's halves, with a person, codes, a block/parcel number and a
// title deed record present in both, deaths with heirs, and a row in every
// table that hangs on a parcel.
#include "db/Db.h"
#include "support/TemplateProject.h"

#include <QDir>

namespace aztest {

// The tables that hang on a parcel by PARSEL_ID and travel with it.
inline const QStringList kParcelChildTables = {
    QStringLiteral("PARSEL_TUTANAK"), QStringLiteral("DAVA"), QStringLiteral("EK_BELGELER"),
    QStringLiteral("EMLAK_BEYANI"), QStringLiteral("HAKLAR"), QStringLiteral("HIBE"),
    QStringLiteral("INTIKAL_ISTIRAK_BELGE"), QStringLiteral("INTIKAL_MUSTEREK_BELGE"),
    QStringLiteral("INTIKAL_TAKSIM_BELGE"), QStringLiteral("ITIRAZ"), QStringLiteral("MALIK"), QStringLiteral("OLU"),
    QStringLiteral("BELGESIZ"), QStringLiteral("REHINLER"), QStringLiteral("SATIS"), QStringLiteral("VERGILI"),
    QStringLiteral("TANIKLAR"), QStringLiteral("TAPULU"), QStringLiteral("BINA"), QStringLiteral("KOMISYON_T")};

// Parcels 1..count of block `ada`, numbered from firstParcel, each with its
// map sheet "<sheet>-<n>", and one plain row in every parcel-child table for
// the first parcel (so that every table has something to carry).
inline void addParcels(az::db::Db &db, int count, int firstParcel, const QString &sheet)
{
    az::db::Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO PARSEL (ID, ADA, PARSEL, PAFTA, YUZOLCUM, NITELIK, TESPIT, EDINIM) VALUES (?1, 101, ?2, ?3, ?4, 1, 1, 1)"));
    for (int i = 1; i <= count; ++i) {
        ins.bind(1, i).bind(2, firstParcel + i - 1).bind(3, QStringLiteral("%1-%2").arg(sheet).arg(i)).bind(4, 100.0 * i);
        ins.exec();
        ins.reset();
    }
    for (const QString &t : kParcelChildTables)
        db.execute(QStringLiteral("INSERT INTO %1 (PARSEL_ID) VALUES (1)").arg(az::db::Db::quoteIdentifier(t)));
}

struct MergePair {
    QString first;
    QString second;
};

// The two projects. Second-project persons: 201 is first-project person 101
// in other case (same identity number), 202 is 102 (no identity number), 203
// has 103's names but another identity number, 204 is new. Codes: the land use
// "ZEYTİNLİK ÖZEL" (second, 300) is "Zeytinlik Özel" (first, 200); "Fındıklık
// Yeni" (301), the street "Kuyu Başı" (21), the share "7/19" (60) and the kinship
// "Yeğen Özel" (60) are only in the second (the first's 60 is another kinship); so
// are the unit value 777.5 and the document kind "İmar durumu yazısı" (75 and
// "TAPU KAYDI" are the template's).
// Parcels: the first has 101/1..firstCount, the second 101/51.. (51..55 in both).
inline MergePair makeMergePair(const QString &dir, int firstCount = 55, int secondCount = 55)
{
    MergePair p{makeTemplateProject(dir, QStringLiteral("bir.tkdb")), makeTemplateProject(dir, QStringLiteral("iki.tkdb"))};
    {
        az::db::Db a(p.first);
        az::db::Transaction t(a);
        addParcels(a, firstCount, 1, QStringLiteral("A"));
        a.executeScript(QStringLiteral(R"sql(
            INSERT INTO KISI (KISI_ID, TC_KIMLIK_NO, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
                (101, '11111111110', 'Ali', 'Kaya', 'Veli', '1950'),
                (102, NULL, 'Ayşe', 'Demir', 'Hasan', '1960'),
                (103, '22222222220', 'Mehmet', 'Yıldız', 'Ömer', '1970');
            INSERT INTO KOD_NITELIK (ID, ADI) VALUES (200, 'Zeytinlik Özel');
            INSERT INTO SOKAK_MEVKI (ID, ADI, MAH_KOY_ID) VALUES (10, 'Çeşme Mevkii', 1);
            INSERT INTO KOD_PAY (ID, ADI, DEGER) VALUES (50, '5/17', 0.2941176471);
            INSERT INTO KOD_YAKINLIK (ID, ADI) VALUES (60, 'Kuzen Özel');
            INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (100, 2, 101, 50, 1);
            INSERT INTO OLU (ID, PARSEL_ID, KISI_ID) VALUES (7, 2, 102);
            INSERT INTO MIRASCILAR (ID, KISI_ID, MURIS_ID, YAKINLIK) VALUES (3, 101, 7, 60);
            INSERT INTO BILIRKISI (KISI_ID) VALUES (101);
            INSERT INTO TAPU_GELEN (ID, SIRA, ZABIT_CILT, ZABIT_SAHIFE, HISSE, UYGULANDI) VALUES
                (1, '5', '2', '7', 'TAM', 0), (2, '6', '3', '8', '1/2', 0);
            INSERT INTO TAPU_HAKLAR (TAPU_ID, SERH) VALUES (1, 'Şerh A');
        )sql"));
        t.commit();
    }
    {
        az::db::Db b(p.second);
        az::db::Transaction t(b);
        addParcels(b, secondCount, 51, QStringLiteral("B"));
        b.executeScript(QStringLiteral(R"sql(
            INSERT INTO KISI (KISI_ID, TC_KIMLIK_NO, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
                (201, '11111111110', 'ALİ', 'KAYA', 'VELİ', '1950'),
                (202, '', 'ayşe', 'demir', 'hasan', '1960'),
                (203, '33333333330', 'Mehmet', 'Yıldız', 'Ömer', '1970'),
                (204, '44444444440', 'Zeynep', 'Ak', 'Can', '1980');
            INSERT INTO KOD_NITELIK (ID, ADI) VALUES (300, 'ZEYTİNLİK ÖZEL'), (301, 'Fındıklık Yeni');
            INSERT INTO SOKAK_MEVKI (ID, ADI, MAH_KOY_ID) VALUES (20, 'çeşme mevkii', 1), (21, 'Kuyu Başı', 1);
            INSERT INTO KOD_PAY (ID, ADI, DEGER) VALUES (60, '7/19', 0.3684210526);
            INSERT INTO KOD_YAKINLIK (ID, ADI) VALUES (60, 'Yeğen Özel');
            INSERT INTO KOD_BIRIMDEGER (KOD, BIRIM_DEGER) VALUES (40, 777.5), (41, 75);
            INSERT INTO KOD_BELGE (ADI) VALUES ('TAPU KAYDI'), ('İmar durumu yazısı');
            UPDATE PARSEL SET NITELIK = 300, SOKAK_MEVKI = 21, BKISI1 = 203, MUHTAR = 201 WHERE ID = 1;
            UPDATE PARSEL SET NITELIK = 301, SOKAK_MEVKI = 20 WHERE ID = 2;
            INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
                (100, 1, 201, 60, 1), (101, 1, 204, 3, 1), (102, 2, 203, 1, 1);
            INSERT INTO BELGESIZ (PARSEL_ID, KISI_ID, PAY) VALUES (2, 202, 60);
            INSERT INTO OLU (ID, PARSEL_ID, KISI_ID) VALUES (7, 1, 202), (8, 2, 203);
            INSERT INTO MIRASCILAR (ID, KISI_ID, MURIS_ID, YAKINLIK) VALUES (3, 204, 7, 60), (4, 201, 7, 3), (5, 201, 8, 3);
            INSERT INTO HIBE (PARSEL_ID, EDEN_KISI_ID, ALAN_KISI_ID) VALUES (2, 203, 204);
            INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM) VALUES (2, 'sayfa 1'), (2, 'sayfa 2');
            INSERT INTO BILIRKISI (KISI_ID) VALUES (201), (204);
            INSERT INTO TAPU_GELEN (ID, SIRA, ZABIT_CILT, ZABIT_SAHIFE, HISSE, UYGULANDI, KISI_ID) VALUES
                (1, '5', '2', '7', 'TAM', 1, 201), (2, '5', '3', '8', 'TAM', 0, 204);
            INSERT INTO TAPU_HAKLAR (TAPU_ID, SERH) VALUES (1, 'Şerh A'), (1, 'Şerh B'), (2, 'Şerh C');
            INSERT INTO TAPU_REHINLER (TAPU_ID, KISI_ID, BORC) VALUES (2, 201, 1500);
        )sql"));
        t.commit();
    }
    return p;
}

} // namespace aztest
