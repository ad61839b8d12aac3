// The views of a new project return the columns the lists, reports and rules read, in order.
#include "support/TemplateProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList viewColumns(az::db::Db &db, const QString &view)
{
    QStringList out;
    for (const auto &c : db.columns(view))
        out << c.name;
    return out;
}

QStringList split(const char *s) { return QString::fromUtf8(s).split(QLatin1Char(','), Qt::SkipEmptyParts); }

} // namespace

TEST(ViewColumns, EveryViewHasItsColumnsInOrder)
{
    QTemporaryDir dir;
    az::db::Db db(aztest::makeTemplateProject(dir.path()), az::db::Db::Mode::ReadOnly);
    struct Case { const char *view; const char *columns; bool exactOrder; };
    const Case cases[] = {
        {"SumPay", "PARSEL_ID,TOPPAY", false},
        {"LISTE_MALIK", "AD,SOYAD,BABAAD,DOGUM_TRH,KISI_ID,UYRUK,NUF_KAY_YER,CILT,SAYFA,ADRES", false},
        {"Liste_parsel", "ADA,PARSEL,PAY,PAFTA,NITELIK,TESPIT,EDINIM,MEVKII,YUZOLCUM,BELGESIZ_TOPLAM,TUTANAK_HAZ_TRH,"
                         "KOMISYON_AKTAR,ORMAN_TUTANAGI,CILT,SAYFA,KISI_ID,PARSEL_ID,Ha,m,dm", false},
        {"LISTE_HISSE", "ADA,PARSEL,PAFTA,NITELIK,MEVKII,AD,SOYAD,BABAAD,DOGUM_TRH,PAY,YUZOLCUM,TESPIT,EDINIM,"
                        "BELGESIZ_TOPLAM,KISI_ID,PARSEL_ID", false},
        {"LISTE_HAZINE", "ADA,PARSEL,PAFTA,NITELIK,MEVKII,YUZOLCUM,KISI_ID,PARSEL_ID,PAY,TESPIT,EDINIM,BELGESIZ_TOPLAM,"
                         "TUTANAK_HAZ_TRH,Ha,m,dm", false},
        {"KTKISI", "KADTEK1,KADTEK2", false},
        {"Liste_Pafta", "PAFTA", false},
        {"KOMISYON", "ADA,PARSEL,MEVKII,NITELIK,YUZOLCUM,BIRIM_M2,BINA_DEGERI,HARCA_ESAS_DEGER,TUTAR,PAFTA,"
                     "TUTANAK_HAZ_TRH,TESPIT,EDINIM,KOMISYON_AKTAR,ORMAN_TUTANAGI,HARC_ORANI,Ha,m,dm", false},
        {"RPBORDRO1", "ADA,PARSEL,BELGESAYISI,ADSOYAD,VRS", false},
        // The program's own views: exactly their column lists.
        {"vers", "ID,ADA,PARSEL,Ha,m,dm,PAFTA,NITELIK,TCKIMLIK1,AD1,SOYAD1,BABAAD1,TCKIMLIK,AD,SOYAD,BABAAD,OLUM_TRH,"
                 "YAKIN,PARSEL_ID,KISI_ID", true},
        {"vers2", "PARSEL_ID,KISI_ID,PAYI", true},
        {"RPMALIK", "KISI_ID,PARSEL_ID,AD,SOYAD,BABAAD,ADI,UYRUK,NUF_KAY_YER,CILT,SAYFA,DOGUM_TRH,ADRES,ADSOYAD,"
                    "TC_KIMLIK_NO,ADRES1", true},
        {"MALIKLISTE", "KISI,YAKINLIK,ADI,ID", true},
        {"LISTE_BELGESIZ", "KISI_ID,PARSEL_ID,ADA,PARSEL,PAY,PAFTA,NITELIK,MEVKII,YUZOLCUM,TESPIT,EDINIM,"
                           "BELGESIZ_TOPLAM,HISSEMIKTARI,Ha,m,dm,BELGESIZ_SULU,BELGESIZ_KURU,VISTPAY", true},
        {"LISTE_BELGESIZ2", "KISI_ID,PARSEL_ID,ADA,PARSEL,PAY,PAFTA,NITELIK,MEVKII,YUZOLCUM,TESPIT,EDINIM,"
                            "BELGESIZ_TOPLAM,HISSEMIKTARI,Ha,m,dm,BELGESIZ_SULU,BELGESIZ_KURU", true},
        {"LISTE_MALIK2", "KISI_ID,AD,SOYAD,BABAAD,UYRUK,NUF_KAY_YER,CILT,SAYFA,DOGUM_TRH,ADRES", true},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(db.hasView(QString::fromUtf8(c.view))) << c.view;
        const QStringList have = viewColumns(db, QString::fromUtf8(c.view));
        const QStringList want = split(c.columns);
        if (c.exactOrder) {
            EXPECT_EQ(have, want) << c.view;
        } else {
            for (const QString &col : want)
                EXPECT_TRUE(have.contains(col, Qt::CaseInsensitive)) << c.view << " lacks " << col.toStdString();
        }
    }
    for (const char *v : {"TESCIL_SORGU", "TABLE_STRUCT", "RPASKI"})
        EXPECT_TRUE(db.hasView(QString::fromUtf8(v))) << v;
    EXPECT_EQ(viewColumns(db, QStringLiteral("RPASKI")).size(), 23);
}
