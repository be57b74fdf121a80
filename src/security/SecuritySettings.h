#pragma once

#include <QString>

#include <optional>

// The security values an installation may set: the pass phrase and initialisation vector (the
// defaults are the build's, under which its client table was enciphered; any other value makes
// every enciphered value unreadable) and where the keychain item lives. Never log what these
// return.
class SecuritySettings
{
public:
    static constexpr const char* passPhraseKey = "security/passPhrase";
    static constexpr const char* initVectorKey = "security/initVector";
    static constexpr const char* keychainBackendKey = "keychain/backend";

    enum class KeychainBackend { Automatic, SecretService, SealedFile };

    // The string crypter's pass phrase (10 letters and digits by default).
    static QString passPhrase();
    // The string crypter's initialisation vector as 32 upper-case hex digits.
    static QString initVector();
    // The data-file pass phrase the application keeps in storagePivot: the crypter's pass phrase.
    static QString storagePivot();
    // "auto" (or unset), "secret-service" or "file"; absent for any other value.
    static std::optional<KeychainBackend> keychainBackend();
};
