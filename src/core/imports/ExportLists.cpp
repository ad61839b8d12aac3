/*
 * Gives each of the four lists a caption, a key for the batch tool and a fixed SELECT. It opens
 * that SELECT as a query set whose grid shows each column under its own name, turns the set into
 * an export table and writes the table in the format picked by the file extension. exportListTable
 * chains openExportList, exportListColumns and lists::tableFromModel in that order. The key and
 * parse functions share one enumeration of the values.
 */
#include "imports/ExportLists.h"

#include "data/RecordSet.h"
#include "db/Db.h"
#include "lists/ModelTable.h"
#include "lists/XlsxExport.h"

#include <QFileInfo>

namespace az::imports {

namespace {

// A function rather than a literal macro, because the queries are held as UTF-8 char pointers and
// the captions contain Turkish letters.
QString S(const char *s) { return QString::fromUtf8(s); }

// Columns come by name from ASKI, in ID order.
const char *const kAski =
    "SELECT AD, SOYAD, BABAAD, DOGUM_TRH, PAY, MEVKII, PAFTA, ADA, PARSEL, NITELIK, YUZOLCUM, Ha, m, dm, "
    "HARCA_ESAS_DEGER, HARC_ORANI, TUTAR, SHB, ILAN_ONC_ITIRAZ, ADRES, DUSUNCELER, CILT, SAYFA FROM ASKI ORDER BY ID";

// One row per owner line of a parcel with undocumented holdings. An owner
// without a share code is not listed (inner join); one without a group share
// is listed with the dry part and the holding empty.
const char *const kBelgesiz =
    "SELECT KISI.AD, KISI.SOYAD, KISI.BABAAD, KISI.DOGUM_TRH, PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA, "
    "PARSEL.YUZOLCUM, PARSEL.Ha, PARSEL.m, PARSEL.dm, KP.ADI AS PAY, KOD_NITELIK.ADI AS NITELIK, "
    "SOKAK_MEVKI.ADI AS MEVKII, "
    "jet_round(PARSEL.BELGESIZ_SULU * KP.DEGER, 2) AS BELGESIZ_SULU, "
    "CASE WHEN VP.ID IS NULL THEN NULL ELSE jet_round(PARSEL.BELGESIZ_KURU * KP.DEGER * VP.DEGER, 2) END AS BELGESIZ_KURU, "
    "PARSEL.BELGESIZ_TOPLAM, "
    "CASE WHEN VP.ID IS NULL THEN NULL ELSE jet_round(PARSEL.BELGESIZ_TOPLAM * KP.DEGER * VP.DEGER, 2) END AS HISSEMIKTARI "
    "FROM PARSEL LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK "
    "LEFT JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI "
    "INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID "
    "INNER JOIN KOD_PAY AS KP ON KP.ID = MALIK.PAY "
    "LEFT JOIN KOD_PAY AS VP ON VP.ID = MALIK.VIST_PAY "
    "INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID "
    "WHERE PARSEL.BELGESIZ_TOPLAM > 0 OR jet_round(PARSEL.BELGESIZ_SULU * KP.DEGER, 2) > 0 "
    "ORDER BY KISI.AD COLLATE TR_NOCASE, KISI.SOYAD COLLATE TR_NOCASE, KISI.BABAAD COLLATE TR_NOCASE, "
    "PARSEL.ADA, PARSEL.PARSEL, MALIK.ID";

// TR_NOCASE makes name order ignore letter case. KISI_ID last fixes the order of persons with
// identical names.
const char *const kKisi =
    "SELECT TC_KIMLIK_NO, AD, SOYAD, BABAAD, CINSIYET, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, TEL, ADRES, OLM_TRH "
    "FROM KISI ORDER BY AD COLLATE TR_NOCASE, SOYAD COLLATE TR_NOCASE, BABAAD COLLATE TR_NOCASE, KISI_ID";

// Has no ORDER BY, so the rows come in the order the database returns them.
const char *const kTeslim = "SELECT * FROM RPBORDRO1";

} // namespace

QString exportListCaption(ExportList list)
{
    switch (list) {
    case ExportList::Aski: return S("Askı");
    case ExportList::Belgesiz: return S("Belgesiz Listesi");
    case ExportList::Kisi: return S("Kişi Listesi");
    case ExportList::Teslim: return S("Teslim Bordrusu");
    }
    // Reached only for a value outside the four cases, giving empty text.
    return {};
}

QString exportListKey(ExportList list)
{
    switch (list) {
    case ExportList::Aski: return S("aski");
    case ExportList::Belgesiz: return S("belgesiz");
    case ExportList::Kisi: return S("kisi");
    case ExportList::Teslim: return S("teslim");
    }
    return {};
}

// "KISI" and "kisi" both match. When no key matches, *out is left as it was and false is returned.
bool parseExportListKey(const QString &key, ExportList *out)
{
    for (ExportList l : {ExportList::Aski, ExportList::Belgesiz, ExportList::Kisi, ExportList::Teslim})
        if (key.compare(exportListKey(l), Qt::CaseInsensitive) == 0) {
            *out = l;
            return true;
        }
    return false;
}

QString exportListSql(ExportList list)
{
    switch (list) {
    case ExportList::Aski: return S(kAski);
    case ExportList::Belgesiz: return S(kBelgesiz);
    case ExportList::Kisi: return S(kKisi);
    case ExportList::Teslim: return S(kTeslim);
    }
    return {};
}

data::RecordSet *openExportList(db::Db &db, ExportList list, QObject *parent)
{
    // The set's name is "Excel_" plus the key, for example "Excel_aski".
    auto set = std::make_unique<data::RecordSet>(db, S("Excel_") + exportListKey(list), parent);
    set->setQuery(exportListSql(list));
    set->open();
    // If setQuery or open throws, the unique_ptr deletes the set before the error leaves. On
    // success the caller gets the pointer, and parent owns the set.
    return set.release();
}

QList<data::GridColumn> exportListColumns(const data::RecordSet &set)
{
    QList<data::GridColumn> out;
    for (const data::FieldInfo &f : set.fields())
        out.append({f.name, f.name, 15});
    return out;
}

lists::Table exportListTable(db::Db &db, ExportList list)
{
    // owner is declared before model, so model is destroyed first and owner deletes the set
    // afterwards. The set therefore outlives every use, and the table is built while it is still
    // open.
    QObject owner;
    data::RecordSet *set = openExportList(db, list, &owner);
    data::RecordSetModel model(set);
    model.setColumns(exportListColumns(*set));
    return lists::tableFromModel(model, exportListCaption(list));
}

bool writeExportFile(const QString &path, const lists::Table &table, codec::CodePage sylkCodePage, QString *error)
{
    // Lower-casing the suffix lets "LIST.XLSX" pass. Only the part after the last dot counts, so
    // "a.tar.slk" is written as SYLK.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("slk"))
        return lists::writeSylk(path, table, sylkCodePage, error);
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return lists::writeHtml(path, table, error);
    if (ext == QLatin1String("xlsx"))
        return lists::writeXlsx(path, table, error);
    // error may be null, in which case only false reports the refusal.
    if (error)
        *error = S("Çıktı dosyasının uzantısı .slk, .html ya da .xlsx olmalıdır: ") + path;
    return false;
}

} // namespace az::imports
