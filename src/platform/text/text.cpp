/*
 * Turns a text id and a language into the string to show. The two catalogues are copied once into
 * arrays indexed by id; Tr reads a slot from them, and TrFormat fills the numbered places in the
 * text Tr returns. The overloads without a language use one shared setting, read anew on each
 * call, so SetLanguage affects later lookups but not strings already fetched. The remaining
 * functions translate between languages, their short codes and system locale names.
 */
#include "platform/text.h"

#include <array>
#include <atomic>
#include <cctype>

namespace engine {
namespace {

// Sizes the tables, so Count has to stay the last enumerator and the ids before it must run from 0
// without gaps.
constexpr size_t kTextCount = static_cast<size_t>(TextId::Count);
using Table = std::array<std::string, kTextCount>;

// Atomic so that one thread may switch the language while others look up texts. Relaxed order is
// enough because no other data is published through this value; the tables hold both languages
// whichever one is set.
std::atomic<Language> g_language{Language::Japanese};

// Every slot starts as an empty string, which is what an id without a row keeps.
Table BuildTable(Language language) {
    Table table;
    // The index is not checked here, so each row's id must be below TextId::Count.
    for (const CatalogueEntry& entry : CatalogueOf(language)) table[static_cast<size_t>(entry.id)] = entry.text;
    return table;
}

// Both tables are built on the first call, and the language guarantees that this happens once even
// if several threads arrive together. They are not changed afterwards, so the references Tr hands
// out stay good when the language is switched.
const Table& TableOf(Language language) {
    // The order must match the values of Language: Japanese is slot 0 and English slot 1. A
    // further language needs a larger array and an entry here as well as a branch in CatalogueOf.
    static const std::array<Table, 2> tables{BuildTable(Language::Japanese), BuildTable(Language::English)};
    return tables[static_cast<size_t>(language)];
}

}  // namespace

// Declared outside the unnamed namespace so that they link to the definitions in the catalogue
// files.
std::span<const CatalogueEntry> JapaneseCatalogue();
std::span<const CatalogueEntry> EnglishCatalogue();

std::span<const CatalogueEntry> CatalogueOf(Language language) {
    return language == Language::Japanese ? JapaneseCatalogue() : EnglishCatalogue();
}

// An id at or past Count yields an empty string instead of reading beyond the table. That string
// is static because the function returns a reference, which must outlive the call.
const std::string& Tr(TextId id, Language language) {
    static const std::string kNone;
    const size_t i = static_cast<size_t>(id);
    return i < kTextCount ? TableOf(language)[i] : kNone;
}

const std::string& Tr(TextId id) { return Tr(id, CurrentLanguage()); }

// The arguments are views, so the text behind them has to live until the call returns.
std::string TrFormat(TextId id, std::initializer_list<std::string_view> args) {
    return TrFormat(id, CurrentLanguage(), args);
}

// Copies the pattern byte by byte and replaces each placeholder with its argument. For "{0} s
// left" and the argument "5", the brace at 0 closes at 2, "5" is appended, and copying goes on at
// 3, giving "5 s left". A number may occur twice or out of order. Inserted text is not scanned
// again, so braces inside an argument come out unchanged.
std::string TrFormat(TextId id, Language language, std::initializer_list<std::string_view> args) {
    const std::string& pattern = Tr(id, language);
    std::string out;
    // The 16 extra bytes only save a reallocation for short arguments; longer ones still fit
    // because the string grows.
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is exactly three bytes, so only {0} to {9} work; "{10}" is printed as
        // written. Checking that this index is in range also covers the digit before it.
        const size_t close = i + 2;
        if (pattern[i] == '{' && close < pattern.size() && pattern[close] == '}' &&
            std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '0');
            // A number with no matching argument falls through and stays visible in the output.
            if (n < args.size()) {
                out += *(args.begin() + n);
                // Moves to the closing brace; the loop's own increment then steps past it.
                i = close;
                continue;
            }
        }
        // Also takes braces that open no placeholder, such as the "{fmt}" in the credits.
        out += pattern[i];
    }
    return out;
}

Language CurrentLanguage() { return g_language.load(std::memory_order_relaxed); }
void SetLanguage(Language language) { g_language.store(language, std::memory_order_relaxed); }

const char* LanguageCode(Language language) { return language == Language::Japanese ? "ja" : "en"; }

// Accepts only the exact strings LanguageCode returns, so the two convert back and forth. Anything
// else, such as "ja_JP" or an empty string, gives nullopt and leaves the choice to the caller.
std::optional<Language> LanguageFromCode(std::string_view code) {
    for (Language language : kLanguages)
        if (code == LanguageCode(language)) return language;
    return std::nullopt;
}

// Always gives an answer, with English for whatever is not recognised as Japanese. "ja" and
// "ja_JP.UTF-8" are Japanese, while a longer word such as "jam" is not, because a separator must
// follow the two letters. The length test comes first so that locale[2] is read only when it
// exists; an empty locale simply fails the comparison.
Language LanguageFromLocale(std::string_view locale) {
    return locale.substr(0, 2) == "ja" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@')
               ? Language::Japanese
               : Language::English;
}

}  // namespace engine
