// version and query.
#include "Cli.h"

#include "base/Format.h"
#include "db/Db.h"
#include "db/SelectOnly.h"

#include <QFileInfo>

namespace az::cli {
namespace {

QString cellText(const db::Statement &st, int col)
{
    const QVariant v = st.value(col);
    if (!v.isValid())
        return {};
    QString s;
    if (v.typeId() == QMetaType::Double)
        s = QString::number(v.toDouble(), 'g', 15);
    else
        s = v.toString();
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s;
}

int runVersion(Context &ctx, const QStringList &)
{
    ctx.out << "Arazinota " << ARAZINOTA_VERSION << '\n';
    return kOk;
}

int runQuery(Context &ctx, const QStringList &args)
{
    QStringList rest = args;
    const bool header = rest.removeAll(QStringLiteral("--header")) > 0;
    if (rest.size() != 2) {
        ctx.err << "Kullanım: arazinota-cli query [--header] <proje> <select>\n";
        return kUsage;
    }
    if (!QFileInfo(rest[0]).isFile()) {
        ctx.err << "Proje dosyası bulunamadı: " << rest[0] << '\n';
        return kFailed;
    }
    db::Db db(rest[0], db::Db::Mode::ReadOnly);
    db::Statement st = db::prepareSelectOnly(db, rest[1]);
    const int n = st.columnCount();
    if (header) {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << st.columnName(i);
        ctx.out << names.join(QLatin1Char('\t')) << '\n';
    }
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < n; ++i)
            cells << cellText(st, i);
        ctx.out << cells.join(QLatin1Char('\t')) << '\n';
    }
    return kOk;
}

CommandRegistration regVersion({QStringLiteral("version"), QStringLiteral("version"),
                                QStringLiteral("Sürümü yazar."), runVersion});
CommandRegistration regQuery({QStringLiteral("query"), QStringLiteral("query [--header] <proje> <select>"),
                              QStringLiteral("Tek bir SELECT sorgusunu çalıştırır, satırları sekmeyle ayrılmış yazar."),
                              runQuery});

} // namespace
} // namespace az::cli
