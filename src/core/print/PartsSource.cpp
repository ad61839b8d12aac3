#include "print/PartsSource.h"

#include "base/Progress.h"

#include <algorithm>
#include <optional>

namespace az::print {

PartsSource::PartsSource(int partCount, std::function<BandedReport(int part)> part, bool restartNumbers,
                         Progress *progress)
    : m_part(std::move(part)), m_restart(restartNumbers)
{
    std::optional<ProgressScope> scope;
    if (progress)
        scope.emplace(*progress, QStringLiteral("Sayfalar sayılıyor"), std::max(0, partCount));
    m_first.reserve(size_t(std::max(0, partCount)) + 1);
    m_first.push_back(0);
    for (int p = 0; p < partCount; ++p) {
        BandedReport r = m_part(p);
        if (p == 0) {
            m_title = r.title;
            m_duplex = r.duplex;
        }
        // The title band and the summary belong to the first and last part only.
        if (p > 0)
            r.titleBand = Band();
        if (p < partCount - 1)
            r.summary = Band();
        m_first.push_back(m_first.back() + r.countPages());
        if (scope) {
            scope->step();
            if (scope->cancelled())
                break;
        }
    }
}

int PartsSource::pageCount() const { return m_first.back(); }

int PartsSource::partOf(int index) const
{
    if (index < 0 || index >= pageCount())
        return -1;
    // The last part whose first page is at or before index.
    const auto it = std::upper_bound(m_first.begin(), m_first.end(), index);
    return int(it - m_first.begin()) - 1;
}

BandedReport PartsSource::prepared(int part) const
{
    BandedReport r = m_part(part);
    if (part > 0)
        r.titleBand = Band();
    if (part < partCount() - 1)
        r.summary = Band();
    if (!m_restart) {
        r.firstNumber = m_first[size_t(part)] + 1;
        r.pagesTotal = pageCount();
    }
    return r;
}

Page PartsSource::page(int index) const
{
    const int part = partOf(index);
    if (part < 0)
        return Page();
    if (part != m_builtPart) {
        m_built.clear();
        m_built = prepared(part).build().pages;
        m_builtPart = part;
    }
    // A part is read again for its pages; should its rows have changed since
    // the count, the pages past its end print empty rather than another part's.
    return m_built.value(index - m_first[size_t(part)], Page(m_built.isEmpty() ? PageSetup() : m_built.first().setup()));
}

} // namespace az::print
