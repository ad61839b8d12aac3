#pragma once
// A KayaSoft folder written with pxlib for the reader's tests: two works
// (1 "Kocadere", 2 "Yukarıköy"); parcels written out of key order; parcel 101
// with shares, a declaration in slot 1, an annotation in slot 5, a right in
// slot 6 and a mortgage; 102 in a lawsuit; 103 with 31 owners and a right only
// in slot 6; 104 of the second work; 105 without a volume (left out).
#include "support/ForeignFiles.h"

#include <QDate>
#include <QDir>

namespace aztest {

inline int paradoxDay(const QDate &d) { return int(d.toJulianDay() - 1721425); }

inline bool writeKayaFolder(const QString &folder)
{
    using namespace az;
    QDir().mkpath(folder);
    const auto cp = codec::CodePage::IBM857;
    if (!writeParadox(QDir(folder).filePath(QStringLiteral("is_adi.DB")),
                      {{"Kayit_no", pxfLong, 4}, {"Mahalle_koy", pxfAlpha, 30}, {"Kesinlesme_Tarihi", pxfDate, 4}},
                      {{1, QStringLiteral("Kocadere"), paradoxDay(QDate(2010, 5, 12))},
                       {2, QStringLiteral("Yukarıköy"), paradoxDay(QDate(2011, 1, 3))}},
                      857, cp, 1))
        return false;
    QList<ForeignField> pf = {{"Kayit_no", pxfLong, 4},
                              {"Is_adina", pxfLong, 4},
                              {"Kutuk_Cilt", pxfAlpha, 5},
                              {"Kutuk_Sayfa", pxfAlpha, 5},
                              {"Ada_no", pxfLong, 4},
                              {"Parsel_no", pxfLong, 4},
                              {"Pafta", pxfAlpha, 10},
                              {"Ha", pxfAlpha, 5},
                              {"M2", pxfAlpha, 4},
                              {"DM2", pxfAlpha, 2},
                              {"Mevkii_sokak", pxfAlpha, 20},
                              {"Niteligi", pxfAlpha, 20},
                              {"Nevi", pxfAlpha, 20},
                              {"Davalimi", pxfAlpha, 5}};
    QList<QByteArray> names;
    for (int k = 1; k <= 6; ++k)
        names << "G_A_H_beyan_" + QByteArray::number(k) << "G_A_H_Serhler_" + QByteArray::number(k)
              << "G_A_H_Muk_" + QByteArray::number(k);
    for (int k = 1; k <= 3; ++k)
        for (const char *stem :
             {"G_Reh_Harf_", "G_Reh_reh_mah_", "G_Reh_alacak_adi_soy_", "G_Reh_borc_mikt_", "G_Reh_faiz_",
              "G_Reh_derece_", "G_Reh_muddet_", "G_Reh_tarih_", "G_Reh_no_", "G_Reh_dusunceler_"})
            names << QByteArray(stem) + QByteArray::number(k);
    for (const QByteArray &n : names)
        pf << ForeignField{n, pxfAlpha, 30};
    const int base = 14;
    auto row = [&](int key, int work, const QVariant &cilt, const QVariant &sayfa, int parsel, const char *ha,
                   const char *m2, const char *dava) {
        ForeignRow r = {key,
                        work,
                        cilt,
                        sayfa,
                        101,
                        parsel,
                        QStringLiteral("P-1"),
                        QString::fromUtf8(ha),
                        QString::fromUtf8(m2),
                        QStringLiteral("10"),
                        QStringLiteral("Dere"),
                        QStringLiteral("Tarla"),
                        QVariant(),
                        QString::fromUtf8(dava)};
        while (r.size() < pf.size())
            r << QVariant();
        return r;
    };
    ForeignRow p101 = row(101, 1, QStringLiteral("1"), QStringLiteral("1"), 1, "2", "45", "Hayır");
    p101[base + names.indexOf("G_A_H_beyan_1")] = QStringLiteral("Birinci beyan");
    p101[base + names.indexOf("G_A_H_Serhler_5")] = QStringLiteral("Beşinci şerh");
    p101[base + names.indexOf("G_A_H_Muk_6")] = QStringLiteral("Altıncı hak");
    p101[base + names.indexOf("G_Reh_Harf_1")] = QStringLiteral("A");
    p101[base + names.indexOf("G_Reh_alacak_adi_soy_1")] = QStringLiteral("Ziraat Bankası");
    p101[base + names.indexOf("G_Reh_borc_mikt_1")] = QStringLiteral("1000");
    ForeignRow p103 = row(103, 1, QStringLiteral("2"), QStringLiteral("1"), 3, "", "5", "");
    p103[base + names.indexOf("G_A_H_Muk_6")] = QStringLiteral("Yalnız altıncı");
    // Written out of key order: the staged rows follow the key.
    if (!writeParadox(QDir(folder).filePath(QStringLiteral("Parsel.DB")), pf,
                      {p103, row(104, 2, QStringLiteral("5"), QStringLiteral("9"), 4, "1", "100", ""), p101,
                       row(102, 1, QStringLiteral("1"), QStringLiteral("2"), 2, "", "300", "Evet"),
                       row(105, 1, QVariant(), QVariant(), 5, "", "", "")},
                      857, cp, 1))
        return false;
    QList<ForeignRow> owners = {
        {101, QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("Erkek"),
         QStringLiteral("VRS.İŞT."), 3, 8},
        {101, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("Kadın"),
         QStringLiteral("VRS.İŞT."), 1, 1},
        {101, QStringLiteral("Can"), QStringLiteral("Şen"), QStringLiteral("-"), QStringLiteral("Erkek"),
         QStringLiteral("TAM"), 1, 1},
        {102, QStringLiteral("Dava"), QStringLiteral("Sahibi"), QStringLiteral("X"), QStringLiteral("Erkek"),
         QStringLiteral("1/2"), 1, 2},
        {104, QStringLiteral("Öteki"), QStringLiteral("İş"), QStringLiteral("Y"), QStringLiteral("Kadın"),
         QStringLiteral("TAM"), 1, 1},
    };
    for (int i = 1; i <= 31; ++i)
        owners << ForeignRow{103,
                             QStringLiteral("Sahip %1").arg(i),
                             QStringLiteral("Ak"),
                             QStringLiteral("Hasan"),
                             QStringLiteral("Erkek"),
                             QStringLiteral("1/31"),
                             1,
                             31};
    if (!writeParadox(QDir(folder).filePath(QStringLiteral("Mulkiyet.DB")),
                      {{"Parsel_id", pxfLong, 4},
                       {"Adi", pxfAlpha, 20},
                       {"Soyadi", pxfAlpha, 20},
                       {"Baba_adi", pxfAlpha, 20},
                       {"Cinsiyet", pxfAlpha, 6},
                       {"Hissesi", pxfAlpha, 12},
                       {"Pay", pxfLong, 4},
                       {"Payda", pxfLong, 4}},
                      owners, 857, cp))
        return false;
    return true;
}

} // namespace aztest
