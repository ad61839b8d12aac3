#pragma once
// A small NEVA work folder (dBase tables in code page 857) for the NEVA
// reader's tests: four parcels, owners in up to eight slots (slot 8 with its
// odd civil-registry field name), officials by name, declarations paired by
// their approval number, one mortgage.
//
//   101/1  volume 1 page 5, "tarla" in small letters, owners Ali (1/2, "Oğlu")
//          and Ayşe (1/2, "KIZI"); GOREV names a technician, headman, an
//          expert and an expert nobody listed ("Yabancı Bilirkişi")
//   101/2  volume 1 page 7 (page 6 skipped), no GOREV row; its owner row has
//          a name but no order number in slot 1
//   101/3  volume 2 page 1, eight owners (1/3 for the first, 1/8 the others,
//          slot 3 without numerator and denominator); Ali again, the same person
//   102/4  no page number; slot 1 filled, slot 2 without order number, slot 3
//          filled (not read: the slots end at the first empty one)
//
// MALIK1 holds one more owner of 101/1 ("Mustafa Birinci").
#include "support/ForeignFiles.h"

#include <QDir>

namespace aztest {

struct NevaFolder {
    QString path;

    static constexpr int kSlots = 8;

    explicit NevaFolder(const QString &folder) : path(folder) { QDir().mkpath(folder); }

    QString file(const char *name) const { return QDir(path).filePath(QString::fromUtf8(name)); }

    static QList<ForeignField> ownerFields(int nslots)
    {
        QList<ForeignField> f = {{"ADA", 'N', 6}, {"PARSEL", 'N', 6}};
        for (int n = 1; n <= nslots; ++n) {
            const QByteArray k = QByteArray::number(n);
            f << ForeignField{"SIRA_NO" + k, 'N', 3} << ForeignField{"AD" + k, 'C', 30} << ForeignField{"SOYAD" + k, 'C', 30}
              << ForeignField{"BABA" + k, 'C', 30} << ForeignField{"PAY" + k, 'C', 10} << ForeignField{"UYRUK" + k, 'C', 5}
              << ForeignField{(n == 8 ? QByteArray("NUFUS_YA") : QByteArray("NUFUS_YE")) + k, 'C', 20}
              << ForeignField{"CILT" + k, 'C', 5} << ForeignField{"SAYFA" + k, 'C', 5} << ForeignField{"DOGUM_TA" + k, 'C', 10}
              << ForeignField{"ADRES" + k, 'C', 40} << ForeignField{"CINS" + k, 'C', 5} << ForeignField{"PAYI" + k, 'N', 4}
              << ForeignField{"PAYDA" + k, 'N', 4};
        }
        return f;
    }

    // One owner slot: order number, first name, surname, father, share text, kinship, numerator, denominator.
    struct Owner {
        QVariant sira;
        QString ad, soyad, baba, pay, cins;
        QVariant payi, payda;
        QString nufus = QStringLiteral("Kars");
    };

    static ForeignRow ownerRow(int ada, int parsel, const QList<Owner> &owners, int nslots)
    {
        ForeignRow r = {ada, parsel};
        for (int n = 0; n < nslots; ++n) {
            if (n < owners.size()) {
                const Owner &o = owners[n];
                r << o.sira << o.ad << o.soyad << o.baba << o.pay << QStringLiteral("TC") << o.nufus << QStringLiteral("3")
                  << QStringLiteral("45") << QStringLiteral("1950") << QStringLiteral("Köy içi") << o.cins << o.payi << o.payda;
            } else {
                for (int i = 0; i < 14; ++i)
                    r << QVariant();
            }
        }
        return r;
    }

    // Writes every table. Returns false when a table could not be written.
    bool write() const
    {
        const auto cp = az::codec::CodePage::IBM857;
        const int ld = 0x6B;
        const Owner ali{1, QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("1/2"), QStringLiteral("Oğlu"), 1, 2};
        const Owner ayse{2, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("1/2"), QStringLiteral("KIZI"), 1, 2};
        QList<Owner> eight = {{1, QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("1/3"), QStringLiteral("Oğlu"), 1, 3}};
        for (int n = 2; n <= 8; ++n) {
            Owner o{n, QStringLiteral("Sahip%1").arg(n), QStringLiteral("Şahin"), QStringLiteral("Ömer"), QStringLiteral("1/8"), QStringLiteral("Kızı"), 1, 8};
            if (n == 3) {
                o.pay = QStringLiteral("TAM");
                o.payi = QVariant();
                o.payda = 0;
            }
            if (n == 8)
                o.nufus = QStringLiteral("Sekizinci Yer");
            eight << o;
        }
        // Ali in 101/3 is the same person as in 101/1 only when every value agrees.
        eight[0].pay = QStringLiteral("1/3");
        const Owner ghost{QVariant(), QStringLiteral("Hayalet"), QStringLiteral("Yok"), QString(), QStringLiteral("1/1"), QString(), 1, 1};
        const Owner last{3, QStringLiteral("Okunmaz"), QStringLiteral("Sahip"), QString(), QStringLiteral("1/2"), QString(), 1, 2};
        const Owner noNumber{QVariant(), QStringLiteral("Numarasız"), QStringLiteral("Sahip"), QString(), QStringLiteral("1/2"), QString(), 1, 2};
        const Owner single{1, QStringLiteral("Fatma"), QStringLiteral("Demir"), QStringLiteral("Hasan"), QStringLiteral("1/2"), QStringLiteral("kızı"), 1, 2};

        bool ok = writeDbf(file("MALIK.DBF"), ownerFields(kSlots),
                           {ownerRow(101, 1, {ali, ayse}, kSlots), ownerRow(101, 2, {ghost}, kSlots), ownerRow(101, 3, eight, kSlots),
                            ownerRow(102, 4, {single, noNumber, last}, kSlots)},
                           ld, cp);
        const Owner mustafa{1, QStringLiteral("Mustafa"), QStringLiteral("Birinci"), QStringLiteral("Ahmet"), QStringLiteral("TAM"), QStringLiteral("OĞLU"), 1, 1};
        ok = ok && writeDbf(file("MALIK1.DBF"), ownerFields(1), {ownerRow(101, 1, {mustafa}, 1)}, ld, cp);

        const QList<ForeignField> parsel = {{"CILT_NO", 'N', 4}, {"SAHIFE_NO", 'N', 5}, {"ADA", 'N', 6}, {"PARSEL", 'N', 6},
                                            {"PAFTA", 'C', 10}, {"ALAN", 'N', 12, 2}, {"HK", 'C', 4}, {"M2", 'C', 4},
                                            {"DM2", 'C', 2}, {"CINSI", 'C', 40}, {"MEVKII", 'C', 40}, {"ORAN", 'N', 6, 2},
                                            {"ESAS_DEGER", 'N', 12, 2}, {"TUTAR", 'N', 12, 2}, {"IL", 'C', 20}, {"ILCE", 'C', 20},
                                            {"KOY", 'C', 20}, {"MAH", 'C', 20}};
        auto prow = [](QVariant cilt, QVariant sayfa, int ada, int p, double alan, const char *hk, const char *m2, const char *dm2,
                       const char *cinsi, const char *mevkii) {
            return ForeignRow{cilt, sayfa, ada, p, QStringLiteral("F-1"), alan, QString::fromUtf8(hk), QString::fromUtf8(m2),
                              QString::fromUtf8(dm2), QString::fromUtf8(cinsi), QString::fromUtf8(mevkii), 2.5, 1000.0, 25.0,
                              QStringLiteral("Kars"), QStringLiteral("Sarıkamış"), QStringLiteral("Kocadere"), QString()};
        };
        ok = ok && writeDbf(file("PARSEL.DBF"), parsel,
                            {prow(1, 5, 101, 1, 12345.67, "1", "2345", "67", "tarla", "Dere"),
                             prow(1, 7, 101, 2, 500, "", "500", "", "Tarla", ""),
                             prow(2, 1, 101, 3, 805.5, "", "805", "50", "BAĞ", "Dere"),
                             prow(2, QVariant(), 102, 4, 100, "", "100", "", "", "Yayla")},
                            ld, cp);

        ok = ok && writeDbf(file("GOREV.DBF"),
                            {{"ADA", 'N', 6}, {"PARSEL", 'N', 6}, {"TEK1", 'C', 30}, {"MUHTAR", 'C', 30}, {"BIL1", 'C', 30},
                             {"BIL2", 'C', 30}, {"BIL3", 'C', 30}, {"ORMAN", 'C', 30}, {"ZIRAAT", 'C', 30}},
                            {{101, 1, QStringLiteral("Hasan Hüseyin Tekin"), QStringLiteral("Osman Muhtaroğlu"), QStringLiteral("Bilir Kişi"),
                              QStringLiteral("Yabancı Bilirkişi"), QString(), QStringLiteral("Orman Mühendisi"), QStringLiteral("Ziraat Mühendisi")},
                             {101, 3, QStringLiteral("Hasan Hüseyin Tekin"), QStringLiteral("Osman Muhtaroğlu"), QStringLiteral("İkinci Bilir"),
                              QString(), QString(), QString(), QString()},
                             {102, 4, QString(), QString(), QString(), QString(), QString(), QString(), QString()}},
                            ld, cp);
        QList<ForeignField> bil;
        for (int k = 1; k <= 6; ++k)
            bil << ForeignField{"BIL" + QByteArray::number(k), 'C', 30};
        ok = ok && writeDbf(file("BIL.DBF"), bil,
                            {{QStringLiteral("Bilir Kişi"), QStringLiteral("İkinci Bilir"), QString(), QString(), QString(), QString()}}, ld, cp);
        ok = ok && writeDbf(file("MUHTAR.DBF"), {{"MUHTAR", 'C', 30}}, {{QStringLiteral("Osman Muhtaroğlu")}}, ld, cp);
        ok = ok && writeDbf(file("TEKNISYEN.DBF"), {{"TEKNISYEN", 'C', 30}}, {{QStringLiteral("Hasan Hüseyin Tekin")}}, ld, cp);
        ok = ok && writeDbf(file("MUDURLUK.DBF"),
                            {{"MUDURLUK", 'C', 40}, {"MUDUR", 'C', 30}, {"KONT_MUH", 'C', 30}, {"KAD_UYESI", 'C', 30},
                             {"FEN_KONT_M", 'C', 30}, {"TASARRUF_K", 'C', 30}},
                            {{QStringLiteral("Sarıkamış Kadastro Müdürlüğü"), QStringLiteral("Mehmet Müdür"), QStringLiteral("Kontrolcü"),
                              QStringLiteral(" Ali  Rıza  Kara Deniz "), QString(), QStringLiteral("Tasarruf Üyesi")}},
                            ld, cp);
        ok = ok && writeDbf(file("EDINME.DBF"), {{"ADA", 'N', 6}, {"PARSEL", 'N', 6}, {"EDINME", 'C', 200}, {"TASDIK_NO", 'N', 6}},
                            {{101, 1, QStringLiteral("Tapu kaydından edinmiştir."), 55}, {999, 9, QStringLiteral("Parseli yok."), 77},
                             {101, 3, QStringLiteral("Zilyetlikle edinmiştir."), 56}},
                            ld, cp);
        QList<ForeignField> beyan = {{"TASDIK_NO", 'N', 6}, {"ADA", 'N', 6}, {"PARSEL", 'N', 6}};
        QList<ForeignField> serh = {{"TASDIK_NO", 'N', 6}}, hak = {{"TASDIK_NO", 'N', 6}};
        for (int k = 1; k <= 6; ++k) {
            beyan << ForeignField{"BEYANLARI" + QByteArray::number(k), 'C', 60};
            serh << ForeignField{"SERHLER" + QByteArray::number(k), 'C', 60};
            hak << ForeignField{"HAKLAR" + QByteArray::number(k), 'C', 60};
        }
        ok = ok && writeDbf(file("BEYANLAR.DBF"), beyan,
                            {{55, 101, 1, QStringLiteral("Birinci beyan"), QString(), QStringLiteral("Üçüncü beyan"), QString(), QString(), QString()},
                             {56, 101, 3, QString(), QStringLiteral("İkinci yuvada"), QString(), QString(), QString(), QString()}},
                            ld, cp);
        // Number 56 has declarations only; 57 a right whose parcel nobody names.
        ok = ok && writeDbf(file("SERHLER.DBF"), serh,
                            {{55, QStringLiteral("Şerh bir"), QString(), QString(), QString(), QString(), QString()}}, ld, cp);
        ok = ok && writeDbf(file("HAKLAR.DBF"), hak,
                            {{55, QStringLiteral("Hak bir"), QString(), QString(), QString(), QString(), QStringLiteral("Hak altı")},
                             {57, QStringLiteral("Sahipsiz hak"), QString(), QString(), QString(), QString(), QString()}},
                            ld, cp);
        ok = ok && writeDbf(file("REHINLER.DBF"), {{"HARF", 'C', 2}}, {{QStringLiteral("A")}}, ld, cp);
        return ok;
    }

    // Every file of the folder with its bytes' hash.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> out;
        const QDir d(path);
        for (const QString &n : d.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            QFile f(d.filePath(n));
            if (f.open(QIODevice::ReadOnly))
                out.insert(n, f.readAll());
        }
        return out;
    }
};

} // namespace aztest
