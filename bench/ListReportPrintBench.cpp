// List reports written to PDF: the owner cards ("RPKARTEKS"), one person's
// pages after the other's.
#include "BenchSupport.h"

#include "base/Progress.h"
#include "print/PageSource.h"
#include "reports/ListReports.h"

#include <QFile>

#include <cstdio>

namespace azbench {
namespace {

#define S QStringLiteral

// Samples the resident memory at every tenth of the pages written.
class Sampler : public az::Progress {
public:
    void start(const QString &, int max) override
    {
        m_every = std::max(1, max / 10);
        m_steps = 0;
        samples.clear();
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

void ownerCardsPdf(BenchContext &c)
{
    using namespace az;
    WorkCopy copy(c.project);
    RecordingProgress progress;
    data::DataModule dm(c.prompter, progress);
    openProject(dm, copy.path);
    const QString pdf = copy.path + S(".pdf");
    const double before = currentRssMb();
    const bool reset = resetPeakRss();
    Sampler counting, writing;
    int pages = 0;
    double countSeconds = 0;
    const double seconds = timed([&] {
        const double t0 = cpuSeconds();
        const auto report = reports::openListReport(dm.db(), S("RPKARTEKS"), {}, &counting);
        countSeconds = cpuSeconds() - t0;
        pages = report->pageCount();
        QString error;
        if (!print::writePdf(*report, pdf, &error, &writing))
            qFatal("PDF not written: %s", qPrintable(error));
    });
    report(S("karteks-pdf RPKARTEKS (%1 pages, %2 MB)").arg(pages).arg(QFile(pdf).size() / 1048576), c.parcels,
           seconds, pages);
    QStringList samples;
    for (double mb : writing.samples)
        samples << QString::number(mb, 'f', 1);
    std::printf("  counting pass %.2f cpu-s; %.1f MB held before, peak %s %.1f MB; resident at each tenth: %s\n",
                countSeconds, before, reset ? "since then" : "(not reset)", reset ? peakRssSinceResetMb() : peakRssMb(),
                qPrintable(samples.join(S(" "))));
    QFile::remove(pdf);
}

const BenchRegistration regs[] = {
    BenchRegistration({S("karteks-pdf"), S("the owner cards (RPKARTEKS) written to PDF, person by person"),
                       ownerCardsPdf, false, true}),
};

} // namespace
} // namespace azbench
