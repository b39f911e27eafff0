// Build-time generator: turns the built-in English text file into the
// Locales accessors (a header) and the table of built-in values (a source).
//
//   generate_locales <texts.txt> <edition code> <out Locales.h> <out LocalesTable.cpp>
//
// The build fails with "file:line: message" when the file is malformed, when
// a key appears twice, when a key is not "Locales.<name>" or
// "Globals.<name>", when a value holds a line feed (texts break lines with
// CR), when a value holds the same placeholder twice or when a Locales text
// has an edition variant but no plain value. The header does not depend on
// the edition: it shows each text's plain value.
#include "resources/LocaleFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

using resources::LocaleEntry;

namespace {

std::string cLiteral(const std::string &s)
{
    // Hex escapes for everything outside printable ASCII; a hex escape is
    // closed by splitting the literal so that a following hex digit does
    // not join it.
    std::string out = "\"";
    bool lastWasHex = false;
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            lastWasHex = false;
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            if (lastWasHex && std::isxdigit(c))
                out += "\" \"";
            out += static_cast<char>(c);
            lastWasHex = false;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            lastWasHex = true;
        }
    }
    out += '"';
    return out;
}

bool validIdentifier(const std::string &s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

std::string repeatedPlaceholder(const std::string &value)
{
    std::set<char> seen;
    for (size_t i = 0; i + 1 < value.size(); ++i) {
        if (value[i] == '%' && std::islower(static_cast<unsigned char>(value[i + 1]))) {
            if (!seen.insert(value[i + 1]).second)
                return std::string("%") + value[i + 1];
        }
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::cerr << "usage: generate_locales <texts.txt> <edition code> <Locales.h> <LocalesTable.cpp>\n";
        return 2;
    }
    const std::string inPath = argv[1];
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << inPath << ": cannot read\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const auto parsed = resources::parseLocaleFile(buffer.str());

    int failures = 0;
    auto report = [&](int line, const std::string &message) {
        std::cerr << inPath << ':' << line << ": " << message << '\n';
        ++failures;
    };
    for (const auto &e : parsed.errors)
        report(e.line, e.message);

    const std::string edition = std::string(argv[2]).substr(0, 2);
    // Edition variants "key[xy]": the running edition's replaces the plain
    // value, the others are dropped.
    std::vector<LocaleEntry> plain;
    std::vector<LocaleEntry> variants;
    std::set<std::string> variantKeys;
    // The header is the same in every edition's build, so that switching
    // editions compiles again only the table: it shows the plain values, and
    // a text of the accessors may vary by edition only beside a plain value.
    std::set<std::string> plainKeys;
    for (const auto &e : parsed.entries) {
        if (e.key.find('[') == std::string::npos)
            plainKeys.insert(e.key);
    }
    for (auto e : parsed.entries) {
        const auto open = e.key.find('[');
        if (open == std::string::npos) {
            plain.push_back(std::move(e));
            continue;
        }
        const std::string tag = e.key.substr(open);
        if (tag.size() != 4 || tag.back() != ']') {
            report(e.line, "edition variant must end in [xy]: " + e.key);
            continue;
        }
        if (e.key.rfind("Locales.", 0) == 0 && !plainKeys.count(e.key.substr(0, open)))
            report(e.line, "edition variant of a Locales text without a plain value: " + e.key);
        if (tag.substr(1, 2) != edition)
            continue;
        e.key.resize(open);
        if (!variantKeys.insert(e.key).second)
            report(e.line, "edition variant given twice: " + e.key);
        variants.push_back(std::move(e));
    }
    std::map<std::string, std::string> plainValues;
    for (const auto &e : plain)
        plainValues[e.key] = e.value;
    for (auto &e : plain) {
        const auto v = std::find_if(variants.begin(), variants.end(), [&](const LocaleEntry &x) { return x.key == e.key; });
        if (v != variants.end()) {
            e.value = v->value;
            variants.erase(v);
        }
    }
    // A variant without a plain key (a Globals value) stands on its own.
    plain.insert(plain.end(), variants.begin(), variants.end());

    std::set<std::string> keys;
    std::vector<LocaleEntry> entries;
    for (const auto &e : plain) {
        const auto dot = e.key.find('.');
        const std::string module = e.key.substr(0, dot);
        const std::string name = dot == std::string::npos ? std::string() : e.key.substr(dot + 1);
        if ((module != "Locales" && module != "Globals") || !validIdentifier(name))
            report(e.line, "key must be Locales.<name> or Globals.<name>: " + e.key);
        if (!keys.insert(e.key).second)
            report(e.line, "key given twice: " + e.key);
        if (e.value.find('\n') != std::string::npos)
            report(e.line, "line feed in the value of " + e.key + " (texts break lines with \\r)");
        if (const auto p = repeatedPlaceholder(e.value); !p.empty())
            report(e.line, "placeholder " + p + " twice in the value of " + e.key);
        entries.push_back(e);
    }
    if (failures)
        return 1;

    std::sort(entries.begin(), entries.end(),
              [](const LocaleEntry &a, const LocaleEntry &b) { return a.key < b.key; });

    std::ostringstream h;
    h << "#pragma once\n\n"
         "// Generated at build time from src/resources/locales/en.txt; edit that file.\n"
         "//\n"
         "// Every user-visible text that depends on the interface language. Each\n"
         "// accessor looks its key (\"Locales.\" + name) up in the localized texts of\n"
         "// the interface language and falls back to the built-in English value.\n"
         "// Nothing is filled in: placeholders (%a, %l, %f, %d) stay as they are.\n\n"
         "#include <QString>\n\n"
         "namespace Locales {\n\n";
    for (const auto &e : entries) {
        if (e.key.rfind("Locales.", 0) != 0)
            continue;
        std::string shown = cLiteral(plainValues[e.key]);
        if (shown.size() > 100) {
            shown.resize(100);
            // A comment must not end in a backslash: it would swallow the next line.
            while (!shown.empty() && shown.back() == '\\')
                shown.pop_back();
            shown += "...";
        }
        h << "// built-in: " << shown << "\n";
        h << "QString " << e.key.substr(8) << "();\n";
    }
    h << "\n} // namespace Locales\n";

    std::ostringstream c;
    c << "// Generated at build time from src/resources/locales/en.txt; edit that file.\n"
         "#include \"resources/Locales.h\"\n"
         "#include \"resources/LocalizedTexts.h\"\n\n"
         "namespace resources {\n\n"
         "namespace {\n"
         "// Sorted by key.\n"
         "constexpr BuiltinText kTable[] = {\n";
    for (const auto &e : entries)
        c << "    {" << cLiteral(e.key) << ", " << cLiteral(e.value) << ", "
          << e.value.size() << "},\n";
    c << "};\n"
         "} // namespace\n\n"
         "std::span<const BuiltinText> builtinTexts()\n{\n    return kTable;\n}\n\n"
         "} // namespace resources\n\n"
         "namespace Locales {\n\n";
    size_t index = 0;
    for (const auto &e : entries) {
        if (e.key.rfind("Locales.", 0) == 0) {
            c << "QString " << e.key.substr(8) << "()\n{\n    return resources::localizedText(resources::kTable["
              << index << "]);\n}\n\n";
        }
        ++index;
    }
    c << "} // namespace Locales\n";

    // Write only when changed, so that an unchanged table rebuilds nothing.
    auto writeIfChanged = [&](const char *path, const std::string &text) {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::stringstream o;
            o << old.rdbuf();
            if (o.str() == text)
                return true;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return static_cast<bool>(out);
    };
    if (!writeIfChanged(argv[3], h.str()) || !writeIfChanged(argv[4], c.str())) {
        std::cerr << "cannot write the generated files\n";
        return 1;
    }
    return 0;
}
