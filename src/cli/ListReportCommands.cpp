// The list reports, the technical folder, the unapplied deed lists and the
// block tracking sheet from the command line, each written as a PDF file:
//   rapor <proje> <ANAHTAR> <çıktı.pdf> [--imza her|son] [--kisi KISI_ID] [--baslik metin]
//   fen-klasoru <proje> <çıktı.pdf> [--ada N,...]
//   uygulanmayan-tapular <proje> <çıktı.pdf> [--dikey]
//   ada-izleme <proje> <çıktı.pdf>
#include "Cli.h"

#include "data/DataModule.h"
#include "print/PageSource.h"
#include "reports/FolderReports.h"
#include "reports/ListReports.h"
#include "reports/ReportData.h"

namespace az::cli {
namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

int usage(Context &ctx, const char *text)
{
    ctx.err << "Kullanım: arazinota-cli " << QString::fromUtf8(text) << '\n';
    return kUsage;
}

int write(Context &ctx, const print::PageSource &source, const QString &path)
{
    QString error;
    if (!print::writePdf(source, path, &error, &ctx.progress)) {
        ctx.err << error << '\n';
        return kFailed;
    }
    ctx.out << "Sayfa: " << source.pageCount() << '\n';
    return kOk;
}

const char *const kRaporUsage = "rapor <proje> <ANAHTAR> <çıktı.pdf> [--imza her|son] [--kisi KISI_ID] "
                                "[--baslik metin] [--davali|--davasiz]";

int runReport(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString imza, kisi, baslik;
    bool missing = false;
    const bool hasImza = takeOption(rest, S("--imza"), &imza, &missing);
    takeOption(rest, S("--kisi"), &kisi, &missing);
    takeOption(rest, S("--baslik"), &baslik, &missing);
    const bool davali = takeFlag(rest, S("--davali"));
    const bool davasiz = takeFlag(rest, S("--davasiz"));
    if (missing || rest.size() != 3 || (hasImza && imza != S("her") && imza != S("son")) || (davali && davasiz))
        return usage(ctx, kRaporUsage);
    const QString key = rest[1];
    if (!reports::listReportKeys().contains(key)) {
        ctx.err << "Bilinmeyen rapor anahtarı: " << key << " (" << reports::listReportKeys().join(S(", ")) << ")\n";
        return kUsage;
    }
    reports::ListReportOptions o;
    o.signatureEveryPage = imza == S("her");
    if (!kisi.isEmpty()) {
        bool ok = false;
        o.personId = kisi.toLongLong(&ok);
        if (!ok)
            return usage(ctx, kRaporUsage);
    }
    o.title = baslik;
    o.ownerFilter = davali ? reports::OwnerFilter::WithLawsuit
                           : davasiz ? reports::OwnerFilter::WithoutLawsuit : reports::OwnerFilter::All;
    if ((key == S("REPMALIK") || key == S("RPMALIYE") || key == S("REPBELGESIZ")) && o.personId < 0) {
        ctx.err << key << " bir kişinin raporudur: --kisi KISI_ID verilmeli.\n";
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    o.undocumentedFromOwners = dm.state().belgesizMalik;
    if (key == S("RPTESLIM")) {
        // The handover list is built first and its closing text filled, as "Teslim Listesi" does.
        const reports::HandoverTotals totals = reports::buildHandover(dm);
        o.closingText = reports::fillClosingText(reports::defaultClosingText(),
                                                 reports::closingValues(totals, reports::readReportHeader(dm.db())));
    }
    const auto report = reports::openListReport(dm.db(), key, o, &ctx.progress);
    return write(ctx, *report, rest[2]);
}

const char *const kFenUsage = "fen-klasoru <proje> <çıktı.pdf> [--ada N,...] (--ada ile her ada kendi sayfalarında, "
                              "adaya göre düzen)";

int runFolder(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString blocks;
    bool missing = false;
    const bool some = takeOption(rest, S("--ada"), &blocks, &missing);
    if (missing || rest.size() != 2)
        return usage(ctx, kFenUsage);
    QList<qint64> list;
    if (some) {
        for (const QString &part : blocks.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            list << part.trimmed().toLongLong(&ok);
            if (!ok)
                return usage(ctx, kFenUsage);
        }
        if (list.isEmpty())
            return usage(ctx, kFenUsage);
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    print::Document doc;
    if (!some) {
        doc = reports::buildFolder(dm.db(), reports::FolderLayout::AllBlocks);
    } else {
        // The ticked blocks one after the other, each numbered from page 1.
        doc.title = S("Fen Klasörü");
        for (qint64 b : list)
            doc.pages += reports::buildFolder(dm.db(), reports::FolderLayout::PerBlock, b).pages;
    }
    return write(ctx, print::DocumentSource(doc), rest[1]);
}

int runUnapplied(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool portrait = takeFlag(rest, S("--dikey"));
    if (rest.size() != 2)
        return usage(ctx, "uygulanmayan-tapular <proje> <çıktı.pdf> [--dikey]");
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    return write(ctx, print::DocumentSource(reports::buildUnappliedDeeds(dm.db(), portrait)), rest[1]);
}

int runTracking(Context &ctx, const QStringList &args)
{
    if (args.size() != 2)
        return usage(ctx, "ada-izleme <proje> <çıktı.pdf>");
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, args[0]))
        return kFailed;
    return write(ctx, *reports::buildTrackingSheet(dm.db(), false), args[1]);
}

CommandRegistration r1({S("rapor"), QString::fromUtf8(kRaporUsage),
                        S("Liste raporlarından birini (RPHIBE, RPKARTEKS, RPTESLIM, ...) PDF olarak yazar."), runReport,
                        true});
CommandRegistration r2({S("fen-klasoru"), QString::fromUtf8(kFenUsage), S("Fen klasörünü PDF olarak yazar."), runFolder,
                        true});
CommandRegistration r3({S("uygulanmayan-tapular"), S("uygulanmayan-tapular <proje> <çıktı.pdf> [--dikey]"),
                        S("Uygulanamayan tapu kayıtları listesini PDF olarak yazar."), runUnapplied, true});
CommandRegistration r4({S("ada-izleme"), S("ada-izleme <proje> <çıktı.pdf>"),
                        S("Ada izleme cetvelini PDF olarak yazar."), runTracking, true});

} // namespace
} // namespace az::cli
