/*
 * Implements the SQL functions and the collation as callbacks that SQLite runs on stored values.
 * Both functions first pass their value through textForm(), so numbers are searched and measured
 * by their digits, and a value without a text form gives 0 rather than NULL. registerAll() works
 * on one connection and has to run there before a statement using these names is prepared.
 */
#include "platform/store/SqlFunctions.h"

#include "platform/foundation/TextFolding.h"
#include "platform/foundation/ValueText.h"

#include <sqlite3.h>

#include <charconv>
#include <string_view>

namespace {

// The text form of a stored value, as the store searches it: texts as they are, numbers by
// their digits. Absent values and bytes have none.
bool textForm(sqlite3_value* value, std::string_view& text, std::string& buffer)
{
    // The view points either into SQLite's own memory or into buffer, so buffer must outlive it
    // and stay unchanged while text is in use.
    switch (sqlite3_value_type(value)) {
    case SQLITE_TEXT:
        text = std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                size_t(sqlite3_value_bytes(value)));
        return true;
    case SQLITE_INTEGER: {
        // The longest 64-bit integer, -9223372036854775808, takes 20 characters, so the conversion
        // cannot run out of room.
        char digits[24];
        const auto result =
            std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(value));
        buffer.assign(digits, result.ptr);
        text = buffer;
        return true;
    }
    case SQLITE_FLOAT:
        buffer = ValueText::numberDescription(sqlite3_value_double(value)).toStdString();
        text = buffer;
        return true;
    default:
        return false;
    }
}

void deleteNeedle(void* needle)
{
    delete static_cast<TextFolding::Needle*>(needle);
}

// kv_match(value, needle, options, prefixOnly)
void matchFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    std::string buffer;
    std::string_view haystack;
    if (!textForm(arguments[0], haystack, buffer)) {
        sqlite3_result_int(context, 0);
        return;
    }
    const bool prefixOnly = sqlite3_value_int(arguments[3]) != 0;
    // The needle is a bound parameter, constant for the whole statement: fold it once.
    if (auto* cached = static_cast<TextFolding::Needle*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, TextFolding::matches(haystack, *cached, prefixOnly) ? 1 : 0);
        return;
    }
    // The text is fetched before its size, so that the byte count belongs to the UTF-8 form.
    const auto* needleText = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
    const int needleSize = sqlite3_value_bytes(arguments[1]);
    const auto options = TextFolding::Options::fromInt(sqlite3_value_int(arguments[2]));
    auto* needle = new TextFolding::Needle(TextFolding::prepareNeedle(
        QString::fromUtf8(needleText ? needleText : "", needleSize), options));
    // Match before handing the needle over: SQLite owns it after sqlite3_set_auxdata() and may
    // delete it at once.
    sqlite3_result_int(context, TextFolding::matches(haystack, *needle, prefixOnly) ? 1 : 0);
    sqlite3_set_auxdata(context, 1, needle, deleteNeedle);
}

// kv_textlength(value): UTF-16 units of the text form, 0 when there is none.
void textLengthFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    std::string buffer;
    std::string_view text;
    if (!textForm(arguments[0], text, buffer)) {
        sqlite3_result_int64(context, 0);
        return;
    }
    qint64 units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) are skipped, so each character counts once, at its lead
        // byte. For "aé😀" the bytes are 1 + 2 + 4 and the units 1 + 1 + 2 = 4.
        if ((byte & 0xc0) != 0x80)
            ++units;
        if ((byte & 0xf8) == 0xf0)
            ++units; // outside the BMP: a surrogate pair
    }
    sqlite3_result_int64(context, units);
}

// SQLite passes sizes in bytes and does not promise a terminating zero, so the views are built
// from pointer and length.
int standardCollation(void*, int sizeA, const void* a, int sizeB, const void* b)
{
    return TextFolding::standardCompare(
        std::string_view(static_cast<const char*>(a), size_t(sizeA)),
        std::string_view(static_cast<const char*>(b), size_t(sizeB)));
}

} // namespace

bool SqlFunctions::registerAll(sqlite3* db)
{
    // Deterministic promises the same result for the same arguments, so a function that starts to
    // depend on outside state must lose this flag.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "kv_match", 4, flags, nullptr, matchFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "kv_textlength", 1, flags, nullptr, textLengthFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_collation_v2(db, "KV_STANDARD", SQLITE_UTF8, nullptr, standardCollation,
                                       nullptr) == SQLITE_OK;
}
