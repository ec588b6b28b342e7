#include "import/ModuleLicence.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace quillpress {
namespace {

using Words = std::vector<std::string>;

// The names and identifiers of licences that let anyone publish the text, as words: SPDX
// identifiers ("CC-BY-SA-4.0" is cc, by, sa, 4, 0), the names CrossWire's confs use, and
// "public domain" in the languages modules are written in. "MIT" names a licence only as a
// clause of its own or followed by "License": in German "mit" is "with".
const std::vector<Words>& OpenLicenceNames() {
    static const std::vector<Words> names = {
        {"public", "domain"},
        {"domaine", "public"},
        {"dominio", "público"},
        {"dominio", "publico"},
        {"dominio", "pubblico"},
        {"pubblico", "dominio"},
        {"domínio", "público"},
        {"publiek", "domein"},
        {"gemeinfrei"},
        {"creative", "commons"},
        {"cc0"},
        {"cc", "by"},
        {"cc", "zero"},
        {"gpl"},
        {"gplv2"},
        {"gplv3"},
        {"lgpl"},
        {"agpl"},
        {"gfdl"},
        {"general", "public", "license"},
        {"general", "public", "licence"},
        {"free", "documentation", "license"},
        {"free", "documentation", "licence"},
        {"mit", "license"},
        {"mit", "licence"},
        {"mit", "lizenz"},
        {"unlicense"},
    };
    return names;
}

// Words that deny what their clause names: "NOT public domain", "the GPL is not permitted".
constexpr std::array NegationWords = {
    "not",      "no",        "non",      "never",     "nor",       "neither",    "without",   "isn",
    "aren",     "doesn",     "cannot",   "nicht",     "kein",      "keine",      "keinen",    "keinem",
    "keiner",   "keines",    "ohne",     "nie",       "niemals",   "pas",        "ni",        "sans",
    "aucun",    "aucune",    "jamais",   "sin",       "sem",       "senza",      "nunca",     "não",
    "nao",      "ningún",    "ninguna",  "ninguno",   "nenhum",    "nenhuma",    "nessun",    "nessuna",
    "nessuno",  "niet",      "geen",     "zonder",    "nooit",     "prohibited", "forbidden", "disallowed",
    "verboten", "untersagt", "interdit", "interdite", "prohibido", "prohibida",  "proibito",  "proibida",
    "verboden"};

// A negation followed by one of these is a term of the licence itself ("NonCommercial",
// "Keine Bearbeitung", "Pas d'Utilisation Commerciale", "Niet-Commercieel"), not a denial of it.
constexpr std::array LicenceTermStarts = {"commerc",     "kommerz", "comerc", "deriv",    "bearbeit", "modif",
                                          "utilisation", "obra",    "opere",  "afgeleid", "bewerk"};

std::string FoldCase(std::string_view text) {
    std::string folded;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .foldCase()
        .toUTF8String(folded);
    return folded;
}

// Bytes beyond ASCII are parts of words, so that "público" stays one word.
bool IsWordByte(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u >= 0x80;
}

// An address says where the terms are, not what they are ("see https://example.org/cc/terms").
std::string WithoutAddresses(std::string text) {
    for (std::string_view start : {"http://", "https://", "www."}) {
        for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
            size_t end = text.find_first_of(" \t;,()", at);
            text.replace(at, (end == std::string::npos ? text.size() : end) - at, " ");
        }
    }
    return text;
}

// Clauses end at ";", ",", ".", ":", brackets, and a dash between blanks.
std::vector<Words> Clauses(const std::string& text) {
    std::vector<Words> clauses(1);
    std::string word;
    auto endWord = [&] {
        if (!word.empty()) clauses.back().push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (IsWordByte(c)) {
            word += c;
            continue;
        }
        endWord();
        bool dash = c == '-' && i > 0 && text[i - 1] == ' ' && i + 1 < text.size() && text[i + 1] == ' ';
        if (std::string_view(";,.:()[]").find(c) != std::string_view::npos || dash) clauses.emplace_back();
    }
    endWord();
    return clauses;
}

bool StartsWithAny(const std::string& word, const auto& starts) {
    return std::any_of(std::begin(starts), std::end(starts),
                       [&](std::string_view start) { return word.rfind(start, 0) == 0; });
}

bool Denies(const Words& clause) {
    for (size_t i = 0; i < clause.size(); ++i) {
        if (std::find(NegationWords.begin(), NegationWords.end(), clause[i]) == NegationWords.end()) continue;
        bool licenceTerm = false;
        for (size_t j = i + 1; j < clause.size() && j <= i + 2; ++j)
            licenceTerm = licenceTerm || StartsWithAny(clause[j], LicenceTermStarts);
        if (!licenceTerm) return true;
    }
    return false;
}

bool NamesOpenLicence(const Words& clause) {
    if (clause == Words{"mit"}) return true;
    for (const auto& name : OpenLicenceNames()) {
        if (std::search(clause.begin(), clause.end(), name.begin(), name.end()) != clause.end()) return true;
    }
    return false;
}

}  // namespace

bool IsOpenLicence(std::string_view distributionLicense) {
    for (const auto& clause : Clauses(WithoutAddresses(FoldCase(distributionLicense)))) {
        if (NamesOpenLicence(clause) && !Denies(clause)) return true;
    }
    return false;
}

}  // namespace quillpress
