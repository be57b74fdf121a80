#pragma once

#include <QString>

#include <optional>

// Turns texts into deterministic enciphered Base64 texts and back, under the installation's
// pass phrase and initialisation vector. Failures give an absent result and nothing else:
// no log line, no exception. Stateless; any thread may call at once.
class PXRCrypter
{
public:
    // 64 lower-case hex digits of the SHA-256 digest of the text's UTF-8 bytes.
    static QString generateKeySha256(const QString& text);
    // Base64 (padded, no line breaks) of the AES cipher bytes of the text's UTF-8 bytes. An
    // absent (null) text enciphers to nothing; the empty text is a text and enciphers to a block.
    static std::optional<QString> enciphraData(const QString& plainText);
    // The text back; absent for text that is not strict Base64, cipher bytes that are not whole
    // blocks or not validly padded, and plain bytes that are not UTF-8.
    static std::optional<QString> deciphraData(const QString& encipheredText);
};
