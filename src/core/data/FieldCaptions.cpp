#include "data/FieldCaptions.h"

#include <QHash>

namespace az::data {

namespace {

struct Caption {
    const char *table;  // "" for the column in every table
    const char *column;
    const char *caption;
};

// Taken from the labels of the entry screens, the record dialogs and the
// constants screen; where a column has no label anywhere, the words the
// screens use for the same thing elsewhere.
const Caption kCaptions[] = {
    // Columns of the same meaning in several tables.
    {"", "ADA", "Ada"},
    {"", "PARSEL", "Parsel"},
    {"", "PAFTA", "Pafta"},
    {"", "CILT", "Cilt"},
    {"", "SAYFA", "Sayfa"},
    {"", "YUZOLCUM", "Yüzölçüm"},
    {"", "Ha", "Yüzölçüm (Ha)"},
    {"", "m", "Yüzölçüm (m²)"},
    {"", "dm", "Yüzölçüm (dm²)"},
    {"", "MEVKI", "Mevkii"},
    {"", "MEVKII", "Mevkii"},
    {"", "NITELIK", "Nitelik"},
    {"", "KISI_ID", "Kişi"},
    {"", "PARSEL_ID", "Parsel Numarası (ID)"},
    {"", "PAY", "Hisse"},
    {"", "TARIH", "Tarih"},
    {"", "YILI", "Yılı"},
    {"", "SIRA", "Sıra No"},
    {"", "ZABIT_CILT", "Zabıt Cilt"},
    {"", "ZABIT_SAHIFE", "Zabıt Sahife"},
    {"", "CALISMA_CILT", "Çalışma Cilt"},
    {"", "CALISMA_SAHIFE", "Çalışma Sahife"},
    {"", "KAYITMIKTARI", "Kayıt Miktarı"},
    {"", "AD", "Adı"},
    {"", "SOYAD", "Soyadı"},
    {"", "BABAAD", "Baba Adı"},
    {"", "DOGUM_TRH", "Doğum Tarihi"},
    {"", "TC_KIMLIK_NO", "TC Kimlik No"},
    {"", "ADI", "Adı"},
    {"", "BIRIM_DEGER", "Birim Değer"},
    {"", "DUSUNCELER", "Düşünceler"},
    {"", "BEYANLAR", "Beyanlar"},
    {"", "SERH", "Şerhler"},
    {"", "HAKLAR", "İ.Hakları ve Gayri Mükellefiyetleri"},

    // Parcel.
    {"PARSEL", "BELGESIZ_SULU", "Sulu"},
    {"PARSEL", "BELGESIZ_KURU", "Kuru"},
    {"PARSEL", "BELGESIZ_TOPLAM", "Toplam"},
    {"PARSEL", "HARCA_ESAS_DEGER", "Harca Esas Değer"},
    {"PARSEL", "TESCIL_TRH", "Tescil Tarihi"},
    {"PARSEL", "KURU", "Kuru"},
    {"PARSEL", "SENETSIZLST", "Belgesiz Listesinde Göster"},
    {"PARSEL", "HARC_ORANI", "Harç Oranı (Binde)"},
    {"PARSEL", "BINA_DEGERI", "Bina Değeri"},
    {"PARSEL", "TUTAR", "Tutar"},
    {"PARSEL", "KAD_TEK1", "Kadastro Teknisyeni (1)"},
    {"PARSEL", "KAD_TEK2", "Kadastro Teknisyeni (2)"},
    {"PARSEL", "MUHTAR", "Muhtar"},
    {"PARSEL", "BKISI1", "Bilirkişi (1)"},
    {"PARSEL", "BKISI2", "Bilirkişi (2)"},
    {"PARSEL", "BKISI3", "Bilirkişi (3)"},
    {"PARSEL", "SOKAK_MEVKI", "Sokak/Mevki"},
    {"PARSEL", "TESPIT", "Tespit"},
    {"PARSEL", "EDINIM", "Edinim"},
    {"PARSEL", "HAZIR_BULUNAN", "Hazır Bulunan"},
    {"PARSEL", "MUAF", "Muaf"},
    {"PARSEL", "TUTANAK_HAZ_TRH", "Tutanak Tespit Tarihi"},
    {"PARSEL", "NEVI", "Nevi"},
    {"PARSEL", "TALEP", "Talep"},
    {"PARSEL", "ILAN_ONC_ITIRAZ", "İlandan Önceki İtirazın Sonucu"},
    {"PARSEL", "BIRIM_M2", "Birim M2 Değeri"},
    {"PARSEL", "KOMISYON_AKTAR", "Komisyon'a Aktar"},
    {"PARSEL", "ORMAN_TUTANAGI", "Orman Tutanağı"},
    {"PARSEL", "INCELENECEK", "Tekrar İncelenecek"},
    {"PARSEL", "KILITLI", "Kilitli"},
    {"PARSEL", "TAPULU", "Tapulu"},
    {"PARSEL", "KULLANICI", "Kullanıcı"},

    // Owners and persons.
    {"MALIK", "KISI_ID", "Malik"},
    {"MALIK", "VIST_PAY", "V. İşt Payı"},
    {"MALIK", "ISTGRUBU", "İşt. Grubu"},
    {"KISI", "AD", "Adı"},
    {"KISI", "CINSIYET", "Cinsiyeti"},
    {"KISI", "UYRUK", "Uyruğu"},
    {"KISI", "NUF_KAY_YER", "Nüf. Kayıtlı Olduğu Yer"},
    {"KISI", "TEL", "Telefon"},
    {"KISI", "ADRES", "Adres"},
    {"KISI", "OLM_TRH", "Ölüm Tarihi"},
    {"BELGESIZ", "KISI_ID", "Belgesiz Zilyet"},

    // Evidence, transfers and documents.
    {"VERGILI", "TAHRIR_SIRA_NO", "Tahrir Sıra No"},
    {"VERGILI", "YUZOLCUM", "Yüzölçümü"},
    {"EMLAK_BEYANI", "SAHIFE", "Sahife"},
    {"EMLAK_BEYANI", "YUZOLCUM", "Yüzölçümü"},
    {"OLU", "OLUM_TRH", "Ölüm Tarihi"},
    {"OLU", "KISI_ID", "Ölen"},
    {"MIRASCILAR", "YAKINLIK", "Yakınlık Derecesi"},
    {"MIRASCILAR", "KISI_ID", "Mirasçı"},
    {"SATIS", "TARIH", "Satış Tarihi"},
    {"SATIS", "BEDELI", "Satış Bedeli"},
    {"SATIS", "SATAN_KISI_ID", "Satan"},
    {"SATIS", "ALAN_KISI_ID", "Alan"},
    {"HIBE", "TARIH", "Hibe Tarihi"},
    {"HIBE", "EDEN_KISI_ID", "Hibe Eden"},
    {"HIBE", "ALAN_KISI_ID", "Hibe Alan"},
    {"INTIKAL_TAKSIM_BELGE", "TAKSIM_TRH", "Taksim Tarihi"},
    {"EK_BELGELER", "CESIT", "Çeşidi"},
    {"EK_BELGELER", "TARIH", "Tarihi"},
    {"EK_BELGELER", "SAYISI", "Sayısı"},
    {"EK_BELGELER", "EK_ADEDI", "Adedi"},
    {"REHINLER", "HARF", "Harf"},
    {"REHINLER", "REHIN_MAH", "Mah."},
    {"REHINLER", "KISI_ID", "Alacaklının Adı"},
    {"REHINLER", "BORC", "Miktarı"},
    {"REHINLER", "FAIZ", "Faiz"},
    {"REHINLER", "DERECE", "Derece"},
    {"REHINLER", "MUDDET", "Müddet"},
    {"REHINLER", "KAYIT_TRH", "Kayıt Tarihi"},
    {"REHINLER", "KAYIT_NO", "Kayıt No"},
    {"ITIRAZ", "KISI_ID", "İtiraz Eden"},
    {"ITIRAZ", "NITELIK", "Niteliği"},
    {"ITIRAZ", "ITIRAZ_OZET", "İtirazın Özeti"},
    {"DAVA", "DOSYA_NO", "Dosya No"},
    {"DAVA", "KAD_ONCESI", "Kadastro Öncesi Mahkeme Adı"},
    {"DAVA", "ILAN_SONRASI", "İlan Sonrası Mahkeme Adı"},
    {"DAVA", "MALIK", "Malik"},
    {"TANIKLAR", "BEYAN", "Beyan"},
    {"BINA", "BINA_M2", "Alan (m2)"},
    {"BINA", "BINA_YAS", "Bina Yaşı"},
    {"BINA", "ASINMA", "Aşınma (%)"},
    {"BINA", "DEGER", "Değer"},

    // Constants and code tables.
    {"YERLESIM", "IL", "İl"},
    {"YERLESIM", "ILCE", "İlçe"},
    {"YERLESIM", "BELDE", "Belde"},
    {"YERLESIM", "MAH_KOY", "Köy"},
    {"YERLESIM", "SEMT", "Semt"},
    {"YERLESIM", "MAH", "Mahalle"},
    {"SOKAK_MEVKI", "ADI", "Sokak/Mevki Adı"},
    {"KAD_SBT", "BOLGE_MUD", "Bağlı Bölge Müdürlüğü"},
    {"KAD_SBT", "KAD_MUD", "Kadastro Müdürlüğü"},
    {"KAD_SBT", "KAD_MUDURU", "Kadastro Müdürü"},
    {"KAD_SBT", "KONTROL_MUH", "Kontrol Mühendisi"},
    {"KAD_SBT", "MUHENDIS", "Mühendis"},
    {"KAD_SBT", "KAD_UYESI", "Kadastro Üyesi"},
    {"KAD_SBT", "TASARRUF_KONT_MEM", "Tasarruf Kontrol Memuru"},
    {"KAD_SBT", "FEN_KONT_MEM", "Fen Kontrol Memuru"},
    {"KAD_SBT", "KAD_MAH_ADI", "Kadastro Mahkemesi"},
    {"KAD_SBT", "ASKI_TASDIK_TRH", "Askı Tasdik Tarihi"},
    {"KAD_SBT", "ASKI_TRH", "Askı Tarihi"},
    {"KAD_SBT", "KAD_KESINL_TRH", "Kadastronun Kesinleşme Tarihi"},
    {"KAD_SBT", "ORMAN_MUH", "Orman Yük. Müh./Müh."},
    {"KAD_SBT", "ZIRAAT_MUH", "Ziraat Yük. Müh./Müh."},
    {"KAD_SBT", "TESCIL1", "Tescili Kontrol Eden (1)"},
    {"KAD_SBT", "TESCIL2", "Tescili Kontrol Eden (2)"},
    {"KAD_SBT", "TESCIL3", "Tescili Kontrol Eden (3)"},
    {"KAD_SBT", "OKUYAN1", "Okuyan ve Tescil Eden (1)"},
    {"KAD_SBT", "OKUYAN2", "Okuyan ve Tescil Eden (2)"},
    {"KAD_SBT", "OKUYAN3", "Okuyan ve Tescil Eden (3)"},
    {"MUHTAR", "KISI_ID", "Muhtar Bilgisi"},
    {"BILIRKISI", "KISI_ID", "Bilirkişi"},
    {"KAD_TEK", "KISI_ID", "Kadastro Teknisyeni"},
    {"HARC", "BIL_TAPULU", "Tapulu Hazır Bulunan"},
    {"HARC", "BIL_TAPULUSUZ", "Tapusuz Hazır Bulunan"},
    {"HARC", "BILM_TAPULU", "Tapulu Hazır Bulunmayan"},
    {"HARC", "BILM_TAPULUSUZ", "Tapusuz Hazır Bulunmayan"},
    {"HARC", "MIN_HARC", "En Düşük Harç Miktarı"},
    {"KOD_PAY", "ADI", "Pay Oranı"},
    {"KOD_PAY", "DEGER", "Değeri"},
    {"KOD_NITELIK", "ADI", "Nitelik Adı"},
    {"KOD_BIRIMDEGER", "BIRIM_DEGER", "Birim Metrekare Değeri"},
    {"KOD_BELGE", "ADI", "Çeşidi"},
    {"BIRIM_FIYAT", "NEVI", "Cinsi"},
    {"BIRIM_FIYAT", "DEGER", "Değer"},
};

QString key(const QString &table, const QString &column) { return table.toUpper() + QLatin1Char('.') + column.toUpper(); }

const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> all = [] {
        QHash<QString, QString> h;
        for (const Caption &c : kCaptions)
            h.insert(key(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), QString::fromUtf8(c.caption));
        return h;
    }();
    return all;
}

// The data sets' names as the screens that edit them call them.
const std::pair<const char *, const char *> kSetCaptions[] = {
    {"Kod_Pay", "Pay Kodları"},
    {"Kod_Nitelik", "Nitelik Kodları"},
    {"Kod_Tespit", "Tespit Kodları"},
    {"Kod_Edinim", "Edinim Kodları"},
    {"Kod_YAKINLIK", "Yakınlık Kodları"},
    {"KOD_CINSIYET", "Cinsiyet Kodları"},
    {"Kod_Belge", "Belge Kodları"},
    {"Kod_Birimdeger", "Birim Değerler"},
    {"Yerlesim", "Yerleşim Bilgileri"},
    {"Sokak_Mevki", "Sokak/Mevki"},
    {"Kisi", "Kişi"},
    {"Muhtar", "Muhtar"},
    {"Bilirkisi", "Bilirkişi"},
    {"Kad_Tek", "Kadastro Teknisyeni"},
    {"Harc", "Harç Sabitleri"},
    {"ASINMA", "Aşınma Payı"},
    {"BAYINDIR", "Birim Fiyat"},
    {"Kad_sbt", "Kadastro Sabitleri"},
    {"Parsel", "Parsel"},
    {"Malik", "Malik"},
    {"Tapulu", "Tapulu"},
    {"Vergili", "Vergili"},
    {"Emlak_Beyani", "Emlak Beyanı"},
    {"Belgesiz", "Belgesiz"},
    {"Olu", "Ölü"},
    {"Mirascilar", "Mirasçılar"},
    {"Satis", "Satış"},
    {"Hibe", "Hibe"},
    {"Intikal_Istirak", "İntikal (İştirak)"},
    {"Intikal_Musterek", "İntikal (Müşterek)"},
    {"Intikal_Taksim", "İntikal (Taksim)"},
    {"Ek_Belgeler", "Ek Belgeler"},
    {"Haklar", "Haklar"},
    {"Rehinler", "Rehinler"},
    {"Itiraz", "İtiraz"},
    {"Dava", "Dava"},
    {"Taniklar", "Tanıklar"},
    {"Tutanak", "Tutanak"},
    {"KOMTUT", "Komisyon Tutanağı"},
    {"BINA", "Bina"},
    {"Tapu_Uyg", "Tapu Uygulama"},
    {"TAPU_HAKLAR", "Tapu Hakları"},
    {"TAPU_REHINLER", "Tapu Rehinleri"},
    {"ASKI", "Askı Tablosu"},
    {"TESCIL", "Tescil"},
    {"KUTUK_B", "Büyük Kütük"},
    {"K_KUTUK", "Küçük Kütük"},
    {"MALIK_B", "Büyük Kütük Malikleri"},
    {"MALIK_K", "Küçük Kütük Malikleri"},
};

} // namespace

QString setCaption(const QString &setName)
{
    static const QHash<QString, QString> all = [] {
        QHash<QString, QString> h;
        for (const auto &[name, caption] : kSetCaptions)
            h.insert(QString::fromUtf8(name).toUpper(), QString::fromUtf8(caption));
        return h;
    }();
    return all.value(setName.toUpper(), setName);
}

QString fieldCaption(const QString &table, const QString &column)
{
    const auto &all = captions();
    if (auto it = all.constFind(key(table, column)); it != all.constEnd())
        return *it;
    if (auto it = all.constFind(key(QString(), column)); it != all.constEnd())
        return *it;
    return column;
}

} // namespace az::data
