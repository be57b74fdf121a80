#pragma once

#include "platform/security/KeychainItemStore.h"

#include <memory>

// Chooses, once per process, where the keychain item lives: the Secret Service when one
// answers, otherwise the sealed file in the private data folder; the "keychain/backend"
// installation setting can force either. The choice is logged once.
class KeychainStoreProvider
{
public:
    static std::shared_ptr<KeychainItemStore> shared();

    // A sealed-file store at path, sealed with the data-file container under the pass phrase.
    static std::shared_ptr<KeychainItemStore> makeSealedFileStore(const QString& path);
    static std::shared_ptr<KeychainItemStore> makeSecretServiceStore();
    static QString sealedFilePath();

    // For tests: installs store as the shared one, or with none forgets the choice.
    static void reset(std::shared_ptr<KeychainItemStore> store = {});
};
