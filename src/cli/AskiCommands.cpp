// aski-oku: the KayaSoft posting table ASK.DB into the project's ASK table,
// then the register's area texts from its areas (the two buttons of the
// "ASKI OKU" screen, in their order).
#include "Cli.h"

#include "data/DataModule.h"
#include "db/Db.h"
#include "imports/AskiImport.h"
#include "imports/RegisterImport.h"

#include <QTemporaryDir>

namespace az::cli {
namespace {

const char *const kUsageText = "aski-oku <proje> <ASK.DB|klasör>";

int runAski(Context &ctx, const QStringList &args)
{
    if (args.size() != 2) {
        ctx.err << "Kullanım: arazinota-cli " << kUsageText << '\n';
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, args[0]))
        return kFailed;
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        ctx.err << "Geçici klasör oluşturulamadı.\n";
        return kFailed;
    }
    try {
        const imports::AskTable t = imports::stageAskTable(args[1], tmp.filePath(QStringLiteral("ask.sqlite")), ctx.progress);
        const int rows = imports::appendAskRows(dm, t);
        const int pages = imports::splitRegisterAreas(dm);
        ctx.out << "ASK tablosuna eklenen kayıt: " << rows << "\nAlanı düzenlenen kütük sayfası: " << pages << '\n';
        return kOk;
    } catch (const imports::ImportError &e) {
        ctx.err << e.message() << '\n';
    } catch (const db::DbError &e) {
        ctx.err << "Aktarım yapılamadı: " << e.message() << '\n';
    }
    return kFailed;
}

CommandRegistration reg({QStringLiteral("aski-oku"), QString::fromUtf8(kUsageText),
                         QStringLiteral("KayaSoft askı tablosunu (ASK.DB) projenin ASK tablosuna ekler, kütük sayfalarının Ha/m/dm "
                                        "alanlarını yüzölçümden düzenler (kaynak dosya değiştirilmez)."),
                         runAski});

} // namespace
} // namespace az::cli
