#pragma once
// A banded report made of parts that each begin on a new page, built one part
// at a time.
//
// A report grouped with a new page per group (the owner cards: one person a
// group) is the sum of its groups' documents. Held whole, a 50 000-parcel
// village makes tens of thousands of pages in memory; as parts, only the part
// order is kept (one small record per part) and a part's rows are read and its
// pages built when one of its pages is painted or shown. The page count comes
// from a first pass that reads each part and only measures its rows.
//
// The parts together print what the whole report prints: the title band on
// the first part only, the summary on the last one only, page numbers running
// on across parts (or restarting in each part when the groups restart them)
// and "{pages}" the whole count.
#include "print/Bands.h"
#include "print/PageSource.h"

#include <functional>
#include <vector>

namespace az {
class Progress;
}

namespace az::print {

class PartsSource : public PageSource {
public:
    // part(i) sets up the report of part i (0 <= i < partCount) with its rows
    // read; it is asked again for a part whenever that part's pages are
    // needed, and must give the same rows each time. restartNumbers: every
    // part counts its pages from 1 ("page x / y" of the part).
    // The constructor counts the pages (progress, when given, one step a part;
    // a cancel leaves the parts counted so far).
    PartsSource(int partCount, std::function<BandedReport(int part)> part, bool restartNumbers = false,
                Progress *progress = nullptr);

    int pageCount() const override;
    Page page(int index) const override;
    QString title() const override { return m_title; }
    Duplex duplex() const override { return m_duplex; }

    int partCount() const { return int(m_first.size()) - 1; }
    // The part a page (0-based) belongs to, or -1.
    int partOf(int index) const;

private:
    BandedReport prepared(int part) const;

    std::function<BandedReport(int)> m_part;
    bool m_restart;
    std::vector<int> m_first; // first page of each part; the last entry is the page count
    QString m_title;
    Duplex m_duplex = Duplex::None;
    // The last part built: pages are asked for in order, so a part is built once per run.
    mutable int m_builtPart = -1;
    mutable QList<Page> m_built;
};

} // namespace az::print
