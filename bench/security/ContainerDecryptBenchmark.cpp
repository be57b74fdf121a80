// Decrypting a 50 MB data file, measured in the same iteration against plain OpenSSL forms of
// parts of the same work:
// - "ratio": container / the fastest plain form of the whole work: raw AES-256-CBC decryption
//   and raw HMAC-SHA256 over the same bytes side by side on two threads, each after its own raw
//   PBKDF2 run (the container overlaps them the same way). Limit 1.5.
// - "ratio_sequential": container / the same raw steps one after another; under 1 when the
//   overlap pays.
// - "ratio_aes": container / raw AES alone, what the tag check and the key derivations add to
//   bare decryption (no limit: HMAC-SHA256 is slower than AES here, and the format needs it).
// Both sides write into memory already touched: the raw side into one output buffer that every
// run reuses, the container into the heap block the allocator keeps from the run before (main
// keeps freed large blocks in the heap), and a warm-up run comes first. Otherwise the page faults
// of a fresh 50 MB buffer would be most of the baseline's time and hide the container's own cost.
#include "platform/security/SecureRandom.h"
#include "security/DataFileContainer.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {
using Clock = std::chrono::steady_clock;

const QString password = QStringLiteral("bench-pass");
constexpr double ratioLimit = 1.5;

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

// The plain EVP decryption any caller would write, into the caller's buffer.
size_t rawDecrypt(const unsigned char* cipher, int length, const QByteArray& key,
                  const unsigned char* iv, unsigned char* out)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()), iv);
    int written = 0;
    int last = 0;
    EVP_DecryptUpdate(context, out, &written, cipher, length);
    EVP_DecryptFinal_ex(context, out + written, &last);
    EVP_CIPHER_CTX_free(context);
    benchmark::DoNotOptimize(out);
    return static_cast<size_t>(written + last);
}

// The tag's share of the work: its key derivation and the HMAC over header and cipher text.
void rawTag(const QByteArray& container, int cipherLength)
{
    const QByteArray hmacKey = pbkdf2(container.sliced(10, 8));
    unsigned char tag[32];
    unsigned int tagLength = 0;
    HMAC(EVP_sha256(), hmacKey.constData(), 32,
         reinterpret_cast<const unsigned char*>(container.constData()),
         static_cast<size_t>(34 + cipherLength), tag, &tagLength);
    benchmark::DoNotOptimize(tag);
}

// The decryption's share: its key derivation and the AES pass.
size_t rawDecryption(const QByteArray& container, int cipherLength, unsigned char* out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(container.constData());
    return rawDecrypt(bytes + 34, cipherLength, pbkdf2(container.sliced(2, 8)), bytes + 18, out);
}

void containerDecrypt(benchmark::State& state)
{
    const qsizetype size = 50 * 1000 * 1000;
    const QByteArray plain = SecureRandom::bytes(size).value();
    const QByteArray container = DataFileContainer::encrypt(plain, password).value();
    const QByteArray encryptionKey = pbkdf2(container.sliced(2, 8));
    const auto* bytes = reinterpret_cast<const unsigned char*>(container.constData());
    const int cipherLength = static_cast<int>(container.size() - 66);
    std::vector<unsigned char> out(static_cast<size_t>(cipherLength) + 16);
    std::memset(out.data(), 0, out.size());

    // Warm-up: the raw buffer and the container's output block are touched before timing.
    rawDecrypt(bytes + 34, cipherLength, encryptionKey, bytes + 18, out.data());
    benchmark::DoNotOptimize(DataFileContainer::decrypt(container, password));

    struct Side
    {
        double best = std::numeric_limits<double>::max();
        double total = 0;
        void add(double time)
        {
            best = std::min(best, time);
            total += time;
        }
    };
    Side inContainer;
    Side aes;
    Side parallel;
    Side sequential;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const size_t rawLength =
            rawDecrypt(bytes + 34, cipherLength, encryptionKey, bytes + 18, out.data());
        const auto t1 = Clock::now();
        const auto decrypted = DataFileContainer::decrypt(container, password);
        const auto t2 = Clock::now();
        {
            std::thread tag(rawTag, std::cref(container), cipherLength);
            rawDecryption(container, cipherLength, out.data());
            tag.join();
        }
        const auto t3 = Clock::now();
        rawTag(container, cipherLength);
        rawDecryption(container, cipherLength, out.data());
        const auto t4 = Clock::now();

        if (!decrypted || decrypted->size() != plain.size() ||
            rawLength != static_cast<size_t>(plain.size())) {
            state.SkipWithError("decryption failed");
            return;
        }
        aes.add(seconds(t0, t1));
        inContainer.add(seconds(t1, t2));
        parallel.add(seconds(t2, t3));
        sequential.add(seconds(t3, t4));
        state.SetIterationTime(seconds(t1, t2));
    }
    const double ratio = inContainer.best / parallel.best;
    state.counters["ratio"] = ratio;
    state.counters["ratio_sequential"] = inContainer.best / sequential.best;
    state.counters["ratio_aes"] = inContainer.best / aes.best;
    state.counters["ratio_mean"] = inContainer.total / parallel.total;
    state.counters["container_ms"] = inContainer.best * 1000;
    state.counters["raw_ms"] = parallel.best * 1000;
    state.SetBytesProcessed(state.iterations() * size);
    std::printf("decrypt 50 MB container: container %.1f ms, raw %.1f ms, ratio %.2f (limit %.1f) "
                "%s; raw steps one after another %.1f ms, sequential ratio %.2f; raw AES alone "
                "%.1f ms, ratio %.2f\n",
                inContainer.best * 1000, parallel.best * 1000, ratio, ratioLimit,
                ratio <= ratioLimit ? "ok" : "OVER", sequential.best * 1000,
                inContainer.best / sequential.best, aes.best * 1000, inContainer.best / aes.best);
    std::fflush(stdout);
}
} // namespace

BENCHMARK(containerDecrypt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    // Large blocks come from the heap and stay there once freed, so each run's output block is
    // memory the run before already touched, as the raw side's buffer is.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
