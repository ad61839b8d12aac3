#include "base/Settings.h"

#include "base/Codec.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace az {

namespace {

struct DefaultEntry {
    QString section;
    QString key;
    QString value;
};

QList<DefaultEntry> &defaultsTable()
{
    static QList<DefaultEntry> table = {
        {QStringLiteral("Tema"), QStringLiteral("FileName"), QStringLiteral("Ampix2.qss")},
        {QStringLiteral("Veritabani"), QStringLiteral("ProjeParolasi"), QStringLiteral("MAVUL")},
        {QStringLiteral("Veritabani"), QStringLiteral("KaynakParolasi"), QStringLiteral("RMolpKev48361BNDuc")},
        {QStringLiteral("Aktarim"), QStringLiteral("KodSayfasi"), QStringLiteral("1254")},
    };
    return table;
}

std::unique_ptr<Settings> &globalInstance()
{
    static std::unique_ptr<Settings> g;
    return g;
}

QString globalPathOverride;

bool sameName(const QString &a, const QString &b)
{
    // INI names are ASCII in practice; a plain case fold is what the old
    // Windows API did as well.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Settings::Settings(QString path) : m_path(std::move(path)) { reload(); }

QString Settings::defaultPath()
{
    // A settings file named in the environment wins: the test runs use it so
    // that the projects they open do not become the user's recent projects.
    if (const QString named = qEnvironmentVariable("ARAZINOTA_SETTINGS"); !named.isEmpty())
        return QFileInfo(named).absoluteFilePath();
    const QString exeDir = paths::executableDir();
    const QFileInfo dirInfo(exeDir);
    if (!exeDir.isEmpty() && dirInfo.isDir() && dirInfo.isWritable())
        return QDir(exeDir).filePath(QStringLiteral("Arazinota.ini"));
    return QDir(paths::configDir()).filePath(QStringLiteral("Arazinota.ini"));
}

Settings &Settings::global()
{
    auto &g = globalInstance();
    if (!g)
        g = std::make_unique<Settings>(globalPathOverride.isEmpty() ? defaultPath() : globalPathOverride);
    return *g;
}

void Settings::useGlobalPath(const QString &path)
{
    globalPathOverride = path;
    globalInstance().reset();
}

namespace {

constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;

// Reads a settings file without ever blocking: the path is opened
// non-blocking and read only when it is a regular file (a pipe would wait
// for a writer forever, a device could return endless bytes).
bool readRegularFile(const QString &path, QByteArray *out, QString *warning)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            *warning = QStringLiteral("Ayar dosyası %1 okunamadı (%2); yerleşik ayarlar kullanılıyor.")
                           .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *warning = QStringLiteral("Ayar dosyası %1 sıradan bir dosya değil (klasör, aygıt ya da boru); okunmadı, "
                                  "yerleşik ayarlar kullanılıyor.")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }
    out->resize(qsizetype(std::min<qint64>(st.st_size, kMaxSettingsBytes)));
    qsizetype done = 0;
    while (done < out->size()) {
        const ssize_t n = ::read(fd, out->data() + done, size_t(out->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    out->truncate(done);
    return true;
}

} // namespace

void Settings::reload()
{
    m_sections.clear();
    m_warning.clear();
    QByteArray raw;
    if (!readRegularFile(m_path, &raw, &m_warning))
        return;
    QString text;
    if (raw.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(raw.mid(3));
    } else if (raw.startsWith("\xFF\xFE") || raw.startsWith("\xFE\xFF")) {
        QStringDecoder dec(raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec.decode(raw.mid(2));
    } else if (raw.contains('\0')) {
        // UTF-16 saved without a byte-order mark: every other byte of the
        // names is zero. Anything else with zero bytes is not a text we know.
        qsizetype evenZeros = 0, oddZeros = 0;
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
            evenZeros += raw[i] == '\0';
            oddZeros += raw[i + 1] == '\0';
        }
        const qsizetype pairs = raw.size() / 2;
        if (raw.size() % 2 == 0 && oddZeros * 2 > pairs && evenZeros * 10 < pairs) {
            text = QStringDecoder(QStringConverter::Utf16LE).decode(raw);
        } else if (raw.size() % 2 == 0 && evenZeros * 2 > pairs && oddZeros * 10 < pairs) {
            text = QStringDecoder(QStringConverter::Utf16BE).decode(raw);
        } else {
            m_warning = QStringLiteral("Ayar dosyası %1 tanınmayan bir kodlamada (UTF-8, UTF-16 ya da Windows-1254 değil); "
                                       "okunmadı, yerleşik ayarlar kullanılıyor.")
                            .arg(QDir::toNativeSeparators(m_path));
            return;
        }
    } else if (codec::isValidUtf8(raw)) {
        text = QString::fromUtf8(raw);
    } else {
        text = codec::decode(raw, codec::CodePage::Windows1254);
    }

    Section *current = nullptr;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (auto &s : m_sections)
                if (sameName(s.name, name))
                    current = &s;
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // A repeated key keeps its first value, as the Windows profile API did.
        bool seen = false;
        for (const auto &e : current->entries)
            seen = seen || sameName(e.key, key);
        if (!seen)
            current->entries.append(Entry{key, value});
    }
}

const Settings::Entry *Settings::find(const QString &section, const QString &key) const
{
    for (const auto &s : m_sections) {
        if (!sameName(s.name, section))
            continue;
        for (const auto &e : s.entries)
            if (sameName(e.key, key))
                return &e;
    }
    return nullptr;
}

QString Settings::value(const QString &section, const QString &key) const
{
    if (const Entry *e = find(section, key))
        return e->value;
    return builtInDefault(section, key);
}

int Settings::intValue(const QString &section, const QString &key) const
{
    bool ok = false;
    const int v = value(section, key).toInt(&ok);
    if (ok)
        return v;
    return builtInDefault(section, key).toInt();
}

double Settings::doubleValue(const QString &section, const QString &key) const
{
    QString s = value(section, key).trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (ok)
        return v;
    QString d = builtInDefault(section, key);
    d.replace(QLatin1Char(','), QLatin1Char('.'));
    return d.toDouble();
}

bool Settings::boolValue(const QString &section, const QString &key) const
{
    const QString v = value(section, key).trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("evet");
}

bool Settings::contains(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

bool Settings::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *sec = nullptr;
    for (auto &s : m_sections)
        if (sameName(s.name, section)) {
            sec = &s;
            s.name = section;  // written as the program spells it
        }
    if (!sec) {
        m_sections.append(Section{section, {}});
        sec = &m_sections.last();
    }
    bool found = false;
    for (auto &e : sec->entries)
        if (sameName(e.key, key)) {
            e.key = key;
            e.value = value;
            found = true;
            break;
        }
    if (!found)
        sec->entries.append(Entry{key, value});
    return save();
}

bool Settings::save() const
{
    // A folder, device or pipe at the settings path is left alone, and so is a
    // file we could not make sense of.
    if (!m_warning.isEmpty())
        return false;
    const QFileInfo existing(m_path);
    if (existing.exists() && !existing.isFile())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const auto &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto &e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
        out += "\r\n";
    }
    f.write(out);
    return f.commit();
}

QString Settings::builtInDefault(const QString &section, const QString &key, bool *known)
{
    for (const auto &d : defaultsTable())
        if (sameName(d.section, section) && sameName(d.key, key)) {
            if (known)
                *known = true;
            return d.value;
        }
    if (known)
        *known = false;
    return {};
}

void Settings::registerDefaults(std::initializer_list<Default> defaults)
{
    auto &t = defaultsTable();
    for (const auto &d : defaults) {
        const QString sec = QString::fromUtf8(d.section);
        const QString key = QString::fromUtf8(d.key);
        bool replaced = false;
        for (auto &e : t)
            if (sameName(e.section, sec) && sameName(e.key, key)) {
                e.value = QString::fromUtf8(d.value);
                replaced = true;
            }
        if (!replaced)
            t.append(DefaultEntry{sec, key, QString::fromUtf8(d.value)});
    }
}

} // namespace az
