// post: writes one row through the data module, so that the record rules run.
#include "Cli.h"

#include "data/DataModule.h"
#include "data/ProjectSession.h"
#include "data/RowWriter.h"
#include "rules/RecordRules.h"

#include <QFileInfo>

namespace az::cli {
namespace {

int runPost(Context &ctx, const QStringList &args)
{
    data::RowWrite row;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--set") && i + 1 < args.size()) {
            const QString kv = args[++i];
            const qsizetype eq = kv.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                ctx.err << "--set ALAN=değer biçiminde olmalı\n";
                return kUsage;
            }
            row.editKey = {kv.left(eq), kv.mid(eq + 1)};
        } else if (positional.size() >= 2 && a.contains(QLatin1Char('='))) {
            const qsizetype eq = a.indexOf(QLatin1Char('='));
            row.values.append({a.left(eq), a.mid(eq + 1)});
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2) {
        ctx.err << "Kullanım: arazinota-cli post <proje> <TABLO> ALAN=değer ... [--set ANAHTAR=değer]\n";
        return kUsage;
    }
    if (!QFileInfo(positional[0]).isFile()) {
        ctx.err << "Proje dosyası bulunamadı: " << positional[0] << '\n';
        return kFailed;
    }
    row.table = positional[1];
    data::DataModule dm(ctx.prompter, ctx.progress);
    dm.addInstaller(rules::installRecordRules);
    data::openProjectSession(dm, positional[0]);
    try {
        const qint64 id = data::writeRow(dm, row);
        ctx.out << id << '\n';
        return kOk;
    } catch (const data::Abort &) {
        ctx.err << "Kayıt yapılmadı.\n";
        return kFailed;
    } catch (const data::RecordError &e) {
        ctx.err << e.message() << '\n';
        return kFailed;
    }
}

CommandRegistration reg({QStringLiteral("post"),
                         QStringLiteral("post <proje> <TABLO> ALAN=değer ... [--set ANAHTAR=değer]"),
                         QStringLiteral("Bir satırı kayıt kurallarıyla ekler (ya da --set ile düzeltir), numarasını yazar."),
                         runPost});

} // namespace
} // namespace az::cli
