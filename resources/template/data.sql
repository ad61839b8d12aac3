-- Arazinota project database: rows a new project starts with.
--
-- The ids of KOD_TESPIT, KOD_EDINIM, KOD_PAY 1 and 2 and KISI 1 are tested by the
-- record rules and the acquisition texts; they must keep these values. Every other
-- row is ordinary template data that the office may change.

-- Kinds of determination. 4 (undocumented possession) drives the undocumented-holding arithmetic.
INSERT INTO KOD_TESPIT (ID, ADI) VALUES
    (1, 'Tapulu'),
    (2, 'Vergi kaydı'),
    (3, 'Emlak beyanı'),
    (4, 'Belgesiz'),
    (5, 'Diğer');

-- Kinds of acquisition. 1 and 2 drive the owner rules; all eight select the text template.
INSERT INTO KOD_EDINIM (ID, ADI) VALUES
    (1, 'Adına'),
    (2, 'Ölü (mirasçıları adına)'),
    (3, 'Hibe'),
    (4, 'Satış'),
    (5, 'İntikal (iştirak)'),
    (6, 'İntikal (müşterek)'),
    (7, 'İntikal (taksim)'),
    (8, 'Diğer');

-- Shares. 1 is the whole share. 2 is the joint-inheritance share ("veraseten iştirak"):
-- an owner holding it shares the group's part (MALIK.VIST_PAY) with the other heirs
-- of the same group, so its own value is 1 and only the group share weighs.
-- Every written fraction carries its value rounded to 10 decimals, as the share rule computes it.
INSERT INTO KOD_PAY (ID, ADI, DEGER) VALUES
    (1, 'TAM', 1),
    (2, 'V. İŞT.', 1),
    (3, '1/2', 0.5),
    (4, '1/3', 0.3333333333),
    (5, '2/3', 0.6666666667),
    (6, '1/4', 0.25),
    (7, '3/4', 0.75),
    (8, '1/5', 0.2),
    (9, '2/5', 0.4),
    (10, '3/5', 0.6),
    (11, '4/5', 0.8),
    (12, '1/6', 0.1666666667),
    (13, '5/6', 0.8333333333),
    (14, '1/7', 0.1428571429),
    (15, '2/7', 0.2857142857),
    (16, '3/7', 0.4285714286),
    (17, '4/7', 0.5714285714),
    (18, '5/7', 0.7142857143),
    (19, '6/7', 0.8571428571),
    (20, '1/8', 0.125),
    (21, '3/8', 0.375),
    (22, '5/8', 0.625),
    (23, '7/8', 0.875),
    (24, '1/9', 0.1111111111),
    (25, '2/9', 0.2222222222),
    (26, '4/9', 0.4444444444),
    (27, '5/9', 0.5555555556),
    (28, '7/9', 0.7777777778),
    (29, '8/9', 0.8888888889),
    (30, '1/10', 0.1),
    (31, '3/10', 0.3),
    (32, '7/10', 0.7),
    (33, '9/10', 0.9),
    (34, '1/11', 0.0909090909),
    (35, '1/12', 0.0833333333),
    (36, '5/12', 0.4166666667),
    (37, '7/12', 0.5833333333),
    (38, '11/12', 0.9166666667),
    (39, '1/16', 0.0625),
    (40, '3/16', 0.1875),
    (41, '1/24', 0.0416666667),
    (42, '1/32', 0.03125);

-- Sex keys as offered on the person screens, with the word written between the
-- father's name and the person's name ("Ali oğlu Veli Kaya").
INSERT INTO KOD_CINSIYET (CINSIYET, YAKINLIK) VALUES
    ('ERKEK', 'oğlu'),
    ('KADIN', 'kızı');

-- Relation of an heir to the deceased. "Eşi" is put first in the heirs' list of the minutes.
INSERT INTO KOD_YAKINLIK (ID, ADI) VALUES
    (1, 'Eşi'),
    (2, 'Oğlu'),
    (3, 'Kızı'),
    (4, 'Annesi'),
    (5, 'Babası'),
    (6, 'Kardeşi'),
    (7, 'Torunu'),
    (8, 'Yeğeni'),
    (9, 'Dedesi'),
    (10, 'Ninesi'),
    (11, 'Amcası'),
    (12, 'Halası'),
    (13, 'Dayısı'),
    (14, 'Teyzesi'),
    (15, 'Kuzeni');

-- Kinds of land with a unit value per m² (TL) used by the bulk fee run.
INSERT INTO KOD_NITELIK (ID, ADI, BIRIM_DEGER) VALUES
    (1, 'Tarla', 5),
    (2, 'Bağ', 8),
    (3, 'Bahçe', 10),
    (4, 'Arsa', 50),
    (5, 'Kargir ev ve avlusu', 60),
    (6, 'Kargir ev ve bahçesi', 60),
    (7, 'Ahşap ev ve avlusu', 40),
    (8, 'Ahşap ev ve bahçesi', 40),
    (9, 'Kargir ahır ve avlusu', 30),
    (10, 'Samanlık ve avlusu', 20),
    (11, 'Zeytinlik', 12),
    (12, 'Fındıklık', 12),
    (13, 'Çaylık', 12),
    (14, 'Meyvelik', 10),
    (15, 'Kavaklık', 6),
    (16, 'Çayır', 3),
    (17, 'Harman yeri', 3),
    (18, 'Orman', 2),
    (19, 'Mera', 1),
    (20, 'Ham toprak', 1),
    (21, 'Mezarlık', 1),
    (22, 'Cami ve avlusu', 1),
    (23, 'Okul ve bahçesi', 1);

-- Unit values offered for choice: every unit value of the kinds of land above,
-- plus a few round figures.
INSERT INTO KOD_BIRIMDEGER (KOD, BIRIM_DEGER) VALUES
    (1, 1),
    (2, 2),
    (3, 3),
    (4, 5),
    (5, 6),
    (6, 8),
    (7, 10),
    (8, 12),
    (9, 15),
    (10, 20),
    (11, 25),
    (12, 30),
    (13, 40),
    (14, 50),
    (15, 60),
    (16, 75),
    (17, 100);

-- Kinds of documents attached to the minutes.
INSERT INTO KOD_BELGE (ADI) VALUES
    ('Tapu kaydı'),
    ('Vergi kaydı'),
    ('Emlak beyannamesi'),
    ('Mirasçılık belgesi (veraset ilamı)'),
    ('Nüfus kayıt örneği'),
    ('Ölüm belgesi'),
    ('Harici satış senedi'),
    ('Hibe senedi'),
    ('Taksimname'),
    ('Mahkeme ilamı'),
    ('Vekaletname'),
    ('Muhtarlık yazısı'),
    ('Orman idaresi yazısı'),
    ('Milli Emlak yazısı'),
    ('Ölçü krokisi'),
    ('Keşif tutanağı'),
    ('Bilirkişi beyanı'),
    ('Diğer');

-- Fee rates per mille. The program reads BIL_* for titled parcels and BILM_* for
-- untitled ones; the ..._TAPULU column is the owners-present rate and ..._TAPULUSUZ
-- the owners-absent rate (the minutes screen's rate choice). A new parcel without a
-- rate gets BILM_TAPULUSUZ. MIN_HARC is the smallest fee in TL.
INSERT INTO HARC (ID, BIL_TAPULU, BIL_TAPULUSUZ, BILM_TAPULU, BILM_TAPULUSUZ, MIN_HARC) VALUES
    (1, 5.4, 9, 10.8, 18, 10);

-- Depreciation of buildings in per cent by construction kind and age in years.
INSERT INTO ASINMA_PAYI (ID, NEVI, A_PAYI_0_3, A_PAYI_4_5, A_PAYI_6_10, A_PAYI_11_15, A_PAYI_16_20,
                         A_PAYI_21_30, A_PAYI_31_40, A_PAYI_41_50, A_PAYI_51_75, A_PAYI_75) VALUES
    (1, 'Betonarme karkas', 0, 5, 10, 15, 20, 25, 30, 35, 40, 50),
    (2, 'Yığma kargir', 0, 6, 12, 18, 25, 30, 35, 40, 50, 60),
    (3, 'Yığma yarı kargir', 0, 7, 14, 20, 28, 35, 40, 45, 55, 65),
    (4, 'Ahşap', 0, 10, 20, 25, 30, 40, 50, 60, 70, 80),
    (5, 'Kerpiç ve diğer', 0, 15, 25, 30, 40, 50, 60, 70, 80, 85);

-- Construction cost per m² (TL) by building class; TIP is the depreciation row above.
INSERT INTO BIRIM_FIYAT (ID, NEVI, DEGER, TIP) VALUES
    (1, 'Betonarme karkas (lüks)', 2500, 1),
    (2, 'Betonarme karkas (I. sınıf)', 2000, 1),
    (3, 'Betonarme karkas (II. sınıf)', 1600, 1),
    (4, 'Yığma kargir', 1200, 2),
    (5, 'Yığma yarı kargir', 900, 3),
    (6, 'Ahşap', 700, 4),
    (7, 'Kerpiç', 400, 5),
    (8, 'Ahır, samanlık ve basit yapılar', 250, 5);

-- The work area and the office constants: one row each, filled in on the constants screen.
INSERT INTO YERLESIM (ID) VALUES (1);
INSERT INTO KAD_SBT (ID) VALUES (1);

-- Person 1 is the State Treasury, owner of land that falls to no private person.
-- The person rules never delete it.
INSERT INTO KISI (KISI_ID, AD, SOYAD, UYRUK) VALUES (1, 'Maliye', 'Hazinesi', 'T.C.');

-- Placeholders of the acquisition-text templates. RAPOR_ADI is the determination or
-- acquisition word that selects the rows (Tapu, Vergi, EBeyan, Belgesiz, Adına, Ölü, Hibe,
-- Satış, İntikal_İştirak, İntikal_Müşterek, İntikal_Taksim); Table and Field name the value,
-- Tip how it is written. No key is the beginning of another key or of a built-in placeholder
-- ($PARSEL.ADA, $TAPU.MEVKII, ...), because the search for a key is a case-insensitive
-- prefix match in the document.
INSERT INTO KOD_RAPOR (RAPOR_ADI, "KEY", Tip, "Table", Field) VALUES
    ('Tapu', '$TAPU.TARIHI', 'string', 'TAPULU', 'TARIH'),
    ('Tapu', '$TAPU.SIRA_NO', 'string', 'TAPULU', 'SIRA'),
    ('Tapu', '$ZABIT_CILT', 'string', 'TAPULU', 'ZABIT_CILT'),
    ('Tapu', '$ZABIT_SAYFA', 'string', 'TAPULU', 'ZABIT_SAHIFE'),
    ('Tapu', '$CALISMA_CILT', 'string', 'TAPULU', 'CALISMA_CILT'),
    ('Tapu', '$CALISMA_SAYFA', 'string', 'TAPULU', 'CALISMA_SAHIFE'),
    ('Tapu', '$TAPU.MALIKLERI', 'Kisi', 'TAPULU', 'KISI_ID'),
    ('Vergi', '$VERGI.YILI', 'Integer', 'VERGILI', 'YILI'),
    ('Vergi', '$VERGI.SIRA_NO', 'string', 'VERGILI', 'TAHRIR_SIRA_NO'),
    ('Vergi', '$VERGI.MALIKLERI', 'Kisi', 'VERGILI', 'KISI_ID'),
    ('EBeyan', '$BEYAN.CILT', 'Integer', 'EMLAK_BEYANI', 'CILT'),
    ('EBeyan', '$BEYAN.SAHIFE', 'Integer', 'EMLAK_BEYANI', 'SAHIFE'),
    ('EBeyan', '$BEYAN.SIRA_NO', 'Integer', 'EMLAK_BEYANI', 'SIRA'),
    ('EBeyan', '$BEYAN.YILI', 'Integer', 'EMLAK_BEYANI', 'YILI'),
    ('EBeyan', '$BEYAN.MALIKLERI', 'Kisi', 'EMLAK_BEYANI', 'KISI_ID'),
    ('Belgesiz', '$BELGESIZ.ZILYETLER', 'Kisi', 'BELGESIZ', 'KISI_ID'),
    ('Belgesiz', '$PARSEL.BELGESIZ_KURU', 'Float', 'PARSEL', 'BELGESIZ_KURU'),
    ('Belgesiz', '$PARSEL.BELGESIZ_SULU', 'Float', 'PARSEL', 'BELGESIZ_SULU'),
    ('Belgesiz', '$PARSEL.BELGESIZ_TOPLAM', 'Float', 'PARSEL', 'BELGESIZ_TOPLAM'),
    ('Ölü', '$OLU.OLUM_TARIHI', 'Tarih', 'OLU', 'OLUM_TRH'),
    ('Ölü', '$OLU.MURIS', 'Kisi', 'OLU', 'KISI_ID'),
    ('Ölü', '$MIRASCILAR', 'Mkisi', 'MIRASCILAR', 'KISI_ID'),
    ('Hibe', '$HIBE.TARIHI', 'Tarih', 'HIBE', 'TARIH'),
    ('Hibe', '$HIBE.EDEN', 'Kisi', 'HIBE', 'EDEN_KISI_ID'),
    ('Hibe', '$HIBE.ALAN', 'Kisi', 'HIBE', 'ALAN_KISI_ID'),
    ('Satış', '$SATIS.TARIHI', 'Tarih', 'SATIS', 'TARIH'),
    ('Satış', '$SATIS.BEDELI', 'string', 'SATIS', 'BEDELI'),
    ('Satış', '$SATIS.SATAN', 'Kisi', 'SATIS', 'SATAN_KISI_ID'),
    ('Satış', '$SATIS.ALAN', 'Kisi', 'SATIS', 'ALAN_KISI_ID'),
    ('İntikal_İştirak', '$ISTIRAK.BELGE', 'Memo', 'INTIKAL_ISTIRAK_BELGE', 'BELGE'),
    ('İntikal_Müşterek', '$MUSTEREK.BELGE', 'Memo', 'INTIKAL_MUSTEREK_BELGE', 'BELGE'),
    ('İntikal_Taksim', '$TAKSIM.TARIHI', 'Tarih', 'INTIKAL_TAKSIM_BELGE', 'TAKSIM_TRH'),
    ('İntikal_Taksim', '$TAKSIM.BELGE', 'Memo', 'INTIKAL_TAKSIM_BELGE', 'BELGE');

-- Acquisition causes of the land registry's transfer file, mapped to our kinds by name.
-- The cause numbers are the ones this office meets in its transfer files:
--   1 cadastral determination on a title deed, 2 on a tax record, 3 on a property
--   declaration, 4 on possession without documents, 5 inheritance, 6 gift, 7 sale,
--   8 transfer to heirs in joint ownership, 9 transfer in co-ownership, 10 partition,
--   11 sale of possessed land, 12 gift of possessed land, 13 inheritance of possessed
--   land, 14 any other cause.
-- Check them against the code list of a new transfer file before transferring;
-- a cause without a row here gives its parcels determination 4 and acquisition 8.
INSERT INTO EDINIM_ETAK (ESEBEB_1, EDINIM, TESPIT) VALUES
    (1, 'Adına', 'Tapulu'),
    (2, 'Adına', 'Vergi kaydı'),
    (3, 'Adına', 'Emlak beyanı'),
    (4, 'Adına', 'Belgesiz'),
    (5, 'Ölü (mirasçıları adına)', 'Tapulu'),
    (6, 'Hibe', 'Tapulu'),
    (7, 'Satış', 'Tapulu'),
    (8, 'İntikal (iştirak)', 'Tapulu'),
    (9, 'İntikal (müşterek)', 'Tapulu'),
    (10, 'İntikal (taksim)', 'Tapulu'),
    (11, 'Satış', 'Belgesiz'),
    (12, 'Hibe', 'Belgesiz'),
    (13, 'Ölü (mirasçıları adına)', 'Belgesiz'),
    (14, 'Diğer', 'Diğer');
