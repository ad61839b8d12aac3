#include "register/RegisterPrintScreens.h"

#include "base/Settings.h"
#include "data/DataModule.h"
#include "data/RecordSet.h"
#include "shell/MainWindow.h"
#include "widgets/MessagePrompter.h"
#include "widgets/ScreenLife.h"
#include "widgets/PreviewWindow.h"
#include "widgets/ReportPrinter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace az::ui {

#define S QStringLiteral

namespace {

} // namespace

RegisterPrintScreen::RegisterPrintScreen(data::DataModule &dm, kutuk::RegisterForm form, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_form(form)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(form == kutuk::RegisterForm::Plain ? S("Kütük Baskı (Cizgisiz)") : S("Kütük Baskı Sürekli Form"));
    setObjectName(form == kutuk::RegisterForm::Continuous   ? S("TFrmKutuk")
                  : form == kutuk::RegisterForm::PrePrinted ? S("TFrmKutukbos")
                                                            : S("TFrmKutukFast"));
    auto *layout = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    auto addGroup = [&](const QString &caption, kutuk::RegisterBook book, const QString &prefix) {
        auto *label = new QLabel(caption, this);
        label->setStyleSheet(S("font-weight: bold"));
        side->addWidget(label);
        for (auto half : {kutuk::RegisterHalf::Left, kutuk::RegisterHalf::Right}) {
            const bool left = half == kutuk::RegisterHalf::Left;
            auto *b = new QPushButton(left ? S("Tapu Kütüğü Sol") : S("Tapu Kütüğü Sağ"), this);
            b->setObjectName(prefix + (left ? S("Sol") : S("Sag")));
            connect(b, &QPushButton::clicked, this, [this, book, half] { showReport(book, half); });
            side->addWidget(b);
        }
        side->addSpacing(12);
    };
    addGroup(S("Tapu Kütüğü (Büyük)"), kutuk::RegisterBook::Large, S("Buyuk"));
    addGroup(S("Tapu Kütüğü (Küçük)"), kutuk::RegisterBook::Small, S("Kucuk"));
    if (form == kutuk::RegisterForm::PrePrinted) {
        m_bigPaper = new QCheckBox(S("Büyük Kağıt"), this);
        m_bigPaper->setObjectName(S("BuyukKagit"));
        side->addWidget(m_bigPaper);
    }
    side->addStretch();
    auto *close = new QPushButton(S("Kapat"), this);
    close->setObjectName(S("Kapat"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            this->close();
    });
    side->addWidget(close);
    layout->addLayout(side);
    m_preview = new PreviewWindow(this);
    layout->addWidget(m_preview, 1);
    m_preview->setPrintHandler([this] {
        if (m_report && printWithDialog(*m_report, this))
            reportClippedPages();
    });
    closeWithProject(this, dm, [this] {
        m_preview->setDocument(print::Document());
        m_report.reset();
    });
    resize(1200, 850);
    showReport(kutuk::RegisterBook::Large, kutuk::RegisterHalf::Left);
}

RegisterPrintScreen::~RegisterPrintScreen() = default;

void RegisterPrintScreen::showReport(kutuk::RegisterBook book, kutuk::RegisterHalf half)
{
    if (!m_dm.isOpen())
        return;
    Settings &settings = Settings::global();
    settings.reload(); // a screen rereads the settings each time it shows a report
    const bool big = m_bigPaper && m_bigPaper->isChecked();
    m_report = std::make_shared<kutuk::RegisterReport>(m_dm.db(), book, half, m_form, settings, big);
    const int total = m_report->pageCount();
    m_preview->setPageBoxText([total](int page, int) { return S("%1/%2").arg(page).arg(total); });
    m_preview->setSource(m_report);
}

void RegisterPrintScreen::reportClippedPages()
{
    if (!m_report)
        return;
    const QString message = m_report->clippedMessage();
    if (!message.isEmpty())
        MessagePrompter(this).warn(message);
}

// ---------------------------------------------------------------- deeds

DeedDialog::DeedDialog(data::DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(S("Tapu Senedi Baskı Seçenekleri"));
    setObjectName(S("TFrmTapuSenet"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(S("Basmak İstediğiniz Tapu Senedi Türünü Seçiniz"), this);
    heading->setStyleSheet(S("font-weight: bold"));
    layout->addWidget(heading);
    auto *options = new QButtonGroup(this);
    auto radio = [&](kutuk::DeedOption o, QWidget *frame, QLayout *into, const QString &name) {
        auto *r = new QRadioButton(kutuk::deedOptionCaption(o), frame);
        r->setObjectName(name);
        options->addButton(r);
        into->addWidget(r);
        m_options.append({o, r});
        return r;
    };
    // Parcel deeds with the duplex pair.
    auto *parcelFrame = new QGroupBox(this);
    auto *pl = new QVBoxLayout(parcelFrame);
    radio(kutuk::DeedOption::MalikAz, parcelFrame, pl, S("MalikAz"));
    radio(kutuk::DeedOption::MalikCok, parcelFrame, pl, S("MalikCok"));
    auto *duplex = new QButtonGroup(this);
    auto *dl = new QHBoxLayout;
    m_yatay = new QRadioButton(S("Yatay Çevir"), parcelFrame);
    m_yatay->setObjectName(S("Yatay"));
    m_dusey = new QRadioButton(S("Düşey Çevir"), parcelFrame);
    m_dusey->setObjectName(S("Dusey"));
    duplex->addButton(m_yatay);
    duplex->addButton(m_dusey);
    m_yatay->setChecked(true);
    dl->addWidget(m_yatay);
    dl->addWidget(m_dusey);
    pl->addLayout(dl);
    layout->addWidget(parcelFrame);
    // Owner deeds with the filter.
    auto *ownerFrame = new QGroupBox(this);
    auto *ol = new QVBoxLayout(ownerFrame);
    radio(kutuk::DeedOption::Maliktek, ownerFrame, ol, S("Maliktek"));
    radio(kutuk::DeedOption::Muho, ownerFrame, ol, S("Muho"));
    auto *fl = new QHBoxLayout;
    m_suz = new QCheckBox(S("Seçime Göre Süz"), ownerFrame);
    m_suz->setObjectName(S("Suz"));
    m_ada = new QLineEdit(ownerFrame);
    m_ada->setObjectName(S("SrcAda"));
    m_parsel = new QLineEdit(ownerFrame);
    m_parsel->setObjectName(S("SrcParsel"));
    fl->addWidget(m_suz);
    fl->addWidget(new QLabel(S("Ada"), ownerFrame));
    fl->addWidget(m_ada);
    fl->addWidget(new QLabel(S("Parsel"), ownerFrame));
    fl->addWidget(m_parsel);
    ol->addLayout(fl);
    layout->addWidget(ownerFrame);
    // Register deeds with their order.
    auto *registerHeading = new QLabel(S("Kütük Baskısı Yapılan Dosyalar İçin"), this);
    registerHeading->setStyleSheet(S("font-weight: bold"));
    layout->addWidget(registerHeading);
    auto *registerFrame = new QGroupBox(this);
    auto *rl = new QVBoxLayout(registerFrame);
    auto *order = new QButtonGroup(this);
    auto *orl = new QHBoxLayout;
    m_parsels = new QRadioButton(S("Parsele Sıralı"), registerFrame);
    m_parsels->setObjectName(S("Parsels"));
    m_maliks = new QRadioButton(S("Maliğe Sıralı"), registerFrame);
    m_maliks->setObjectName(S("Maliks"));
    order->addButton(m_parsels);
    order->addButton(m_maliks);
    m_maliks->setChecked(true);
    orl->addWidget(m_parsels);
    orl->addWidget(m_maliks);
    rl->addLayout(orl);
    radio(kutuk::DeedOption::OzerD, registerFrame, rl, S("OzerD"));
    radio(kutuk::DeedOption::Ozer, registerFrame, rl, S("Ozer"))->setChecked(true);
    layout->addWidget(registerFrame);
    // A click on "Maliğe Sıralı" numbers the register pages at once.
    connect(m_maliks, &QRadioButton::clicked, this, [this] {
        if (m_maliks->isChecked() && m_dm.isOpen())
            kutuk::numberPagesByOwner(m_dm.db());
    });
    auto *ok = new QPushButton(S("Tamam"), this);
    ok->setObjectName(S("Tamam"));
    connect(ok, &QPushButton::clicked, this, &DeedDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

QRadioButton *DeedDialog::option(kutuk::DeedOption o) const
{
    for (const auto &[opt, r] : m_options)
        if (opt == o)
            return r;
    return nullptr;
}

bool DeedDialog::request(kutuk::DeedRequest *out)
{
    kutuk::DeedRequest r;
    for (const auto &[opt, radio] : m_options)
        if (radio->isChecked())
            r.option = opt;
    r.ownerOrder = m_maliks->isChecked();
    r.verticalDuplex = m_dusey->isChecked();
    const bool ownerDeed = r.option == kutuk::DeedOption::Maliktek || r.option == kutuk::DeedOption::Muho;
    if (ownerDeed && m_suz->isChecked()) {
        QString message;
        if (!kutuk::parseDeedFilter(m_ada->text(), m_parsel->text(), r, &message)) {
            MessagePrompter(this).warn(message);
            (m_ada->text().trimmed().toLongLong() ? m_parsel : m_ada)->setFocus();
            return false;
        }
    }
    *out = r;
    return true;
}

void DeedDialog::accept()
{
    kutuk::DeedRequest r;
    if (!m_dm.isOpen() || !request(&r))
        return;
    if (r.ownerOrder)
        kutuk::numberPagesByOwner(m_dm.db());
    Settings::global().reload();
    m_result = std::make_shared<kutuk::DeedReport>(m_dm.db(), r, Settings::global());
    QDialog::accept();
}

namespace {

void showSource(MainWindow &w, data::DataModule &dm, std::shared_ptr<const print::PageSource> source,
                const QString &title)
{
    auto *preview = new PreviewWindow;
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setObjectName(S("TFrmListeRep"));
    preview->setSource(std::move(source));
    preview->setWindowTitle(title);
    closeWithProject(preview, dm, [preview] { preview->setDocument(print::Document()); });
    w.addChild(preview);
}

void showDeeds(MainWindow &w, data::DataModule &dm, kutuk::DeedOption option)
{
    kutuk::DeedRequest r;
    r.option = option;
    auto report = std::make_shared<kutuk::DeedReport>(dm.db(), r, Settings::global());
    showSource(w, dm, report, S("Raporlar - %1").arg(report->reportKey()));
}

void openRegisterPrint(MainWindow &w, kutuk::RegisterForm form)
{
    data::DataModule *dm = w.dataModule();
    if (!dm || !dm->isOpen())
        return;
    w.addChild(new RegisterPrintScreen(*dm, form));
}

} // namespace

void registerRegisterPrintScreens(MainWindow &w)
{
    w.setHandler(S("apuKtByk2Click"), [&w] { openRegisterPrint(w, kutuk::RegisterForm::Continuous); });
    w.setHandler(S("KutukBos"), [&w] { openRegisterPrint(w, kutuk::RegisterForm::PrePrinted); });
    w.setHandler(S("acFastKutuk"), [&w] { openRegisterPrint(w, kutuk::RegisterForm::Plain); });
    w.setHandler(S("TapuSenetClick"), [&w] {
        data::DataModule *dm = w.dataModule();
        if (!dm || !dm->isOpen())
            return;
        DeedDialog dialog(*dm, &w);
        if (dialog.exec() == QDialog::Accepted && dialog.result())
            showSource(w, *dm, dialog.result(), S("Raporlar - %1").arg(dialog.result()->reportKey()));
    });
    auto direct = [&w](kutuk::DeedOption o) {
        return [&w, o] {
            if (data::DataModule *dm = w.dataModule(); dm && dm->isOpen())
                showDeeds(w, *dm, o);
        };
    };
    w.setHandler(S("RPTAPU"), direct(kutuk::DeedOption::MalikCok));
    w.setHandler(S("TsenetOn"), direct(kutuk::DeedOption::MalikAz));
    w.setHandler(S("RPTAPUTEK"), direct(kutuk::DeedOption::Maliktek));
}

} // namespace az::ui
