// Register printing: the large register's left halves on continuous paper,
// written to PDF page by page.
#include "BenchSupport.h"

#include "base/Progress.h"
#include "base/Settings.h"
#include "print/PageSource.h"
#include "register/LargeRegisterBuilder.h"
#include "register/RegisterPrint.h"

#include <QFile>

#include <cstdio>

namespace azbench {
namespace {

#define S QStringLiteral

// Samples the resident memory at every tenth of the pages written.
class RssSampler : public az::Progress {
public:
    void start(const QString &, int max) override
    {
        m_every = std::max(1, max / 10);
        m_steps = 0;
    }
    void step() override
    {
        if (++m_steps % m_every == 0)
            samples << currentRssMb();
    }
    void finish() override {}
    QList<double> samples;

private:
    int m_every = 1;
    int m_steps = 0;
};

void largeLeftPdf(BenchContext &c)
{
    using namespace az;
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    kutuk::LargeRegisterBuilder(dm).build();
    Settings settings(copy.path + S(".ini"));
    const QString pdf = copy.path + S(".pdf");
    // The print's own memory: the peak is set back to what the process holds
    // once the register is built, and the resident size is read every tenth
    // of the pages.
    const double before = currentRssMb();
    const bool reset = resetPeakRss();
    RssSampler sampler;
    int pages = 0;
    const double seconds = timed([&] {
        const kutuk::RegisterReport report(dm.db(), kutuk::RegisterBook::Large, kutuk::RegisterHalf::Left,
                                           kutuk::RegisterForm::Continuous, settings);
        pages = report.pageCount();
        if (!print::writePdf(report, pdf, nullptr, &sampler))
            qFatal("PDF not written");
    });
    report(S("kutuk-pdf large left continuous (%1 pages, %2 MB)").arg(pages).arg(QFile(pdf).size() / 1048576),
           c.parcels, seconds, pages);
    QStringList samples;
    for (double mb : sampler.samples)
        samples << QString::number(mb, 'f', 1);
    std::printf("  print alone: %.1f MB held before, peak %s %.1f MB; resident at each tenth: %s\n", before,
                reset ? "since then" : "(not reset)", reset ? peakRssSinceResetMb() : peakRssMb(),
                qPrintable(samples.join(S(" "))));
    QFile::remove(pdf);
}

const BenchRegistration regs[] = {
    BenchRegistration({S("kutuk-pdf"), S("the large register's left halves (continuous form) written to PDF"),
                       largeLeftPdf, true, true}),
};

} // namespace
} // namespace azbench
