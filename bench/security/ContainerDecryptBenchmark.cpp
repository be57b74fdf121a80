// Decrypting a 50 MB data file against OpenSSL's own AES-256-CBC decryption of the same cipher
// text, measured in the same iteration. "ratio" is container / raw AES, both including their
// 50 MB output buffer; "ratio_sequential" is container / (raw AES + raw HMAC-SHA256 over the
// same bytes + the two raw PBKDF2 runs, one after another), what the format costs unless the tag
// check and the decryption overlap.
#include "platform/security/SecureRandom.h"
#include "security/DataFileContainer.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;

const QString password = QStringLiteral("bench-pass");

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QByteArray pbkdf2(const QByteArray& salt)
{
    QByteArray key(32, Qt::Uninitialized);
    const QByteArray pw = password.toUtf8();
    PKCS5_PBKDF2_HMAC(pw.constData(), static_cast<int>(pw.size()),
                      reinterpret_cast<const unsigned char*>(salt.constData()),
                      static_cast<int>(salt.size()), DataFileContainer::rounds, EVP_sha1(), 32,
                      reinterpret_cast<unsigned char*>(key.data()));
    return key;
}

// The plain EVP decryption any caller would write, output buffer included.
size_t rawDecrypt(const unsigned char* cipher, int length, const QByteArray& key,
                  const unsigned char* iv)
{
    std::unique_ptr<unsigned char[]> out(new unsigned char[static_cast<size_t>(length) + 16]);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()), iv);
    int written = 0;
    int last = 0;
    EVP_DecryptUpdate(context, out.get(), &written, cipher, length);
    EVP_DecryptFinal_ex(context, out.get() + written, &last);
    EVP_CIPHER_CTX_free(context);
    benchmark::DoNotOptimize(out.get());
    return static_cast<size_t>(written + last);
}

void containerDecrypt(benchmark::State& state)
{
    const qsizetype size = 50 * 1000 * 1000;
    const QByteArray plain = SecureRandom::bytes(size).value();
    const QByteArray container = DataFileContainer::encrypt(plain, password).value();
    const QByteArray encryptionKey = pbkdf2(container.sliced(2, 8));
    const auto* bytes = reinterpret_cast<const unsigned char*>(container.constData());
    const int cipherLength = static_cast<int>(container.size() - 66);

    double containerTime = 0;
    double rawTime = 0;
    double floorTime = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const size_t rawLength = rawDecrypt(bytes + 34, cipherLength, encryptionKey, bytes + 18);
        const auto t1 = Clock::now();
        const auto decrypted = DataFileContainer::decrypt(container, password);
        const auto t2 = Clock::now();
        // The rest of the format's floor: both key derivations and the tag.
        benchmark::DoNotOptimize(pbkdf2(container.sliced(2, 8)));
        benchmark::DoNotOptimize(pbkdf2(container.sliced(10, 8)));
        unsigned char tag[32];
        unsigned int tagLength = 0;
        HMAC(EVP_sha256(), encryptionKey.constData(), 32, bytes,
             static_cast<size_t>(34 + cipherLength), tag, &tagLength);
        benchmark::DoNotOptimize(tag);
        const auto t3 = Clock::now();

        if (!decrypted || decrypted->size() != plain.size() ||
            rawLength != static_cast<size_t>(plain.size())) {
            state.SkipWithError("decryption failed");
            return;
        }
        rawTime += seconds(t0, t1);
        containerTime += seconds(t1, t2);
        floorTime += seconds(t0, t1) + seconds(t2, t3);
        state.SetIterationTime(seconds(t1, t2));
    }
    state.counters["ratio"] = containerTime / rawTime;
    state.counters["ratio_sequential"] = containerTime / floorTime;
    state.counters["raw_aes_ms"] = rawTime * 1000 / static_cast<double>(state.iterations());
    state.counters["container_ms"] = containerTime * 1000 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * size);
}
} // namespace

BENCHMARK(containerDecrypt)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
