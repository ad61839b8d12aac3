#pragma once
// A small village for the lists, the query, the statistics and the check lists:
// a parcel with four owners and two minutes sheets, one with three owners, a block
// with a gap (101: 1, 2, 5), a block/parcel pair entered twice (102/1), a parcel
// with six owners, sales on both sides of the five-year cut-off, a gift, lawsuits
// (one without a parcel), an owner row without a group share.
#include "db/Db.h"

namespace aztest {

inline void fillListsVillage(az::db::Db &db)
{
    db.executeScript(QStringLiteral(R"sql(
            INSERT INTO SOKAK_MEVKI (ID, ADI) VALUES (1, 'Köy İçi'), (2, 'Dere');
            INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES
                (10, 'Ali', 'Aydın', 'Veli', '1950'), (11, 'Ayşe', 'Ak', 'Can', '1960'),
                (12, 'Mehmet', 'Kaya', NULL, NULL), (13, 'Fatma', 'Öz', 'Rıza', '1970'),
                (14, 'Hasan', 'Uç', 'Nuh', '1971'), (15, 'Zeki', 'Boz', 'Ali', '1980'),
                (20, 'Cem', 'KAYA', 'Ömer', '1955');
            INSERT INTO PARSEL (ID, ADA, PARSEL, PAFTA, YUZOLCUM, TESPIT, EDINIM, NITELIK, SOKAK_MEVKI, TUTAR,
                                HARCA_ESAS_DEGER, TUTANAK_HAZ_TRH, MUHTAR, BELGESIZ_SULU, BELGESIZ_KURU,
                                BELGESIZ_TOPLAM, SENETSIZLST, KOMISYON_AKTAR) VALUES
                (1, 101, 1, 'A1', 1000, 1, 1, 1, 1, 100.5, 5000, '2020-06-15', 20, NULL, NULL, NULL, 0, 1),
                (2, 101, 2, 'A1', 500, 4, 1, 2, 2, 50, 2500, '2020-06-15', NULL, 200, 200, 400, 1, 0),
                (3, 101, 5, 'B2', 300, 2, 1, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0),
                (4, 102, 1, 'B2', 200, 1, 1, 1, 1, 10, 0, NULL, NULL, NULL, NULL, NULL, 0, 0),
                (5, 102, 1, 'B2', 200, 1, 1, 1, 1, 10, 1000, NULL, NULL, NULL, NULL, NULL, 0, 0),
                (6, 103, 3, 'C3', 600, 2, 1, 1, 1, 20, 900, NULL, NULL, NULL, NULL, NULL, 0, 0);
            INSERT INTO MALIK (ID, PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES
                (1, 1, 10, 3, 1), (2, 1, 11, 4, 1), (3, 1, 12, 4, 1), (4, 1, 13, 4, 1),
                (5, 2, 10, 4, 1), (6, 2, 11, 4, 1), (7, 2, 14, 4, 1),
                (8, 3, 12, 1, NULL),
                (9, 4, 10, 1, 1),
                (10, 6, 10, 1, 1), (11, 6, 11, 1, 1), (12, 6, 12, 1, 1), (13, 6, 13, 1, 1), (14, 6, 14, 1, 1),
                (15, 6, 1, 1, 1);
            INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM) VALUES (1, 'sayfa 1'), (1, 'sayfa 2'), (2, 'sayfa 1');
            INSERT INTO DAVA (PARSEL_ID, DOSYA_NO, KAD_ONCESI) VALUES
                (1, '2019/1', 'Asliye'), (1, '2019/2', 'Asliye'), (3, '2019/1', 'Kadastro'), (NULL, '2020/9', NULL);
            INSERT INTO SATIS (PARSEL_ID, SATAN_KISI_ID, ALAN_KISI_ID, TARIH, BEDELI) VALUES
                (1, 14, 10, '2015-06-15', '100'), (1, 14, 10, '2015-06-16', '200');
            INSERT INTO HIBE (PARSEL_ID, EDEN_KISI_ID, ALAN_KISI_ID, TARIH) VALUES (1, 14, 10, '2018-01-02');
        )sql"));
}

} // namespace aztest
