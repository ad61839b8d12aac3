#pragma once
// Progress of long operations. The core reports; the main window shows its
// progress panel, the batch tool prints nothing, tests record. A
// ProgressScope finishes the display on every exit path, errors included.
#include <QList>
#include <QString>

namespace az {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(const QString &label, int max) = 0;
    virtual void step() = 0;
    virtual void finish() = 0;
    // The user asked to stop; long loops check this between rows.
    virtual bool cancelled() const { return false; }
};

class NullProgress : public Progress {
public:
    void start(const QString &, int) override {}
    void step() override {}
    void finish() override {}
    static NullProgress &instance()
    {
        static NullProgress p;
        return p;
    }
};

class RecordingProgress : public Progress {
public:
    void start(const QString &label, int max) override
    {
        labels.append(label);
        maximum = max;
        steps = 0;
        running = true;
    }
    void step() override { ++steps; }
    void finish() override
    {
        running = false;
        ++finishes;
    }
    QStringList labels;
    int maximum = 0;
    int steps = 0;
    int finishes = 0;
    bool running = false;
};

class ProgressScope {
public:
    ProgressScope(Progress &p, const QString &label, int max) : m_p(p) { m_p.start(label, max); }
    ~ProgressScope() { m_p.finish(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
    void step() { m_p.step(); }
    bool cancelled() const { return m_p.cancelled(); }

private:
    Progress &m_p;
};

} // namespace az
