#include "shell/StartPage.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "db/Db.h"
#include "data/DataModule.h"
#include "data/UndoStack.h"
#include "shell/MainWindow.h"
#include "shell/ProjectActions.h"
#include "status/RecentProjects.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace az::ui {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// Steps come in bursts (a post is followed by its rules, a bulk run by the
// refresh of the sets): the figures are read once the burst is over.
constexpr int kRefreshDelayMs = 150;

void clearGrid(QGridLayout *grid)
{
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowStretch(r, 0);
}

QLabel *label(const QString &text, const QString &name = {})
{
    auto *l = new QLabel(text);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QProgressBar *bar(qint64 value, qint64 of, const QString &name)
{
    auto *b = new QProgressBar;
    b->setObjectName(name);
    // Counts beyond int are not to be expected in a work area; the bar shows the ratio.
    b->setRange(0, int(std::max<qint64>(of, 1)));
    b->setValue(int(std::min(value, std::max<qint64>(of, 1))));
    b->setTextVisible(false);
    b->setFixedHeight(12);
    b->setMinimumWidth(140);
    return b;
}

QString countText(double v) { return fmt::grouped(v); }

// A widget added to a shown layout is shown only by a queued call; showing it
// at once lets the page be painted (or grabbed) right after a refresh.
void place(QGridLayout *grid, QWidget *w, int row, int col)
{
    grid->addWidget(w, row, col);
    w->show();
}

} // namespace

const QList<FigureLink> &figureLinks()
{
    // The screens behind the figures. Figures whose list does not exist yet
    // keep their link disabled until a screen registers the action. The
    // objections have no list of their own in the program (they are seen on
    // the parcel's minutes), so that figure has no link.
    static const QList<FigureLink> links = {
        {status::key::kParcels, "ParselList", "Parsel Listesi"},
        {status::key::kWithOwners, "ListeMalik", "Malik Listesi"},
        {status::key::kWithText, "TEksik", "Tutanak Kontrolü"},
        {status::key::kLocked, "ParselList", "Parsel Listesi"},
        {status::key::kUndocumented, "ListeBelgesiz", "Belgesiz Malikleri"},
        {status::key::kMismatch, "BelgesizMiktar", "Belgesiz Kontrolü"},
        {status::key::kOverLimit, "BelgesizMiktar", "Belgesiz Kontrolü"},
        {status::key::kFeesComputed, "HarcHesapla", "Toplu Harç Hesabı"},
        {status::key::kFeeTotal, "HarcHesapla", "Toplu Harç Hesabı"},
        {status::key::kPostingRows, "RPASKI", "Askı Çıktısı"},
        {status::key::kForestPostingRows, "OrmanAsks1Click", "Orman Askısı"},
        {status::key::kLargePages, "KutukSayfalari", "Kütük Sayfaları"},
        {status::key::kSmallPages, "KutukSayfalari", "Kütük Sayfaları"},
        {status::key::kLawsuits, "ListeDavali", "Davalı Listesi"},
    };
    return links;
}

StartPage::StartPage(MainWindow &window)
    : QFrame(window.mdiArea()->viewport()), m_window(window), m_refreshTimer(new QTimer(this))
{
    setObjectName(S("BaslangicSayfasi"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(S("BaslangicKaydirma"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(S("BaslangicIcerik"));
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(18, 14, 18, 14);
    page->setSpacing(8);
    m_title = label({}, S("ProjeAdi"));
    m_title->setProperty("baslik", true);
    m_place = label({}, S("ProjeYeri"));
    m_place->setTextInteractionFlags(Qt::TextSelectableByMouse);
    page->addWidget(m_title);
    page->addWidget(m_place);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    page->addLayout(columns, 1);

    auto *left = new QVBoxLayout;
    auto *progress = new QGroupBox(S("Çalışma Alanının Durumu"));
    progress->setObjectName(S("CalismaDurumu"));
    m_figures = new QGridLayout(progress);
    m_figures->setHorizontalSpacing(12);
    m_figures->setVerticalSpacing(5);
    m_figures->setColumnStretch(1, 1);
    left->addWidget(progress);
    auto *kinds = new QHBoxLayout;
    auto *det = new QGroupBox(S("Tespit Türleri"));
    det->setObjectName(S("TespitTurleri"));
    m_determinations = new QGridLayout(det);
    m_determinations->setColumnStretch(1, 1);
    auto *acq = new QGroupBox(S("Edinim Türleri"));
    acq->setObjectName(S("EdinimTurleri"));
    m_acquisitions = new QGridLayout(acq);
    m_acquisitions->setColumnStretch(1, 1);
    kinds->addWidget(det, 1);
    kinds->addWidget(acq, 1);
    left->addLayout(kinds);
    left->addStretch(1);
    columns->addLayout(left, 3);

    auto *recentBox = new QGroupBox(S("Son Projeler"));
    recentBox->setObjectName(S("SonProjelerKutusu"));
    auto *recentLayout = new QVBoxLayout(recentBox);
    m_recent = new QListWidget;
    m_recent->setObjectName(S("SonProjeler"));
    m_recent->setWordWrap(true);
    m_recent->setMinimumWidth(260);
    recentLayout->addWidget(m_recent, 1);
    auto *buttons = new QHBoxLayout;
    auto *open = new QPushButton(S("Proje Aç"));
    open->setObjectName(S("BaslangicProjeAc"));
    auto *create = new QPushButton(S("Yeni Proje"));
    create->setObjectName(S("BaslangicYeniProje"));
    buttons->addWidget(open);
    buttons->addWidget(create);
    buttons->addStretch(1);
    recentLayout->addLayout(buttons);
    columns->addWidget(recentBox, 2);

    connect(open, &QPushButton::clicked, this, [this] { m_window.run(S("ProjeA2Click")); });
    connect(create, &QPushButton::clicked, this, [this] { m_window.run(S("YeniProje1Click")); });
    connect(m_recent, &QListWidget::itemActivated, this, &StartPage::openRecent);

    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &StartPage::refresh);

    if (data::DataModule *dm = m_window.dataModule()) {
        connect(dm, &data::DataModule::projectOpened, this, &StartPage::scheduleRefresh);
        connect(dm, &data::DataModule::projectClosed, this, &StartPage::scheduleRefresh);
        connect(dm, &data::DataModule::dataChanged, this, &StartPage::scheduleRefresh);
        // Every post, delete, bulk step, undo and redo changes the undo list.
        connect(&dm->undoStack(), &data::UndoStack::changed, this, &StartPage::scheduleRefresh);
    }
    window.mdiArea()->viewport()->installEventFilter(this);
    followViewport();
    lower();  // working screens lie above it
    installEventFilter(this);
    show();
    // Read once the window has been painted (see eventFilter): start-up does
    // not wait for the figures. A page not painted soon (covered by a screen)
    // reads them after the usual delay all the same.
    m_refreshTimer->start();
}

bool StartPage::eventFilter(QObject *watched, QEvent *event)
{
    // The first paint done, the first figures are read (nothing read yet: no
    // refresh has counted a generation).
    if (watched == this && event->type() == QEvent::Paint && m_generation == 0 && m_refreshTimer->interval() != 0)
        m_refreshTimer->start(0);
    if (event->type() == QEvent::Resize && watched == parentWidget())
        followViewport();
    return QFrame::eventFilter(watched, event);
}

void StartPage::followViewport()
{
    if (QWidget *vp = parentWidget())
        setGeometry(vp->rect());
}

void StartPage::scheduleRefresh() { m_refreshTimer->start(); }

void StartPage::refresh()
{
    m_refreshTimer->stop();
    m_refreshTimer->setInterval(kRefreshDelayMs);
    ++m_generation;
    data::DataModule *dm = m_window.dataModule();
    m_status = {};
    if (dm && dm->isOpen()) {
        try {
            m_status = status::readStatus(dm->db(), dm->state().belgesizMalik, false);
            countOverLimitAside(dm->projectPath(), dm->state().belgesizMalik);
        } catch (const std::exception &) {
            // A file the engine cannot read shows no figures; opening it said why.
            m_status = {};
        }
        const QFileInfo fi(dm->projectPath());
        m_title->setText(fi.completeBaseName());
        m_title->setToolTip(QDir::toNativeSeparators(fi.absoluteFilePath()));
        QStringList place;
        if (!m_status.province.trimmed().isEmpty())
            place << S("İl: ") + m_status.province.trimmed();
        if (!m_status.district.trimmed().isEmpty())
            place << S("İlçe: ") + m_status.district.trimmed();
        if (!m_status.village.trimmed().isEmpty())
            place << S("Köy/Mahalle: ") + m_status.village.trimmed();
        m_place->setText(place.isEmpty() ? S("Yerleşim bilgileri girilmemiş (Kayıt İşlemleri › Sabit Girişi).")
                                         : place.join(S("     ")));
    } else {
        m_title->setText(S("Açık proje yok"));
        m_title->setToolTip({});
        m_place->setText(S("Son projelerden birini seçin ya da \"Proje Aç\" / \"Yeni Proje\" ile başlayın."));
    }
    fillFigures();
    const qint64 parcels = m_status.count(S(status::key::kParcels));
    fillKinds(m_determinations, m_status.determinations, parcels);
    fillKinds(m_acquisitions, m_status.acquisitions, parcels);
    fillRecent();
}

void StartPage::countOverLimitAside(const QString &path, bool ownerBased)
{
    // A read-only connection of its own: it sees what the program's
    // connection has committed, and the window goes on meanwhile. The global
    // pool is waited for when the application ends.
    const quint64 generation = m_generation;
    QPointer<StartPage> page(this);
    QThreadPool::globalInstance()->start([page, path, ownerBased, generation] {
        qint64 n = -1;
        try {
            db::Db db(path, db::Db::Mode::ReadOnly);
            n = status::countOverLimit(db, ownerBased);
        } catch (const std::exception &) {
            n = -1;
        }
        QMetaObject::invokeMethod(
            qApp, [page, generation, n] {
                if (page)
                    page->overLimitCounted(generation, n);
            },
            Qt::QueuedConnection);
    });
}

void StartPage::overLimitCounted(quint64 generation, qint64 count)
{
    if (generation != m_generation)
        return;  // a later refresh counts again
    for (status::Figure &f : m_status.figures) {
        if (f.key != QLatin1String(status::key::kOverLimit))
            continue;
        f.pending = false;
        f.available = count >= 0;
        f.value = count >= 0 ? double(count) : 0;
        if (auto *value = findChild<QLabel *>(S("deger_") + f.key)) {
            value->setText(f.available ? countText(f.value) : S("—"));
            value->setToolTip(f.available ? QString() : S("Bu projede bu bilginin tablosu yok."));
        }
    }
}

void StartPage::fillFigures()
{
    clearGrid(m_figures);
    if (m_status.figures.isEmpty()) {
        place(m_figures, label(S("Proje açılınca çalışma alanının durumu burada görünür."), S("DurumYok")), 0, 0);
        return;
    }
    const qint64 parcels = m_status.count(S(status::key::kParcels));
    int row = 0;
    for (const status::Figure &f : m_status.figures) {
        place(m_figures, label(f.label), row, 0);
        QString text;
        if (f.pending) {
            text = S("…");
        } else if (!f.available) {
            text = S("—");
        } else if (f.amount) {
            text = fmt::pattern(f.value, S("#,0.00")) + S(" TL");
        } else if (f.ofParcels) {
            text = countText(f.value) + S(" / ") + countText(double(parcels));
            place(m_figures, bar(qint64(f.value), parcels, S("cubuk_") + f.key), row, 1);
        } else {
            text = countText(f.value);
        }
        if (f.key == QLatin1String(status::key::kPostingRows) && m_status.postingDate.isValid())
            text += S("  (askı tarihi %1)").arg(fmt::date(m_status.postingDate));
        QLabel *value = label(text, S("deger_") + f.key);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (f.pending)
            value->setToolTip(S("Hesaplanıyor..."));
        else if (!f.available)
            value->setToolTip(S("Bu projede bu bilginin tablosu yok."));
        place(m_figures, value, row, 2);

        for (const FigureLink &link : figureLinks()) {
            if (f.key != QLatin1String(link.figure))
                continue;
            auto *button = new QPushButton(S(link.caption) + S(" ›"));
            button->setObjectName(S("bag_") + f.key);
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            QAction *action = m_window.action(S(link.action));
            const QString actionName = S(link.action);
            auto sync = [button, action] {
                const bool ready = action && action->isEnabled();
                button->setEnabled(ready);
                button->setToolTip(ready ? QString() : MainWindow::notReadyTip());
            };
            sync();
            if (action)
                connect(action, &QAction::changed, button, sync);
            connect(button, &QPushButton::clicked, this, [this, actionName] { m_window.run(actionName); });
            place(m_figures, button, row, 3);
            break;
        }
        ++row;
    }
}

void StartPage::fillKinds(QGridLayout *grid, const QList<status::KindCount> &kinds, qint64 parcels)
{
    clearGrid(grid);
    if (kinds.isEmpty()) {
        place(grid, label(S("Parsel yok.")), 0, 0);
        return;
    }
    int row = 0;
    for (const status::KindCount &k : kinds) {
        place(grid, label(k.name), row, 0);
        place(grid, bar(k.parcels, parcels, {}), row, 1);
        QLabel *value = label(countText(double(k.parcels)));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        place(grid, value, row, 2);
        ++row;
    }
    grid->setRowStretch(row, 1);  // rows close together at the top
}

void StartPage::fillRecent()
{
    m_recent->clear();
    data::DataModule *dm = m_window.dataModule();
    const QString current = dm && dm->isOpen() ? QFileInfo(dm->projectPath()).absoluteFilePath() : QString();
    for (const QString &path : status::recentProjects(Settings::global())) {
        const QFileInfo fi(path);
        const QString reason = status::unavailableReason(path);
        QString text = fi.fileName();
        if (!reason.isEmpty())
            text += S(" — ") + reason;
        else if (fi.absoluteFilePath() == current)
            text += S("  (açık)");
        text += QLatin1Char('\n') + QDir::toNativeSeparators(fi.absolutePath());
        auto *item = new QListWidgetItem(text, m_recent);
        item->setData(Qt::UserRole, path);
        item->setToolTip(reason.isEmpty() ? QDir::toNativeSeparators(path) : reason);
        if (!reason.isEmpty())
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    if (m_recent->count() == 0)
        new QListWidgetItem(S("Henüz açılmış proje yok."), m_recent);
}

void StartPage::openRecent(QListWidgetItem *item)
{
    const QString path = item ? item->data(Qt::UserRole).toString() : QString();
    if (path.isEmpty() || !(item->flags() & Qt::ItemIsEnabled))
        return;
    if (const QString reason = status::unavailableReason(path); !reason.isEmpty()) {
        m_window.prompter().warn(S("%1: %2").arg(reason, QDir::toNativeSeparators(path)));
        fillRecent();
        return;
    }
    openProjectFile(m_window, path);
}

void registerStartPage(MainWindow &w)
{
    data::DataModule *dm = w.dataModule();
    if (dm) {
        // Every project that opens goes to the top of the recent list.
        QObject::connect(dm, &data::DataModule::projectOpened, &w,
                         [](const QString &path) { status::rememberProject(Settings::global(), path); });
        if (dm->isOpen())
            status::rememberProject(Settings::global(), dm->projectPath());
    }
    new StartPage(w);
}

} // namespace az::ui
