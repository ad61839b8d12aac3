// The bulk edits, the deed application, the person merge and the information
// copy from the command line: the same operations as "Toplu Beyan Girişi",
// "Ada Bazında Sulu/Kuru Belirle", "Toplu Mevkii / Nitelik Girişi",
// "Tapu Kayıtları Girişi" › "Uygula", "Kişi Birleştir" and "Bilgi Kopyala".
// Questions are answered by the global --yes/--no.
#include "Cli.h"

#include "bulk/BulkEdits.h"
#include "bulk/Deeds.h"
#include "bulk/InfoCopy.h"
#include "bulk/PersonMerge.h"
#include "data/DataModule.h"
#include "fees/FeeRun.h"

namespace az::cli {
namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

int usage(Context &ctx, const char *text)
{
    ctx.err << "Kullanım: arazinota-cli " << text << '\n';
    return kUsage;
}

// "--ada 101,102": the block numbers; false with a message when one is not a whole number.
bool blocksOption(Context &ctx, QStringList &args, QStringList *blocks, bool *missing)
{
    QString text;
    if (!takeOption(args, S("--ada"), &text, missing))
        return false;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        part.trimmed().toLongLong(&ok);
        if (!ok) {
            ctx.err << "'" << part << "' geçerli bir ada numarası değil.\n";
            return false;
        }
        *blocks << part.trimmed();
    }
    return !blocks->isEmpty();
}

// ---- kisi-birlestir --------------------------------------------------------------------

int runMerge(Context &ctx, const QStringList &args)
{
    const char *u = "kisi-birlestir <proje> <kalan_kisi_id> <silinen_kisi_id>";
    if (args.size() != 3)
        return usage(ctx, u);
    bool ok1 = false, ok2 = false;
    const qint64 keep = args[1].toLongLong(&ok1), drop = args[2].toLongLong(&ok2);
    if (!ok1 || !ok2) {
        ctx.err << "Kişi numaraları tam sayı olmalıdır.\n";
        return usage(ctx, u);
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, args[0]))
        return kFailed;
    return bulk::mergePersons(dm, keep, drop) ? kOk : kFailed;
}

// ---- bilgi-kopyala ---------------------------------------------------------------------

const char *const kCopyUsage = "bilgi-kopyala <proje> <ada>/<parsel> <ada>/<parsel|*> --grup <ad>[,...]";

int runCopy(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString groupsText;
    bool missing = false;
    if (!takeOption(rest, S("--grup"), &groupsText, &missing) || rest.size() != 3)
        return usage(ctx, kCopyUsage);
    bulk::CopyRequest r;
    for (const QString &name : groupsText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto g = bulk::copyGroupByName(name);
        if (!g) {
            QStringList names;
            for (const auto &i : bulk::copyGroups())
                names << i.name;
            ctx.err << "'" << name << "' bilinmeyen bir grup. Gruplar: " << names.join(S(", ")) << '\n';
            return kUsage;
        }
        r.groups.insert(*g);
    }
    const qsizetype slashS = rest[1].indexOf(QLatin1Char('/')), slashT = rest[2].indexOf(QLatin1Char('/'));
    if (slashS < 0 || slashT < 0)
        return usage(ctx, kCopyUsage);
    r.sourceBlock = rest[1].left(slashS);
    r.sourceParcel = rest[1].mid(slashS + 1);
    r.targetBlock = rest[2].left(slashT);
    r.targetParcel = rest[2].mid(slashT + 1);
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    const int n = bulk::copyParcelInfo(dm, r);
    if (n < 0)
        return kFailed;
    ctx.out << "Bilgi aktarılan parsel: " << n << '\n';
    return kOk;
}

// ---- toplu-beyan -----------------------------------------------------------------------

const char *const kDeclUsage = "toplu-beyan <proje> --nitelik <ad> --alan <m2> --beyan <metin>";

int runDeclaration(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString kind, area, text;
    bool missing = false;
    if (!takeOption(rest, S("--nitelik"), &kind, &missing) || !takeOption(rest, S("--alan"), &area, &missing) ||
        !takeOption(rest, S("--beyan"), &text, &missing) || rest.size() != 1)
        return usage(ctx, kDeclUsage);
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    const std::optional<qint64> k = fees::qualityByName(dm, kind);
    if (!k) {
        ctx.err << "'" << kind << "' adında bir nitelik yok.\n";
        return kFailed;
    }
    const int n = bulk::addDeclaration(dm, *k, area, text);
    if (n < 0)
        return kFailed;
    ctx.out << "Beyan eklenen parsel: " << n << '\n';
    return kOk;
}

// ---- kuru-sulu -------------------------------------------------------------------------

const char *const kDryUsage = "kuru-sulu <proje> --ada <n>[,...] --kuru|--sulu";

int runDryIrrigated(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QStringList blocks;
    bool missing = false;
    const bool dry = takeFlag(rest, S("--kuru"));
    const bool wet = takeFlag(rest, S("--sulu"));
    if (!blocksOption(ctx, rest, &blocks, &missing) || dry == wet || rest.size() != 1)
        return usage(ctx, kDryUsage);
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    if (dry)
        bulk::markDry(dm, blocks);
    else
        bulk::markIrrigated(dm, blocks);
    return kOk;
}

// ---- nitelik-mevki ---------------------------------------------------------------------

const char *const kKindUsage = "nitelik-mevki <proje> --ada <n>[,...] [--nitelik <ad>] [--mevki <ad>]";

int runKindLocality(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QStringList blocks;
    QString kindName, localityName;
    bool missing = false;
    const bool byKind = takeOption(rest, S("--nitelik"), &kindName, &missing);
    const bool byLocality = takeOption(rest, S("--mevki"), &localityName, &missing);
    if (missing || !blocksOption(ctx, rest, &blocks, &missing) || rest.size() != 1)
        return usage(ctx, kKindUsage);
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    std::optional<qint64> kind, locality;
    if (byKind && !(kind = fees::qualityByName(dm, kindName))) {
        ctx.err << "'" << kindName << "' adında bir nitelik yok.\n";
        return kFailed;
    }
    if (byLocality && !(locality = fees::localityByName(dm, localityName))) {
        ctx.err << "'" << localityName << "' adında bir mevki yok.\n";
        return kFailed;
    }
    const int n = bulk::setKindLocality(dm, blocks, kind, locality);
    if (n < 0)
        return kFailed;
    ctx.out << "Güncellenen parsel: " << n << '\n';
    return kOk;
}

// ---- tapu-uygula -----------------------------------------------------------------------

const char *const kDeedUsage = "tapu-uygula <proje> <ada>/<parsel> --cilt C --sahife S --sira R";

int runApplyDeed(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    QString cilt, sahife, sira;
    bool missing = false;
    if (!takeOption(rest, S("--cilt"), &cilt, &missing) || !takeOption(rest, S("--sahife"), &sahife, &missing) ||
        !takeOption(rest, S("--sira"), &sira, &missing) || rest.size() != 2)
        return usage(ctx, kDeedUsage);
    qint64 ada = 0, parsel = 0;
    if (!parseParcelKey(rest[1], &ada, &parsel)) {
        ctx.err << "Ada/parsel " << rest[1] << " anlaşılamadı (örnek: 101/7).\n";
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    const QVariant parcelId =
        dm.db().scalar(S("SELECT ID FROM PARSEL WHERE ADA = ? AND PARSEL = ? ORDER BY ID LIMIT 1"), {ada, parsel});
    if (!parcelId.isValid()) {
        ctx.err << ada << '/' << parsel << " numaralı parsel projede yok.\n";
        return kFailed;
    }
    data::RecordSet *deeds = dm.set(S("Tapu_Uyg"));
    deeds->setSort(S("ID"));
    if (!bulk::filterDeedsByReference(*deeds, cilt, sahife, sira) || deeds->isEmpty()) {
        ctx.err << "Cilt " << cilt << ", Sahife " << sahife << ", Sıra " << sira << " olan tapu kaydı yok.\n";
        return kFailed;
    }
    deeds->first();
    switch (bulk::applyDeed(dm, deeds->rowId(), parcelId.toLongLong())) {
    case bulk::DeedApply::Applied:
        ctx.out << "Uygulanan tapu kaydı satırı: " << deeds->count() << '\n';
        return kOk;
    case bulk::DeedApply::Declined:
    case bulk::DeedApply::Refused: break;
    }
    return kFailed;
}

CommandRegistration regMerge({S("kisi-birlestir"), S("kisi-birlestir <proje> <kalan_kisi_id> <silinen_kisi_id>"),
                              S("İkinci kişinin tüm kayıtlarını birinci kişiye aktarır ve ikinci kişiyi siler "
                                "(soru --yes ile onaylanır)."),
                              runMerge});
CommandRegistration regCopy({S("bilgi-kopyala"), S(kCopyUsage),
                             S("Seçilen bilgi gruplarını bir parselden başka bir parsele ya da adanın tüm "
                               "parsellerine (*) kopyalar."),
                             runCopy});
CommandRegistration regDecl({S("toplu-beyan"), S(kDeclUsage),
                             S("Niteliği verilen ve alanı sınırdan küçük parsellere beyan ekler (soru --yes ile "
                               "onaylanır)."),
                             runDeclaration});
CommandRegistration regDry({S("kuru-sulu"), S(kDryUsage),
                            S("Verilen adalardaki tüm parselleri kuru ya da sulu olarak işaretler."), runDryIrrigated});
CommandRegistration regKind({S("nitelik-mevki"), S(kKindUsage),
                             S("Verilen adalardaki parsellerin niteliğini ve/veya mevkiini yazar (soru --yes ile "
                               "onaylanır)."),
                             runKindLocality});
CommandRegistration regDeed({S("tapu-uygula"), S(kDeedUsage),
                             S("Cilt/sahife/sıra ile bulunan tapu kaydını parsele uygular."), runApplyDeed});

} // namespace
} // namespace az::cli
