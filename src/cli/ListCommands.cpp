// The lists, the parcel query, the statistics and the check lists from the command
// line: liste, sorgu, istatistik, kontrol-listesi.
#include "Cli.h"

#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "data/RecordSetModel.h"
#include "db/Db.h"
#include "lists/CheckLists.h"
#include "lists/ListCatalog.h"
#include "lists/ModelTable.h"
#include "lists/ParcelQuery.h"
#include "lists/Statistics.h"
#include "lists/TableExport.h"
#include "lists/XlsxExport.h"

#include <QDir>
#include <QFileInfo>

namespace az::cli {
namespace {

// Converts a UTF-8 literal to QString, so the Turkish texts keep their characters.
QString S(const char *s) { return QString::fromUtf8(s); }

// Joins the keys of every catalog entry with commas for the usage and unknown-list messages.
QString listNames()
{
    QStringList keys;
    for (const lists::ListDef &d : lists::listCatalog())
        keys << d.key;
    return keys.join(S(", "));
}

// Writes the set's rows to out (by its extension: .slk, .html or .xlsx) or, without
// out, as tab-separated lines with a heading line on stdout.
int writeOut(Context &ctx, data::RecordSet &set, const QList<data::GridColumn> &columns, const QString &title,
         const QString &out, codec::CodePage cp)
{
    // The model is given the columns before the table is built, so the table is built through
    // those columns.
    data::RecordSetModel model(&set);
    model.setColumns(columns);
    const lists::Table table = lists::tableFromModel(model, title);
    // With no output path, the table is written to stdout as a heading line and tab-separated
    // rows.
    if (out.isEmpty()) {
        ctx.out << table.headers.join(QLatin1Char('\t')) << '\n';
        for (const QStringList &r : table.rows)
            ctx.out << r.join(QLatin1Char('\t')) << '\n';
        ctx.out.flush();
        return kOk;
    }
    // The extension is lowercased, and only SYLK uses the code page. An unknown extension is found
    // only after the query has run, and it returns kUsage.
    const QString ext = QFileInfo(out).suffix().toLower();
    QString error;
    bool ok = false;
    if (ext == QLatin1String("slk"))
        ok = lists::writeSylk(out, table, cp, &error);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        ok = lists::writeHtml(out, table, &error);
    else if (ext == QLatin1String("xlsx"))
        ok = lists::writeXlsx(out, table, &error);
    else {
        ctx.err << "Çıktı dosyasının uzantısı .slk, .html ya da .xlsx olmalıdır: " << out << '\n';
        return kUsage;
    }
    if (!ok) {
        ctx.err << error << '\n';
        return kFailed;
    }
    // The confirmation counts the data rows, without the heading.
    ctx.out << table.rows.size() << " satır yazıldı: " << out << '\n';
    return kOk;
}

int runList(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    codec::CodePage cp = codec::CodePage::Utf8;
    // When takeSylkCodePage fails, kUsage is returned without a usage line printed here.
    if (!takeSylkCodePage(ctx, rest, &cp))
        return kUsage;
    // The project and the list name are required, and the output is optional. rest.value(2) is an
    // empty QString without it, which writeOut takes as stdout.
    if (rest.size() < 2 || rest.size() > 3) {
        ctx.err << "Kullanım: arazinota-cli liste <proje> <ad> [<çıktı.slk|.html|.xlsx>]\nListeler: " << listNames()
                << '\n';
        return kUsage;
    }
    const lists::ListDef *d = lists::findList(rest[1]);
    if (!d) {
        ctx.err << "Bilinmeyen liste: " << rest[1] << "\nListeler: " << listNames() << '\n';
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    data::RecordSet set(dm.db(), S("Liste"));
    set.setQuery(d->sql);
    set.open();
    // The catalog entry supplies the SQL, the columns and the caption used as the table title.
    return writeOut(ctx, set, d->columns, d->caption, rest.value(2), cp);
}

int runQuery(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    codec::CodePage cp = codec::CodePage::Utf8;
    if (!takeSylkCodePage(ctx, rest, &cp))
        return kUsage;
    lists::QueryCriteria c;
    bool missing = false;
    // Each option name is paired with its criteria field, so one loop takes them all.
    const QPair<const char *, QString *> options[] = {
        {"--ada", &c.ada},         {"--parsel", &c.parsel}, {"--pafta", &c.pafta},   {"--mevki", &c.mevki},
        {"--nitelik", &c.nitelik}, {"--edinim", &c.edinim}, {"--tespit", &c.tespit}, {"--malik", &c.malik},
        {"--il", &c.il},           {"--ilce", &c.ilce}};
    for (const auto &o : options) {
        bool m = false;
        takeOption(rest, S(o.first), o.second, &m);
        // missing gathers any option given without a value, across all ten options.
        missing = missing || m;
    }
    const bool emptyShares = takeFlag(rest, S("--hissesi-bos"));
    // The first remaining argument must be the project. An unknown option such as "--foo" left
    // over lands here and prints the usage.
    if (missing || rest.isEmpty() || rest.size() > 2 || rest[0].startsWith(QLatin1String("--"))) {
        ctx.err << "Kullanım: arazinota-cli sorgu <proje> [--il ..] [--ilce ..] [--ada N] [--parsel N] [--pafta ..] [--mevki ..] "
                   "[--nitelik ..] [--edinim ..] [--tespit ..] [--malik \"Ad Soyad BabaAdı DoğumTarihi\"] "
                   "[--hissesi-bos] [<çıktı.slk|.html|.xlsx>]\n";
        return kUsage;
    }
    QString sql;
    QVariantList params;
    // --hissesi-bos replaces the criteria query entirely. Any criteria given are ignored and no
    // parameters are bound.
    if (emptyShares) {
        sql = lists::emptyShareQuerySql();
    } else {
        const lists::BuiltQuery q = lists::buildParcelQuery(c);
        if (!q.error.isEmpty()) {
            ctx.err << q.error << '\n';
            return kFailed;
        }
        sql = q.sql;
        params = q.params;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    // The positional ?N markers are renamed to :PN from the highest number down, so "?1" does not
    // match inside "?10". With 10 parameters, ?10 becomes :P10 before ?1 is replaced.
    for (int i = params.size(); i >= 1; --i)
        sql.replace(S("?%1").arg(i), S(":P%1").arg(i));
    data::RecordSet set(dm.db(), S("QrSorgu"));
    set.setQuery(sql);
    // P1 is bound to params[0], P2 to params[1], and so on, matching the renaming above.
    for (int i = 0; i < params.size(); ++i)
        set.setParam(S("P%1").arg(i + 1), params[i]);
    set.open();
    // The columns come from the query's own fields, since the query has no catalog column list.
    return writeOut(ctx, set, data::fieldColumns(set), S("Parsel Sorgulama"), rest.value(1), cp);
}

int runStatistics(Context &ctx, const QStringList &args)
{
    if (args.size() != 1) {
        ctx.err << "Kullanım: arazinota-cli istatistik <proje>\n";
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, args[0]))
        return kFailed;
    // The labels are trimmed before printing, one "label: value" line each.
    for (const auto &l : lists::statisticsLines(lists::computeStatistics(dm.db())))
        ctx.out << l.first.trimmed() << ": " << l.second << '\n';
    return kOk;
}

int runCheckList(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool blocks = takeFlag(rest, S("--ada"));
    const bool registerTexts = takeFlag(rest, S("--kutuk"));
    // --ada and --kutuk exclude each other; with neither, the control list is written.
    if (rest.size() != 1 || (blocks && registerTexts)) {
        ctx.err << "Kullanım: arazinota-cli kontrol-listesi <proje> [--ada | --kutuk]\n";
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    // The --kutuk check prints its two sections on stdout and writes no file.
    if (registerTexts) {
        const lists::RegisterTextCheck r = lists::checkRegisterTexts(dm.db());
        ctx.out << "Malik İsmi Uzun Olanlar:\n";
        for (const QString &l : r.longOwners)
            ctx.out << l << '\n';
        ctx.out << "Beyanı Uzun Olanlar:\n";
        for (const QString &l : r.longDeclarations)
            ctx.out << l << '\n';
        return kOk;
    }
    // The file is written beside the project.
    const QString path = QFileInfo(dm.db().path()).dir().filePath(
        S(blocks ? lists::kGapFileName : lists::kControlFileName));
    QString error;
    // A write failure prints the error and returns kFailed.
    if (!lists::writeWindowsText(path, blocks ? lists::gapListText(dm.db()) : lists::controlListText(dm.db()), &error)) {
        ctx.err << error << '\n';
        return kFailed;
    }
    ctx.out << "Yazıldı: " << path << '\n';
    return kOk;
}

// Each registration ties one command name to its usage, help text and handler.
const CommandRegistration kList{{S("liste"), S("liste <proje> <ad> [<çıktı.slk|.html|.xlsx>] [--kodsayfasi ..]"),
                                 S("listelerden birini yazar (malik, hisseli, hazine, belgesiz, davali, hibe, satis, "
                                   "veraset, komisyon, ada, cift-parsel, tutanak-eksik ...)"),
                                 runList}};
const CommandRegistration kQuery{{S("sorgu"), S("sorgu <proje> [--il ..] [--ilce ..] [--ada N] [--parsel N] [--pafta ..] [--mevki ..] "
                                                "[--nitelik ..] [--edinim ..] [--tespit ..] [--malik ..] "
                                                "[--hissesi-bos] [<çıktı>]"),
                                  S("parsel sorgulama: ölçütlere uyan malik satırları"), runQuery}};
const CommandRegistration kStats{
    {S("istatistik"), S("istatistik <proje>"), S("proje istatistikleri (Proje Bilgilendirme)"), runStatistics}};
const CommandRegistration kCheck{{S("kontrol-listesi"), S("kontrol-listesi <proje> [--ada | --kutuk]"),
                                  S("Kontrol_listesi.txt (--ada: eksik_parsel_listesi.txt) projenin yanına yazılır; "
                                    "--kutuk: uzun malik/beyan metinli kütük sayfaları"),
                                  runCheckList}};

} // namespace
} // namespace az::cli
