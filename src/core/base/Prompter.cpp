#include "base/Prompter.h"

#include <cstdio>

namespace az {

void StreamPrompter::info(const QString &text)
{
    std::fprintf(m_stream, "%s\n", text.toUtf8().constData());
    std::fflush(m_stream);
}

void StreamPrompter::warn(const QString &text)
{
    std::fprintf(m_stream, "UYARI: %s\n", text.toUtf8().constData());
    std::fflush(m_stream);
}

bool StreamPrompter::askYesNo(const QString &text)
{
    std::fprintf(m_stream, "SORU: %s -> %s\n", text.toUtf8().constData(), m_answer ? "Evet" : "Hayır");
    std::fflush(m_stream);
    return m_answer;
}

} // namespace az
