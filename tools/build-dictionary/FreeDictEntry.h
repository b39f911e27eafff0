#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One FreeDict entry (dictd text form) mapped onto a dictionary entry:
// - headword: the first line without its pronunciations ("/.../"), tags
//   ("[spec1]") and grammar labels; when the line lists several spellings,
//   each with its pronunciation, the first is the headword and the others
//   are search keys, each without its parenthesised notes (nested ones too:
//   "(ateji (phonetic) reading)");
// - translation: the translation lines, grammar and domain labels kept
//   (the headword's own labels first); several numbered senses become
//   "1. a; 2. b", every number of the source opening a sense wherever it
//   stands (at the start of a line, alone on one, or at the end of the line
//   before the sense: "猫 2.\ndomestic species"); a "; " inside a sense
//   becomes ", " so that "; " only
//   separates senses; notes, synonyms and cross-reference braces dropped.
//   An entry with no translation line of its own takes its examples, else
//   its notes, as its translation;
// - search keys: the other spellings and the inflected forms that the
//   entry names (examples and references with as many words as the
//   headword and the same beginning, such as plurals), joined by ", ".
// Examples and notes are indented lines; a line at the left margin is a
// translation even when it begins with a quotation mark or "Synonym".
// Texts are cut to the fields' maximum lengths (100, 400, 255), whole
// senses and keys first.
struct FreeDictEntry {
    // How the source writes its notes. JMdict (the Japanese-English
    // dictionary) writes a sense's usage label as a note and runs the
    // sense's gloss on after it ("Note: archaismto die"): the gloss is
    // taken out of the note.
    enum class Notes { Plain, JMdict };

    QString headword;
    QString translation;
    QString searchKeys;

    static std::optional<FreeDictEntry> fromText(const QString &text, Notes notes = Notes::Plain);

    int headwordWords() const;

    static constexpr int kHeadwordMax = 100;
    static constexpr int kTranslationMax = 400;
    static constexpr int kSearchKeysMax = 255;
};
