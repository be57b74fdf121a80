#pragma once

#include <QMetaType>
#include <QStringEncoder>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

// The texts of new records, kept as the UTF-8 bytes their inserts will bind, from the moment
// they are set until the transaction that wrote them ends. A new record holds a Text in place
// of a copy of the caller's string, so setting a text copies no string and no reference to one,
// and the write converts nothing. Texts are appended in chunks that never move, and all go at
// once with clear().
class KeptTexts
{
public:
    struct Text
    {
        const char* bytes = nullptr;
        qsizetype size = 0;
    };

    KeptTexts() = default;
    KeptTexts(const KeptTexts&) = delete;
    KeptTexts& operator=(const KeptTexts&) = delete;

    // Keeps a text that is not empty; false, and nothing kept, for one that is empty or not
    // valid UTF-16 (its UTF-8 would not give it back).
    bool keep(QStringView text, Text& kept)
    {
        if (text.isEmpty())
            return false;
        // At most three UTF-8 bytes per UTF-16 unit.
        const qsizetype most = text.size() * 3;
        if (m_limit - m_cursor < most)
            nextChunk(most);
        char* const end = m_utf8.appendToBuffer(m_cursor, text);
        if (m_utf8.hasError()) {
            m_utf8.resetState();
            return false;
        }
        kept = {m_cursor, end - m_cursor};
        m_cursor = end;
        return true;
    }

    // Drops every text; a chunk of the usual size stays for the next ones.
    void clear();

private:
    void nextChunk(qsizetype size);

    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<std::unique_ptr<char[]>> m_chunks;
    qsizetype m_firstSize = 0;
    char* m_cursor = nullptr;
    char* m_limit = nullptr;
};

Q_DECLARE_METATYPE(KeptTexts::Text)
