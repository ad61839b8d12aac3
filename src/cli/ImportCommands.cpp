// kutuk-aktar: fills the large land register of a project from a surveying
// program's database (Teskad/Netcad and the others), as the program's import
// actions do.
#include "Cli.h"

#include "data/DataModule.h"
#include "db/Db.h"
#include "imports/ImportRunner.h"

namespace az::cli {
namespace {

// The usage text serves both as the registered usage string and as the message printed when the
// options or arguments don't parse.
const char *const kUsageText =
    "kutuk-aktar <proje> <kaynak> --bicim netcad|teskad|teskad2|kayasoft|neva|neva-kutuk|arcgis|cagdas|kopya "
    "[--is <kayit_no>] [--koy <ad>] [--mahalle <ad>] [--birlestir]";

// Parses the options into an ImportRequest, opens the project and runs importRegister. It returns
// kUsage for bad arguments, kFailed when the project won't open or the import throws, and kOk
// otherwise.
int runImport(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString formatName, isText, koy, mahalle;
    bool missing = false;
    // The flags and options are taken out of rest first, so what remains must be exactly the
    // project and the source. For example, "p src --bicim netcad --is 12" leaves ["p", "src"].
    const bool join = takeFlag(rest, QStringLiteral("--birlestir"));
    takeOption(rest, QStringLiteral("--bicim"), &formatName, &missing);
    takeOption(rest, QStringLiteral("--is"), &isText, &missing);
    takeOption(rest, QStringLiteral("--koy"), &koy, &missing);
    takeOption(rest, QStringLiteral("--mahalle"), &mahalle, &missing);
    imports::ImportRequest request;
    // An unknown --bicim name fails parseFormat and is handled like a missing argument, so it also
    // prints the usage.
    if (missing || rest.size() != 2 || !imports::parseFormat(formatName, &request.format)) {
        ctx.err << "Kullanım: arazinota-cli " << kUsageText << '\n';
        return kUsage;
    }
    // --is is optional, and without it request.isNo keeps its default. A value such as "12a" fails
    // toLongLong and returns kUsage.
    if (!isText.isEmpty()) {
        bool ok = false;
        request.isNo = isText.toLongLong(&ok);
        if (!ok) {
            ctx.err << "Geçersiz iş numarası: " << isText << '\n';
            return kUsage;
        }
    }
    request.koy = koy;
    request.mahalle = mahalle;
    request.joinDeclarations = join;

    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    try {
        const imports::ImportSummary s = imports::importRegister(dm, rest[1], request, ctx.progress);
        for (const QString &w : s.warnings)
            ctx.err << "Uyarı: " << w << '\n';
        for (const QString &m : s.messages)
            ctx.out << m << '\n';
        // The Neva format prints only three counters; separators, blank pages, mortgages and moved
        // keys are printed for the other formats.
        if (request.format == imports::Format::Neva) {
            // The minutes side: parcels, owners and rights rows written.
            ctx.out << "Parsel: " << s.pages << "\nMalik: " << s.owners << "\nBeyan/şerh/hak satırı: " << s.rights << '\n';
            return kOk;
        }
        ctx.out << "Sayfa: " << s.pages << "\nCilt ayracı: " << s.separators << "\nBoş sayfa: " << s.blankPages
                << "\nMalik satırı: " << s.owners << "\nBeyan/şerh/hak satırı: " << s.rights
                << "\nRehin satırı: " << s.mortgages << '\n';
        // Renumbered continuation pages are reported only when there are any.
        if (s.movedKeys > 0)
            ctx.out << "Başka bir numarayla çakıştığı için yeni numara verilen devam sayfası: " << s.movedKeys << '\n';
        return kOk;
    } catch (const imports::ImportError &e) {
        ctx.err << e.message() << '\n';
    } catch (const db::DbError &e) {
        ctx.err << "Aktarım yapılamadı: " << e.message() << '\n';
    }
    return kFailed;
}

// A namespace-scope CommandRegistration ties the command name, the usage and the help text to
// runImport.
CommandRegistration reg({QStringLiteral("kutuk-aktar"), QString::fromUtf8(kUsageText),
                         QStringLiteral("Ölçü programının verisinden kütüğü doldurur (neva ise tutanak tarafını); kaynak değiştirilmez, yalnız neva ve neva-kutuk başarılı aktarımdan sonra NEVA klasörünün DBF dosyalarına gereken sütun ve tabloları yazar."),
                         runImport});

} // namespace
} // namespace az::cli
