#pragma once
// How core operations talk to the user: information, warnings and Yes/No
// questions. The GUI shows message boxes; the batch tool prints to stderr and
// answers questions from its --yes/--no option; tests script the answers and
// read back every text.
#include <QList>
#include <QString>

namespace az {

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(const QString &text) = 0;
    virtual void warn(const QString &text) = 0;
    virtual bool askYesNo(const QString &text) = 0;
};

// Records every message; questions take the scripted answers in order, then the default.
class RecordingPrompter : public Prompter {
public:
    enum class Kind { Info, Warning, Question };
    struct Message {
        Kind kind;
        QString text;
    };

    explicit RecordingPrompter(bool defaultAnswer = false) : m_default(defaultAnswer) {}

    void info(const QString &text) override { m_messages.append({Kind::Info, text}); }
    void warn(const QString &text) override { m_messages.append({Kind::Warning, text}); }
    bool askYesNo(const QString &text) override
    {
        m_messages.append({Kind::Question, text});
        return m_answers.isEmpty() ? m_default : m_answers.takeFirst();
    }

    void answer(bool yes) { m_answers.append(yes); }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : m_messages)
            out << m.text;
        return out;
    }
    QStringList texts(Kind kind) const
    {
        QStringList out;
        for (const auto &m : m_messages)
            if (m.kind == kind)
                out << m.text;
        return out;
    }
    void clear() { m_messages.clear(); }

private:
    bool m_default;
    QList<bool> m_answers;
    QList<Message> m_messages;
};

// Writes messages to a stdio stream (stderr by default) and answers every
// question with a fixed answer, echoing it. Used by the batch tool.
class StreamPrompter : public Prompter {
public:
    explicit StreamPrompter(bool answer, FILE *stream = stderr) : m_answer(answer), m_stream(stream) {}
    void info(const QString &text) override;
    void warn(const QString &text) override;
    bool askYesNo(const QString &text) override;

private:
    bool m_answer;
    FILE *m_stream;
};

} // namespace az
