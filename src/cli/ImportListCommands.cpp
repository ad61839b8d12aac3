// The list readers and the spreadsheet exports from the command line:
// parsel-oku, bina-oku, malik-oku, disa-aktar.
#include "Cli.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "imports/BuildingImport.h"
#include "imports/ExportLists.h"
#include "imports/ListFiles.h"
#include "imports/ParcelReconcile.h"
#include "imports/PersonImport.h"

#include <QFileInfo>

namespace az::cli {
namespace {

// Converts a UTF-8 literal to QString, so the Turkish option names and messages keep their
// characters.
QString S(const char *s) { return QString::fromUtf8(s); }

// Prints the given usage line on stderr and returns kUsage, so callers can end with "return
// usage(ctx, ...)".
int usage(Context &ctx, const char *text)
{
    ctx.err << "Kullanım: arazinota-cli " << text << '\n';
    return kUsage;
}

// The parcels of a .cks or .imr list; the CKS deed-area column when asked for.
QList<imports::ParcelLine> readParcelList(const QString &path, bool deedArea, Context &ctx)
{
    const QByteArray bytes = imports::readListFile(path);
    // The suffix is lowercased, so LISTE.CKS and liste.cks both take the CKS path.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("imr"))
        return imports::parseImr(bytes, imports::imrCodePage(Settings::global()));
    if (suffix != QLatin1String("cks"))
        throw imports::ListError(S("Parsel listesi .cks ya da .imr uzantılı olmalıdır: ") + path);
    const imports::CksTable table = imports::parseCks(bytes);
    // The note is printed only when the header has a deed-area column, and it states which area
    // column is used in either case.
    if (table.headerHasDeedArea)
        ctx.err << (deedArea ? "Listede tapu alanı kolonu var; tapu alanı kullanılıyor.\n"
                             : "Listede tapu alanı kolonu var; grafik alan kullanılıyor (tapu alanı için --tapu-alani).\n");
    // Without --tapu-alani the graphic area column is used, even when a deed-area column exists.
    return imports::cksParcels(table, deedArea ? imports::AreaColumn::Deed : imports::AreaColumn::Graphic);
}

// ---- parsel-oku ----------------------------------------------------------------------

const char *const kParcelUsage =
    "parsel-oku <proje> <liste.cks|liste.imr> [--aktar|--guncelle] [--tapu-alani] [--kodsayfasi utf-8|windows-1254]";

// The list is read before the project is opened, so an unreadable or wrongly named list returns
// kFailed before any project is opened.
int runParcelRead(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool keep = takeFlag(rest, S("--aktar"));
    const bool update = takeFlag(rest, S("--guncelle"));
    const bool deedArea = takeFlag(rest, S("--tapu-alani"));
    codec::CodePage cp = codec::CodePage::Utf8;
    // --aktar and --guncelle exclude each other, and exactly the project and the list must remain.
    // cp is passed on only to reconcile.
    if (!takeSylkCodePage(ctx, rest, &cp) || rest.size() != 2 || (keep && update))
        return usage(ctx, kParcelUsage);
    QList<imports::ParcelLine> parcels;
    try {
        parcels = readParcelList(rest[1], deedArea, ctx);
    } catch (const imports::ListError &e) {
        ctx.err << e.message() << '\n';
        return kFailed;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    imports::loadParcelList(dm, parcels);
    // After loading, matchedCount gives the parcels already in the project. With 120 read and 100
    // matched, the line ends "yeni: 20".
    const int matched = imports::matchedCount(dm.db());
    ctx.out << "Okunan parsel: " << parcels.size() << ", projede eşleşen: " << matched << ", yeni: "
            << parcels.size() - matched << '\n';
    int rc = kOk;
    // Without either flag only the counts are printed and nothing is added or updated.
    if (keep || update) {
        const imports::ReconcileResult r = imports::reconcile(
            dm, keep ? imports::MatchAction::KeepMatched : imports::MatchAction::UpdateMatched, cp);
        // When reconcile does not finish, the exit code becomes kFailed, but the loaded list is
        // still cleared below.
        if (!r.done) {
            rc = kFailed;
        } else {
            if (keep)
                ctx.out << "Eklenen parsel: " << r.added << '\n';
            else
                ctx.out << "Güncellenen parsel: " << r.updated << ", yüzölçümü değişen: " << r.changedAreaCount << '\n';
            if (!r.changedAreasFile.isEmpty())
                ctx.out << "Yüzölçümü değişenler: " << r.changedAreasFile << '\n';
        }
    } else {
        ctx.err << "Hiçbir şey aktarılmadı (eklemek için --aktar, güncellemek için --guncelle).\n";
    }
    // The loaded list is cleared on every path after the project opens: after a successful or
    // failed reconcile, and after a count alone.
    imports::clearParcelList(dm.db());
    return rc;
}

// ---- bina-oku ------------------------------------------------------------------------

const char *const kBuildingUsage = "bina-oku <proje> <liste.cks> [--aktar] [--yas <yıl>] [--birim-fiyat <ID>]";

// Builds rows from the CKS buildings and gives every row the same age and unit cost. It then
// computes their values, prints them tab-separated and, with --aktar, transfers them.
int runBuildingRead(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool transfer = takeFlag(rest, S("--aktar"));
    // The age is 25 when --yas is not given.
    QString ageText = S("25"), costText;
    bool missing = false;
    takeOption(rest, S("--yas"), &ageText, &missing);
    takeOption(rest, S("--birim-fiyat"), &costText, &missing);
    if (missing || rest.size() != 2)
        return usage(ctx, kBuildingUsage);
    bool ok = false;
    const int age = ageText.toInt(&ok);
    // Negative or non-numeric ages are rejected: both "-3" and "yirmi" return kUsage.
    if (!ok || age < 0) {
        ctx.err << "Bina yaşı bir tam sayı olmalıdır: " << ageText << '\n';
        return kUsage;
    }
    QList<imports::BuildingLine> lines;
    try {
        lines = imports::cksBuildings(imports::parseCks(imports::readListFile(rest[1])));
    } catch (const imports::ListError &e) {
        ctx.err << e.message() << '\n';
        return kFailed;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    QList<imports::BuildingRow> rows = imports::buildingRows(dm.db(), lines);
    // The unit cost: the one named, else the first of the table (the grid's current row on the screen).
    const QVariant cost = costText.isEmpty()
        ? dm.db().scalar(S("SELECT ID FROM BIRIM_FIYAT ORDER BY ID LIMIT 1"))
        : dm.db().scalar(S("SELECT ID FROM BIRIM_FIYAT WHERE ID = ?"), {costText.toLongLong()});
    // An invalid or a null result both count as having no unit cost, and the command stops with
    // kFailed before any value is computed.
    if (!cost.isValid() || cost.isNull()) {
        ctx.err << "Birim fiyat bulunamadı: " << (costText.isEmpty() ? S("BIRIM_FIYAT tablosu boş") : costText) << '\n';
        return kFailed;
    }
    for (imports::BuildingRow &r : rows) {
        r.age = age;
        r.unitCostId = cost.toLongLong();
    }
    // A non-empty note is printed as a warning only; the rows are still printed and can still be
    // transferred.
    const QString note = imports::computeBuildingValues(dm.db(), rows);
    if (!note.isEmpty())
        ctx.err << note << '\n';
    // A heading line comes first, then one tab-separated line per row, all on stdout.
    ctx.out << imports::buildingColumnTitles().join(QLatin1Char('\t')) << '\n';
    for (const imports::BuildingRow &r : rows)
        ctx.out << imports::buildingRowTexts(r).join(QLatin1Char('\t')) << '\n';
    if (transfer) {
        const int n = imports::transferBuildings(dm, rows);
        // transferBuildings reports failure with a negative count.
        if (n < 0)
            return kFailed;
        ctx.out << "Aktarılan bina: " << n << '\n';
    }
    return kOk;
}

// ---- malik-oku -----------------------------------------------------------------------

int runPersonRead(Context &ctx, const QStringList &args)
{
    // malik-oku takes no options, only the project and the sheet file.
    if (args.size() != 2)
        return usage(ctx, "malik-oku <proje> <liste.xls|.xlsx|.csv>");
    imports::Sheet sheet;
    try {
        // The sheet is read before the project is opened, so a bad file fails first.
        sheet = imports::readPersonSheet(args[1], ctx.progress);
    } catch (const imports::ListError &e) {
        ctx.err << e.message() << '\n';
        return kFailed;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, args[0]))
        return kFailed;
    const imports::PersonImportResult r = imports::importPersons(dm, sheet);
    // When importPersons does not finish, no counts are printed and the result is kFailed.
    if (!r.done)
        return kFailed;
    // skipped holds the rows that were not added; only their number is printed.
    ctx.out << "Eklenen kişi: " << r.added << ", eklenmeyen satır: " << r.skipped.size() << '\n';
    return kOk;
}

// ---- disa-aktar ----------------------------------------------------------------------

const char *const kExportUsage =
    "disa-aktar <proje> aski|belgesiz|kisi|teslim <çıktı.slk|.html|.xlsx> [--kodsayfasi utf-8|windows-1254]";

// Writes one of the export lists to a file whose suffix picks the format.
int runExport(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    codec::CodePage cp = codec::CodePage::Utf8;
    // After the code-page option is taken out, exactly the project, the list key and the output
    // path must remain.
    if (!takeSylkCodePage(ctx, rest, &cp) || rest.size() != 3)
        return usage(ctx, kExportUsage);
    imports::ExportList list;
    if (!imports::parseExportListKey(rest[1], &list)) {
        ctx.err << "Bilinmeyen liste: " << rest[1] << " (aski, belgesiz, kisi, teslim)\n";
        return kUsage;
    }
    const QString suffix = QFileInfo(rest[2]).suffix().toLower();
    // The suffix is checked before the project is opened. Both .html and .htm are accepted, though
    // the message names only .html.
    if (suffix != QLatin1String("slk") && suffix != QLatin1String("html") && suffix != QLatin1String("htm")
        && suffix != QLatin1String("xlsx")) {
        ctx.err << "Çıktı dosyasının uzantısı .slk, .html ya da .xlsx olmalıdır: " << rest[2] << '\n';
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    const lists::Table table = imports::exportListTable(dm.db(), list);
    QString error;
    if (!imports::writeExportFile(rest[2], table, cp, &error)) {
        ctx.err << error << '\n';
        return kFailed;
    }
    // The summary goes to stderr; this command writes nothing on stdout.
    ctx.err << table.title << ": " << table.rows.size() << " satır\n";
    return kOk;
}

// Each registration ties one command name to its usage, help text and handler.
CommandRegistration regParcel({S("parsel-oku"), S(kParcelUsage),
                               S("CKS ya da IMR parsel listesini okur; --aktar yeni parselleri ekler, --guncelle eşleşenleri günceller."),
                               runParcelRead});
CommandRegistration regBuilding({S("bina-oku"), S(kBuildingUsage),
                                 S("CKS bina listesini okur, değerlerini hesaplar; --aktar binaları parsellere aktarır."),
                                 runBuildingRead});
CommandRegistration regPerson({S("malik-oku"), S("malik-oku <proje> <liste.xls|.xlsx|.csv>"),
                               S("Kişileri Excel (.xls, .xlsx) ya da CSV dosyasının ilk sayfasından ekler."), runPersonRead});
CommandRegistration regExport({S("disa-aktar"), S(kExportUsage),
                               S("Askı, belgesiz, kişi ya da teslim listesini SYLK, HTML veya xlsx olarak yazar."), runExport});

} // namespace
} // namespace az::cli
