/*
 * Resolves a requested font family to the family fontconfig would actually use, but only when that
 * family is the requested name or one of its strong aliases. A weak generic fallback therefore
 * counts as not found. StrongFamilies collects the accepted names from the pattern after
 * configuration substitution, and ResolveFontFamily compares the matched font's family names
 * against them, ignoring case. All fontconfig work runs under TextLock.
 */
#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "gfx/text.h"
#include "gfx/text_lock.h"

namespace pictavo::gfx {
namespace {

// The family names fontconfig binds strongly to the requested one after its
// configuration has run: the name itself and the metric-compatible aliases
// (declared with binding "same"). Generic fallbacks are bound weakly.
std::vector<std::string> StrongFamilies(FcPattern* pattern) {
  std::vector<std::string> families;
  FcPatternIter iter;
  FcPatternIterStart(pattern, &iter);
  // An empty pattern yields an empty list, and then no match can be accepted.
  if (!FcPatternIterIsValid(pattern, &iter)) return families;
  do {
    // In a do-while loop, `continue` jumps to the condition, so the iterator still advances past
    // objects that are not the family.
    if (std::string_view(FcPatternIterGetObject(pattern, &iter)) != FC_FAMILY) continue;
    int count = FcPatternIterValueCount(pattern, &iter);
    for (int i = 0; i < count; ++i) {
      FcValue value;
      FcValueBinding binding;
      if (FcPatternIterGetValue(pattern, &iter, i, &value, &binding) != FcResultMatch) continue;
      if (value.type == FcTypeString && binding != FcValueBindingWeak)
        families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
  } while (FcPatternIterNext(pattern, &iter));
  return families;
}

}  // namespace

std::optional<std::string> ResolveFontFamily(std::string_view family) {
  std::string name(family);
  if (name.empty()) return std::nullopt;
  // The lock is held from initialisation through matching, since every fontconfig call below
  // shares its state.
  std::lock_guard<std::mutex> lock(TextLock());
  if (FcInit() == FcFalse) return std::nullopt;

  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  // The list is collected only after both substitutions, because configured aliases exist in the
  // pattern only from then on.
  std::vector<std::string> accepted = StrongFamilies(pattern);

  std::optional<std::string> resolved;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr && result == FcResultMatch) {
    FcChar8* found = nullptr;
    // The loop stops at the first accepted family. The result keeps the matched font's spelling of
    // the name, not the caller's.
    for (int i = 0; !resolved && FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch;
         ++i) {
      for (const std::string& candidate : accepted) {
        if (FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(candidate.c_str())) == 0) {
          resolved = reinterpret_cast<const char*>(found);
          break;
        }
      }
    }
  }
  // The match is destroyed only after `resolved` has copied the string, because `found` points
  // into it.
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return resolved;
}

}  // namespace pictavo::gfx
