// birlestir: "Proje Birleştir" from the command line. The question is
// answered by --yes/--no; the merged project, the backups and what was added
// are printed.
#include "Cli.h"

#include "merge/ProjectMerge.h"

#include <QDir>

#include <algorithm>

namespace az::cli {
namespace {

int runMerge(Context &ctx, const QStringList &args)
{
    if (args.size() < 2 || args.size() > 3) {
        ctx.err << "Kullanım: arazinota-cli birlestir <birinci> <ikinci> [<çıktı.tkdb>]\n";
        return kUsage;
    }
    merge::MergeOptions options;
    if (args.size() == 3)
        options.output = args[2];
    const merge::MergeResult r = merge::mergeProjects(args[0], args[1], ctx.prompter, ctx.progress, options);
    if (r.status != merge::MergeResult::Status::Done)
        return kFailed;
    ctx.out << "Birleştirilmiş proje: " << QDir::toNativeSeparators(r.output) << '\n';
    for (const QString &b : r.backups)
        ctx.out << "Yedek: " << QDir::toNativeSeparators(b) << '\n';
    ctx.out << "Eşleşen kişi: " << r.personsMatched << '\n' << "Eklenen kişi: " << r.personsAdded << '\n';
    QStringList codes = r.codesAdded.keys();
    std::sort(codes.begin(), codes.end());
    for (const QString &c : codes)
        ctx.out << "Eklenen kod " << c << ": " << r.codesAdded.value(c) << '\n';
    QStringList tables = r.rowsAdded.keys();
    std::sort(tables.begin(), tables.end());
    for (const QString &t : tables)
        ctx.out << "Eklenen kayıt " << t << ": " << r.rowsAdded.value(t) << '\n';
    ctx.out << "Zaten var olan tapu kaydı: " << r.deedsSkipped << '\n';
    return kOk;
}

CommandRegistration regMerge({QStringLiteral("birlestir"), QStringLiteral("birlestir <birinci> <ikinci> [<çıktı.tkdb>]"),
                              QStringLiteral("İki projeyi birleştirir: ikinci proje, birinci projenin bir kopyasına "
                                             "eklenir (varsayılan: birinci projenin klasöründe birles.tkdb)."),
                              runMerge});

} // namespace
} // namespace az::cli
