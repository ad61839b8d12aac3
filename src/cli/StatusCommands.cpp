// "durum": the work area's progress, the figures of the start page, a line
// each with Turkish labels, or as one JSON object for scripts.
#include "Cli.h"

#include "base/Format.h"
#include "data/DataModule.h"
#include "status/ProjectStatus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace az::cli {
namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QString valueText(const status::Figure &f, qint64 parcels)
{
    if (!f.available)
        return S("yok (projede bu tablo bulunmuyor)");
    if (f.amount)
        return fmt::pattern(f.value, S("#,0.00"));
    QString text = fmt::grouped(f.value);
    if (f.ofParcels && parcels > 0)
        text += S(" / %1 (%%2)").arg(fmt::grouped(double(parcels)), status::percentText(f.value, double(parcels)));
    return text;
}

QJsonArray kindsJson(const QList<status::KindCount> &kinds)
{
    QJsonArray out;
    for (const status::KindCount &k : kinds)
        out.append(QJsonObject{{S("kod"), k.code < 0 ? QJsonValue() : QJsonValue(k.code)},
                               {S("ad"), k.name},
                               {S("parsel"), k.parcels}});
    return out;
}

int runStatus(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool json = takeFlag(rest, S("--json"));
    if (rest.size() != 1) {
        ctx.err << "Kullanım: arazinota-cli durum <proje> [--json]\n";
        return kUsage;
    }
    data::DataModule dm(ctx.prompter, ctx.progress);
    if (!openProject(ctx, dm, rest[0]))
        return kFailed;
    const status::ProjectStatus st = status::readStatus(dm.db(), dm.state().belgesizMalik);
    const qint64 parcels = st.count(S(status::key::kParcels));

    if (json) {
        QJsonObject o;
        o.insert(S("il"), st.province);
        o.insert(S("ilce"), st.district);
        o.insert(S("koy"), st.village);
        o.insert(S("aski_tarihi"), st.postingDate.isValid() ? QJsonValue(fmt::isoDate(st.postingDate)) : QJsonValue());
        for (const status::Figure &f : st.figures) {
            // Counts as whole numbers, the fee total as a number; a figure the project cannot have is null.
            QJsonValue v;
            if (f.available)
                v = f.amount ? QJsonValue(f.value) : QJsonValue(qint64(f.value));
            o.insert(f.key, v);
        }
        o.insert(S("tespit_turleri"), kindsJson(st.determinations));
        o.insert(S("edinim_turleri"), kindsJson(st.acquisitions));
        ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return kOk;
    }

    auto orDash = [](const QString &s) { return s.trimmed().isEmpty() ? S("-") : s.trimmed(); };
    ctx.out << "İl: " << orDash(st.province) << '\n'
            << "İlçe: " << orDash(st.district) << '\n'
            << "Köy/Mahalle: " << orDash(st.village) << '\n';
    for (const status::Figure &f : st.figures)
        ctx.out << f.label << ": " << valueText(f, parcels) << '\n';
    ctx.out << "Askı tarihi: " << (st.postingDate.isValid() ? fmt::date(st.postingDate) : S("-")) << '\n';
    for (const status::KindCount &k : st.determinations)
        ctx.out << "Tespit türü " << k.name << ": " << fmt::grouped(double(k.parcels)) << '\n';
    for (const status::KindCount &k : st.acquisitions)
        ctx.out << "Edinim türü " << k.name << ": " << fmt::grouped(double(k.parcels)) << '\n';
    return kOk;
}

CommandRegistration reg{Command{S("durum"), S("durum <proje> [--json]"),
                         S("Çalışma alanının ilerlemesini (parsel, malik, harç, askı, kütük sayıları) yazar"),
                         runStatus}};

} // namespace
} // namespace az::cli
