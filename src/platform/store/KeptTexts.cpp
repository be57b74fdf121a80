#include "platform/store/KeptTexts.h"

#include <algorithm>

namespace {
// Large enough that a transaction of thousands of records takes few chunks, small enough to
// come from the heap rather than from a mapping of its own.
const qsizetype g_chunkSize = 64 * 1024;
} // namespace

void KeptTexts::nextChunk(qsizetype size)
{
    const qsizetype chunkSize = std::max(g_chunkSize, size);
    m_chunks.push_back(std::unique_ptr<char[]>(new char[size_t(chunkSize)]));
    if (m_chunks.size() == 1)
        m_firstSize = chunkSize;
    m_cursor = m_chunks.back().get();
    m_limit = m_cursor + chunkSize;
}

void KeptTexts::clear()
{
    if (m_chunks.empty())
        return;
    if (m_firstSize != g_chunkSize) {
        m_chunks.clear();
        m_cursor = m_limit = nullptr;
        return;
    }
    m_chunks.resize(1);
    m_cursor = m_chunks.front().get();
    m_limit = m_cursor + g_chunkSize;
}
