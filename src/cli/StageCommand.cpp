// stage: converts a foreign database file into a staging SQLite file. The
// program runs this command as a child process (see foreign/StageRunner.h),
// so that a file that upsets a reader library cannot take the program down.
#include "Cli.h"

#include "base/Codec.h"
#include "base/Settings.h"
#include "db/Db.h"
#include "foreign/DbfStage.h"
#include "foreign/ForeignStage.h"
#include "foreign/MdbStage.h"
#include "foreign/ParadoxStage.h"
#include "foreign/XlsStage.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>

namespace az::cli {
namespace {

// Prints "İLERLEME <done> <total>" lines for the parent process: at the
// start, about every half per cent, and at the end.
class LineProgress : public Progress {
public:
    LineProgress(QTextStream &out, bool enabled) : m_out(out), m_enabled(enabled) {}
    void start(const QString &, int max) override
    {
        m_max = max;
        m_done = 0;
        m_stride = std::max<qint64>(1, max / 200);
        print();
    }
    void step() override
    {
        ++m_done;
        if (m_done - m_printed >= m_stride)
            print();
    }
    void finish() override
    {
        if (m_printed != m_done)
            print();
    }

private:
    void print()
    {
        m_printed = m_done;
        if (!m_enabled)
            return;
        m_out << "İLERLEME " << m_done << ' ' << m_max << '\n';
        m_out.flush();
    }
    QTextStream &m_out;
    bool m_enabled;
    qint64 m_max = 0;
    qint64 m_done = 0;
    qint64 m_printed = -1;
    qint64 m_stride = 1;
};

// True when both paths name one existing file (hard links included).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa{}, sb{};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void removePart(const QString &part)
{
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
}

// True when path holds a project (or what may be one): a .tkdb file, or a
// database with a PARSEL table. Read without writing anything.
bool looksLikeProject(const QString &path)
{
    if (path.endsWith(QLatin1String(".tkdb"), Qt::CaseInsensitive))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3\0", 16))
        return false;
    f.close();
    try {
        db::Db db(path, db::Db::Mode::ReadOnly);
        return db.hasTable(QStringLiteral("PARSEL"));
    } catch (const db::DbError &) {
        return true;  // a database we cannot read is not ours to replace
    }
}

int runStage(Context &ctx, const QStringList &args)
{
    bool progressLines = false;
    bool force = false;
    QString codePageName;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--progress")) {
            progressLines = true;
        } else if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--kodsayfasi") && i + 1 < args.size()) {
            codePageName = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            ctx.err << "Bilinmeyen seçenek: " << a << '\n';
            return kUsage;
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        ctx.err << "Kullanım: arazinota-cli stage [--progress] [--force] [--kodsayfasi 1254|857] <dosya.mdb|tablo.db|tablo.dbf|klasör> <çıktı.sqlite>\n";
        return kUsage;
    }
    const QString source = files[0];
    const QString out = files[1];
    const QString part = out + QStringLiteral(".part");

    foreign::MdbStageOptions options;
    if (!codePageName.isEmpty()) {
        if (!codec::parseCodePage(codePageName, &options.jet3CodePage)) {
            ctx.err << "Geçersiz kod sayfası: " << codePageName << '\n';
            return kUsage;
        }
    } else {
        bool valid = true;
        options.jet3CodePage = foreign::jet3CodePage(Settings::global(), &valid);
        if (!valid)
            ctx.err << "Uyarı: [Aktarim] KodSayfasi ayarı okunamadı; Windows-1254 kullanılıyor.\n";
    }

    if (!QFileInfo::exists(source)) {
        ctx.err << "Dosya bulunamadı: " << source << '\n';
        return kFailed;
    }
    if (sameFile(source, out) || sameFile(source, part)) {
        ctx.err << "Kaynak dosya ile çıktı dosyası aynı olamaz: " << out << '\n';
        return kFailed;
    }
    // An existing output is replaced only when asked, and never when it is a
    // project: a mistyped name must not cost months of field work.
    const QFileInfo outInfo(out);
    if (outInfo.exists() || outInfo.isSymLink()) {
        if (!outInfo.isFile()) {
            ctx.err << "Çıktı yolu bir dosya değil: " << out << '\n';
            return kFailed;
        }
        if (looksLikeProject(out)) {
            ctx.err << "Çıktı dosyası bir proje dosyası; üzerine yazılmaz: " << out << '\n';
            return kFailed;
        }
        if (!force) {
            ctx.err << "Çıktı dosyası zaten var: " << out << " (üzerine yazmak için --force)\n";
            return kFailed;
        }
    }

    // The result appears under its name only when it is complete.
    if (QFileInfo::exists(part))
        ctx.err << "Yarım kalmış önceki dönüştürmenin dosyası silindi: " << part << '\n';
    removePart(part);
    LineProgress progress(ctx.out, progressLines);
    // One summary line, whatever the kind of source.
    QString summary;
    QStringList warnings;
    try {
        // A workbook: its first sheet becomes one table.
        if (foreign::isXlsFile(source)) {
            const foreign::XlsStageReport xls = foreign::stageXls(source, part, progress);
            summary = QStringLiteral("Aktarıldı: 1 sayfa, %1 satır, %2 sütun.").arg(xls.rows).arg(xls.columns);
        } else {
            switch (foreign::sourceKind(source)) {
            case foreign::SourceKind::Jet: {
                const foreign::MdbStageReport report = foreign::stageMdb(source, part, progress, options);
                warnings = report.warnings;
                summary = QStringLiteral("Aktarıldı: %1 tablo, %2 satır (Jet %3).")
                              .arg(report.tables.size())
                              .arg(report.rows)
                              .arg(report.jetVersion);
                break;
            }
            case foreign::SourceKind::Paradox:
            case foreign::SourceKind::DBase: {
                // Paradox and dBase tables name their code page themselves; the
                // option (or the setting) is only the fallback.
                const bool paradox = foreign::sourceKind(source) == foreign::SourceKind::Paradox;
                foreign::ForeignStageReport report;
                if (paradox) {
                    foreign::ParadoxStageOptions po;
                    po.fallbackCodePage = options.jet3CodePage;
                    report = foreign::stageParadox(source, part, progress, po);
                } else {
                    foreign::DbfStageOptions dop;
                    dop.fallbackCodePage = options.jet3CodePage;
                    report = foreign::stageDbf(source, part, progress, dop);
                }
                warnings = report.warnings;
                summary = QStringLiteral("Aktarıldı: %1 tablo, %2 satır (%3).")
                              .arg(report.tables.size())
                              .arg(report.rows)
                              .arg(report.kind);
                break;
            }
            case foreign::SourceKind::Unknown:
                throw foreign::StageError(QStringLiteral("Klasörde Paradox (.DB) ya da dBase (.DBF) tablosu yok: %1").arg(source));
            }
        }
    } catch (const foreign::StageError &e) {
        removePart(part);
        ctx.out.flush();
        ctx.err << e.message() << '\n';
        return kFailed;
    } catch (...) {
        removePart(part);
        throw;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(out).constData()) != 0) {
        removePart(part);
        ctx.err << "Çıktı dosyası yazılamadı: " << out << '\n';
        return kFailed;
    }
    for (const auto &w : warnings)
        ctx.err << "Uyarı: " << w << '\n';
    ctx.out << summary << '\n';
    return kOk;
}

CommandRegistration regStage({QStringLiteral("stage"),
                              QStringLiteral("stage [--progress] [--force] [--kodsayfasi <ad>] <dosya.mdb|dosya.xls|tablo.db|tablo.dbf|klasör> <çıktı.sqlite>"),
                              QStringLiteral("Access veritabanını (Jet 3/4), Excel .xls çalışma kitabının ilk sayfasını ya da Paradox ve dBase tablolarını (tek tablo ya da klasör) ara SQLite dosyasına dönüştürür."),
                              runStage});

} // namespace
} // namespace az::cli
