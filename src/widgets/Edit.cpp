/*
 * Keeps an edit field's text under its case rule and, for typing, its character limit. SetText,
 * SetCharCase and UserEdit all pass text through Converted, and only a real change notifies the
 * view and runs OnChange.
 */
#include "widgets/Edit.h"

namespace vd {

namespace {

// Byte length of the first `characters` UTF-8 characters of text.
size_t Utf8Prefix(const std::string& text, size_t characters) {
  size_t i = 0;
  // Each step passes one lead byte and then its continuation bytes (10xxxxxx). For "aé", 1
  // character gives 1 byte and 2 characters give 3.
  for (size_t n = 0; i < text.size() && n < characters; ++n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

}  // namespace

std::string TEdit::Converted(std::string text) const {
  for (char& c : text) {
    if (charCase_ == TCharCase::Lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (charCase_ == TCharCase::Upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void TEdit::SetText(const std::string& text) {
  std::string converted = Converted(text);
  if (converted == text_) return;
  text_ = std::move(converted);
  Notify(TChange::State);
  if (OnChange) OnChange();
}

void TEdit::SetCharCase(TCharCase charCase) {
  charCase_ = charCase;
  // Reconverts the held text, so switching to Upper turns "ab" into "AB" and reports the change; a
  // switch that alters nothing stays silent.
  SetText(text_);
}

void TEdit::SetMaxLength(size_t characters) {
  if (characters == maxLength_) return;
  maxLength_ = characters;
  Notify(TChange::State);
}

void TEdit::UserEdit(const std::string& text) {
  if (!Enabled()) return;
  const std::string kept = maxLength_ == 0 ? text : text.substr(0, Utf8Prefix(text, maxLength_));
  if (Converted(kept) == text_) {
    Notify(TChange::State);  // the field shows more than was taken: put it back
    return;
  }
  SetText(kept);
}

}  // namespace vd
